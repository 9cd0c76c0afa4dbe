#pragma once

#include <functional>

#include "host/glfw2.h"

// Shared by the parts of the GLFW 2.7 layer; not for its users.
namespace glfw2 {

// The 2.7 code of a GLFW 3 key event, KEY_UNKNOWN when 2.7 has none. A key
// keeps the code it was pressed with until its release, so a layout change
// while it is held leaves no key down.
int CodeOfKeyEvent(int key3, int action);

// Keys held as a window closes stay held in the next one, which knows
// nothing of them: a carried key's press there is a repeat, and its code is
// still the one it was pressed with.
void CarryHeldKeys();
bool IsCarriedKey(int key3);
// A key held as the focus goes and still down as it comes back is carried
// the same way: its repeats are no new press. A key pressed as the focus
// comes back is one, though the focus's event comes before it.
void NoteKeysHeldAsFocusGoes();
void CarryKeysStillDownAsFocusReturns(const std::function<bool(int key3)>& down);

// The scancode of a key as its events bring it, else as GLFW names it.
void NoteScancode(int key3, int scancode);
int ScancodeOf(int key3);

// Reports as let go each carried key that is no longer down.
void LetGoOfCarriedKeys(const std::function<bool(int key3)>& stillDown, KeyFun report);

// What the keyboard and pointer hold now, whichever window has them. A key
// or button let go outside the game's window, or while it had none, sends
// the window no event. Unknown where the window system cannot be asked.
struct DeviceHold {
    bool known = false;
    char keys[32] = {};
    unsigned int buttons = 0;
};
DeviceHold ReadDeviceHold();
bool HoldsKey(const DeviceHold& hold, int key3);
bool HoldsButton(const DeviceHold& hold, int button);

}  // namespace glfw2
