#include "framework/files/read_ahead.h"

#include "framework/core/names.h"
#include "framework/core/spinning_mutex.h"
#include "framework/core/ticks.h"
#include "framework/files/file_status.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace framework {

namespace {

// A few milliseconds of the walk: enough that it never waits, little enough that what is read ahead is still
// fresh when it is used (older statuses are read again, which only costs the time saved).
constexpr size_t kFoldersAhead = 512;
constexpr size_t kEntriesAhead = 4096;
// Planned folders beyond this many (the far end of old plans) are forgotten.
constexpr size_t kPlannedAtMost = 65536;
// How long a worker with nothing to do waits before it looks again at what is ready.
constexpr std::chrono::milliseconds kIdleLook(20);

QByteArray orderOf(const QString& folderPath) {
    QByteArray order = EncodeName(folderPath);
    order.replace('/', '\0');
    return order;
}

// A sub-folder to plan: its path (ending with "/") and its place in the reading order, made before the lock
// is taken.
struct SubFolder {
    QString path;
    QByteArray order;

    SubFolder(const QString& folderPath, const QString& name)
        : path(folderPath + name + '/'), order(orderOf(path)) {}
};

} // namespace

// What one walk shares with its workers. The walk lets go of it when it ends; the workers hold it until they
// notice that they were abandoned.
struct ReadAhead::Walk {
    // Where a folder stands in the reading order: the newest plan first, then depth first by name.
    struct Place {
        uint64_t plan;
        QByteArray order; // the path's bytes with "/" as the lowest byte, so that a folder's tree follows it

        bool operator<(const Place& other) const {
            if (plan != other.plan)
                return plan > other.plan;
            return order < other.order;
        }
    };
    struct Ready {
        QString path;
        AheadListingPtr listing;
    };

    explicit Walk(int workers) : workerCount(workers) {}

    void Plan(std::vector<SubFolder> folders, uint64_t plan);
    void ForgetBefore(const Place& place);
    void Forget(std::map<Place, Ready>::iterator ready);
    bool RoomAhead() const;
    bool DropStale();
    void StartWorkers(const std::shared_ptr<Walk>& self);
    void Work();
    void ReadNext(std::unique_lock<SpinningMutex>& lock);
    std::shared_ptr<StatusesAhead> StatusesToRead();
    void Idle(std::unique_lock<SpinningMutex>& lock, std::optional<std::chrono::milliseconds> longest);

    const int workerCount;
    const std::shared_ptr<FolderWatches> watches = std::make_shared<FolderWatches>();
    std::atomic<bool> abandoned{false};
    SpinningMutex mutex;
    std::condition_variable_any changed;
    std::function<bool(const QString&)> shutOut;
    std::vector<std::shared_ptr<StatusesAhead>> statuses; // the newest last
    std::map<Place, QString> planned;
    std::map<Place, Ready> ready;
    QHash<QString, Place> readyPlaces;
    QSet<QString> reading;
    size_t entriesReady = 0;
    uint64_t plans = 0;
    int idleWorkers = 0;
    bool started = false;
};

ReadAhead& ReadAhead::Shared() {
    static ReadAhead readAhead;
    return readAhead;
}

ReadAhead::~ReadAhead() {
    walks_ = 1;
    End();
}

void ReadAhead::SetWorkerCount(int count) {
    workerCount_ = count;
}

void ReadAhead::Begin() {
    if (walks_++ == 0)
        walk_ = std::make_shared<Walk>(workerCount_);
}

void ReadAhead::End() {
    if (--walks_ > 0 || !walk_)
        return;
    {
        const std::lock_guard lock(walk_->mutex);
        walk_->abandoned = true;
    }
    walk_->changed.notify_all();
    walk_.reset();
}

void ReadAhead::ShutOut(std::function<bool(const QString& folderPath)> shutOut) {
    if (!walk_)
        return;
    const std::lock_guard lock(walk_->mutex);
    walk_->shutOut = std::move(shutOut);
}

AheadListingPtr ReadAhead::Take(const QString& folderPath) {
    if (!walk_)
        return nullptr;
    Walk& walk = *walk_;
    std::unique_lock lock(walk.mutex);
    const auto place = walk.readyPlaces.constFind(folderPath);
    if (place == walk.readyPlaces.constEnd())
        return nullptr;
    const auto ready = walk.ready.find(*place);
    AheadListingPtr listing = ready->second.listing;
    walk.ForgetBefore(ready->first);
    walk.Forget(ready);
    // Idle workers are woken once half the room ahead is free, so that they read in batches instead of
    // waking for every folder taken, and only when there is something planned for them to read.
    const bool wake = walk.idleWorkers > 0 && !walk.planned.empty() &&
                      walk.ready.size() <= kFoldersAhead / 2 && walk.entriesReady <= kEntriesAhead / 2;
    lock.unlock();
    if (wake)
        walk.changed.notify_all();
    return listing;
}

bool ReadAhead::Ready(const QString& folderPath) {
    if (!walk_)
        return false;
    const std::lock_guard lock(walk_->mutex);
    return walk_->readyPlaces.contains(folderPath);
}

// The listing's entries say which are folders: nothing is read again to plan.
void ReadAhead::Follow(const QString& folderPath, const FolderListing& listing) {
    if (!walk_ || walk_->workerCount == 0)
        return;
    std::vector<SubFolder> folders;
    for (const FolderItem& entry : listing.entries)
        if (S_ISDIR(entry.ListedStatus().mode))
            folders.emplace_back(folderPath, entry.Name());
    if (folders.empty())
        return;
    Walk& walk = *walk_;
    {
        const std::lock_guard lock(walk.mutex);
        walk.Plan(std::move(folders), ++walk.plans);
        walk.StartWorkers(walk_);
        if (walk.idleWorkers == 0)
            return;
    }
    walk.changed.notify_all();
}

// The walk wakes the workers, which may have caught up with it, each time it has gone half their window
// further into the folder.
void ReadAhead::ReadStatusesAhead(const std::shared_ptr<StatusesAhead>& statuses) {
    if (!walk_ || walk_->workerCount == 0)
        return;
    Walk& walk = *walk_;
    statuses->SetWake([weak = std::weak_ptr<Walk>(walk_)] {
        if (const std::shared_ptr<Walk> walk = weak.lock()) {
            std::unique_lock lock(walk->mutex);
            if (walk->idleWorkers == 0)
                return;
            lock.unlock();
            walk->changed.notify_all();
        }
    });
    {
        const std::lock_guard lock(walk.mutex);
        walk.statuses.push_back(statuses);
        walk.StartWorkers(walk_);
        if (walk.idleWorkers == 0)
            return;
    }
    walk.changed.notify_all();
}

// The following members are called with the mutex held.

// The statuses of the newest big folder that has some to read within the window; those of folders whose
// listing is gone are forgotten.
std::shared_ptr<StatusesAhead> ReadAhead::Walk::StatusesToRead() {
    std::erase_if(statuses, [](const auto& folder) { return folder->Abandoned(); });
    for (auto it = statuses.rbegin(); it != statuses.rend(); ++it)
        if ((*it)->HasWork())
            return *it;
    return nullptr;
}

void ReadAhead::Walk::Plan(std::vector<SubFolder> folders, uint64_t plan) {
    for (SubFolder& folder : folders) {
        if (shutOut && shutOut(folder.path))
            continue;
        planned.emplace(Place{plan, std::move(folder.order)}, std::move(folder.path));
    }
    while (planned.size() > kPlannedAtMost)
        planned.erase(std::prev(planned.end()));
}

// A walk goes through a plan in its order and finishes newer plans before it returns to older ones, so
// whatever stands before the folder it has reached has been passed over.
void ReadAhead::Walk::ForgetBefore(const Place& place) {
    planned.erase(planned.begin(), planned.lower_bound(place));
    while (!ready.empty() && ready.begin()->first < place)
        Forget(ready.begin());
}

void ReadAhead::Walk::Forget(std::map<Place, Ready>::iterator it) {
    entriesReady -= it->second.listing->entries.size();
    readyPlaces.remove(it->second.path);
    ready.erase(it);
}

bool ReadAhead::Walk::RoomAhead() const {
    return ready.size() + size_t(reading.size()) < kFoldersAhead && entriesReady < kEntriesAhead;
}

// Statuses older than the walk takes are of no use to it.
bool ReadAhead::Walk::DropStale() {
    const int64_t now = CoarseNanoseconds();
    bool dropped = false;
    for (auto it = ready.begin(); it != ready.end();) {
        const auto next = std::next(it);
        if (now - it->second.listing->readAt > StatusMaxAge::Nanoseconds()) {
            Forget(it);
            dropped = true;
        }
        it = next;
    }
    return dropped;
}

// The workers are detached: a walk that ends lets them go instead of waiting for them.
void ReadAhead::Walk::StartWorkers(const std::shared_ptr<Walk>& self) {
    if (std::exchange(started, true))
        return;
    for (int i = 0; i < workerCount; ++i)
        std::thread([self] { self->Work(); }).detach();
}

void ReadAhead::Walk::Work() {
    std::unique_lock lock(mutex);
    while (!abandoned) {
        if (const std::shared_ptr<StatusesAhead> folder = StatusesToRead()) {
            lock.unlock();
            folder->ReadSome();
            lock.lock();
        } else if (planned.empty()) {
            // A big folder's statuses wait for the walk to take some, which wakes the workers.
            Idle(lock, statuses.empty() ? std::nullopt : std::optional(kIdleLook));
        } else if (RoomAhead()) {
            ReadNext(lock);
        } else if (DropStale()) {
            // Nobody took what was read: the plans are stale, and the walk makes new ones where it goes.
            planned.clear();
        } else {
            Idle(lock, kIdleLook);
        }
    }
}

void ReadAhead::Walk::ReadNext(std::unique_lock<SpinningMutex>& lock) {
    const auto next = planned.begin();
    Place place = next->first;
    const QString path = next->second;
    planned.erase(next);
    if (readyPlaces.contains(path) || reading.contains(path))
        return;
    reading.insert(path);
    lock.unlock();
    // A folder that cannot be read ahead is read by the walk, which reports what it finds.
    AheadListingPtr listing =
        ReadAheadListing(EncodeName(path), path, kEntriesInOneAheadListing, watches, abandoned);
    std::vector<SubFolder> folders;
    if (listing)
        for (const AheadListing::Entry& entry : listing->entries)
            if (S_ISDIR(entry.item.ListedStatus().mode) && !entry.otherFileSystem)
                folders.emplace_back(path, entry.item.Name());
    lock.lock();
    reading.remove(path);
    if (!listing || abandoned)
        return;
    entriesReady += listing->entries.size();
    readyPlaces.insert(path, place);
    Plan(std::move(folders), place.plan);
    ready.emplace(std::move(place), Ready{path, std::move(listing)});
}

// Waits for work (a plan, or room ahead once the walk takes what is ready), or at most the time given.
void ReadAhead::Walk::Idle(std::unique_lock<SpinningMutex>& lock,
                           std::optional<std::chrono::milliseconds> longest) {
    ++idleWorkers;
    if (longest)
        changed.wait_for(lock, *longest);
    else
        changed.wait(lock);
    --idleWorkers;
}

} // namespace framework
