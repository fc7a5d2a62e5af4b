#include "race_overlays/particle_steps.h"

#include <bit>

#include "debug/draw_steps.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "matrix_math/transforms.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "race_overlays/accessors.h"
#include "race_overlays/car_overlays_lines.h"
#include "race_overlays/flags.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/particle_lists.h"
#include "race_overlays/particle_updates.h"
#include "race_overlays/views.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/particle_lists.h"
#include "vehicle_accessors/race_members.h"

namespace race_overlays {
namespace {

namespace es = car_overlays::effect_steps;
namespace frames = car_overlays::effect_steps::frames;

// The model's point `point` in world space at frame +80 (the matrix at
// +112, the point as the model gives it at +96), its x less the light
// points' offset first when `shift`: false when the model lacks it.
bool TakePoint(uint8_t* base, uint32_t view, uint32_t point, uint32_t frame, bool shift) {
    if (!OverlayViewHasPoint(base, view, point)) return false;
    const uint32_t world = frame + frames::kWorldPoint, matrix = frame + frames::kBodyMatrix;
    BodyMatrixCopy(base, matrix, view);
    OverlayViewPointPosition(base, frame + frames::kModelPoint, view, point);
    uint32_t words[4];
    for (uint32_t k = 0; k < 4; ++k) words[k] = Word(base, frame + frames::kModelPoint + 4 * k);
    for (uint32_t k = 0; k < 4; ++k) SetWord(base, world + 4 * k, words[k]);
    if (shift) {
        ppc_ops::Stfs(base, world, ppc_ops::Fsubs(ppc_ops::Lfs(base, world), ppc_ops::Lfs(base, es::words::kPointOffset)));
    }
    debug::RunDrawStep(base, es::fn::kTransform, [&] { matrix_math::Vec4Transform(base, world, matrix, world); });
    return true;
}

// The list in the step's word, 0 left out with its line.
uint32_t StepList(uint8_t* base, uint32_t co, uint32_t word, uint32_t step) {
    const uint32_t list = Word(base, co + word);
    if (list == 0) ReportMissingStepChild(co, word, step);
    return list;
}

// ONE at frame +92 and the own view.
uint32_t OpenStep(uint8_t* base, uint32_t co, uint32_t frame) {
    const uint32_t view = View(base, co, Word(base, co + car_overlays::kOwnView));
    SetWord(base, frame + frames::kPointW, Word(base, es::words::kOne));
    return view;
}

}  // namespace

bool UpdateParticlesB(uint8_t* base, uint32_t co, uint32_t frame) {
    for (uint32_t j = 0; j < es::kPoints; ++j) {
        const uint32_t list = Word(base, co + es::SetB(j));
        if (list == 0) continue;
        const uint32_t count = Word(base, list + particle_lists::b::kCount);
        if (count == 0 || count == 0xFFFFFFFFu) return false;
    }
    const uint32_t view = OpenStep(base, co, frame);
    if (vehicle_accessors::DebugSwitchOff() == 0) {
        for (uint32_t j = 0; j < es::kPoints; ++j) {
            const uint32_t list = StepList(base, co, es::SetB(j), es::fn::kUpdateParticlesB);
            if (list == 0 || !TakePoint(base, view, es::kFirstPointB + j, frame, true)) continue;
            const double rate = VehicleFloat6256(base, view);
            ParticlesBEmit(base, list, frame + frames::kWorldPoint, rate);
            ParticlesBSetPosition(base, list, frame + frames::kWorldPoint);
        }
    }
    guest::LogRunning(once::kUpdateParticlesB);
    return true;
}

void UpdateParticlesC(uint8_t* base, uint32_t co, uint32_t frame) {
    const uint32_t view = OpenStep(base, co, frame);
    for (uint32_t j = 0; j < es::kPoints; ++j) {
        const uint32_t list = StepList(base, co, es::SetC(j), es::fn::kUpdateParticlesC);
        if (list == 0 || !TakePoint(base, view, es::kFirstPointC + j, frame, false)) continue;
        const uint32_t world = frame + frames::kWorldPoint;
        if (!IsBehindCamera(base, co, world)) ParticlesCEmit(base, list, world);
        uint32_t vehicle = 0;
        const double speed = SpeedKmh(base, view, &vehicle);
        ParticlesCSetPosition(base, list, world, speed);
    }
    guest::LogRunning(once::kUpdateParticlesC);
}

namespace {

// The translated step's frame as it leaves it: LR at -8, r31 to r28 from
// -16 down, the floating-point registers it keeps below them and the back
// chain at -size.
void LeaveFrame(PPCContext& ctx, uint8_t* base, uint32_t size, unsigned gprs, unsigned fprs) {
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    guest::store_be<uint32_t>(base, r1 - 8, static_cast<uint32_t>(ctx.lr));
    for (unsigned k = 0; k < gprs; ++k) guest::store_be<uint64_t>(base, r1 - 16 - 8 * k, ctx.gpr(31 - k));
    for (unsigned k = 0; k < fprs; ++k) {
        guest::store_be<uint64_t>(base, r1 - 16 - 8 * (gprs + k), std::bit_cast<uint64_t>(ctx.fpr(31 - k)));
    }
    guest::store_be<uint32_t>(base, r1 - size, r1);
}

void AdaptUpdateParticlesB(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - frames::kParticlesB;
    if (!UpdateParticlesB(base, static_cast<uint32_t>(ctx.r3), frame)) {
        __imp__sub_821252D0(ctx, base);
        return;
    }
    LeaveFrame(ctx, base, frames::kParticlesB, frames::kParticlesBSaved, frames::kParticlesBSavedFloats);
}

void AdaptUpdateParticlesC(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    UpdateParticlesC(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r1) - frames::kParticlesC);
    LeaveFrame(ctx, base, frames::kParticlesC, frames::kParticlesCSaved, frames::kParticlesCSavedFloats);
}

}  // namespace

}  // namespace race_overlays

// The steps' overrides: the natives on the translated functions' own frames;
// list B's step runs its translation when its native declines.
QEL_OVERRIDE(sub_821252D0, native_race_overlays, (&race_overlays::AdaptUpdateParticlesB))
QEL_OVERRIDE(sub_82125798, native_race_overlays, (&race_overlays::AdaptUpdateParticlesC))
