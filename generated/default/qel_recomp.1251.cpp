// Translated functions: the tyre-mark trail's tick. Update ages the ring
// (the oldest point expires when its life has run out, at most one a tick;
// every live point counts down, becomes visible two ticks after it was laid
// and fades over the settings' last ticks); AddPoint lays the next point
// with its direction, its two edge points across the direction and its
// peak alpha from the speed.
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/trail_marker.h"
#include "title_word_loads.h"
#include "trail_steps.h"

namespace tmr = trail_marker;
namespace tr = trail_marker::trail;
namespace pt = trail_marker::point;
namespace ts = trail_marker::trail_settings;
namespace frames = trail_marker::frames;

using namespace ppc_ops;
using overlay_sprite_steps::LengthOf;
using overlay_sprite_steps::SquaredLength;
using title_word_loads::LoadK;
using trail_steps::NextSlot;
using trail_steps::SlotAt;

namespace {

// The alpha float at f0 truncated into the word at `at` (fctiwz; stfiwx).
void StoreAlphaWord(PPCContext& ctx, uint8_t* base, uint32_t at, double alpha) {
    ctx.f12 = Fctiwz(alpha);                                                  // fctiwz f12,f0
    Stfiwx(base, at, ctx.f12);                                                // stfiwx f12,0,rX
}

// sub_821292E8 Trail::Update(r3 this): nothing for an empty ring; the head
// point expires when its life is 0 or below (the next head starts a run);
// then for each live point from the head: life - 1 (0 below 0), visible once
// the settings' life less its own is 2 or more (unsigned), alpha = (life x
// (ONE / L)) x peak while L > life (unsigned), else peak, clamped to
// [ZERO, peak], and its truncation. r31 this, r30 the settings, r29 the
// slot index, r28 the points left, r27 N.
void UpdateBody(PPCContext& ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + tr::kLive);                         // lwz r28,64136(r31)
    if (S32(ctx.r28) == 0) return;                                            // cmpwi r28,0; beqlr
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + tr::kCapacity);                     // lwz r27,104(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + tr::kHead);                         // lwz r29,64128(r31)
    ctx.r11 = SlotAt(ctx, ctx.r29);      // rlwinm r11,r29,7,0,24; add; addi
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + pt::kLife);                         // lwz r10,60(r11)
    if (S32(ctx.r10) <= 0) {                                                  // cmpwi r10,0; bgt
        ctx.r9 = pt::kNoRun;                                                  // li r9,0
        PPC_STORE_U32(U32(ctx.r11) + pt::kRun, U32(ctx.r9));                  // stw r9,112(r11)
        PPC_STORE_U32(U32(ctx.r11) + pt::kVisible, U32(ctx.r9));              // stw r9,48(r11)
        ctx.r29 = NextSlot(ctx, base, ctx.r29, ctx.r27);
        PPC_STORE_U32(U32(ctx.r31) + tr::kHead, U32(ctx.r29));                // stw r29,64128(r31)
        ctx.r28 = U32(ctx.r28 - 1);                                           // addi r28,r28,-1
        PPC_STORE_U32(U32(ctx.r31) + tr::kLive, U32(ctx.r28));                // stw r28,64136(r31)
        if (S32(ctx.r28) == 0) return;                                        // cmpwi r28,0; beqlr
        ctx.r11 = SlotAt(ctx, ctx.r29);  // rlwinm; add; addi
        ctx.r9 = pt::kStartsRun;                                              // li r9,1
        PPC_STORE_U32(U32(ctx.r11) + pt::kRun, U32(ctx.r9));                  // stw r9,112(r11)
    }

    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + tr::kSettings);                     // lwz r30,112(r31)
    ctx.f13 = LoadK(ctx, base, tmr::kOneWord);                                 // lis r11,-32256; lfs f13,2608(r11)
    ctx.f11 = LoadK(ctx, base, tmr::kZeroWord);                                // lfs f11,2612(r11)
    ctx.r8 = 1;                                                               // li r8,1
    do {
        ctx.r11 = SlotAt(ctx, ctx.r29);  // rlwinm r11,r29,7,0,24; add; addi
        const uint32_t s = U32(ctx.r11);
        ctx.r10 = PPC_LOAD_U32(s + pt::kLife);                                // lwz r10,60(r11)
        ctx.r10 = U32(ctx.r10 - 1);                                           // addi r10,r10,-1
        if (S32(ctx.r10) < 0) ctx.r10 = 0;                                    // cmpwi r10,0; bge; li r10,0
        PPC_STORE_U32(s + pt::kLife, U32(ctx.r10));                           // stw r10,60(r11)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + ts::kLife);                      // lwz r9,0(r30)
        ctx.r9 = U32(ctx.r9 - ctx.r10);                                       // subf r9,r10,r9
        if (U32(ctx.r9) >= 2) PPC_STORE_U32(s + pt::kVisible, U32(ctx.r8));   // cmplwi r9,2; blt; stw r8,48(r11)
        ctx.f0 = Lfs(base, s + pt::kPeak);                                    // lfs f0,124(r11)
        ctx.f12 = ctx.f0;                                                     // fmr f12,f0
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + ts::kFade);                      // lwz r9,12(r30)
        if (U32(ctx.r9) > U32(ctx.r10)) {                                     // cmplw r9,r10; ble
            ctx.f10 = UnsignedWordToSingle(ctx.r9);                           // clrldi; std; lfd; fcfid; frsp
            ctx.f9 = WordToSingle(ctx.r10);                                   // extsw; std; lfd; fcfid; frsp
            ctx.f10 = Fdivs(ctx.f13, ctx.f10);                                // fdivs f10,f13,f10
            ctx.f9 = Fmuls(ctx.f9, ctx.f10);                                  // fmuls f9,f9,f10
            ctx.f12 = Fmuls(ctx.f9, ctx.f0);                                  // fmuls f12,f9,f0
        }
        if (ctx.f11 > ctx.f12) ctx.f12 = ctx.f11;                             // fcmpu cr6,f11,f12; ble; fmr
        if (ctx.f12 > ctx.f0) ctx.f12 = ctx.f0;                               // fcmpu cr6,f12,f0; ble; fmr
        Stfs(base, s + pt::kAlphaFloat, ctx.f12);                             // stfs f12,56(r11)
        StoreAlphaWord(ctx, base, s + pt::kAlpha, ctx.f12);
        ctx.r29 = NextSlot(ctx, base, ctx.r29, ctx.r27);
        ctx.r28 = U32(ctx.r28 - 1);                                           // addic. r28,r28,-1
    } while (S32(ctx.r28) > 0);                                               // bgt
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_821292E8) {
    guest_frames::Open(ctx, base, frames::kUpdate, frames::kUpdateSaved);
    UpdateBody(ctx, base);
    guest_frames::Close(ctx, base, frames::kUpdate, frames::kUpdateSaved);
}

namespace {

// sub_82129598 Trail::AddPoint(r3 this, r4 the point, r5:r6 the up vector by
// value, r7 the segment mode, r8 shown at once, f1 the speed, f2 the width)
// -> r3 1 when a point was laid. None in a full ring (live >= N, signed) or
// at the last position (a distance equal to ZERO; a NaN is laid). The
// distance's and the side offset's lengths on the vector unit (flushing);
// the differences, the division and the edges on the scalar unit. The run
// word: 2 for segment mode 2 on a ring that is not empty, else 1. r31 this,
// r30 the point, r29 the slot, r28 the settings.
void AddPointBody(PPCContext& ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + tr::kLive);                         // lwz r10,64136(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + tr::kCapacity);                      // lwz r9,104(r31)
    if (S32(ctx.r10) >= S32(ctx.r9)) {                                        // cmpw r10,r9; blt
        ctx.r3 = 0;                                                           // li r3,0
        return;                                                               // blr
    }
    const uint32_t last = U32(ctx.r31 + tr::kLast);
    const uint32_t p = U32(ctx.r30);
    ctx.f13 = Fsubs(Lfs(base, p + 0), Lfs(base, last + 0));                   // lfs; lfs; fsubs f13 (dx)
    ctx.f12 = Fsubs(Lfs(base, p + 4), Lfs(base, last + 4));                   // lfs; lfs; fsubs f12 (dy)
    ctx.f11 = Fsubs(Lfs(base, p + 8), Lfs(base, last + 8));                   // lfs; lfs; fsubs f11 (dz)
    EnterVector(ctx);
    ctx.f10 = LengthOf(SquaredLength(ctx.f13, ctx.f12, ctx.f11));             // the length sequence
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, tmr::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    if (ctx.f10 == ctx.f0) {                                                  // fcmpu cr6,f10,f0; bne
        ctx.r3 = 0;                                                           // li r3,0
        return;                                                               // blr
    }

    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + tr::kSettings);                     // lwz r28,112(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + tr::kTail);                         // lwz r29,64132(r31)
    ctx.r11 = SlotAt(ctx, ctx.r29);      // rlwinm r11,r29,7,0,24; add; addi
    const uint32_t s = U32(ctx.r11);
    for (uint32_t k = 0; k < 16; k += 4) PPC_STORE_U32(s + pt::kPosition + k, PPC_LOAD_U32(p + k));  // lwz; stw
    for (uint32_t k = 0; k < 16; k += 4) PPC_STORE_U32(s + pt::kPrevious + k, PPC_LOAD_U32(last + k));  // lwz; stw
    Stfs(base, s + pt::kDirection + 0, ctx.f13);                              // stfs f13,64(r11)
    Stfs(base, s + pt::kDirection + 4, ctx.f12);                              // stfs f12,68(r11)
    Stfs(base, s + pt::kDirection + 8, ctx.f11);                              // stfs f11,72(r11)
    Stfs(base, s + pt::kWidth, ctx.f2);                                       // stfs f2,52(r11)
    ctx.r9 = (U32(ctx.r7) == tmr::kContinuesMark && S32(ctx.r10) != 0) ? pt::kContinuesRun : pt::kStartsRun;  // cmpwi r7,2; ...
    PPC_STORE_U32(s + pt::kRun, U32(ctx.r9));                                 // stw r9,112(r11)

    // The peak alpha: speed x G + the settings' base, at most the cap.
    ctx.f9 = LoadK(ctx, base, tmr::words::kSpeedFactor);                       // lis r11,-32256; lfs f9,8124(r11)
    ctx.f8 = Lfs(base, U32(ctx.r28) + ts::kAlphaBase);                        // lfs f8,8(r28)
    ctx.f9 = Fmadds(ctx.f1, ctx.f9, ctx.f8);                                  // fmadds f9,f1,f9,f8
    ctx.f8 = LoadK(ctx, base, tmr::words::kPeakCap);                           // lis r11,-32256; lfs f8,3140(r11)
    if (ctx.f8 < ctx.f9) ctx.f9 = ctx.f8;                                     // fcmpu cr6,f8,f9; bge; fmr f9,f8
    Stfs(base, s + pt::kPeak, ctx.f9);                                        // stfs f9,124(r11)
    Stfs(base, s + pt::kAlphaFloat, ctx.f9);                                  // stfs f9,56(r11)
    StoreAlphaWord(ctx, base, s + pt::kAlpha, ctx.f9);
    PPC_STORE_U32(s + pt::kVisible, U32(ctx.r8));                             // stw r8,48(r11)
    PPC_STORE_U32(s + pt::kLife, PPC_LOAD_U32(U32(ctx.r28) + ts::kLife));     // lwz r9,0(r28); stw r9,60(r11)
    ctx.r9 = 0;                                                               // li r9,0
    PPC_STORE_U32(s + pt::kCell, U32(ctx.r9));                                // stw r9,120(r11)
    ctx.r9 = pt::kAddedColour;                                                // li r9,255
    PPC_STORE_U32(s + pt::kRed, U32(ctx.r9));                                 // stw r9,32(r11)
    PPC_STORE_U32(s + pt::kGreen, U32(ctx.r9));                               // stw r9,36(r11)
    PPC_STORE_U32(s + pt::kBlue, U32(ctx.r9));                                // stw r9,40(r11)

    // The side offset S = -(U x D) lane by lane on the vector unit, U the up
    // vector from r5:r6 (the lower-addressed float in the upper half).
    const float ux = std::bit_cast<float>(static_cast<uint32_t>(ctx.r5 >> 32));
    const float uy = std::bit_cast<float>(U32(ctx.r5));
    const float uz = std::bit_cast<float>(static_cast<uint32_t>(ctx.r6 >> 32));
    const float dx = static_cast<float>(Lfs(base, s + pt::kDirection + 0));
    const float dy = static_cast<float>(Lfs(base, s + pt::kDirection + 4));
    const float dz = static_cast<float>(Lfs(base, s + pt::kDirection + 8));
    EnterVector(ctx);
    const float sx = VNeg(VSub(VMul(uy, dz), VMul(uz, dy)));                  // vmulfp; vmulfp; vsubfp; vxor
    const float sy = VNeg(VSub(VMul(uz, dx), VMul(ux, dz)));
    const float sz = VNeg(VSub(VMul(ux, dy), VMul(uy, dx)));
    ctx.f7 = LengthOf(SquaredLength(sx, sy, sz));                             // the length sequence
    EnterScalar(ctx);
    ctx.f7 = Fdivs(ctx.f2, ctx.f7);                                           // fdivs f7,f2,f7
    EnterVector(ctx);
    const float k = static_cast<float>(ctx.f7);
    ctx.f4 = VMul(k, sx);                                                     // vmulfp (O)
    ctx.f5 = VMul(k, sy);
    ctx.f6 = VMul(k, sz);
    EnterScalar(ctx);
    ctx.f3 = LoadK(ctx, base, tmr::words::kEdgeFactor);                        // lis r11,-32255; lfs f3,7140(r11)
    const double o[3] = {ctx.f4, ctx.f5, ctx.f6};
    for (uint32_t c = 0; c < 3; ++c) {
        const double q = Lfs(base, s + pt::kPosition + 4 * c);                // lfs f0,4c(r11)
        const double h = Fmuls(o[c], ctx.f3);                                 // fmuls f10,fO,f3
        Stfs(base, s + pt::kEdgeB + 4 * c, Fadds(q, h));                      // fadds; stfs 96+4c(r11)
        Stfs(base, s + pt::kEdgeA + 4 * c, Fsubs(q, h));                      // fsubs; stfs 80+4c(r11)
    }

    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + tr::kCapacity);                      // lwz r9,104(r31)
    ctx.r29 = NextSlot(ctx, base, ctx.r29, ctx.r9);
    PPC_STORE_U32(U32(ctx.r31) + tr::kTail, U32(ctx.r29));                    // stw r29,64132(r31)
    ctx.r10 = U32(ctx.r10 + 1);                                               // addi r10,r10,1
    PPC_STORE_U32(U32(ctx.r31) + tr::kLive, U32(ctx.r10));                    // stw r10,64136(r31)
    ctx.r3 = 1;                                                               // li r3,1
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82129598) {
    guest_frames::Open(ctx, base, frames::kAddPoint, frames::kAddPointSaved);
    AddPointBody(ctx, base);
    guest_frames::Close(ctx, base, frames::kAddPoint, frames::kAddPointSaved);
}
