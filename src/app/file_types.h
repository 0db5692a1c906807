#pragma once

#include "framework/files/file_type.h"

// The program's file types: one plain-text type, used by the option export's save dialog.
struct FileTypes1 {
    static void Initialize();
    static const framework::FileType& Text();
};
