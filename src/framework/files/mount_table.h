#pragma once

#include <cstdint>
#include <QString>
#include <vector>

namespace framework {

// One line of the system's table of mounted file systems.
struct MountEntry {
    uint64_t device = 0; // the st_dev of the items on this file system
    QString root;        // the folder of the file system that appears at the mount point
    QString mountPoint;
    QString type;
    QString source;
};

// The mounted file systems in mount order (/proc/self/mountinfo); empty when the table cannot be read.
std::vector<MountEntry> ReadMountTable();
// The entries of a table in the form of /proc/self/mountinfo; lines of another form are left out.
std::vector<MountEntry> ParseMountTable(const QByteArray& table);

// A file system served over the network.
bool IsNetworkFileSystem(const MountEntry& mount);
// A file system that holds no files of a user: kernel interfaces, memory file systems and package images.
bool IsPseudoFileSystem(const QString& type);
// Backed by a block device (a disk, a partition, a loop device).
bool IsOnBlockDevice(const MountEntry& mount);

} // namespace framework
