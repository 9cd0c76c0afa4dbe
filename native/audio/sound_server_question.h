#pragma once

#include <chrono>
#include <mutex>

struct pa_mainloop;

// Asks the desktop's sound server (PulseAudio, or PipeWire's pulse layer)
// whether it takes clients, through the same client library OpenAL's own
// driver uses, loaded when first asked. Nothing is started: no server is
// spawned and no device opened.
class SoundServerQuestion {
public:
    // False when no server answers within `limit`, when the question is
    // stopped, or when the client library is not on the machine. After the
    // first question, one is put to the library only while a server's
    // socket is there or the player names the server.
    bool Answers(std::chrono::milliseconds limit);
    // Ends the question at once from any thread, and any it is asked later.
    void Stop();
    bool Stopped();

private:
    bool Watch(pa_mainloop* loop);

    std::mutex mutex;
    pa_mainloop* asking = nullptr;
    bool stopped = false;
};

// True where the sound server's client library can be loaded.
bool SoundServerClientAvailable();
