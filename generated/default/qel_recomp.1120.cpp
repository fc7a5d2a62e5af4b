// Translated functions: the light sprite's life outside its recording: the
// constructor and the deleting destructor, the nine texture slots, Init (the
// parameter record, then a reset through slot 3), the reset, Show (one rand
// for the mirroring), SetPosition and the per-tick count-down with its
// texture stepping and its fade.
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
#include "sprite_object_steps.h"
#include "title_word_loads.h"

namespace os = overlay_sprites;
namespace ls = overlay_sprites::light_sprite;
namespace lp = overlay_sprites::light_sprite::params;
namespace frames = overlay_sprites::frames;
namespace sites = overlay_sprites::sites;

using namespace ppc_ops;
using overlay_sprite_steps::StoreClassTable;
using sprite_object_steps::ResetState;
using sprite_object_steps::ResetVector;
using sprite_object_steps::StoreParamsThenReset;
using sprite_object_steps::StoreTextureSlots;
using sprite_object_steps::TailReset;
using title_word_loads::LoadK;

namespace {

static_assert(os::fn::kOverlayConstruct == 0x82126498u && os::fn::kFree == 0x825A9B58u && ls::kTable == 0);
static_assert(os::fn::kRand == 0x82293568u);

// +236 := the float at +248 truncated (lfs f0,248(obj); fctiwz f0,f0;
// addi r11,obj,236; stfiwx f0,0,r11).
void StoreAlphaWord(PPCContext& ctx, uint8_t* base, uint32_t sprite) {
    ctx.f0 = Lfs(base, sprite + ls::kAlphaFloat);                             // lfs f0,248(r3)
    ctx.f0 = Fctiwz(ctx.f0);                                                  // fctiwz f0,f0
    ctx.r11 = U32(sprite + ls::kAlpha);                                       // addi r11,r3,236
    Stfiwx(base, U32(ctx.r11), ctx.f0);                                       // stfiwx f0,0,r11
}

}  // namespace

// sub_8211F060 LightSprite::LightSprite(r3 this): the Overlay base, the
// class table, and ONE in the w word of the six vectors. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_8211F060) {
    guest_frames::Open(ctx, base, frames::kConstruct, frames::kConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_82126498, sites::kConstructOverlay);                 // bl Overlay::Overlay
    StoreClassTable(ctx, base, U32(ctx.r31), ls::kClassTable);                // lis; addi; stw r11,0(r31)
    ctx.f0 = LoadK(ctx, base, os::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    for (const uint32_t v : ls::kVectors) {
        Stfs(base, U32(ctx.r31) + v + os::kW, ctx.f0);                        // stfs f0,v+12(r31)
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frames::kConstruct, frames::kConstructSaved);
}

// sub_8211F0C0 LightSprite::~LightSprite(r3 this, r4 flags): the class
// table, then the base table; with bit 0 of the flags the block goes to the
// title's free. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_8211F0C0) {
    overlay_sprite_steps::DeletingDestructor(ctx, base, ls::kClassTable, frames::kDestructor, frames::kDestructorSaved,
                                             sites::kDestructorFree);
}

// sub_8211E9C8 LightSprite::SetTextures(r3 this, r4 table): slot i := table
// + 4 i for the nine slots. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211E9C8) {
    StoreTextureSlots(ctx, base, ls::kTextures, ls::kTextureCount);           // addi r11,r3,104; li r10,9; mtctr; stw loop
}

// sub_8211E8A8 LightSprite::Init(r3 this, r4 description, r5 count): the
// description's word 2 into +140, then a tail call of slot 3 (the reset).
// The count is not read.
PPC_FUNC_IMPL(__imp__sub_8211E8A8) {
    StoreParamsThenReset(ctx, base, ls::kParams);                             // lwz r11,8(r4); stw r11,140(r3); slot 3
}

// sub_8211E9F0 LightSprite::Reset(r3 this): the six vectors (ZERO, ZERO,
// ZERO, ONE), the colour 0 0 0 with alpha 1, hidden, size and alpha float
// ZERO, count and texture index 0, UV variant 4. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211E9F0) {
    ctx.f0 = LoadK(ctx, base, os::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, os::kOneWord);                                 // lfs f13,2608(r11)
    for (const uint32_t v : ls::kVectors) ResetVector(ctx, base, v);         // stfs f0,f0,f0,f13 at v(r3)
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = ls::kResetAlpha;                                                // li r10,1
    ctx.r9 = ls::kResetUvVariant;                                             // li r9,4
    ResetState(ctx, base, ls::kRed);                                          // stw/stfs 224..252(r3)
    PPC_STORE_U32(U32(ctx.r3) + ls::kTextureIndex, U32(ctx.r11));             // stw r11,256(r3)
    PPC_STORE_U32(U32(ctx.r3) + ls::kUvVariant, U32(ctx.r9));                 // stw r9,260(r3)
}

// sub_8211EAA0 LightSprite::Show(r3 this, r4 position): the position, shown,
// size, alpha float and lifetime from the parameter record, texture index 0,
// one rand whose low two bits pick the mirroring, the colour 255 255 255 and
// the alpha word.
PPC_FUNC_IMPL(__imp__sub_8211EAA0) {
    guest_frames::Open(ctx, base, frames::kShow, frames::kShowSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r3 = U32(ctx.r31 + ls::kPosition);                                    // addi r3,r31,192
    for (uint32_t k = 0; k < os::kVecSize; k += 4) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + k);                              // lwz r11,k(r4)
        PPC_STORE_U32(U32(ctx.r3) + k, U32(ctx.r11));                         // stw r11,k(r3)
    }
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(U32(ctx.r31) + ls::kShown, U32(ctx.r10));                   // stw r10,240(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ls::kParams);                       // lwz r11,140(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + lp::kSize);                         // lwz r10,4(r11)
    PPC_STORE_U32(U32(ctx.r31) + ls::kSize, U32(ctx.r10));                    // stw r10,244(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + lp::kAlpha);                        // lwz r10,8(r11)
    PPC_STORE_U32(U32(ctx.r31) + ls::kAlphaFloat, U32(ctx.r10));              // stw r10,248(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + lp::kLifetime);                     // lwz r10,0(r11)
    PPC_STORE_U32(U32(ctx.r31) + ls::kRemaining, U32(ctx.r10));               // stw r10,252(r31)
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + ls::kTextureIndex, U32(ctx.r10));            // stw r10,256(r31)
    Call(ctx, base, &sub_82293568, sites::kShowRand);                         // bl rand
    ctx.r11 = Rlwinm(ctx.r3, 0, 30, 31);                                      // clrlwi r11,r3,30
    PPC_STORE_U32(U32(ctx.r31) + ls::kUvVariant, U32(ctx.r11));               // stw r11,260(r31)
    ctx.r11 = ls::kShownColour;                                               // li r11,255
    PPC_STORE_U32(U32(ctx.r31) + ls::kRed, U32(ctx.r11));                     // stw r11,224(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kGreen, U32(ctx.r11));                   // stw r11,228(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kBlue, U32(ctx.r11));                    // stw r11,232(r31)
    StoreAlphaWord(ctx, base, U32(ctx.r31));
    guest_frames::Close(ctx, base, frames::kShow, frames::kShowSaved);
}

// sub_8211EBE0 LightSprite::SetPosition(r3 this, r4 position): the four
// words while shown; a hidden sprite is left as it is. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211EBE0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ls::kShown);                         // lwz r11,240(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi r11,0; beqlr
    for (uint32_t k = 0; k < os::kVecSize; k += 4) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + k);                              // lwz r11,k(r4)
        PPC_STORE_U32(U32(ctx.r3) + ls::kPosition + k, U32(ctx.r11));         // stw r11,192+k(r3)
    }
}

// sub_8211E8C0 LightSprite::Update(r3 this): one logic tick. Hidden: nothing.
// No ticks left: a tail call of slot 3 (the reset hides it). Otherwise the
// count steps down, the texture index becomes lifetime - count, and the
// alpha fades linearly over the record's last fade ticks, clamped to ZERO
// and to the full alpha, with its word. A leaf: the two conversions go
// through the doubleword below r1.
PPC_FUNC_IMPL(__imp__sub_8211E8C0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ls::kShown);                         // lwz r11,240(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi r11,0; beqlr
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ls::kRemaining);                     // lwz r11,252(r3)
    if (S32(ctx.r11) <= 0) {                                                  // cmpwi r11,0; bgt
        TailReset(ctx, base);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + ls::kParams);                        // lwz r10,140(r3)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + lp::kLifetime);                      // lwz r9,0(r10)
    ctx.r8 = U32(ctx.r11 - 1);                                                // addi r8,r11,-1
    PPC_STORE_U32(U32(ctx.r3) + ls::kRemaining, U32(ctx.r8));                 // stw r8,252(r3)
    ctx.r9 = U32(ctx.r9 - ctx.r11);                                           // subf r9,r11,r9
    PPC_STORE_U32(U32(ctx.r3) + ls::kTextureIndex, U32(ctx.r9));              // stw r9,256(r3)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r10) + lp::kFade);                          // lwz r7,12(r10)
    ctx.f13 = Lfs(base, U32(ctx.r10) + lp::kAlpha);                           // lfs f13,8(r10)
    if (U32(ctx.r8) < U32(ctx.r7)) {                                          // cmplw r8,r7; bge
        const uint32_t slot = U32(ctx.r1 - frames::kLeafSlot);
        ctx.f12 = UnsignedWordToSingleThrough(base, slot, ctx.r7);            // clrldi; std r7,-16(r1); lfd; fcfid; frsp
        ctx.f11 = WordToSingleThrough(base, slot, ctx.r8);                    // extsw; std r8,-16(r1); lfd; fcfid; frsp
        ctx.f10 = LoadK(ctx, base, os::kOneWord);                             // lis r11,-32256; lfs f10,2608(r11)
        ctx.f0 = Fdivs(ctx.f10, ctx.f12);                                     // fdivs f0,f10,f12
        ctx.f0 = Fmuls(ctx.f0, ctx.f11);                                      // fmuls f0,f0,f11
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f0,f0,f13
    } else {
        ctx.f0 = ctx.f13;                                                     // fmr f0,f13
    }
    Stfs(base, U32(ctx.r3) + ls::kAlphaFloat, ctx.f0);                        // stfs f0,248(r3)
    ctx.f12 = LoadK(ctx, base, os::kZeroWord);                                // lis r11,-32256; lfs f12,2612(r11)
    ctx.f0 = Lfs(base, U32(ctx.r3) + ls::kAlphaFloat);                        // lfs f0,248(r3)
    if (ctx.f0 < ctx.f12) {                                                   // fcmpu cr6,f0,f12; bge cr6
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + Low(os::kZeroWord));             // lwz r9,2612(r11)
        PPC_STORE_U32(U32(ctx.r3) + ls::kAlphaFloat, U32(ctx.r9));            // stw r9,248(r3)
    }
    ctx.f0 = Lfs(base, U32(ctx.r3) + ls::kAlphaFloat);                        // lfs f0,248(r3)
    if (ctx.f13 < ctx.f0) {                                                   // fcmpu cr6,f13,f0; bge cr6
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + lp::kAlpha);                     // lwz r9,8(r10)
        PPC_STORE_U32(U32(ctx.r3) + ls::kAlphaFloat, U32(ctx.r9));            // stw r9,248(r3)
    }
    StoreAlphaWord(ctx, base, U32(ctx.r3));
}
