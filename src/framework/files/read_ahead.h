#pragma once

#include "framework/files/ahead_listing.h"
#include "framework/files/folder_listing.h"
#include "framework/files/statuses_ahead.h"

#include <functional>
#include <memory>
#include <QString>

namespace framework {

// Reads folders ahead of a walk on worker threads, so that the walk on the user-interface thread finds the
// statuses of the next folder's entries ready instead of waiting for the disk.
//
// A walk goes depth first through folders whose entries are sorted by name. When it reads a folder that
// was not read ahead, the read-ahead takes that folder's sub-folders as its plan and works through the tree
// below in the same order, each listing it reads adding its own sub-folders; a folder that the walk lists
// itself keeps its sub-folders in the plan it stands in, before its later siblings. A folder that the walk
// reaches out of that order (an alias's target, a scan root) starts a plan of its own that goes first, with
// what lies below it, and leaves what stands before it for the walk to take when it gets there; a folder
// reached in order tells that the walk went past the folders between it and the one reached before. What is
// read ahead is bounded (a number of folders and of entries ready and not yet taken, a number of entries in
// one folder) and kept only while its statuses are fresh: a folder whose statuses went stale untaken is read
// again once the walk moves on. It stands in for the walk's own reading only where that is proven the same:
// a folder watched (FolderWatches) before it was read, whose watch tells of no change when the walk enters
// it, is taken whole; every other folder the walk lists itself, taking from here only statuses (see
// ReadFolderListing), so what it sees is what it would have read itself.
//
// Reading ahead never makes anything wait longer than it saves: taking a listing whose read is under way
// waits for it at most as long as the walk's own read of that folder would take (as long as the workers'
// reads take on average, and never more than a few hundredths of a second), and the end of a walk abandons
// the workers, which notice within a bounded step and end on their own; a worker held by a file system that
// does not answer keeps nothing from going on or the program from ending.
class ReadAhead {
  public:
    static ReadAhead& Shared();

    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    // What was read ahead of the folder at folderPath (ending with "/"), handed over and forgotten; none when
    // nothing is ready, and a read of it under way that does not end in time is the walk's own then. The
    // folders that the walk went past to reach it are forgotten too, unless it reached the folder through an
    // alias, which leaves the walk where it was.
    AheadListingPtr Take(const QString& folderPath, bool throughAlias = false);
    // Whether what was read ahead of that folder is ready to be taken.
    bool Ready(const QString& folderPath);
    // The walk has read this folder without help: its sub-folders are read ahead next, while a walk is under
    // way.
    void Follow(const QString& folderPath, const FolderListing& listing);
    // The walk has listed a big folder whose statuses it left to be read: the workers read them ahead of it,
    // before anything else, the newest such folder first, while a walk is under way.
    void ReadStatusesAhead(const std::shared_ptr<StatusesAhead>& statuses);

    // A walk begins or ends (walks may nest). The workers are started by the first folder that a walk reads
    // itself, so they run with the walking thread's rights, and are abandoned when the outermost walk ends;
    // nothing read ahead outlives it.
    void Begin();
    void End();

    // How many worker threads read ahead (four unless set; none turns reading ahead off). Takes effect at the
    // next walk.
    void SetWorkerCount(int count);
    // The folders (paths ending with "/") that the walk under way will not enter: they and what lies below
    // them are not read ahead. The test runs on the workers: it must be safe on any thread and share nothing
    // with what the walk changes. None: every folder may be entered.
    void ShutOut(std::function<bool(const QString& folderPath)> shutOut);

  private:
    struct Walk;

    std::shared_ptr<Walk> walk_;
    int walks_ = 0;
    int workerCount_ = 4;
};

} // namespace framework
