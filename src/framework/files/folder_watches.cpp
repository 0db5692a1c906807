#include "framework/files/folder_watches.h"

#include "framework/files/notifying_file_systems.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace framework {

namespace {

// Each watch must have one use, which IN_MASK_CREATE gives (Linux 4.18): a kernel that does not know it hands
// out a watch in use again, which a removal for the other use would take away. Without it nothing is watched.
int openWatching() {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return -1;
    const int first = inotify_add_watch(fd, "/", IN_ATTRIB | IN_MASK_CREATE);
    const bool oneUse =
        first >= 0 && inotify_add_watch(fd, "/", IN_ATTRIB | IN_MASK_CREATE) < 0 && errno == EEXIST;
    if (first >= 0)
        inotify_rm_watch(fd, first);
    if (oneUse)
        return fd;
    close(fd);
    return -1;
}

} // namespace

FolderWatches::FolderWatches() : fd_(openWatching()) {}

FolderWatches::~FolderWatches() {
    if (fd_ >= 0)
        close(fd_);
}

// The watch is set through the open folder's own name in /proc, so that it is on the folder that is read,
// whatever its path names by now. A notification that comes before the watch is counted as live was caused
// before the folder is read, so the read sees what it changed.
int FolderWatches::Watch(int folderFd) {
    if (fd_ < 0 || !OnNotifyingFileSystem(folderFd))
        return -1;
    removeReleased();
    std::array<char, 32> self{};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", folderFd);
    const int watch = inotify_add_watch(fd_, self.data(), kFolderChangeEvents | IN_MASK_CREATE);
    if (watch < 0)
        return -1;
    const std::lock_guard lock(mutex_);
    live_.insert(watch);
    return watch;
}

bool FolderWatches::Unchanged(int watch) {
    readQueued();
    const std::lock_guard lock(mutex_);
    return !changed_.contains(watch);
}

void FolderWatches::Release(int watch) {
    const std::lock_guard lock(mutex_);
    live_.erase(watch);
    changed_.erase(watch);
    released_.push_back(watch);
}

void FolderWatches::removeReleased() {
    std::vector<int> removing;
    {
        const std::lock_guard lock(mutex_);
        removing.swap(released_);
    }
    for (const int watch : removing)
        inotify_rm_watch(fd_, watch);
}

// Every notification of a watch in use marks its folder changed; one that the queue had no room for marks
// them all. The queue is read outside the lock, which the workers take to add and let go of watches; a
// notification read before its watch counts as live came before its folder was read.
void FolderWatches::readQueued() {
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t length = read(fd_, buffer.data(), buffer.size());
        if (length <= 0)
            return;
        const std::lock_guard lock(mutex_);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            if (event->mask & IN_Q_OVERFLOW)
                changed_.insert(live_.begin(), live_.end());
            else if (live_.contains(event->wd))
                changed_.insert(event->wd);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

FolderWatch::FolderWatch(const std::shared_ptr<FolderWatches>& watches, int folderFd)
    : watches_(watches), watch_(watches ? watches->Watch(folderFd) : -1) {
    if (watch_ < 0)
        watches_.reset();
}

FolderWatch::~FolderWatch() {
    if (watches_)
        watches_->Release(watch_);
}

FolderWatch::FolderWatch(FolderWatch&& other) noexcept
    : watches_(std::move(other.watches_)), watch_(std::exchange(other.watch_, -1)) {}

FolderWatch& FolderWatch::operator=(FolderWatch&& other) noexcept {
    if (this != &other) {
        if (watches_)
            watches_->Release(watch_);
        watches_ = std::move(other.watches_);
        watch_ = std::exchange(other.watch_, -1);
    }
    return *this;
}

bool FolderWatch::Unchanged() const {
    return watches_ && watches_->Unchanged(watch_);
}

} // namespace framework
