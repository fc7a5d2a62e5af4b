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

// The descriptors the translated shaders read the mirror through, in the
// order they index them: one of the whole mirror (or as much of it as the
// storage buffer range allows), or the 2 or 4 equal parts of its 512 MiB of
// physical memory and then the rest of the mirror.
std::vector<MirrorBinding> MirrorBindings(uint32_t max_storage_buffer_range);

}  // namespace native
