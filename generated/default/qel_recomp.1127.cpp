// Translated functions: the model sprite's life outside its animation: the
// constructor, Init (the level and the parameter record, then a reset
// through slot 3), the 25 texture slots, the reset, the hidden placement and
// the kind-table lookup.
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
namespace ms = overlay_sprites::model_sprite;
namespace entry = overlay_sprites::model_sprite::entry;

using namespace ppc_ops;
using overlay_sprite_steps::StoreClassTable;
using sprite_object_steps::ResetState;
using sprite_object_steps::ResetVector;
using sprite_object_steps::StoreParamsThenReset;
using sprite_object_steps::StoreTextureSlots;
using title_word_loads::LoadK;

namespace {

static_assert(os::fn::kOverlayConstruct == 0x82126498u && ms::kTable == 0);
static_assert(Built(ms::kClassTable) == ms::kClassTable && Built(entry::kOther) == entry::kOther);

}  // namespace

// sub_82122880 ModelSprite::ModelSprite(r3 this): the Overlay base, the
// class table, and ONE in the w word of the seven vectors and the ten
// points. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_82122880) {
    guest_frames::Open(ctx, base, ms::frames::kConstruct, ms::frames::kConstructSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_82126498, ms::sites::kConstructOverlay);             // bl Overlay::Overlay
    StoreClassTable(ctx, base, U32(ctx.r31), ms::kClassTable);                // lis; addi; stw r11,0(r31)
    ctx.f0 = LoadK(ctx, base, os::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    for (const uint32_t v : ms::kVectors) {
        Stfs(base, U32(ctx.r31) + v + os::kW, ctx.f0);                        // stfs f0,v+12(r31)
    }
    for (uint32_t j = 0; j < ms::kPointCount; ++j) {
        Stfs(base, U32(ctx.r31) + ms::Point(j) + os::kW, ctx.f0);             // stfs f0,428+16j(r31)
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, ms::frames::kConstruct, ms::frames::kConstructSaved);
}

// sub_8211F178 ModelSprite::Init(r3 this, r4 description, r5 count): the
// count as a float into the level, the description's word 2 into +208, then
// a tail call of slot 3 (the reset) with the same registers. A leaf up to
// the tail call: the conversion goes through the doubleword below r1.
PPC_FUNC_IMPL(__imp__sub_8211F178) {
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1 - os::frames::kLeafSlot), ctx.r5);  // extsw; std r5,-16(r1); lfd; fcfid; frsp
    Stfs(base, U32(ctx.r3) + ms::kLevel, ctx.f0);                            // stfs f0,104(r3)
    StoreParamsThenReset(ctx, base, ms::kParams);                             // lwz r11,8(r4); stw r11,208(r3); slot 3
}

// sub_8211F408 ModelSprite::SetTextures(r3 this, r4 table): slot i := table
// + 4 i for the 25 slots. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211F408) {
    StoreTextureSlots(ctx, base, ms::kTextures, ms::kTextureCount);           // addi r11,r3,108; li r10,25; mtctr; stw loop
}

// sub_8211F430 ModelSprite::Reset(r3 this): the seven vectors and the ten
// points (ZERO, ZERO, ZERO, ONE), the colour 0 0 0 with alpha 1, hidden,
// radius and alpha float ZERO, counter 0, sparkle hidden, kind 9, UV variant
// 4, sub-mode 9, texture index 12, +404 and +408 -1. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211F430) {
    ctx.f0 = LoadK(ctx, base, os::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, os::kOneWord);                                 // lfs f13,2608(r11)
    for (const uint32_t v : ms::kVectors) ResetVector(ctx, base, v);         // stfs f0,f0,f0,f13 at v(r3)
    for (uint32_t j = 0; j < ms::kPointCount; ++j) ResetVector(ctx, base, ms::Point(j));  // at 428+16j(r3)
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = ms::kResetAlpha;                                                // li r10,1
    ResetState(ctx, base, ms::kRed);                                          // stw/stfs 304..332(r3)
    PPC_STORE_U32(U32(ctx.r3) + ms::kSparkleShown, U32(ctx.r11));             // stw r11,352(r3)
    ctx.r9 = ms::kResetKind;                                                  // li r9,9
    ctx.r8 = ms::kResetUvVariant;                                             // li r8,4
    ctx.r7 = ms::kResetTextureIndex;                                          // li r7,12
    ctx.r6 = SignWord(ms::kResetIds);                                         // li r6,-1
    PPC_STORE_U32(U32(ctx.r3) + ms::kKind, U32(ctx.r9));                      // stw r9,336(r3)
    PPC_STORE_U32(U32(ctx.r3) + ms::kUvVariant, U32(ctx.r8));                 // stw r8,340(r3)
    PPC_STORE_U32(U32(ctx.r3) + ms::kSubMode, U32(ctx.r9));                   // stw r9,344(r3)
    PPC_STORE_U32(U32(ctx.r3) + ms::kTextureIndex, U32(ctx.r7));              // stw r7,348(r3)
    PPC_STORE_U32(U32(ctx.r3) + ms::kWord404, U32(ctx.r6));                   // stw r6,404(r3)
    PPC_STORE_U32(U32(ctx.r3) + ms::kWord408, U32(ctx.r6));                   // stw r6,408(r3)
}

// sub_82121560 ModelSprite::PlaceHidden(r3 this, r4 position): the four
// words of the position, kind 0; shown is left as it is. A leaf.
PPC_FUNC_IMPL(__imp__sub_82121560) {
    for (uint32_t k = 0; k < os::kVecSize; k += 4) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + k);                              // lwz r11,k(r4)
        PPC_STORE_U32(U32(ctx.r3) + ms::kPosition + k, U32(ctx.r11));         // stw r11,272+k(r3)
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + ms::kKind, U32(ctx.r11));                     // stw r11,336(r3)
}

// sub_8211F300 ModelSprite::Entry(r3 this, r4 kind, r5 index): the word
// `index` of the kind's nine-word table, 0 for an index above 8 (compared
// unsigned). The sprite is not read. A leaf; the title's switch runs on
// through its two table pieces (0x8211F334 and 0x8211F3B4), taken in here.
PPC_FUNC_IMPL(__imp__sub_8211F300) {
    if (U32(ctx.r5) > entry::kWords - 1) {                                    // cmplwi cr6,r5,8; ble cr6
        ctx.r3 = 0;                                                           // li r3,0
        return;                                                               // blr
    }
    const uint32_t table = entry::TableOf(S32(ctx.r4));                       // addi r11,r4,-1; cmplwi r11,7; bgt; the jump table
    ctx.r11 = Lis(table);                                                     // lis r11,table@ha
    ctx.r11 = Join(ctx.r11, Low(table));                                      // addi r11,r11,table@l
    ctx.r10 = Rlwinm(ctx.r5, 2, 0, 29);                                       // slwi r10,r5,2
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                            // lwzx r3,r11,r10
}

// sub_82121590 ModelSprite::ColourOf(r3 destination, r4 this, r5 racer id):
// the 16 bytes of the id's colour record; the sprite is not read. A leaf.
PPC_FUNC_IMPL(__imp__sub_82121590) {
    const uint32_t record = ms::place::ColourRecordOf(S32(ctx.r5));           // the switch on r5
    ctx.r11 = Lis(record);                                                    // lis r11,record@ha
    ctx.r11 = Join(ctx.r11, Low(record));                                     // addi r11,r11,record@l
    for (uint32_t k = 0; k < os::kVecSize; k += 4) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + k);                             // lwz r10,k(r11)
        PPC_STORE_U32(U32(ctx.r3) + k, U32(ctx.r10));                         // stw r10,k(r3)
    }
}

// sub_82121760 ModelSprite::Place(r3 this, r4 position, r5:r6 axis by
// value, r7 kind, r8 sub-mode, r9 racer id, r10 car kind) -> 1: moves the
// sprite and re-arms the sparkle; a hidden sprite is also set up for its
// kind (count, points, alpha, size, texture, colour, the burst kinds'
// phase) and shown. The part for kinds 1 and 4 (0x82121860, with its tail
// 0x82121914) is taken in here.
PPC_FUNC_IMPL(__imp__sub_82121760) {
    guest_frames::Open(ctx, base, ms::place::kFrame, ms::place::kFrameSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r7);                                                    // mr r30,r7
    ctx.r29 = U32(ctx.r8);                                                    // mr r29,r8
    ctx.r28 = U32(ctx.r9);                                                    // mr r28,r9
    for (uint32_t k = 0; k < os::kVecSize; k += 4) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + k);                              // lwz r11,k(r4)
        PPC_STORE_U32(U32(ctx.r31) + ms::kPosition + k, U32(ctx.r11));        // stw r11,272+k(r31)
    }
    PPC_STORE_U32(U32(ctx.r31) + ms::kAxis + 0, U32(ctx.r5 >> 32));           // srdi r11,r5,32; stw r11,384(r31)
    PPC_STORE_U32(U32(ctx.r31) + ms::kAxis + 4, U32(ctx.r5));                 // stw r5,388(r31)
    PPC_STORE_U32(U32(ctx.r31) + ms::kAxis + 8, U32(ctx.r6 >> 32));           // srdi r11,r6,32; stw r11,392(r31)
    PPC_STORE_U32(U32(ctx.r31) + ms::kAxis + 12, U32(ctx.r6));                // stw r6,396(r31)
    PPC_STORE_U32(U32(ctx.r31) + ms::kWord404, U32(ctx.r9));                  // stw r9,404(r31)
    PPC_STORE_U32(U32(ctx.r31) + ms::kWord408, U32(ctx.r10));                 // stw r10,408(r31)
    PPC_STORE_U32(U32(ctx.r31) + ms::kKind, U32(ctx.r7));                     // stw r7,336(r31)
    PPC_STORE_U32(U32(ctx.r31) + ms::kSubMode, U32(ctx.r8));                  // stw r8,344(r31)
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + ms::kSparkleShown, U32(ctx.r11));            // stw r11,352(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + ms::kShown);                        // lwz r10,320(r31)
    if (U32(ctx.r10) != 1) {                                                  // cmplwi cr6,r10,1; beq cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ms::kParams);                   // lwz r11,208(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                                 // lwz r10,0(r11)
        PPC_STORE_U32(U32(ctx.r31) + ms::kCounter, U32(ctx.r10));             // stw r10,332(r31)
        for (uint32_t j = 0; j < ms::kPointCount; ++j) {
            for (uint32_t k = 0; k < os::kVecSize; k += 4) {
                ctx.r10 = PPC_LOAD_U32(U32(ctx.r4) + k);                      // lwz r10,k(r4)
                PPC_STORE_U32(U32(ctx.r31) + ms::Point(j) + k, U32(ctx.r10));  // stw r10,416+16j+k(r31)
            }
        }
        const ms::place::KindSetUp set_up = ms::place::SetUpOf(U32(ctx.r30));  // the switch on r30
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + set_up.alpha);                  // lwz r10,alpha(r11)
        PPC_STORE_U32(U32(ctx.r31) + ms::kAlphaFloat, U32(ctx.r10));          // stw r10,328(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + set_up.size);                   // lwz r10,size(r11)
        PPC_STORE_U32(U32(ctx.r31) + ms::kRadius, U32(ctx.r10));              // stw r10,324(r31)
        ctx.r10 = set_up.texture;                                             // li r10,texture
        PPC_STORE_U32(U32(ctx.r31) + ms::kTextureIndex, U32(ctx.r10));        // stw r10,348(r31)
        uint32_t record = set_up.colour;
        if (record == ms::place::kByRacer && S32(ctx.r28) != ms::place::kNoRacer) {  // cmpwi cr6,r28,-1; beq cr6
            ctx.r5 = ctx.r28;                                                 // mr r5,r28
            ctx.r4 = U32(ctx.r31);                                            // mr r4,r31
            ctx.r3 = U32(ctx.r31 + ms::kRed);                                 // addi r3,r31,304
            const bool burst = set_up.phases != 0;
            Call(ctx, base, &sub_82121590, burst ? ms::place::kBurstColourSite : ms::place::kColourSite);  // bl ColourOf
        } else {
            if (record == ms::place::kByRacer) record = ms::place::kRecordNone;
            ctx.r11 = Lis(record);                                            // lis r11,record@ha
            ctx.r11 = Join(ctx.r11, Low(record));                             // addi r11,r11,record@l
            for (uint32_t k = 0; k < os::kVecSize; k += 4) {
                ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + k);                     // lwz r10,k(r11)
                PPC_STORE_U32(U32(ctx.r31) + ms::kRed + k, U32(ctx.r10));     // stw r10,304+k(r31)
            }
        }
        ctx.f0 = Lfs(base, U32(ctx.r31) + ms::kAlphaFloat);                   // lfs f0,328(r31)
        ctx.f0 = Fctiwz(ctx.f0);                                              // fctiwz f0,f0
        ctx.r11 = U32(ctx.r31 + ms::kAlpha);                                  // addi r11,r31,316
        Stfiwx(base, U32(ctx.r11), ctx.f0);                                   // stfiwx f0,0,r11
        if (set_up.phases != 0 && U32(ctx.r29) < ms::place::kSubModes) {      // cmplwi cr6,r29,8; bgt cr6
            const uint32_t phase = ms::place::kPhases[set_up.phases - 1][U32(ctx.r29)];
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ms::kCounter);              // lwz r11,332(r31)
            ctx.f0 = WordToSingleThrough(base, U32(ctx.r1 + ms::place::kFrameSlot), ctx.r11);  // extsw; std r11,80(r1); lfd; fcfid; frsp
            ctx.f13 = LoadK(ctx, base, phase);                                // lis r11,phase@ha; lfs f13,phase@l(r11)
            ctx.f0 = Fadds(ctx.f0, ctx.f13);                                  // fadds f0,f0,f13
            ctx.f0 = Fctiwz(ctx.f0);                                          // fctiwz f0,f0
            ctx.r11 = U32(ctx.r31 + ms::kCounter);                            // addi r11,r31,332
            Stfiwx(base, U32(ctx.r11), ctx.f0);                               // stfiwx f0,0,r11
        }
        ctx.r11 = 1;                                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r31) + ms::kShown, U32(ctx.r11));               // stw r11,320(r31)
    }
    ctx.r3 = 1;                                                               // li r3,1
    guest_frames::Close(ctx, base, ms::place::kFrame, ms::place::kFrameSaved);
}
