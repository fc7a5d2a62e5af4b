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

// The kinds of draw the native walk hands back to translated code.
enum class DrawCall : uint32_t { kPicture = 0, kPrimitive = 1, kText = 2 };

// The six registers a DrawNode frame holds while it walks its children, from
// r26 up (the child, the index, the first index, the sum, the container, the
// context): a callee's frame saves them, so they go with every call back.
struct WalkRegisters {
    uint64_t r[6];
};

// The callback of the native walk: kind, r3 to r6 (r6 the 64-bit sum), the
// stack pointer of the DrawNode frame, the guest return address and the
// walk's registers r26 to r31. Answers r3.
using WalkCallback = uint32_t (*)(void* data, DrawCall kind, uint32_t r3, uint32_t r4, uint32_t r5, uint64_t r6,
                                  uint32_t sp, uint32_t return_address, const WalkRegisters& registers);

// sub_8259F848 UiMovie::DrawNode(context, container, node, sum) natively,
// recursive in itself, with DrawContext::Copy, UiMovie::QueueText,
// TextList::Append and TextItem::CopyQueued inline. `sp` is the caller's r1:
// the frame is sp - 272 and every frame below it is where the translation
// puts it, with the words it stores (back chains, saved LR and registers,
// context copies, matrices, text items). The words the outermost frame saves
// for its caller (sp - 8 the LR, sp - 16 down to sp - 56 its r31 to r26) are
// the caller's to store. Pictures, primitives, and texts at a sum of 2^32 or
// more or for a full list go to `callback`. Answers the context: Draw has
// no result, and the r3 the translation leaves (whatever its last call left)
// is read by no caller.
uint32_t DrawNode(uint8_t* base, uint32_t context, uint32_t container, uint32_t node, uint64_t sum, uint32_t sp,
                  WalkCallback callback, void* data);

// The first-call lines' flags cleared, for the tests that start from none.
void ForgetWalkFirstCallsForTesting();

}  // namespace ui_movies

struct PPCContext;

namespace ui_movies {

// The native walk's callback into translated code; `data` is a WalkData.
// Sets r1 = sp, LR = the return address, r3 to r6 and r26 to r31 as the
// translated walk has them, runs sub_8259ED40 (picture), sub_8259F348
// (primitive) or the translated sub_8259F770 (text), restores r1, LR and r26
// to r31, clears the flush bits when set; answers r3.
struct WalkData {
    PPCContext* ctx;
    uint8_t* base;
};
uint32_t CallFromWalk(void* data, DrawCall kind, uint32_t r3, uint32_t r4, uint32_t r5, uint64_t r6, uint32_t sp,
                      uint32_t return_address, const WalkRegisters& registers);

}  // namespace ui_movies

namespace ui_movies_hooks {

// UiMovie::Draw (r3 context, r4 scene, r5 picture-slot record, r6 text list,
// r7 word): the three context words, r5 = r4, r6 = 0, then the walk, the
// translated one with native_ui_movies clear, else ui_movies::DrawNode from
// r1 (the flush bits cleared, the outermost frame's saves stored as its
// prologue stores them, r3 the native's answer).
void Draw(PPCContext& ctx, uint8_t* base);

}  // namespace ui_movies_hooks
