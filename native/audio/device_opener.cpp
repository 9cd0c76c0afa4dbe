#include "native/audio/device_opener.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "native/audio/openal_drivers.h"
#include "native/audio/sound_server_question.h"
#include "native/audio/worker_threads.h"

namespace {

std::atomic<bool> libraryStarted{false};

// A stuck server takes the connection and never answers; the question gives
// up on it and the next attempt asks again.
constexpr std::chrono::seconds kQuestionLimit(2);

// OpenAL would use a sound server: its client library is here and the
// player's drivers include its driver. Else the library starts at once.
bool ServerExpected() { return DriversMayUseTheServer(ConfiguredDrivers()) && SoundServerClientAvailable(); }

// Until the library has started, an expected server has to answer first. A
// question stopped as the program ends never starts the library.
gxtkDeviceOpener::Result OpenDevice(SoundServerQuestion& question, bool askFirst) {
    gxtkDeviceOpener::Result result;
    bool asked = !libraryStarted.load() && askFirst;
    if (asked && !question.Answers(kQuestionLimit)) return result;
    if (question.Stopped()) return result;
    libraryStarted.store(true);
    result.device = OpenAnyDevice();
    result.serverGoneAsItStarted = asked && !result.device;
    return result;
}

}  // namespace

ALCdevice* OpenAnyDevice() {
    ALCdevice* opened = alcOpenDevice(nullptr);
    if (!opened) opened = alcOpenDevice("Generic Hardware");
    if (!opened) opened = alcOpenDevice("Generic Software");
    return opened;
}

struct gxtkDeviceOpener::Attempt {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    Result result;
    SoundServerQuestion question;
};

void gxtkDeviceOpener::Start() {
    auto started = std::make_shared<Attempt>();
    bool askFirst = !libraryStarted.load() && ServerExpected();
    try {
        RunOnWorkerThread([started, askFirst] {
            Result result = OpenDevice(started->question, askFirst);
            std::lock_guard<std::mutex> lock(started->mutex);
            started->result = result;
            started->done = true;
            started->finished.notify_all();
        });
    } catch (const std::system_error&) {
        started->done = true;
    }
    attempt = started;
}

bool gxtkDeviceOpener::Wait(std::chrono::milliseconds limit) {
    if (!attempt) return false;
    std::unique_lock<std::mutex> lock(attempt->mutex);
    return attempt->finished.wait_for(lock, limit, [this] { return attempt->done; });
}

gxtkDeviceOpener::Result gxtkDeviceOpener::Take() {
    if (!Wait(std::chrono::milliseconds(0))) return Result();
    Result result = attempt->result;
    attempt.reset();
    return result;
}

void gxtkDeviceOpener::Abandon() {
    if (attempt) attempt->question.Stop();
    attempt.reset();
}

bool gxtkDeviceOpener::LibraryStarted() { return libraryStarted.load(); }
