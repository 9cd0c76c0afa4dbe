// Keys and buttons held while the window is made anew, on a desktop with a
// window manager and X's key repeat on, as players have it.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/e2e/new_user.h"

namespace e2e {
namespace {

// The ids of the game's windows there are now.
std::set<std::string> GameWindows() {
    std::set<std::string> ids;
    if (FILE* list = popen("xdotool search --name '^Vantaroo$' 2>/dev/null", "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, list)) ids.insert(line);
        pclose(list);
    }
    return ids;
}

// Every window the game shows while a key is held for two seconds.
std::set<std::string> WindowsWhileHeld(const std::string& key) {
    std::set<std::string> seen = GameWindows();
    EXPECT_EQ(std::system(("xdotool keydown " + key).c_str()), 0);
    WaitFor(2, [&] {
        for (const std::string& id : GameWindows()) seen.insert(id);
        return false;
    });
    EXPECT_EQ(std::system(("xdotool keyup " + key).c_str()), 0);
    RealProgram::Wait(500);
    for (const std::string& id : GameWindows()) seen.insert(id);
    return seen;
}

bool FullScreen(const Frame& frame) { return frame.width == 1920; }
bool Windowed(const Frame& frame) { return frame.width == 640; }

class HeldInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system("xset r on && xset r rate 200 30"), 0);
        user.Start();
        ASSERT_TRUE(NewUser::IsTitle(NewUser::ShotWhen("held-title", 30, NewUser::IsTitle)));
        ASSERT_EQ(RealProgram::Send(""), 0);
    }

    NewUser user;
};

TEST_F(HeldInput, F11HeldForTwoSecondsSwitchesFullScreenOnce) {
    EXPECT_EQ(WindowsWhileHeld("F11").size(), 2u);
    EXPECT_TRUE(FullScreen(NewUser::ShotWhen("held-f11", 10, FullScreen)));
}

TEST_F(HeldInput, EnterHeldOnTheFullScreenOptionSwitchesOnce) {
    ASSERT_TRUE(NewUser::ShowsOptions(NewUser::OpenOptions("held-options")));
    for (int row = 0; row < 3; ++row) {
        RealProgram::Hold("Down");
        RealProgram::Wait(200);
    }
    EXPECT_EQ(WindowsWhileHeld("Return").size(), 2u);
    EXPECT_TRUE(FullScreen(NewUser::ShotWhen("held-enter", 10, FullScreen)));
}

// The options box's window row acts on the press, so the button is still
// down in the new window; from full screen it is let go outside the new
// 640 x 480 window.
TEST_F(HeldInput, AButtonLetGoOutsideTheNewWindowIsUpInTheGame) {
    ASSERT_TRUE(NewUser::ShowsOptions(NewUser::OpenOptions("held-options")));
    ASSERT_EQ(RealProgram::Send("mousemove --window %1 300 220 mousedown 1"), 0);
    auto settledFullScreen = [](const Frame& f) { return FullScreen(f) && NewUser::OptionsSettled(f); };
    ASSERT_TRUE(settledFullScreen(NewUser::ShotWhen("held-full", 10, settledFullScreen)));
    ASSERT_EQ(RealProgram::Send("mouseup 1"), 0);
    // The "Windowed" row, in the picture scaled to 1920 x 1080.
    ASSERT_EQ(RealProgram::Send("mousemove --window %1 700 659 mousedown 1"), 0);
    ASSERT_TRUE(Windowed(NewUser::ShotWhen("held-windowed", 10, Windowed)));
    ASSERT_EQ(std::system("xdotool mousemove 5 5 mouseup 1"), 0);
    RealProgram::Wait(300);

    // The bare pointer over the rows acts on none of them.
    ASSERT_EQ(RealProgram::Send("mousemove --window %1 300 215"), 0);
    RealProgram::Wait(500);
    EXPECT_TRUE(Windowed(NewUser::Shot("held-pointer-over-rows")));

    ASSERT_EQ(RealProgram::Send("mousemove --window %1 100 60 mousedown 1"), 0);
    RealProgram::Wait(200);
    ASSERT_EQ(RealProgram::Send("mouseup 1"), 0);
    Frame closed = NewUser::ShotWhen("held-back", 10, [](const Frame& f) { return !NewUser::ShowsOptions(f); });
    EXPECT_FALSE(NewUser::ShowsOptions(closed)) << "the first click on BACK closes the box";
}

}  // namespace
}  // namespace e2e
