#pragma once

#include <AL/alc.h>

#include <chrono>
#include <memory>

// Opens the output device on a worker thread, so that a sound server that is
// slow, stuck or not there never holds up the game, nor its end.
//
// OpenAL picks its drivers once, at its first use in a process: started
// while no sound server answers, it never uses one that comes later, and
// where a card opens without a server it takes the card instead. So where
// a server is to be expected, an attempt first asks the server, and the
// game's own library starts only once it answered. Where none is to be
// expected (no client library for it, or drivers named that need none),
// the library starts at once.
class gxtkDeviceOpener {
public:
    gxtkDeviceOpener() = default;
    gxtkDeviceOpener(const gxtkDeviceOpener&) = delete;
    gxtkDeviceOpener& operator=(const gxtkDeviceOpener&) = delete;
    ~gxtkDeviceOpener() { Abandon(); }

    // Starts an attempt; the opener must be idle.
    void Start();
    bool Idle() const { return attempt == nullptr; }
    // Waits up to `limit` for the attempt; true once it has finished.
    bool Wait(std::chrono::milliseconds limit);
    struct Result {
        ALCdevice* device = nullptr;
        // The server answered a check, but had gone when the game's own
        // library started: the library never uses it again in this process.
        bool serverGoneAsItStarted = false;
    };
    // The finished attempt's result; the opener is idle again.
    Result Take();
    // Leaves an attempt to itself, without waiting: the program is ending,
    // or the device is no longer wanted. A question to the server ends at
    // once; a device it opens after all stays open until the program ends.
    void Abandon();

    // True once the game's own library has been started.
    static bool LibraryStarted();

private:
    struct Attempt;
    std::shared_ptr<Attempt> attempt;
};

// The default device, or another under the names other platforms' OpenAL
// gives its devices.
ALCdevice* OpenAnyDevice();
