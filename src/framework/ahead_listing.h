#pragma once

#include "framework/folder_item.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <QByteArray>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// What a worker read of a folder ahead of the walk: the statuses of some of its entries, sorted by the
// bytes of their names. It is only ever a help: the walk lists the folder's names itself when it enters it
// and takes from here the statuses of names that are still there, still the same item and recent enough.
struct AheadListing {
    struct Entry {
        std::string name;
        FolderItem::Status status;
        bool otherFileSystem = false; // a mount point of another file system, as the read found it
    };
    int64_t readAt = 0;  // CoarseNanoseconds() before the first status was read
    uint64_t mounts = 0; // MountChanges::Current() before the first status was read
    std::vector<Entry> entries;
    bool complete = false; // false when the folder had more entries than were read

    // The entry of that name, or none.
    const Entry* Find(std::string_view name) const;
};
using AheadListingPtr = std::shared_ptr<const AheadListing>;

// Reads up to atMost entries of the folder at nativePath (an absolute path), a bounded step at a time, and
// gives up as soon as abandoned is set. None when the folder cannot be read or the read was given up.
AheadListingPtr ReadAheadListing(const QByteArray& nativePath, size_t atMost,
                                 const std::atomic<bool>& abandoned);

} // namespace framework
