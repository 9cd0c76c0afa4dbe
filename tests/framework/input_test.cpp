/*
 * Drives the input device directly: each test installs a fresh c_InputDevice, feeds it key, mouse,
 * touch and motion events, brackets game frames with p_BeginUpdate and p_EndUpdate, and reads the
 * results back through the kp_input_* functions. Hits count presses since the last update, while
 * downs report held state. Pads come from PadHost, whose PollJoystick answers for chosen ports and
 * records every port asked. Event kinds are passed as numbers: 1 press, 2 release and 3 typed
 * character for keys.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/input/input.h"
#include "host/kp_game.h"

namespace {

// A host with pads in chosen units; a pressed button is reported as held.
class PadHost : public KpGame {
public:
    // Which ports answer a poll, which single button each holds (-1 for none), and the order of
    // ports polled.
    bool present[4] = {};
    int pressedButton[4] = {-1, -1, -1, -1};
    std::vector<int> polled;

    bool PollJoystick(int port, Array<float> x, Array<float> y, Array<float> z, Array<bool> buttons) override {
        polled.push_back(port);
        if (!present[port]) return false;
        // Port 0 reports 0.25 on axis 0 and port 1 reports 0.5, so a read tells the units apart.
        x[0] = 0.25f * (port + 1);
        y[1] = -1;
        z[0] = 1;
        for (int b = 0; b < 32; ++b) buttons[b] = b == pressedButton[port];
        return true;
    }
};

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is reset, then a fresh device is installed, so no test sees another's keys or
        // hits.
        kp_input_init();
        kp_input_SetInputDevice((new c_InputDevice)->m_new());
        device = kp_input_device;
    }

    PadHost host;
    c_InputDevice* device;
};

TEST_F(Input, HeldKeyHitsOnceAndRepeatsAreNoHits) {
    device->p_BeginUpdate();
    // The second press without a release is a repeat and adds no hit.
    device->p_KeyEvent(1, 65);
    device->p_KeyEvent(1, 65);
    EXPECT_EQ(kp_input_KeyHit(65), 1);
    EXPECT_TRUE(kp_input_KeyDown(65));
    device->p_EndUpdate();
    for (int update = 0; update < 3; ++update) {
        device->p_BeginUpdate();
        device->p_KeyEvent(1, 65);
        EXPECT_EQ(kp_input_KeyHit(65), 0);
        EXPECT_TRUE(kp_input_KeyDown(65));
        device->p_EndUpdate();
    }
    // This release comes outside an update and takes effect at once.
    device->p_KeyEvent(2, 65);
    EXPECT_FALSE(kp_input_KeyDown(65));
}

// Games read most keys as held: a tap over before the next update, or two,
// is still down through that update, and up after it.
TEST_F(Input, ATapBetweenUpdatesReadsDownThroughTheNextUpdate) {
    struct Tap {
        const char* name;
        std::vector<std::pair<int, int>> events;
        int key;
        int mirror;
        int hits;
    };
    // Each row lists the events sent before the update, the code read, the code it mirrors (0 for
    // none) and the hits expected; a click on code 1 also reads as touch code 384, and the
    // reverse.
    const Tap taps[] = {
        {"key", {{1, 32}, {2, 32}}, 32, 0, 1},
        {"key twice", {{1, 32}, {2, 32}, {1, 32}, {2, 32}}, 32, 0, 2},
        {"click", {{1, 1}, {2, 1}}, 1, 384, 1},
        {"touch", {{1, 384}, {2, 384}}, 384, 1, 1},
    };
    for (const Tap& tap : taps) {
        for (auto [event, key] : tap.events) device->p_KeyEvent(event, key);
        device->p_BeginUpdate();
        EXPECT_EQ(kp_input_KeyHit(tap.key), tap.hits) << tap.name;
        EXPECT_TRUE(kp_input_KeyDown(tap.key)) << tap.name;
        if (tap.mirror) {
            EXPECT_TRUE(kp_input_KeyDown(tap.mirror)) << tap.name;
        }
        device->p_EndUpdate();
        EXPECT_FALSE(kp_input_KeyDown(tap.key)) << tap.name;
        if (tap.mirror) {
            EXPECT_FALSE(kp_input_KeyDown(tap.mirror)) << tap.name;
        }
    }
}

// A key pressed, released and pressed again before the update stays down after it, so only the
// final release lets it go.
TEST_F(Input, AKeyPressedAgainAfterATapStaysHeld) {
    device->p_KeyEvent(1, 32);
    device->p_KeyEvent(2, 32);
    device->p_KeyEvent(1, 32);
    device->p_BeginUpdate();
    device->p_EndUpdate();
    EXPECT_TRUE(kp_input_KeyDown(32));
    device->p_KeyEvent(2, 32);
    EXPECT_FALSE(kp_input_KeyDown(32)) << "a key the last update saw goes up at once";
}

TEST_F(Input, HitQueueHoldsThirtyThreeKeys) {
    // Thirty-four presses in one update: codes 40 to 72 are counted as hits and code 73 is not,
    // yet every key still reads as down.
    for (int key = 40; key < 40 + 34; ++key) device->p_KeyEvent(1, key);
    EXPECT_EQ(kp_input_KeyHit(40 + 32), 1);
    EXPECT_EQ(kp_input_KeyHit(40 + 33), 0) << "the 34th hit is not counted";
    EXPECT_TRUE(kp_input_KeyDown(40 + 33));
    device->p_EndUpdate();
    // EndUpdate clears every hit.
    for (int key = 40; key < 40 + 34; ++key) EXPECT_EQ(kp_input_KeyHit(key), 0);
}

TEST_F(Input, CharacterQueueDropsTheThirtyThirdAndForgetsUnread) {
    // Thirty-three characters go in and only 32 come out; GetChar returns 0 once the queue is
    // empty.
    for (int c = 0; c < 33; ++c) device->p_KeyEvent(3, 'a' + c % 26);
    int read = 0;
    while (kp_input_GetChar() != 0) ++read;
    EXPECT_EQ(read, 32);
    device->p_KeyEvent(3, 'x');
    device->p_EndUpdate();
    EXPECT_EQ(kp_input_GetChar(), 0) << "unread characters are gone after the update";
}

TEST_F(Input, LeftButtonAndFirstTouchMirrorEachOther) {
    // Mouse button 0 pressed at 12, 34 also presses touch 0 and unit 4's button 0, and reports
    // hits on codes 1 and 384.
    device->p_MouseEvent(4, 0, 12, 34);
    EXPECT_TRUE(kp_input_TouchDown(0));
    EXPECT_EQ(kp_input_KeyHit(1), 1);
    EXPECT_EQ(kp_input_KeyHit(384), 1);
    EXPECT_FLOAT_EQ(kp_input_TouchX(0), 12);
    EXPECT_FLOAT_EQ(kp_input_TouchY(0), 34);
    EXPECT_TRUE(kp_input_JoyDown(0, 4)) << "unit 4 button 0 is touch 0";
    device->p_EndUpdate();
    device->p_TouchEvent(8, 0, 0, 0);
    EXPECT_FALSE(kp_input_MouseDown(0));

    // Moving touch 0 moves the mouse; touch 3 moves only itself.
    device->p_TouchEvent(9, 0, 50, 60);
    EXPECT_FLOAT_EQ(kp_input_MouseX(), 50);
    device->p_TouchEvent(7, 3, 70, 80);
    EXPECT_TRUE(kp_input_TouchDown(3));
    EXPECT_FLOAT_EQ(kp_input_MouseX(), 50) << "only touch 0 moves the mouse";
    EXPECT_FLOAT_EQ(kp_input_TouchX(3), 70);
}

TEST_F(Input, PadsArePolledUpToTheFirstGap) {
    host.present[0] = true;
    host.present[2] = true;
    host.pressedButton[0] = 5;
    host.pressedButton[2] = 1;
    device->p_BeginUpdate();
    // Port 0 answers and port 1 does not, so polling stops there and port 2 is never asked.
    EXPECT_EQ(host.polled, (std::vector<int>{0, 1}));
    EXPECT_EQ(kp_input_JoyHit(5, 0), 1);
    // Pad button 5 on unit 0 also reads as key code 261, that is 256 plus the button.
    EXPECT_TRUE(kp_input_KeyDown(256 + 5));
    EXPECT_FALSE(kp_input_JoyDown(1, 2)) << "unit 2 is behind the gap";
    EXPECT_FLOAT_EQ(kp_input_JoyX(0, 0), 0.25f);
    device->p_EndUpdate();

    device->p_BeginUpdate();
    EXPECT_EQ(kp_input_JoyHit(5, 0), 0) << "a held button hits once";
    host.pressedButton[0] = -1;
    device->p_EndUpdate();
    device->p_BeginUpdate();
    EXPECT_FALSE(kp_input_JoyDown(5, 0));
}

// A pad unplugged, out of range or asleep keeps no stick pushed and no
// button held, nor do the pads behind it, which are no longer read.
TEST_F(Input, APadThatGoesLetsGoOfEverythingAndOneThatComesBackIsReadAfresh) {
    host.present[0] = host.present[1] = true;
    host.pressedButton[0] = 3;
    host.pressedButton[1] = 7;
    device->p_BeginUpdate();
    device->p_EndUpdate();

    // Unit 0 stops answering; unit 1 still would, but it lies behind the gap and is never read, so
    // both must read zero sticks, triggers and buttons in every update.
    host.present[0] = false;
    for (int update = 0; update < 3; ++update) {
        device->p_BeginUpdate();
        for (int unit : {0, 1}) {
            c_JoyState* pad = device->m_pads[unit];
            EXPECT_FLOAT_EQ(kp_input_JoyX(0, unit), 0) << unit;
            EXPECT_FLOAT_EQ(kp_input_JoyY(1, unit), 0) << unit;
            EXPECT_FLOAT_EQ(pad->m_trigger[0], 0) << "trigger of unit " << unit;
            for (int button = 0; button < 32; ++button) {
                EXPECT_FALSE(kp_input_JoyDown(button, unit)) << unit << " " << button;
                EXPECT_FALSE(pad->m_buttons[button]) << unit << " " << button;
            }
        }
        device->p_EndUpdate();
    }

    host.present[0] = true;
    device->p_BeginUpdate();
    // Buttons held from before the loss count as fresh hits when the pad returns.
    EXPECT_EQ(kp_input_JoyHit(3, 0), 1) << "a button held as the pad comes back is a new press";
    EXPECT_EQ(kp_input_JoyHit(7, 1), 1);
    EXPECT_FLOAT_EQ(kp_input_JoyX(0, 0), 0.25f);
}

// Whatever was held or hit as the focus went acts no more when it is back:
// keys, buttons, touches, hits and typed characters. Pads are read afresh.
TEST_F(Input, ASuspensionLetsGoOfKeysButtonsTouchesAndHits) {
    host.present[0] = true;
    host.pressedButton[0] = 2;
    device->p_BeginUpdate();
    device->p_KeyEvent(1, 122);
    device->p_KeyEvent(3, 'x');
    device->p_MouseEvent(4, 1, 5, 5);
    device->p_MouseEvent(4, 0, 5, 5);
    device->p_TouchEvent(7, 3, 1, 1);
    // Suspension comes mid-update, after a key, a character, two mouse buttons and a touch have
    // arrived.
    device->p_Suspend();

    device->p_BeginUpdate();
    for (int key : {122, 1, 2, 384, 387}) {
        EXPECT_EQ(kp_input_KeyHit(key), 0) << key;
        EXPECT_FALSE(kp_input_KeyDown(key)) << key;
    }
    EXPECT_EQ(kp_input_GetChar(), 0);
    // Pads are polled again on the next update, so a button still pressed on the pad reads as
    // down.
    EXPECT_TRUE(kp_input_JoyDown(2, 0)) << "the pad still holds its button";
    device->p_EndUpdate();

    device->p_KeyEvent(1, 122);
    EXPECT_EQ(kp_input_KeyHit(122), 1) << "a press after the suspension counts";
}

TEST_F(Input, CodesOutsideTheRangeReadAsNothing) {
    // Key code 512 reads as nothing, and so does 0, which shows that codes 1 to 511 are the ones
    // that are kept.
    const int keys[] = {0, 512, -1, 100000};
    for (int key : keys) {
        device->p_KeyEvent(1, key);
        EXPECT_EQ(kp_input_KeyHit(key), 0) << key;
        EXPECT_FALSE(kp_input_KeyDown(key)) << key;
    }
    EXPECT_EQ(kp_input_MouseHit(-2), 0);
    EXPECT_EQ(kp_input_MouseHit(511), 0);
    // Touch 128, touch 32 and unit 8 also fall outside their ranges, and reads of them give 0 or
    // false.
    EXPECT_FALSE(kp_input_TouchDown(128));
    EXPECT_EQ(kp_input_TouchX(32), 0);
    EXPECT_EQ(kp_input_TouchY(-1), 0);
    EXPECT_FALSE(kp_input_JoyDown(0, 8));
}

TEST_F(Input, AccelerationIsKept) {
    // A motion event keeps its x and y acceleration until the next one.
    device->p_MotionEvent(10, 0, 0.5f, -0.25f, 1);
    EXPECT_FLOAT_EQ(kp_input_AccelX(), 0.5f);
    EXPECT_FLOAT_EQ(kp_input_AccelY(), -0.25f);
}

}  // namespace
