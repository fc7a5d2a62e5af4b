// The records the library overrides keep between calls.
#pragma once

#include <cstdint>

namespace native {

// Noted by BeginVertices, taken by the next EndVertices.
struct PendingInlineDraw {
    bool open = false;  // BeginVertices gave a vertex area
    uint32_t primitive = 0;
    uint32_t vertex_count = 0;
    uint32_t stride = 0;       // bytes a vertex
    uint32_t vertices = 0;     // guest address of the area
    uint32_t caller = 0;       // guest return address of the BeginVertices call
};

// Numbers the tiles resolved within one command 33 from 0.
struct TiledResolveNumbering {
    uint32_t sequence = 0;  // replay sequence number of the command last seen
    uint32_t next_index = 0;
};

PendingInlineDraw PendingInlineDrawNow();
// Clears both records (for tests).
void ResetLibraryOverrides();

}  // namespace native
