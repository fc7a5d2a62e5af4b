// Translated function: the tyre-mark trail's draw for one camera pass. Each
// pair of consecutive live points that joins (laid on consecutive ticks,
// the first in a run) and faces the camera becomes a quad of the ribbon in
// the first sprite list; where the ribbon bends, the outside of the bend
// gets a wedge in the second. A pair that does not join has the later
// point's break word set, on every pass.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/trail_marker.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/trail_marker.h"
#include "title_word_loads.h"
#include "trail_steps.h"

namespace tmr = trail_marker;
namespace tr = trail_marker::trail;
namespace pt = trail_marker::point;
namespace frames = trail_marker::frames;
namespace sites = trail_marker::sites;
namespace cam = overlay_sprites::camera;
namespace wl = overlay_sprites::world_sprites::list;

using namespace ppc_ops;
using overlay_sprite_steps::Dot3;
using title_word_loads::LoadK;
using trail_steps::NextSlot;
using trail_steps::SlotAt;

namespace {

static_assert(tmr::fn::kReset2000 == 0x821298C0u && tmr::fn::kTurnSide == 0x82129940u);
static_assert(tmr::fn::kCameraPassLayer == 0x82126630u && tmr::fn::kRecordListIfShown == 0x821292B0u);
static_assert(frames::kDrawList2 == frames::kDrawList1 + wl::kFullSize);
static_assert(frames::kDrawList2 + wl::kFullSize + 8 + 8 * frames::kDrawSaved <= frames::kDraw);

inline constexpr uint32_t kListBlend = 1;
inline constexpr uint32_t kQuadMirror = 4;

// The list at r1 + `at`: reset, blend 1, the trail's texture (the first word
// of its texture table).
void OpenList(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t site) {
    ctx.r3 = U32(ctx.r1 + at);                                                // addi r3,r1,at
    Call(ctx, base, &sub_821298C0, site);                                     // bl SpriteList::Reset2000
    const uint32_t list = U32(ctx.r1 + at);
    ctx.r11 = kListBlend;                                                     // li r11,1
    PPC_STORE_U32(list + wl::kBlend, U32(ctx.r11));                           // stw r11,68(rL)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + tr::kTextures);                     // lwz r11,108(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r11,0(r11)
    PPC_STORE_U32(list + wl::kTexture, U32(ctx.r11));                         // stw r11,68084(rL)
}

// One corner: the point's four words (copied), or three computed floats
// with ONE's word as w.
struct Corner {
    uint32_t from;  // a point's vector, or 0 for a computed corner
    double x, y, z;
};

Corner Copied(uint32_t from) { return {from, 0, 0, 0}; }

// P - d per coordinate, d = Q - R: the differences rounded, then P - d.
Corner Minus(uint8_t* base, uint32_t p, uint32_t q, uint32_t r) {
    double c[3];
    for (uint32_t k = 0; k < 3; ++k) {
        const double d = Fsubs(Lfs(base, q + 4 * k), Lfs(base, r + 4 * k));  // lfs; lfs; fsubs
        c[k] = Fsubs(Lfs(base, p + 4 * k), d);                                 // lfs; fsubs
    }
    return {0, c[0], c[1], c[2]};
}

// Quad `quad` of the list at `list`: the four corners, Y's colour on each,
// mirror word 4 and Y's per-point word as the cell.
void StoreQuad(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t quad, const Corner (&corners)[4],
               uint32_t y) {
    for (uint32_t k = 0; k < wl::kCornersPerQuad; ++k) {
        const uint32_t at = list + wl::Corner(quad, k);
        if (corners[k].from != 0) {
            guest_frames::CopyWords(ctx, base, at, corners[k].from);          // lwz; stw x4
        } else {
            Stfs(base, at + 0, corners[k].x);                                 // stfs
            Stfs(base, at + 4, corners[k].y);
            Stfs(base, at + 8, corners[k].z);
            Stfs(base, at + tmr::kW, ctx.f13);                                 // stfs f13 (ONE)
        }
        guest_frames::CopyWords(ctx, base, list + wl::Colour(quad, k), y + pt::kRed);  // red, green, blue, alpha
    }
    ctx.r11 = kQuadMirror;                                                    // li r11,4
    PPC_STORE_U32(list + wl::Mirror(quad), U32(ctx.r11));                     // stw r11,64080+4q(rL)
    ctx.r11 = PPC_LOAD_U32(y + pt::kCell);                                    // lwz r11,120(r27)
    PPC_STORE_U32(list + wl::Cell(quad), U32(ctx.r11));                       // stw r11,66080+4q(rL)
}

// The pair X (r28), Y (r27): its quad and wedge, when it joins and shows.
void DrawPair(PPCContext& ctx, uint8_t* base) {
    const uint32_t x = U32(ctx.r28), y = U32(ctx.r27);
    ctx.r11 = PPC_LOAD_U32(y + pt::kLife);                                    // lwz r11,60(r27)
    ctx.r10 = PPC_LOAD_U32(x + pt::kLife);                                    // lwz r10,60(r28)
    ctx.r9 = PPC_LOAD_U32(x + pt::kRun);                                      // lwz r9,112(r28)
    if (U32(ctx.r11 - ctx.r10) != 1 || U32(ctx.r9) == 0) {                    // subf; cmpwi 1; bne / cmpwi r9,0; beq
        ctx.r11 = pt::kBroken;                                                // li r11,1
        PPC_STORE_U32(y + pt::kBreak, U32(ctx.r11));                          // stw r11,116(r27)
        return;
    }

    // Facing the camera: (Y - eye) . V not below ZERO (a NaN goes on).
    const uint32_t pass = U32(ctx.r30);
    ctx.f0 = Fsubs(Lfs(base, y + pt::kPosition + 0), Lfs(base, pass + cam::kEye + 0));  // lfs; lfs; fsubs
    ctx.f12 = Fsubs(Lfs(base, y + pt::kPosition + 4), Lfs(base, pass + cam::kEye + 4));
    ctx.f11 = Fsubs(Lfs(base, y + pt::kPosition + 8), Lfs(base, pass + cam::kEye + 8));
    EnterVector(ctx);
    ctx.f10 = Dot3(ctx.f0, ctx.f12, ctx.f11, Lfs(base, pass + cam::kDirection + 0),
                   Lfs(base, pass + cam::kDirection + 4), Lfs(base, pass + cam::kDirection + 8));
    EnterScalar(ctx);
    ctx.f9 = LoadK(ctx, base, tmr::kZeroWord);                                 // lis r11,-32256; lfs f9,2612(r11)
    if (ctx.f10 < ctx.f9) return;                                             // fcmpu cr6,f10,f9; blt
    if (PPC_LOAD_U32(y + pt::kVisible) == 0) return;                          // lwz r11,48(r27); cmpwi; beq

    // The directions not turned back on each other.
    EnterVector(ctx);
    ctx.f10 = Dot3(Lfs(base, x + pt::kDirection + 0), Lfs(base, x + pt::kDirection + 4),
                   Lfs(base, x + pt::kDirection + 8), Lfs(base, y + pt::kDirection + 0),
                   Lfs(base, y + pt::kDirection + 4), Lfs(base, y + pt::kDirection + 8));
    EnterScalar(ctx);
    if (ctx.f10 < ctx.f9) return;                                             // fcmpu cr6,f10,f9; blt

    ctx.r3 = PPC_LOAD_U64(y + pt::kDirection + 0);                            // ld r3,64(r27)
    ctx.r4 = PPC_LOAD_U64(y + pt::kDirection + 8);                            // ld r4,72(r27)
    ctx.r5 = PPC_LOAD_U64(x + pt::kDirection + 0);                            // ld r5,64(r28)
    ctx.r6 = PPC_LOAD_U64(x + pt::kDirection + 8);                            // ld r6,72(r28)
    Call(ctx, base, &sub_82129940, sites::kDrawTurnSide);                     // bl Trail::TurnSide
    EnterScalar(ctx);
    const int32_t side = S32(ctx.r3);
    ctx.f13 = LoadK(ctx, base, tmr::kOneWord);                                 // lis r11,-32256; lfs f13,2608(r11)

    const uint32_t ya = y + pt::kEdgeA, yb = y + pt::kEdgeB, xa = x + pt::kEdgeA, xb = x + pt::kEdgeB;
    Corner quad[4];
    if (side == 0) {
        quad[0] = Copied(ya), quad[1] = Copied(xa), quad[2] = Copied(yb), quad[3] = Copied(xb);
    } else if (side < 0) {
        quad[0] = Copied(ya), quad[1] = Minus(base, ya, ya, xa), quad[2] = Copied(yb);
        quad[3] = Minus(base, yb, ya, xa);
    } else {
        quad[0] = Copied(yb), quad[1] = Minus(base, yb, yb, xb), quad[2] = Copied(ya);
        quad[3] = Minus(base, ya, yb, xb);
    }
    StoreQuad(ctx, base, U32(ctx.r1 + frames::kDrawList1), U32(ctx.r26), quad, y);
    ctx.r26 = U32(ctx.r26 + 1);                                               // addi r26,r26,1
    if (side != 0) {
        const Corner wedge[4] = {quad[3], Copied(xa), quad[3], Copied(xb)};
        StoreQuad(ctx, base, U32(ctx.r1 + frames::kDrawList2), U32(ctx.r25), wedge, y);
        ctx.r25 = U32(ctx.r25 + 1);                                           // addi r25,r25,1
    }
}

// Count and record of the list at r1 + `at` for pass r24.
void RecordList(PPCContext& ctx, uint8_t* base, uint32_t at, uint64_t count, uint32_t layer_site,
                uint32_t record_site) {
    PPC_STORE_U32(U32(ctx.r1 + at) + wl::kCount, U32(count));                 // stw rC,at+68080(r1)
    ctx.r4 = ctx.r24;                                                         // mr r4,r24
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_82126630, layer_site);                               // bl CameraPassLayer
    ctx.r5 = U32(ctx.r3);                                                     // mr r5,r3
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r3 = U32(ctx.r1 + at);                                                // addi r3,r1,at
    Call(ctx, base, &sub_821292B0, record_site);                              // bl WorldSprites::RecordListIfShown
}

}  // namespace

// sub_82129A08 Trail::Draw(r3 this, r4 camera pass index): nothing below two
// live points; else the two lists in the frame, the pairs from the head
// (slot N - 1 followed by slot 0) until 500 quads in either list, and both
// lists recorded, ribbon first. r31 this, r30 the pass record, r29 the pair,
// r28 X, r27 Y, r26 and r25 the two counts, r24 the pass index.
PPC_FUNC_IMPL(__imp__sub_82129A08) {
    guest_frames::Open(ctx, base, frames::kDraw, frames::kDrawSaved);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r24 = U32(ctx.r4);                                                    // mr r24,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + tr::kLive);                         // lwz r11,64136(r31)
    if (S32(ctx.r11) < 2) {                                                   // cmpwi r11,2; blt
        guest_frames::Close(ctx, base, frames::kDraw, frames::kDrawSaved);
        return;
    }
    ctx.r30 = overlay_sprite_steps::CameraPassOf(ctx, ctx.r24);
    OpenList(ctx, base, frames::kDrawList1, sites::kDrawReset1);
    OpenList(ctx, base, frames::kDrawList2, sites::kDrawReset2);
    ctx.r26 = 0;                                                              // li r26,0
    ctx.r25 = 0;                                                              // li r25,0
    ctx.r29 = 0;                                                              // li r29,0
    while (true) {
        const uint64_t live = PPC_LOAD_U32(U32(ctx.r31) + tr::kLive);         // lwz r11,64136(r31)
        if (S32(ctx.r29) >= S32(live) - 1) break;                             // addi r11,r11,-1; cmpw r29,r11; bge
        const uint64_t n = PPC_LOAD_U32(U32(ctx.r31) + tr::kCapacity);        // lwz r10,104(r31)
        const uint64_t head = PPC_LOAD_U32(U32(ctx.r31) + tr::kHead);         // lwz r9,64128(r31)
        ctx.r11 = U32(head + ctx.r29);                                        // add r11,r9,r29
        ctx.r11 = trail_steps::Wrap(ctx, base, ctx.r11, n);                      // twi; divw; mullw; subf
        ctx.r28 = SlotAt(ctx, ctx.r11);
        ctx.r27 = SlotAt(ctx, NextSlot(ctx, base, ctx.r11, n));
        DrawPair(ctx, base);
        if (U32(ctx.r26) >= wl::kMostQuads || U32(ctx.r25) >= wl::kMostQuads) break;  // cmplwi 500; bge
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
    }
    RecordList(ctx, base, frames::kDrawList1, ctx.r26, sites::kDrawLayer1, sites::kDrawRecord1);
    RecordList(ctx, base, frames::kDrawList2, ctx.r25, sites::kDrawLayer2, sites::kDrawRecord2);
    guest_frames::Close(ctx, base, frames::kDraw, frames::kDrawSaved);
}
