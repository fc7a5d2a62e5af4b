// The guest memory mirrors' fixed contents and how their sets bind them.
#pragma once

#include <cstdint>
#include <vector>

namespace native {

// Writes the two quad index lists at their offsets of a mapped mirror: the
// strip list (0, 1, 2, 3, then for each next quad a restart index and its
// four corners) and the list of two triangles per quad.
void WriteQuadIndices(uint8_t* mirror);

// The bytes of the mirror one storage-buffer descriptor covers.
struct MirrorBinding {
    uint64_t offset = 0;
    uint64_t size = 0;
    bool operator==(const MirrorBinding&) const = default;
};

// The mirror's 512 MiB of physical memory split into the 1, 2 or 4 equal
// descriptors that a device with this storage buffer range can bind, in the
// order the translated shaders index them.
std::vector<MirrorBinding> MirrorBindings(uint32_t max_storage_buffer_range);

}  // namespace native
