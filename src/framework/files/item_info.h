#pragma once

#include "framework/files/folder_item.h"

#include <optional>

namespace framework {

// What the system knows of an item as a program: Linux has no bundles, so a folder copied from a system that
// has them is told by its name.
struct ItemInfo {
    // A folder whose name ends with ".app".
    bool IsApplication = false;
    // A folder whose name ends with ".bundle", ".framework", ".plugin", ".pkg" or ".kext".
    bool IsPackage = false;
};

// Nothing for an item that is missing or no longer exists. A link is judged by the folder it leads to.
std::optional<ItemInfo> ItemInformation(const FolderItemPtr& item);

} // namespace framework
