#pragma once

#include "framework/files/folder_item.h"
#include "framework/files/volume_parms.h"

#include <cstdint>

// Tells network volumes from the others by the platform's volume parameters.
class VolumeInfo {
  public:
    // True when the item's volume is served over the network; False for no item and for a volume whose
    // parameters cannot be read. A missing platform function raises FunctionNotFoundException.
    static bool IsNetworkVolume(const framework::FolderItemPtr& item);

    // The platform's parameters of the item's volume, looked up by name at every call; the platform's
    // error code, 0 on success. FunctionNotFoundException when the platform lacks the function.
    static int16_t ReadParameters(const framework::FolderItem& item, framework::VolumeParms& parms);
};
