/*
 * Reads statuses with statx, by path or from an open folder, and turns both through statusOf into
 * the same StatusRead. The comparisons work on those results alone and make no system call. A
 * failed read returns errno with a default status.
 */
#include "framework/files/file_status.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace framework {

namespace {

constexpr unsigned kStatusFields = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_INO;

StatusRead statusOf(const struct statx& info) {
    StatusRead read;
    auto& status = read.status;
    status.exists = true;
    status.mode = info.stx_mode;
    status.size = int64_t(info.stx_size);
    status.modifiedSeconds = info.stx_mtime.tv_sec;
    status.modifiedNanoseconds = info.stx_mtime.tv_nsec;
    status.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    status.inode = info.stx_ino;
    status.immutable = (info.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
    // Tells a mount-root bit that is clear from one the system does not report; IsOtherFileSystem
    // picks its test by this.
    read.mountRootKnown = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
    read.mountRoot = (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return read;
}

} // namespace

StatusRead ReadStatus(int folderFd, const char* path, int flags) {
    struct statx info {};
    if (statx(folderFd, path, flags | AT_NO_AUTOMOUNT, kStatusFields, &info) != 0) {
        StatusRead read;
        read.error = errno;
        return read;
    }
    return statusOf(info);
}

// The mount-root flag, where known, also catches a mount with the folder's own device number, such
// as a bind mount. Without it, only a directory on another device counts.
bool IsOtherFileSystem(const StatusRead& entry, const FolderItem::Status& folder) {
    return entry.mountRootKnown ? entry.mountRoot
                                : S_ISDIR(entry.status.mode) && entry.status.device != folder.device;
}

// A birth time of 0 is no birth time: file systems made from an image may carry it for every inode. The
// generation is read from the open folder, where the file system keeps one.
StatusRead ReadOpenFolderStatus(int folderFd, FolderItem::Identity& identity) {
    struct statx info {};
    // The empty path with AT_EMPTY_PATH reads the descriptor itself, so the answer belongs to the
    // opened folder even if its path has since been renamed. On failure identity keeps what the
    // caller passed in.
    if (statx(folderFd, "", AT_EMPTY_PATH | AT_NO_AUTOMOUNT, kStatusFields | STATX_BTIME, &info) != 0) {
        StatusRead read;
        read.error = errno;
        return read;
    }
    identity = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino, 0, 0};
    int generation = 0;
    // stx_mask shows whether a birth time was really delivered. One of 2 s and 5 ns is stored as
    // 2000000005; the generation is asked for only without a usable birth time, so at most one of
    // the two is set.
    if ((info.stx_mask & STATX_BTIME) && (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0))
        identity.birth = info.stx_btime.tv_sec * 1'000'000'000 + info.stx_btime.tv_nsec;
    else if (ioctl(folderFd, FS_IOC_GETVERSION, &generation) == 0)
        identity.generation = uint32_t(generation);
    return statusOf(info);
}

// Returns true for an unchanged folder. Adding or removing an entry normally moves the folder's
// modification time, hence the comparison down to nanoseconds.
bool SameFolder(const FolderItem::Status& a, const FolderItem::Status& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

} // namespace framework
