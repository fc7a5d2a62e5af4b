// The game's node look-ups, setters and pose resets natively. A node is
// addressed as (item or -1, field) in a scene: item -1 is the scene itself,
// any other item a sub-scene among its nodes. A field at or past its scene's
// node count, or an item that is not a sub-scene, finds node 0 with one
// rate-limited line naming the movie, and the setters do nothing for it; a
// picture frame or slot out of range answers 0. Guest sums wrap at 2^32.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo/ppc_context.h"

namespace ui_movies {

// The node (item or -1, field) of `scene`, or 0 for a pair outside its lists
// (not reported here): the setters take node 0 for a refused pair.
uint32_t NodeOf(const uint8_t* base, uint32_t scene, uint32_t item, uint32_t field);
// The scene item stands for in `scene`: the scene itself for -1, else its
// node number item (unchecked: the item was found before).
uint32_t ItemScene(const uint8_t* base, uint32_t scene, uint32_t item);

// UiMovie::FindNode: the node (item or -1, field) of the movie's working
// scene; 0, with the line, for a refused pair.
uint32_t FindNode(const uint8_t* base, uint32_t movie, uint32_t item, uint32_t field);

// The three words of colour entry `colour` (guest 0x82008410 + 12 colour)
// into the node's +56, +60, +64; nothing for node 0.
void SetColor(uint8_t* base, uint32_t node, uint32_t colour);
// A primitive's current texture (+104) or a picture's current frame (+108)
// := texture; other kinds and node 0 unchanged.
void SetNodeTexture(uint8_t* base, uint32_t node, uint32_t texture);
// The node's visible word (+80) := visible; nothing for node 0.
void SetVisible(uint8_t* base, uint32_t node, uint32_t visible);

// The address of the slot word of the picture's current frame in the movie's
// slot array; nullopt for node 0, a current frame at or past the picture's
// frame count, or a slot at or past the movie's slot count.
std::optional<uint32_t> PictureTextureSlot(const uint8_t* base, uint32_t movie, uint32_t node);
// Slot `slot` := texture; its previous word, or 0 (nothing written) for a
// slot at or past the movie's slot count.
uint32_t SwapTexture(uint8_t* base, uint32_t movie, uint32_t slot, uint32_t texture);

// UiMovie::ResetPose: the working, then the second scene restored whole from
// the saved pose through ui_movies_hooks::RestorePose; r3 the movie,
// zero-extended.
void ResetPose(PPCContext& ctx, uint8_t* base, uint32_t movie);
// UiMovie::RestoreNode: the saved pose's node (item, field) copied, one
// node, into the working and then the second scene's; answers whether the
// pose's node was found (the title then leaves the movie, zero-extended, in
// r3).
bool RestoreNode(uint8_t* base, uint32_t movie, uint32_t item, uint32_t field);
// UiMovie::ResetNode: the node's 18 common pose words from the saved pose
// into both scenes, then, for a group, its members through
// ui_movies_hooks::RestorePose (r3 then the movie, zero-extended; else r3 as
// it came).
void ResetNode(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t item, uint32_t field);

}  // namespace ui_movies
