/*
 * Turns the volume tests of VolumeInfo and VolumeInfoMac into answers for a path or an item, each
 * run inside Guarded. The path tests look up the item first and throw when nothing is there.
 */
#include "app/app.h"
#include "app/guard.h"
#include "app/volume_info.h"
#include "app/volume_info_mac.h"
#include "framework/files/folder_item.h"

namespace {

// The item that the path names; a path that names nothing has no volume to classify.
framework::FolderItemPtr itemAt(const QString& path) {
    framework::FolderItemPtr item = framework::GetFolderItemAtPath(path);
    if (!item || !item->Exists())
        throw framework::NilObjectException("No item at " + path);
    return item;
}

} // namespace

bool App::IsLocalDrive(const QString& path) {
    // A volume whose parameters cannot be read counts as local, since IsNetworkVolume answers
    // false for it.
    return Guarded("IsLocalDrive", [&] { return !VolumeInfo::IsNetworkVolume(itemAt(path)); });
}

bool App::IsNetworkDrive(const QString& path) {
    return Guarded("IsNetworkDrive", [&] { return VolumeInfo::IsNetworkVolume(itemAt(path)); });
}

QString App::GetDriveTypeMac(const framework::FolderItemPtr& item) {
    return Guarded("GetDriveTypeMac", [&]() -> QString {
        bool isDiskImage = false;
        switch (VolumeInfoMac::VolumeInfo(item, isDiskImage)) {
        case VolumeInfoMac::Internal:
            return "Internal Drive";
        case VolumeInfoMac::External:
            return "External Drive";
        case VolumeInfoMac::Network:
            return "Network Device";
        default:
            // The disk-image flag counts only here: an image whose volume reports itself internal
            // is still "Internal Drive".
            return isDiskImage ? "DiskImage" : "Unknown Type";
        }
    });
}
