#pragma once

#include <memory>
#include <QByteArray>

class QSocketNotifier;

namespace framework {

// Tells whether a file may have changed since the watch began, from the kernel's change notifications
// (inotify), which the event loop delivers at its hand-overs that ask the system for input. The file's folder
// is watched for the name being created, deleted, renamed or replaced, and the file itself for changes of
// its contents and attributes through any of its names. Notifications are had only where the kernel sees
// every change: on a well-known local file system (not a network or FUSE one, whose files other machines and
// processes change unseen), for a file that is not a symbolic link (its target may change elsewhere), while
// an event loop runs, and when the system grants the watch.
class FileWatch {
  public:
    // The path as the system takes it.
    explicit FileWatch(const QByteArray& path);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    const QByteArray& Path() const { return path_; }
    // Whether the file's changes are told at all; when they are not, the watch never tells of a change.
    bool Watching() const { return notifier_ != nullptr; }
    // Whether a notification has told of a change (or of the watch's end) since the watch began.
    bool Changed() const { return changed_; }

  private:
    bool start(const QByteArray& folder);
    void stop();
    void readNotifications();
    bool tellsOfChange(int watch, const char* name) const;

    QByteArray path_;
    QByteArray name_;
    int fd_ = -1;
    int folderWatch_ = -1;
    int fileWatch_ = -1;
    bool changed_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace framework
