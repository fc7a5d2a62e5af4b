// The screen rectangle's recording, natively: its 24 command slots taken
// with one room check up front and written straight into the overlays'
// command list, with the chunk opened and closed as the title's recorder
// does. The render-target object is called by the override, not here.
#pragma once

#include <cstdint>

namespace sprites {

// What a recording left for the render-target object.
struct ScreenRectRecording {
    bool recorded;            // false: there was no room, and nothing was written
    uint32_t head;            // the chunk's first slot
    uint32_t last_converted;  // the bottom edge, the last integer the title converts through its frame
};

// sub_82128E70 ScreenRect::Record's recording (r3 rect) into `list`: when
// the slots in use + 24 are not below the capacity nothing is written (not
// recorded). Otherwise the chunk is opened when no chunk is open (this
// list's own chunk may be open already), the 24 slots are written (word 3
// of each left as it was, the slot after command 15 left unwritten), +12
// grows by 24 and +44 by 384, and the chunk is closed. Declines (false,
// nothing written) when another list holds the open chunk, and when the
// slots in use + 24 pass 2^32.
bool RecordScreenRect(uint8_t* base, uint32_t list, uint32_t rect, ScreenRectRecording* out);

}  // namespace sprites
