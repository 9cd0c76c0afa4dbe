#include "host/glfw2.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/glfw2_internal.h"

namespace glfw2 {
namespace {

struct Callbacks {
    KeyFun key = nullptr;
    CharFun character = nullptr;
    MouseButtonFun mouseButton = nullptr;
    MousePosFun mousePos = nullptr;
    WindowCloseFun close = nullptr;
};

struct Hints {
    int refreshRate = 0;
    bool noResize = false;
};

GLFWwindow* window;
bool closeAccepted;
Callbacks callbacks;
Hints hints;
bool keyRepeat;
bool autoPollEvents = true;
bool cursorVisible = true;
std::string title;
std::string windowClass;
// Asking the window system for the size is a round trip to it, and the app
// asks before every update and render; the size is kept as events tell it.
int windowWidth;
int windowHeight;
// The same holds for focus, which the loop checks every frame: asked of the
// window system, each check waits for it to finish showing the last frame.
bool windowFocused;
constexpr int kButtons = GLFW_MOUSE_BUTTON_LAST + 1;
bool heldButtons[kButtons];
// Buttons held as the last window closed: the new window knows nothing of them.
bool carriedButtons[kButtons];

void ReportButton(int button, int action) {
    if (callbacks.mouseButton) callbacks.mouseButton(button, action);
}

bool AnythingCarried() {
    for (int key3 = 0; key3 <= GLFW_KEY_LAST; ++key3) {
        if (IsCarriedKey(key3)) return true;
    }
    for (bool carried : carriedButtons) {
        if (carried) return true;
    }
    return false;
}

// Whatever was held through the making of the window is let go once the
// devices no longer hold it, or all at once when the focus goes.
void LetGoOfCarriedInput(const DeviceHold& hold) {
    LetGoOfCarriedKeys([&](int key3) { return HoldsKey(hold, key3); }, callbacks.key);
    for (int button = 0; button < kButtons; ++button) {
        if (!carriedButtons[button] || HoldsButton(hold, button)) continue;
        carriedButtons[button] = false;
        heldButtons[button] = false;
        ReportButton(button, RELEASE);
    }
}

void LetGoOfCarriedInputNoLongerHeld() {
    if (AnythingCarried()) LetGoOfCarriedInput(ReadDeviceHold());
}

void CarryHeldInput() {
    CarryHeldKeys();
    for (int button = 0; button < kButtons; ++button) carriedButtons[button] = heldButtons[button];
}

void OnKey(GLFWwindow*, int key3, int scancode, int action, int) {
    NoteScancode(key3, scancode);
    // A key held through the making of this window, or found down as the
    // focus came back, is no new press.
    if (action == GLFW_PRESS && IsCarriedKey(key3)) action = GLFW_REPEAT;
    int key = CodeOfKeyEvent(key3, action);
    if (action == GLFW_REPEAT && !keyRepeat) return;
    if (key == KEY_UNKNOWN || !callbacks.key) return;
    callbacks.key(key, action == GLFW_RELEASE ? RELEASE : PRESS);
}

void OnChar(GLFWwindow*, unsigned int codepoint) {
    if (callbacks.character) callbacks.character(static_cast<int>(codepoint), PRESS);
}

// Buttons do not repeat: a carried button pressed again was let go unseen.
void OnMouseButton(GLFWwindow*, int button, int action, int) {
    if (button < 0 || button >= kButtons) return;
    bool carried = carriedButtons[button];
    carriedButtons[button] = false;
    if (carried && action == GLFW_PRESS) ReportButton(button, RELEASE);
    heldButtons[button] = action == GLFW_PRESS;
    ReportButton(button, action == GLFW_PRESS ? PRESS : RELEASE);
}

void OnCursorPos(GLFWwindow*, double x, double y) {
    if (callbacks.mousePos) callbacks.mousePos(static_cast<int>(x), static_cast<int>(y));
}

void OnWindowSize(GLFWwindow*, int width, int height) {
    windowWidth = width;
    windowHeight = height;
}

// GLFW lets go of the keys and buttons it knows of as the focus goes; those
// carried from the last window go with them. Keys held then and still down
// as it comes back stay up for the game until they are pressed anew.
void OnWindowFocus(GLFWwindow*, int focused) {
    windowFocused = focused == GLFW_TRUE;
    if (!windowFocused) {
        NoteKeysHeldAsFocusGoes();
        LetGoOfCarriedInput(DeviceHold());
        return;
    }
    DeviceHold hold = ReadDeviceHold();
    CarryKeysStillDownAsFocusReturns([&hold](int key3) { return HoldsKey(hold, key3); });
}

// 2.7 closes the window only when the callback agrees; the window stays
// until CloseWindow, since GLFW 3 forbids destroying it inside a callback.
void OnClose(GLFWwindow* closing) {
    bool accept = !callbacks.close || callbacks.close();
    glfwSetWindowShouldClose(closing, accept ? GLFW_TRUE : GLFW_FALSE);
    if (accept) closeAccepted = true;
}

void ApplyCursor() {
    if (window) glfwSetInputMode(window, GLFW_CURSOR, cursorVisible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void InstallCallbacks() {
    glfwSetKeyCallback(window, OnKey);
    glfwSetCharCallback(window, OnChar);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetCursorPosCallback(window, OnCursorPos);
    glfwSetWindowCloseCallback(window, OnClose);
    glfwSetWindowSizeCallback(window, OnWindowSize);
    glfwSetWindowFocusCallback(window, OnWindowFocus);
}

}  // namespace

bool Init() {
    // Hats become buttons in the layer's own order (see the joystick part).
    glfwInitHint(GLFW_JOYSTICK_HAT_BUTTONS, GLFW_FALSE);
    return glfwInit() == GLFW_TRUE;
}

void Terminate() {
    window = nullptr;
    glfwTerminate();
}

void OpenWindowHint(int target, int hint) {
    if (target == REFRESH_RATE) hints.refreshRate = hint;
    if (target == WINDOW_NO_RESIZE) hints.noResize = hint != 0;
}

bool OpenWindow(int width, int height, int redBits, int greenBits, int blueBits, int alphaBits, int depthBits,
                int stencilBits, int mode) {
    if (window) return false;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, redBits);
    glfwWindowHint(GLFW_GREEN_BITS, greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, stencilBits);
    glfwWindowHint(GLFW_RESIZABLE, hints.noResize ? GLFW_FALSE : GLFW_TRUE);
    if (hints.refreshRate > 0) glfwWindowHint(GLFW_REFRESH_RATE, hints.refreshRate);
    hints = Hints();  // 2.7 hints last for one window
    if (!windowClass.empty()) {
        glfwWindowHintString(GLFW_X11_CLASS_NAME, windowClass.c_str());
        glfwWindowHintString(GLFW_X11_INSTANCE_NAME, windowClass.c_str());
    }

    GLFWmonitor* monitor = mode == FULLSCREEN ? glfwGetPrimaryMonitor() : nullptr;
    window = glfwCreateWindow(width, height, title.c_str(), monitor, nullptr);
    if (!window) return false;
    closeAccepted = false;
    CarryHeldInput();
    glfwMakeContextCurrent(window);
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    windowFocused = glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE;
    InstallCallbacks();
    ApplyCursor();
    return true;
}

void CloseWindow() {
    if (!window) return;
    glfwDestroyWindow(window);
    window = nullptr;
}

void SetWindowTitle(const char* newTitle) {
    title = newTitle;
    if (window) glfwSetWindowTitle(window, newTitle);
}

void SetWindowClass(const char* name) { windowClass = name; }

void SetWindowPos(int x, int y) {
    if (window) glfwSetWindowPos(window, x, y);
}

void GetWindowSize(int* width, int* height) {
    *width = window ? windowWidth : 0;
    *height = window ? windowHeight : 0;
}

int GetWindowParam(int param) {
    if (!window) return 0;
    if (param == OPENED) return closeAccepted ? 0 : 1;
    if (param == ACTIVE) return windowFocused ? 1 : 0;
    return 0;
}

void SwapBuffers() {
    if (!window) return;
    glfwSwapBuffers(window);
    if (autoPollEvents) PollEvents();
}

void SwapInterval(int interval) {
    if (window) glfwSwapInterval(interval);
}

void PollEvents() {
    glfwPollEvents();
    LetGoOfCarriedInputNoLongerHeld();
}

void WaitEvents() {
    glfwWaitEvents();
    LetGoOfCarriedInputNoLongerHeld();
}

void PostEmptyEvent() { glfwPostEmptyEvent(); }

// The attention comes first: a window manager that then gives the focus
// takes the request back, one that refuses it keeps the request.
void ComeForward() {
    if (!window) return;
    if (glfwGetWindowAttrib(window, GLFW_ICONIFIED)) glfwRestoreWindow(window);
    glfwRequestWindowAttention(window);
    glfwFocusWindow(window);
}

void GetMousePos(int* x, int* y) {
    double cursorX = 0, cursorY = 0;
    if (window) glfwGetCursorPos(window, &cursorX, &cursorY);
    *x = static_cast<int>(cursorX);
    *y = static_cast<int>(cursorY);
}

void Enable(int feature) {
    if (feature == KEY_REPEAT) keyRepeat = true;
    if (feature == AUTO_POLL_EVENTS) autoPollEvents = true;
    if (feature == MOUSE_CURSOR) {
        cursorVisible = true;
        ApplyCursor();
    }
}

void Disable(int feature) {
    if (feature == KEY_REPEAT) keyRepeat = false;
    if (feature == AUTO_POLL_EVENTS) autoPollEvents = false;
    if (feature == MOUSE_CURSOR) {
        cursorVisible = false;
        ApplyCursor();
    }
}

void SetKeyCallback(KeyFun callback) { callbacks.key = callback; }
void SetCharCallback(CharFun callback) { callbacks.character = callback; }
void SetMouseButtonCallback(MouseButtonFun callback) { callbacks.mouseButton = callback; }
void SetMousePosCallback(MousePosFun callback) { callbacks.mousePos = callback; }
void SetWindowCloseCallback(WindowCloseFun callback) { callbacks.close = callback; }

int GetVideoModes(VidMode* modes, int maxCount) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    int count = 0;
    const GLFWvidmode* found = monitor ? glfwGetVideoModes(monitor, &count) : nullptr;
    if (!found) return 0;
    if (count > maxCount) count = maxCount;
    for (int i = 0; i < count; ++i) {
        modes[i] = {found[i].width, found[i].height, found[i].redBits, found[i].blueBits, found[i].greenBits};
    }
    return count;
}

void GetDesktopMode(VidMode* mode) {
    *mode = {};
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* desktop = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (desktop) *mode = {desktop->width, desktop->height, desktop->redBits, desktop->blueBits, desktop->greenBits};
}

double GetTime() { return glfwGetTime(); }

void Sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace glfw2
