// The steps the fixed and the car-sized views share between their
// activations and their per-tick updates: the lens step (the display
// record's size and the views' angle turned into the viewport's zoom) and
// the near plane and roll after it.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/race_cameras.h"
#include "title_word_loads.h"
#include "video_output_lookup.h"

namespace fixed_view_steps {

inline uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The doubleword of the caller's frame that the word-to-float conversions
// pass through.
inline constexpr uint32_t kConversionSlot = 80;

// The title words, through their page in r11.
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

// The lens step, zoom part: r3 := the display record (the application's slot
// 7, then slot 3), its signed word +296 to a float in f2, the views' angle in
// f1, RaceCameras::ZoomFromAngle; the zoom is kept in f31 and handed to
// Viewport::SetZoom(r30, zoom). `first_return` is the return address of the
// first slot call; the next calls return 16, 28 and 40 bytes after it.
inline void LensZoom(PPCContext& ctx, uint8_t* base, uint32_t first_return) {
    namespace rc = race_cameras;
    video_output_lookup::VideoOutputInto3(ctx, base, first_return);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + rc::display::kSize);  // lwz r11,296(r3)
    ppc_ops::EnterScalar(ctx);
    ctx.f2 = ppc_ops::WordToSingleThrough(base, Low32(ctx.r1) + kConversionSlot, ctx.r11);
    ctx.f1 = LoadK(ctx, base, rc::k::kViewAngle);
    ppc_ops::Call(ctx, base, &sub_82152548, first_return + 28);  // RaceCameras::ZoomFromAngle
    ppc_ops::EnterScalar(ctx);
    ctx.f31 = ctx.f1;  // fmr f31,f1
    ctx.r3 = ctx.r30;
    ppc_ops::Call(ctx, base, &sub_820AAE90, first_return + 40);  // Viewport::SetZoom
    ppc_ops::EnterScalar(ctx);
}

// The car-sized near plane: (r30 +1868 / r30 +1864) * the zoom in f31.
inline double ScaledNear(PPCContext& ctx, uint8_t* base) {
    namespace view = race_cameras::view;
    ctx.f0 = ppc_ops::Lfs(base, Low32(ctx.r30) + view::kNearNumerator);
    ctx.f13 = ppc_ops::Lfs(base, Low32(ctx.r30) + view::kNearDenominator);
    ctx.f0 = ppc_ops::Fdivs(ctx.f0, ctx.f13);
    return ppc_ops::Fmuls(ctx.f0, ctx.f31);
}

// The near plane in f1 to CameraPasses::SetNear, then Viewport::SetRoll(r30,
// K34); the calls return to `first_return` and 12 bytes after it.
inline void NearAndRoll(PPCContext& ctx, uint8_t* base, double near_plane, uint32_t first_return) {
    ctx.f1 = near_plane;
    ppc_ops::Call(ctx, base, &sub_820AA368, first_return);  // CameraPasses::SetNear
    ppc_ops::EnterScalar(ctx);
    ctx.f1 = LoadK(ctx, base, race_cameras::k::kZero);
    ctx.r3 = ctx.r30;
    ppc_ops::Call(ctx, base, &sub_820AA2D0, first_return + 12);  // Viewport::SetRoll
    ppc_ops::EnterScalar(ctx);
}

}  // namespace fixed_view_steps
