// How recorders take per-frame vertex buffers: through the guest call of
// FrameMemory::AllocVertexBuffer, as the title's recorders make it, with the
// refusal checked. The title's allocator answers a refusal with the start of
// the half, where earlier draws of the frame keep their vertices; this answers
// 0 instead, with one rate-limited line naming the recorder, and the recorder
// drops its draw.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace engine_memory {

struct VertexReservation {
    uint32_t data = 0;    // where the vertices go; 0 when refused
    uint32_t header = 0;  // the vertex-buffer header; 0 when refused
};

// `bytes` bytes of the current half: r3 = `header_word` (a guest word that
// receives the header), r4 = bytes, LR = `caller`, then
// FrameMemory::AllocVertexBuffer.
VertexReservation ReserveVertexBuffer(PPCContext& ctx, uint8_t* base, uint32_t header_word, uint32_t bytes,
                                      uint32_t caller);

// For tests: the refusal lines are counted from zero again.
void ResetVertexReportsForTest();

}  // namespace engine_memory
