/*
 * Opens a folder with openat, skipping the call for a from of exactly -1, since AT_FDCWD is
 * negative too.
 */
#include "framework/files/open_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace framework {

OpenFolder::OpenFolder(int from, const char* path) {
    if (from != -1)
        fd_ = openat(from, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        error_ = errno;
}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0)
        close(fd_);
}

} // namespace framework
