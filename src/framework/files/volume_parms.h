#pragma once

#include <cstdint>

namespace framework {

// What the system tells of a mounted volume.
struct VolumeParms {
    uint32_t vMServerAdr = 0;          // non-zero exactly for a volume served over the network
    uint32_t vMExtendedAttributes = 0; // the bits below
};

constexpr uint32_t kVolumeIsDiskImage = 1u << 0;
constexpr uint32_t kVolumeIsInternal = 1u << 21;
constexpr uint32_t kVolumeIsExternal = 1u << 27;

// Fills the parameters of the volume whose reference (st_dev) is given; non-zero when no mounted volume has
// that reference. The program reaches it through PlatformFunctions under "PBHGetVolParmsSync".
using GetVolParmsFunction = int16_t (*)(uint64_t volumeReference, VolumeParms& parms);
int16_t GetVolParms(uint64_t volumeReference, VolumeParms& parms);

} // namespace framework
