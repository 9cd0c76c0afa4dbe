// What the game asks before its own OpenAL starts: whether the player's
// drivers may use a sound server, and whether one answers.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "native/audio/device_opener.h"
#include "native/audio/openal_drivers.h"
#include "native/audio/sound_server_question.h"
#include "tests/host/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Seconds on the steady clock since `start`, so a change to the system clock cannot upset the
// timing checks below.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// As OpenAL reads the list: one that does not end with a comma is all it
// tries, so exclusions alone leave it no driver.
TEST(OpenALDrivers, AListMayUseTheServerWhereItNamesItOrLeavesItIn) {
    // Each case pairs a driver list, as ALSOFT_DRIVERS or a configuration file gives it, with
    // whether the server's driver stays in reach: "alsa," ends with a comma and so leaves the rest
    // in, while "alsa", "-pulse" and "pulseaudio" leave no driver by the server's exact name.
    struct Case {
        const char* drivers;
        bool mayUseTheServer;
    } cases[] = {
        {"", true},         {"pulse", true},  {" alsa , pulse", true}, {"alsa,", true},
        {"-oss,", true},    {"-oss, ", true}, {"alsa", false},         {"null", false},
        {"jack", false},    {"-oss", false},  {"-pulse", false},       {"alsa,-pulse,", false},
        {"pulseaudio", false},
    };
    // The list goes into the failure message, so a failing case names itself.
    for (const Case& each : cases) EXPECT_EQ(DriversMayUseTheServer(each.drivers), each.mayUseTheServer) << each.drivers;
}

// OpenAL's own order: the machine's files, then the player's, then
// ALSOFT_CONF; ALSOFT_DRIVERS over all of them.
class ConfiguredDriversTest : public ::testing::Test {
protected:
    // Saves and clears every variable that moves where OpenAL's configuration is read, so the
    // machine's real settings cannot reach the expectations.
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "ALSOFT_CONF", "ALSOFT_DRIVERS"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        std::filesystem::create_directories(folder.File("home/.config"));
        std::filesystem::create_directories(folder.File("machine"));
        setenv("HOME", folder.File("home").c_str(), 1);
        // HOME is the folder's "home", and the configuration folders list "machine" before "game",
        // joined with a colon as such lists are; "game" is created only by the test that writes
        // there.
        setenv("XDG_CONFIG_DIRS", (folder.File("machine") + ":" + folder.File("game")).c_str(), 1);
    }
    // Puts each variable back as it was before SetUp, unsetting the ones that were absent; this
    // also undoes the ALSOFT_CONF and ALSOFT_DRIVERS that a test sets.
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    TempFolder folder;
    // Each variable's name with its value before the test, nullopt where it was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Each step adds one file or variable and checks which now decides, so the order of the writes is
// the order of precedence under test; with "machine" first in the list, its "wave" beats the
// "null" of "game".
TEST_F(ConfiguredDriversTest, TheLastFileThatNamesDriversWinsAndTheVariableOverAll) {
    std::filesystem::create_directories(folder.File("game"));
    folder.Write("game/alsoft.conf", "drivers = null\n");
    EXPECT_EQ(ConfiguredDrivers(), "null") << "a folder of the list";
    folder.Write("machine/alsoft.conf", "[general]\ndrivers = wave\n");
    EXPECT_EQ(ConfiguredDrivers(), "wave") << "the first folder of the list wins";
    // Neither line names drivers for the general section: one key is commented out and the other
    // sits under [pulse], so "wave" stands.
    folder.Write("home/.alsoftrc", "# drivers = jack\n[pulse]\ndrivers = oss\n");
    EXPECT_EQ(ConfiguredDrivers(), "wave") << "a comment and another section name none";
    folder.Write("home/.config/alsoft.conf", "drivers = \"-oss\"  # all but one\n");
    EXPECT_EQ(ConfiguredDrivers(), "-oss") << "the player's file";
    folder.Write("home/.config/alsoft.conf", "[General]\ndrivers = 'jack'\n");
    EXPECT_EQ(ConfiguredDrivers(), "jack") << "the section's name in any case, a value in single quotes";
    // The key here has a leading space and its value keeps its trailing comma.
    setenv("ALSOFT_CONF", folder.Write("own.conf", "[general]\n drivers=alsa,\n").c_str(), 1);
    EXPECT_EQ(ConfiguredDrivers(), "alsa,") << "ALSOFT_CONF";
    setenv("ALSOFT_DRIVERS", "pulse", 1);
    EXPECT_EQ(ConfiguredDrivers(), "pulse") << "the variable";
}

// A socket that takes connections and never answers, as a stuck server's.
class StuckServer {
public:
    // Binds a Unix stream socket at `path` and listens, but nothing ever accepts, so a client's
    // connection lands in the backlog of 16 and waits for a reply that never comes; the zeroed
    // address and the copy of at most size minus one bytes keep sun_path terminated.
    explicit StuckServer(const std::string& path) : listener(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // False when bind or listen fails, for example when something already exists at the path;
        // each test asserts it before relying on the socket.
        listening = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 16) == 0;
    }
    ~StuckServer() { close(listener); }

    int listener;
    bool listening;
};

class SoundServerQuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the client at "unix:" plus the folder's "server" path, where a test may or may
        // not put a StuckServer.
        if (!SoundServerClientAvailable()) GTEST_SKIP() << "no sound server client library here";
        setenv("PULSE_SERVER", ("unix:" + folder.File("server")).c_str(), 1);
    }
    void TearDown() override { unsetenv("PULSE_SERVER"); }

    TempFolder folder;
};

// With nothing at the path the connection is refused, so the no comes within a second of a 5000 ms
// allowance; a stuck server instead uses about the 400 ms given, checked between 0.3 and 2
// seconds.
TEST_F(SoundServerQuestionTest, NoServerIsANoAtOnceAndAStuckOneANoInTime) {
    SoundServerQuestion question;
    Clock::time_point asked = Clock::now();
    EXPECT_FALSE(question.Answers(milliseconds(5000)));
    EXPECT_LT(SecondsSince(asked), 1) << "nothing listens: no need to wait";

    StuckServer stuck(folder.File("server"));
    ASSERT_TRUE(stuck.listening);
    asked = Clock::now();
    EXPECT_FALSE(question.Answers(milliseconds(400)));
    EXPECT_GT(SecondsSince(asked), 0.3);
    EXPECT_LT(SecondsSince(asked), 2);
}

// Stop is called 200 ms into a 10 second question; that question ends within 2 seconds, and a
// question after Stop returns false within 1 second.
TEST_F(SoundServerQuestionTest, AStopEndsAQuestionAtOnceAndEveryLaterOne) {
    StuckServer stuck(folder.File("server"));
    ASSERT_TRUE(stuck.listening);
    SoundServerQuestion question;
    std::thread stopper([&question] {
        std::this_thread::sleep_for(milliseconds(200));
        question.Stop();
    });
    Clock::time_point asked = Clock::now();
    EXPECT_FALSE(question.Answers(milliseconds(10000)));
    stopper.join();
    EXPECT_LT(SecondsSince(asked), 2);
    EXPECT_TRUE(question.Stopped());
    asked = Clock::now();
    EXPECT_FALSE(question.Answers(milliseconds(10000)));
    EXPECT_LT(SecondsSince(asked), 1);
}

// The library repeats what it has to say of a broken client configuration
// at every question: after the first, it is asked only once a server's
// socket is there.
TEST_F(SoundServerQuestionTest, AskedAgainOnlyOnceAServersSocketIsThere) {
    // With PULSE_SERVER unset, the runtime path, here the test folder, decides where the library
    // looks for a server's socket.
    unsetenv("PULSE_SERVER");
    setenv("PULSE_CLIENTCONFIG", folder.Write("client.conf", "autospawn no\n").c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", folder.path.c_str(), 1);
    SoundServerQuestion question;
    // Five questions with no socket there may print at most two lines, counted as newlines on
    // stderr.
    testing::internal::CaptureStderr();
    for (int asked = 0; asked < 5; ++asked) EXPECT_FALSE(question.Answers(milliseconds(400)));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 2) << said;

    // A stuck socket at "native" in the runtime folder makes the next question take about its 400
    // ms, which shows that the library is asked again.
    StuckServer stuck(folder.File("native"));
    ASSERT_TRUE(stuck.listening);
    Clock::time_point asked = Clock::now();
    EXPECT_FALSE(question.Answers(milliseconds(400)));
    EXPECT_GT(SecondsSince(asked), 0.3) << "the socket is there: the library is asked";
    // These two variables are set only by this test, so it clears them itself; TearDown clears
    // only PULSE_SERVER.
    unsetenv("PULSE_CLIENTCONFIG");
    unsetenv("PULSE_RUNTIME_PATH");
}

// An attempt left while it asks a stuck server, as the program ends, never
// starts the game's OpenAL: a library started during the program's exit
// crashes it. The child's library has not started before.
TEST_F(SoundServerQuestionTest, AnAttemptLeftAsTheProgramEndsNeverStartsTheLibrary) {
    StuckServer stuck(folder.File("server"));
    ASSERT_TRUE(stuck.listening);
    // The child starts an opener, lets it ask the stuck server for 300 ms, then destroys it in the
    // middle of the question; 2.5 seconds later it exits 1 if the library started and 0 if not,
    // through _exit so no exit handlers or static destructors run in the child.
    pid_t child = fork();
    if (child == 0) {
        setenv("ALSOFT_DRIVERS", "pulse", 1);
        {
            gxtkDeviceOpener opener;
            opener.Start();
            std::this_thread::sleep_for(milliseconds(300));
        }
        std::this_thread::sleep_for(milliseconds(2500));
        _exit(gxtkDeviceOpener::LibraryStarted() ? 1 : 0);
    }
    int status = -1;
    // The parent passes only when the child exited normally with status 0.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
