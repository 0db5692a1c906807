/*
 * Turns one statx call into a StatusRead, and compares two statuses to tell whether a folder still
 * looks the same. A failed call leaves the status at its defaults and hands back errno.
 */
#include "framework/file_status.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace framework {

namespace {

constexpr unsigned kStatusFields = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_INO;

} // namespace

StatusRead ReadStatus(int folderFd, const char* path, int flags) {
    StatusRead read;
    struct statx info {};
    if (statx(folderFd, path, flags | AT_NO_AUTOMOUNT, kStatusFields, &info) != 0) {
        read.error = errno;
        return read;
    }
    auto& status = read.status;
    status.exists = true;
    status.mode = info.stx_mode;
    status.size = int64_t(info.stx_size);
    status.modifiedSeconds = info.stx_mtime.tv_sec;
    status.modifiedNanoseconds = info.stx_mtime.tv_nsec;
    status.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    status.inode = info.stx_ino;
    status.immutable = (info.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
    // The mask says which attributes the file system reports at all; a clear mountRoot means "not
    // a mount root" only when mountRootKnown is set.
    read.mountRootKnown = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
    read.mountRoot = (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return read;
}

// True when all five fields match: times of 5 s + 100 ns and 5 s + 200 ns already count as
// different.
bool SameFolder(const FolderItem::Status& a, const FolderItem::Status& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

} // namespace framework
