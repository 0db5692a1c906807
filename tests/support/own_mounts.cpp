/*
 * Unshares the mount namespace, then makes its mounts private, since copied shared mounts would
 * still propagate.
 */
#include "support/own_mounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

void SeeOnlyOwnMounts() {
    if (geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0)
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}
