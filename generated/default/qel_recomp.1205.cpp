// Translated functions: the screen object's animation steps that its draw
// calls: the ring wave (the phase, the swing, the twisted texture coordinates
// filed into the map of ring points and copied back into the ring vertices),
// the two lookups in that map, and the fan's random radial stretch.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/screen_object_draw.h"
#include "records/screen_objects.h"
#include "screen_object_steps.h"
#include "title_word_loads.h"

namespace so = screen_objects;
namespace o = screen_objects::object;
namespace v = screen_objects::vertex;
namespace dw = screen_objects::draw::words;
namespace mesh = screen_objects::draw::mesh;
namespace frames = screen_objects::draw::frames;
namespace sites = screen_objects::draw::sites;

using namespace ppc_ops;
using screen_object_steps::RingKeys;
using title_word_loads::LoadK;

namespace {

static_assert(screen_objects::draw::fn::kRand == 0x825A9BB8u);

// The swing step on r28 (c) and r27 (d): c + 2 rising, else c - 2; past 5
// it stays 5 and falls, below -5 it stays -5 and rises.
void StepSwing(PPCContext& ctx) {
    ctx.r28 = U32(ctx.r27) != 0 ? U32(ctx.r28 + mesh::kSwingStepInt)         // clrlwi.; beq; addi r28,r28,2
                                : U32(ctx.r28 - mesh::kSwingStepInt);        // addi r28,r28,-2
    if (static_cast<int32_t>(U32(ctx.r28)) > mesh::kSwingLimit) {             // cmpwi r28,5; ble
        ctx.r28 = mesh::kSwingLimit;                                          // li r28,5
        ctx.r27 = 0;                                                          // li r27,0
    } else if (static_cast<int32_t>(U32(ctx.r28)) < -mesh::kSwingLimit) {     // cmpwi r28,-5; bge
        ctx.r28 = U32(-mesh::kSwingLimit);                                    // li r28,-5
        ctx.r27 = 1;                                                          // li r27,1
    }
}

// The two lookups' shared part: r31 this, f1 x and f2 y. The keys into f31
// and f30; the map's entry for qx, then its column's for qy. r3 is the node
// holding (u, v), or 0 when either key is absent.
void FindEntry(PPCContext& ctx, uint8_t* base, uint32_t floor_x, uint32_t floor_y, uint32_t find_x, uint32_t find_y) {
    ctx.f30 = ctx.f2;                                                         // fmr f30,f2
    RingKeys(ctx, base, floor_x, floor_y);
    ctx.r30 = U32(ctx.r31 + o::kMap);                                         // addis r30,r31,1; addi r30,r30,10588
    ctx.r3 = U32(ctx.r1 + frames::kLookupResult);                             // addi r3,r1,80
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.f1 = ctx.f31;                                                         // fmr f1,f31
    Call(ctx, base, &sub_82130290, find_x);                                   // bl UvMap::Find
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + frames::kLookupResult + so::iterator::kNode);  // lwz r11,84(r1)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);              // lwz r10,4(r30)
    if (U32(ctx.r11) == U32(ctx.r10)) {                                       // cmplw r11,r10; beq absent
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    ctx.r30 = U32(ctx.r11 + so::map_node::kColumn);                           // addi r30,r11,24
    ctx.r3 = U32(ctx.r1 + frames::kLookupResult);                             // addi r3,r1,80
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.f1 = ctx.f30;                                                         // fmr f1,f30
    Call(ctx, base, &sub_821301F0, find_y);                                   // bl UvColumn::Find
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + frames::kLookupResult + so::iterator::kNode);  // lwz r11,84(r1)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);              // lwz r10,4(r30)
    ctx.r3 = U32(ctx.r11) == U32(ctx.r10) ? 0 : U32(ctx.r11);                 // cmplw; beq; mr r3,r11
}

}  // namespace

// sub_8212F538 ScreenObject::JitterFan(r3 this, f1 amount): per fan
// triangle one rand, off = fma(float(rand), J1, -J2) amount, and both border
// points' (u, v) = fma(d, off, d) + K from the triangle's direction pair; the
// centre vertex is not touched. r31 this, r30 the triangle, r29 the
// triangles walked; f31 the amount, f30 off.
PPC_FUNC_IMPL(__imp__sub_8212F538) {
    guest_frames::Open(ctx, base, frames::kJitterFan, 3, 2);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    // qel-fix: the title walks 720 triangles whatever the fan holds; a fan of
    // fewer (other constants) had stale direction entries written into
    // vertices past its count. The walk stops at the fan's triangles.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kFanCount);                      // lwz r11,60096(r31)
    ctx.r29 = U32(ctx.r11) / 3;                                               // (count / 3)
    if (U32(ctx.r29) > mesh::kFanTriangles) ctx.r29 = mesh::kFanTriangles;    // (at most 720)
    for (ctx.r30 = 0; U32(ctx.r30) < U32(ctx.r29); ctx.r30 = U32(ctx.r30 + 1)) {
        Call(ctx, base, &sub_825A9BB8, sites::kJitterRand);                   // bl rand
        ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + frames::kConvert, ctx.r3);  // extsw; std; lfd; fcfid; frsp
        ctx.f13 = LoadK(ctx, base, dw::kJitterScale);                         // lfs f13,J1
        ctx.f12 = LoadK(ctx, base, dw::kJitterOffset);                        // lfs f12,J2
        ctx.f0 = Fmsubs(ctx.f0, ctx.f13, ctx.f12);                            // fmsubs f0,f0,f13,f12
        ctx.f30 = Fmuls(ctx.f0, ctx.f31);                                     // fmuls f30,f0,f31
        ctx.f11 = LoadK(ctx, base, so::kCentreWord);                          // lfs f11,K
        const uint32_t pairs = U32(ctx.r31) + o::kDirections + mesh::kDirectionSize * U32(ctx.r30);
        const uint32_t border = U32(ctx.r31) + o::kFan + v::kSize * (3 * U32(ctx.r30) + 1);
        for (uint32_t j = 0; j < 2; ++j) {
            ctx.f13 = Lfs(base, U32(pairs + 8 * j));                          // lfs f13,8j(rD): du
            ctx.f12 = Lfs(base, U32(pairs + 8 * j + 4));                      // lfs f12,8j+4(rD): dv
            ctx.f13 = Fmadds(ctx.f13, ctx.f30, ctx.f13);                      // fmadds f13,f13,f30,f13
            ctx.f12 = Fmadds(ctx.f12, ctx.f30, ctx.f12);                      // fmadds f12,f12,f30,f12
            ctx.f13 = Fadds(ctx.f13, ctx.f11);                                // fadds f13,f13,f11
            ctx.f12 = Fadds(ctx.f12, ctx.f11);                                // fadds f12,f12,f11
            Stfs(base, U32(border + v::kSize * j + v::kU), ctx.f13);          // stfs f13,20j+12(rV)
            Stfs(base, U32(border + v::kSize * j + v::kV), ctx.f12);          // stfs f12,20j+16(rV)
        }
    }
    guest_frames::Close(ctx, base, frames::kJitterFan, 3, 2);
}

// sub_82130330 ScreenObject::SetRingUv(r3 this, f1 x, f2 y, f3 u, f4 v):
// when both of the position's keys are in the map, the entry's value
// becomes (float(u), float(v)); otherwise nothing changes. r31 this, r30
// the map and then the column; f31 qx, f30 qy, f29 u, f28 v.
PPC_FUNC_IMPL(__imp__sub_82130330) {
    guest_frames::Open(ctx, base, frames::kLookup, 2, 4);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.f29 = ctx.f3;                                                         // fmr f29,f3
    ctx.f28 = ctx.f4;                                                         // fmr f28,f4
    FindEntry(ctx, base, sites::kSetFloorX, sites::kSetFloorY, sites::kSetFindX, sites::kSetFindY);
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        Stfs(base, U32(ctx.r3) + so::column_node::kValue + 0, ctx.f29);       // stfs f29,24(r3)
        Stfs(base, U32(ctx.r3) + so::column_node::kValue + 4, ctx.f28);       // stfs f28,28(r3)
    }
    guest_frames::Close(ctx, base, frames::kLookup, 2, 4);
}

// sub_82130490 ScreenObject::FindRingUv(r3 this, f1 x, f2 y, r6 u out, r7
// v out) -> r3 1 with the entry's u and v words copied out when both keys
// are in the map, else 0 with nothing written. r29 and r28 the outs.
PPC_FUNC_IMPL(__imp__sub_82130490) {
    guest_frames::Open(ctx, base, frames::kLookup, 4, 2);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r29 = ctx.r6;                                                         // mr r29,r6
    ctx.r28 = ctx.r7;                                                         // mr r28,r7
    FindEntry(ctx, base, sites::kFindFloorX, sites::kFindFloorY, sites::kFindFindX, sites::kFindFindY);
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + so::column_node::kValue + 0);    // lwz r11,24(r3)
        PPC_STORE_U32(U32(ctx.r29), U32(ctx.r11));                            // stw r11,0(r29)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + so::column_node::kValue + 4);    // lwz r11,28(r3)
        PPC_STORE_U32(U32(ctx.r28), U32(ctx.r11));                            // stw r11,0(r28)
        ctx.r3 = 1;                                                           // li r3,1
    }
    guest_frames::Close(ctx, base, frames::kLookup, 4, 2);
}

// sub_82130618 ScreenObject::UpdateRings(r3 this) -> r3 0 when the ring
// phase wrapped, else 1. The phase p advances by ONE and wraps past the
// period P = period factor N0; the swing c steps; each ring i's spokes have
// their texture coordinates twisted by the swing i steps on while the wave
// (spreading out over the first half period, withdrawing over the second)
// covers the ring, and untwisted otherwise, filed with SetRingUv; every ring
// vertex then takes its coordinates back from the map; q = p / P.
// r31 this, r30 the ring i, r29 the spoke t, r28 and r27 the local swing c
// and d, r26 the vertex j; f31 W, f30 H, f29 P, f28 M, f27 R, f26 a, f25 x,
// f24 y, f23 p, f22 a', f21 rho and then R', f20 u'.
PPC_FUNC_IMPL(__imp__sub_82130618) {
    guest_frames::Open(ctx, base, frames::kUpdateRings, 6, 12);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    const uint32_t convert = U32(ctx.r1) + frames::kConvert;
    ctx.f31 = UnsignedWordToSingleThrough(base, convert, PPC_LOAD_U32(U32(ctx.r31) + o::kWidth));   // lwz; clrldi; std; lfd; fcfid; frsp
    ctx.f30 = UnsignedWordToSingleThrough(base, convert, PPC_LOAD_U32(U32(ctx.r31) + o::kHeight));  // W, H

    // The phase and its wrap.
    ctx.f0 = Lfs(base, U32(ctx.r31) + o::kRingPeriod);                        // lfs f0,127992(r31)
    ctx.f13 = LoadK(ctx, base, dw::kDrawsPerUnit);                            // lfs f13,N0
    ctx.f29 = Fmuls(ctx.f0, ctx.f13);                                         // fmuls f29,f0,f13: P
    ctx.f0 = Lfs(base, U32(ctx.r31) + o::kRingPhase);                         // lfs f0,127980(r31)
    ctx.f13 = LoadK(ctx, base, so::kOneWord);                                 // lfs f13,ONE
    ctx.f0 = Fadds(ctx.f0, ctx.f13);                                          // fadds f0,f0,f13
    Stfs(base, U32(ctx.r31) + o::kRingPhase, ctx.f0);                         // stfs f0,127980(r31)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f29);                                          // fcmpu cr6,f0,f29
    if (ctx.cr6.gt) {                                                         // ble cr6
        ctx.f0 = LoadK(ctx, base, so::kZeroWord);                             // lfs f0,ZERO
        Stfs(base, U32(ctx.r31) + o::kRingPhase, ctx.f0);                     // stfs f0,127980(r31)
    }

    // The stored swing's step.
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + o::kSwing);                         // lwz r28,127984(r31)
    ctx.r27 = PPC_LOAD_U8(U32(ctx.r31) + o::kSwingRising);                    // lbz r27,127988(r31)
    StepSwing(ctx);
    PPC_STORE_U32(U32(ctx.r31) + o::kSwing, U32(ctx.r28));                    // stw r28,127984(r31)
    PPC_STORE_U8(U32(ctx.r31) + o::kSwingRising, static_cast<uint8_t>(ctx.r27));  // stb r27,127988(r31)
    ctx.f28 = Fmuls(ctx.f29, LoadK(ctx, base, so::kCentreWord));              // lfs f0,K; fmuls f28,f29,f0: M

    for (ctx.r30 = 0; U32(ctx.r30) < mesh::kRings; ctx.r30 = U32(ctx.r30 + 1)) {
        ctx.f0 = WordToSingleThrough(base, convert, ctx.r30 + 1);             // addi; extsw; std; lfd; fcfid; frsp
        ctx.f27 = Fmuls(ctx.f0, LoadK(ctx, base, dw::kSpacing));              // lfs f13,RS; fmuls f27,f0,f13: R
        for (ctx.r29 = 0; U32(ctx.r29) < mesh::kSpokeEnd; ctx.r29 = U32(ctx.r29 + mesh::kSpokeStep)) {
            ctx.f0 = WordToSingleThrough(base, convert, ctx.r29);             // extsw; std; lfd; fcfid; frsp
            ctx.f26 = Fmuls(ctx.f0, LoadK(ctx, base, dw::kDegrees));          // lfs f13,DR; fmuls f26,f0,f13: a
            ctx.f1 = ctx.f26;                                                 // fmr f1,f26
            Call(ctx, base, &sub_825A8978, sites::kRingsCos);                 // bl cos
            ctx.f0 = Frsp(ctx.f1);                                            // frsp f0,f1
            ctx.f13 = LoadK(ctx, base, so::kCentreWord);                      // lfs f13,K
            ctx.f0 = Fmadds(ctx.f0, ctx.f27, ctx.f13);                        // fmadds f0,f0,f27,f13
            ctx.f25 = Fmuls(ctx.f0, ctx.f31);                                 // fmuls f25,f0,f31: x
            ctx.f1 = ctx.f26;                                                 // fmr f1,f26
            Call(ctx, base, &sub_825A88A0, sites::kRingsSin);                 // bl sin
            ctx.f0 = Frsp(ctx.f1);                                            // frsp f0,f1
            ctx.f13 = LoadK(ctx, base, so::kCentreWord);                      // lfs f13,K
            ctx.f0 = Fmadds(ctx.f0, ctx.f27, ctx.f13);                        // fmadds f0,f0,f27,f13
            ctx.f24 = Fmuls(ctx.f0, ctx.f30);                                 // fmuls f24,f0,f30: y

            // Whether the wave covers ring i, by the stored phase.
            ctx.f23 = Lfs(base, U32(ctx.r31) + o::kRingPhase);                // lfs f23,127980(r31)
            ctx.f12 = WordToSingleThrough(base, convert, ctx.r30);            // float(i)
            ctx.f11 = LoadK(ctx, base, dw::kWaveReach);                       // lfs f11,WS
            bool active = false;
            Fcmpu(ctx.cr6, ctx.f23, ctx.f28);                                 // fcmpu cr6,f23,f28
            if (ctx.cr6.lt) {                                                 // bge cr6
                ctx.f0 = Fdivs(ctx.f23, ctx.f28);                             // fdivs f0,f23,f28
                ctx.f0 = Fmuls(ctx.f0, ctx.f11);                              // fmuls f0,f0,f11
                Fcmpu(ctx.cr7, ctx.f12, ctx.f0);                              // fcmpu cr7,f12,f0
                active = ctx.cr7.lt || ctx.cr7.eq;                            // cror; bgt cr7
            } else if (!ctx.cr6.so) {                                         // bun cr6
                ctx.f0 = Fsubs(ctx.f23, ctx.f28);                             // fsubs f0,f23,f28
                ctx.f0 = Fdivs(ctx.f0, ctx.f28);                              // fdivs f0,f0,f28
                ctx.f0 = Fmuls(ctx.f0, ctx.f11);                              // fmuls f0,f0,f11
                Fcmpu(ctx.cr7, ctx.f0, ctx.f12);                              // fcmpu cr7,f0,f12
                active = ctx.cr7.lt || ctx.cr7.eq;                            // cror; bgt cr7
            }
            if (active) {
                ctx.f0 = WordToSingleThrough(base, convert, ctx.r29 + ctx.r28);  // add; extsw; std; lfd; fcfid; frsp
                ctx.f22 = Fmuls(ctx.f0, LoadK(ctx, base, dw::kDegrees));      // fmuls f22,f0,DR: a'
                ctx.r11 = U32(static_cast<int32_t>(U32(ctx.r28)) / mesh::kSwingLimit);  // li r11,5; divw r11,r28,r11
                ctx.f0 = WordToSingleThrough(base, convert, ctx.r11);
                ctx.f21 = Fmuls(ctx.f0, LoadK(ctx, base, dw::kSwingStep));    // fmuls f21,f0,SW: rho
            } else {
                ctx.f22 = ctx.f26;                                            // fmr f22,f26
                ctx.f21 = LoadK(ctx, base, so::kZeroWord);                    // lfs f21,ZERO
            }
            ctx.f0 = Fadds(ctx.f21, LoadK(ctx, base, dw::kSpacing));          // fadds f0,f21,RS
            ctx.f13 = WordToSingleThrough(base, convert, ctx.r30 + 1);        // float(i + 1)
            ctx.f21 = Fmuls(ctx.f0, ctx.f13);                                 // fmuls f21,f0,f13: R'
            ctx.f1 = ctx.f22;                                                 // fmr f1,f22
            Call(ctx, base, &sub_825A8978, sites::kRingsTwistCos);            // bl cos
            ctx.f0 = Frsp(ctx.f1);                                            // frsp f0,f1
            ctx.f20 = Fmadds(ctx.f21, ctx.f0, LoadK(ctx, base, so::kCentreWord));  // fmadds f20,f21,f0,K: u'
            ctx.f1 = ctx.f22;                                                 // fmr f1,f22
            Call(ctx, base, &sub_825A88A0, sites::kRingsTwistSin);            // bl sin
            ctx.f0 = Frsp(ctx.f1);                                            // frsp f0,f1
            ctx.f4 = Fmadds(ctx.f21, ctx.f0, LoadK(ctx, base, so::kCentreWord));   // fmadds f4,f21,f0,K: v'
            ctx.f3 = ctx.f20;                                                 // fmr f3,f20
            ctx.f2 = ctx.f24;                                                 // fmr f2,f24
            ctx.f1 = ctx.f25;                                                 // fmr f1,f25
            ctx.r3 = ctx.r31;                                                 // mr r3,r31
            Call(ctx, base, &sub_82130330, sites::kRingsSet);                 // bl ScreenObject::SetRingUv
        }
        StepSwing(ctx);                                                       // the next ring's swing
    }

    // Every ring vertex takes its coordinates from the map (the count read
    // on every turn).
    for (ctx.r26 = 0; U32(ctx.r26) < PPC_LOAD_U32(U32(ctx.r31) + o::kRingCount); ctx.r26 = U32(ctx.r26 + 1)) {
        const uint32_t at = U32(U32(ctx.r31) + o::kRings + v::kSize * U32(ctx.r26));
        ctx.f1 = Lfs(base, U32(at + v::kX));                                  // lfs f1,0(rV)
        ctx.f2 = Lfs(base, U32(at + v::kY));                                  // lfs f2,4(rV)
        ctx.r6 = U32(at + v::kU);                                             // addi r6,rV,12
        ctx.r7 = U32(at + v::kV);                                             // addi r7,rV,16
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        Call(ctx, base, &sub_82130490, sites::kRingsFind);                    // bl ScreenObject::FindRingUv
    }

    // q = p / P, and whether the phase wrapped.
    ctx.f0 = Lfs(base, U32(ctx.r31) + o::kRingPhase);                         // lfs f0,127980(r31)
    ctx.f13 = Fdivs(ctx.f0, ctx.f29);                                         // fdivs f13,f0,f29
    Stfs(base, U32(ctx.r31) + o::kRingFraction, ctx.f13);                     // stfs f13,127996(r31)
    Fcmpu(ctx.cr6, ctx.f0, LoadK(ctx, base, so::kZeroWord));                  // lfs f12,ZERO; fcmpu cr6,f0,f12
    ctx.r3 = ctx.cr6.eq ? 0 : 1;                                              // li r3,0; beq; li r3,1
    guest_frames::Close(ctx, base, frames::kUpdateRings, 6, 12);
}
