// The movie draw walk natively (walk.h): the draw context's reset and the
// node transform, each step the translated function's guest instruction
// helper, so that both forms round alike.
#include "ui_movies/walk.h"

#include <bit>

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
#include "ui_movies/flags.h"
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
    for (uint32_t w = 0; w < 16; ++w) store_be<uint32_t>(base, at + 4 * w, w % 5 == 0 ? wk::kOneBits : 0u);
}

double Single(uint8_t* base, uint32_t at) { return ppc_ops::Lfs(base, at); }

// |v| > eps for the float at `at`: v negated unless above ZERO, so that a
// NaN is never above.
bool AboveEps(uint8_t* base, uint32_t at) {
    double v = Single(base, at);
    if (!(v > Single(base, wk::words::kZero))) v = ppc_ops::Fneg(v);
    return v > Single(base, wk::words::kEps);
}

// The float at `at` unequal to the title's word (a NaN is unequal).
bool Differs(uint8_t* base, uint32_t at, uint32_t word) { return !(Single(base, at) == Single(base, word)); }

// context.matrix := the matrix at `m` x context.matrix, noted under `key`.
void ComposeFrom(uint8_t* base, uint32_t context, uint32_t m, uint32_t key) {
    matrix_math::Multiply(base, context, m, context);
    interpolation::DrawState::Get().OnMultiply(base, context, m, context, key);
}

// The translation row of the identity at `m`: x and y, z the title's ZERO.
void Translation(uint8_t* base, uint32_t m, double x, double y) {
    ppc_ops::Stfs(base, m + el::kTranslateX, x);
    ppc_ops::Stfs(base, m + el::kTranslateY, y);
    ppc_ops::Stfs(base, m + el::kTranslateZ, Single(base, wk::words::kZero));
}

// fctiwz of the context's float at `at`, through the conversion doubleword.
uint32_t Truncated(uint8_t* base, uint32_t context, uint32_t at, uint32_t slot) {
    const double bits = ppc_ops::Fctiwz(Single(base, context + at));
    store_be<uint64_t>(base, slot, std::bit_cast<uint64_t>(bits));
    return load_be<uint32_t>(base, slot + 4);
}

void Clip(uint8_t* base, uint32_t context, uint32_t node, uint32_t frame) {
    uint32_t rect[wk::kClipWords];
    uint32_t any = 0;
    for (uint32_t k = 0; k < wk::kClipWords; ++k) any |= rect[k] = load_be<uint32_t>(base, node + nd::kClip + 4 * k);
    if (any == 0) return;
    const uint32_t slot = frame + wf::kConversion;
    const uint32_t tx = Truncated(base, context, el::kThirdRowX, slot);
    const uint32_t ty = Truncated(base, context, el::kThirdRowY, slot);
    const uint32_t moved = frame + wf::kMovedClip;
    uint32_t held = 0;
    for (uint32_t k = 0; k < wk::kClipWords; ++k) {
        rect[k] += k % 2 == 0 ? tx : ty;
        store_be<uint32_t>(base, moved + 4 * k, rect[k]);
        held |= load_be<uint32_t>(base, context + dc::kClip + 4 * k);
    }
    if (held == 0) {
        for (uint32_t k = 0; k < wk::kClipWords; ++k) store_be<uint32_t>(base, context + dc::kClip + 4 * k, rect[k]);
        return;
    }
    // Left and bottom the greater, top and right the smaller (signed).
    for (uint32_t k = 0; k < wk::kClipWords; ++k) {
        const uint32_t at = context + dc::kClip + 4 * k;
        const int32_t mine = static_cast<int32_t>(load_be<uint32_t>(base, at));
        const int32_t theirs = static_cast<int32_t>(load_be<uint32_t>(base, moved + 4 * k));
        const bool greater = k == 0 || k == 3;
        store_be<uint32_t>(base, at, static_cast<uint32_t>(greater ? (mine < theirs ? theirs : mine)
                                                                   : (mine > theirs ? theirs : mine)));
    }
    guest::LogRunning(kMergeClipLabel);
}

void Colour(uint8_t* base, uint32_t context, uint32_t node, uint32_t slot) {
    using namespace ppc_ops;
    for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t at = context + dc::kColour + 4 * c;
        double f = WordToSingleThrough(base, slot, load_be<uint32_t>(base, node + nd::kColour + 4 * c));
        f = Fmuls(f, Single(base, at));
        f = Fmuls(f, Single(base, wk::words::kColourFactor));
        Stfs(base, at, f);
    }
    const uint32_t alpha = context + dc::kColour + 12;
    Stfs(base, alpha, Fmuls(Single(base, node + nd::kAlpha), Single(base, alpha)));
}

}  // namespace

void ResetDrawContext(uint8_t* base, uint32_t context) {
    StoreIdentity(base, context + dc::kMatrix);
    for (uint32_t k = 0; k < wk::kClipWords; ++k) store_be<uint32_t>(base, context + dc::kClip + 4 * k, 0);
    const uint32_t one = load_be<uint32_t>(base, dc::kOne);
    for (uint32_t k = 0; k < 4; ++k) store_be<uint32_t>(base, context + dc::kColour + 4 * k, one);
    for (const uint32_t at : {dc::kSlots, dc::kTextList, dc::kWord, dc::kScaled}) store_be<uint32_t>(base, context + at, 0);
}

void ApplyTransform(uint8_t* base, uint32_t context, uint32_t node, uint32_t scratch) {
    using namespace ppc_ops;
    const uint32_t frame = scratch;
    store_be<uint32_t>(base, frame, frame + wf::kApplyTransform);  // the back chain
    Clip(base, context, node, frame);
    const uint32_t slot = frame + wf::kConversion;
    Colour(base, context, node, slot);

    const auto pivot = [&](uint32_t at) { return load_be<uint32_t>(base, node + at); };
    if (pivot(nd::kPivotX) != 0 || Differs(base, node + nd::kOffsetX, wk::words::kZero) || pivot(nd::kPivotY) != 0 ||
        Differs(base, node + nd::kOffsetY, wk::words::kZero)) {
        const uint32_t m = frame + wf::kFirstMatrix;
        StoreIdentity(base, m);
        const double x = Fadds(WordToSingleThrough(base, slot, pivot(nd::kPivotX)), Single(base, node + nd::kOffsetX));
        const double y = Fadds(WordToSingleThrough(base, slot, pivot(nd::kPivotY)), Single(base, node + nd::kOffsetY));
        Translation(base, m, x, y);
        ComposeFrom(base, context, m, ws::kTransformOffset);
    }

    if (AboveEps(base, node + nd::kRotation)) {
        const uint32_t angle = frame + wf::kAngle;
        Stfs(base, angle, Fmuls(Single(base, node + nd::kRotation), Single(base, wk::words::kRotationFactor)));
        const uint32_t m = frame + wf::kSecondMatrix;
        StoreIdentity(base, m);
        // RotateZ's rotation lives 80 bytes below its caller's frame.
        matrix_math::RotateZ(base, m, m, angle, frame - 80u);
        ComposeFrom(base, context, m, ws::kTransformRotation);
    }

    if (AboveEps(base, node + nd::kScaleX) || AboveEps(base, node + nd::kScaleY)) {
        const uint32_t m = frame + wf::kFirstMatrix;
        StoreIdentity(base, m);
        store_be<uint32_t>(base, m + el::kScaleX, load_be<uint32_t>(base, node + nd::kScaleX));
        store_be<uint32_t>(base, m + el::kScaleY, load_be<uint32_t>(base, node + nd::kScaleY));
        ComposeFrom(base, context, m, ws::kTransformScale);
        if (Differs(base, node + nd::kScaleX, wk::words::kOne) || Differs(base, node + nd::kScaleY, wk::words::kOne))
            store_be<uint32_t>(base, context + dc::kScaled, 1);
    }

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

void ForgetWalkFirstCallsForTesting() {
    for (guest::OnceLabel* label : {&kApplyTransformLabel, &kMergeClipLabel}) label->flag.store(0);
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
