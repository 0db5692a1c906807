#pragma once

#include "framework/folder_listing.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <thread>
#include <vector>

namespace framework {

// Lists folders ahead of a walk on worker threads, so that the walk on the user-interface thread finds the
// next folder's listing ready instead of waiting for the disk.
//
// A walk goes depth first through folders whose entries are sorted by name. When it has to read a folder
// itself, the read-ahead takes that folder's sub-folders as its plan and works through the tree below in the
// same order, each listing it reads adding its own sub-folders; a later folder that the walk reads itself
// (an alias's target elsewhere) starts a plan that goes first. What is read ahead is bounded (a number of
// folders and of entries ready and not yet taken) and kept only while its statuses are fresh, so the walk
// sees what it would have read itself: a listing is taken only when the folder is unchanged since, and no
// status in it is used older than the walk's bound. Folders that the walk never enters are read for nothing
// and dropped when they grow old.
class ReadAhead {
  public:
    static ReadAhead& Shared();

    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead() { stopWorkers(); }

    // The listing of the folder at folderPath (ending with "/") read ahead, handed over and forgotten; none
    // when there is none. Waits for a read of that folder already under way. What the plan held before the
    // folder has been passed over by the walk and is forgotten too.
    FolderListingPtr Take(const QString& folderPath);
    // The walk has read this folder itself: its sub-folders are read ahead next, while a walk is under way.
    void Follow(const QString& folderPath, const FolderListing& listing);

    // A walk begins or ends (walks may nest). The workers are started by the first folder that a walk reads
    // itself, so they run with the walking thread's rights, and are stopped when the outermost walk ends;
    // nothing read ahead outlives it.
    void Begin();
    void End();

    // How many worker threads read ahead (two unless set; none turns reading ahead off). Takes effect at the
    // next walk.
    void SetWorkerCount(int count);

  private:
    // Where a folder stands in the reading order: the newest plan first, then depth first by name.
    struct Place {
        uint64_t plan;
        QByteArray order; // the path's bytes with "/" as the lowest byte, so that a folder's tree follows it

        bool operator<(const Place& other) const;
    };
    struct Ready {
        QString path;
        FolderListingPtr listing;
    };

    void plan(const QString& folderPath, const FolderListing& listing, uint64_t plan);
    void forgetBefore(const Place& place);
    bool roomAhead() const;
    bool dropUnused();
    void startWorkers();
    void stopWorkers();
    void work();
    void idle(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::milliseconds> longest);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Place, QString> planned_;
    std::map<Place, Ready> ready_;
    QHash<QString, Place> readyPlaces_;
    QSet<QString> reading_;
    size_t entriesReady_ = 0;
    uint64_t plans_ = 0;
    int walks_ = 0;
    int workerCount_ = 2;
    int idleWorkers_ = 0;
    bool walkWaits_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace framework
