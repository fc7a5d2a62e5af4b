// Where an inline draw's vertices go: the last 32 MiB of the guest memory
// mirror, handed out front to back through the frame (a bump offset reset at
// each frame's start), and the vertex fetch constant words that point the
// draw at them. With the mirror kept by tick, the frames in flight read one
// mirror, so its area is split into one share per frame slot.
#pragma once

#include <array>
#include <cstdint>

namespace native {

// The inline vertex area of a mirror: 32 MiB from this mirror offset.
inline constexpr uint32_t kInlineVertexArea = 0x2002BFFC;
inline constexpr uint32_t kInlineVertexAreaSize = 0x2000000;
inline constexpr uint32_t kInlineVertexAlignment = 16;

struct InlineMirrors {
    bool by_tick = true;  // the mirror draws read is kept by tick
    uint32_t frames_in_flight = 2;
    uint32_t read_mirror = 0;    // the mirror draws read (by tick)
    uint32_t current_frame = 0;  // the frame's slot: its mirror, or by tick its share of the read mirror
};

struct InlinePlacement {
    bool fits = false;     // false: the draw fails, "inline vertex space full"
    uint32_t mirror = 0;   // the mirror written
    uint32_t address = 0;  // the mirror offset of the vertices
    uint32_t size = 0;     // bytes
    uint32_t bump = 0;     // the bump offset after this draw (unchanged when it does not fit)
};

InlinePlacement PlaceInlineVertices(uint32_t bump, uint32_t vertices, uint32_t stride, const InlineMirrors& mirrors);

// Registers 0x48BA to 0x48BF, vertex fetch constants 93 to 95: 93 and 94 of
// the invalid type, 95 the vertices' address (vertex type) and their size
// (endian swap mode 2).
inline constexpr uint32_t kInlineFetchRegister = 0x48BA;
std::array<uint32_t, 6> InlineFetchWords(uint32_t address, uint32_t size);

}  // namespace native
