// Translated functions: the helpers of the car overlays' marker, model-sprite
// and particle steps. The four-lane vector comparison; the behind-the-camera
// test of a point against the car's camera pass and body; the marker kind of
// a racer from the save records of its group (FlagsKind answering the groups
// of two); the model-sprite kind of a racer id; and the style-2 reset of a
// sprite record.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays_marker_steps.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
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

static_assert(ms::fn::kEqual == 0x82123300u && ms::fn::kIsBehindCamera == 0x82124630u);
static_assert(ms::fn::kFlagsKind == 0x82122DB8u && ms::fn::kMarkerKind == 0x82122EA8u);
static_assert(ms::fn::kModelSpriteKind == 0x82123188u && ms::fn::kResetStyle2 == 0x82123A00u);

// SaveFlag199FA(r4 = id) answered 0: cmplwi r3,0; beq.
bool FlagClear(PPCContext& ctx, uint8_t* base, uint64_t id, uint32_t site) {
    ctx.r4 = U32(id);                                                         // mr r4,rId
    Call(ctx, base, &sub_82126BB0, site);                                     // bl SaveFlag199FA
    return U32(ctx.r3) == 0;
}

}  // namespace

// sub_82123300 Vec4::Equal(r3 a, r4 b): 1 when x, y, z and w compare equal
// in turn, else 0; the first unequal or unordered lane answers 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_82123300) {
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 16; k += 4) {
        ctx.f0 = Lfs(base, U32(ctx.r3) + k);                                  // lfs f0,k(r3)
        ctx.f13 = Lfs(base, U32(ctx.r4) + k);                                 // lfs f13,k(r4)
        if (!(ctx.f0 == ctx.f13)) {                                           // fcmpu cr6,f0,f13; bne cr6
            ctx.r3 = 0;                                                       // li r3,0
            return;
        }
    }
    ctx.r3 = 1;                                                               // li r3,1
}

// sub_82124630 CarOverlays::IsBehindCamera(r3 this, r4 point): with E the
// eye of the binding's camera pass (+800) and T the translation row of the
// own view's body matrix, a = p - E and b = p - T lane by lane in the scalar
// unit (no flushing), then d = a.z b.z + (a.y b.y + a.x b.x) in the vector
// unit (denormal inputs and results flushed); 0 when d is below ZERO, else 1
// (a NaN too). r31 this, r30 the point.
PPC_FUNC_IMPL(__imp__sub_82124630) {
    guest_frames::Open(ctx, base, frames::kBehind, frames::kBehindSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kOwnView);                       // lwz r4,128(r31)
    Call(ctx, base, &sub_82126550, sites::kBehindView);                       // bl CarOverlays::View
    Call(ctx, base, &sub_821268B0, sites::kBehindMatrix);                     // bl OverlayView::BodyMatrix
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ms::kBindingPass);                  // lwz r11,800(r31)
    EnterScalar(ctx);
    for (int k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, U32(ctx.r30) + 4 * k);                             // lfs f0,4k(r30)
        ctx.f13 = Lfs(base, U32(ctx.r11) + ms::kEye + 4 * k);                 // lfs f13,400+4k(r11)
        ctx.f12 = Lfs(base, U32(ctx.r3) + 48 + 4 * k);                        // lfs f12,48+4k(r3)
        ctx.f13 = Fsubs(ctx.f0, ctx.f13);                                     // fsubs f13,f0,f13
        ctx.f12 = Fsubs(ctx.f0, ctx.f12);                                     // fsubs f12,f0,f12
        VSetWord(ctx.v[13], k, DoubleToSingleBits(ctx.f13));                  // lane k of a
        VSetWord(ctx.v[12], k, DoubleToSingleBits(ctx.f12));                  // lane k of b
    }
    EnterVector(ctx);
    Vmsum3fp(ctx.v[0], ctx.v[13], ctx.v[12]);                                 // vmsum3fp128 v0,v13,v12
    EnterScalar(ctx);
    ctx.f0 = SingleBitsToDouble(VWord(ctx.v[0], 0));                          // the sum's lane x
    ctx.f13 = LoadK(ctx, base, ms::words::kZero);                             // lis r11; lfs f13,2612(r11)
    ctx.r3 = ctx.f0 < ctx.f13 ? 0u : 1u;                                      // fcmpu cr6,f0,f13; li r3,1; bge; li r3,0
    guest_frames::Close(ctx, base, frames::kBehind, frames::kBehindSaved);
}

// sub_82122DB8 CarOverlays::FlagsKind(r3 this, r4 not read, r5 id, r6 p0,
// r7 p1, r8 p2, r9 p3): 0 when the racer has neither save flag
// (NoSaveFlags); else 2 when SaveFlag199FA holds for p0, p1, then p2 unless
// it is -1, then p3 unless p2 or p3 is -1, the first id without it
// answering 1. r31 id, r30 p0, r29 p1, r28 p2, r27 p3.
PPC_FUNC_IMPL(__imp__sub_82122DB8) {
    guest_frames::Open(ctx, base, frames::kFlagsKind, frames::kFlagsKindSaved);
    ctx.r31 = U32(ctx.r5);                                                    // mr r31,r5
    ctx.r30 = U32(ctx.r6);                                                    // mr r30,r6
    ctx.r29 = U32(ctx.r7);                                                    // mr r29,r7
    ctx.r28 = U32(ctx.r8);                                                    // mr r28,r8
    ctx.r27 = U32(ctx.r9);                                                    // mr r27,r9
    ctx.r4 = U32(ctx.r31);                                                    // mr r4,r31
    Call(ctx, base, &sub_82127198, sites::kFlagsNoFlags);                     // bl OverlayView::NoSaveFlags
    const auto answer = [&](uint32_t kind) {
        ctx.r3 = kind;                                                        // li r3,kind
        guest_frames::Close(ctx, base, frames::kFlagsKind, frames::kFlagsKindSaved);
    };
    if (U32(ctx.r3) != 0) return answer(0);                                   // cmplwi r3,0; beq
    if (FlagClear(ctx, base, ctx.r30, sites::kFlagsTests[0])) return answer(1);
    if (FlagClear(ctx, base, ctx.r29, sites::kFlagsTests[1])) return answer(1);
    if (static_cast<int32_t>(ctx.r28) != ms::kNoId) {                         // cmpwi r28,-1; beq
        if (FlagClear(ctx, base, ctx.r28, sites::kFlagsTests[2])) return answer(1);
        if (static_cast<int32_t>(ctx.r27) != ms::kNoId) {                     // cmpwi r27,-1; beq
            if (FlagClear(ctx, base, ctx.r27, sites::kFlagsTests[3])) return answer(1);
        }
    }
    answer(2);
}

// sub_82122EA8 CarOverlays::MarkerKind(r3 this, r4 id, r5 default): the
// default for an id in no marker group; for the groups of two
// FlagsKind(this, -, id, first, last, -1, -1); for the others 0 when the
// racer has neither save flag, else 2 when SaveFlag199FA holds for every id
// of the group in ascending order, the first without it answering 1.
// r31 id, r30 the default, r29 the id under test, r28 the group's last.
PPC_FUNC_IMPL(__imp__sub_82122EA8) {
    guest_frames::Open(ctx, base, frames::kMarkerKind, frames::kMarkerKindSaved);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    const int32_t id = static_cast<int32_t>(ctx.r31);
    const ms::MarkerGroup* group = nullptr;
    for (const ms::MarkerGroup& g : ms::kMarkerGroups) {                      // cmpwi r31,first; blt; cmpwi r31,last; ble
        if (id >= g.first && id <= g.last) {
            group = &g;
            break;
        }
    }
    if (group == nullptr) {
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
    } else if (group->flags_kind) {
        ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(ms::kNoId));      // li r9,-1
        ctx.r8 = static_cast<uint64_t>(static_cast<int64_t>(ms::kNoId));      // li r8,-1
        ctx.r7 = static_cast<uint64_t>(group->last);                          // li r7,last
        ctx.r6 = static_cast<uint64_t>(group->first);                         // li r6,first
        ctx.r5 = U32(ctx.r31);                                                // mr r5,r31
        Call(ctx, base, &sub_82122DB8, sites::kKindFlagsKind);                // bl CarOverlays::FlagsKind
    } else {
        ctx.r4 = U32(ctx.r31);                                                // mr r4,r31
        Call(ctx, base, &sub_82127198, sites::kKindNoFlags);                  // bl OverlayView::NoSaveFlags
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            ctx.r3 = 0;                                                       // li r3,0
        } else {
            ctx.r29 = static_cast<uint64_t>(group->first);                    // li r29,first
            ctx.r28 = static_cast<uint64_t>(group->last);                     // li r28,last
            for (;;) {
                if (FlagClear(ctx, base, ctx.r29, sites::kKindFlag)) {        // bl SaveFlag199FA; cmplwi; beq
                    ctx.r3 = 1;                                               // li r3,1
                    break;
                }
                ctx.r29 = U32(ctx.r29 + 1);                                   // addi r29,r29,1
                if (static_cast<int32_t>(ctx.r29) > static_cast<int32_t>(ctx.r28)) {  // cmpw r29,r28; ble
                    ctx.r3 = 2;                                               // li r3,2
                    break;
                }
            }
        }
    }
    guest_frames::Close(ctx, base, frames::kMarkerKind, frames::kMarkerKindSaved);
}

// sub_82123188 CarOverlays::ModelSpriteKind(r3 this, r4 id): 1 for 357,
// 395, 396 and 399; 4 for 391; 5 for 398; 6 for 382 and 392 to 394 and
// 397; 0 for any other id. A leaf.
PPC_FUNC_IMPL(__imp__sub_82123188) {
    const int32_t id = static_cast<int32_t>(ctx.r4);
    ctx.r3 = 0;                                                               // li r3,0
    for (const ms::SpriteKindRow& row : ms::kSpriteKinds) {                   // cmpwi r4,id; beq
        if (row.id == id) {
            ctx.r3 = row.kind;                                                // li r3,kind
            break;
        }
    }
}

// sub_82123A00 Sprite::ResetStyle2(r3 sprite): ONE into the four rows' w,
// then the identity as literals over the 64 bytes at the record's address
// with its low four bits clear (stvx); hidden 0, blend 0, cull 2; ONE into
// corner 0's and corner 1's w. A leaf.
PPC_FUNC_IMPL(__imp__sub_82123A00) {
    ctx.f0 = LoadK(ctx, base, ms::words::kOne);                               // lis r11,-32256; lfs f0,2608(r11)
    for (uint32_t r = 0; r < 4; ++r) Stfs(base, U32(ctx.r3) + 16 * r + 12, ctx.f0);  // stfs f0,16r+12(r3)
    for (uint32_t r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) VSetWord(ctx.v[r], k, static_cast<uint32_t>(k) == r ? ms::style2::kOneBits : 0u);
    }                                                                         // vspltisw; vcfsx; vsldoi ...
    ctx.r11 = U32(ctx.r3);                                                    // mr r11,r3
    for (uint32_t r = 0; r < 4; ++r) {
        PPC_STORE_V128(U32(ctx.r11), ctx.v[r]);                               // stvx vr,0,r11
        ctx.r11 = U32(ctx.r11 + 16);                                          // addi r11,r11,16
    }
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r9 = ms::style2::kCullValue;                                          // li r9,2
    PPC_STORE_U32(U32(ctx.r3) + ms::style2::kHidden, U32(ctx.r10));           // stw r10,64(r3)
    PPC_STORE_U32(U32(ctx.r3) + ms::style2::kBlend, U32(ctx.r10));            // stw r10,68(r3)
    PPC_STORE_U32(U32(ctx.r3) + ms::style2::kCull, U32(ctx.r9));              // stw r9,72(r3)
    Stfs(base, U32(ctx.r3) + ms::style2::kCorner0W, ctx.f0);                  // stfs f0,92(r3)
    Stfs(base, U32(ctx.r3) + ms::style2::kCorner1W, ctx.f0);                  // stfs f0,108(r3)
}
