/*
 * Fetches the parameters of an item's volume through a platform function found by name, and takes
 * a nonzero server address as the sign of a network volume.
 */
#include "app/volume_info.h"

#include "framework/core/errors.h"
#include "framework/files/platform_functions.h"

namespace {

const QString kGetVolParmsName = QStringLiteral("PBHGetVolParmsSync");

} // namespace

bool VolumeInfo::IsNetworkVolume(const framework::FolderItemPtr& item) {
    if (!item)
        return false;
    framework::VolumeParms parms;
    // Only an error code ends in false here; a missing function throws out of this call.
    if (ReadParameters(*item, parms) != 0)
        return false;
    return parms.vMServerAdr != 0;
}

int16_t VolumeInfo::ReadParameters(const framework::FolderItem& item, framework::VolumeParms& parms) {
    const auto getVolParms =
        framework::PlatformFunctions::Lookup<framework::GetVolParmsFunction>(kGetVolParmsName);
    if (!getVolParms)
        throw framework::FunctionNotFoundException("The platform has no function " + kGetVolParmsName);
    return getVolParms(item.VolumeReference(), parms);
}
