/*
 * Hands statuses from worker threads to the walk without locks. ReadSome and Take both advance one
 * cursor, next_, which never moves back, and a slot's readAt stays zero until its status is
 * complete. Names and slots are filled without synchronisation, so that must be finished before
 * workers see the object.
 */
#include "framework/files/statuses_ahead.h"

#include "framework/core/ticks.h"
#include "framework/files/file_status.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace framework {

// If duplication fails, fd_ is negative, claimable refuses all work and the walk reads each status
// itself.
StatusesAhead::StatusesAhead(int folderFd, size_t entries)
    : fd_(fcntl(folderFd, F_DUPFD_CLOEXEC, 0)), slots_(entries) {}

StatusesAhead::~StatusesAhead() {
    if (fd_ >= 0)
        close(fd_);
}

std::optional<StatusesAhead::Read> StatusesAhead::Take(size_t index) {
    walkAt_.store(index, std::memory_order_relaxed);
    if (index >= wakeAt_) {
        wakeAt_ = index + kWindow / 2;
        if (wake_)
            wake_();
    }
    const Slot& slot = slots_[index];
    const int64_t readAt = slot.readAt.load(std::memory_order_acquire);
    if (readAt != 0)
        return Read{slot.status, readAt};
    // The workers have not got here: the walk reads this one itself, and they go on after it.
    size_t next = next_.load(std::memory_order_relaxed);
    // A failed exchange reloads next, so the loop also ends once workers have claimed past index.
    // With next at 128 and index 130, the cursor becomes 131.
    while (next <= index && !next_.compare_exchange_weak(next, index + 1, std::memory_order_relaxed)) {
    }
    return std::nullopt;
}

void StatusesAhead::ReadAhead(size_t index, uint32_t nameOffset) {
    slots_[index].name = nameOffset;
    ++toRead_;
}

bool StatusesAhead::claimable(size_t from) const {
    return fd_ >= 0 && !Abandoned() && from < slots_.size() &&
           from < walkAt_.load(std::memory_order_relaxed) + kWindow;
}

bool StatusesAhead::HasWork() const {
    return claimable(next_.load(std::memory_order_relaxed));
}

bool StatusesAhead::ReadSome() {
    size_t from = next_.load(std::memory_order_relaxed);
    do {
        if (!claimable(from))
            return false;
    } while (!next_.compare_exchange_weak(from, from + kBatch, std::memory_order_relaxed));
    // With 100 entries, the second claim covers 64 to 99 and leaves next_ at 128, which claimable
    // then rejects.
    const size_t to = std::min(from + kBatch, slots_.size());
    for (size_t i = from; i < to && !Abandoned(); ++i) {
        Slot& slot = slots_[i];
        if (slot.name == kNotAhead)
            continue;
        const int64_t readAt = CoarseNanoseconds();
        // A status that cannot be read is no status, as the walk's own read finds.
        slot.status = ReadStatus(fd_, names_.data() + slot.name, AT_SYMLINK_NOFOLLOW).status;
        // Release pairs with the acquire in Take, so a non-zero time guarantees the whole status
        // is visible.
        slot.readAt.store(readAt, std::memory_order_release);
    }
    return true;
}

} // namespace framework
