// The real program started again on a state it is already playing on, as a
// menu entry clicked twice starts it, on a desktop with a window manager.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/new_user.h"

// X11's macros come after everything they would clash with.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

std::string Run(const std::string& command) {
    std::string output;
    if (FILE* run = popen((command + " 2>/dev/null").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, run)) output += line;
        pclose(run);
    }
    return output;
}

std::set<std::string> GameWindows() {
    std::set<std::string> ids;
    std::string listed = Run("xdotool search --name '^Vantaroo$'");
    for (std::size_t start = 0, end; (end = listed.find('\n', start)) != std::string::npos; start = end + 1) {
        ids.insert(listed.substr(start, end - start));
    }
    return ids;
}

std::string ActiveWindow() {
    std::string active = Run("xdotool getactivewindow");
    return active.empty() ? active : active.substr(0, active.size() - 1);
}

bool DemandsAttention(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom attention = XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool demands = false;
    if (XGetWindowProperty(display, std::stoul(window), state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) demands = demands || atoms[i] == attention;
        XFree(data);
    }
    XCloseDisplay(display);
    return demands;
}

// What a start that ends by itself did, and every window of the game shown
// while it ran and half a second after.
struct Ended {
    int status = -1;
    std::string errors, output;
    double seconds = 0;
    std::set<std::string> windowsSeen;
};

Ended StartAgain(const std::string& folder, const char* option = nullptr) {
    TempFolder logs;
    const auto begun = std::chrono::steady_clock::now();
    pid_t start = fork();
    if (start == 0) {
        LeaveOutExitLeakCheck();
        if (chdir(folder.c_str()) != 0 || !std::freopen(logs.File("out").c_str(), "w", stdout) ||
            !std::freopen(logs.File("err").c_str(), "w", stderr)) {
            _exit(125);
        }
        execl(PROGRAM, PROGRAM, option, static_cast<char*>(nullptr));
        _exit(127);
    }
    Ended ended;
    int status = 0;
    bool done = false;
    WaitFor(10, [&] {
        for (const std::string& id : GameWindows()) ended.windowsSeen.insert(id);
        done = done || waitpid(start, &status, WNOHANG) == start;
        if (done && ended.seconds == 0) {
            ended.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        }
        return done && std::chrono::steady_clock::now() - begun > std::chrono::duration<double>(ended.seconds + 0.5);
    });
    if (!done) {
        kill(start, SIGKILL);
        waitpid(start, &status, 0);
    }
    ended.status = done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.errors = logs.Read("err");
    ended.output = logs.Read("out");
    return ended;
}

// The state file as far as a save would change it, and the names in the
// folder besides the recording the running game writes.
struct Snapshot {
    std::string bytes;
    ino_t inode = 0;
    timespec changed{};
    std::set<std::string> names;

    explicit Snapshot(const TempFolder& folder) : bytes(folder.Read(".briskostate")) {
        struct stat status {};
        stat(folder.File(".briskostate").c_str(), &status);
        inode = status.st_ino;
        changed = status.st_mtim;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
            names.insert(entry.path().filename());
        }
    }
    bool operator==(const Snapshot& other) const {
        return bytes == other.bytes && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec && names == other.names;
    }
};

class SecondStart : public ::testing::Test {
protected:
    void SetUp() override {
        user.Start();
        ASSERT_TRUE(NewUser::IsTitle(NewUser::ShotWhen("second-start-title", 30, NewUser::IsTitle)));
        ASSERT_EQ(GameWindows().size(), 1u);
        window = *GameWindows().begin();
    }

    NewUser user;
    std::string window;
};

// The player is in another program; the game, saved as it lost the focus,
// waits in the background. A second start opens no window, writes nothing,
// brings the game forward (or has it ask for attention, where the window
// manager keeps the focus where it is) and ends at once.
TEST_F(SecondStart, BringsTheRunningGameForwardAndWritesNothing) {
    OtherWindow other;
    ASSERT_TRUE(WaitFor(15, [&] { return ActiveWindow() != window && !user.State().empty(); }));
    const Snapshot before(user.folder);

    const Ended second = StartAgain(user.folder.path);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.errors, "Vantaroo is already running; brought it to the front.\n");
    EXPECT_EQ(second.output, "");
    EXPECT_LT(second.seconds, 1.0);
    EXPECT_EQ(second.windowsSeen, std::set<std::string>{window}) << "no other window ever shown";
    EXPECT_TRUE(Snapshot(user.folder) == before) << "the state is as it was";
    EXPECT_TRUE(WaitFor(5, [&] { return ActiveWindow() == window || DemandsAttention(window); }))
        << "active: " << ActiveWindow();
    EXPECT_TRUE(NewUser::IsTitle(NewUser::ShotWhen("second-start-forward", 10, NewUser::IsTitle)));

    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const Ended answered = StartAgain(user.folder.path, option);
        EXPECT_EQ(answered.status, 0);
        EXPECT_EQ(answered.output.rfind(std::string(option) == "--help" ? "Usage: vantaroo" : "vantaroo ", 0), 0u)
            << answered.output;
        EXPECT_EQ(answered.errors, "");
    }
}

// A stopped game takes the second start's request but never answers: the
// start says so and ends with 1, writing nothing. Once the game is killed
// the next start plays.
TEST_F(SecondStart, OfAStoppedGameEndsWithOneAndAfterAKillTheNextPlays) {
    ASSERT_EQ(kill(user.program->Pid(), SIGSTOP), 0);
    const Snapshot before(user.folder);
    const Ended second = StartAgain(user.folder.path);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.errors, "Vantaroo is already running but not answering.\n");
    EXPECT_LT(second.seconds, 2.0);
    EXPECT_EQ(second.windowsSeen, std::set<std::string>{window});
    EXPECT_TRUE(Snapshot(user.folder) == before);

    ASSERT_EQ(kill(user.program->Pid(), SIGKILL), 0);
    user.Start();
    EXPECT_TRUE(NewUser::IsTitle(NewUser::ShotWhen("second-start-after-kill", 30, NewUser::IsTitle)));
    EXPECT_EQ(GameWindows().size(), 1u);
    EXPECT_EQ(user.Errors(), "");
}

// Games on the states of two folders play side by side.
TEST_F(SecondStart, InAnotherFolderPlaysBesideTheFirst) {
    NewUser other;
    other.Start();
    EXPECT_TRUE(WaitFor(30, [] { return GameWindows().size() == 2; }));
    EXPECT_EQ(waitpid(other.program->Pid(), nullptr, WNOHANG), 0) << "still running";
    EXPECT_EQ(waitpid(user.program->Pid(), nullptr, WNOHANG), 0) << "still running";
    EXPECT_EQ(other.Errors(), "");
}

// On a file system that keeps no locks the game cannot make sure it plays
// alone: it says so once and plays, and saves, as before.
TEST(SecondStartWithoutLocks, TheGamePlaysAndSaysWhyOnce) {
    NewUser user;
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0";
    RealProgram program(user.folder.path, {"LD_PRELOAD=" NO_LOCKS, "ASAN_OPTIONS=" + options});
    ASSERT_TRUE(NewUser::IsTitle(NewUser::ShotWhen("second-start-no-locks", 30, NewUser::IsTitle)));
    {
        OtherWindow other;
        EXPECT_TRUE(WaitFor(15, [&] { return !user.State().empty(); })) << "losing the focus saves";
    }
    EXPECT_EQ(std::system("wmctrl -c Vantaroo"), 0);
    EXPECT_EQ(program.ExitStatus(), 0);
    EXPECT_EQ(user.Errors(), "Vantaroo: cannot make sure no other game plays on the state in " + user.folder.path +
                                 ": No locks available\n");
}

}  // namespace
}  // namespace e2e
