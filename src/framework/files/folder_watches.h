#pragma once

#include "framework/core/spinning_mutex.h"

#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace framework {

// Watches on the folders that workers read ahead of a walk, set before a folder's names are read, so that the
// walk entering a folder knows whether anything of it changed since (one inotify instance for the walk). The
// kernel queues a folder's notification before the call that changed it returns, so a folder whose watch
// has none when the walk asks has the names that were read, the same permissions and is the same folder;
// that is a proof where every change passes through this kernel, and none is set anywhere else. Watches hold
// their folder's inode, so its number cannot be given to another folder while it is watched.
class FolderWatches {
  public:
    FolderWatches();
    ~FolderWatches();
    FolderWatches(const FolderWatches&) = delete;
    FolderWatches& operator=(const FolderWatches&) = delete;

    // Watches the folder open as folderFd; -1 when it cannot be watched (not a notifying file system, no
    // room for more watches, or watched already: each watch has one use, so that letting go of it never
    // touches another's).
    int Watch(int folderFd);
    // Whether the watched folder has had no change since its watch was set. Reads what the kernel has queued;
    // called on the walk's thread only, so that every notification queued before the call is counted.
    bool Unchanged(int watch);
    // Lets go of the watch. It is removed at the next Watch: removing it wakes a kernel worker, which the
    // walk's thread should not wait for.
    void Release(int watch);

  private:
    void readQueued();
    void removeReleased();

    const int fd_;
    // Guards what follows: the watches in use, those whose folder changed, and those to remove.
    SpinningMutex mutex_;
    std::unordered_set<int> live_;
    std::unordered_set<int> changed_;
    std::vector<int> released_;
};

// One use of a watch, let go when this goes.
class FolderWatch {
  public:
    FolderWatch() = default;
    explicit FolderWatch(const std::shared_ptr<FolderWatches>& watches, int folderFd);
    ~FolderWatch();
    FolderWatch(FolderWatch&& other) noexcept;
    FolderWatch& operator=(FolderWatch&& other) noexcept;

    // Whether the folder is watched and nothing of it has changed since the watch was set.
    bool Unchanged() const;

  private:
    std::shared_ptr<FolderWatches> watches_;
    int watch_ = -1;
};

} // namespace framework
