#pragma once

// While set, every flock in the test program fails with ENOLCK, as on a
// file system that keeps no locks (an NFS home without its lock manager).
void KeepNoLocks(bool none);
