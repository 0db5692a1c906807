#pragma once

#include "framework/files/ahead_listing.h"
#include "framework/files/change_epoch.h"
#include "framework/files/folder_anchor.h"
#include "framework/files/folder_item.h"
#include "framework/files/statuses_ahead.h"

#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QString>
#include <vector>

namespace framework {

// The entries of one folder as one read of it found them: sorted by the bytes of their names, "." and ".."
// and mount points of other file systems left out, each with its status.
struct FolderListing {
    FolderListing() = default;
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    ~FolderListing();

    FolderItem::Status folder;     // the folder as it was when its names were read
    FolderItem::Identity identity; // the folder's identity, read from the folder opened for the read
    int64_t readAt = 0;            // CoarseNanoseconds() when the read began
    FreshStamp checked;            // when the folder was last seen unchanged (used by its folder item only)
    bool tookAhead = false;        // whether statuses read ahead were taken
    bool givenUp = false;          // the walk gave the read up (ListingBreaks): no entries, never read again
    std::vector<FolderItem> entries;
    // The statuses that the read left to be read later, ahead of the walk or by it (a big folder's files).
    std::shared_ptr<StatusesAhead> statusesAhead;
};
using FolderListingPtr = std::shared_ptr<FolderListing>;

// Reads the folder whose whole native path is nativeFolder, reached from anchor, and whose path as the
// program shows it is folderPath (ending with "/"), so that its existence, the right to read it and its
// names are what the system says now. current is the status that the caller looked up at that path, at most
// 100 ms ago and with nothing delivered or changed by the program since. What was read ahead of it is taken
// whole (moved out of it) when its watch proves the folder unchanged since, current shows that the path
// leads to it and no mount was made since; else the folder is opened and its names are read here, of what
// was read ahead only the entries of names still there, of the same item, not too old and with no mount made
// since are taken, and every other entry's status is read here, except in a folder too big for one read
// ahead: there only the names that the folder does not say are files or links, and those that the mount
// table shows mounted on in any folder, are looked up now (to leave out mount points), and the rest are read
// when asked for, or ahead of that (statusesAhead). Entries are reached from the folder by their bare names,
// through the descriptor it was read by. IOException when the folder cannot be read; a read of many entries
// gives way to the walk now and then, and ends with ListingGivenUp when the walk gives it up.
FolderListingPtr ReadFolderListing(const FolderAnchorPtr& anchor, const QByteArray& nativeFolder,
                                   const QString& folderPath, const FolderItem::Status& current,
                                   AheadListing* ahead);

} // namespace framework
