// The layers of a loaded movie natively: a node's children sorted into the
// 64 buckets of the title's 16,800-byte guest stack frame (at the same
// addresses as the translated assignment's), then each picture, primitive
// and text node given its top-level node's draw priority.
#pragma once

#include <cstdint>

namespace ui_movies {

// True when the assignment of (scene, node) stays within its frames: at most
// 33 nesting levels, at most 64 children per node (the signed difference of
// the last and first index), no child with a negative layer word. Only such
// trees run natively.
bool LayersFit(const uint8_t* base, uint32_t scene, uint32_t node);

// The assignment from the frame below `stack` (the caller's r1); the movie
// is handed on only. The tree must pass LayersFit.
void AssignLayers(uint8_t* base, uint32_t stack, uint32_t movie, uint32_t scene, uint32_t node, uint32_t layer,
                  bool top_level);

// The draw priority SetLayer stores for a layer (taken unsigned).
uint32_t LayerPriority(uint32_t layer);

}  // namespace ui_movies
