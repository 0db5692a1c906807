#pragma once

#include "framework/files/folder_item.h"

#include <cstdint>

namespace framework {

// The room on the file system that holds an item, in bytes.
struct FreeSpace {
    // What this program may still write there (the superuser's reserve left out).
    int64_t Available = 0;
    // The whole file system.
    int64_t Size = 0;
};

// The room on the file system of an existing item; IOException when the system cannot tell.
FreeSpace FreeSpaceOf(const FolderItemPtr& item);

} // namespace framework
