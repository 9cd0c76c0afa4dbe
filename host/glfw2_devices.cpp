// Before the X headers, whose macros clash with GLFW's names.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

#include "host/glfw2_internal.h"

namespace glfw2 {

DeviceHold ReadDeviceHold() {
    DeviceHold hold;
    Display* display = glfwGetX11Display();
    if (!display) return hold;
    Window root, child;
    int rootX, rootY, x, y;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &hold.buttons)) {
        return hold;
    }
    XQueryKeymap(display, hold.keys);
    hold.known = true;
    return hold;
}

// On X11 a key's scancode is its keycode, the bit that XQueryKeymap sets.
bool HoldsKey(const DeviceHold& hold, int key3) {
    int keycode = ScancodeOf(key3);
    if (!hold.known || keycode < 0 || keycode >= 256) return false;
    return (hold.keys[keycode / 8] >> (keycode % 8)) & 1;
}

// GLFW numbers the buttons left, right, middle; X numbers them left, middle,
// right. The pointer's state has no bit for the buttons past those.
bool HoldsButton(const DeviceHold& hold, int button) {
    constexpr unsigned int kMasks[] = {Button1Mask, Button3Mask, Button2Mask};
    if (!hold.known || button < 0 || button > 2) return false;
    return (hold.buttons & kMasks[button]) != 0;
}

}  // namespace glfw2
