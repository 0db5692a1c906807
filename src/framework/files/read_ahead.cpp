#include "framework/files/read_ahead.h"

#include "framework/core/names.h"
#include "framework/core/spinning_mutex.h"
#include "framework/core/ticks.h"
#include "framework/files/file_status.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <QByteArray>
#include <QHash>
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
// What the walk takes a folder's own read to cost before the workers have timed any (a cached status read).
constexpr std::chrono::nanoseconds kStatusReadGuess(2000);
// The walk waits for a read under way at most this long, whatever the workers' reads cost, so that it hands
// over events as often as its own read of the folder would.
constexpr std::chrono::milliseconds kLongestWait(20);

QByteArray orderOf(const QString& folderPath) {
    QByteArray order = EncodeName(folderPath);
    order.replace('/', '\0');
    return order;
}

// The order of the folder that holds the folder of this order (which ends with its separator); empty for
// the root.
QByteArray parentOrderOf(const QByteArray& order) {
    if (order.size() < 2)
        return {};
    const qsizetype separator = order.lastIndexOf('\0', order.size() - 2);
    return separator < 0 ? QByteArray() : order.left(separator + 1);
}

// The first order after those of the folder of this order and of everything below it.
QByteArray orderAfterTree(QByteArray order) {
    order.back() = '\1';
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
    // A folder a worker is reading: how many names it has, once they are read.
    struct Reading {
        std::optional<size_t> names;
        bool passed = false; // the walk listed it itself or went past it meanwhile: what is read is of no use
    };

    explicit Walk(int workers) : workerCount(workers) {}

    void Plan(std::vector<SubFolder> folders, uint64_t plan);
    std::optional<Place> PlaceOf(const QString& path) const;
    AheadListingPtr TakeReached(const QString& path, bool throughAlias);
    void AwaitRead(std::unique_lock<SpinningMutex>& lock, const QString& path);
    std::chrono::nanoseconds OwnReadTime(const Reading& reading) const;
    Place Reached(const Place& place, bool throughAlias);
    bool InOrder(const Place& place) const;
    void ForgetBetween(const Place& from, const Place& to);
    void ForgetPassed(const Place& place);
    Place Replan(const Place& tree);
    void Forget(std::map<Place, Ready>::iterator ready);
    bool RoomAhead() const;
    bool NearerPlanned() const;
    void GiveUpFurthest();
    bool ReplanStale();
    void StartWorkers(const std::shared_ptr<Walk>& self);
    void Work();
    void ReadNext(std::unique_lock<SpinningMutex>& lock);
    std::shared_ptr<StatusesAhead> StatusesToRead();
    void Idle(std::unique_lock<SpinningMutex>& lock, std::optional<std::chrono::milliseconds> longest);
    bool SendWake();

    const int workerCount;
    const std::shared_ptr<FolderWatches> watches = std::make_shared<FolderWatches>();
    std::atomic<bool> abandoned{false};
    SpinningMutex mutex;
    std::condition_variable_any changed;
    std::condition_variable_any readProgressed; // a read under way has its names, or has ended
    std::function<bool(const QString&)> shutOut;
    std::vector<std::shared_ptr<StatusesAhead>> statuses; // the newest last
    std::map<Place, QString> planned;
    std::map<Place, Ready> ready;
    QHash<QString, Place> places; // of every folder planned, being read or ready
    QHash<QString, Reading> reading;
    std::optional<Place> reached; // the folder the walk listed last, where it is known
    size_t entriesReady = 0;
    uint64_t plans = 0;
    int idleWorkers = 0;
    bool wakeSent = false; // every idle worker has been woken and none has gone idle since
    bool started = false;
    bool awaitTake = false; // what was read went stale untaken: the workers read again once the walk moves
    // What the workers' reads cost, which tells how long the walk's own read of a folder would take.
    std::chrono::nanoseconds readTime{0};
    size_t foldersRead = 0;
    size_t namesRead = 0;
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

AheadListingPtr ReadAhead::Take(const QString& folderPath, bool throughAlias) {
    if (!walk_)
        return nullptr;
    Walk& walk = *walk_;
    std::unique_lock lock(walk.mutex);
    if (walk.reading.contains(folderPath))
        walk.AwaitRead(lock, folderPath);
    const AheadListingPtr listing = walk.TakeReached(folderPath, throughAlias);
    // Idle workers are woken once half the room ahead is free, so that they read in batches instead of
    // waking for every folder taken, and only when there is something planned for them to read; those that
    // stopped because what they read went stale are woken at once, since the walk has moved on.
    const bool moved = std::exchange(walk.awaitTake, false);
    const bool wake =
        !walk.planned.empty() &&
        (moved || (walk.ready.size() <= kFoldersAhead / 2 && walk.entriesReady <= kEntriesAhead / 2) ||
         walk.NearerPlanned()) &&
        walk.SendWake();
    lock.unlock();
    if (wake)
        walk.changed.notify_all();
    return listing;
}

bool ReadAhead::Ready(const QString& folderPath) {
    if (!walk_)
        return false;
    const std::lock_guard lock(walk_->mutex);
    const std::optional<Walk::Place> place = walk_->PlaceOf(folderPath);
    return place && walk_->ready.contains(*place);
}

// The listing's entries say which are folders: nothing is read again to plan.
void ReadAhead::Follow(const QString& folderPath, const FolderListing& listing) {
    if (!walk_ || walk_->workerCount == 0)
        return;
    std::vector<SubFolder> folders;
    for (const FolderItem& entry : listing.entries)
        if (S_ISDIR(entry.ListedStatus().mode))
            folders.emplace_back(folderPath, entry.Name());
    Walk& walk = *walk_;
    {
        const std::lock_guard lock(walk.mutex);
        // A folder of a plan keeps its sub-folders in that plan, where they stand before its later siblings;
        // one that was in none starts a plan that goes first.
        const QByteArray order = orderOf(folderPath);
        if (!walk.reached || walk.reached->order != order)
            walk.reached = Walk::Place{++walk.plans, order};
        if (folders.empty())
            return;
        walk.Plan(std::move(folders), walk.reached->plan);
        walk.StartWorkers(walk_);
        if (!walk.SendWake())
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
            if (!walk->SendWake())
                return;
            lock.unlock();
            walk->changed.notify_all();
        }
    });
    {
        const std::lock_guard lock(walk.mutex);
        walk.statuses.push_back(statuses);
        walk.StartWorkers(walk_);
        if (!walk.SendWake())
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

// A folder already planned, being read or ready keeps its place.
void ReadAhead::Walk::Plan(std::vector<SubFolder> folders, uint64_t plan) {
    for (SubFolder& folder : folders) {
        if (places.contains(folder.path) || (shutOut && shutOut(folder.path)))
            continue;
        Place place{plan, std::move(folder.order)};
        places.insert(folder.path, place);
        planned.emplace(std::move(place), std::move(folder.path));
    }
    while (planned.size() > kPlannedAtMost) {
        places.remove(std::prev(planned.end())->second);
        planned.erase(std::prev(planned.end()));
    }
}

std::optional<ReadAhead::Walk::Place> ReadAhead::Walk::PlaceOf(const QString& path) const {
    const auto place = places.constFind(path);
    return place == places.constEnd() ? std::nullopt : std::optional(*place);
}

// The walk has reached the folder at path: what was read of it, if it is ready; a read under way is of no use
// once it ends, and a plan to read it is dropped.
AheadListingPtr ReadAhead::Walk::TakeReached(const QString& path, bool throughAlias) {
    const std::optional<Place> known = PlaceOf(path);
    if (!known) {
        reached.reset();
        return nullptr;
    }
    const Place place = Reached(*known, throughAlias);
    if (const auto it = ready.find(place); it != ready.end()) {
        AheadListingPtr listing = it->second.listing;
        Forget(it);
        return listing;
    }
    if (const auto it = reading.find(path); it != reading.end()) {
        it->passed = true;
    } else {
        planned.erase(place);
        places.remove(path);
    }
    return nullptr;
}

// The walk waits for the read of the folder under way as long as its own read of it would take, so that it
// never waits longer than it saves; how long that is, is known better once the worker has its names.
void ReadAhead::Walk::AwaitRead(std::unique_lock<SpinningMutex>& lock, const QString& path) {
    const auto began = std::chrono::steady_clock::now();
    for (auto it = reading.constFind(path); it != reading.constEnd(); it = reading.constFind(path)) {
        const auto until = began + std::min<std::chrono::nanoseconds>(OwnReadTime(*it), kLongestWait);
        if (readProgressed.wait_until(lock, until) == std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= until)
            return;
    }
}

// A folder's own read costs what the workers' reads cost on average: for each name, or for a whole folder
// while the names are not read yet.
std::chrono::nanoseconds ReadAhead::Walk::OwnReadTime(const Reading& folder) const {
    if (namesRead == 0)
        return kStatusReadGuess * int64_t(folder.names.value_or(1));
    if (folder.names)
        return readTime * int64_t(*folder.names) / int64_t(namesRead);
    return readTime / int64_t(foldersRead);
}

// The walk has reached the folder at place. Reached from the folder above it, or from below an earlier
// sibling, it has gone past every folder between those in the plan; reached otherwise (through an alias, as
// a scan root, or back from one of those), it walks that folder's tree next, so the tree goes first as a plan
// of its own.
ReadAhead::Walk::Place ReadAhead::Walk::Reached(const Place& place, bool throughAlias) {
    if (!throughAlias && InOrder(place)) {
        ForgetBetween(Place{place.plan, parentOrderOf(place.order)}, place);
        return *reached;
    }
    if (!throughAlias)
        ForgetPassed(place);
    reached = Replan(place);
    return *reached;
}

bool ReadAhead::Walk::InOrder(const Place& place) const {
    return reached && reached->plan == place.plan && parentOrderOf(place.order) <= reached->order &&
           reached->order < place.order;
}

void ReadAhead::Walk::ForgetBetween(const Place& from, const Place& to) {
    for (auto it = planned.lower_bound(from); it != planned.end() && it->first < to;) {
        places.remove(it->second);
        it = planned.erase(it);
    }
    for (auto it = ready.lower_bound(from); it != ready.end() && it->first < to;)
        Forget(it++);
    for (auto it = reading.begin(); it != reading.end(); ++it)
        if (const Place& place = places[it.key()]; !(place < from) && place < to)
            it->passed = true;
    reached = to;
}

// A folder reached from its parent's listing, outside the plan the walk was in: the folders between that
// parent and it have been walked or passed by, in whichever plan they stand. One walked before through a link
// is passed by, and its tree, read ahead under another plan, would otherwise hold the room ahead for good.
// Plans are numbered from 1, the newest first in either map; the caller replans, which sets reached.
void ReadAhead::Walk::ForgetPassed(const Place& place) {
    const QByteArray parent = parentOrderOf(place.order);
    std::vector<uint64_t> plansHeld;
    const auto collect = [&](const auto& map) {
        for (auto it = map.begin(); it != map.end(); it = map.lower_bound(Place{it->first.plan - 1, {}}))
            plansHeld.push_back(it->first.plan);
    };
    collect(planned);
    collect(ready);
    std::sort(plansHeld.begin(), plansHeld.end());
    plansHeld.erase(std::unique(plansHeld.begin(), plansHeld.end()), plansHeld.end());
    for (const uint64_t plan : plansHeld)
        ForgetBetween(Place{plan, parent}, Place{plan, place.order});
}

// The folder at tree and everything planned, read or ready below it, moved into a new plan.
ReadAhead::Walk::Place ReadAhead::Walk::Replan(const Place& tree) {
    const uint64_t plan = ++plans;
    const Place end{tree.plan, orderAfterTree(tree.order)};
    const auto move = [&](auto& map, const auto& pathOf) {
        for (auto it = map.lower_bound(tree); it != map.end() && it->first < end;) {
            auto node = map.extract(it++);
            node.key().plan = plan;
            places[pathOf(node.mapped())].plan = plan;
            map.insert(std::move(node));
        }
    };
    move(planned, [](const QString& path) { return path; });
    move(ready, [](const Ready& folder) { return folder.path; });
    for (auto it = reading.constBegin(); it != reading.constEnd(); ++it)
        if (Place& place = places[it.key()]; !(place < tree) && place < end)
            place.plan = plan;
    return Place{plan, tree.order};
}

void ReadAhead::Walk::Forget(std::map<Place, Ready>::iterator it) {
    entriesReady -= it->second.listing->entries.size();
    places.remove(it->second.path);
    ready.erase(it);
}

bool ReadAhead::Walk::RoomAhead() const {
    return ready.size() + size_t(reading.size()) < kFoldersAhead && entriesReady < kEntriesAhead;
}

// Whether a folder still to read comes before the last one ready in the walk's order: the room ahead is then
// held by folders further on than one the walk will need sooner (read first by another worker, or planned
// once its parent was read).
bool ReadAhead::Walk::NearerPlanned() const {
    return !planned.empty() && !ready.empty() && planned.begin()->first < std::prev(ready.end())->first;
}

// The folder ready furthest on is read again when the walk comes nearer to it, making room for a nearer one.
void ReadAhead::Walk::GiveUpFurthest() {
    const auto furthest = std::prev(ready.end());
    entriesReady -= furthest->second.listing->entries.size();
    planned.emplace(furthest->first, std::move(furthest->second.path));
    ready.erase(furthest);
}

// Statuses older than the walk takes are of no use to it: their folders are planned again, to be read afresh
// once the walk moves on.
bool ReadAhead::Walk::ReplanStale() {
    const int64_t now = CoarseNanoseconds();
    bool replanned = false;
    for (auto it = ready.begin(); it != ready.end();) {
        const auto next = std::next(it);
        if (now - it->second.listing->readAt > StatusMaxAge::Nanoseconds()) {
            entriesReady -= it->second.listing->entries.size();
            planned.emplace(it->first, std::move(it->second.path));
            ready.erase(it);
            replanned = true;
        }
        it = next;
    }
    return replanned;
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
        } else if (RoomAhead() && !awaitTake) {
            ReadNext(lock);
        } else if (ReplanStale()) {
            // The walk is busy elsewhere: reading again before it moves on would only go stale again.
            awaitTake = true;
        } else if (!awaitTake && NearerPlanned()) {
            GiveUpFurthest();
        } else {
            Idle(lock, kIdleLook);
        }
    }
}

void ReadAhead::Walk::ReadNext(std::unique_lock<SpinningMutex>& lock) {
    const auto next = planned.begin();
    const QString path = next->second;
    planned.erase(next);
    reading.insert(path, Reading{});
    lock.unlock();
    const auto began = std::chrono::steady_clock::now();
    const auto namesOf = [&](size_t names) {
        {
            const std::lock_guard progress(mutex);
            reading[path].names = names;
        }
        readProgressed.notify_all();
    };
    // A folder that cannot be read ahead is read by the walk, which reports what it finds.
    AheadListingPtr listing =
        ReadAheadListing(EncodeName(path), path, kEntriesInOneAheadListing, watches, abandoned, namesOf);
    const auto took = std::chrono::steady_clock::now() - began;
    std::vector<SubFolder> folders;
    if (listing)
        for (const AheadListing::Entry& entry : listing->entries)
            if (S_ISDIR(entry.item.ListedStatus().mode) && !entry.otherFileSystem)
                folders.emplace_back(path, entry.item.Name());
    lock.lock();
    const bool passed = reading.take(path).passed;
    readProgressed.notify_all();
    if (!listing || passed || abandoned) {
        places.remove(path);
        return;
    }
    readTime += took;
    ++foldersRead;
    namesRead += listing->names.names.size();
    entriesReady += listing->entries.size();
    const Place place = places.value(path);
    Plan(std::move(folders), place.plan);
    ready.emplace(place, Ready{path, std::move(listing)});
}

// Waits for work (a plan, or room ahead once the walk takes what is ready), or at most the time given.
// Whether to wake the idle workers: one wake reaches all that are idle, so another is sent only once one of
// them has gone idle again, not for every folder that the walk takes while they are getting up.
bool ReadAhead::Walk::SendWake() {
    if (idleWorkers == 0 || wakeSent)
        return false;
    wakeSent = true;
    return true;
}

void ReadAhead::Walk::Idle(std::unique_lock<SpinningMutex>& lock,
                           std::optional<std::chrono::milliseconds> longest) {
    wakeSent = false;
    ++idleWorkers;
    if (longest)
        changed.wait_for(lock, *longest);
    else
        changed.wait(lock);
    --idleWorkers;
}

} // namespace framework
