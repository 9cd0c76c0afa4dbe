#include "host/single_instance.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/come_forward.h"
#include "host/file_paths.h"
#include "host/state_claim.h"

namespace {

constexpr std::chrono::milliseconds kAnswerTime{1000};
constexpr useconds_t kPauseMicroseconds = 50000;

int MillisecondsUntil(std::chrono::steady_clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void EndAlone() {
    StopListening();
    ReleaseState();
}

}  // namespace

// A game that holds the claim but is not listening yet, or has just stopped
// on its way out, is asked again until the time is up; one that has ended
// leaves the claim to this start. One that never listens (its socket's name
// taken) or whose socket this start may not use cannot be reached.
int StartAlone(std::FILE* errors) {
    Claim claim = ClaimState();
    const auto end = std::chrono::steady_clock::now() + kAnswerTime;
    while (claim == Claim::kHeldElsewhere) {
        Asked asked = AskToComeForward(MillisecondsUntil(end));
        if (asked == Asked::kCameForward) {
            std::fputs("Vantaroo is already running; brought it to the front.\n", errors);
            return 0;
        }
        if (asked == Asked::kNotAnswering) {
            std::fputs("Vantaroo is already running but not answering.\n", errors);
            return 1;
        }
        if (asked == Asked::kUnreachable || MillisecondsUntil(end) == 0) {
            std::fputs("Vantaroo is already running, but this start cannot reach it.\n", errors);
            return 1;
        }
        usleep(kPauseMicroseconds);
        claim = ClaimState();
    }
    if (claim == Claim::kUnsure) {
        int error = errno;
        std::fprintf(errors, "Vantaroo: cannot make sure no other game plays on the state in %s: %s\n",
                     CurrentFolder().c_str(), std::strerror(error));
        return -1;
    }
    std::atexit(EndAlone);
    if (!ListenForSecondStarts()) {
        std::fprintf(errors, "Vantaroo: a second start cannot reach this game: %s\n", std::strerror(errno));
    }
    return -1;
}
