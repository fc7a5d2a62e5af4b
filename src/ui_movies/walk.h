// The movie draw walk natively: the draw context's reset and a node's
// transform composed into a context (its clip merge inline), writing the
// guest words the translated functions write, their frames' temporaries at
// the same guest stack addresses.
#pragma once

#include <cstdint>

namespace ui_movies {

// sub_8259D930 DrawContext::Reset(context): the identity from the literals
// 1.0 and 0.0, the clip words 0, the colour scale the title's one (its word
// copied), +96 to +108 := 0.
void ResetDrawContext(uint8_t* base, uint32_t context);

// sub_8259E6C8 UiMovie::ApplyTransform(context, node) with
// DrawContext::MergeClip inline. `scratch` is the function's frame (the
// caller's r1 - 352): its back chain, the angle at +80, the conversions'
// doubleword at +88, the moved clip at +96 and the two matrices at +176 and
// +240 are written as the translation leaves them, and RotateZ builds its
// rotation at scratch - 80. The three words the frame saves above scratch +
// 328 (the caller's LR, r31 and r30) are the caller's to store; this writes
// none of them. The products go through the matrix core's natives with the
// interpolation's notes under the title's return addresses. Runs in the
// caller's floating-point mode: the caller clears the flush bits.
void ApplyTransform(uint8_t* base, uint32_t context, uint32_t node, uint32_t scratch);

// The first-call lines' flags cleared, for the tests that start from none.
void ForgetWalkFirstCallsForTesting();

}  // namespace ui_movies
