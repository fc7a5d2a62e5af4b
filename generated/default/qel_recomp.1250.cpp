// Translated functions: the tyre-mark trail's life outside the tick: its
// constructor (the w of every slot's vectors ONE), its deleting destructor,
// the Init of slot 6 that the trail shares with the sparks (the count and
// the settings stored, then slot 3), the reset of the ring and its slots,
// and the last position's copy.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/trail_marker.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/trail_marker.h"
#include "sprite_object_steps.h"
#include "title_word_loads.h"

namespace tmr = trail_marker;
namespace tr = trail_marker::trail;
namespace pt = trail_marker::point;
namespace frames = trail_marker::frames;
namespace sites = trail_marker::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

static_assert(tmr::fn::kOverlayConstruct == 0x82126498u && tmr::fn::kFree == 0x825A9B58u);
static_assert(tmr::fn::kOverlayBaseTable == overlay_sprites::fn::kOverlayBaseTable);

// The vector at `at`: (f0, f0, f0, f13), f0 ZERO and f13 ONE.
void StoreOrigin(PPCContext& ctx, uint8_t* base, uint32_t at) {
    Stfs(base, at + 0, ctx.f0);                                               // stfs f0,at(rX)
    Stfs(base, at + 4, ctx.f0);                                               // stfs f0,at+4(rX)
    Stfs(base, at + 8, ctx.f0);                                               // stfs f0,at+8(rX)
    Stfs(base, at + tmr::kW, ctx.f13);                                         // stfs f13,at+12(rX)
}

}  // namespace

// sub_8212A140 Trail::Trail(r3 this): the Overlay base, the class table, and
// ONE's word into the w of the five vectors of each of the 500 slots, then
// once more into slot 0's previous position. r31 this.
PPC_FUNC_IMPL(__imp__sub_8212A140) {
    guest_frames::Open(ctx, base, frames::kConstruct, frames::kConstructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_82126498, sites::kTrailConstructOverlay);            // bl Overlay::Overlay
    overlay_sprite_steps::StoreClassTable(ctx, base, U32(ctx.r31), tr::kClassTable);  // lis; addi; stw r11,0(r31)
    ctx.r10 = title_word_loads::LoadWord(ctx, base, tmr::kOneWord);            // lis r11,-32256; lwz r10,2608(r11)
    ctx.r9 = U32(ctx.r31 + tr::kSlots);                                       // addi r9,r31,128
    ctx.ctr = tr::kSlotCount;                                                 // li r8,500; mtctr r8
    do {
        for (const uint32_t v : pt::kVectors) PPC_STORE_U32(U32(ctx.r9) + v + tmr::kW, U32(ctx.r10));  // stw r10,v+12(r9)
        ctx.r9 = U32(ctx.r9 + tr::kSlotSize);                                 // addi r9,r9,128
    } while (--ctx.ctr != 0);                                                 // bdnz
    PPC_STORE_U32(U32(ctx.r31) + tr::kConstructExtraOne, U32(ctx.r10));       // stw r10,156(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kConstruct, frames::kConstructSaved);
}

// sub_8212A1C0 Trail::~Trail(r3 this, r4 flags): the class table, then the
// Overlay base table; with bit 0 of the flags the block goes to the title's
// free. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_8212A1C0) {
    overlay_sprite_steps::DeletingDestructor(ctx, base, tr::kClassTable, frames::kDestruct, frames::kDestructSaved,
                                             sites::kTrailDestructFree);
}

// sub_821292C8 Overlay::Init104(r3 this, r4 description, r5 count): the
// count into +104, the description's word 2 into +112, then a tail call of
// slot 3 with the three arguments as they came.
PPC_FUNC_IMPL(__imp__sub_821292C8) {
    PPC_STORE_U32(U32(ctx.r3) + tr::kCapacity, U32(ctx.r5));                  // stw r5,104(r3)
    sprite_object_steps::StoreParamsThenReset(ctx, base, tr::kSettings);      // lwz r11,8(r4); stw r11,112(r3); ...
}

// sub_82129498 Trail::Reset(r3 this): the ring empty, the last position the
// origin, and for each of the N slots (none when N is not above 0 as a
// signed word) the vectors the origin, the words 0 but the alpha 1, the
// floats ZERO. A leaf.
PPC_FUNC_IMPL(__imp__sub_82129498) {
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + tr::kHead, U32(ctx.r11));                     // stw r11,64128(r3)
    PPC_STORE_U32(U32(ctx.r3) + tr::kTail, U32(ctx.r11));                     // stw r11,64132(r3)
    PPC_STORE_U32(U32(ctx.r3) + tr::kLive, U32(ctx.r11));                     // stw r11,64136(r3)
    ctx.f0 = LoadK(ctx, base, tmr::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, tmr::kOneWord);                                 // lfs f13,2608(r11)
    StoreOrigin(ctx, base, U32(ctx.r3) + tr::kLast);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + tr::kCapacity);                      // lwz r10,104(r3)
    if (S32(ctx.r10) <= 0) return;                                            // cmpwi r10,0; blelr
    ctx.r9 = U32(ctx.r3 + tr::kSlots);                                        // addi r9,r3,128
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r7 = pt::kResetAlpha;                                                 // li r7,1
    ctx.ctr = U32(ctx.r10);                                                   // mtctr r10
    do {
        const uint32_t s = U32(ctx.r9);
        StoreOrigin(ctx, base, s + pt::kPosition);
        StoreOrigin(ctx, base, s + pt::kPrevious);
        PPC_STORE_U32(s + pt::kRed, U32(ctx.r8));                             // stw r8,32(r9)
        PPC_STORE_U32(s + pt::kGreen, U32(ctx.r8));                           // stw r8,36(r9)
        PPC_STORE_U32(s + pt::kBlue, U32(ctx.r8));                            // stw r8,40(r9)
        PPC_STORE_U32(s + pt::kAlpha, U32(ctx.r7));                           // stw r7,44(r9)
        PPC_STORE_U32(s + pt::kVisible, U32(ctx.r8));                         // stw r8,48(r9)
        Stfs(base, s + pt::kWidth, ctx.f0);                                   // stfs f0,52(r9)
        Stfs(base, s + pt::kAlphaFloat, ctx.f0);                              // stfs f0,56(r9)
        PPC_STORE_U32(s + pt::kLife, U32(ctx.r8));                            // stw r8,60(r9)
        StoreOrigin(ctx, base, s + pt::kDirection);
        StoreOrigin(ctx, base, s + pt::kEdgeA);
        StoreOrigin(ctx, base, s + pt::kEdgeB);
        PPC_STORE_U32(s + pt::kRun, U32(ctx.r8));                             // stw r8,112(r9)
        PPC_STORE_U32(s + pt::kBreak, U32(ctx.r8));                           // stw r8,116(r9)
        PPC_STORE_U32(s + pt::kCell, U32(ctx.r8));                            // stw r8,120(r9)
        Stfs(base, s + pt::kPeak, ctx.f0);                                    // stfs f0,124(r9)
        ctx.r9 = U32(ctx.r9 + tr::kSlotSize);                                 // addi r9,r9,128
    } while (--ctx.ctr != 0);                                                 // bdnz
}

// sub_821299D8 Trail::SetLastPosition(r3 this, r4 position): its four words
// into +64144. A leaf.
PPC_FUNC_IMPL(__imp__sub_821299D8) {
    guest_frames::CopyWords(ctx, base, U32(ctx.r3) + tr::kLast, U32(ctx.r4));  // lwz r11..r8,0..12(r4); stw
}
