#pragma once

#include "framework/change_epoch.h"
#include "framework/folder_item.h"

#include <cstdint>
#include <memory>
#include <QString>
#include <vector>

namespace framework {

// The entries of one folder as one read of it found them: sorted by the bytes of their names, "." and ".."
// and mount points of other file systems left out, each with its status.
struct FolderListing {
    FolderItem::Status folder; // the folder as it was when its names were read
    int64_t readAt = 0;        // CoarseNanoseconds() when the read began
    FreshStamp checked;        // when the folder was last seen unchanged (used by its folder item only)
    std::vector<FolderItem> entries;
};
using FolderListingPtr = std::shared_ptr<FolderListing>;

// Reads the folder at folderPath (ending with "/"). IOException when it cannot be read. Safe to call on any
// thread: it touches nothing but the file system and the listing it returns.
FolderListingPtr ReadFolderListing(const QString& folderPath);

} // namespace framework
