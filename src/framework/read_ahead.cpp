#include "framework/read_ahead.h"

#include "framework/names.h"
#include "framework/ticks.h"

namespace framework {

namespace {

// A few milliseconds of the walk: enough that it never waits, little enough that what is read ahead is still
// fresh when it is used (older statuses are read again, which only costs the time saved).
constexpr size_t kFoldersAhead = 128;
constexpr size_t kEntriesAhead = 1024;
// Planned folders beyond this many (the far end of old plans) are forgotten.
constexpr size_t kPlannedAtMost = 65536;
// A listing that no walk has taken for this long is not going to be: the walk has gone elsewhere or ended.
constexpr int64_t kUnusedNanoseconds = 1'000'000'000;

QByteArray orderOf(const QString& folderPath) {
    QByteArray order = EncodeName(folderPath);
    order.replace('/', '\0');
    return order;
}

} // namespace

bool ReadAhead::Place::operator<(const Place& other) const {
    if (plan != other.plan)
        return plan > other.plan;
    return order < other.order;
}

ReadAhead& ReadAhead::Shared() {
    static ReadAhead readAhead;
    return readAhead;
}

void ReadAhead::SetWorkerCount(int count) {
    const std::lock_guard lock(mutex_);
    workerCount_ = count;
}

void ReadAhead::Begin() {
    const std::lock_guard lock(mutex_);
    ++walks_;
}

void ReadAhead::End() {
    {
        const std::lock_guard lock(mutex_);
        if (--walks_ > 0)
            return;
    }
    stopWorkers();
}

// Only the thread that walks starts and stops the workers.
void ReadAhead::stopWorkers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
    const std::lock_guard lock(mutex_);
    stopping_ = false;
    planned_.clear();
    ready_.clear();
    readyPlaces_.clear();
    entriesReady_ = 0;
}

FolderListingPtr ReadAhead::Take(const QString& folderPath) {
    std::unique_lock lock(mutex_);
    if (reading_.contains(folderPath)) {
        walkWaits_ = true;
        changed_.wait(lock, [&] { return !reading_.contains(folderPath); });
        walkWaits_ = false;
    }
    const auto place = readyPlaces_.constFind(folderPath);
    if (place == readyPlaces_.constEnd())
        return nullptr;
    const auto ready = ready_.find(*place);
    FolderListingPtr listing = std::move(ready->second.listing);
    forgetBefore(ready->first);
    entriesReady_ -= listing->entries.size();
    readyPlaces_.remove(folderPath);
    ready_.erase(ready);
    // Idle workers are woken once half the room ahead is free, so that they read in batches instead of
    // waking for every folder taken.
    const bool wake =
        idleWorkers_ > 0 && ready_.size() <= kFoldersAhead / 2 && entriesReady_ <= kEntriesAhead / 2;
    lock.unlock();
    if (wake)
        changed_.notify_all();
    return listing;
}

void ReadAhead::Follow(const QString& folderPath, const FolderListing& listing) {
    {
        const std::lock_guard lock(mutex_);
        if (walks_ == 0 || workerCount_ == 0)
            return;
        plan(folderPath, listing, ++plans_);
        startWorkers();
        if (idleWorkers_ == 0)
            return;
    }
    changed_.notify_all();
}

// The following members are called with the mutex held.

void ReadAhead::plan(const QString& folderPath, const FolderListing& listing, uint64_t plan) {
    for (const FolderItem& entry : listing.entries) {
        if (!entry.Directory())
            continue;
        const QString path = folderPath + entry.Name() + '/';
        planned_.emplace(Place{plan, orderOf(path)}, path);
    }
    while (planned_.size() > kPlannedAtMost)
        planned_.erase(std::prev(planned_.end()));
}

// A walk goes through a plan in its order and finishes newer plans before it returns to older ones, so
// whatever stands before the folder it has reached has been passed over.
void ReadAhead::forgetBefore(const Place& place) {
    planned_.erase(planned_.begin(), planned_.lower_bound(place));
    for (auto it = ready_.begin(); it != ready_.end() && it->first < place; it = ready_.erase(it)) {
        entriesReady_ -= it->second.listing->entries.size();
        readyPlaces_.remove(it->second.path);
    }
}

bool ReadAhead::roomAhead() const {
    return ready_.size() + size_t(reading_.size()) < kFoldersAhead && entriesReady_ < kEntriesAhead;
}

bool ReadAhead::dropUnused() {
    const int64_t now = CoarseNanoseconds();
    bool dropped = false;
    for (auto it = ready_.begin(); it != ready_.end();) {
        if (now - it->second.listing->readAt < kUnusedNanoseconds) {
            ++it;
            continue;
        }
        entriesReady_ -= it->second.listing->entries.size();
        readyPlaces_.remove(it->second.path);
        it = ready_.erase(it);
        dropped = true;
    }
    return dropped;
}

void ReadAhead::startWorkers() {
    if (!workers_.empty())
        return;
    for (int i = 0; i < workerCount_; ++i)
        workers_.emplace_back([this] { work(); });
}

void ReadAhead::work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (planned_.empty()) {
            idle(lock, std::nullopt);
        } else if (roomAhead()) {
            const auto next = planned_.begin();
            Place place = next->first;
            const QString path = next->second;
            planned_.erase(next);
            if (readyPlaces_.contains(path) || reading_.contains(path))
                continue;
            reading_.insert(path);
            lock.unlock();
            FolderListingPtr listing;
            try {
                listing = ReadFolderListing(path);
            } catch (...) {
                // The walk reads the folder itself and reports what it finds.
            }
            lock.lock();
            reading_.remove(path);
            if (listing) {
                entriesReady_ += listing->entries.size();
                readyPlaces_.insert(path, place);
                plan(path, *listing, place.plan);
                ready_.emplace(std::move(place), Ready{path, std::move(listing)});
            }
            if (walkWaits_)
                changed_.notify_all();
        } else if (dropUnused()) {
            // Nobody took what was read: the plans are stale, and the walk makes new ones where it goes.
            planned_.clear();
        } else {
            idle(lock, std::chrono::milliseconds(100));
        }
    }
}

// Waits for work (a plan, or room ahead once the walk takes what is ready), or at most the time given.
void ReadAhead::idle(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::milliseconds> longest) {
    ++idleWorkers_;
    if (longest)
        changed_.wait_for(lock, *longest);
    else
        changed_.wait(lock);
    --idleWorkers_;
}

} // namespace framework
