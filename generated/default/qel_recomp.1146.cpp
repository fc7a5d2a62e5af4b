// Translated functions: the car overlays' smoke step and the emission it
// makes. Each tick every wheel's smoke emitter is handed the wheel's frame
// and the region under the car; a wheel on the ground makes smoke by its
// surface (the slip smoke on marking surfaces, the wheel smoke on surface
// 8 and on surfaces 1 and 2), a wheel that was on surface 8 keeps smoking
// for up to 25 ticks after, and the amounts gather in an accumulator per
// emitter that emits a puff each time it reaches one.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays_effect_steps.h).
#include <cstdint>

#include "car_overlays_effect_ops.h"
#include "car_overlays_steps.h"
#include "guest/truncate_to_integer.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "title_word_loads.h"

namespace co = car_overlays;
namespace es = car_overlays::effect_steps;
namespace frames = es::frames;
namespace sites = es::sites;

using namespace ppc_ops;
using car_overlays_effect_ops::AddLanes;
using title_word_loads::LoadK;

namespace {

static_assert(es::fn::kUpdateSmoke == co::tick::kUpdateSteps[1]);
static_assert(es::fn::kSmokeSetFrame == 0x8212B1B0u && es::fn::kSmokeSetRegion == 0x8212A998u &&
              es::fn::kSmokeSetVelocity == 0x8212A840u && es::fn::kSmokeEmit == 0x8212A350u);

constexpr uint32_t kLastRegularEmitter = 3;  // Smoke::Emit's flag is set above it

uint32_t Frame(PPCContext& ctx, uint32_t offset) { return U32(ctx.r1 + offset); }

// r3 := accessor(view, wheel) from `site`.
void AskWheel(PPCContext& ctx, uint8_t* base, PPCFunc* accessor, uint32_t wheel, uint32_t site) {
    ctx.r4 = wheel;                                                           // mr r4,r29
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, accessor, site);
}

// f1 := min(|f1|, K(cap)) x K(scale), C0 when that is below C0 (a NaN stays).
double Intensity(PPCContext& ctx, uint8_t* base, uint32_t cap, uint32_t scale) {
    ctx.f0 = Fabs(ctx.f1);                                                    // fabs f0,f1
    ctx.f13 = LoadK(ctx, base, cap);                                          // lis r11; lfs f13,cap(r11)
    if (ctx.f13 < ctx.f0) ctx.f0 = ctx.f13;                                   // fcmpu cr6,f0,f13; ble; fmr f0,f13
    ctx.f13 = LoadK(ctx, base, scale);                                        // lis r11; lfs f13,scale(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f0,f0,f13
    ctx.f13 = LoadK(ctx, base, es::words::kZero);                             // lis r11; lfs f13,2612(r11)
    if (ctx.f0 < ctx.f13) ctx.f0 = ctx.f13;                                   // fcmpu cr6,f0,f13; bge; fmr f0,f13
    return ctx.f0;
}

// f29 := the spread for bound K = the parameter at `bound` and intensity
// `k`: x = RandomRange(K k, k); a second draw when K < x, else K.
void Spread(PPCContext& ctx, uint8_t* base, uint32_t bound, double k, uint32_t site) {
    ctx.f29 = Lfs(base, U32(ctx.r28) + bound);                                // lfs f29,bound(r28)
    ctx.f2 = k;                                                               // fmr f2,fK
    ctx.f1 = Fmuls(ctx.f29, k);                                               // fmuls f1,f29,fK
    Call(ctx, base, &sub_8211F118, site);                                     // bl RandomRange
    Fcmpu(ctx.cr6, ctx.f1, ctx.f29);                                          // fcmpu cr6,f1,f29
    if (!ctx.cr6.gt) return;                                                  // ble cr6
    ctx.f2 = k;                                                               // fmr f2,fK
    ctx.f1 = Fmuls(ctx.f29, k);                                               // fmuls f1,f29,fK
    Call(ctx, base, &sub_8211F118, site + sites::kSecondDraw);                // bl RandomRange
    ctx.f29 = ctx.f1;                                                         // fmr f29,f1
}

// The frame's spread word := f29 rounded to single (frsp; stfs: a
// signalling NaN is quieted).
void StoreSpread(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Frsp(ctx.f29);                                                   // frsp f0,f29
    Stfs(base, Frame(ctx, frames::kFrameSpread), ctx.f0);                     // stfs f0,192(r1)
}

// CarOverlays::EmitSmoke(this, the frame, wheel r29, the shown word, f28,
// the speed) from `speed_site` and `emit_site`.
void Emit(PPCContext& ctx, uint8_t* base, uint32_t speed_site, uint32_t emit_site) {
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_821268C0, speed_site);                               // bl OverlayView::SpeedKmh
    ctx.f2 = ctx.f1;                                                          // fmr f2,f1
    ctx.f1 = ctx.f28;                                                         // fmr f1,f28
    ctx.r6 = U32(ctx.r27);                                                    // mr r6,r27
    ctx.r5 = U32(ctx.r29);                                                    // mr r5,r29
    ctx.r4 = Frame(ctx, frames::kFrame);                                      // addi r4,r1,112
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82123240, emit_site);                                // bl CarOverlays::EmitSmoke
}

// f28 := single(single(the parameter at `factor` x f30) x C1).
void WheelAmount(PPCContext& ctx, uint8_t* base, uint32_t factor) {
    ctx.f0 = Lfs(base, U32(ctx.r28) + factor);                                // lfs f0,factor(r28)
    ctx.f0 = Fmuls(ctx.f0, ctx.f30);                                          // fmuls f0,f0,f30
    ctx.f13 = LoadK(ctx, base, es::words::kOne);                              // lis r11; lfs f13,2608(r11)
    ctx.f28 = Fmuls(ctx.f0, ctx.f13);                                         // fmuls f28,f0,f13
}

// The ground smoke of wheel i by its surface; the spread word after it.
void GroundSmoke(PPCContext& ctx, uint8_t* base, uint32_t i) {
    AskWheel(ctx, base, &sub_821269B0, i, sites::Smoke(i, sites::kSmokeMarks));   // bl OverlayView::WheelSurfaceMarks
    if (U32(ctx.r3) != 0) {
        Spread(ctx, base, es::params::kMarkSpread, ctx.f31, sites::Smoke(i, sites::kSmokeDrawMarks));
        ctx.f0 = LoadK(ctx, base, es::words::kZero);                          // lis r11; lfs f0,2612(r11)
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                      // fcmpu cr6,f31,f0
        if (!ctx.cr6.eq) {                                                    // beq cr6
            ctx.f0 = Lfs(base, U32(ctx.r28) + es::params::kMarkFactor);       // lfs f0,12(r28)
            ctx.f0 = Fmuls(ctx.f31, ctx.f0);                                  // fmuls f0,f31,f0
            ctx.f13 = Lfs(base, U32(ctx.r28) + es::params::kMarkBase);        // lfs f13,8(r28)
            ctx.f28 = Fadds(ctx.f13, ctx.f0);                                 // fadds f28,f13,f0
            Emit(ctx, base, sites::Smoke(i, sites::kSmokeSpeedMarks), sites::Smoke(i, sites::kSmokeEmitMarks));
        }
        StoreSpread(ctx, base);
        return;
    }
    AskWheel(ctx, base, &sub_82126A00, i, sites::Smoke(i, sites::kSmokeOn8));     // bl OverlayView::WheelOnSurface8
    if (U32(ctx.r3) != 0) {
        WheelAmount(ctx, base, es::params::kKind8Factor);
        Spread(ctx, base, es::params::kKind8Spread, ctx.f30, sites::Smoke(i, sites::kSmokeDraw8));
        Emit(ctx, base, sites::Smoke(i, sites::kSmokeSpeed8), sites::Smoke(i, sites::kSmokeEmit8));
        const uint32_t dust = U32(ctx.r31) + es::WheelWord(i, es::kDustCount);
        ctx.r11 = PPC_LOAD_U32(dust);                                         // lwz r11,436+12i(r31)
        if (S32(ctx.r11) < es::kMostDust) {                                   // cmpwi cr6,r11,25; bge cr6
            ctx.r11 = U32(ctx.r11 + 1);                                       // addi r11,r11,1
            PPC_STORE_U32(dust, U32(ctx.r11));                                // stw r11,436+12i(r31)
        }
        StoreSpread(ctx, base);
        return;
    }
    AskWheel(ctx, base, &sub_82126A38, i, sites::Smoke(i, sites::kSmokeOn12));    // bl OverlayView::WheelOnSurface1Or2
    if (U32(ctx.r3) != 0) {
        WheelAmount(ctx, base, es::params::kKind12Factor);
        Spread(ctx, base, es::params::kKind12Spread, ctx.f30, sites::Smoke(i, sites::kSmokeDraw12));
        Emit(ctx, base, sites::Smoke(i, sites::kSmokeSpeed12), sites::Smoke(i, sites::kSmokeEmit12));
        StoreSpread(ctx, base);
        return;
    }
    ctx.f29 = LoadK(ctx, base, es::words::kZero);                             // lis r11; lfs f29,2612(r11)
    StoreSpread(ctx, base);
}

// The after-smoke of wheel i: while its counter is above 0, on a marking
// surface or in the air, one emission a tick and the counter down by one.
void DustSmoke(PPCContext& ctx, uint8_t* base, uint32_t i) {
    const uint32_t dust = U32(ctx.r31) + es::WheelWord(i, es::kDustCount);
    ctx.r11 = PPC_LOAD_U32(dust);                                             // lwz r11,436+12i(r31)
    if (S32(ctx.r11) <= 0) return;                                            // cmpwi cr6,r11,0; ble cr6
    AskWheel(ctx, base, &sub_821269B0, i, sites::Smoke(i, sites::kSmokeDustMarks));  // bl OverlayView::WheelSurfaceMarks
    if (U32(ctx.r3) == 0) {
        AskWheel(ctx, base, &sub_82126998, i, sites::Smoke(i, sites::kSmokeDustGround));  // bl OverlayView::WheelOnGround
        if (U32(ctx.r3) != 0) return;                                         // cmplwi cr6,r3,0; bne cr6
    }
    Spread(ctx, base, es::params::kKind8Spread, ctx.f30, sites::Smoke(i, sites::kSmokeDrawDust));
    WheelAmount(ctx, base, es::params::kDustFactor);
    Emit(ctx, base, sites::Smoke(i, sites::kSmokeSpeedDust), sites::Smoke(i, sites::kSmokeEmitDust));
    StoreSpread(ctx, base);
    ctx.r11 = PPC_LOAD_U32(dust);                                             // lwz r11,436+12i(r31)
    ctx.r11 = U32(ctx.r11 - 1);                                               // addi r11,r11,-1
    if (S32(ctx.r11) < 0) ctx.r11 = 0;                                        // cmpwi; bge; li r11,0
    PPC_STORE_U32(dust, U32(ctx.r11));                                        // stw r11,436+12i(r31)
}

// The region ends: end = (c(a) - c(b)) x K(0x82001BE4) per component, w C1,
// then + c(b) as four lanes (flushing). r26 / r25 keep c(b).
void RegionEnd(PPCContext& ctx, uint8_t* base, uint32_t end, uint32_t a, uint32_t b, uint32_t site) {
    AskWheel(ctx, base, &sub_821268C8, b, site);                              // bl OverlayView::WheelContact
    const uint32_t cb = U32(ctx.r3);
    AskWheel(ctx, base, &sub_821268C8, a, site + 4);                          // bl OverlayView::WheelContact
    const uint32_t ca = U32(ctx.r3);
    ctx.f12 = LoadK(ctx, base, es::words::kRegionFactor);                     // lis r11; lfs f12,7140(r11)
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, ca + 4 * k);                                       // lfs f0,4k(rA)
        ctx.f13 = Lfs(base, cb + 4 * k);                                      // lfs f13,4k(rB)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                      // fsubs f0,f0,f13
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);                                      // fmuls f0,f0,f12
        Stfs(base, Frame(ctx, end) + 4 * k, ctx.f0);                          // stfs f0,end+4k(r1)
    }
    ctx.f0 = LoadK(ctx, base, es::words::kOne);                               // lis r11; lfs f0,2608(r11)
    Stfs(base, Frame(ctx, end) + 12, ctx.f0);                                 // stfs f0,end+12(r1)
    if (end == frames::kRegionA) ctx.r26 = cb; else ctx.r25 = cb;             // mr r26,r3 / mr r25,r3
}

// The frame's fixed words: C1 into the four rows' and the position's w,
// then the position C0, C0, C0, C1, the spread C1, the wheel position's w
// C1, and the rows the identity as literal words.
void FixedFrameWords(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = LoadK(ctx, base, es::words::kOne);                               // lis r11; lfs f0,2608(r11)
    for (uint32_t row = 0; row < 5; ++row) Stfs(base, Frame(ctx, frames::kFrameMatrix + 16 * row + 12), ctx.f0);
}

void FrameStart(PPCContext& ctx, uint8_t* base) {
    ctx.f13 = LoadK(ctx, base, es::words::kZero);                             // lis r11; lfs f13,2612(r11)
    for (uint32_t k = 0; k < 3; ++k) Stfs(base, Frame(ctx, frames::kFramePosition + 4 * k), ctx.f13);
    ctx.f0 = LoadK(ctx, base, es::words::kOne);                               // lis r11; lfs f0,2608(r11)
    Stfs(base, Frame(ctx, frames::kFramePosition + 12), ctx.f0);              // stfs f0,188(r1)
    Stfs(base, Frame(ctx, frames::kFrameSpread), ctx.f0);                     // stfs f0,192(r1)
    Stfs(base, Frame(ctx, frames::kWheelPosition + 12), ctx.f0);              // stfs f0,220(r1)
    for (uint32_t row = 0; row < 4; ++row) {
        ctx.r10 = U32(ctx.r1 + frames::kFrameMatrix + 16 * row) & ~15u;       // addi r10,r1,112+16row; rlwinm
        for (uint32_t k = 0; k < 4; ++k) {
            ctx.r9 = k == row ? es::kLiteralOne : es::kLiteralZero;           // lis r9,16256 / li r9,0
            PPC_STORE_U32(U32(ctx.r10) + 4 * k, U32(ctx.r9));                 // stw r9,4k(r10)
        }
    }
}

// The wheel's frame: its axle value, its position (contact + the world
// offset, w C1) copied to the frame with WheelValue512 added to y.
void WheelFrame(PPCContext& ctx, uint8_t* base, uint32_t i) {
    AskWheel(ctx, base, &sub_82126920, i, sites::Smoke(i, sites::kSmokeAxle));    // bl OverlayView::AxleValue3764
    ctx.f28 = ctx.f1;                                                         // fmr f28,f1
    AskWheel(ctx, base, &sub_821268C8, i, sites::Smoke(i, sites::kSmokeContact)); // bl OverlayView::WheelContact
    car_overlays_effect_ops::OffsetContact(ctx, base, Frame(ctx, frames::kWheelPosition), U32(ctx.r3));  // x3 to +208
    guest_frames::CopyWords(ctx, base, Frame(ctx, frames::kFramePosition), Frame(ctx, frames::kWheelPosition));
    AskWheel(ctx, base, &sub_82126908, i, sites::Smoke(i, sites::kSmokeValue));   // bl OverlayView::WheelValue512
    Stfs(base, Frame(ctx, frames::kFrameAxle), ctx.f28);                      // stfs f28,196(r1)
    ctx.f0 = Lfs(base, Frame(ctx, frames::kFramePosition + 4));               // lfs f0,180(r1)
    ctx.f0 = Fadds(ctx.f0, ctx.f1);                                           // fadds f0,f0,f1
    Stfs(base, Frame(ctx, frames::kFramePosition + 4), ctx.f0);               // stfs f0,180(r1)
}

}  // namespace

// sub_82125B60 CarOverlays::UpdateSmoke(r3 this): the four smoke emitters.
// r31 this, r30 the own view, r29 the wheel, r28 the parameters, r27 the
// shown word, r26 / r25 the contacts of wheels 3 and 1; f31 the slip
// intensity, f30 the larger intensity, f29 the spread, f28 an amount.
PPC_FUNC_IMPL(__imp__sub_82125B60) {
    guest_frames::Open(ctx, base, frames::kSmoke, frames::kSmokeSaved, frames::kSmokeSavedFloats);
    car_overlays_effect_ops::OpenOnView(ctx, base, sites::kSmokeView);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + co::kParameters);                   // lwz r28,144(r31)
    FixedFrameWords(ctx, base);

    RegionEnd(ctx, base, frames::kRegionA, 2, 3, sites::kSmokeRegion);
    RegionEnd(ctx, base, frames::kRegionB, 0, 1, sites::kSmokeRegion + 8);
    AddLanes(ctx, base, Frame(ctx, frames::kRegionA), Frame(ctx, frames::kRegionA), U32(ctx.r26));
    AddLanes(ctx, base, Frame(ctx, frames::kRegionB), Frame(ctx, frames::kRegionB), U32(ctx.r25));
    ctx.r27 = es::ShownAtOnce(PPC_LOAD_U32(U32(ctx.r31) + co::kCameraMode)) ? 1u : 0u;  // lwz r11,784(r31); ...
    FrameStart(ctx, base);

    for (ctx.r29 = 0; U32(ctx.r29) < es::kWheels; ctx.r29 = U32(ctx.r29 + 1)) {
        const uint32_t i = U32(ctx.r29);
        const uint32_t smoke = car_overlays_steps::StepChild(ctx, base, U32(ctx.r31), es::Smoke(i), es::fn::kUpdateSmoke);
        if (smoke == 0) continue;
        ctx.f1 = Lfs(base, U32(ctx.r28) + es::params::kSmokeSlip);            // lfs f1,20(r28)
        AskWheel(ctx, base, &sub_82126A70, i, sites::Smoke(i, sites::kSmokeSlip));  // bl OverlayView::WheelSlip
        ctx.f31 = Intensity(ctx, base, es::words::kSlipCap, es::words::kSlipScale);  // ... fmr f31,f0
        AskWheel(ctx, base, &sub_821268F0, i, sites::Smoke(i, sites::kSmokeSpin));  // bl OverlayView::WheelSpin
        ctx.f0 = Intensity(ctx, base, es::words::kSpinCap, es::words::kSpinScale);
        ctx.f30 = ctx.f0 > ctx.f31 ? ctx.f0 : ctx.f31;                        // fcmpu cr6,f0,f31; bgt; fmr f30
        WheelFrame(ctx, base, i);

        ctx.r4 = Frame(ctx, frames::kFrame);                                  // addi r4,r1,112
        ctx.r3 = smoke;                                                       // lwz r3,164+4i(r31)
        Call(ctx, base, &sub_8212B1B0, sites::Smoke(i, sites::kSmokeFrame));     // bl Smoke::SetFrame
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + co::kCameraMode);                // lwz r6,784(r31)
        ctx.r5 = Frame(ctx, frames::kRegionB);                                // addi r5,r1,96
        ctx.r4 = Frame(ctx, frames::kRegionA);                                // addi r4,r1,80
        ctx.r3 = smoke;                                                       // lwz r3,164+4i(r31)
        Call(ctx, base, &sub_8212A998, sites::Smoke(i, sites::kSmokeRegionCall));  // bl Smoke::SetRegion

        AskWheel(ctx, base, &sub_82126998, i, sites::Smoke(i, sites::kSmokeGround));  // bl OverlayView::WheelOnGround
        if (U32(ctx.r3) != 0) GroundSmoke(ctx, base, i);
        DustSmoke(ctx, base, i);

        ctx.r4 = Frame(ctx, frames::kFramePosition);                          // addi r4,r1,176
        ctx.r3 = smoke;                                                       // lwz r3,164+4i(r31)
        Call(ctx, base, &sub_8212A840, sites::Smoke(i, sites::kSmokeVelocity));  // bl Smoke::SetVelocity
    }
    guest_frames::Close(ctx, base, frames::kSmoke, frames::kSmokeSaved, frames::kSmokeSavedFloats);
}

// sub_82123240 CarOverlays::EmitSmoke(r3 this, r4 frame, r5 wheel, r6 shown,
// f1 amount, f2 speed): nothing for an amount equal to C0 (in double; a NaN
// is not); else the amount into the wheel's accumulator, and at one or more
// Smoke::Emit of the whole part (truncated toward zero to 64 bits, its low
// word unsigned) and that part taken off. r3 0. r31 this, r30 the wheel,
// r29 the frame, r28 the shown word; f31 the speed, f30 the count.
PPC_FUNC_IMPL(__imp__sub_82123240) {
    guest_frames::Open(ctx, base, frames::kEmit, frames::kEmitSaved, frames::kEmitSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r29 = U32(ctx.r4);                                                    // mr r29,r4
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    ctx.f31 = ctx.f2;                                                         // fmr f31,f2
    ctx.f0 = LoadK(ctx, base, es::words::kZero);                              // lis r11; lfs f0,2612(r11)
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                           // fcmpu cr6,f1,f0
    if (!ctx.cr6.eq) {                                                        // beq cr6
        const uint32_t accumulator = U32(ctx.r31) + es::Accumulator(U32(ctx.r30));
        ctx.f0 = Lfs(base, accumulator);                                      // lfs f0,528+48i(r11)
        ctx.f0 = Fadds(ctx.f0, ctx.f1);                                       // fadds f0,f0,f1
        Stfs(base, accumulator, ctx.f0);                                      // stfs f0,528+48i(r11)
        ctx.f13 = LoadK(ctx, base, es::words::kOne);                          // lis r11; lfs f13,2608(r11)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                      // fcmpu cr6,f0,f13
        if (!ctx.cr6.lt) {                                                    // blt cr6 (a NaN goes on)
            // fctidz; stfd; ld; clrldi r11,r11,32; std; lfd; fcfid; frsp.
            ctx.f30 = Frsp(static_cast<double>(::guest::TruncateToLowWord(ctx.f0)));
            ctx.f1 = ctx.f30;                                                 // fmr f1,f30
            ctx.f2 = ctx.f31;                                                 // fmr f2,f31
            ctx.r7 = U32(ctx.r28);                                            // mr r7,r28
            ctx.r6 = U32(ctx.r30) > kLastRegularEmitter ? 1u : 0u;            // subfic; subfe; neg
            ctx.r5 = U32(ctx.r30);                                            // mr r5,r30
            ctx.r4 = U32(ctx.r29);                                            // mr r4,r29
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + es::Smoke(U32(ctx.r30)));    // lwz r3,164+4i(r31)
            Call(ctx, base, &sub_8212A350, sites::kEmitSmokeEmit);               // bl Smoke::Emit
            ctx.f0 = Lfs(base, accumulator);                                  // lfs f0,528+48i(r31)
            ctx.f0 = Fsubs(ctx.f0, ctx.f30);                                  // fsubs f0,f0,f30
            Stfs(base, accumulator, ctx.f0);                                  // stfs f0,528+48i(r31)
        }
    }
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, frames::kEmit, frames::kEmitSaved, frames::kEmitSavedFloats);
}
