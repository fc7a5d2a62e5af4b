// The movie pose restore, native: the pose words of one copy of a movie file
// copied into the matching nodes of another, for a whole scene's range or a
// group's members, last node first, a group's members and a sub-scene's own
// range at their place in that order. Nothing is checked: the two scenes are
// copies of one file. Guest sums wrap at 2^32 as the title's do.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace ui_movies {

// The pose words of node `from` into node `to` by `to`'s kind: the 18 common
// words +12 to +83 for the six node kinds, then a picture's +100 to +139, a
// text's +100, +104 and +116 to +139 (its text id stays), a primitive's +100
// to +111 and `from`'s vertex count of 32-byte vertex records, each side's
// behind its own texture records. Answers `to`'s tag.
uint32_t CopyNodeState(uint8_t* base, uint32_t to, uint32_t from);

// UiMovie::RestorePose(movie, destination scene, source scene, destination
// node, source node): the range of the group pair (both non-zero) or of the
// destination scene. The movie is not read. Answers whether any node of the
// ranges walked was a group or a sub-scene (the title then leaves the movie
// word, zero-extended, in r3; else r3 as it came).
bool RestorePose(uint8_t* base, uint32_t movie, uint32_t scene, uint32_t source_scene, uint32_t node,
                 uint32_t source_node);

}  // namespace ui_movies

namespace ui_movies_hooks {

// The pose restore from r3 to r7, dispatched as its override dispatches it:
// with log_pause_movie set the title's function with the debugging aids'
// watch around it; else natively when native_ui_movies is set (flush bits
// cleared, the label once), else the title's function. r3 as the title
// leaves it.
void RestorePose(PPCContext& ctx, uint8_t* base);
// The same from plain arguments, for native callers: r3 to r7 are set first.
void RestorePose(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t scene, uint32_t source_scene,
                 uint32_t node, uint32_t source_node);

}  // namespace ui_movies_hooks
