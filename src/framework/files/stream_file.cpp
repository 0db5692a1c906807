/*
 * Holds one POSIX descriptor from open to close for the streams built on it. Reads, writes and
 * status calls fetch it through one check that throws once the file is closed, and failures become
 * an IOException with the path and the errno value. Short reads and writes are continued until the
 * request is done or the file ends.
 */
#include "framework/files/stream_file.h"

#include "framework/core/errors.h"
#include "framework/files/change_epoch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

StreamFile::StreamFile(const FolderItemPtr& item, int flags) : path_(Deref(item).AbsolutePath()) {
    // A path that is not absolute is refused as ENOENT, so it is never resolved against the
    // working directory.
    if (!path_.startsWith('/'))
        throw failure("Cannot open", ENOENT);
    // The mode 0666 counts only when O_CREAT makes the file, and the umask narrows it.
    fd_ = open(item->NativePath().constData(), flags | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw failure("Cannot open", errno);
    if (flags & O_CREAT)
        ChangeEpoch::Advance(); // a folder may have gained an entry
}

StreamFile::~StreamFile() {
    if (fd_ >= 0)
        close(fd_);
}

IOException StreamFile::failure(const char* what, int error) const {
    return IOException(
        QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path_, QString::fromLocal8Bit(strerror(error))),
        error);
}

void StreamFile::RequireOpen() const {
    descriptor();
}

int StreamFile::descriptor() const {
    if (fd_ < 0)
        throw failure("The stream is closed:", EBADF);
    return fd_;
}

int64_t StreamFile::ReadAt(int64_t position, char* data, int64_t size) const {
    const int fd = descriptor();
    int64_t done = 0;
    while (done < size) {
        // May return less than asked: for 10 bytes at position 100, a first read of 4 is followed
        // by one for 6 at 104.
        const ssize_t count = pread(fd, data + done, size_t(size - done), position + done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw failure("Cannot read", errno);
        if (count == 0)
            break;
        done += count;
    }
    return done;
}

void StreamFile::WriteAll(const char* data, int64_t size) const {
    const int fd = descriptor();
    for (int64_t done = 0; done < size;) {
        const ssize_t count = write(fd, data + done, size_t(size - done));
        // A signal came before any byte was written, so the same bytes are tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw failure("Cannot write", errno);
        done += count;
    }
}

void StreamFile::WriteAllAt(int64_t position, const char* data, int64_t size) const {
    const int fd = descriptor();
    for (int64_t done = 0; done < size;) {
        const ssize_t count = pwrite(fd, data + done, size_t(size - done), position + done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw failure("Cannot write", errno);
        done += count;
    }
}

int64_t StreamFile::Length() const {
    struct stat info {};
    if (fstat(descriptor(), &info) != 0)
        throw failure("Cannot read the length of", errno);
    return info.st_size;
}

bool StreamFile::Unlinked() const {
    struct stat info {};
    if (fstat(descriptor(), &info) != 0)
        throw failure("Cannot read the status of", errno);
    return info.st_nlink == 0;
}

// A file system may report a failed write only when the file is closed, so close is checked too.
void StreamFile::Close() {
    const int fd = descriptor();
    // Cleared before close, so that the destructor does not close the number again after a
    // failure, when it may already belong to another file.
    fd_ = -1;
    if (close(fd) != 0)
        throw failure("Cannot close", errno);
}

} // namespace framework
