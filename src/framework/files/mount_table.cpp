/*
 * Turns the text of the kernel's mount table into entries and tells what kind of file system each
 * one is. A line is split at its blanks, checked for its form and only then unescaped field by
 * field. The tests for network, pseudo and block-backed file systems work on the finished values,
 * mostly by type name, without reading the table again.
 */
#include "framework/files/mount_table.h"

#include "framework/core/names.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace framework {

namespace {

// Blanks, tabs, line ends and backslashes in the table's fields are written as "\" and three octal digits.
QString unescapeField(const QByteArray& field) {
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The first digit goes no higher than 3 because "\377" (255) is the largest value a byte
        // holds. "\040" becomes 32, a blank, and the index then skips its three digits; a
        // backslash too near the end for three digits is kept as it is.
        const bool octal =
            field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3';
        if (octal) {
            bytes.append(char(field.mid(i + 1, 3).toInt(nullptr, 8)));
            i += 3;
        } else {
            bytes.append(field[i]);
        }
    }
    return DecodeName(bytes);
}

// "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
bool parseLine(const QByteArray& line, MountEntry& mount) {
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype separator = fields.indexOf("-");
    // The number of optional fields before "-" varies, so type and source are found from the
    // separator. In the line above it is field 7, which makes field 8 "ext3" and field 9
    // "/dev/root". A line without one gives -1 and is turned down here, before mount is touched.
    if (fields.size() < 5 || separator < 5 || separator + 2 >= fields.size())
        return false;
    const QList<QByteArray> numbers = fields[2].split(':');
    if (numbers.size() != 2)
        return false;
    mount.device = makedev(numbers[0].toUInt(), numbers[1].toUInt());
    mount.root = unescapeField(fields[3]);
    mount.mountPoint = unescapeField(fields[4]);
    mount.type = unescapeField(fields[separator + 1]);
    mount.source = unescapeField(fields[separator + 2]);
    return true;
}

} // namespace

std::vector<MountEntry> ReadMountTable() {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return ParseMountTable(table.readAll());
}

std::vector<MountEntry> ParseMountTable(const QByteArray& table) {
    std::vector<MountEntry> mounts;
    for (const QByteArray& line : table.split('\n')) {
        MountEntry mount;
        // The empty piece after the last line end has a single field and drops out here.
        if (parseLine(line, mount))
            mounts.push_back(std::move(mount));
    }
    return mounts;
}

bool IsNetworkFileSystem(const MountEntry& mount) {
    // Kernel clients, and the FUSE clients that Debian ships for remote storage (a FUSE file system's type
    // is "fuse." and the name its program gives).
    static const QSet<QString> network = {"nfs",
                                          "nfs4",
                                          "cifs",
                                          "smb3",
                                          "smbfs",
                                          "9p",
                                          "afs",
                                          "ceph",
                                          "glusterfs",
                                          "ncpfs",
                                          "coda",
                                          "lustre",
                                          "davfs",
                                          "fuse.sshfs",
                                          "fuse.rclone",
                                          "fuse.curlftpfs",
                                          "fuse.gvfsd-fuse",
                                          "fuse.kio-fuse",
                                          "fuse.s3fs",
                                          "fuse.httpdirfs",
                                          "fuse.httpfs2",
                                          "fuse.smbnetfs",
                                          "fuse.ceph-fuse",
                                          "fuse.glusterfs",
                                          "fuse.mfs",
                                          "fuse.davfs2"};
    if (network.contains(mount.type))
        return true;
    // davfs2 mounts through the FUSE device itself, as type "fuse" with the address of the server.
    static const QRegularExpression address(QStringLiteral("^[a-z][a-z0-9+.-]*://"),
                                            QRegularExpression::CaseInsensitiveOption);
    return mount.type == QLatin1String("fuse") && address.match(mount.source).hasMatch();
}

// A type must match a name exactly; one that is not listed counts as not pseudo.
bool IsPseudoFileSystem(const QString& type) {
    static const QSet<QString> pseudo = {"proc",       "sysfs",     "cgroup",     "cgroup2",  "devtmpfs",
                                         "devpts",     "tmpfs",     "mqueue",     "debugfs",  "tracefs",
                                         "securityfs", "pstore",    "bpf",        "autofs",   "squashfs",
                                         "ramfs",      "hugetlbfs", "configfs",   "fusectl",  "binfmt_misc",
                                         "efivarfs",   "nsfs",      "rpc_pipefs", "selinuxfs"};
    return pseudo.contains(type);
}

bool IsOnBlockDevice(const MountEntry& mount) {
    // Major number 0 marks a device number that the kernel made up for a file system without a
    // block device number of its own. Btrfs gets one too although it lies on a disk, so for those
    // the source decides: it must be an existing block device node under "/dev/".
    if (major(mount.device) != 0)
        return true;
    struct stat info {};
    return mount.source.startsWith(QLatin1String("/dev/")) &&
           stat(EncodeName(mount.source).constData(), &info) == 0 && S_ISBLK(info.st_mode);
}

} // namespace framework
