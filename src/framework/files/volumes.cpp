/*
 * Lists the mounted volumes that hold files of the user, counts them and hands out one by index as
 * a folder item with a display name. Each call reads the mount table again, so an index holds only
 * while the mounts stay the same. The root file system comes first when the table has one; the
 * others follow in table order.
 */
#include "framework/files/volumes.h"

#include "framework/core/errors.h"
#include "framework/core/names.h"
#include "framework/files/mount_table.h"

#include <algorithm>
#include <QDir>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace framework {

namespace {

const QString kRoot = QStringLiteral("/");

bool isUserFileSystem(const MountEntry& mount) {
    if (IsNetworkFileSystem(mount))
        return true;
    return !IsPseudoFileSystem(mount.type) && IsOnBlockDevice(mount);
}

std::vector<MountEntry> volumeMounts() {
    const std::vector<MountEntry> table = ReadMountTable();
    std::vector<MountEntry> volumes;
    std::set<std::pair<uint64_t, QString>> seen;
    // Device and root together identify a volume: a second mount with both equal is dropped, while
    // another root on the same device counts separately.
    auto add = [&](const MountEntry& mount) {
        if (seen.insert({mount.device, mount.root}).second)
            volumes.push_back(mount);
    };
    // A later mount on "/" hides the earlier ones: the last is the root file system that the walk sees.
    const auto root =
        std::find_if(table.rbegin(), table.rend(), [](const MountEntry& m) { return m.mountPoint == kRoot; });
    // The root is taken without the isUserFileSystem test, so it is listed whatever its type.
    if (root != table.rend())
        add(*root);
    for (const MountEntry& mount : table) {
        if (mount.mountPoint != kRoot && isUserFileSystem(mount))
            add(mount);
    }
    return volumes;
}

// udev writes characters outside letters and digits in a label as "\x" and two hexadecimal digits.
QString unescapeLabel(const QString& label) {
    // Working on bytes lets a character escaped as several bytes, such as "\xc3\xa9", come
    // together before it is decoded.
    const QByteArray bytes = EncodeName(label);
    QByteArray result;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
            bool ok = false;
            const int value = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                result.append(char(value));
                // With the loop's own step this skips all four bytes: in "My\x20Disk" i goes from
                // 2 to 6, the "D".
                i += 3;
                continue;
            }
        }
        result.append(bytes[i]);
    }
    return DecodeName(result);
}

QString labelOf(uint64_t device) {
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    for (const QString& label : labels.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        struct stat info {};
        const QByteArray link = EncodeName(labels.filePath(label));
        // The link is followed to the device node, whose st_rdev is the disk's number; st_dev
        // would be that of the file system holding the node.
        if (stat(link.constData(), &info) == 0 && S_ISBLK(info.st_mode) && info.st_rdev == device)
            return unescapeLabel(label);
    }
    return {};
}

QString volumeName(const MountEntry& mount) {
    const QString label = labelOf(mount.device);
    if (!label.isEmpty())
        return label;
    if (mount.mountPoint == kRoot)
        return kRoot;
    // Without a label the last part of the mount point serves: /media/backup gives "backup".
    return mount.mountPoint.mid(mount.mountPoint.lastIndexOf('/') + 1);
}

} // namespace

int VolumeCount() {
    return int(volumeMounts().size());
}

FolderItemPtr Volume(int index) {
    const std::vector<MountEntry> volumes = volumeMounts();
    if (index < 0 || size_t(index) >= volumes.size())
        throw OutOfBoundsException(QStringLiteral("No volume %1").arg(index));
    const MountEntry& mount = volumes[size_t(index)];
    return FolderItem::VolumeRoot(mount.mountPoint, volumeName(mount));
}

} // namespace framework
