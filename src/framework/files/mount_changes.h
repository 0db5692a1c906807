#pragma once

#include <cstdint>

namespace framework {

// A number that moves whenever a file system has been mounted or unmounted anywhere in this process's view
// since it was last asked (the kernel tells through the mount table, /proc/self/mountinfo). What was read
// of the file system when the number was n still tells the mount points right while it is n. Safe to call
// on any thread; a call costs one poll of the table, no read.
class MountChanges {
  public:
    static uint64_t Current();
};

} // namespace framework
