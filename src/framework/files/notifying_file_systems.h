#pragma once

#include <cstdint>
#include <sys/inotify.h>

namespace framework {

// Whether the item open as fd, or at path, is on a local file system on which every change passes through
// this kernel, so that inotify tells of it (not a network or FUSE one, whose files other machines and
// processes change unseen, nor an overlay, whose lower layers change beneath it).
bool OnNotifyingFileSystem(int fd);
bool OnNotifyingFileSystem(const char* path);

// A watched folder's names: created, deleted, renamed or replaced; the folder itself: moved, deleted, its
// permissions changed. Changes of the contents of its files are left out.
constexpr uint32_t kFolderChangeEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace framework
