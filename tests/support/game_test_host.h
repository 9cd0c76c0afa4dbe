#pragma once

#include "host/kp_glfw_game.h"

// A host without a window: a device size and a clock the test sets, the
// saved state kept in memory, no pads. Files come from the data folder
// beside the test program, as for the game. OpenGL calls without a context
// do nothing, so images load (without textures) and updates run at full
// speed; renders need a window and belong in window tests. Pads answer
// only where a test plugs them in.
class GameTestHost : public KpGlfwGame {
public:
    int width = 640;
    int height = 480;
    int millisecs = 0;
    String state;
    int saves = 0;

    int GetDeviceWidth() override { return width; }
    int GetDeviceHeight() override { return height; }
    int Millisecs() override { return millisecs; }
    String LoadState() override { return state; }
    int SaveState(String saved) override {
        state = saved;
        ++saves;
        return 0;
    }
    void SetDeviceWindow(int newWidth, int newHeight, int) override {
        width = newWidth;
        height = newHeight;
    }
    // The first `pads` pads answer, with these buttons held.
    int pads = 0;
    bool padButtons[4][32] = {};
    bool PollJoystick(int unit, Array<float>, Array<float>, Array<float>, Array<bool> buttons) override {
        if (unit >= pads) return false;
        for (int button = 0; button < 32; ++button) buttons[button] = padButtons[unit][button];
        return true;
    }
    void SetGlfwWindow(int newWidth, int newHeight, int, int, int, int, int, int, bool fullscreen) override {
        width = newWidth;
        height = newHeight;
        fullScreen = fullscreen;
    }
    KpGlfwVideoMode* GetGlfwDesktopMode() override {
        auto* desktop = new KpGlfwVideoMode;
        desktop->width = 1920;
        desktop->height = 1080;
        desktop->red = desktop->green = desktop->blue = 8;
        return desktop;
    }
    bool fullScreen = false;
};
