#include "host/come_forward.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Relative, as the state file's own name: a path to a deep folder would not
// fit a socket address.
constexpr const char* kSocketName = ".vantaroo.socket";
constexpr char kCameForward = 'y';

// Never destroyed: the listening thread may still take a connection while
// the game ends.
struct Waiting {
    std::mutex lock;
    std::vector<int> connections;  // of second starts not yet answered
    void (*wakeLoop)() = nullptr;
    bool loopOver = false;
};
Waiting& TheWaiting() {
    static Waiting* const waiting = new Waiting;
    return *waiting;
}
std::atomic<bool> anyWaiting{false};
bool listening = false;

sockaddr_un SocketAddress() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, kSocketName, sizeof address.sun_path - 1);
    return address;
}

// Waits for the answer's byte, through signals that interrupt the wait. A
// connection closed without one is a game that has ended.
Asked Answer(int connection, int milliseconds) {
    pollfd ready{connection, POLLIN, 0};
    int result;
    do {
        result = poll(&ready, 1, milliseconds);
    } while (result < 0 && errno == EINTR);
    if (result <= 0) return Asked::kNotAnswering;
    char answer = 0;
    ssize_t got = read(connection, &answer, 1);
    if (got == 1) return answer == kCameForward ? Asked::kCameForward : Asked::kNotAnswering;
    return got == 0 || errno == ECONNRESET ? Asked::kNobody : Asked::kNotAnswering;
}

// An asker never writes: a connection with something to read has been
// closed by an asker that stopped waiting, while the game was stopped or
// stuck.
bool AskerGone(int connection) {
    pollfd closed{connection, POLLIN | POLLRDHUP, 0};
    return poll(&closed, 1, 0) != 0;
}

void Reply(int connection) {
    send(connection, &kCameForward, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(connection);
}

// Out of descriptors or memory for a moment, the listener pauses instead of
// spinning; any other error ends it. Before the loop runs the game is still
// starting, and its window shows in front anyway; once the loop is over the
// game is ending, and the asker is left to find it gone.
void Serve(int listener) {
    for (;;) {
        int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM) return;
            usleep(100000);
            continue;
        }
        Waiting& waiting = TheWaiting();
        std::lock_guard<std::mutex> hold(waiting.lock);
        if (waiting.loopOver) {
            close(connection);
        } else if (!waiting.wakeLoop) {
            Reply(connection);
        } else {
            waiting.connections.push_back(connection);
            anyWaiting = true;
            waiting.wakeLoop();
        }
    }
}

// A socket a game killed earlier left behind; any other file of the name
// stays, and the bind then fails.
void RemoveLeftSocket() {
    struct stat status;
    if (lstat(kSocketName, &status) == 0 && S_ISSOCK(status.st_mode)) unlink(kSocketName);
}

}  // namespace

// A stopped game's socket still takes the connection and the request into
// its queue; only the answer tells whether it is alive. A full queue is no
// answer either.
Asked AskToComeForward(int milliseconds) {
    int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connection < 0) return Asked::kNotAnswering;
    sockaddr_un address = SocketAddress();
    if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        close(connection);
        if (error == EAGAIN) return Asked::kNotAnswering;
        return error == EACCES || error == EPERM ? Asked::kUnreachable : Asked::kNobody;
    }
    Asked asked = Answer(connection, milliseconds);
    close(connection);
    return asked;
}

bool ListenForSecondStarts() {
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return false;
    RemoveLeftSocket();
    sockaddr_un address = SocketAddress();
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0) {
        int error = errno;
        close(listener);
        errno = error;
        return false;
    }
    listening = true;
    std::thread(Serve, listener).detach();
    return true;
}

void WakeOnSecondStart(void (*wake)()) {
    Waiting& waiting = TheWaiting();
    std::lock_guard<std::mutex> hold(waiting.lock);
    waiting.loopOver = waiting.wakeLoop && !wake;
    waiting.wakeLoop = wake;
}

// The answer is one byte into a socket's empty buffer; it never waits.
void AnswerSecondStarts(const std::function<void()>& comeForward) {
    if (!anyWaiting) return;
    std::vector<int> asking;
    {
        Waiting& waiting = TheWaiting();
        std::lock_guard<std::mutex> hold(waiting.lock);
        asking.swap(waiting.connections);
        anyWaiting = false;
    }
    bool anyoneAsking = false;
    for (int& connection : asking) {
        if (!AskerGone(connection)) {
            anyoneAsking = true;
            continue;
        }
        close(connection);
        connection = -1;
    }
    if (anyoneAsking) comeForward();
    for (int connection : asking) {
        if (connection >= 0) Reply(connection);
    }
}

void StopListening() {
    if (!listening) return;
    unlink(kSocketName);
    listening = false;
}
