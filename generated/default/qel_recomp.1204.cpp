// Translated functions: the screen object's creation and set-up (the start
// values, the fan, the rings with their map of ring points, the texture and
// the vertex declaration under the device lock).
#include <bit>
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/screen_object_setup.h"
#include "records/screen_objects.h"
#include "screen_object_steps.h"
#include "title_word_loads.h"

namespace so = screen_objects;
namespace o = screen_objects::object;
namespace v = screen_objects::vertex;
namespace su = screen_objects::setup;
namespace fan = screen_objects::setup::fan;
namespace rings = screen_objects::setup::rings;
namespace frames = screen_objects::setup::frames;
namespace sites = screen_objects::setup::sites;
namespace decl = screen_objects::setup::declaration;

using namespace ppc_ops;
using title_word_loads::LoadK;
using screen_object_steps::VideoOutput;
using title_word_loads::LoadWord;

namespace {

// stfd: a double's bits stored as they stand.
void Stfd(uint8_t* base, uint32_t ea, double value) { PPC_STORE_U64(ea, std::bit_cast<uint64_t>(value)); }


// One 20-byte vertex at `at`: f1 x, f2 y, r10 the colour, f3 u, f4 v.
void StoreVertex(PPCContext& ctx, uint8_t* base, uint32_t at) {
    Stfs(base, at + v::kX, ctx.f1);                                           // stfs f1,0(rV)
    Stfs(base, at + v::kY, ctx.f2);                                           // stfs f2,4(rV)
    PPC_STORE_U32(at + v::kColour, U32(ctx.r10));                             // stw r10,8(rV)
    Stfs(base, at + v::kU, ctx.f3);                                           // stfs f3,12(rV)
    Stfs(base, at + v::kV, ctx.f4);                                           // stfs f4,16(rV)
}

// A declaration element at r1 + 96 + 12 i; its pad byte is not written.
void StoreElement(PPCContext& ctx, uint8_t* base, uint32_t i, uint16_t stream, uint16_t offset, uint32_t type,
                  uint8_t usage) {
    const uint32_t at = U32(ctx.r1 + frames::kSetUpDeclaration + decl::kElementSize * i);
    ctx.r11 = stream;                                                         // li r11,stream
    PPC_STORE_U16(at + 0, static_cast<uint16_t>(ctx.r11));                    // sth r11,0(rE)
    ctx.r11 = offset;                                                         // li r11,offset
    PPC_STORE_U16(at + 2, static_cast<uint16_t>(ctx.r11));                    // sth r11,2(rE)
    ctx.r11 = type;                                                           // lis r11; ori r11,r11
    PPC_STORE_U32(at + 4, U32(ctx.r11));                                      // stw r11,4(rE)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U8(at + 8, static_cast<uint8_t>(ctx.r11));                      // stb r11,8(rE): method
    ctx.r11 = usage;                                                          // li r11,usage
    PPC_STORE_U8(at + 9, static_cast<uint8_t>(ctx.r11));                      // stb r11,9(rE)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U8(at + 10, static_cast<uint8_t>(ctx.r11));                     // stb r11,10(rE): usage index
}

// The edge of the fan for angle a (f31), with its start angle in f0; the
// fan step's start s restarts when a equals it. 4 when a lies on none.
enum Edge : uint32_t { kBottom, kLeft, kTop, kRight, kNone };

Edge EdgeOf(PPCContext& ctx, uint8_t* base) {
    const uint32_t bounds[5] = {fan::kStartAngle, fan::kLeftAngle, fan::kTopAngle, fan::kRightAngle, fan::kEndAngle};
    for (uint32_t e = 0; e < 4; ++e) {
        ctx.f0 = LoadK(ctx, base, bounds[e]);                                 // lfs f0,PHIe
        ctx.f13 = LoadK(ctx, base, bounds[e + 1]);                            // lfs f13,PHIe+1
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                      // fcmpu cr6,f31,f0
        if (ctx.cr6.lt || ctx.cr6.so) continue;                               // blt cr6 (a NaN on none)
        Fcmpu(ctx.cr7, ctx.f31, ctx.f13);                                     // fcmpu cr7,f31,f13
        if (ctx.cr7.lt) return static_cast<Edge>(e);                          // blt cr7
    }
    return kNone;
}

}  // namespace

// sub_8212F148 ScreenObject::BuildFan(r3 this): the fan of thin triangles
// from the rectangle's centre to its border, by steps of K in angle from
// PHI0 while below PHIE, each with its two border points' directions in the
// table at +60100 - 8k and one random scale for both.
// r31 this, r30 the triangle's direction entry, r29 the point p; f31 the
// angle a, f30 the step s, f29 EW, f28 EH, f27 W, f26 H.
PPC_FUNC_IMPL(__imp__sub_8212F148) {
    guest_frames::Open(ctx, base, frames::kBuildFan, 3, 10);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.f27 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + o::kWidth));   // lwz; clrldi; std; lfd; fcfid; frsp
    ctx.f26 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + o::kHeight));  // the same for the height
    ctx.f0 = LoadK(ctx, base, fan::kEdgeStep);                                // lfs f0,E
    ctx.f29 = Fmuls(ctx.f27, ctx.f0);                                         // fmuls f29,f27,f0
    ctx.f28 = Fmuls(ctx.f26, ctx.f0);                                         // fmuls f28,f26,f0
    ctx.f31 = LoadK(ctx, base, fan::kStartAngle);                             // lfs f31,PHI0
    ctx.f30 = LoadK(ctx, base, so::kZeroWord);                                // lfs f30,ZERO
    for (;;) {
        ctx.f0 = LoadK(ctx, base, fan::kEndAngle);                            // lfs f0,PHIE
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                      // fcmpu cr6,f31,f0
        if (!ctx.cr6.lt) break;                                               // bge cr6 (a NaN ends it)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kFanCount);                  // lwz r11,60096(r31)
        // qel-fix: the fan's vertices have room for 3,000; a triangle that
        // would pass it (a step K of 0 or below never ends) stops the build.
        if (U32(ctx.r11) + 3 > o::kFanRoom) {
            base::Log(base::LogLevel::kError, "ScreenObject::BuildFan: the fan passes its {} vertices; it stops at {}",
                      o::kFanRoom, U32(ctx.r11));
            break;
        }
        ctx.f0 = LoadK(ctx, base, fan::kStartAngle);                          // lfs f0,PHI0
        ctx.f13 = LoadK(ctx, base, fan::kIndexFactor);                        // lfs f13,J
        ctx.f0 = Fsubs(ctx.f31, ctx.f0);                                      // fsubs f0,f31,f0
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f0,f0,f13
        ctx.f0 = Fctiwz(ctx.f0);                                              // fctiwz f0,f0
        ctx.r30 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));     // stfd; lwz r30: k
        ctx.r30 = U32(Rlwinm(ctx.r30, 3, 0, 28));                             // rlwinm r30,r30,3,0,28: 8k
        ctx.r30 = U32(U32(ctx.r31) + o::kDirections - U32(ctx.r30));          // subf r30: +60100 - 8k
        // qel-fix: the direction entries must stay inside the table (+60100
        // ... +76099); an index off it stops the build.
        const uint32_t offset = U32(ctx.r30) - U32(ctx.r31);
        if (offset < o::kDirections || offset > o::kDirectionsEnd - 2 * fan::kDirectionSize) {
            base::Log(base::LogLevel::kError,
                      "ScreenObject::BuildFan: a direction entry at +{} leaves the table; the fan stops at {}", offset,
                      PPC_LOAD_U32(U32(ctx.r31) + o::kFanCount));
            break;
        }
        // The centre.
        ctx.f1 = Fmuls(LoadK(ctx, base, so::kCentreWord), ctx.f27);           // fmuls f1,fK,f27
        ctx.f2 = Fmuls(LoadK(ctx, base, so::kCentreWord), ctx.f26);           // fmuls f2,fK,f26
        ctx.f3 = LoadK(ctx, base, so::kCentreWord);                           // lfs f3,K
        ctx.f4 = ctx.f3;                                                      // fmr f4,f3
        ctx.r10 = fan::kColour;                                               // lis r10,32767; ori r10,r10,65535
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kFanCount);                  // lwz r11,60096(r31)
        StoreVertex(ctx, base, U32(ctx.r31) + o::kFan + v::kSize * U32(ctx.r11));
        ctx.r11 = U32(ctx.r11 + 1);                                           // addi r11,r11,1
        PPC_STORE_U32(U32(ctx.r31) + o::kFanCount, U32(ctx.r11));             // stw r11,60096(r31)

        const Edge edge = EdgeOf(ctx, base);
        // qel-fix: an angle on none of the four edges makes the centre only
        // (its points would be undefined); the next angle goes on.
        if (edge != kNone) {
            for (ctx.r29 = 1;; ctx.r29 = 0) {
                // The start of the edge restarts its step count.
                if (edge == kBottom || edge == kLeft) {
                    ctx.f0 = LoadK(ctx, base, edge == kBottom ? fan::kStartAngle : fan::kLeftAngle);
                    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                          // fcmpu cr6,f31,f0
                    if (ctx.cr6.eq) ctx.f30 = LoadK(ctx, base, fan::kStartStep);  // bne; lfs f30,S0
                } else {
                    ctx.f0 = LoadK(ctx, base, edge == kTop ? fan::kTopAngle : fan::kRightAngle);
                    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                          // fcmpu cr6,f31,f0
                    if (ctx.cr6.eq) ctx.f30 = LoadK(ctx, base, so::kZeroWord);    // bne; lfs f30,ZERO
                }
                // The step of this point: s - p on the bottom and left, s + p on
                // the top and right (p = 1 the title's ONE, p = 0 s itself).
                ctx.f12 = ctx.f30;                                            // fmr f12,f30
                if (U32(ctx.r29) != 0) {
                    ctx.f0 = LoadK(ctx, base, so::kOneWord);                  // lfs f0,ONE
                    ctx.f12 = (edge == kBottom || edge == kLeft) ? Fsubs(ctx.f30, ctx.f0) : Fadds(ctx.f30, ctx.f0);
                }
                ctx.f11 = Fsubs(Fmuls(LoadK(ctx, base, fan::kEdgeStep), ctx.f12),
                                LoadK(ctx, base, so::kCentreWord));           // fmuls; fsubs f11: E (s -+ p) - K
                switch (edge) {
                    case kBottom:
                        ctx.f1 = Fmuls(ctx.f29, ctx.f12);                     // fmuls f1,f29,f12
                        ctx.f2 = ctx.f26;                                     // fmr f2,f26
                        ctx.f9 = ctx.f11;                                     // du
                        ctx.f10 = LoadK(ctx, base, so::kCentreWord);          // dv = K
                        break;
                    case kLeft:
                        ctx.f1 = LoadK(ctx, base, so::kZeroWord);             // lfs f1,ZERO
                        ctx.f2 = Fmuls(ctx.f28, ctx.f12);                     // fmuls f2,f28,f12
                        ctx.f9 = LoadK(ctx, base, fan::kSideDirection);       // du = G
                        ctx.f10 = ctx.f11;                                    // dv
                        break;
                    case kTop:
                        ctx.f1 = Fmuls(ctx.f29, ctx.f12);                     // fmuls f1,f29,f12
                        ctx.f2 = LoadK(ctx, base, so::kZeroWord);             // lfs f2,ZERO
                        ctx.f9 = ctx.f11;                                     // du
                        ctx.f10 = LoadK(ctx, base, fan::kSideDirection);      // dv = G
                        break;
                    default:
                        ctx.f1 = ctx.f27;                                     // fmr f1,f27
                        ctx.f2 = Fmuls(ctx.f28, ctx.f12);                     // fmuls f2,f28,f12
                        ctx.f9 = LoadK(ctx, base, so::kCentreWord);           // du = K
                        ctx.f10 = ctx.f11;                                    // dv
                        break;
                }
                ctx.f25 = ctx.f1;                                             // keep x and y over the call
                ctx.f24 = ctx.f2;
                ctx.f23 = ctx.f9;
                ctx.f22 = ctx.f10;
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kFanToggle);         // lwz r11,76100(r31)
                if (U32(ctx.r11) == 0) {                                      // cmplwi r11,0; bne
                    Call(ctx, base, &sub_825A9BB8, sites::kFanRand);          // bl rand
                    ctx.f0 = WordToSingle(ctx.r3);                            // extsw; std; lfd; fcfid; frsp
                    ctx.f13 = LoadK(ctx, base, fan::kRandomScale);            // lfs f13,R1
                    ctx.f12 = LoadK(ctx, base, fan::kRandomOffset);           // lfs f12,R2
                    ctx.f0 = Fmsubs(ctx.f0, ctx.f13, ctx.f12);                // fmsubs f0,f0,f13,f12
                    Stfs(base, U32(ctx.r31) + o::kFanScale, ctx.f0);          // stfs f0,76104(r31)
                }
                ctx.f0 = Lfs(base, U32(ctx.r31) + o::kFanScale);              // lfs f0,76104(r31): r
                ctx.f13 = LoadK(ctx, base, so::kCentreWord);                  // lfs f13,K
                ctx.f1 = ctx.f25;                                             // fmr f1,f25
                ctx.f2 = ctx.f24;                                             // fmr f2,f24
                ctx.f3 = Fadds(Fmadds(ctx.f0, ctx.f23, ctx.f23), ctx.f13);    // fmadds; fadds f3
                ctx.f4 = Fadds(Fmadds(ctx.f0, ctx.f22, ctx.f22), ctx.f13);    // fmadds; fadds f4
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kFanCount);          // lwz r11,60096(r31)
                ctx.r10 = fan::kColour;                                       // lis r10,32767; ori
                StoreVertex(ctx, base, U32(ctx.r31) + o::kFan + v::kSize * U32(ctx.r11));
                ctx.r11 = U32(ctx.r11 + 1);                                   // addi r11,r11,1
                PPC_STORE_U32(U32(ctx.r31) + o::kFanCount, U32(ctx.r11));     // stw r11,60096(r31)
                ctx.r9 = U32(ctx.r30 + (U32(ctx.r29) != 0 ? 0 : fan::kDirectionSize));  // the p = 1 or p = 0 pair
                Stfs(base, U32(ctx.r9) + 0, ctx.f23);                         // stfs f23,0(r9)
                Stfs(base, U32(ctx.r9) + 4, ctx.f22);                         // stfs f22,4(r9)
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kFanToggle);         // lwz r11,76100(r31)
                ctx.r11 = U32(ctx.r11) == 0 ? 1 : 0;                          // cntlzw; rlwinm: toggle
                PPC_STORE_U32(U32(ctx.r31) + o::kFanToggle, U32(ctx.r11));    // stw r11,76100(r31)
                if (U32(ctx.r29) == 0) break;
            }
            ctx.f0 = LoadK(ctx, base, so::kOneWord);                          // lfs f0,ONE
            ctx.f30 = (edge == kBottom || edge == kLeft) ? Fsubs(ctx.f30, ctx.f0) : Fadds(ctx.f30, ctx.f0);
        }
        ctx.f0 = LoadK(ctx, base, so::kCentreWord);                           // lfs f0,K
        ctx.f31 = Fadds(ctx.f31, ctx.f0);                                     // fadds f31,f31,f0
    }
    guest_frames::Close(ctx, base, frames::kBuildFan, 3, 10);
}

// sub_82132778 ScreenObject::AddRingPoint(r3 this, f1 x, f2 y, f3 u, f4 v):
// (u, v) filed under the point's keys qx = floor(fma(x, SC, OF)) IN and qy
// likewise; the first point at a position keeps its coordinates. r31 this,
// r30 the map; f31 qx, f30 qy, f29 u, f28 v.
PPC_FUNC_IMPL(__imp__sub_82132778) {
    guest_frames::Open(ctx, base, frames::kAddRingPoint, 2, 4);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = U32(ctx.r31 + o::kMap);                                         // addis r30,r31,1; addi r30,r30,10588
    ctx.f29 = ctx.f3;                                                         // fmr f29,f3
    ctx.f28 = ctx.f4;                                                         // fmr f28,f4
    ctx.f30 = ctx.f2;                                                         // fmr f30,f2
    screen_object_steps::RingKeys(ctx, base, sites::kPointFloorX, sites::kPointFloorY);

    ctx.r3 = U32(ctx.r1 + frames::kResult);                                   // addi r3,r1,136
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.f1 = ctx.f31;                                                         // fmr f1,f31
    Call(ctx, base, &sub_82130290, sites::kPointFindX);                       // bl UvMap::Find
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + frames::kResult + so::iterator::kNode);  // lwz r11,140(r1)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);              // lwz r10,4(r30)
    const auto store_entry = [&] {
        Stfd(base, U32(ctx.r1) + frames::kEntry, ctx.f30);                    // stfd f30,32(r1)
        Stfs(base, U32(ctx.r1) + frames::kEntry + 8, ctx.f29);                // stfs f29,40(r1)
        Stfs(base, U32(ctx.r1) + frames::kEntry + 12, ctx.f28);               // stfs f28,44(r1)
    };
    if (U32(ctx.r11) == U32(ctx.r10)) {                                       // cmplw r11,r10; bne present
        ctx.r3 = U32(ctx.r1 + frames::kColumn);                               // addi r3,r1,64
        Call(ctx, base, &sub_82130140, sites::kPointColumn);                  // bl UvColumn::UvColumn
        store_entry();
        ctx.r3 = U32(ctx.r1 + frames::kResult);                               // addi r3,r1,136
        ctx.r4 = U32(ctx.r1 + frames::kColumn);                               // addi r4,r1,64
        ctx.r5 = U32(ctx.r1 + frames::kEntry);                                // addi r5,r1,32
        Call(ctx, base, &sub_82131CB8, sites::kPointColumnInsert);            // bl UvColumn::InsertUnique
        Stfd(base, U32(ctx.r1) + frames::kPair, ctx.f31);                     // stfd f31,80(r1)
        ctx.r3 = U32(ctx.r1 + frames::kPair + so::map_node::kElementColumn);  // addi r3,r1,88
        Call(ctx, base, &sub_82130140, sites::kPointPairColumn);              // bl UvColumn::UvColumn
        ctx.r3 = U32(ctx.r1 + frames::kPair + so::map_node::kElementColumn);  // addi r3,r1,88
        ctx.r4 = U32(ctx.r1 + frames::kColumn);                               // addi r4,r1,64
        Call(ctx, base, &sub_82130088, sites::kPointPairCopy);                // bl UvColumn::Copy
        Stfd(base, U32(ctx.r1) + frames::kPairCopy, ctx.f31);                 // stfd f31,112(r1)
        ctx.r3 = U32(ctx.r1 + frames::kPairCopy + so::map_node::kElementColumn);  // addi r3,r1,120
        Call(ctx, base, &sub_82130140, sites::kPointCopyColumn);              // bl UvColumn::UvColumn
        ctx.r3 = U32(ctx.r1 + frames::kPairCopy + so::map_node::kElementColumn);  // addi r3,r1,120
        ctx.r4 = U32(ctx.r1 + frames::kPair + so::map_node::kElementColumn);  // addi r4,r1,88
        Call(ctx, base, &sub_82130088, sites::kPointCopyCopy);                // bl UvColumn::Copy
        ctx.r3 = U32(ctx.r1 + frames::kResult);                               // addi r3,r1,136
        ctx.r4 = ctx.r30;                                                     // mr r4,r30
        ctx.r5 = U32(ctx.r1 + frames::kPairCopy);                             // addi r5,r1,112
        Call(ctx, base, &sub_821321F8, sites::kPointMapInsert);               // bl UvMap::InsertUnique
        ctx.r3 = U32(ctx.r1 + frames::kPairCopy + so::map_node::kElementColumn);  // addi r3,r1,120
        Call(ctx, base, &sub_82131EE0, sites::kPointDestroyCopy);             // bl UvColumn::~UvColumn
        ctx.r3 = U32(ctx.r1 + frames::kPair + so::map_node::kElementColumn);  // addi r3,r1,88
        Call(ctx, base, &sub_82131EE0, sites::kPointDestroyPair);             // bl UvColumn::~UvColumn
        ctx.r3 = U32(ctx.r1 + frames::kColumn);                               // addi r3,r1,64
        Call(ctx, base, &sub_82131EE0, sites::kPointDestroyColumn);           // bl UvColumn::~UvColumn
    } else {
        ctx.r30 = U32(ctx.r11 + so::map_node::kColumn);                       // addi r30,r11,24: its column
        ctx.r3 = U32(ctx.r1 + frames::kResult);                               // addi r3,r1,136
        ctx.r4 = ctx.r30;                                                     // mr r4,r30
        ctx.f1 = ctx.f30;                                                     // fmr f1,f30
        Call(ctx, base, &sub_821301F0, sites::kPointFindY);                   // bl UvColumn::Find
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + frames::kResult + so::iterator::kNode);  // lwz r11,140(r1)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);          // lwz r10,4(r30)
        if (U32(ctx.r11) == U32(ctx.r10)) {                                   // cmplw r11,r10; bne
            store_entry();
            ctx.r3 = U32(ctx.r1 + frames::kResult);                           // addi r3,r1,136
            ctx.r4 = ctx.r30;                                                 // mr r4,r30
            ctx.r5 = U32(ctx.r1 + frames::kEntry);                            // addi r5,r1,32
            Call(ctx, base, &sub_82131CB8, sites::kPointInsertY);             // bl UvColumn::InsertUnique
        }
    }
    guest_frames::Close(ctx, base, frames::kAddRingPoint, 2, 4);
}

// sub_821329B8 ScreenObject::BuildRings(r3 this): 20 rings of 36 spokes,
// an inner and an outer point per spoke, each vertex (W u, v H, white, u, v)
// appended and filed with AddRingPoint. r31 this, r30 the ring m, r29 the
// spoke angle t; f31 W, f30 H, f29 the ring's radius, f28 cos, f27 sin. A
// build that would pass the 2,592 vertices' room stops there.
PPC_FUNC_IMPL(__imp__sub_821329B8) {
    guest_frames::Open(ctx, base, frames::kBuildRings, 3, 8);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.f31 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + o::kWidth));   // lwz; clrldi; std; lfd; fcfid; frsp
    ctx.f30 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + o::kHeight));
    for (ctx.r30 = 0; U32(ctx.r30) < rings::kCount; ctx.r30 = U32(ctx.r30 + 1)) {
        for (ctx.r29 = 0; U32(ctx.r29) < rings::kSpokeEnd; ctx.r29 = U32(ctx.r29 + rings::kSpokeStep)) {
            ctx.f0 = WordToSingle(ctx.r29);                                   // extsw; std; lfd; fcfid; frsp
            ctx.f1 = Fmuls(ctx.f0, LoadK(ctx, base, rings::kDegrees));        // fmuls f1,f0,fDR
            ctx.f26 = ctx.f1;                                                 // fmr f26,f1
            Call(ctx, base, &sub_825A8978, sites::kRingsCos);                 // bl cos
            ctx.f28 = Frsp(ctx.f1);                                           // frsp f28,f1
            ctx.f1 = ctx.f26;                                                 // fmr f1,f26
            Call(ctx, base, &sub_825A88A0, sites::kRingsSin);                 // bl sin
            ctx.f27 = Frsp(ctx.f1);                                           // frsp f27,f1
            for (uint32_t outer = 0; outer < 2; ++outer) {
                ctx.f0 = LoadK(ctx, base, rings::kSpacing);                   // lfs f0,RS
                ctx.f29 = outer == 0 ? Fmuls(WordToSingle(ctx.r30), ctx.f0)   // r_in = float(m) RS
                                     : Fmuls(ctx.f0, WordToSingle(ctx.r30 + 1));  // r_out = RS float(m + 1)
                ctx.f13 = LoadK(ctx, base, so::kCentreWord);                  // lfs f13,K
                ctx.f25 = Fmadds(ctx.f28, ctx.f29, ctx.f13);                  // fmadds f25,f28,f29,f13: u
                ctx.f24 = Fmadds(ctx.f27, ctx.f29, ctx.f13);                  // fmadds f24,f27,f29,f13: v
                ctx.f1 = Fmuls(ctx.f31, ctx.f25);                             // fmuls f1,f31,f25
                ctx.f2 = Fmuls(ctx.f24, ctx.f30);                             // fmuls f2,f24,f30
                ctx.f3 = ctx.f25;                                             // fmr f3,f25
                ctx.f4 = ctx.f24;                                             // fmr f4,f24
                ctx.r10 = rings::kColour;                                     // li r10,-1
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + o::kRingCount);         // lwz r11,127976(r31)
                // qel-fix: a second build (its map not empty) appends after the
                // count; past the room it would write over the count and the
                // memory after the record, so it stops there.
                if (U32(ctx.r11) >= o::kRingRoom) {
                    base::Log(base::LogLevel::kError, "ScreenObject::BuildRings: the rings fill their {} vertices; the rest "
                              "are not built", o::kRingRoom);
                    guest_frames::Close(ctx, base, frames::kBuildRings, 3, 8);
                    return;
                }
                StoreVertex(ctx, base, U32(ctx.r31) + o::kRings + v::kSize * U32(ctx.r11));
                ctx.r11 = U32(ctx.r11 + 1);                                   // addi r11,r11,1
                PPC_STORE_U32(U32(ctx.r31) + o::kRingCount, U32(ctx.r11));    // stw r11,127976(r31)
                ctx.r3 = ctx.r31;                                             // mr r3,r31
                Call(ctx, base, &sub_82132778, outer == 0 ? sites::kRingsAddInner : sites::kRingsAddOuter);
            }
        }
    }
    guest_frames::Close(ctx, base, frames::kBuildRings, 3, 8);
}

// sub_82132CE0 ScreenObject::SetUp(r3 this, r4 width, r5 height, r6 left,
// r7 top, r8 pass, r9 layer): the start values, the fan and the rings, then
// under the device lock (the device word at r1 + 80) the texture and the
// vertex declaration (built at r1 + 96).
PPC_FUNC_IMPL(__imp__sub_82132CE0) {
    guest_frames::Open(ctx, base, frames::kSetUp, 1);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    PPC_STORE_U32(U32(ctx.r31) + o::kWidth, U32(ctx.r4));                     // stw r4,8(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kHeight, U32(ctx.r5));                    // stw r5,12(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kLeft, U32(ctx.r6));                      // stw r6,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kTop, U32(ctx.r7));                       // stw r7,20(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kPass, U32(ctx.r8));                      // stw r8,80(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kLayer, U32(ctx.r9));                     // stw r9,84(r31)
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U8(U32(ctx.r31) + o::kRunning, ctx.r10);                        // stb r10,24(r31)
    PPC_STORE_U8(U32(ctx.r31) + o::kHidden, ctx.r10);                         // stb r10,25(r31)
    PPC_STORE_U8(U32(ctx.r31) + o::kReleased, ctx.r10);                       // stb r10,26(r31)
    PPC_STORE_U8(U32(ctx.r31) + o::kSpeedUpdated, ctx.r11);                   // stb r11,27(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kEffectA, U32(ctx.r10));                  // stw r10,88(r31)
    const uint32_t targets[6] = {su::words::kTargetA1, su::words::kTargetA2, su::words::kTargetA3,
                                 su::words::kTargetB1, su::words::kTargetB2, su::words::kTargetB3};
    for (uint32_t k = 0; k < 6; ++k) {
        ctx.r9 = LoadWord(ctx, base, targets[k]);                             // lis r11; lwz r9,word(r11)
        PPC_STORE_U32(U32(ctx.r31) + (k < 3 ? o::kTargetA + 4 * k : o::kTargetB + 4 * (k - 3)), U32(ctx.r9));
    }
    ctx.r9 = LoadWord(ctx, base, so::kZeroWord);                              // lwz r9,ZERO
    ctx.r8 = LoadWord(ctx, base, so::kOneWord);                               // lwz r8,ONE
    ctx.r7 = LoadWord(ctx, base, so::kCentreWord);                            // lwz r7,K
    PPC_STORE_U32(U32(ctx.r31) + o::kFanCount, U32(ctx.r10));                 // stw r10,60096(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kFanToggle, U32(ctx.r10));                // stw r10,76100(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kFanScale, U32(ctx.r9));                  // stw r9,76104(r31)
    PPC_STORE_U8(U32(ctx.r31) + o::kRingPhaseOver, ctx.r10);                  // stb r10,76108(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kFanCounter, U32(ctx.r10));               // stw r10,76112(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kRampIn, U32(ctx.r8));                    // stw r8,76116(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kRampOut, U32(ctx.r8));                   // stw r8,76120(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kRingCount, U32(ctx.r10));                // stw r10,127976(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kRingPhase, U32(ctx.r9));                 // stw r9,127980(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kSwing, U32(ctx.r10));                    // stw r10,127984(r31)
    PPC_STORE_U8(U32(ctx.r31) + o::kSwingRising, ctx.r10);                    // stb r10,127988(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kRingPeriod, U32(ctx.r7));                // stw r7,127992(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kRingFraction, U32(ctx.r9));              // stw r9,127996(r31)

    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_8212F148, sites::kSetUpFan);                         // bl ScreenObject::BuildFan
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_821329B8, sites::kSetUpRings);                       // bl ScreenObject::BuildRings

    VideoOutput(ctx, base, sites::kSetUpLockComponent, sites::kSetUpLockOutput);
    Call(ctx, base, &sub_8258D8C8, sites::kSetUpLock);                        // bl VideoOutput::LockDevice
    PPC_STORE_U32(U32(ctx.r1) + frames::kSetUpDevice, U32(ctx.r3));           // stw r3,80(r1)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + o::kWidth);                          // lwz r3,8(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + o::kHeight);                         // lwz r4,12(r31)
    ctx.r5 = 1;                                                               // li r5,1
    ctx.r6 = 1;                                                               // li r6,1
    ctx.r7 = 1;                                                               // li r7,1
    ctx.r8 = su::words::kTextureFormat;                                       // lis r8,6184; ori r8,r8,390
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r10 = 3;                                                              // li r10,3
    Call(ctx, base, &sub_822A5D08, sites::kSetUpTexture);                     // bl Device::CreateTexture
    PPC_STORE_U32(U32(ctx.r31) + o::kTexture, U32(ctx.r3));                   // stw r3,4(r31)
    StoreElement(ctx, base, 0, 0, v::kX, decl::kTwoFloats, 0);
    StoreElement(ctx, base, 1, 0, v::kColour, decl::kColour, decl::kUsageColour);
    StoreElement(ctx, base, 2, 0, v::kU, decl::kTwoFloats, decl::kUsageTexture);
    StoreElement(ctx, base, 3, decl::kEndStream, 0, decl::kEnd, 0);
    ctx.r3 = U32(ctx.r1 + frames::kSetUpDeclaration);                         // addi r3,r1,96
    Call(ctx, base, &sub_822A8980, sites::kSetUpDeclaration);                 // bl Device::CreateVertexDeclaration
    PPC_STORE_U32(U32(ctx.r31) + o::kDeclaration, U32(ctx.r3));               // stw r3,0(r31)
    VideoOutput(ctx, base, sites::kSetUpUnlockComponent, sites::kSetUpUnlockOutput);
    ctx.r4 = U32(ctx.r1 + frames::kSetUpDevice);                              // addi r4,r1,80
    Call(ctx, base, &sub_8258D908, sites::kSetUpUnlock);                      // bl VideoOutput::UnlockDevice
    guest_frames::Close(ctx, base, frames::kSetUp, 1);
}

// sub_82133000 ScreenObject::Init(r3 this, r4 width, r5 height, r6 left, r7
// top, r8 pass, r9 layer) -> r3 this: the effects' words 0, the UV map
// constructed (through its override), then SetUp with the same arguments.
PPC_FUNC_IMPL(__imp__sub_82133000) {
    guest_frames::Open(ctx, base, frames::kInit, 7);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    ctx.r28 = ctx.r6;                                                         // mr r28,r6
    ctx.r27 = ctx.r7;                                                         // mr r27,r7
    ctx.r26 = ctx.r8;                                                         // mr r26,r8
    ctx.r25 = ctx.r9;                                                         // mr r25,r9
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + o::kEffectA, U32(ctx.r11));                  // stw r11,88(r31)
    PPC_STORE_U32(U32(ctx.r31) + o::kEffectB, U32(ctx.r11));                  // stw r11,92(r31)
    ctx.r3 = U32(ctx.r31 + o::kMap);                                          // addis r3,r31,1; addi r3,r3,10588
    Call(ctx, base, &sub_82130198, sites::kInitMap);                          // bl UvMap::UvMap
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r5 = ctx.r29;                                                         // mr r5,r29
    ctx.r6 = ctx.r28;                                                         // mr r6,r28
    ctx.r7 = ctx.r27;                                                         // mr r7,r27
    ctx.r8 = ctx.r26;                                                         // mr r8,r26
    ctx.r9 = ctx.r25;                                                         // mr r9,r25
    Call(ctx, base, &sub_82132CE0, sites::kInitSetUp);                        // bl ScreenObject::SetUp
    // qel-fix: Init left in r3 what SetUp's last call, the device unlock,
    // left there (the video output), and the race scene's build stores r3
    // as its screen object, so every race update and draw worked on the
    // video output's record as a screen object. Init answers the object, as
    // a constructor does and as the build expects.
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kInit, 7);
}
