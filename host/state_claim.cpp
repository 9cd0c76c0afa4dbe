#include "host/state_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Not ".briskostate...": names of that start are the state's and its
// scratch files'.
constexpr const char* kLockFile = ".vantaroo.lock";

int heldLock = -1;
bool heldOnFolder = false;

// Another kind of file under the lock file's name (a folder, a link) says
// nothing of the file system's locks: the state's folder itself is locked.
bool NameTakenByAnotherKind(int error) { return error == EISDIR || error == ELOOP || error == ENXIO; }

// Where the lock file cannot be made (a read-only folder) one left there
// can still be locked for reading.
int OpenLockFile() {
    int descriptor = open(kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return descriptor;
    int error = errno;
    descriptor = open(kLockFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) errno = error;
    return descriptor;
}

// A game that ends removes the lock file while it holds it; a start that
// opened it just before then locks a file with no name.
bool StillNamed(int descriptor) {
    struct stat opened, named;
    return fstat(descriptor, &opened) == 0 && lstat(kLockFile, &named) == 0 && opened.st_ino == named.st_ino &&
           opened.st_dev == named.st_dev;
}

}  // namespace

Claim ClaimState() {
    constexpr int kTries = 10;
    for (int tries = 0; tries < kTries; ++tries) {
        int descriptor = OpenLockFile();
        bool onFolder = descriptor < 0 && NameTakenByAnotherKind(errno);
        if (onFolder) descriptor = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) return Claim::kUnsure;
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            close(descriptor);
            errno = error;
            return error == EWOULDBLOCK ? Claim::kHeldElsewhere : Claim::kUnsure;
        }
        if (onFolder || StillNamed(descriptor)) {
            heldLock = descriptor;
            heldOnFolder = onFolder;
            return Claim::kHeld;
        }
        close(descriptor);
    }
    errno = EAGAIN;
    return Claim::kUnsure;
}

void ReleaseState() {
    if (heldLock < 0) return;
    if (!heldOnFolder && StillNamed(heldLock)) unlink(kLockFile);
    close(heldLock);
    heldLock = -1;
}
