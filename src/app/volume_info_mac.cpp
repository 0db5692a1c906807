/*
 * Derives a volume's kind from the internal and external bits of its parameters, with the server
 * address as the fallback.
 */
#include "app/volume_info_mac.h"

#include "app/volume_info.h"
#include "framework/files/volume_parms.h"

int32_t VolumeInfoMac::VolumeInfo(const framework::FolderItemPtr& item, bool& isDiskImage) {
    if (!item)
        return Undetermined;
    framework::VolumeParms parms;
    if (::VolumeInfo::ReadParameters(*item, parms) != 0)
        return Undetermined;
    isDiskImage = (parms.vMExtendedAttributes & framework::kVolumeIsDiskImage) != 0;
    // The bits add up: both set give 1 + 2 = 3, which is also Network's value, so that sum must be
    // reset before the return.
    int32_t kind = Undetermined;
    if (parms.vMExtendedAttributes & framework::kVolumeIsInternal)
        kind += Internal;
    if (parms.vMExtendedAttributes & framework::kVolumeIsExternal)
        kind += External;
    // Internal and external at once says nothing.
    if (kind == Internal + External)
        kind = Undetermined;
    if (kind == Undetermined && parms.vMServerAdr != 0)
        kind = Network;
    return kind;
}
