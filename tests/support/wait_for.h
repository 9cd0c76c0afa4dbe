#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Checks the condition every 50 ms until it holds or `seconds` have passed;
// true when it held.
inline bool WaitFor(double seconds, const std::function<bool()>& condition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}
