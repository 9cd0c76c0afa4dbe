// Preloaded into the program: every flock fails as on a file system that
// keeps no locks, an NFS home without its lock manager.
#include <sys/file.h>

#include <cerrno>

extern "C" int flock(int, int) noexcept {
    errno = ENOLCK;
    return -1;
}
