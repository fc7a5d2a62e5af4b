// The movie draw walk natively (walk.h): the draw context's reset and the
// node transform, each step the translated function's guest instruction
// helper, so that both forms round alike.
#include "ui_movies/walk.h"

#include <atomic>
#include <bit>
#include <cassert>
#include <initializer_list>

#include "debug/flags.h"
#include "debug/pause_movie_watch.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "interpolation/draw_state.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_walk.h"
#include "records/ui_movies.h"
#include "ui_movies/accessors.h"
#include "ui_movies/flags.h"
#include "ui_movies/frame_words.h"
#include "ui_movies/game_text_items.h"
#include "ui_movies/override_table.h"

namespace ui_movies {
namespace {

namespace wk = walk;
namespace nd = walk::node;
namespace el = walk::element;
namespace dc = draw_context;
namespace wf = walk::frames;
namespace ws = walk::sites;
using guest::load_be;
using guest::store_be;

QEL_ONCE_LABEL(kApplyTransformLabel, "sub_8259E6C8 UiMovie::ApplyTransform")
QEL_ONCE_LABEL(kMergeClipLabel, "sub_8259D730 (merged into UiMovie::ApplyTransform)")

// The identity at `at` from the literals 1.0 and 0.0.
void StoreIdentity(uint8_t* base, uint32_t at) {
    // The words divisible by 5 (0, 5, 10 and 15) are the diagonal of the 4 x 4 matrix. All sixteen
    // are written, so whatever the scratch memory held before is gone.
    for (uint32_t w = 0; w < 16; ++w) store_be<uint32_t>(base, at + 4 * w, w % 5 == 0 ? wk::kOneBits : 0u);
}

double Single(uint8_t* base, uint32_t at) { return ppc_ops::Lfs(base, at); }

// |v| > eps for the float at `at`: v negated unless above ZERO, so that a
// NaN is never above.
bool AboveEps(uint8_t* base, uint32_t at) {
    double v = Single(base, at);
    // With -2.0 the first comparison fails, v becomes 2.0 and is measured against eps as a
    // magnitude, so a mirrored (negative) scale counts as much as a positive one.
    if (!(v > Single(base, wk::words::kZero))) v = ppc_ops::Fneg(v);
    return v > Single(base, wk::words::kEps);
}

// The float at `at` unequal to the title's word (a NaN is unequal).
bool Differs(uint8_t* base, uint32_t at, uint32_t word) { return !(Single(base, at) == Single(base, word)); }

// context.matrix := the matrix at `m` x context.matrix, noted under `key`.
void ComposeFrom(uint8_t* base, uint32_t context, uint32_t m, uint32_t key) {
    // The context's own address is passed as its matrix, so this relies on the matrix lying at the
    // start of the context. The context is both the second factor and the destination; the draw
    // state is told after the product has been stored.
    matrix_math::Multiply(base, context, m, context);
    interpolation::DrawState::Get().OnMultiply(base, context, m, context, key);
}

// The translation row of the identity at `m`: x and y, z the title's ZERO.
void Translation(uint8_t* base, uint32_t m, double x, double y) {
    // Writes three words and no others: the caller must have stored the identity at `m` first, or
    // leftovers of an earlier matrix in the same scratch would enter the product.
    ppc_ops::Stfs(base, m + el::kTranslateX, x);
    ppc_ops::Stfs(base, m + el::kTranslateY, y);
    ppc_ops::Stfs(base, m + el::kTranslateZ, Single(base, wk::words::kZero));
}

// fctiwz of the context's float at `at`, through the conversion doubleword.
uint32_t Truncated(uint8_t* base, uint32_t context, uint32_t at, uint32_t slot) {
    // The conversion rounds toward zero (12.9 gives 12, -3.7 gives -3) and leaves the integer in
    // the low half of the doubleword. Stored big-endian, that half is at slot + 4.
    const double bits = ppc_ops::Fctiwz(Single(base, context + at));
    store_be<uint64_t>(base, slot, std::bit_cast<uint64_t>(bits));
    return load_be<uint32_t>(base, slot + 4);
}

// Narrows the context's clip rectangle by the node's. The node's rectangle is moved by the
// context's position as it stands before this node's own matrices are composed, so it is measured
// in the parent's space.
void Clip(uint8_t* base, uint32_t context, uint32_t node, uint32_t frame) {
    uint32_t rect[wk::kClipWords];
    uint32_t any = 0;
    for (uint32_t k = 0; k < wk::kClipWords; ++k) any |= rect[k] = load_be<uint32_t>(base, node + nd::kClip + 4 * k);
    // Four zero words mean that the node has no clip of its own; the context then keeps the
    // rectangle it inherited, and the frame's scratch words stay untouched.
    if (any == 0) return;
    const uint32_t slot = frame + wf::kConversion;
    const uint32_t tx = Truncated(base, context, el::kThirdRowX, slot);
    const uint32_t ty = Truncated(base, context, el::kThirdRowY, slot);
    const uint32_t moved = frame + wf::kMovedClip;
    uint32_t held = 0;
    for (uint32_t k = 0; k < wk::kClipWords; ++k) {
        // Words 0 and 2 are horizontal and take tx, words 1 and 3 are vertical and take ty. The
        // unsigned addition wraps, which gives the right two's complement result for negative
        // positions.
        rect[k] += k % 2 == 0 ? tx : ty;
        store_be<uint32_t>(base, moved + 4 * k, rect[k]);
        held |= load_be<uint32_t>(base, context + dc::kClip + 4 * k);
    }
    // A context whose four words are all zero holds no clip yet, so the moved rectangle is taken
    // whole. Merging with the zeros instead would pull the edges to 0.
    if (held == 0) {
        for (uint32_t k = 0; k < wk::kClipWords; ++k) store_be<uint32_t>(base, context + dc::kClip + 4 * k, rect[k]);
        return;
    }
    // Left and bottom the greater, top and right the smaller (signed).
    for (uint32_t k = 0; k < wk::kClipWords; ++k) {
        // The intersection, with top above bottom in value: a held {0, 100, 200, 0} and a moved
        // {50, 150, 120, 20} give {50, 100, 120, 20}. The words are compared as signed because an
        // edge at -5 is stored as 0xFFFFFFFB and would otherwise count as the greatest.
        const uint32_t at = context + dc::kClip + 4 * k;
        const int32_t mine = static_cast<int32_t>(load_be<uint32_t>(base, at));
        const int32_t theirs = static_cast<int32_t>(load_be<uint32_t>(base, moved + 4 * k));
        const bool greater = k == 0 || k == 3;
        store_be<uint32_t>(base, at, static_cast<uint32_t>(greater ? (mine < theirs ? theirs : mine)
                                                                   : (mine > theirs ? theirs : mine)));
    }
    guest::LogRunning(kMergeClipLabel);
}

// Multiplies the node's colour into the context's in place, so that a child working on a copy of
// the context starts from the product of its ancestors' colours.
void Colour(uint8_t* base, uint32_t context, uint32_t node, uint32_t slot) {
    using namespace ppc_ops;
    // The node keeps its first three channels as integer words, which are converted through the
    // frame's slot and brought to scale by the colour factor. Each product is rounded to single,
    // so regrouping the two multiplications could change the last bit.
    for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t at = context + dc::kColour + 4 * c;
        double f = WordToSingleThrough(base, slot, load_be<uint32_t>(base, node + nd::kColour + 4 * c));
        f = Fmuls(f, Single(base, at));
        f = Fmuls(f, Single(base, wk::words::kColourFactor));
        Stfs(base, at, f);
    }
    // Alpha is already a float in the node, so it takes neither the conversion nor the colour
    // factor.
    const uint32_t alpha = context + dc::kColour + 12;
    Stfs(base, alpha, Fmuls(Single(base, node + nd::kAlpha), Single(base, alpha)));
}

}  // namespace

// Puts the context in the state the walk reads as "nothing inherited": zero clip words mean no
// clip to Clip, and a zero text list makes QueueText queue nothing. It has to run before
// ui_movies_hooks::Draw, which stores the slot array, the text list and kWord that this clears.
void ResetDrawContext(uint8_t* base, uint32_t context) {
    StoreIdentity(base, context + dc::kMatrix);
    for (uint32_t k = 0; k < wk::kClipWords; ++k) store_be<uint32_t>(base, context + dc::kClip + 4 * k, 0);
    // The title's literal is copied as a bit pattern, without a float conversion, into all four
    // channels.
    const uint32_t one = load_be<uint32_t>(base, dc::kOne);
    for (uint32_t k = 0; k < 4; ++k) store_be<uint32_t>(base, context + dc::kColour + 4 * k, one);
    for (const uint32_t at : {dc::kSlots, dc::kTextList, dc::kWord, dc::kScaled}) store_be<uint32_t>(base, context + at, 0);
}

// Composes up to four matrices, each put in front of the context's, so a point meets them in
// reverse order: minus pivot, scale, rotation, then pivot plus offset, then the parent's matrix.
// With pivot 10, offset 5, scale 2 and no rotation, x = 12 becomes 2, 4 and then 19, while the
// pivot itself lands on 15. Changing the order of the blocks changes the picture.
void ApplyTransform(uint8_t* base, uint32_t context, uint32_t node, uint32_t scratch) {
    using namespace ppc_ops;
    const uint32_t frame = scratch;
    // `scratch` is the bottom of the frame, not the caller's stack pointer: callers pass their own
    // frame less kApplyTransform, so that this word points back at that frame.
    store_be<uint32_t>(base, frame, frame + wf::kApplyTransform);  // the back chain
    // Must come before the matrices are composed, since it reads the position from the context's
    // matrix.
    Clip(base, context, node, frame);
    const uint32_t slot = frame + wf::kConversion;
    Colour(base, context, node, slot);

    const auto pivot = [&](uint32_t at) { return load_be<uint32_t>(base, node + at); };
    // The pivots are integer words and are tested as such; the offsets are floats. When all four
    // are zero the block is skipped, so no product is made and none is noted with the draw state.
    if (pivot(nd::kPivotX) != 0 || Differs(base, node + nd::kOffsetX, wk::words::kZero) || pivot(nd::kPivotY) != 0 ||
        Differs(base, node + nd::kOffsetY, wk::words::kZero)) {
        // The two scratch matrices are used in turn, the first here and for the scale, the second
        // for the rotation and the pivot. That is why every block stores the identity again before
        // it fills in its own words.
        const uint32_t m = frame + wf::kFirstMatrix;
        StoreIdentity(base, m);
        const double x = Fadds(WordToSingleThrough(base, slot, pivot(nd::kPivotX)), Single(base, node + nd::kOffsetX));
        const double y = Fadds(WordToSingleThrough(base, slot, pivot(nd::kPivotY)), Single(base, node + nd::kOffsetY));
        Translation(base, m, x, y);
        ComposeFrom(base, context, m, ws::kTransformOffset);
    }

    if (AboveEps(base, node + nd::kRotation)) {
        const uint32_t angle = frame + wf::kAngle;
        // The angle goes through guest memory because RotateZ takes its address. The product with
        // the rotation factor is rounded to single first.
        Stfs(base, angle, Fmuls(Single(base, node + nd::kRotation), Single(base, wk::words::kRotationFactor)));
        const uint32_t m = frame + wf::kSecondMatrix;
        StoreIdentity(base, m);
        // RotateZ's rotation lives 80 bytes below its caller's frame.
        matrix_math::RotateZ(base, m, m, angle, frame - 80u);
        ComposeFrom(base, context, m, ws::kTransformRotation);
    }

    // One scale above eps is enough to compose both. The walk drops children with either scale
    // within eps before they get here, but it does not test its root node, which can therefore
    // reach this line with both too small and be left unscaled.
    if (AboveEps(base, node + nd::kScaleX) || AboveEps(base, node + nd::kScaleY)) {
        const uint32_t m = frame + wf::kFirstMatrix;
        StoreIdentity(base, m);
        // The scales are moved as bit patterns, so they reach the matrix unrounded.
        store_be<uint32_t>(base, m + el::kScaleX, load_be<uint32_t>(base, node + nd::kScaleX));
        store_be<uint32_t>(base, m + el::kScaleY, load_be<uint32_t>(base, node + nd::kScaleY));
        ComposeFrom(base, context, m, ws::kTransformScale);
        // The mark is set here and not cleared by a later node with scale 1.
        if (Differs(base, node + nd::kScaleX, wk::words::kOne) || Differs(base, node + nd::kScaleY, wk::words::kOne))
            store_be<uint32_t>(base, context + dc::kScaled, 1);
    }

    // Takes the pivot out again, without the offset, so that rotation and scale turn about it. The
    // negation is on the integer word: 10 becomes 0xFFFFFFF6, the word for -10.
    if (pivot(nd::kPivotX) != 0 || pivot(nd::kPivotY) != 0) {
        const uint32_t m = frame + wf::kSecondMatrix;
        StoreIdentity(base, m);
        const double x = WordToSingleThrough(base, slot, 0u - pivot(nd::kPivotX));
        const double y = WordToSingleThrough(base, slot, 0u - pivot(nd::kPivotY));
        Translation(base, m, x, y);
        ComposeFrom(base, context, m, ws::kTransformPivot);
    }
    guest::LogRunning(kApplyTransformLabel);
}

namespace {

namespace ti = text_item;

QEL_ONCE_LABEL(kDrawNodeLabel, "sub_8259F848 UiMovie::DrawNode")
QEL_ONCE_LABEL(kCopyLabel, "sub_8259D9F8 DrawContext::Copy")
QEL_ONCE_LABEL(kQueueTextLabel, "sub_8259F770 UiMovie::QueueText")
QEL_ONCE_LABEL(kAppendLabel, "sub_8259F700 TextList::Append")
QEL_ONCE_LABEL(kCopyQueuedLabel, "sub_8259E620 TextItem::CopyQueued")

// DrawContext::Copy(destination, source) called from `sp` with the caller's
// r31 and r30.
void CopyContext(uint8_t* base, uint32_t sp, uint32_t return_address, uint64_t r31, uint64_t r30,
                 uint32_t destination, uint32_t source) {
    OpenFrame(base, sp, wf::kCopyContext, return_address, {r31, r30});
    // Stored ahead of the matrix copy, so that any of these words the copy also writes end up with
    // the source's value.
    for (const uint32_t at : el::kRowW) store_be<uint32_t>(base, destination + at, wk::kOneBits);
    matrix_math::Copy(base, destination, source);
    interpolation::DrawState::Get().OnCopy(base, destination, source, ws::kCopyContextMatrix);
    // Copies the block of words that starts at the clip; the matrix before it has been dealt with
    // above.
    for (uint32_t w = 0; w < wk::kContextWords; ++w)
        store_be<uint32_t>(base, destination + dc::kClip + 4 * w, load_be<uint32_t>(base, source + dc::kClip + 4 * w));
    guest::LogRunning(kCopyLabel);
}

// TextItem::CopyQueued(destination, source) called from `sp`.
void CopyQueued(uint8_t* base, uint32_t sp, uint64_t r31, uint64_t r30, uint32_t destination, uint32_t source) {
    // The return address is fixed because Append is the one caller here. The node word, the matrix
    // and the run of words from the depth onward are copied separately, so that the matrix copy
    // can be noted with the draw state.
    OpenFrame(base, sp, wf::kCopyQueued, ws::kAppendCopy, {r31, r30});
    store_be<uint32_t>(base, destination + ti::kNode, load_be<uint32_t>(base, source + ti::kNode));
    matrix_math::Copy(base, destination + ti::kMatrix, source + ti::kMatrix);
    interpolation::DrawState::Get().OnCopy(base, destination + ti::kMatrix, source + ti::kMatrix,
                                           ws::kCopyQueuedMatrix);
    for (uint32_t w = 0; w < wk::kCopiedItemWords; ++w)
        store_be<uint32_t>(base, destination + ti::kDepth + 4 * w, load_be<uint32_t>(base, source + ti::kDepth + 4 * w));
    guest::LogRunning(kCopyQueuedLabel);
}

// TextList::Append(list, item) called from `sp`, for a list with room (the
// walk hands a full one to the translation, whose Reserve grows it).
void Append(uint8_t* base, uint32_t sp, uint64_t r31, uint64_t r30, uint32_t list, uint32_t item) {
    const uint32_t frame = OpenFrame(base, sp, wf::kAppend, ws::kQueueTextAppend, {r31, r30});
    const uint32_t count = load_be<uint32_t>(base, list + 8);
    // A list holds its items' address at +0, its capacity at +4 and its count at +8. An item takes
    // 1 << kShift bytes, so with a count of 2 the new one goes to items + (2 << kShift). Nothing
    // here checks the capacity: TextForTheTranslation has to have answered false first.
    const uint32_t slot = load_be<uint32_t>(base, list + 0) + (count << ti::kShift);
    store_be<uint32_t>(base, list + 8, count + 1);
    CopyQueued(base, frame, list, item, slot, item);
    guest::LogRunning(kAppendLabel);
}

// UiMovie::QueueText(context, container, node, sum) called from the DrawNode
// frame `sp` (whose r31, r30, r29 it saves).
void QueueText(uint8_t* base, uint32_t sp, const WalkRegisters& walk, uint32_t context, uint32_t node, uint64_t sum) {
    using namespace ppc_ops;
    const uint32_t frame = OpenFrame(base, sp, wf::kQueueText, ws::kDrawNodeText, {walk.r[5], walk.r[4], walk.r[3]});
    SaveRegisters(base, frame, ws::kQueueTextTransform, {context, node});
    // The transform comes before the item is filled, so the item gets the matrix, colour and clip
    // with this node's own already applied. It also runs when there is no text list and nothing is
    // queued.
    ApplyTransform(base, context, node, frame - wf::kApplyTransform);
    const uint32_t list = load_be<uint32_t>(base, context + dc::kTextList);
    if (list != 0) {
        const uint32_t item = frame + wf::kTemporaryItem;
        MakeTextItem(base, item);
        store_be<uint32_t>(base, item + ti::kNode, node);
        matrix_math::Copy(base, item + ti::kMatrix, context);
        interpolation::DrawState::Get().OnCopy(base, item + ti::kMatrix, context, ws::kQueueTextMatrix);
        const uint32_t sum_word = frame + wf::kSumWord;
        // The sum is stored as a 64-bit integer, loaded back as a double's bits and converted by
        // Fcfid; the scaled depth is then rounded to single.
        store_be<uint64_t>(base, sum_word, sum);
        const double depth = Fmuls(Fcfid(Lfd(base, sum_word)), Single(base, wk::words::kDepthScale));
        Stfs(base, item + ti::kDepth, depth);
        for (uint32_t w = 0; w < 4; ++w)
            store_be<uint32_t>(base, item + ti::kColour + 4 * w, load_be<uint32_t>(base, context + dc::kColour + 4 * w));
        for (uint32_t w = 0; w < wk::kClipWords; ++w)
            store_be<uint32_t>(base, item + ti::kClip + 4 * w, load_be<uint32_t>(base, context + dc::kClip + 4 * w));
        Append(base, frame, context, node, list, item);
        // The temporary is cleared after Append has copied it into the list.
        ClearTextItem(base, item);
    }
    guest::LogRunning(kQueueTextLabel);
}

// Whether the translated QueueText must queue the text: a sum the title's
// conversion takes past 32 bits, or a full list (its Reserve grows it).
bool TextForTheTranslation(uint8_t* base, uint32_t context, uint64_t sum) {
    // A sum of 0xFFFFFFFF can still be queued natively, 0x100000000 can not.
    if (sum >> 32 != 0) return true;
    const uint32_t list = load_be<uint32_t>(base, context + dc::kTextList);
    // A missing list is not a full one: QueueText handles 0 itself. A list with capacity 4 is full
    // at a count of 4.
    return list != 0 && load_be<uint32_t>(base, list + 8) >= load_be<uint32_t>(base, list + 4);
}

}  // namespace

// Draws a node's subtree depth first. The context is transformed in place and stays so for the
// caller, while each child works on a copy. `sum` is the total of the layer words on the way down
// from the root, and `sp` is the guest stack pointer below which the frame is laid out. Groups and
// scenes recurse; pictures, primitives and some texts go out through `callback`.
uint32_t DrawNode(uint8_t* base, uint32_t context, uint32_t container, uint32_t node, uint64_t sum, uint32_t sp,
                  WalkCallback callback, void* data) {
    const uint32_t frame = sp - wf::kDrawNode;
    store_be<uint32_t>(base, frame, sp);
    SaveRegisters(base, frame, ws::kDrawNodeTransform, {context, container});
    ApplyTransform(base, context, node, frame - wf::kApplyTransform);
    // The count is signed, so a zero or negative one draws no children.
    const int32_t count = static_cast<int32_t>(load_be<uint32_t>(base, node + nd::kChildCount));
    const uint32_t first = load_be<uint32_t>(base, node + nd::kFirstChild);
    if (count > 0) {
        const uint32_t copy = frame + wf::kChildContext;
        // Children are visited from last to first: first 12 and count 3 give 14, 13, 12. The
        // loop's end test is signed so that with a first of 0 the index can step to -1 and stop.
        uint32_t index = first + static_cast<uint32_t>(count) - 1;
        do {
            const uint32_t child = Child(base, container, index);
            // r26 the child, r27 the index, r28 the first, r29 the sum, r30
            // the container, r31 the context.
            const WalkRegisters walk{{child, index, first, sum, container, context}};
            // Hides the child together with its whole subtree, before a copy is made. In a
            // do-while loop `continue` goes to the condition, so the index is still decremented.
            if (load_be<uint32_t>(base, child + nd::kVisible) == 0 || !AboveEps(base, child + nd::kScaleX) ||
                !AboveEps(base, child + nd::kScaleY))
                continue;
            // Every sibling uses the same place in this frame, and the fresh copy keeps one
            // child's transform from reaching the next. Deeper levels build their frames below
            // this one, so their copies do not overlap it.
            CopyContext(base, frame, ws::kDrawNodeCopy, context, container, copy, context);
            const uint32_t kind = load_be<uint32_t>(base, child + nd::kTag);
            // The layer word is added without sign extension: a sum of 5 and a layer of 0xFFFFFFFF
            // make 0x100000004, not 4. Such a sum is what sends a text to the translation.
            const uint64_t child_sum = sum + load_be<uint32_t>(base, child + nd::kLayer);
            const std::initializer_list<uint64_t> saves = {walk.r[5], walk.r[4], walk.r[3],
                                                           walk.r[2], walk.r[1], walk.r[0]};
            if (kind == tag::kGroup || kind == tag::kScene) {
                const bool scene = kind == tag::kScene;
                SaveRegisters(base, frame, scene ? ws::kDrawNodeScene : ws::kDrawNodeGroup, saves);
                // A scene becomes the container in which its own children's indices are looked up;
                // a group's children stay in the current container.
                DrawNode(base, copy, scene ? child : container, child, child_sum, frame, callback, data);
            } else if (kind == tag::kPicture) {
                callback(data, DrawCall::kPicture, copy, container, child, child_sum, frame, ws::kDrawNodePicture,
                         walk);
            } else if (kind == tag::kPrimitive) {
                callback(data, DrawCall::kPrimitive, copy, container, child, child_sum, frame,
                         ws::kDrawNodePrimitive, walk);
            } else if (kind == tag::kText) {
                // Decided before the copy is transformed, because the translated QueueText applies
                // the node's transform itself and would otherwise apply it a second time.
                if (TextForTheTranslation(base, copy, child_sum)) {
                    callback(data, DrawCall::kText, copy, container, child, child_sum, frame, ws::kDrawNodeText,
                             walk);
                } else {
                    QueueText(base, frame, walk, copy, child, child_sum);
                }
            }
        } while (static_cast<int32_t>(--index) >= static_cast<int32_t>(first));
    }
    guest::LogRunning(kDrawNodeLabel);
    return context;
}

void ForgetWalkFirstCallsForTesting() {
    for (guest::OnceLabel* label : {&kApplyTransformLabel, &kMergeClipLabel, &kDrawNodeLabel, &kCopyLabel,
                                    &kQueueTextLabel, &kAppendLabel, &kCopyQueuedLabel})
        label->flag.store(0);
}

}  // namespace ui_movies

namespace ui_movies {
namespace {

// sub_8259D930: the reset; r3 as it came.
void AdaptResetDrawContext(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ResetDrawContext(base, guest::Low(ctx.r3));
}

#define UM_WALK_ROW(address, name, adapter)                                                         \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, &adapter, \
                       &FLAGS_native_ui_movies_storage_},
// The same row list also generates the overrides below, so the table and the installed functions
// cannot name different addresses. More rows than kWalkOverrideCount would not compile.
constexpr std::array<guest::OverrideRow, kWalkOverrideCount> kRows = {{UI_MOVIE_WALK_ROWS(UM_WALK_ROW)}};
#undef UM_WALK_ROW
static_assert(guest::AddressesUnique(kRows));

}  // namespace

const std::array<guest::OverrideRow, kWalkOverrideCount> kWalkOverrides = kRows;

}  // namespace ui_movies

#define UM_WALK_OVERRIDE(address, name, adapter) \
    QEL_OVERRIDE(sub_##address, native_ui_movies, (&::ui_movies::adapter))
UI_MOVIE_WALK_ROWS(UM_WALK_OVERRIDE)
#undef UM_WALK_OVERRIDE

namespace ui_movies {
namespace {

QEL_ONCE_LABEL(kDrawLabel, "sub_8259FA00 UiMovie::Draw")
std::atomic<uint8_t> unknown_kind_once{0};

}  // namespace

// Leads from the native walk to a guest function: the context's registers are set to what the
// translated DrawNode would hold at that call, and put back afterwards. registers.r[0] is r26 and
// r[5] is r31.
uint32_t CallFromWalk(void* data, DrawCall kind, uint32_t r3, uint32_t r4, uint32_t r5, uint64_t r6, uint32_t sp,
                      uint32_t return_address, const WalkRegisters& registers) {
    const WalkData& walk = *static_cast<const WalkData*>(data);
    PPCContext& ctx = *walk.ctx;
    // r1, LR and r26 to r31 are kept on the host side, so the walk's caller finds them unchanged
    // whatever the guest call leaves in them.
    const uint64_t r1 = ctx.r1, lr = ctx.lr;
    uint64_t kept[6];
    for (unsigned k = 0; k < 6; ++k) kept[k] = ctx.gpr(26 + k);
    ctx.r1 = sp;
    ctx.lr = return_address;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    for (unsigned k = 0; k < 6; ++k) ctx.gpr(26 + k) = registers.r[k];
    switch (kind) {
        // The calls use the plain sub_ names rather than the __imp__ ones, so an override of one
        // of these functions takes effect here too.
        case DrawCall::kPicture: sub_8259ED40(ctx, walk.base); break;
        case DrawCall::kPrimitive: sub_8259F348(ctx, walk.base); break;
        case DrawCall::kText: sub_8259F770(ctx, walk.base); break;
        default:
            // The walk makes kinds 0 to 2 only.
            assert(false && "no such draw kind");
            // Reached where assert is compiled out: it logs, calls nothing and goes on to restore
            // the registers.
            guest::LogOnceAs(unknown_kind_once, "a draw kind the walk does not make, nothing drawn: ", "CallFromWalk");
            break;
    }
    ctx.r1 = r1;
    ctx.lr = lr;
    for (unsigned k = 0; k < 6; ++k) ctx.gpr(26 + k) = kept[k];
    // The guest function may have changed the flush bits, and the walk goes on with float
    // arithmetic for the next child.
    guest::ClearFlushMode(ctx);
    return guest::Low(ctx.r3);
}

}  // namespace ui_movies

namespace ui_movies_hooks {

// Turns Draw's arguments (context, scene, slot array, text list, word) into DrawNode's (context,
// container, node, sum). The incoming r5 and r6 have to be stored in the context before they are
// overwritten.
void Draw(PPCContext& ctx, uint8_t* base) {
    namespace dc = ui_movies::draw_context;
    const uint32_t context = guest::Low(ctx.r3);
    guest::store_be<uint32_t>(base, context + dc::kWord, guest::Low(ctx.r7));
    guest::store_be<uint32_t>(base, context + dc::kSlots, guest::Low(ctx.r5));
    guest::store_be<uint32_t>(base, context + dc::kTextList, guest::Low(ctx.r6));
    // r4 stays as it is, so the scene serves both as the container and as the root node, with a
    // sum of 0.
    ctx.r5 = guest::Low(ctx.r4);
    ctx.r6 = 0;
    if (!FLAGS_native_ui_movies_storage_().get()) {
        sub_8259F848(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    const uint32_t sp = guest::Low(ctx.r1);
    // Draw has no frame of its own: these are the words DrawNode's entry would save, placed
    // relative to the caller's r1, with the caller's LR.
    ui_movies::SaveRegisters(base, sp, guest::Low(ctx.lr), {ctx.r31, ctx.r30, ctx.r29, ctx.r28, ctx.r27, ctx.r26});
    // Lives on the host stack for the length of the walk; CallFromWalk gets it back as its untyped
    // `data`.
    ui_movies::WalkData data{&ctx, base};
    const uint32_t scene = guest::Low(ctx.r4);
    ctx.r3 = ui_movies::DrawNode(base, context, scene, scene, 0, sp, &ui_movies::CallFromWalk, &data);
    guest::LogRunning(ui_movies::kDrawLabel);
}

}  // namespace ui_movies_hooks

// The debugging aids' override of UiMovie::Draw: the hook always, with the
// pause-movie log's watch around it while log_pause_movie is set.
extern "C" void sub_8259FA00(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_log_pause_movie_storage_().get()) {
        ui_movies_hooks::Draw(ctx, base);
        return;
    }
    // The watch has to be built before the draw and After called once it is done, so that it
    // brackets the whole walk.
    const debug::PauseMovieWatch watch(base, "8259FA00", ctx);
    ui_movies_hooks::Draw(ctx, base);
    watch.After(base);
}
