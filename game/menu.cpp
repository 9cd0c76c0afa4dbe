/*
 * Runs one frame of the title menu: it draws the background, logo, side panel, score tables and
 * the wheel of items around a hub, then reads keys and touches. State is shared across frames:
 * m_MenuCursor picks a wheel item, m_MenuFocus rests on the dial, wheel or panel, and the
 * m_KeyUsed and m_TouchUsed latches, tested for zero almost everywhere, keep one press from acting
 * twice. m_MenuScroll is the wheel's target angle and m_MenuAngle eases toward it. The logo,
 * panel, wheel and keys each may set the fire flag, which MenuFire acts on only at the end of
 * p_Menu.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/game_math.h"
#include "game/my_app.h"
#include "framework/input/input.h"
#include "runtime/errors.h"

namespace {

// The values m_MenuFocus takes; MoveFocus steps between them in this order and MenuFire acts on
// whichever holds focus.
constexpr int kFocusDial = 0;
constexpr int kFocusWheel = 1;
constexpr int kFocusPanel = 2;


// The ring of circles beside the credits, in fixed colours.
constexpr float kRingColours[11][3] = {
    {255, 90, 90},  {255, 160, 60}, {255, 230, 80}, {140, 230, 90},  {60, 210, 170}, {60, 190, 255},
    {90, 120, 255}, {170, 90, 255}, {240, 90, 220}, {255, 130, 170}, {255, 255, 255},
};

}  // namespace

int c_MyApp::p_Menu() {
    // Only the upper end of the cursor is clamped here; the lower end depends on kp_VTR_isOuya and
    // is kept by MenuKeys and MenuItems.
    if (m_MenuCursor > 2) m_MenuCursor = 2;
    p_DoBG(20, 80, 160, -123.0f);
    // m_MenuIntro counts up from a negative start to 0, and every offset scaled by it shrinks each
    // frame, so the menu slides into place.
    if (m_MenuIntro < 0) ++m_MenuIntro;
    bool fire = false;
    MenuBackKeys();
    MenuLogoAndPanel(fire);
    MenuTables();
    MenuWheelMotion();
    if (!MenuPanelOpen()) MenuWheel(fire);
    MenuKeys(fire);
    // Cursor -2, -1 or 0 gives difficulty 1, 1 gives 2 and 2 gives 3; MenuTables has already run,
    // so the tables follow the cursor one frame late.
    m_Difficulty = std::max(1, std::min(3, m_MenuCursor + 1));
    // Fire is decided only after every source had its say, and never while the panel, options or
    // credits are open.
    if (fire && !MenuPanelOpen()) MenuFire();
    p_ResetDraw();
    p_DrawImg(93, kp_VTR_jscrw - PanelWidth() / 2, 32, 0);
    if (m_MenuPanelB == 1) MenuCredits();
    return 0;
}

// Any one of the three flags counts as open.
bool c_MyApp::MenuPanelOpen() { return m_MenuPanelA != 0 || m_MenuPanelB != 0 || m_OptionsOpen != 0; }

float c_MyApp::PanelWidth() { return m_PanelSlide + 140; }

// Both latches move together: 1 after an action, -1 after a drag or a touch pick, and both block
// the checks that want zero.
void c_MyApp::SetLatches(int value) {
    m_KeyUsed = value;
    m_TouchUsed = value;
}

// Skipped while either latch is set; without kp_VTR_isOuya, key 99 for any of four players raises
// kpError, otherwise key 98 or key code 27 switches to mode 4.
void c_MyApp::MenuBackKeys() {
    if (m_KeyUsed != 0 || m_TouchUsed != 0) return;
    if (kp_VTR_isOuya == 0) {
        for (int player = 0; player < 4; ++player) {
            if (p_PlayKey(99, 1, player)) kpError(String());
        }
        return;
    }
    if (AnyPlayerHolds(98) || kp_input_KeyDown(27)) {
        m_GameMode = 4;
        SetLatches(1);
    }
}

// A press in the panel first gives it focus, with a sound; only a press while it is already
// focused fires.
void c_MyApp::MenuLogoAndPanel(bool& fire) {
    float width = kp_VTR_jscrw, height = kp_VTR_jscrh, panel = PanelWidth();
    p_ResetDraw();
    p_SetSize(1.5f, -3717);
    p_DrawImg(98, (width - panel) / 2, 12.0f * m_MenuIntro + 96, 0);
    p_ResetDraw();

    // While m_MenuIntro is negative the panel sits further right: at -10 its edge is 80 pixels
    // past its resting place.
    float left = width - panel - 8.0f * m_MenuIntro;
    bool focused = m_MenuFocus == kFocusPanel;
    p_SetCol(255, 255, 255, focused ? 1.0f : 0.2f);
    p_Rect(left - 3, -128, 3, height + 256);
    p_SetCol(0, 0, 0, focused ? 0.75f : 0.45f);
    p_Rect(left, -128, panel + 32, height + 128);

    bool onPanel = m_Pressing > 0 && p_MouseIn(left, -128, panel + 32, height + 128);
    float playX = width - panel / 2, playY = height - 48;
    // focused was read before this change, so the press that takes focus does not also fire below
    // in the same frame.
    if (onPanel && m_TouchUsed == 0 && !focused) {
        m_MenuFocus = kFocusPanel;
        SetLatches(1);
        p_PlaySFX(99, 1, 1, 0);
    }
    p_ResetDraw();
    p_SetSize(3, -3717);
    p_SetCol(100, 255, 100, m_MenuFocus == kFocusWheel ? 0.5f : 0.0f);
    p_DrawImg(97, playX, playY, 3);
    p_ResetDraw();
    bool onPlay = m_Pressing > 0 && p_MouseIn_Centered(playX, playY, 128, 128);
    // The else keeps one press from both starting play and firing the panel.
    if (onPlay && m_TouchUsed == 0 && !MenuPanelOpen()) {
        m_MenuFocus = kFocusWheel;
        fire = true;
    } else if (onPanel && m_TouchUsed == 0 && focused) {
        fire = true;
        p_PlaySFX(99, 1, 1, 0);
    }
}

// Gives a heading, the single word when rows is 1 or else the title and count, such as "Top 6",
// then one line for each score, reading from m_ScoreTable, which the caller sets first.
String c_MyApp::TableText(const char* title, const char* single, int rows) {
    String text = rows == 1 ? String(single) : String(title) + String(rows);
    for (int row = 0; row < rows; ++row) {
        text += String("\\n") + p_rstr(m_HighScores[m_ScoreTable + row], 11, String(" "));
    }
    return text;
}

void c_MyApp::MenuTables() {
    if (m_Difficulty <= 0) return;
    // Each difficulty owns ten scores: difficulty 2 reads its Top table from index 10, and its
    // Last table 30 further on, from 40.
    m_ScoreTable = 10 * (m_Difficulty - 1);
    // The Top table's title, its rows and a blank line stand above the Last
    // table, at the text's own line spacing.
    const float topY = 60, lastY = kp_VTR_jscrh / 2 + 20;
    const float scale = 1.5f;
    // m_ImageSizes holds three values per image; the second, times the text scale, gives the line
    // height.
    const float lineHeight = m_ImageSizes[m_FontImage * 3 + 1] * scale;
    // With a screen 480 high, lastY is 260; a 16-pixel font at 1.5 gives 24, floor(200 / 24) = 8,
    // less 2 leaves 6 rows. Zero line height falls back to 1.
    int rows = lineHeight > 0 ? static_cast<int>(std::floor((lastY - topY) / lineHeight)) - 2 : 1;
    rows = std::max(1, std::min(10, rows));
    float x = kp_VTR_jscrw - PanelWidth() - 4.0f * m_MenuIntro + 20;
    // Hidden tables still move m_ScoreTable on, so its value is the same whether or not they are
    // drawn.
    bool shown = m_MenuPanelA == 0 && m_OptionsOpen == 0 && m_MenuCursor < 4;
    p_ResetDraw();
    p_SetSize(scale, -3717);
    p_SetCol(255, 200, 100, 1);
    if (shown) p_Text(x, topY, TableText("Top ", "Highscore", rows), 0, 0, 0);
    m_ScoreTable += 30;
    p_SetCol(200, 255, 100, 1);
    if (shown) p_Text(x, lastY, TableText("Last ", "Last", rows), 0, 0, 0);
    p_ResetDraw();
}

// Each frame the spin is added to the target and decays by a quarter, dropping to 0 below 1: a
// spin of 8 adds 8, 6, 4.5 and so on.
void c_MyApp::MenuWheelMotion() {
    if (m_MenuSpin != 0) {
        m_MenuScroll += m_MenuSpin;
        m_MenuSpin *= 0.75f;
        if (std::fabs(m_MenuSpin) < 1) m_MenuSpin = 0;
    }
    // The shown angle covers an eighth of the gap each frame: 32 degrees behind, it moves 4; under
    // half a degree it snaps.
    m_MenuAngle += (m_MenuScroll - m_MenuAngle) / 8;
    if (std::fabs(m_MenuScroll - m_MenuAngle) < 0.5f) m_MenuAngle = m_MenuScroll;
}

float c_MyApp::HubX() { return 12.0f * m_MenuIntro + 38; }

float c_MyApp::HubY() { return kp_VTR_jscrh - 64 - 8.0f * m_MenuIntro; }

// Draws the hub and three dial layers turning at -1, 2 and -4 times m_DialAngle, then the ring
// turned against m_MenuAngle; touching the hub opens the options.
void c_MyApp::MenuWheel(bool& fire) {
    float hubX = HubX(), hubY = HubY();
    bool hubTouched = m_Pressing > 0 && p_MouseIn_Centered(hubX, hubY, 64, 64);
    p_ResetDraw();
    p_SetSize(0.5f, -3717);
    p_Alpha(m_MenuFocus == kFocusDial ? 0.8f : 0.25f);
    p_DrawImg(85, hubX, hubY, 1);
    p_ResetDraw();
    p_SetSize(1.5f, -3717);
    const float turns[] = {-1, 2, -4};
    for (int layer = 0; layer < 3; ++layer) {
        p_SetRot(turns[layer] * m_DialAngle);
        p_DrawImg(95, hubX, hubY, static_cast<float>(8 + layer));
    }
    // The dial turns 0.3 degrees a frame only while it has focus, wrapped below 360.
    if (m_MenuFocus == kFocusDial) m_DialAngle = std::fmod(m_DialAngle + 0.3f, 360.0f);
    if (hubTouched && m_KeyUsed == 0 && m_TouchUsed == 0) {
        m_OptionsOpen = 1;
        m_TouchUsed = 1;
        p_PlaySFX(99, 1, 1, 0);
        m_MenuFocus = kFocusDial;
    }
    p_ResetDraw();
    p_SetSize(1.5625f, -3717);
    p_SetRot(-m_MenuAngle);
    p_Alpha(m_MenuFocus == kFocusWheel && !hubTouched ? 0.8f : 0.25f);
    p_DrawImg(85, hubX, hubY, 3);
    p_ResetDraw();
    DragWheel(hubTouched);
    MenuItems(fire);
}

// The first frame of a press inside the 500-pixel square around the hub only records the point;
// later frames turn movement into spin.
void c_MyApp::DragWheel(bool hubTouched) {
    bool inWheel = m_Pressing > 0 && p_MouseIn_Centered(HubX(), HubY(), 500, 500) && !hubTouched;
    // Leaving the square mid-press keeps the drag alive, so coming back measures from the last
    // point recorded inside, within the clamp of 40.
    if (!inWheel || m_TouchUsed >= 1) {
        if (m_Pressing == 0) m_WheelDragging = 0;
        return;
    }
    if (m_WheelDragging == 0) {
        m_WheelDragging = 1;
        m_WheelDragX = m_MouseX;
        m_WheelDragY = m_MouseY;
        return;
    }
    // Right and down movement add together: moving right by 8 gives d = -8, which adds 2 to the
    // spin.
    float d = static_cast<float>((m_WheelDragX - m_MouseX) + (m_WheelDragY - m_MouseY));
    m_MenuSpin = std::max(-40.0f, std::min(40.0f, m_MenuSpin - 0.25f * d));
    m_MenuFocus = kFocusWheel;
    m_WheelDragX = m_MouseX;
    m_WheelDragY = m_MouseY;
    // A move over 4 pixels sets the latches to -1, which blocks the tap checks in MenuItems for
    // the rest of that press.
    if (std::fabs(0.25f * d) > 1) SetLatches(-1);
}

// Draws the items within three of the cursor, kept to -1 through 2 when kp_VTR_isOuya is 1 and to
// 0 through 2 otherwise.
void c_MyApp::MenuItems(bool& fire) {
    int lowest = kp_VTR_isOuya == 1 ? -2 : -1;
    int selected = m_MenuCursor;
    // Taps count only while the wheel is within 2 degrees of its target and no pick happened
    // during the current press.
    bool touchable = m_TouchUsed == 0 && m_Pressing > 0 && m_WheelPicked == 0 &&
                     std::fabs(m_MenuAngle - m_MenuScroll) < 2;
    if (m_Pressing == 0) m_WheelPicked = 0;
    for (int m = selected - 3; m <= selected + 3; ++m) {
        if (m >= 3 || m <= lowest) continue;
        // Items sit 32 degrees apart; settled at m_MenuAngle = -32 times the cursor, the chosen
        // item stands at 48 degrees, 3 from 45, so it is pushed out by 63 to a radius of 179.
        float a = 32.0f * m + 48 + m_MenuAngle;
        float offset = std::fabs(a - 45);
        float emphasis = offset <= 45 ? 1.5f * (45 - offset) : 0;
        float x = HubX() + (emphasis + 116) * SinDeg(a);
        float y = HubY() - (emphasis + 116) * CosDeg(a);
        DrawWheelItem(m, a, x, y);
        // Passing the pointer selects only while the wheel still spins.
        if (std::fabs(m_MenuSpin) > 0.05f) BounceAndSelect(m, a, selected);
        if (touchable) TouchWheelItem(m, x, y, fire);
    }
}

// Item -1 draws frame 1 of image 97; the others draw frame m mod 6 of image 95 with a label from
// kp_VTR_MenuSet, which holds label and description pairs, wrapped for any m.
void c_MyApp::DrawWheelItem(int m, float a, float x, float y) {
    p_ResetDraw();
    p_SetRot(-(a - 55) / 2);
    p_Alpha(m_MenuFocus == kFocusWheel ? 1.0f : 0.3f);
    if (m == -1) {
        p_DrawImg(97, x, y, 1);
    } else {
        p_DrawImg(95, x, y, static_cast<float>(((m % 6) + 6) % 6));
        int speeds = kp_VTR_MenuSet.Length() / 2;
        p_Text(x, y, kp_VTR_MenuSet[2 * (((m % speeds) + speeds) % speeds)], 1, 1, 0);
    }
    p_ResetDraw();
}

// The wheel bounces at its ends and selects whatever passes the pointer.
void c_MyApp::BounceAndSelect(int m, float a, int selected) {
    // The end items push the wheel back: item 2 outside 30 to 200 degrees sets spin 4, item 0
    // between 60 and 200 sets -4.
    if (m == 2 && (a < 30 || a > 200)) m_MenuSpin = 4;
    if (m == 0 && a > 60 && a < 200) m_MenuSpin = -4;
    bool pickedNearby = m_WheelPicked == 1 && std::abs(m - m_MenuCursor) <= 1;
    // Whichever item lies between 30 and 60 degrees becomes the cursor, except next to an item
    // just picked by touch.
    if (a > 30 && a < 60 && m != selected && !pickedNearby) {
        m_MenuCursor = m;
        p_PlaySFX(99, 1, 1, 0);
    }
}

// The first of ten fingers that lands decides: within the square of about 45 pixels on the chosen
// item it fires, within about 37 pixels on another item it selects that one.
void c_MyApp::TouchWheelItem(int m, float x, float y, bool& fire) {
    for (int finger = 0; finger < 10; ++finger) {
        if (!m_TouchDown[finger]) continue;
        float dx = static_cast<float>(m_TouchX[finger]) - x, dy = static_cast<float>(m_TouchY[finger]) - y;
        float distance = dx * dx + dy * dy;
        if (m == m_MenuCursor && distance < 2048) {
            m_MenuFocus = kFocusWheel;
            m_MenuScroll = -32.0f * m_MenuCursor;
            m_TouchUsed = 1;
            p_PlaySFX(98, 1, 1, 0);
            fire = true;
            return;
        }
        if (m != m_MenuCursor && distance < 1352) {
            m_MenuCursor = m;
            m_MenuFocus = kFocusWheel;
            // -1 blocks further taps and lets BounceAndSelect leave the picked item alone until
            // the press ends.
            m_TouchUsed = -1;
            m_WheelPicked = 1;
            m_MenuScroll = -32.0f * m_MenuCursor;
            p_PlaySFX(99, 1, 1, 0);
            return;
        }
    }
}

void c_MyApp::MenuKeys(bool& fire) {
    bool up = p_PlayKey(0, 1, 0) != 0, down = p_PlayKey(8, 1, 0) != 0;
    MenuKeyRepeat(up, down);
    bool clear = m_KeyUsed == 0 && m_TouchUsed == 0;
    // With up and down held together only a direction that can move steps,
    // so the cursor never leaves the wheel's items.
    int lowest = kp_VTR_isOuya == 1 ? -1 : 0;
    bool stepUp = up && m_MenuCursor > lowest;
    bool stepDown = down && m_MenuCursor < 2;
    // Steps only when the repeat counter in m_Player[21] has run out, and only in a direction that
    // stays on the wheel.
    if (m_MenuFocus == kFocusWheel && clear && m_Player[21] < 1 && (stepUp || stepDown)) StepWheel(stepUp);
    if (kp_VTR_jscrw > 600 && m_MenuFocus == kFocusWheel) {
        int speeds = kp_VTR_MenuSet.Length() / 2;
        int index = 2 * (((m_MenuCursor % speeds) + speeds) % speeds) + 1;
        p_ResetDraw();
        p_Text(240, kp_VTR_jscrh - 52 - 3.0f * m_MenuIntro, kp_VTR_MenuSet[index], 0, 0, 0);
    }
    clear = m_KeyUsed == 0 && m_TouchUsed == 0;
    // Latches are read again, since a step just set them: a step and a focus move never fall in
    // one frame.
    if (clear && p_PlayKey(3, 1, 0) && m_MenuFocus > 0) MoveFocus(-1);
    if (clear && p_PlayKey(5, 1, 0) && m_MenuFocus < 2) MoveFocus(1);
    // Fire keys ignore the touch latch; only m_KeyUsed holds them back.
    bool fireKey = p_PlayKey(10, 1, 0) || p_PlayKey(11, 1, 0) || p_PlayKey(12, 1, 0);
    if (fireKey && m_KeyUsed == 0 && !MenuPanelOpen()) {
        p_PlaySFX(98, 1, 1, 0);
        fire = true;
    }
}

// A held direction steps at once, then ever faster.
void c_MyApp::MenuKeyRepeat(bool up, bool down) {
    // Letting go resets the counter to 0 and the next delay to 30; while held the counter falls by
    // one each frame and, below 0, clears the key latch.
    if (!up && !down) {
        m_Player[21] = 0;
        m_Player[22] = 30;
        return;
    }
    m_Player[21] -= 1;
    if (m_Player[21] < 0) m_KeyUsed = 0;
}

// After a step the delay shrinks by 12 to at least 3: steps come 30, 18, 6, then every 3 frames.
void c_MyApp::StepWheel(bool up) {
    m_MenuCursor += up ? -1 : 1;
    m_Player[21] = m_Player[22];
    m_Player[22] = std::max(3.0f, m_Player[22] - 12);
    // One step turns the target 32 degrees, the item spacing used in MenuItems.
    m_MenuScroll = -32.0f * m_MenuCursor;
    SetLatches(1);
    p_PlaySFX(99, 1, 1, 0);
}

void c_MyApp::MoveFocus(int step) {
    m_MenuFocus += step;
    p_PlaySFX(99, 1, 1, 0);
    SetLatches(1);
}

// On the wheel, cursor -1 raises kpError; otherwise the wheel starts mode 11 and the dial or panel
// open options or credits.
void c_MyApp::MenuFire() {
    if (m_MenuFocus == kFocusWheel && m_MenuCursor == -1) kpError(String());
    if (m_MenuFocus == kFocusWheel) {
        // Style 2 for a pointer press, 1 for keys, and 0 if any of keys 10 to 15 reads true for
        // player -1.
        m_PromptStyle = m_Pressing > 0 ? 2 : 1;
        if (m_Pressing == 0) {
            for (int key = 10; key <= 15; ++key) {
                if (p_PlayKey(key, 0, -1)) m_PromptStyle = 0;
            }
        }
        SetLatches(1);
        m_MenuScroll = -32.0f * m_MenuCursor;
        m_GameMode = 11;
        return;
    }
    SetLatches(1);
    p_PlaySFX(99, 1, 1, 0);
    if (m_MenuFocus == kFocusDial) m_OptionsOpen = 1;
    if (m_MenuFocus == kFocusPanel) m_MenuPanelB = 1;
}

// Credits scroll 0.3 pixels a frame, or 1.8 while any of four players holds key 0 or 8.
void c_MyApp::MenuCredits() {
    bool scrolling = false;
    for (int player = 0; player < 4; ++player) {
        scrolling = scrolling || p_PlayKey(0, 1, player) || p_PlayKey(8, 1, player);
    }
    // Every 16 pixels the scroll gives 16 back and moves on one line, so the eight lines drawn
    // keep their 16-pixel spacing.
    m_CreditScroll -= scrolling ? 1.8f : 0.3f;
    if (m_CreditScroll < -16) {
        m_CreditScroll += 16;
        ++m_CreditLine;
    }
    float width = kp_VTR_jscrw, height = kp_VTR_jscrh, panel = PanelWidth();
    p_ResetDraw();
    p_SetSize(0.8f, -3717);
    // The last entry of kp_VTR_CreditText is never shown, and the index wraps both ways.
    int lines = kp_VTR_CreditText.Length() - 1;
    for (int j = -3; j <= 4; ++j) {
        int index = ((m_CreditLine + j) % lines + lines) % lines;
        // Lines rise by up to 24 pixels as they leave the middle: at j = 2 and scroll -8, f = 24 /
        // 40 - 0.3 = 0.3, a rise of 7.2.
        float f = std::fabs((16.0f * j + m_CreditScroll) / 40) - 0.3f;
        float rise = f > 1 ? 24 : (f >= 0 ? 24 * f : 0);
        p_Text(2 * width - 160 - panel, 16.0f * j + height / 2 + 24 + m_CreditScroll - rise, kp_VTR_CreditText[index],
               0.8f, 0.8f, 0);
    }
    p_ResetDraw();
    CreditsDebugBlock(2 * width - 20 - panel);
    for (int i = 0; i < 11; ++i) {
        // Circles sit 24 degrees apart, 264 in all, and the ring turns 4 degrees per credit line,
        // in step with the text.
        float theta = 4 * (6.0f * i - m_CreditScroll / 16 + static_cast<float>(m_CreditLine));
        p_SetCol(kRingColours[i][0], kRingColours[i][1], kRingColours[i][2], 1);
        p_Oval(2 * width - 150 - panel + 100 * SinDeg(theta), height / 2 - 100 * CosDeg(theta), 16, 16);
    }
    p_ResetDraw();
    float footX = 2 * width - 150 - panel;
    p_DrawImg(95, footX, height - 96, 12);
    p_Text(footX, height - 48, String("Coded in"), 1, 1, 0);
    p_Text(footX, height - 32, String("C++ at Pelk"), 1, 1, 0);
    // Any press with the touch latch clear, or keys 10 to 13 with the key latch clear, closes the
    // credits.
    bool close = m_Pressing > 0 && m_TouchUsed == 0;
    for (int key = 10; key <= 13; ++key) close = close || (p_PlayKey(key, 1, 0) && m_KeyUsed == 0);
    if (close) {
        m_MenuPanelB = 0;
        SetLatches(1);
        p_PlaySFX(99, 1, 1, 0);
    }
}

// Seven rows of labels and values at fixed heights: the virtual screen size, the device size and
// the update and render frame rates.
void c_MyApp::CreditsDebugBlock(float x) {
    const String by = String("x");
    const String rows[] = {
        String("Debug Stats"),
        String("Engine"),
        String(static_cast<int>(kp_VTR_jscrw)) + by + String(static_cast<int>(kp_VTR_jscrh)),
        String("Screen"),
        String(kp_app_DeviceWidth()) + by + String(kp_app_DeviceHeight()),
        String("FPS"),
        String(m_UpdateFpsAvg) + String(" : ") + String(m_RenderFpsAvg),
    };
    const float ys[] = {16, 32, 44, 60, 72, 88, 100};
    for (int row = 0; row < 7; ++row) p_Text(x, ys[row], rows[row], 2, 1, 0);
}
