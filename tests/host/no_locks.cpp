// Stands in for the C library's flock in the host tests, the host's own
// calls included: the program's definition comes before the library's.
#include "tests/host/no_locks.h"

#include <dlfcn.h>
#include <sys/file.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> noLocks{false};

}  // namespace

void KeepNoLocks(bool none) { noLocks = none; }

extern "C" int flock(int descriptor, int operation) noexcept {
    if (noLocks) {
        errno = ENOLCK;
        return -1;
    }
    static auto* const real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    return real(descriptor, operation);
}
