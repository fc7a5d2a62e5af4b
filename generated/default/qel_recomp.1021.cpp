// Translated functions: the update's measures of one view. AddAreas puts
// every area the view reaches into the area list, with its ground distance
// from the view's camera (a fixed distance when the camera stands inside the
// area, the probe half-size when a probe point just beside the camera falls
// inside it); AddAreaModels puts the scenery objects of the listed areas
// that the view reaches into the object list. Both OR in the flag bits of
// the view's enabled camera passes.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "title_word_loads.h"

namespace rec = course_scenery::record;
namespace lst = course_scenery::list;
namespace cls = course_scenery::classes;
namespace up = course_scenery::update;
namespace sites = course_scenery::update_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// The ground distance from the camera (f31 x, f30 z) to the point at
// `point`: the root of dz² + dx², dx² rounded first and dz² added to it in
// one fused step. Left in f0.
void GroundDistance(PPCContext& ctx, uint8_t* base, uint64_t point) {
    ctx.f13 = Lfs(base, point + up::kCornerX);              // lfs f13,0(point)
    ctx.f12 = Lfs(base, point + up::kCornerZ);              // lfs f12,8(point)
    ctx.f13 = Fsubs(ctx.f13, ctx.f31);                      // fsubs f13,f13,f31: dx
    ctx.f12 = Fsubs(ctx.f12, ctx.f30);                      // fsubs f12,f12,f30: dz
    ctx.f0 = Fmuls(ctx.f13, ctx.f13);                       // fmuls f0,f13,f13
    ctx.f0 = Fmadds(ctx.f12, ctx.f12, ctx.f0);              // fmadds f0,f12,f12,f0
    ctx.f0 = Fsqrts(ctx.f0);                                // fsqrts f0,f0
}

// Whether (x, z) lies in the rectangle of the four corners at `corners`:
// the first corner's x and z at most, the third's at least (bounds
// included; a NaN lies nowhere).
bool Inside(PPCContext& ctx, uint8_t* base, double x, double z, uint64_t corners) {
    const uint64_t low = corners + up::kCornerSize * up::kLowCorner;
    const uint64_t high = corners + up::kCornerSize * up::kHighCorner;
    ctx.f12 = Lfs(base, low + up::kCornerX);                // lfs f12,0(low)
    if (!(x >= ctx.f12)) return false;                      // fcmpu cr6,x,f12; cror; bne outside
    ctx.f12 = Lfs(base, high + up::kCornerX);               // lfs f12,32(low)
    if (!(x <= ctx.f12)) return false;                      // fcmpu cr6,x,f12; cror; bne outside
    ctx.f12 = Lfs(base, low + up::kCornerZ);                // lfs f12,8(low)
    if (!(z >= ctx.f12)) return false;                      // fcmpu cr6,z,f12; cror; bne outside
    ctx.f12 = Lfs(base, high + up::kCornerZ);               // lfs f12,40(low)
    return z <= ctx.f12;                                    // fcmpu cr6,z,f12; cror; bne outside
}

// r8 := the OR of the flag bits of the pass links of view r30 whose camera
// pass is enabled (r9 to r11 scratch).
void ViewFlags(PPCContext& ctx, uint8_t* base) {
    ctx.r8 = 0;                                                     // li r8,0
    for (uint32_t n = 0; n < up::kPassLinkCount; ++n) {
        ctx.r11 = up::PassLink(n);                                  // lis r11,..; addi r11,r11,16n
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + up::kLinkView);            // lwz r10,0(r11)
        if (S32(ctx.r10) != S32(ctx.r30)) continue;                 // cmpw r10,r30; bne the next
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + up::kLinkPass);            // lwz r10,8(r11)
        ctx.r10 = U32(Mulli(ctx.r10, up::kPassSize));               // mulli r10,r10,592
        ctx.r9 = U32(up::kPasses + ctx.r10);                        // add r9,r9,r10: the pass
        ctx.r9 = PPC_LOAD_U32(ctx.r9 + up::kPassEnabled);           // lwz r9,588(r9)
        if (U32(ctx.r9) == 0) continue;                             // cmplwi r9,0; beq the next
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + up::kLinkBit);             // lwz r10,12(r11)
        ctx.r8 = U32(ctx.r8 | ctx.r10);                             // or r8,r8,r10
    }
}

// r26 := the course area model's area table, or 0 when there is none.
bool AreaTable(PPCContext& ctx, uint8_t* base, uint64_t& table) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kAreaModel);              // lwz r11,112(r31)
    // qel-fix: the title read the area table of the course area model
    // unguarded: before the model has loaded (a streamed course waits for
    // its last request only) and when its area table failed the check at
    // load, the word is 0 and the count came from guest address 0. No table
    // is no areas.
    if (U32(ctx.r11) == 0) return false;
    table = PPC_LOAD_U32(ctx.r11 + cls::kAreaTable);                // lwz r26,1056(r11)
    return U32(table) != 0;
}

}  // namespace

// sub_820F3098 Scenery::AddAreas(r3 scenery, r4 view, r5 viewport): every
// area within the view distance plus the area reach, with its distance and
// the view's pass bits, into the area list.
PPC_FUNC_IMPL(__imp__sub_820F3098) {
    guest_frames::Open(ctx, base, up::kAreasFrame, up::kAreasSaved, up::kAreasSavedF);
    ctx.r31 = ctx.r3;                                               // mr r31,r3
    ctx.r30 = ctx.r4;                                               // mr r30,r4
    ctx.r29 = ctx.r5;                                               // mr r29,r5
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r29 + up::kViewDistance);                // lfs f0,72(r29): D
    ctx.f13 = LoadK(ctx, base, up::kProbeWord);                     // lfs f13,7140(r11)
    ctx.f29 = Fmuls(ctx.f0, ctx.f13);                               // fmuls f29,f0,f13: m
    ctx.f13 = LoadK(ctx, base, up::kAreaReachWord);                 // lfs f13,10784(r11)
    ctx.f28 = Fadds(ctx.f0, ctx.f13);                               // fadds f28,f0,f13: R
    ctx.f31 = Lfs(base, ctx.r29 + up::kCameraX);                    // lfs f31,1600(r29)
    ctx.f30 = Lfs(base, ctx.r29 + up::kCameraZ);                    // lfs f30,1608(r29)
    if (AreaTable(ctx, base, ctx.r26)) {
        ctx.r27 = __builtin_bswap32(PPC_LOAD_U32(ctx.r26));         // lwbrx r27,0,r26: the areas
        for (ctx.r28 = 0; U32(ctx.r28) < U32(ctx.r27); ctx.r28 = U32(ctx.r28 + 1)) {  // cmplw r28,r27; bge
            ctx.r5 = 0;                                             // li r5,0
            ctx.r4 = ctx.r28;                                       // mr r4,r28
            ctx.r3 = ctx.r26;                                       // mr r3,r26
            Call(ctx, base, &sub_82294730, sites::kAreasEntry);     // bl PackedTable::Entry
            ctx.r25 = ctx.r3;                                       // mr r25,r3: the area
            ctx.r5 = up::kCornersSize;                              // li r5,64
            ctx.r4 = U32(ctx.r25 + up::kCorners);                   // addi r4,r25,32
            ctx.r3 = U32(ctx.r1 + up::kCornerCopy);                 // addi r3,r1,80
            Call(ctx, base, &sub_825A7410, sites::kAreasCorners);   // bl memcpy
            const uint64_t corners = U32(ctx.r1 + up::kCornerCopy);
            if (Inside(ctx, base, ctx.f31, ctx.f30, corners)) {
                ctx.f1 = LoadK(ctx, base, up::kInsideWord);         // lfs f1,2612(r11)
            } else {
                ctx.f1 = LoadK(ctx, base, up::kFarWord);            // lfs f1,10896(r11)
                for (uint32_t k = 0; k < 4; ++k) {
                    // The probe corner k: x + m for bit 0, z + m for bit 1.
                    ctx.f11 = (k & 1) ? Fadds(ctx.f31, ctx.f29) : Fsubs(ctx.f31, ctx.f29);  // fadds/fsubs f11,f31,f29
                    ctx.f10 = (k & 2) ? Fadds(ctx.f30, ctx.f29) : Fsubs(ctx.f30, ctx.f29);  // fadds/fsubs f10,f30,f29
                    if (Inside(ctx, base, ctx.f11, ctx.f10, corners)) {
                        ctx.f1 = ctx.f29;                           // fmr f1,f29
                        break;                                      // b the reach
                    }
                    GroundDistance(ctx, base, corners + up::kCornerSize * k);
                    if (ctx.f0 < ctx.f1) ctx.f1 = ctx.f0;           // fcmpu cr6,f0,f1; bge; fmr f1,f0
                }
            }
            if (ctx.f1 > ctx.f28) continue;                         // fcmpu cr6,f1,f28; bgt the next
            ViewFlags(ctx, base);
            ctx.r7 = 0;                                             // li r7,0
            ctx.r6 = ctx.r28;                                       // mr r6,r28
            ctx.r4 = U32(ctx.r31 + rec::kAreaList);                 // addi r4,r31,116
            ctx.r3 = ctx.r31;                                       // mr r3,r31
            Call(ctx, base, &sub_820F1888, sites::kAreasAdd);       // bl SceneryList::Add
        }
    }
    guest_frames::Close(ctx, base, up::kAreasFrame, up::kAreasSaved, up::kAreasSavedF);
}

// sub_820F32D0 Scenery::AddAreaModels(r3 scenery, r4 view, r5 viewport): the
// scenery objects of the listed areas within the view distance plus the
// object reach, with their distance and the view's pass bits, into the
// object list. An object none of whose corners is in reach is left out even
// with the camera inside it; an object of no enabled pass is not added.
PPC_FUNC_IMPL(__imp__sub_820F32D0) {
    guest_frames::Open(ctx, base, up::kModelsFrame, up::kModelsSaved, up::kModelsSavedF);
    ctx.r31 = ctx.r3;                                               // mr r31,r3
    ctx.r30 = ctx.r4;                                               // mr r30,r4
    ctx.r29 = ctx.r5;                                               // mr r29,r5
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r29 + up::kViewDistance);                // lfs f0,72(r29): D
    ctx.f13 = LoadK(ctx, base, up::kModelReachWord);                // lfs f13,9596(r11)
    ctx.f29 = Fadds(ctx.f0, ctx.f13);                               // fadds f29,f0,f13: R
    ctx.f31 = Lfs(base, ctx.r29 + up::kCameraX);                    // lfs f31,1600(r29)
    ctx.f30 = Lfs(base, ctx.r29 + up::kCameraZ);                    // lfs f30,1608(r29)
    ctx.r26 = 0;
    if (AreaTable(ctx, base, ctx.r26)) {
        ctx.r23 = ctx.r26;                                          // mr r23,r26: the table
        for (ctx.r28 = 0; S32(ctx.r28) < S32(PPC_LOAD_U32(ctx.r31 + rec::kAreaList + lst::kCount));
             ctx.r28 = U32(ctx.r28 + 1)) {                          // lwz r11,124(r31); cmpw r28,r11; bge
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kAreaList + lst::kPointers);  // lwz r11,132(r31)
            ctx.r10 = Rlwinm(ctx.r28, 2, 0, 29);                    // rlwinm r10,r28,2,0,29
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));         // lwzx r11,r10,r11: the item
            ctx.r24 = PPC_LOAD_U16(ctx.r11 + course_scenery::lists::item::kHigh);  // lhz r24,8(r11)
            ctx.r5 = 0;                                             // li r5,0
            ctx.r4 = ctx.r24;                                       // mr r4,r24
            ctx.r3 = ctx.r23;                                       // mr r3,r23
            Call(ctx, base, &sub_82294730, sites::kModelsEntry);    // bl PackedTable::Entry
            ctx.r27 = ctx.r3;                                       // mr r27,r3: the area
            ctx.r25 = PPC_LOAD_U32(ctx.r27 + up::kAreaObjectCount); // lwz r25,0(r27)
            for (ctx.r26 = 0; U32(ctx.r26) < U32(ctx.r25); ctx.r26 = U32(ctx.r26 + 1)) {  // cmplw r26,r25; bge
                ctx.r11 = U32(Mulli(ctx.r26, up::kObjectSize));     // mulli r11,r26,96
                ctx.r11 = U32(ctx.r11 + ctx.r27);                   // add r11,r11,r27
                const uint64_t object = U32(ctx.r11 + up::kAreaObjects);  // addi r11,r11,96
                const uint64_t corners = U32(object + up::kCorners);
                ctx.f1 = LoadK(ctx, base, up::kFarWord);            // lfs f1,10896(r10)
                for (uint32_t k = 0; k < 4; ++k) {
                    GroundDistance(ctx, base, corners + up::kCornerSize * k);
                    if (ctx.f0 < ctx.f1) ctx.f1 = ctx.f0;           // fcmpu cr6,f0,f1; bge; fmr f1,f0
                }
                if (ctx.f1 > ctx.f29) continue;                     // fcmpu cr6,f1,f29; bgt the next
                if (Inside(ctx, base, ctx.f31, ctx.f30, corners))
                    ctx.f1 = LoadK(ctx, base, up::kInsideWord);     // lfs f1,2612(r10)
                ViewFlags(ctx, base);
                if (U32(ctx.r8) == 0) continue;                     // cmplwi r8,0; beq the next
                ctx.r7 = PPC_LOAD_U32(object + up::kObjectId);      // lwz r7,96(r11)
                ctx.r6 = ctx.r24;                                   // mr r6,r24
                ctx.r4 = U32(ctx.r31 + rec::kObjectList);           // addi r4,r31,144
                ctx.r3 = ctx.r31;                                   // mr r3,r31
                Call(ctx, base, &sub_820F1888, sites::kModelsAdd);  // bl SceneryList::Add
            }
        }
    }
    guest_frames::Close(ctx, base, up::kModelsFrame, up::kModelsSaved, up::kModelsSavedF);
}
