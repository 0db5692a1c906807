#pragma once

#include "framework/files/folder_item.h"
#include "framework/files/folder_names.h"
#include "framework/files/folder_watches.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <QByteArray>
#include <QString>
#include <string_view>
#include <vector>

namespace framework {

// The entries of one folder that a worker reads ahead at most. A bigger folder is listed by the walk when it
// enters it, and the statuses of its entries are read ahead after that (StatusesAhead).
constexpr size_t kEntriesInOneAheadListing = 1024;

// What a worker read of a folder ahead of the walk: some of its entries, each made ready as the walk's
// listing holds it, sorted by the bytes of their names. It is only ever a help: unless the folder's watch
// shows it unchanged since, the walk lists the folder's names itself when it enters it and takes from here
// the entries whose names are still there, still the same item and recent enough.
struct AheadListing {
    struct Entry {
        std::string_view name; // in names
        FolderItem item;
        bool otherFileSystem; // a mount point of another file system, as the read found it
    };
    int64_t readAt = 0;    // CoarseNanoseconds() before the first status was read
    uint64_t mounts = 0;   // MountChanges::Current() before the first status was read
    bool complete = false; // false when the folder had more entries than were read
    FolderWatch watch;     // set before anything of the folder was read
    FolderItem::Status folder;
    FolderItem::Identity identity;
    FolderNames names;
    std::vector<Entry> entries;
};
using AheadListingPtr = std::shared_ptr<AheadListing>;

// Reads up to atMost entries of the folder at nativePath (an absolute path), shown as folderPath (ending
// with "/"), a bounded step at a time, watched by watches where it can be, and gives up as soon as abandoned
// is set; namesRead hears how many names there are before their statuses are read. None when the folder
// cannot be read or the read was given up.
AheadListingPtr ReadAheadListing(const QByteArray& nativePath, const QString& folderPath, size_t atMost,
                                 const std::shared_ptr<FolderWatches>& watches,
                                 const std::atomic<bool>& abandoned,
                                 const std::function<void(size_t names)>& namesRead);

} // namespace framework
