// OpenAL reads its settings once, when it is first used: every test program
// that checks them starts the library afresh.
#include <gtest/gtest.h>

#include <AL/alc.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "native/audio/openal_settings.h"
#include "tests/host/temp_folder.h"

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

// The game's alsoft.conf weighs least: the machine's /etc/xdg/alsoft.conf and
// the player's files win wherever they say otherwise, and a log level the
// player set stays.
TEST(OpenALSettings, TheMachinesAndThePlayersSettingsWinOverTheGames) {
    if (ConfigurationDecidesMoves("/etc/openal/alsoft.conf")) {
        GTEST_SKIP() << "the system's configuration decides, and the game adds none of its own";
    }
    TempFolder folder;
    for (const char* name : {"game", "machine", "home"}) std::filesystem::create_directory(folder.File(name));
    folder.Write("game/alsoft.conf", "[general]\nfrequency = 11025\n");
    folder.Write("machine/alsoft.conf", "[general]\nfrequency = 22050\n");
    const std::string machine = folder.File("machine");
    setenv("XDG_CONFIG_DIRS", machine.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.File("home").c_str(), 1);
    setenv("HOME", folder.File("home").c_str(), 1);
    unsetenv("ALSOFT_CONF");
    setenv("ALSOFT_LOGLEVEL", "1", 1);

    ApplyOpenALSettings(folder.File("game"));
    EXPECT_EQ(Variable("ALSOFT_LOGLEVEL"), "1") << "the player's log level";
    ALCdevice* device = alcOpenDevice(nullptr);
    ASSERT_NE(device, nullptr) << "the null driver gives a device";
    ALCint hertz = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &hertz);
    alcCloseDevice(device);
    EXPECT_EQ(hertz, 22050) << "the machine's setting";

    RestoreEnvironmentAfterOpenAL();
    EXPECT_EQ(Variable("XDG_CONFIG_DIRS"), machine);
    EXPECT_EQ(Variable("ALSOFT_LOGLEVEL"), "1");
}

}  // namespace
