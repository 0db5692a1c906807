#pragma once

#include "framework/core/ticks.h"
#include "framework/files/folder_item.h"

#include <atomic>
#include <cstdint>

namespace framework {

// One status read of an item, as the file items and folder listings take it.
struct StatusRead {
    FolderItem::Status status;
    // Whether the item is the root of a mounted file system, where the system can tell.
    bool mountRoot = false;
    bool mountRootKnown = false;
    int error = 0;
};

// The status of path, relative to the folder open as folderFd (AT_FDCWD for an absolute path); flags as for
// statx (AT_SYMLINK_NOFOLLOW, AT_EMPTY_PATH). Automounts are never triggered.
StatusRead ReadStatus(int folderFd, const char* path, int flags);

// Whether an entry read in a folder of that status is a mount point of another file system, which is not an
// entry of the folder around it.
bool IsOtherFileSystem(const StatusRead& entry, const FolderItem::Status& folder);

// The status of the folder open as folderFd (for reading), and what tells it from every other folder, also
// from one made later in the same inode: the device and inode, with the birth time or else the inode
// generation where the file system keeps one (each 0 where it does not).
StatusRead ReadOpenFolderStatus(int folderFd, FolderItem::Identity& identity);

// Whether a folder's names may have changed between the two status reads: another inode, size or
// modification time.
bool SameFolder(const FolderItem::Status& a, const FolderItem::Status& b);

// How old a status read of an entry may be when a caller uses it; older ones are read again. Callers are
// promised 100 ms; ages are taken on the coarse clock, whose slack is kept. A test that must not
// depend on how busy the machine is allows more.
class StatusMaxAge {
  public:
    static int64_t Nanoseconds() { return nanoseconds_.load(std::memory_order_relaxed); }
    static void Set(int64_t nanoseconds) { nanoseconds_.store(nanoseconds, std::memory_order_relaxed); }

  private:
    static inline std::atomic<int64_t> nanoseconds_{100'000'000 - kCoarseSlackNanoseconds};
};

} // namespace framework
