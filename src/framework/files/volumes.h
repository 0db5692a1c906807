#pragma once

#include "framework/files/folder_item.h"

namespace framework {

// The mounted volumes, the file systems a user keeps files on: the root file system first, then in mount
// order every file system on a block device and every network file system. Pseudo file systems, package
// images and second mounts of the same device and folder are none. Each is read afresh from the mount table.
int VolumeCount();
// The root folder of volume 0 to VolumeCount() - 1 (OutOfBoundsException outside). Its name is the volume's
// label when it has one, else the last component of its mount point ("/" for the root file system).
FolderItemPtr Volume(int index);

} // namespace framework
