#pragma once

#include "framework/files/folder_item.h"

namespace framework {

enum class SpecialFolderKind {
    Documents,
    Desktop,
    Music,
    Pictures,
    Favorites,
    Applications,
    ApplicationData,
    Temporary,
    Trash,
    System,
    InternetCache,
    History,
};

// The folder of that kind, looked up afresh from HOME and the XDG settings; nullptr when the platform has no
// folder of that kind or the folder does not exist.
FolderItemPtr SpecialFolder(SpecialFolderKind kind);

} // namespace framework
