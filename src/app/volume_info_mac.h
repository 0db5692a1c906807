#pragma once

#include "framework/files/folder_item.h"

#include <cstdint>

// Names the kind of the volume that holds an item.
class VolumeInfoMac {
  public:
    enum Kind : int32_t { Undetermined = 0, Internal = 1, External = 2, Network = 3 };

    // The kind of the item's volume; Undetermined for no item and for a volume whose parameters cannot be
    // read, which leave isDiskImage untouched. Otherwise isDiskImage receives the volume's disk-image bit.
    // A missing platform function raises FunctionNotFoundException.
    static int32_t VolumeInfo(const framework::FolderItemPtr& item, bool& isDiskImage);
};
