#include "native/audio/sound_server_question.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

std::atomic<bool> askedBefore{false};

bool IsSocket(const std::string& path) {
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Where a server of this user, or the machine's, takes clients.
std::string UserSocket() {
    if (const char* runtime = std::getenv("PULSE_RUNTIME_PATH")) return std::string(runtime) + "/native";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) return std::string(runtime) + "/pulse/native";
    return "";
}

// Each question reads the player's client configuration afresh and repeats
// whatever the library has to say of it. So after the first, the library
// is asked again only once a server's socket is there, or where the player
// names the server.
bool WorthAsking() {
    if (!askedBefore.exchange(true) || std::getenv("PULSE_SERVER")) return true;
    return IsSocket(UserSocket()) || IsSocket("/run/pulse/native");
}

// The client library, loaded at run time so that a machine without it plays
// through OpenAL's other drivers.
struct PulseClient {
    decltype(&pa_mainloop_new) mainloopNew = nullptr;
    decltype(&pa_mainloop_get_api) mainloopApi = nullptr;
    decltype(&pa_mainloop_prepare) prepare = nullptr;
    decltype(&pa_mainloop_poll) poll = nullptr;
    decltype(&pa_mainloop_dispatch) dispatch = nullptr;
    decltype(&pa_mainloop_wakeup) wakeup = nullptr;
    decltype(&pa_mainloop_free) mainloopFree = nullptr;
    decltype(&pa_context_new) contextNew = nullptr;
    decltype(&pa_context_connect) connect = nullptr;
    decltype(&pa_context_get_state) state = nullptr;
    decltype(&pa_context_disconnect) disconnect = nullptr;
    decltype(&pa_context_unref) contextUnref = nullptr;
    bool loaded = false;
};

template <typename Function>
bool Find(void* library, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

// The library stays loaded: OpenAL's driver loads the same one.
PulseClient LoadClient() {
    PulseClient client;
    void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return client;
    client.loaded = Find(library, "pa_mainloop_new", &client.mainloopNew) &&
                    Find(library, "pa_mainloop_get_api", &client.mainloopApi) &&
                    Find(library, "pa_mainloop_prepare", &client.prepare) &&
                    Find(library, "pa_mainloop_poll", &client.poll) &&
                    Find(library, "pa_mainloop_dispatch", &client.dispatch) &&
                    Find(library, "pa_mainloop_wakeup", &client.wakeup) &&
                    Find(library, "pa_mainloop_free", &client.mainloopFree) &&
                    Find(library, "pa_context_new", &client.contextNew) &&
                    Find(library, "pa_context_connect", &client.connect) &&
                    Find(library, "pa_context_get_state", &client.state) &&
                    Find(library, "pa_context_disconnect", &client.disconnect) &&
                    Find(library, "pa_context_unref", &client.contextUnref);
    return client;
}

const PulseClient& Client() {
    static const PulseClient client = LoadClient();
    return client;
}

// Runs the connection until the server has answered, refused, or the time
// is up; a stuck server takes the connection and never answers.
bool Connected(const PulseClient& client, pa_mainloop* loop, pa_context* context,
               std::chrono::steady_clock::time_point end, SoundServerQuestion& question) {
    for (;;) {
        pa_context_state_t state = client.state(context);
        if (state == PA_CONTEXT_READY) return true;
        if (!PA_CONTEXT_IS_GOOD(state) || question.Stopped()) return false;
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (client.prepare(loop, static_cast<int>(left.count())) < 0 || client.poll(loop) < 0 ||
            client.dispatch(loop) < 0) {
            return false;
        }
    }
}

}  // namespace

bool SoundServerClientAvailable() { return Client().loaded; }

bool SoundServerQuestion::Answers(std::chrono::milliseconds limit) {
    const PulseClient& client = Client();
    if (!client.loaded || !WorthAsking()) return false;
    auto end = std::chrono::steady_clock::now() + limit;
    pa_mainloop* loop = client.mainloopNew();
    if (!loop) return false;
    bool answered = false;
    if (Watch(loop)) {
        pa_context* context = client.contextNew(client.mainloopApi(loop), "Vantaroo");
        if (context && client.connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            answered = Connected(client, loop, context, end, *this);
        }
        if (context) {
            client.disconnect(context);
            client.contextUnref(context);
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    asking = nullptr;
    client.mainloopFree(loop);
    return answered && !stopped;
}

// The loop a stop wakes; false once stopped.
bool SoundServerQuestion::Watch(pa_mainloop* loop) {
    std::lock_guard<std::mutex> lock(mutex);
    asking = loop;
    return !stopped;
}

void SoundServerQuestion::Stop() {
    std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
    if (asking) Client().wakeup(asking);
}

bool SoundServerQuestion::Stopped() {
    std::lock_guard<std::mutex> lock(mutex);
    return stopped;
}
