#pragma once

#include "framework/files/folder_item.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace framework {

// The statuses of a big folder's entries, read ahead of the walk on worker threads. The walk lists the folder
// itself when it enters it; the statuses that its listing left unread are then read here, in the walk's
// order (the entries' order), from the folder the walk listed (a descriptor of its own, by the entries' bare
// names), a bounded window ahead of the entry the walk has reached, so that each is a few milliseconds old
// when the walk takes it. The walk never waits: an entry whose status is not ready when the walk gets there
// is read by the walk itself, and the workers go on after it.
class StatusesAhead {
  public:
    // Entries the workers read ahead of the walk at most.
    static constexpr size_t kWindow = 8192;

    // A status and when it was read (CoarseNanoseconds(), taken before the read).
    struct Read {
        FolderItem::Status status;
        int64_t readAt;
    };

    // For a folder of at most entries entries, open as folderFd (which it duplicates).
    StatusesAhead(int folderFd, size_t entries);
    ~StatusesAhead();
    StatusesAhead(const StatusesAhead&) = delete;
    StatusesAhead& operator=(const StatusesAhead&) = delete;

    // Before it is shared: entry index (from 0) is to be read ahead, by its name at nameOffset in the names
    // (NUL-terminated, one buffer), which it then keeps.
    void ReadAhead(size_t index, uint32_t nameOffset);
    void KeepNames(std::string names) { names_ = std::move(names); }
    bool Empty() const { return toRead_ == 0; }
    void SetWake(std::function<void()> wake) { wake_ = std::move(wake); }

    // The walk has reached entry index: its status as read ahead, if it is ready. The workers are woken each
    // time the walk has gone half a window further.
    std::optional<Read> Take(size_t index);
    // The walk no longer needs the statuses (its listing is gone).
    void Abandon() { abandoned_.store(true, std::memory_order_relaxed); }

    // On a worker: whether there is something to read within the window.
    bool HasWork() const;
    // On a worker: reads the next few statuses within the window; false when there was none to read.
    bool ReadSome();
    bool Abandoned() const { return abandoned_.load(std::memory_order_relaxed); }

  private:
    static constexpr uint32_t kNotAhead = UINT32_MAX;
    // Statuses that one worker claims at once.
    static constexpr size_t kBatch = 64;

    bool claimable(size_t from) const;

    struct Slot {
        std::atomic<int64_t> readAt{0}; // set, after the status, once the status is read
        FolderItem::Status status;
        uint32_t name = kNotAhead;
    };

    const int fd_;
    std::string names_;
    std::vector<Slot> slots_;
    size_t toRead_ = 0;
    std::atomic<size_t> next_{0};   // the first entry no worker has claimed
    std::atomic<size_t> walkAt_{0}; // the entry the walk has reached
    std::atomic<bool> abandoned_{false};
    size_t wakeAt_ = 0; // the walk's own
    std::function<void()> wake_;
};

} // namespace framework
