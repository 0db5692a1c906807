/*
 * Decides by the file system's magic number, as statfs reports it, whether inotify can be relied
 * on. Just the listed types count; an unknown type or a failed statfs call gives false, so
 * FolderWatches sets no watch there.
 */
#include "framework/files/notifying_file_systems.h"

#include <algorithm>
#include <iterator>
#include <sys/vfs.h>

namespace framework {

namespace {

constexpr long kNotifyingFileSystems[] = {0xEF53 /* ext2-4 */, 0x58465342 /* XFS */, 0x9123683E /* Btrfs */,
                                          0xF2F52010 /* F2FS */, 0x01021994 /* tmpfs */};

bool notifying(const struct statfs& info) {
    return std::ranges::find(kNotifyingFileSystems, long(info.f_type)) != std::end(kNotifyingFileSystems);
}

} // namespace

bool OnNotifyingFileSystem(int fd) {
    struct statfs info {};
    return fstatfs(fd, &info) == 0 && notifying(info);
}

bool OnNotifyingFileSystem(const char* path) {
    struct statfs info {};
    return statfs(path, &info) == 0 && notifying(info);
}

} // namespace framework
