#include "framework/files/mount_changes.h"

#include "framework/core/spinning_mutex.h"

#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace framework {

namespace {

// The table stays open for the program's life; the kernel marks it for every change of mounts after it
// was opened, and a poll that sees the mark clears it.
struct MountTableWatch {
    SpinningMutex mutex;
    int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    uint64_t changes = 0;
};

// Never destroyed: a worker that reads ahead may still ask while the program ends.
MountTableWatch& watch() {
    static auto* table = new MountTableWatch;
    return *table;
}

} // namespace

uint64_t MountChanges::Current() {
    MountTableWatch& table = watch();
    const std::lock_guard lock(table.mutex);
    if (table.fd < 0)
        return ++table.changes; // nothing tells of changes: every answer is a new one
    pollfd request{table.fd, POLLPRI, 0};
    if (poll(&request, 1, 0) > 0 && (request.revents & (POLLPRI | POLLERR)) != 0)
        ++table.changes;
    return table.changes;
}

} // namespace framework
