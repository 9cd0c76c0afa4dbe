#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "host/come_forward.h"
#include "host/single_instance.h"
#include "host/state_claim.h"
#include "tests/host/no_locks.h"
#include "tests/host/temp_folder.h"
#include "tests/support/as_player.h"

namespace {

constexpr int kCouldNotRun = 100;

// Runs `body` in a forked child working in `folder`; it exits with what
// `body` gives.
pid_t StartIn(const std::string& folder, const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        alarm(20);
        _exit(chdir(folder.c_str()) == 0 ? body() : kCouldNotRun);
    }
    return child;
}

int ExitOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ClaimIn(const std::string& folder) {
    return ExitOf(StartIn(folder, [] { return static_cast<int>(ClaimState()); }));
}

void NoWake() {}

// Where a game's start has got to.
enum class Phase {
    kStarting,  // its loop does not run yet
    kPlaying,   // its loop runs and answers
    kEnding,    // its loop is over, and it ends a third of a second later
};

// A game started in a folder of its own: it takes the claim and listens,
// and its loop answers second starts, noting each time it came forward.
class RunningGame {
public:
    explicit RunningGame(const std::string& folder, Phase phase = Phase::kPlaying) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(cameForward) != 0) return;
        pid = StartIn(folder, [&] {
            char played = StartAlone(stderr) == -1 ? 'y' : 'n';
            if (phase != Phase::kStarting) WakeOnSecondStart(NoWake);
            if (phase == Phase::kEnding) WakeOnSecondStart(nullptr);
            if (write(ready[1], &played, 1) != 1 || played != 'y') return kCouldNotRun;
            if (phase == Phase::kEnding) {
                usleep(300000);
                std::exit(0);
            }
            for (;;) {
                AnswerSecondStarts([&] { (void)!write(cameForward[1], "f", 1); });
                usleep(10000);
            }
        });
        close(ready[1]);
        close(cameForward[1]);
        char played = 0;
        started = read(ready[0], &played, 1) == 1 && played == 'y';
        close(ready[0]);
    }
    ~RunningGame() {
        End(SIGKILL);
        close(cameForward[0]);
    }

    void End(int signal) {
        if (pid <= 0) return;
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    // How often it came forward so far.
    int TimesCameForward() {
        int times = 0;
        char note;
        while (ReadyToRead() && read(cameForward[0], &note, 1) == 1) ++times;
        return times;
    }

    pid_t pid = 0;
    bool started = false;

private:
    bool ReadyToRead() {
        timeval now{0, 0};
        fd_set set;
        FD_ZERO(&set);
        FD_SET(cameForward[0], &set);
        return select(cameForward[0] + 1, &set, nullptr, nullptr, &now) == 1;
    }

    int cameForward[2] = {-1, -1};
};

// What a start in `folder` did: its exit status (or -1 to play), what it
// said and how long it took.
struct Start {
    int status = kCouldNotRun;
    std::string told;
    double seconds = 0;
};

constexpr int kNoSandbox = 98;

// A sandbox as Flatpak or Firejail makes one: a PID and a network namespace
// of its own, the state folder shared. Runs `body` as its first process and
// gives its exit status, or kNoSandbox where none may be made.
int InSandbox(const std::function<int()>& body) {
    if (unshare(CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWUSER) != 0 && unshare(CLONE_NEWPID | CLONE_NEWNET) != 0) {
        return kNoSandbox;
    }
    pid_t first = fork();
    if (first == 0) _exit(body());
    return ExitOf(first);
}

Start StartAloneIn(const std::string& folder, const TempFolder& logs, bool sandboxed = false) {
    const auto begun = std::chrono::steady_clock::now();
    const std::string told = logs.File("told");
    const auto start = [&] {
        std::FILE* errors = std::fopen(told.c_str(), "w");
        int status = errors ? StartAlone(errors) : kCouldNotRun;
        std::fclose(errors);
        return status == -1 ? 99 : status;
    };
    pid_t child = StartIn(folder, [&] { return sandboxed ? InSandbox(start) : start(); });
    Start started;
    started.status = ExitOf(child);
    if (started.status == 99) started.status = -1;
    started.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    started.told = logs.Read("told");
    return started;
}

std::filesystem::file_time_type Changed(const std::string& path) {
    std::error_code none;
    return std::filesystem::last_write_time(path, none);
}

// A second start on the state a running game holds brings that game forward
// and ends at once, from a sandbox sharing the folder too; a start in
// another folder plays beside it.
TEST(SecondStart, BringsTheRunningGameForwardAndOtherFoldersPlay) {
    TempFolder folder, other, logs;
    const std::string state = folder.Write(".briskostate", "highscores");
    RunningGame game(folder.path);
    ASSERT_TRUE(game.started);
    const auto stateChanged = Changed(state);

    for (bool sandboxed : {false, true}) {
        SCOPED_TRACE(sandboxed ? "from a sandbox" : "beside it");
        const Start second = StartAloneIn(folder.path, logs, sandboxed);
        if (second.status == kNoSandbox) GTEST_SKIP() << "no sandbox may be made here";
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.told, "Vantaroo is already running; brought it to the front.\n");
        EXPECT_LT(second.seconds, 1.0);
        EXPECT_EQ(game.TimesCameForward(), 1);
        EXPECT_EQ(folder.Read(".briskostate"), "highscores");
        EXPECT_EQ(Changed(state), stateChanged);
    }

    const Start beside = StartAloneIn(other.path, logs);
    EXPECT_EQ(beside.status, -1) << "plays";
    EXPECT_EQ(beside.told, "");
}

// A game still starting answers a second start at once: its window is yet
// to show, in front. One whose loop is over is ending, and the start that
// asked it plays once it has.
TEST(SecondStart, OfAGameStartingEndsAtOnceAndOfOneEndingPlays) {
    TempFolder folder, logs;
    {
        RunningGame starting(folder.path, Phase::kStarting);
        ASSERT_TRUE(starting.started);
        const Start second = StartAloneIn(folder.path, logs);
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.told, "Vantaroo is already running; brought it to the front.\n");
        EXPECT_EQ(starting.TimesCameForward(), 0) << "nothing to bring forward yet";
    }
    RunningGame ending(folder.path, Phase::kEnding);
    ASSERT_TRUE(ending.started);
    const Start next = StartAloneIn(folder.path, logs);
    EXPECT_EQ(next.status, -1) << "plays";
    EXPECT_EQ(next.told, "");
    EXPECT_GE(next.seconds, 0.25) << "after the game has ended";
}

// A game that is stopped or stuck takes the asking start's connection but
// never answers: the start says so and ends with 1. Once the game is gone,
// however it ended, the next start plays.
TEST(SecondStart, OfAGameThatDoesNotAnswerEndsWithOneUntilTheGameIsGone) {
    TempFolder folder, logs;
    RunningGame game(folder.path);
    ASSERT_TRUE(game.started);
    kill(game.pid, SIGSTOP);
    const Start second = StartAloneIn(folder.path, logs);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.told, "Vantaroo is already running but not answering.\n");
    EXPECT_GE(second.seconds, 0.9) << "waits a second for the answer";
    EXPECT_LT(second.seconds, 2.0);

    game.End(SIGKILL);
    const Start next = StartAloneIn(folder.path, logs);
    EXPECT_EQ(next.status, -1) << "plays";
    EXPECT_EQ(next.told, "");
}

// A start that gave up on a stopped game leaves nothing for the game to do
// once it goes on: the player may be busy elsewhere by then.
TEST(SecondStart, ThatGaveUpBringsNothingForwardOnceTheGameGoesOn) {
    TempFolder folder, logs;
    RunningGame game(folder.path);
    ASSERT_TRUE(game.started);
    kill(game.pid, SIGSTOP);
    EXPECT_EQ(StartAloneIn(folder.path, logs).status, 1);
    kill(game.pid, SIGCONT);
    usleep(300000);
    EXPECT_EQ(game.TimesCameForward(), 0);
    EXPECT_EQ(StartAloneIn(folder.path, logs).status, 0) << "a start that waits still brings it forward";
    EXPECT_EQ(game.TimesCameForward(), 1);
}

// A game whose socket's name is taken plays, but no start can reach it: the
// start says so and ends with 1 rather than play beside it.
TEST(SecondStart, OfAGameItCannotReachSaysSoAndEndsWithOne) {
    TempFolder folder, logs;
    ASSERT_TRUE(std::filesystem::create_directory(folder.File(".vantaroo.socket")));
    RunningGame game(folder.path);
    ASSERT_TRUE(game.started);
    const Start second = StartAloneIn(folder.path, logs);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.told, "Vantaroo is already running, but this start cannot reach it.\n");
    EXPECT_LT(second.seconds, 2.0);
}

// A process in `folder` that takes the claim, as the player where asked,
// and holds it until it is killed.
class ClaimHolder {
public:
    explicit ClaimHolder(const std::string& folder, bool asPlayer = false) {
        int claimed[2];
        if (pipe(claimed) != 0) return;
        pid = StartIn(folder, [&] {
            char byte = (!asPlayer || BecomePlayer()) && ClaimState() == Claim::kHeld ? 'y' : 'n';
            (void)!write(claimed[1], &byte, 1);
            pause();
            return 0;
        });
        char byte = 0;
        holds = read(claimed[0], &byte, 1) == 1 && byte == 'y';
        close(claimed[0]);
        close(claimed[1]);
    }
    ~ClaimHolder() { Kill(); }

    void Kill() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    bool holds = false;

private:
    pid_t pid = 0;
};

// Held by one process, the claim keeps others in its folder out and lets
// those in other folders take their own; a game that ends as it should
// leaves no lock file, one that is killed leaves one nobody holds.
TEST(StateClaim, IsOnePerFolderAndGoesWithItsHolder) {
    TempFolder first, second;
    const auto held = static_cast<int>(Claim::kHeld);
    const auto heldElsewhere = static_cast<int>(Claim::kHeldElsewhere);
    ClaimHolder holder(first.path);
    ASSERT_TRUE(holder.holds);
    EXPECT_EQ(ClaimIn(first.path), heldElsewhere);
    EXPECT_EQ(ClaimIn(second.path), held);
    holder.Kill();
    EXPECT_TRUE(std::filesystem::exists(first.File(".vantaroo.lock"))) << "left by the killed holder";
    EXPECT_EQ(ClaimIn(first.path), held) << "the file nobody holds is taken over";

    EXPECT_EQ(ExitOf(StartIn(first.path, [] {
                  bool taken = ClaimState() == Claim::kHeld;
                  ReleaseState();
                  return taken ? 0 : 1;
              })),
              0);
    EXPECT_FALSE(std::filesystem::exists(first.File(".vantaroo.lock"))) << "released and taken away";
}

// Another kind of file under the lock file's name says nothing of the file
// system's locks: the claim is still one per folder.
TEST(StateClaim, IsOnePerFolderWhateverTakesTheLockFilesName) {
    const struct {
        const char* kind;
        std::function<void(const TempFolder&)> make;
    } kinds[] = {
        {"a folder", [](const TempFolder& f) { std::filesystem::create_directory(f.File(".vantaroo.lock")); }},
        {"a dangling link",
         [](const TempFolder& f) { std::filesystem::create_symlink(f.File("gone"), f.File(".vantaroo.lock")); }},
        {"a link to a file",
         [](const TempFolder& f) { std::filesystem::create_symlink(f.Write("file", ""), f.File(".vantaroo.lock")); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        TempFolder folder;
        kind.make(folder);
        ClaimHolder holder(folder.path);
        EXPECT_TRUE(holder.holds);
        EXPECT_EQ(ClaimIn(folder.path), static_cast<int>(Claim::kHeldElsewhere));
        holder.Kill();
        EXPECT_EQ(ClaimIn(folder.path), static_cast<int>(Claim::kHeld)) << "goes with its holder";
    }
}

// A lock file left in a folder the player may not write (a shared game
// folder, made read-only since) still holds the claim, locked for reading.
TEST(StateClaim, InAReadOnlyFolderIsTakenOnTheLockFileLeftThere) {
    TempFolder folder;
    const std::string lock = folder.Write(".vantaroo.lock", "");
    for (const std::string& path : {folder.path, lock}) ASSERT_TRUE(GiveToPlayer(path));
    ASSERT_EQ(chmod(lock.c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder.path.c_str(), 0555), 0);
    ClaimHolder holder(folder.path, true);
    EXPECT_TRUE(holder.holds);
    EXPECT_EQ(ExitOf(StartIn(folder.path, [] { return BecomePlayer() ? static_cast<int>(ClaimState()) : -1; })),
              static_cast<int>(Claim::kHeldElsewhere));
    holder.Kill();
    chmod(folder.path.c_str(), 0755);
}

// Where no lock can be had, a file system that keeps none (an NFS home
// without its lock manager) or a folder the lock file cannot be made in,
// the game plays as before and says once why it cannot make sure it plays
// alone.
TEST(StateClaim, ThatCannotBeHadLetsTheGamePlayAndSaysWhy) {
    const struct {
        const char* name;
        bool noLocks;
        mode_t folderMode;
        const char* reason;
    } cases[] = {
        {"no locks", true, 0755, "No locks available"},
        {"read-only folder", false, 0555, "Permission denied"},
    };
    for (const auto& setup : cases) {
        SCOPED_TRACE(setup.name);
        TempFolder folder, logs;
        const std::string state = folder.Write(".briskostate", "highscores");
        for (const std::string& path : {folder.path, logs.path, state}) ASSERT_TRUE(GiveToPlayer(path));
        ASSERT_EQ(chmod(folder.path.c_str(), setup.folderMode), 0);
        pid_t child = StartIn(folder.path, [&] {
            std::FILE* errors = BecomePlayer() ? std::fopen(logs.File("told").c_str(), "w") : nullptr;
            if (!errors) return kCouldNotRun;
            KeepNoLocks(setup.noLocks);
            int status = StartAlone(errors);
            std::fclose(errors);
            return status == -1 ? 0 : 1;
        });
        EXPECT_EQ(ExitOf(child), 0) << "plays";
        EXPECT_EQ(logs.Read("told"), "Vantaroo: cannot make sure no other game plays on the state in " + folder.path +
                                         ": " + setup.reason + "\n");
        chmod(folder.path.c_str(), 0755);
    }
}

}  // namespace
