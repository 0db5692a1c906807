/*
 * Asks the file system for its block counts and turns them into bytes.
 */
#include "framework/files/free_space.h"

#include "framework/core/errors.h"

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

namespace framework {

FreeSpace FreeSpaceOf(const FolderItemPtr& item) {
    const FolderItem& folder = Deref(item);
    struct statvfs info {};
    if (statvfs(folder.NativePath().constData(), &info) != 0) {
        // Saved first, as building the message may change errno.
        const int error = errno;
        throw IOException(QStringLiteral("Cannot read the free space of %1: %2")
                              .arg(folder.AbsolutePath(), QString::fromLocal8Bit(strerror(error))),
                          error);
    }
    // Counts are in units of f_frsize: 1000 blocks of 4096 make 4096000 bytes.
    const auto blockSize = static_cast<int64_t>(info.f_frsize);
    return {static_cast<int64_t>(info.f_bavail) * blockSize, static_cast<int64_t>(info.f_blocks) * blockSize};
}

} // namespace framework
