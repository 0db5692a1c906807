/*
 * Mounts a tmpfs of limited size, fills it to an exact amount of free space, and can point the
 * program's application folder elsewhere. Both classes undo their change in the destructor, so
 * scope decides how long it lasts.
 */
#include "support/small_disk.h"

#include "app/app.h"

#include <cerrno>
#include <fcntl.h>
#include <QByteArray>
#include <QFile>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString fillerName = "filler";

// Writes until the disk refuses.
void fillUp(int fd) {
    const QByteArray block(4096, 'x');
    for (;;) {
        const ssize_t written = ::write(fd, block.constData(), size_t(block.size()));
        if (written < 0 && errno == EINTR)
            continue;
        // A short write does not end the loop; the next one then fails or writes nothing.
        if (written <= 0)
            return;
    }
}

} // namespace

SmallDisk::SmallDisk(int kilobytes) {
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    mounted_ = folder_.isValid() && ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs",
                                            0, options.constData()) == 0;
}

SmallDisk::~SmallDisk() {
    // Runs before folder_ is destroyed, as a mount point cannot be removed. Detaching works even
    // while a file on the disk is still open, where a plain unmount would report it busy.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}

QString SmallDisk::Folder() const {
    return folder_.path() + "/";
}

qint64 SmallDisk::FreeBytes() const {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder_.path()).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

bool SmallDisk::FillLeaving(qint64 freeBytes) {
    const QByteArray path = QFile::encodeName(Folder() + fillerName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return false;
    fillUp(fd);
    const off_t total = ::lseek(fd, 0, SEEK_END);
    // The disk is filled first and the filler then cut back: with 61440 bytes written and 8192
    // wanted free, it ends at 53248. Appending lets a later call start from the filler already
    // there.
    const bool trimmed = total >= freeBytes && ::ftruncate(fd, total - freeBytes) == 0;
    ::close(fd);
    return trimmed && FreeBytes() == freeBytes;
}

void SmallDisk::Empty() {
    QFile::remove(Folder() + fillerName);
}

ApplicationFolderMove::ApplicationFolderMove(const QString& folder) : previous_(App::AppPath) {
    framework::Application::SetApplicationFolder(folder);
    // Set separately from the framework's folder; it needs the trailing slash because file names
    // are appended to it directly.
    App::AppPath = folder.endsWith('/') ? folder : folder + "/";
}

ApplicationFolderMove::~ApplicationFolderMove() {
    framework::Application::SetApplicationFolder(previous_);
    App::AppPath = previous_;
}
