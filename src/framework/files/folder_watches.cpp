#include "framework/files/folder_watches.h"

#include "framework/files/notifying_file_systems.h"

#include <array>
#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace framework {

FolderWatches::FolderWatches() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatches::~FolderWatches() {
    if (fd_ >= 0)
        close(fd_);
}

// The watch is set through the open folder's own name in /proc, so that it is on the folder that is read,
// whatever its path names by now. A folder watched again shares the watch; a notification that comes before
// the new use is counted was caused before the folder is read, so the read sees what it changed.
int FolderWatches::Watch(int folderFd) {
    if (fd_ < 0 || !OnNotifyingFileSystem(folderFd))
        return -1;
    std::array<char, 32> self{};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", folderFd);
    const std::lock_guard watching(watching_);
    removeReleased();
    const int watch = inotify_add_watch(fd_, self.data(), kFolderChangeEvents);
    if (watch < 0)
        return -1;
    const std::lock_guard lock(mutex_);
    ++uses_[watch];
    return watch;
}

// Called with watching_ held. A released watch that was taken up again since is kept.
void FolderWatches::removeReleased() {
    std::vector<int> removing;
    {
        const std::lock_guard lock(mutex_);
        for (const int watch : released_)
            if (!uses_.contains(watch))
                removing.push_back(watch);
        released_.clear();
    }
    for (const int watch : removing)
        inotify_rm_watch(fd_, watch);
}

bool FolderWatches::Unchanged(int watch) {
    const std::lock_guard lock(mutex_);
    readQueued();
    return !changed_.contains(watch);
}

void FolderWatches::Release(int watch) {
    const std::lock_guard lock(mutex_);
    const auto use = uses_.find(watch);
    if (use == uses_.end() || --use->second > 0)
        return;
    uses_.erase(use);
    changed_.erase(watch);
    released_.push_back(watch);
}

// Every notification of a watch in use marks its folder changed; one that the queue had no room for marks
// them all.
void FolderWatches::readQueued() {
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t length = read(fd_, buffer.data(), buffer.size());
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            if (event->mask & IN_Q_OVERFLOW) {
                for (const auto& [watch, uses] : uses_)
                    changed_.insert(watch);
            } else if (uses_.contains(event->wd)) {
                changed_.insert(event->wd);
            }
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
