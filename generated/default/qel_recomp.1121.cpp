// Translated functions: the four-corner sprite list's reset, the light
// sprite's record for one camera pass (behind the camera nothing; the quad's
// half-axes rebuilt facing the camera unless the view direction has no
// length; the list filled and handed to WorldSprites::RecordIfShown at the
// pass's layer) and the title's random range (one rand, scaled).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/overlay_sprites.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "sprite_list_steps.h"
#include "title_word_loads.h"

namespace os = overlay_sprites;
namespace ls = overlay_sprites::light_sprite;
namespace sl = overlay_sprites::sprite_list;
namespace cam = overlay_sprites::camera;
namespace frames = overlay_sprites::frames;
namespace sites = overlay_sprites::sites;

using namespace ppc_ops;
using overlay_sprite_steps::BehindTheCamera;
using overlay_sprite_steps::CameraPassOf;
using overlay_sprite_steps::CrossIntoRow;
using overlay_sprite_steps::Dot3;
using overlay_sprite_steps::LengthOf;
using overlay_sprite_steps::StoreScaledRow;
using title_word_loads::LoadK;

namespace {

static_assert(os::fn::kSpriteListReset == 0x8211EB60u && os::fn::kCameraPassLayer == 0x82126630u);
static_assert(os::fn::kRecordIfShown == 0x82129298u && os::fn::kRand == 0x82293568u);
static_assert(Built(cam::kPasses) == cam::kPasses);

inline constexpr uint32_t kOneBits = 0x3F800000u;  // lis rN,16256: the identity's 1.0

}  // namespace

// sub_8211EB60 SpriteList::Reset(r3 list): the rows' w ONE, then the rows the
// identity; hidden, blend and cull 0; the corners' w ONE. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211EB60) {
    ctx.f0 = LoadK(ctx, base, os::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    for (uint32_t r = 0; r < 4; ++r) Stfs(base, U32(ctx.r3) + sl::Row(r) + os::kW, ctx.f0);  // stfs f0,16r+12(r3)
    ctx.r10 = Lis(kOneBits);                                                  // lis r10,16256
    ctx.r9 = 0;                                                               // li r9,0
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            PPC_STORE_U32(U32(ctx.r3) + sl::Row(r) + 4 * c, U32(r == c ? ctx.r10 : ctx.r9));  // stw r10 (r9),16r+4c(r3)
        }
    }
    PPC_STORE_U32(U32(ctx.r3) + sl::kHidden, U32(ctx.r9));                    // stw r9,64(r3)
    PPC_STORE_U32(U32(ctx.r3) + sl::kBlend, U32(ctx.r9));                     // stw r9,68(r3)
    PPC_STORE_U32(U32(ctx.r3) + sl::kCull, U32(ctx.r9));                      // stw r9,72(r3)
    for (uint32_t c = 0; c < sl::kCornerCount; ++c) Stfs(base, U32(ctx.r3) + sl::Corner(c) + os::kW, ctx.f0);  // stfs f0,80+16c+12(r3)
}

// sub_8211EC18 LightSprite::Record(r3 this, r4 camera pass index): nothing
// while hidden or behind the camera (D.V below ZERO; a NaN goes on); the
// rows rebuilt facing the view direction unless it has no length; a
// four-corner list in the frame at +80 reset, filled and handed on with the
// pass record and the pass's layer. r31 this, r30 the pass record, r29 the
// index; f31 the size.
PPC_FUNC_IMPL(__imp__sub_8211EC18) {
    guest_frames::Open(ctx, base, frames::kRecord, frames::kRecordSaved, frames::kRecordSavedFloats);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r29 = ctx.r4;                                                         // mr r29,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ls::kShown);                        // lwz r11,240(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmpwi r11,0; beq
        guest_frames::Close(ctx, base, frames::kRecord, frames::kRecordSaved, frames::kRecordSavedFloats);
        return;
    }
    ctx.r30 = CameraPassOf(ctx, ctx.r29);                                     // mulli; lis; addi; add r30
    if (BehindTheCamera(ctx, base, U32(ctx.r30), ls::kPosition)) {            // ...; fcmpu cr6,f5,f4; blt cr6
        guest_frames::Close(ctx, base, frames::kRecord, frames::kRecordSaved, frames::kRecordSavedFloats);
        return;
    }
    ctx.f31 = Lfs(base, U32(ctx.r31) + ls::kSize);                            // lfs f31,244(r31)
    ctx.f3 = LengthOf(Dot3(ctx.f7, ctx.f8, ctx.f9, ctx.f7, ctx.f8, ctx.f9));  // |V|
    if (ctx.f3 != 0.0) {                                                      // fcmpu against 0.0; beq
        ctx.f2 = LoadK(ctx, base, os::kOneWord);                              // lfs f2,2608(r11): up = (ZERO, ONE, ZERO)
        CrossIntoRow(ctx, ctx.f7, ctx.f8, ctx.f9, ctx.f4, ctx.f2, ctx.f4);           // R = V x up
        StoreScaledRow(ctx, base, ls::kRow0, ctx.f31);
        CrossIntoRow(ctx, ctx.f10, ctx.f11, ctx.f12, ctx.f7, ctx.f8, ctx.f9);        // U = R x V
        StoreScaledRow(ctx, base, ls::kRow1, ctx.f31);
    }

    ctx.r3 = U32(ctx.r1 + frames::kRecordList);                               // addi r3,r1,80
    Call(ctx, base, &sub_8211EB60, sites::kRecordListReset);                  // bl SpriteList::Reset
    const uint32_t list = U32(ctx.r1 + frames::kRecordList);
    sprite_list_steps::StoreTexture(ctx, base, list, U32(ctx.r31), ls::kTextureIndex, ls::kTextures);

    // The texture rectangle by the UV variant (other values as 0).
    sprite_list_steps::StoreRect(ctx, base, list, U32(ctx.r31) + ls::kUvVariant);

    // The corners, x, y and z in turn: P - s r0 - s r1, P + s r0 - s r1,
    // and each of those plus r1; w ONE.
    ctx.f12 = LoadK(ctx, base, os::kCornerFactor);                            // lis r11,-32255; lfs f12,7140(r11)
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f11 = Lfs(base, U32(ctx.r31) + ls::kPosition + k);                // lfs f11,192+k(r31)
        ctx.f10 = Lfs(base, U32(ctx.r31) + ls::kRow0 + k);                    // lfs f10,144+k(r31)
        ctx.f9 = Lfs(base, U32(ctx.r31) + ls::kRow1 + k);                     // lfs f9,160+k(r31)
        ctx.f8 = Fmuls(ctx.f12, ctx.f10);                                     // fmuls f8,f12,f10
        ctx.f7 = Fmuls(ctx.f12, ctx.f9);                                      // fmuls f7,f12,f9
        sprite_list_steps::StoreBoxLane(ctx, base, list, k, ctx.f9);
    }
    for (uint32_t c = 0; c < sl::kCornerCount; ++c) Stfs(base, list + sl::Corner(c) + os::kW, ctx.f0);  // stfs f0,92+16c(r1)

    // Every corner's colour the sprite's.
    sprite_list_steps::StoreColours(ctx, base, list, U32(ctx.r31) + ls::kRed);

    ctx.r4 = ctx.r29;                                                         // mr r4,r29
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_82126630, sites::kRecordLayer);                      // bl CameraPassLayer
    ctx.r5 = ctx.r3;                                                          // mr r5,r3
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r3 = U32(ctx.r1 + frames::kRecordList);                               // addi r3,r1,80
    Call(ctx, base, &sub_82129298, sites::kRecordIfShown);                    // bl WorldSprites::RecordIfShown
    guest_frames::Close(ctx, base, frames::kRecord, frames::kRecordSaved, frames::kRecordSavedFloats);
}

// sub_8211F118 RandomRange(f1 lo, f2 hi): one rand r as a single, then
// single(hi - lo), single(that x r) and one fused multiply-add with the
// title's scale and lo. f31 lo, f30 hi.
PPC_FUNC_IMPL(__imp__sub_8211F118) {
    guest_frames::Open(ctx, base, frames::kRandomRange, 0, frames::kRandomRangeSavedFloats);
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.f30 = ctx.f2;                                                         // fmr f30,f2
    Call(ctx, base, &sub_82293568, sites::kRandomRangeRand);                  // bl rand
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1 + frames::kRandomRangeSlot), ctx.r3);  // extsw; std r3,80(r1); lfd; fcfid; frsp
    ctx.f13 = Fsubs(ctx.f30, ctx.f31);                                        // fsubs f13,f30,f31
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);                                         // fmuls f13,f13,f0
    ctx.f12 = LoadK(ctx, base, os::random::kScale);                           // lis r11,-32256; lfs f12,11220(r11)
    ctx.f1 = Fmadds(ctx.f13, ctx.f12, ctx.f31);                               // fmadds f1,f13,f12,f31
    guest_frames::Close(ctx, base, frames::kRandomRange, 0, frames::kRandomRangeSavedFloats);
}
