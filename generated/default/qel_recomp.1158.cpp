// Translated function: the car overlays' spark step. The car's first two
// collision contacts feed eight Sparks children, four a contact, one a
// quadrant around the car (the signs of the contact's cross products with
// two of the body's world edges); a strong contact emits a scrape burst
// unless it lies in the footprint of an object it hit or above the height
// limit, and a hit burst when it hit an object; every child's streak is fed
// and the child moved to the body position.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/car_overlays_marker_steps.h).
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "overlay_view_calls.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/car_overlays.h"
#include "records/car_overlays_marker_steps.h"
#include "title_word_loads.h"

namespace co = car_overlays;
namespace ms = car_overlays::marker_steps;
namespace frames = car_overlays::marker_steps::frames;
namespace sites = car_overlays::marker_steps::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(ms::fn::kUpdateSparks == 0x82124728u && ms::fn::kSparksEmit == 0x8212D818u);
static_assert(ms::fn::kSparksUpdateStreak == 0x8212E660u && ms::fn::kSparksSetPosition == 0x8212DF90u);

// The footprint's corner pairs, in the order they are tested.
constexpr uint32_t kFootprint[4][2] = {{0, 4}, {2, 6}, {1, 5}, {7, 3}};

using overlay_view_calls::ModelPoint;

// OverlayView::BodyPosition(r1 + at, r30).
void BodyPosition(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t site) {
    overlay_view_calls::BodyPosition(ctx, base, at, ctx.r30, site);
}

// f1 := OverlayView::SpeedKmh(r30).
void Speed(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_821268C0, site);                                     // bl OverlayView::SpeedKmh
}

// Sparks::Emit(r28, the contact point, the body position by value in r6:r7,
// f1 the speed, f2 the strength).
void Emit(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r7 = PPC_LOAD_U64(U32(ctx.r1) + frames::kSparksEmitBody + 8);         // ld r7,392(r1)
    ctx.r6 = PPC_LOAD_U64(U32(ctx.r1) + frames::kSparksEmitBody);             // ld r6,384(r1)
    ctx.r4 = U32(ctx.r1 + frames::kSparksContact);                            // addi r4,r1,256
    ctx.r3 = U32(ctx.r28);                                                    // mr r3,r28
    Call(ctx, base, &sub_8212D818, site);                                     // bl Sparks::Emit
}

// fctiwz f0,f0; stfiwx f0,r1,416; lwz r23,416(r1).
void CountOf(PPCContext& ctx, uint8_t* base, double value) {
    ctx.f0 = Fctiwz(value);                                                   // fctiwz f0,f0
    ctx.r11 = U32(ctx.r1 + frames::kSparksCount);                             // addi r11,r1,416
    Stfiwx(base, U32(ctx.r11), ctx.f0);                                       // stfiwx f0,0,r11
    ctx.r23 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r23,0(r11)
}

// The emission for child r28 and contact r27 whose point is at r1 + 256:
// hit r26, inside r25, emit r24, the count r23, f31 the strength.
void Emission(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = U32(ctx.r1);
    const uint32_t p = r1 + frames::kSparksContact, b = r1 + frames::kSparksBody;
    ctx.r3 = U32(ctx.r27);                                                    // mr r3,r27
    Call(ctx, base, &sub_820B8D08, sites::kSparksStrength);                   // bl Contact::Strength
    EnterScalar(ctx);
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.f0 = LoadK(ctx, base, ms::words::kStrengthFloor);                     // lis r11; lfs f0,8120(r11)
    if (!(ctx.f31 > ctx.f0)) return;                                          // fcmpu cr6,f31,f0; ble
    ctx.r26 = 1;                                                              // li r26,1
    ctx.r24 = 1;                                                              // li r24,1

    // The footprint of an object it hit: every pair tested.
    ctx.r3 = U32(ctx.r27);                                                    // mr r3,r27
    Call(ctx, base, &sub_820B8CC0, sites::kSparksObject);                     // bl Contact::Object
    EnterScalar(ctx);
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        const double zero = LoadK(ctx, base, ms::words::kZero);               // lis r11; lfs f12,2612(r11)
        for (const auto& pair : kFootprint) {
            const uint32_t wa = r1 + frames::World(pair[0]), wb = r1 + frames::World(pair[1]);
            const double px = Lfs(base, p + 0), pz = Lfs(base, p + 8);
            ctx.f0 = Fmuls(Fsubs(px, Lfs(base, wa + 0)), Fsubs(px, Lfs(base, wb + 0)));  // fsubs; fsubs; fmuls f0
            ctx.f13 = Fmuls(Fsubs(pz, Lfs(base, wa + 8)), Fsubs(pz, Lfs(base, wb + 8)));  // fsubs; fsubs; fmuls f13
            if (!(ctx.f0 > zero) && !(ctx.f13 > zero)) {                      // fcmpu; bgt; fcmpu; bgt
                ctx.r25 = 1;                                                  // li r25,1
                ctx.r24 = 0;                                                  // li r24,0
            }
        }
    }

    // The height limit: half the body's height from point 6 to point 4.
    ModelPoint(ctx, base, frames::kSparksPoint4, 4, sites::kSparksPoint4);
    ModelPoint(ctx, base, frames::kSparksPoint6, 6, sites::kSparksPoint6);
    EnterScalar(ctx);
    ctx.f0 = Fsubs(Lfs(base, p + 4), Lfs(base, b + 4));                       // lfs; lfs; fsubs f0
    ctx.f13 = Fsubs(Lfs(base, r1 + frames::kSparksPoint4 + 4), Lfs(base, r1 + frames::kSparksPoint6 + 4));
    ctx.f13 = Fmuls(ctx.f13, LoadK(ctx, base, ms::words::kHalf));            // lfs f12; fmuls f13,f13,f12
    if (ctx.f0 > ctx.f13) {                                                   // fcmpu cr6,f0,f13; ble
        ctx.r26 = 0;                                                          // li r26,0
        ctx.r24 = 0;                                                          // li r24,0
    }

    // The scrape burst: at most ten, ZERO strength.
    CountOf(ctx, base, Fmuls(ctx.f31, LoadK(ctx, base, ms::words::kScrapeScale)));  // lfs f0; fmuls f0,f31,f0
    if (static_cast<int32_t>(ctx.r23) > ms::kScrapeMost) ctx.r23 = ms::kScrapeMost;  // cmpwi r23,10; ble; li r23,10
    if (U32(ctx.r24) == 1 && U32(ctx.r23) != 0) {                             // cmplwi r24,1; bne; cmplwi r23,0; beq
        do {
            BodyPosition(ctx, base, frames::kSparksEmitBody, sites::kSparksScrapeBody);
            Speed(ctx, base, sites::kSparksScrapeSpeed);
            ctx.f2 = LoadK(ctx, base, ms::words::kZero);                      // lis r11; lfs f2,2612(r11)
            Emit(ctx, base, sites::kSparksScrapeEmit);
            ctx.r23 = U32(ctx.r23 - 1);                                       // addi r23,r23,-1
        } while (U32(ctx.r23) != 0);                                          // cmplwi r23,0; bne
    }

    // The hit burst: an object hit hard enough, whatever the tests above.
    ctx.r3 = U32(ctx.r27);                                                    // mr r3,r27
    Call(ctx, base, &sub_820B8D08, sites::kSparksHitStrength);                // bl Contact::Strength
    EnterScalar(ctx);
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    if (!(ctx.f31 > LoadK(ctx, base, ms::words::kHitFloor))) return;          // lfs f0; fcmpu cr6,f31,f0; ble
    ctx.r3 = U32(ctx.r27);                                                    // mr r3,r27
    Call(ctx, base, &sub_820B8CC0, sites::kSparksHitObject);                  // bl Contact::Object
    if (U32(ctx.r3) == 0) return;                                             // cmplwi r3,0; beq
    EnterScalar(ctx);
    ctx.f0 = Fmadds(ctx.f31, LoadK(ctx, base, ms::words::kHitScale), LoadK(ctx, base, ms::words::kHitBase));
    ctx.f13 = LoadK(ctx, base, ms::words::kHitCap);                           // lfs f13,8152(r11)
    if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;                                   // fcmpu cr6,f0,f13; ble; fmr f0,f13
    CountOf(ctx, base, ctx.f0);
    if (static_cast<int32_t>(ctx.r23) <= 0) return;                           // cmpwi r23,0; ble
    do {
        BodyPosition(ctx, base, frames::kSparksEmitBody, sites::kSparksHitBody);
        ctx.r3 = U32(ctx.r27);                                                // mr r3,r27
        Call(ctx, base, &sub_820B8D08, sites::kSparksHitEach);                // bl Contact::Strength
        ctx.f31 = ctx.f1;                                                     // fmr f31,f1
        Speed(ctx, base, sites::kSparksHitSpeed);
        ctx.f2 = ctx.f31;                                                     // fmr f2,f31
        Emit(ctx, base, sites::kSparksHitEmit);
        ctx.r23 = U32(ctx.r23 - 1);                                           // addi r23,r23,-1
    } while (static_cast<int32_t>(ctx.r23) > 0);                              // cmpwi r23,0; bgt
}

// The contact r27 in child r29's quadrant: the signs of the y components of
// (P - B) x E1 and (P - B) x E2; ZERO or a NaN is in no quadrant.
bool InQuadrant(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = U32(ctx.r1);
    const uint32_t p = r1 + frames::kSparksContact, b = r1 + frames::kSparksBody;
    const uint32_t e1 = r1 + frames::kSparksEdge1, e2 = r1 + frames::kSparksEdge2;
    EnterScalar(ctx);
    ctx.f0 = Fsubs(Lfs(base, p + 0), Lfs(base, b + 0));                       // fsubs f0 (d.x)
    ctx.f13 = Fsubs(Lfs(base, p + 4), Lfs(base, b + 4));                      // fsubs f13 (d.y)
    ctx.f12 = Fsubs(Lfs(base, p + 8), Lfs(base, b + 8));                      // fsubs f12 (d.z)
    const auto a = overlay_sprite_steps::Cross(ctx.f0, ctx.f13, ctx.f12, Lfs(base, e1 + 0), Lfs(base, e1 + 4),
                                               Lfs(base, e1 + 8));
    const auto c = overlay_sprite_steps::Cross(ctx.f0, ctx.f13, ctx.f12, Lfs(base, e2 + 0), Lfs(base, e2 + 4),
                                               Lfs(base, e2 + 8));
    const double zero = LoadK(ctx, base, ms::words::kZero);                   // lis r11; lfs f11,2612(r11)
    switch (U32(ctx.r29) & 3u) {                                              // clrlwi r11,r29,30
        case 0: return a.y < zero && c.y > zero;
        case 1: return a.y < zero && c.y < zero;
        case 2: return a.y > zero && c.y > zero;
        default: return a.y > zero && c.y < zero;
    }
}

}  // namespace

// sub_82124728 CarOverlays::UpdateSparks(r3 this). r31 this, r30 the view,
// r29 i, r28 the child, r27 its contact, r26 hit, r25 inside, r24 emit, r23
// a burst's count, r22 the first contact, r21 the second; f31 the strength.
PPC_FUNC_IMPL(__imp__sub_82124728) {
    guest_frames::Open(ctx, base, frames::kSparks, frames::kSparksSaved, frames::kSparksSavedFloats);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kOwnView);                       // lwz r4,128(r31)
    Call(ctx, base, &sub_82126550, sites::kSparksView);                       // bl CarOverlays::View
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    BodyPosition(ctx, base, frames::kSparksBody, sites::kSparksBody);

    // The world positions of model points 0 to 7, each a draw step.
    for (uint32_t n = 0; n < 8; ++n) {
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r1 + frames::kSparksMatrix);                         // addi r3,r1,288
        Call(ctx, base, &sub_82126FF0, sites::kSparksMatrix);                 // bl OverlayView::BodyMatrixCopy
        ModelPoint(ctx, base, frames::kSparksPoint, n, sites::kSparksPoint);
        debug::RunDrawStep(base, ms::fn::kTransform, [&] {
            ctx.r5 = U32(ctx.r1 + frames::kSparksPoint);                      // addi r5,r1,272
            ctx.r4 = U32(ctx.r1 + frames::kSparksMatrix);                     // addi r4,r1,288
            ctx.r3 = U32(ctx.r1 + frames::World(n));                          // addi r3,r1,world
            Call(ctx, base, &sub_820AB560, sites::kSparksTransform);          // bl Vec4::Transform
        });
    }

    // E1 = W(0) - W(1), E2 = W(0) - W(4), w ONE.
    EnterScalar(ctx);
    {
        const uint32_t r1 = U32(ctx.r1);
        for (uint32_t k = 0; k < 12; k += 4) {
            const double w0 = Lfs(base, r1 + frames::World(0) + k);
            Stfs(base, r1 + frames::kSparksEdge1 + k, Fsubs(w0, Lfs(base, r1 + frames::World(1) + k)));
            Stfs(base, r1 + frames::kSparksEdge2 + k, Fsubs(w0, Lfs(base, r1 + frames::World(4) + k)));
        }                                                                     // lfs; lfs; fsubs; stfs
        ctx.r10 = LoadWord(ctx, base, ms::words::kOne);                       // lis r11; lwz r10,2608(r11)
        PPC_STORE_U32(r1 + frames::kSparksEdge1 + 12, U32(ctx.r10));          // stw r10,236(r1)
        PPC_STORE_U32(r1 + frames::kSparksEdge2 + 12, U32(ctx.r10));          // stw r10,252(r1)
    }

    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + co::kSparksState, U32(ctx.r11));             // stw r11,812(r31)
    Call(ctx, base, &sub_825C8388, sites::kSparksSwitch);                     // bl DebugSwitchOff
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; bne
        guest_frames::Close(ctx, base, frames::kSparks, frames::kSparksSaved, frames::kSparksSavedFloats);
        return;
    }

    // The first two contacts.
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_82126AB0, sites::kSparksWord340);                    // bl OverlayView::VehicleWord340
    ctx.r22 = U32(ctx.r3) == 0 ? 0u : PPC_LOAD_U32(U32(ctx.r3) + ms::contact::kFirst);   // cmplwi; beq; lwz r22,240(r3)
    ctx.r21 = U32(ctx.r22) == 0 ? 0u : PPC_LOAD_U32(U32(ctx.r22) + ms::contact::kNext);  // cmplwi; beq; lwz r21,68(r22)

    for (ctx.r29 = 0; U32(ctx.r29) < ms::kSparksCount; ctx.r29 = U32(ctx.r29 + 1)) {
        const uint32_t i = U32(ctx.r29);
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + ms::kSparks + 4 * i);           // lwzx r28
        if (U32(ctx.r28) == 0) {
            // qel-fix: a Sparks child whose block was never had is left
            // out: the title would hand guest address 0 to its operations.
            race_overlays::ReportMissingStepChild(U32(ctx.r31), ms::kSparks + 4 * i, ms::fn::kUpdateSparks);
            continue;
        }
        ctx.r27 = i < ms::kSparksPerContact ? U32(ctx.r22) : U32(ctx.r21);   // cmplwi r29,4; mr r27,r22 (r21)
        ctx.r10 = LoadWord(ctx, base, ms::words::kZero);                      // lis r11; lwz r10,2612(r11)
        for (uint32_t k = 0; k < 16; k += 4) PPC_STORE_U32(U32(ctx.r1) + frames::kSparksContact + k, U32(ctx.r10));
        ctx.r26 = 0;                                                          // li r26,0
        ctx.r25 = 0;                                                          // li r25,0
        if (U32(ctx.r27) != 0) {                                              // cmplwi r27,0; beq
            ctx.r3 = U32(ctx.r27);                                            // mr r3,r27
            Call(ctx, base, &sub_820B8D00, sites::kSparksPosition);           // bl Contact::Position
            guest_frames::CopyWords(ctx, base, U32(ctx.r1) + frames::kSparksContact, U32(ctx.r3));
            if (InQuadrant(ctx, base)) Emission(ctx, base);
        }
        Speed(ctx, base, sites::kSparksSpeed);
        ctx.r8 = U32(ctx.r25);                                                // mr r8,r25
        ctx.r6 = U32(ctx.r26);                                                // mr r6,r26
        ctx.r5 = PPC_LOAD_U64(U32(ctx.r1) + frames::kSparksContact + 8);      // ld r5,264(r1)
        ctx.r4 = PPC_LOAD_U64(U32(ctx.r1) + frames::kSparksContact);          // ld r4,256(r1)
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_8212E660, sites::kSparksStreak);                 // bl Sparks::UpdateStreak
        BodyPosition(ctx, base, frames::kSparksChildBody, sites::kSparksChildBody);
        ctx.r4 = U32(ctx.r1 + frames::kSparksChildBody);                      // addi r4,r1,400
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_8212DF90, sites::kSparksSetPosition);            // bl Sparks::SetPosition
    }

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kCameraMode);                   // lwz r11,784(r31)
    if (U32(ctx.r11) == co::tick::kModeA || U32(ctx.r11) == co::tick::kModeB) {  // cmplwi 1; beq; cmplwi 2; bne
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + co::kSparksState, U32(ctx.r11));         // stw r11,812(r31)
    }
    guest_frames::Close(ctx, base, frames::kSparks, frames::kSparksSaved, frames::kSparksSavedFloats);
}
