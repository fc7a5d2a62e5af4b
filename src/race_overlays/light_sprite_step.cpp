/*
 * Moves a car's light sprites to their places on the body and lights them while the vehicle's byte
 * is set. The override enters through AdaptUpdateLightSprites, which builds the guest stack frame
 * and lends it to UpdateLightSprites as scratch space for the matrix and the points. For each
 * point the model has, the step works out a world position there and passes it to LightSpriteShow
 * and then LightSpriteSetPosition. That order matters, since the second writes only to a sprite
 * whose shown word is set. The returned LightStepEnd tells the adapter which r3 and floating-point
 * mode to leave.
 */
#include "race_overlays/light_sprite_step.h"

#include <bit>

#include "debug/draw_steps.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "matrix_math/transforms.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "race_overlays/accessors.h"
#include "race_overlays/car_overlays_lines.h"
#include "race_overlays/flags.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/views.h"
#include "records/car_overlays.h"
#include "records/car_overlays_light_step.h"
#include "records/overlay_sprites.h"
#include "records/overlay_views.h"

namespace race_overlays {
namespace {

namespace ls = car_overlays::light_step;
namespace os = overlay_sprites;
namespace lsr = overlay_sprites::light_sprite;

// The whole point is read before the first write, so overlapping source and destination still give
// the old source words.
void CopyPoint(uint8_t* base, uint32_t to, uint32_t from) {
    uint32_t words[4];
    for (uint32_t k = 0; k < 4; ++k) words[k] = Word(base, from + 4 * k);
    for (uint32_t k = 0; k < 4; ++k) SetWord(base, to + 4 * k, words[k]);
}

}  // namespace

// The shown word is not tested first, so a call on a sprite already shown starts it afresh: size,
// alpha and remaining time are reloaded from its params and a new variant is drawn.
void LightSpriteShow(uint8_t* base, uint32_t sprite, uint32_t point) {
    CopyPoint(base, sprite + lsr::kPosition, point);
    SetWord(base, sprite + lsr::kShown, 1);
    const uint32_t params = Word(base, sprite + lsr::kParams);
    SetWord(base, sprite + lsr::kSize, Word(base, params + lsr::params::kSize));
    SetWord(base, sprite + lsr::kAlphaFloat, Word(base, params + lsr::params::kAlpha));
    SetWord(base, sprite + lsr::kRemaining, Word(base, params + lsr::params::kLifetime));
    SetWord(base, sprite + lsr::kTextureIndex, 0);
    // Exactly one draw is taken per call; an extra or skipped one would shift the numbers later
    // callers get. A draw of 14 gives variant 2 (14 & 3).
    const uint32_t draw = Rand(base);
    SetWord(base, sprite + lsr::kUvVariant, draw & 3u);
    for (const uint32_t channel : {lsr::kRed, lsr::kGreen, lsr::kBlue}) SetWord(base, sprite + channel, lsr::kShownColour);
    const double alpha = static_cast<double>(guest::load_be<float>(base, sprite + lsr::kAlphaFloat));
    // Fctiwz leaves the integer in the low half of the double's bits, so the bit cast and the
    // narrowing extract it: an alpha of 200.9 is stored as 200.
    SetWord(base, sprite + lsr::kAlpha, static_cast<uint32_t>(std::bit_cast<uint64_t>(ppc_ops::Fctiwz(alpha))));
    guest::LogRunning(once::kLightSpriteShow);
}

// After LightSpriteShow with the same point this only repeats the copy. It matters when the
// vehicle's byte is 0 but the sprite is still shown from an earlier step: the light then keeps
// following the car.
void LightSpriteSetPosition(uint8_t* base, uint32_t sprite, uint32_t point) {
    if (Word(base, sprite + lsr::kShown) != 0) CopyPoint(base, sprite + lsr::kPosition, point);
    guest::LogRunning(once::kLightSpriteSetPosition);
}

LightStepEnd UpdateLightSprites(uint8_t* base, uint32_t co, uint32_t scratch) {
    const uint32_t view = View(base, co, Word(base, co + car_overlays::kOwnView));
    const uint32_t vehicle = Word(base, view + overlay_views::view::kVehicle);
    const uint32_t kept = Word(base, vehicle + overlay_views::vehicle::kWord2252);
    // This is the fourth word of the world point, +80 + 12. CopyPoint below overwrites it for each
    // present point, so ONE remains in the frame only when the model has none of them.
    SetWord(base, scratch + ls::kWorldW, Word(base, os::kOneWord));
    const uint32_t world = scratch + ls::kWorldPoint, matrix = scratch + ls::kBodyMatrix;
    LightStepEnd end{0, false};
    for (uint32_t point = ls::kFirstPoint; point < ls::kFirstPoint + ls::kPoints; ++point) {
        if (!OverlayViewHasPoint(base, view, point)) {
            end.r3 = 0;  // HasPoint's answer
            continue;
        }
        BodyMatrixCopy(base, matrix, view);
        OverlayViewPointPosition(base, scratch + ls::kModelPoint, view, point);
        CopyPoint(base, world, scratch + ls::kModelPoint);
        // The offset is taken off x before the transform, in the model's own space, so the shift
        // turns with the car.
        const double x = ppc_ops::Fsubs(static_cast<double>(guest::load_be<float>(base, world)),
                                        static_cast<double>(guest::load_be<float>(base, ls::kPointOffset)));
        guest::store_be<float>(base, world, static_cast<float>(x));
        bool transformed = false;
        // The step may be left out, so the flag is set inside the lambda. World then keeps the
        // untransformed point, and the end mode follows the last present point, not an earlier
        // one.
        debug::RunDrawStep(base, ls::fn::kTransform, [&] {
            matrix_math::Vec4Transform(base, world, matrix, world);
            transformed = true;
        });
        end.vector_mode = transformed;
        const uint32_t sprite = Word(base, co + ls::LightWord(point));
        // Read before the test for a missing sprite because that branch must return this byte as
        // r3.
        const uint32_t shown = VehicleByte2504(base, view);
        if (sprite == 0) {
            // qel-fix: a light whose word is 0 is left out, as the translated step does.
            ReportMissingStepChild(co, ls::LightWord(point), ls::fn::kStep);
            end.r3 = shown;  // the byte's answer, the last call's r3
            continue;
        }
        if (shown != 0) LightSpriteShow(base, sprite, world);
        LightSpriteSetPosition(base, sprite, world);
        end.r3 = sprite;
    }
    SetWord(base, co + ls::kKept, kept);
    guest::LogRunning(once::kUpdateLightSprites);
    return end;
}

namespace {

// The translated step's frame as it leaves it: LR at -8, r31 to r28 from
// -16 down and the back chain at -256; the native runs on the frame below.
void AdaptUpdateLightSprites(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const uint32_t frame = r1 - ls::kFrame;
    guest::store_be<uint32_t>(base, r1 - 8, static_cast<uint32_t>(ctx.lr));
    // Saves r31 at r1 - 16 for k = 0, down to r28 at r1 - 40 for k = 3.
    for (unsigned k = 0; k < ls::kFrameSaved; ++k) guest::store_be<uint64_t>(base, r1 - 16 - 8 * k, ctx.gpr(31 - k));
    guest::store_be<uint32_t>(base, frame, r1);
    const LightStepEnd end = UpdateLightSprites(base, static_cast<uint32_t>(ctx.r3), frame);
    ctx.r3 = end.r3;
    if (end.vector_mode) guest::SetFlushMode(ctx);
}

}  // namespace

}  // namespace race_overlays

// The step's override: the native on the translated function's own frame.
QEL_OVERRIDE(sub_821251C0, native_race_overlays, (&race_overlays::AdaptUpdateLightSprites))
