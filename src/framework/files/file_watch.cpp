#include "framework/files/file_watch.h"

#include "framework/files/notifying_file_systems.h"

#include <cerrno>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {

// The file's contents and attributes, through whichever name it is written.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;

} // namespace

FileWatch::FileWatch(const QByteArray& path) : path_(path) {
    const qsizetype slash = path_.lastIndexOf('/');
    name_ = path_.mid(slash + 1);
    if (slash < 0 || name_.isEmpty() || !QCoreApplication::instance() ||
        !start(slash == 0 ? QByteArray("/") : path_.left(slash))) {
        stop();
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readNotifications(); });
}

FileWatch::~FileWatch() {
    stop();
}

// The folder is watched first and the file looked at after, so that no change slips in between.
bool FileWatch::start(const QByteArray& folder) {
    if (!OnNotifyingFileSystem(folder.constData()))
        return false;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return false;
    folderWatch_ = inotify_add_watch(fd_, folder.constData(), kFolderChangeEvents);
    if (folderWatch_ < 0)
        return false;
    // A file that does not exist yet is told of by its folder when it comes.
    fileWatch_ = inotify_add_watch(fd_, path_.constData(), kFileEvents);
    if (fileWatch_ < 0 && errno != ENOENT)
        return false;
    struct stat info {};
    if (lstat(path_.constData(), &info) != 0)
        return errno == ENOENT;
    return !S_ISLNK(info.st_mode);
}

void FileWatch::stop() {
    notifier_.reset();
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

void FileWatch::readNotifications() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN)
            changed_ = true;
        if (count <= 0)
            break;
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            changed_ = changed_ || tellsOfChange(event->wd, event->len ? event->name : "");
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    // Once changed, the watch has told all it can.
    if (changed_)
        notifier_->setEnabled(false);
}

// Every event of the file's own watch tells of a change, and so does a lost event (a queue overflow, which
// has no watch); of the folder's events, those of the folder itself (which have no name) and those of the
// file's name.
bool FileWatch::tellsOfChange(int watch, const char* name) const {
    return watch != folderWatch_ || !*name || name == name_;
}

} // namespace framework
