// The UI movie library's render-state recorders, natively: the renderer
// words and the two reset chunks, the same guest words as the translated
// UiMovie::SetRenderer, UiMovie::RecordResets and UiMovie::ResetAfterMovie.
// Their overrides (recorders.cpp) are rows of override_table.h.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kivo/ppc_context.h"

namespace ui_movies {

// The renderer and command list words at 0x82970C18 and 0x82970C1C.
void SetRenderer(uint8_t* base, uint32_t renderer, uint32_t list);

// A recorded chunk handed to the renderer: its operation at +16 of its
// table with (renderer, head slot, key) and the float at guest `depth`, on a
// frame of `frame_size` bytes below r1 and from `return_address`, the
// translated recorder's, so that the renderer sees what the translation gives
// it. The quads' recorder entry hands its chunks over the same way.
void HandOverToRenderer(PPCContext& ctx, uint8_t* base, uint32_t renderer, uint32_t head, uint32_t key,
                        uint32_t depth, uint32_t frame_size, uint32_t return_address);

// Each opens the list's chunk when none is open, writes the four slots of
// its chunk (the words the renderer owns left as they were), closes the
// chunk and answers the head slot's address. The caller has made sure the
// chunk fits (ChunksFit).
uint32_t RecordClipReset(uint8_t* base, uint32_t list);
uint32_t RecordStateReset(uint8_t* base, uint32_t list);

// Whether the chunks, each a list of slot requests, can be recorded one
// after the other into `list`: each needs the list's own chunk open or no
// chunk of any list open, and every request must leave the used count below
// the capacity (32-bit).
bool ChunksFit(uint8_t* base, uint32_t list, std::initializer_list<std::initializer_list<uint32_t>> chunks);

}  // namespace ui_movies

namespace ui_movies_hooks {

// UiMovie::ResetAfterMovie for native callers and the debugging aids'
// override: r3 = r4, f1 = K(0x82001C00), then sub_8259D7B0 (the flush bits
// cleared first; r11 the title's page when native_ui_movies is clear).
void ResetAfterMovie(PPCContext& ctx, uint8_t* base);

}  // namespace ui_movies_hooks
