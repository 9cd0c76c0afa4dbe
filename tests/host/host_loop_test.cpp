/*
 * Tests of the host's game loop, run through a Recorder delegate that logs every render, update,
 * lifecycle call, key and mouse event the host makes. Each test steers one run from the Recorder's
 * onRender callback: it stalls a frame, changes the update rate, moves focus, sends X input with
 * xdotool or resizes the window, and then calls Finish, whose closing of the window makes Run
 * return. GLFW is initialised once for the whole suite, and each test gets a fresh Recorder set as
 * the host's delegate before it calls Run.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/glfw2.h"
#include "host/kp_glfw_game.h"

namespace {

using KeyLog = std::vector<std::pair<int, int>>;

// Records what the host calls, turn by turn (a turn starts with a render).
class Recorder : public KpGameDelegate {
public:
    // Called after the new turn's update count has been pushed, so a callback may read
    // updatesPerTurn[turn - 1] for the turn just ended.
    std::function<void(int turn)> onRender;
    std::function<void(int turn, int update)> onUpdate;
    // One entry per render, counting the updates that came after it and before the next render.
    std::vector<int> updatesPerTurn;
    std::vector<std::string> lifecycle;
    KeyLog keys;
    std::vector<std::vector<int>> mouse;
    // Starts at -1 so that the first render makes it turn 0.
    int turn = -1;
    // Set before the window closes, so the focus loss, render or update the close brings is not
    // recorded.
    bool finished = false;

    // Ends the host loop: the loop stops once the window is gone.
    void Finish() {
        finished = true;
        glfw2::CloseWindow();
    }

    // Closing the window to end the loop also takes its focus; that does not count.
    void StartGame() override { lifecycle.push_back("start"); }
    void SuspendGame() override {
        if (!finished) lifecycle.push_back("suspend");
    }
    void ResumeGame() override {
        if (!finished) lifecycle.push_back("resume");
    }
    void RenderGame() override {
        if (finished) return;
        ++turn;
        updatesPerTurn.push_back(0);
        if (onRender) onRender(turn);
    }
    void UpdateGame() override {
        if (finished) return;
        // The post-increment gives this update's zero-based index within its turn: the third
        // update after a render gets update == 2.
        int update = updatesPerTurn.back()++;
        if (onUpdate) onUpdate(turn, update);
    }
    void KeyEvent(int event, int data) override { keys.emplace_back(event, data); }
    void MouseEvent(int event, int data, float x, float y) override {
        mouse.push_back({event, data, static_cast<int>(x), static_cast<int>(y)});
    }
};

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// True when wanted appears in keys in order, with other entries allowed in between:
// {{1,37},{3,x},{2,37}} contains {{1,37},{2,37}} but not {{2,37},{1,37}}.
bool Contains(const KeyLog& keys, const KeyLog& wanted) {
    auto at = keys.begin();
    for (const auto& key : wanted) {
        at = std::find(at, keys.end(), key);
        if (at == keys.end()) return false;
        // Searching on past the match means an entry that appears twice in wanted must appear
        // twice in keys.
        ++at;
    }
    return true;
}

class HostLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The static runs Init only once per process, and the assertion checks the stored result
        // each time the suite is set up.
        static bool started = glfw2::Init();
        ASSERT_TRUE(started) << "needs a display (run under xvfb-run)";
    }

    void SetUp() override {
        // A fresh Recorder per test keeps counters, logs and finished from carrying over between
        // tests.
        recorder = new Recorder;
        host.SetDelegate(recorder);
    }

    KpGlfwGame host;
    Recorder* recorder;
};

// At 60 updates a second, a 300 ms stall owes about 300 / 16.7 ≈ 18 updates; the host gives turn
// 10 at most 4 and drops the rest, so turn 11 gets fewer than 4.
TEST_F(HostLoop, SlowFrameGetsFourUpdatesAndDropsTheBacklog) {
    host.SetUpdateRate(60);
    recorder->onRender = [this](int turn) {
        if (turn == 10) Sleep(300);
        if (turn == 12) recorder->Finish();
    };
    host.Run();
    ASSERT_GE(recorder->updatesPerTurn.size(), 12u);
    EXPECT_EQ(recorder->updatesPerTurn[10], 4);
    EXPECT_LT(recorder->updatesPerTurn[11], 4) << "the 18 updates owed are not caught up";
    EXPECT_EQ(recorder->lifecycle, std::vector<std::string>{"start"});
}

TEST_F(HostLoop, RateChangeInsideAnUpdateEndsTheTurnsUpdates) {
    host.SetUpdateRate(60);
    recorder->onRender = [this](int turn) {
        if (turn == 10) Sleep(100);
        if (turn == 12) recorder->Finish();
    };
    recorder->onUpdate = [this](int turn, int update) {
        // Changing the rate during turn 10's first update must end that turn's updates at 1,
        // though 100 ms are owed.
        if (turn == 10 && update == 0) host.SetUpdateRate(30);
    };
    host.Run();
    ASSERT_GE(recorder->updatesPerTurn.size(), 12u);
    EXPECT_EQ(recorder->updatesPerTurn[10], 1);
    EXPECT_EQ(host.UpdateRate(), 30);
}

TEST_F(HostLoop, RateZeroUpdatesOncePerFrame) {
    // With rate 0 every render gets exactly one update, even after the 100 ms stall at turn 8.
    host.SetUpdateRate(0);
    recorder->onRender = [this](int turn) {
        if (turn == 8) Sleep(100);
        if (turn == 10) recorder->Finish();
    };
    host.Run();
    for (int turn = 0; turn < 10; ++turn) EXPECT_EQ(recorder->updatesPerTurn[turn], 1) << turn;
}

TEST_F(HostLoop, FocusLossSuspendsAndFocusReturnResumes) {
    host.SetUpdateRate(60);
    GLFWwindow* other = nullptr;
    int resumedAt = -1;
    recorder->onRender = [&](int turn) {
        // Read each turn from the current context, so own is the host's window once the context is
        // made current again after the second window is created.
        GLFWwindow* own = glfwGetCurrentContext();
        if (turn == 3) {
            glfwWindowHint(GLFW_FOCUSED, GLFW_TRUE);
            other = glfwCreateWindow(100, 100, "other", nullptr, nullptr);
            glfwMakeContextCurrent(own);
            glfwFocusWindow(other);
        }
        // While suspended, the turn before had no updates; giving focus back to own is what brings
        // the resume.
        if (host.Suspended()) {
            EXPECT_EQ(recorder->updatesPerTurn[turn - 1], 0) << "no updates while suspended";
            glfwFocusWindow(own);
        }
        // The run ends five turns after the first turn that sees "resume" last in the lifecycle.
        if (resumedAt < 0 && recorder->lifecycle.back() == "resume") resumedAt = turn;
        if (resumedAt >= 0 && turn == resumedAt + 5) recorder->Finish();
    };
    host.Run();
    glfwDestroyWindow(other);
    EXPECT_EQ(recorder->lifecycle, (std::vector<std::string>{"start", "suspend", "resume"}));
}

TEST_F(HostLoop, CloseRequestIsTheCloseKeyAndTheWindowStays) {
    host.SetUpdateRate(60);
    recorder->onRender = [this](int turn) {
        if (turn == 3) {
            // The close request is sent at turn 3; turn 300 ends the loop if no close key ever
            // arrives.
            ASSERT_EQ(std::system(SEND_CLOSE_REQUEST " Vantaroo"), 0);
        }
        // The request must arrive as a press and release of key 432 while the window is still
        // open.
        if (turn > 3 && Contains(recorder->keys, {{2, 432}}) && turn < 200) {
            EXPECT_NE(glfw2::GetWindowParam(glfw2::OPENED), 0);
            recorder->Finish();
        }
        if (turn == 300) recorder->Finish();
    };
    host.Run();
    EXPECT_EQ(recorder->keys, (KeyLog{{1, 432}, {2, 432}}));
}

TEST_F(HostLoop, KeysAndMouseBecomeFrameworkEvents) {
    host.SetUpdateRate(60);
    recorder->onRender = [this](int turn) {
        if (turn == 3) {
            ASSERT_EQ(std::system("xdotool key Left Delete a search --name Vantaroo mousemove --window %1 30 40 click 1"), 0);
        }
        if (turn == 40) recorder->Finish();
    };
    host.Run();
    // Each key is expected as a press, a character event and a release, in that order, with other
    // events allowed in between.
    EXPECT_TRUE(Contains(recorder->keys, {{1, 37}, {3, 0x10025}, {2, 37}, {1, 46}, {3, 127}, {2, 46},
                                           {1, 65}, {3, 'a'}, {2, 65}}));
    bool clicked = false;
    for (const auto& event : recorder->mouse) {
        // The click at window position 30, 40 must be logged as event 4 with data 0 at those
        // coordinates.
        clicked = clicked || event == std::vector<int>{4, 0, 30, 40};
    }
    EXPECT_TRUE(clicked);
}

// A key or button held as the window is made anew is one press until it is
// let go, wherever that happens: X's key repeat in the new window brings no
// release, and a release the new window never sees (a key let go before it
// repeats, a button let go outside the window) still comes, once.
TEST_F(HostLoop, AKeyOrButtonHeldThroughANewWindowIsOnePressUntilLetGo) {
    struct Case {
        const char* name;
        const char* press;
        const char* letGo;
        int heldTurns;  // after the new window
        std::vector<int> down;
        std::vector<int> up;
    };
    const Case cases[] = {
        {"a key held on into X's key repeat", "xdotool keydown b", "xdotool keyup b", 90, {1, 66}, {2, 66}},
        {"a key let go before it repeats", "xdotool keydown b", "xdotool keyup b", 5, {1, 66}, {2, 66}},
        // Its keycode is not the one GLFW names for it.
        {"the keypad's decimal point", "xdotool keydown KP_Decimal", "xdotool keyup KP_Decimal", 30, {1, 110},
         {2, 110}},
        {"a button let go outside the new window",
         "xdotool search --name Vantaroo mousemove --window %1 30 40 mousedown 1", "xdotool mousemove 0 0 mouseup 1",
         10, {4, 0}, {5, 0}},
    };
    // Each case runs the loop again with its own Recorder, since the last one was finished.
    for (const Case& c : cases) {
        recorder = new Recorder;
        host.SetDelegate(recorder);
        host.SetUpdateRate(60);
        std::vector<std::vector<int>> events;
        std::size_t eventsBeforeLetGo = 0;
        // Keeps only events for the case's key data, leaving out kind 3, and mouse events other
        // than kind 6, then clears the logs so that each event is gathered once.
        auto record = [&] {
            for (const auto& key : recorder->keys) {
                if (key.second == c.down[1] && key.first != 3) events.push_back({key.first, key.second});
            }
            for (const auto& button : recorder->mouse) {
                if (button[0] != 6) events.push_back({button[0], button[1]});
            }
            recorder->keys.clear();
            recorder->mouse.clear();
        };
        recorder->onRender = [&](int turn) {
            record();
            if (turn == 3) {
                ASSERT_EQ(std::system(c.press), 0);
            }
            // The window is made anew at turn 20 while the key or button is still held.
            if (turn == 20) host.SetDeviceWindow(320, 200, 0);
            if (turn == 20 + c.heldTurns) {
                // Events gathered up to here came before the let-go, so none of them may be the
                // release.
                eventsBeforeLetGo = events.size();
                ASSERT_EQ(std::system(c.letGo), 0);
            }
            if (turn == 30 + c.heldTurns) recorder->Finish();
        };
        host.Run();
        // The case must log a first press, a single release, and nothing after that release.
        ASSERT_GE(events.size(), 2u) << c.name;
        EXPECT_EQ(events.front(), c.down) << c.name;
        EXPECT_EQ(std::count(events.begin(), events.end(), c.up), 1) << c.name;
        EXPECT_EQ(events.back(), c.up) << c.name << ": let go only when let go";
        EXPECT_EQ(std::count(events.begin(), events.begin() + eventsBeforeLetGo, c.up), 0) << c.name;
    }
}

// A key held while the focus goes and comes back is let go as the focus goes
// and stays up until it is pressed anew: X's key repeat on the return is no
// new press. A key pressed as the focus comes back, before the window hears
// of the focus, is one.
TEST_F(HostLoop, AKeyHeldThroughAFocusLossIsNoNewPressOnTheReturn) {
    // Key b is held from turn 3, focus moves to another window at turn 10, and c is pressed while
    // the host is suspended.
    host.SetUpdateRate(60);
    GLFWwindow* other = nullptr;
    int resumedAt = -1;
    bool pressedOnReturn = false;
    recorder->onRender = [&](int turn) {
        GLFWwindow* own = glfwGetCurrentContext();
        if (turn == 3) {
            ASSERT_EQ(std::system("xdotool keydown b"), 0);
        }
        if (turn == 10) {
            glfwWindowHint(GLFW_FOCUSED, GLFW_TRUE);
            other = glfwCreateWindow(100, 100, "other", nullptr, nullptr);
            glfwMakeContextCurrent(own);
            glfwFocusWindow(other);
        }
        if (host.Suspended()) {
            glfwFocusWindow(own);
            // pressedOnReturn makes c pressed only once, though the host may stay suspended for
            // several turns.
            if (!pressedOnReturn) {
                ASSERT_EQ(std::system("xdotool keydown c"), 0);
            }
            pressedOnReturn = true;
        }
        if (resumedAt < 0 && recorder->lifecycle.back() == "resume") resumedAt = turn;
        // Holding b for 60 turns after the resume gives X's key repeat time to run before both
        // keys are let go.
        if (resumedAt >= 0 && turn == resumedAt + 60) {
            ASSERT_EQ(std::system("xdotool keyup b keyup c"), 0);
        }
        if (resumedAt >= 0 && turn == resumedAt + 70) recorder->Finish();
    };
    host.Run();
    glfwDestroyWindow(other);
    ASSERT_GE(resumedAt, 0);
    // b must be pressed once and released once across the whole run, with no new press from the
    // repeat after focus returns.
    EXPECT_EQ(std::count(recorder->keys.begin(), recorder->keys.end(), std::make_pair(1, 66)), 1) << "pressed once";
    EXPECT_EQ(std::count(recorder->keys.begin(), recorder->keys.end(), std::make_pair(2, 66)), 1) << "let go once";
    EXPECT_GE(std::count(recorder->keys.begin(), recorder->keys.end(), std::make_pair(1, 67)), 1) << "pressed on the return";
}

// A size the window library refuses still leaves the player a window, of
// the size the game starts with, instead of ending the loop without a word.
TEST_F(HostLoop, AWindowThatCannotBeMadeFallsBackToTheFirstSize) {
    for (bool fullscreen : {false, true}) {
        // A 0 by 0 window is asked for in each mode and must fall back to 640 by 480.
        host.SetGlfwWindow(0, 0, 8, 8, 8, 0, 0, 0, fullscreen);
        ASSERT_NE(glfw2::GetWindowParam(glfw2::OPENED), 0) << fullscreen;
        int width = 0, height = 0;
        glfw2::GetWindowSize(&width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
        glfw2::CloseWindow();
    }
}

// The window manager or the player may resize the window; the app sees the
// new size once the window's events are in.
TEST_F(HostLoop, ASizeGivenFromOutsideReachesTheDevice) {
    host.SetGlfwWindow(640, 480, 8, 8, 8, 0, 0, 0, false);
    glfwSetWindowSize(glfwGetCurrentContext(), 320, 200);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Events are polled for up to ten seconds, until the device width shows the resize.
    while (host.GetDeviceWidth() != 320 && std::chrono::steady_clock::now() < end) {
        glfw2::PollEvents();
        Sleep(10);
    }
    EXPECT_EQ(host.GetDeviceWidth(), 320);
    EXPECT_EQ(host.GetDeviceHeight(), 200);
    glfw2::CloseWindow();
    // Once the window is closed the device reports no size.
    EXPECT_EQ(host.GetDeviceWidth(), 0) << "no window, no size";
}

TEST_F(HostLoop, NothingReachesTheDelegateBeforeTheStart) {
    // Called before Run, none of these may reach the delegate, so turn stays -1 and both logs stay
    // empty.
    host.KeyEvent(1, 65);
    host.RenderGame();
    host.UpdateGame();
    host.SuspendGame();
    EXPECT_TRUE(recorder->keys.empty());
    EXPECT_EQ(recorder->turn, -1);
    EXPECT_TRUE(recorder->lifecycle.empty());
}

}  // namespace
