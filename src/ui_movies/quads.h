// The UI movies' quads, natively: one quad's chunk in the UI command list,
// the same guest words as the translated UiMovie::RecordTexturedQuad and
// UiMovie::RecordUntexturedQuad write. Their overrides and UiMovie::SubmitQuad's
// (quads.cpp) are rows of override_table.h.
#pragma once

#include <cstdint>
#include <optional>

#include "guest/trampoline.h"

namespace ui_movies {

// Writes the chunk of the quad at `quad` into `list` (opening the list's
// chunk when it is not open, closing it after) and answers its head slot.
// Answers nothing, with nothing written, when the list's chunk is not open
// while another list's is, or when the whole chunk does not fit (used + its
// slots must stay below the capacity).
std::optional<uint32_t> RecordQuad(uint8_t* base, uint32_t list, uint32_t quad, bool textured);

// The texture record of the picture node's current image in the draw
// context's slot array; 0 when the picture has no images or the slot is
// empty, and (as in the translated draw) when the image is at or past the
// node's image count or its slot at or past the slot array's count.
uint32_t PictureTextureOf(uint8_t* base, uint32_t context, uint32_t node);

// A built quad: its address, the node's layer word and the depth.
struct BuiltQuad {
    uint32_t quad, layer;
    double depth;
};

// Fills the quad of a picture with a texture record (PictureTextureOf not 0)
// and its three arrays in the frame at `frame` (the caller's r1 - 1,088,
// whose back chain the caller has stored), where the translated
// UiMovie::DrawPicture keeps them: Quad::Quad's words, the node's transform
// applied to the context by the translated UiMovie::ApplyTransform, and
// each corner through Vec4::Transform as a draw step, both called from the
// translation's frame and return addresses. The caller sets r30 (context),
// r29 (node) and r28 (sum) as the translation keeps them across its calls;
// r31 is left the texture record.
BuiltQuad BuildPicture(guest::GuestEnv env, uint32_t context, uint32_t node, uint32_t sum, uint32_t frame);

// The same for a primitive of at most 16 vertices (frame = r1 - 1,152): its
// image's texture record (none: untextured), each vertex transformed, its
// texel coordinates over the texture's size and its colour through the
// colour factor and the context's scale (squared in blend modes other than
// 0, alpha never), the blend mode as the quad's render-state table. Leaves
// r31 the texture record, r24 the mode, r25 and r27 the vertex count and
// r26 the record past the last vertex, as the translation does.
BuiltQuad BuildPrimitive(guest::GuestEnv env, uint32_t context, uint32_t node, uint32_t sum, uint32_t frame);

}  // namespace ui_movies
