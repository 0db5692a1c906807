/*
 * Finds a mounted volume by its device number and tells whether it is served over the network or,
 * on a block device, whether it is a disk image, internal or external, judged from the disk's
 * folder in sysfs.
 */
#include "framework/files/volume_parms.h"

#include "framework/files/mount_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/sysmacros.h>

namespace framework {

namespace {

constexpr int16_t kNoSuchVolume = -1;
constexpr uint32_t kServedOverNetwork = 1;

// The sysfs folder of the disk that holds a block device: a partition's parent.
QString diskFolder(uint64_t device) {
    const QString link = QStringLiteral("/sys/dev/block/%1:%2").arg(major(device)).arg(minor(device));
    const QString folder = QFileInfo(link).canonicalFilePath();
    if (folder.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("/partition")))
        return folder;
    // A partition's folder lies inside its disk's: .../sda/sda1 holds a "partition" file, so
    // .../sda is returned.
    return QFileInfo(folder).path();
}

bool removable(const QString& disk) {
    QFile flag(disk + QStringLiteral("/removable"));
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

uint32_t blockAttributes(const MountEntry& mount) {
    const QString disk = diskFolder(mount.device);
    if (disk.isEmpty())
        return 0;
    if (QFileInfo(disk).fileName().startsWith(QLatin1String("loop")))
        return kVolumeIsDiskImage;
    // USB hard disks often report themselves as not removable, so a device path through a USB bus
    // counts as external too.
    const bool external = removable(disk) || disk.contains(QLatin1String("/usb"));
    return external ? kVolumeIsExternal : kVolumeIsInternal;
}

} // namespace

int16_t GetVolParms(uint64_t volumeReference, VolumeParms& parms) {
    for (const MountEntry& mount : ReadMountTable()) {
        if (mount.device != volumeReference)
            continue;
        // Cleared first, so a volume that is neither on the network nor on a block device reports
        // zeros, whatever the caller passed in.
        parms = {};
        if (IsNetworkFileSystem(mount))
            parms.vMServerAdr = kServedOverNetwork;
        else if (IsOnBlockDevice(mount))
            parms.vMExtendedAttributes = blockAttributes(mount);
        return 0;
    }
    return kNoSuchVolume;
}

} // namespace framework
