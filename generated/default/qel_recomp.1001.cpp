// Translated functions: what the pool-A kind-1 object offers its owner (the
// pool-B ModelParts record). A part's slot in the front-end family from its
// variant and selector; a part's model by part, variant and selector; the
// load test; and the per-model iterators: the entry walk, the scene's colour
// table, the paint with the caller's three colour triples, and the texture
// binding (a draw step, reached through its override in
// src/debug/bind_textures_step.cpp).
//
// The blocks' states are read with acquire order: the completions on the
// archive's streaming thread publish them last (qel_recomp.1000.cpp).
#include <cstdint>

#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"

namespace k1 = pool_a::kind1;
namespace fn = pool_a::kind1::fn;
namespace sites = pool_a::kind1::sites;
namespace rb = scene_core::resource_block;
namespace gm = scene_core::game_model;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;

static_assert(fn::kWalkEntries == 0x820D2270u && fn::kApplyTable == 0x820D2EA8u && fn::kPaintEntries == 0x820D0EA8u);
static_assert(scene_core::fn::kGameModelSetPair444 == 0x820CE9F8u);

// r11 := the mode word: the object's pool-A record +8 (r31 the object).
uint32_t ModeWord(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Addis(ctx.r31, k1::kPoolA);                              // addis r11,r31,2
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(k1::kPoolA)));            // lwz r11,-25072(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + scene_core::pool_a::kMode);  // lwz r11,8(r11)
    return U32(ctx.r11);
}

// The state of block k as its completion publishes it.
uint32_t BlockState(uint8_t* base, uint32_t object, uint32_t k) {
    return guest_publish::ReadPublished(base, object + k1::Block(k) + rb::kState);
}

// The number of models the iterators walk: 216 in mode 0, else 187 (the
// race loads only 0..16; the rest stay idle).
uint32_t WalkCount(uint32_t mode) { return mode == 0 ? k1::kSlots : k1::kRaceWalk; }

// For every walked model whose block is loaded (state 3): r3 = the model,
// then `step` (r31 the object, r30 the block, r29 the model, r28 the count).
template <typename Step>
void ForLoadedModels(PPCContext& ctx, uint8_t* base, Step step) {
    ctx.r28 = WalkCount(ModeWord(ctx, base));  // li r28,216 / 187
    ctx.r30 = U32(ctx.r31 + k1::kBlocks);      // addi r30,r31,96
    ctx.r29 = U32(ctx.r31 + k1::kModels);      // addi r29,r31,5280
    for (uint32_t k = 0; k < U32(ctx.r28); ++k) {
        ctx.r11 = BlockState(base, U32(ctx.r31), k);  // lwz r11,20(r30)
        if (U32(ctx.r11) == rb::kUsed) {              // cmpwi cr6,r11,3; bne cr6 next
            ctx.r3 = ctx.r29;                         // mr r3,r29
            step();
        }
        ctx.r30 = U32(ctx.r30 + rb::kSize);  // addi r30,r30,24
        ctx.r29 = U32(ctx.r29 + gm::kSize);  // addi r29,r29,464
    }
}

}  // namespace

// sub_820D6D48 PoolA1::PartSlot(r4 part, r5 variant, r6 selector) -> r3
// the front-end slot: v + offset(part), with 7s or 4s for parts 1, 8 and 9,
// and 189 for part 13 whatever the variant. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D6D48) {
    // A part outside 0..15 has no slot (the owner asks only for 0..16, and
    // part 16 is answered before this is reached); -1 is outside every
    // slot range, so the model lookup answers none.
    if (U32(ctx.r4) >= k1::kFrontEndParts) {  // cmplwi cr6,r4,15; bgt cr6 none
        ctx.r3 = k1::part_slot::kNoSlot;      // li r3,-1
        return;
    }
    const k1::part_slot::Rule& rule = k1::part_slot::kRules[U32(ctx.r4)];  // the jump table's case
    ctx.r3 = rule.adds_variant ? U32(ctx.r5) : 0;                          // mr r3,r5
    if (rule.per_selector != 0) {
        ctx.r11 = U32(ctx.r6 * rule.per_selector);  // mulli r11,r6,7 / rlwinm r11,r6,2,0,29
        ctx.r3 = U32(ctx.r3 + ctx.r11);             // add r3,r3,r11
    }
    ctx.r3 = U32(ctx.r3 + rule.offset);  // addi r3,r3,offset (li r3,189 for part 13)
}

// sub_820D6E10 PoolA1::PartModel(r3 object, r4 part, r5 variant, r6
// selector) -> r3 the part's game model, or 0 when its slot is not loaded.
// Mode 0: part 16 has none, else the slot from PartSlot; mode 1: parts 7, 9
// and 14 have none, else the slot is the part; any other mode: none.
PPC_FUNC_IMPL(__imp__sub_820D6E10) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    const uint32_t mode = ModeWord(ctx, base);
    uint32_t slot = 0;
    if (mode == 0) {                                                // cmpwi cr6,r11,0; bne cr6
        if (U32(ctx.r4) == k1::kFrontEndParts) {                    // cmpwi cr6,r4,16; beq cr6 none
            ctx.r3 = 0;                                             // li r3,0
            guest_frames::Close(ctx, base, kFrame, 1);
            return;
        }
        Call(ctx, base, &sub_820D6D48, sites::kPartModelSlot);      // bl PoolA1::PartSlot
        slot = U32(ctx.r3);                                         // mr r11,r3
    } else if (mode == 1) {                                         // cmpwi cr6,r11,1; bne cr6
        if (k1::RaceUnloaded(U32(ctx.r4))) {                        // cmpwi r4,7 / 9 / 14; beq none
            ctx.r3 = 0;                                             // li r3,0
            guest_frames::Close(ctx, base, kFrame, 1);
            return;
        }
        slot = U32(ctx.r4);                                         // mr r11,r4
    } else {
        ctx.r3 = 0;                                                 // li r3,0
        guest_frames::Close(ctx, base, kFrame, 1);
        return;
    }
    // qel-fix: the slot comes from the caller's variant and selector (the
    // car configuration, save data) and was used unbounded: the title read
    // block k's state and answered model k from past the 106,016-byte object.
    // A slot outside 0..215 (front end) or 0..16 (race) has no model.
    if (!k1::SlotInRange(mode, slot)) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, 1);
        return;
    }
    ctx.r11 = BlockState(base, U32(ctx.r31), slot);                 // mulli r10,r11,24; add r10,r10,r31; lwz r11,116(r10)
    ctx.r3 = U32(ctx.r11) == rb::kUsed ? U32(ctx.r31 + k1::Model(slot)) : 0;  // mulli r9,r11,464; addi r3,r9,5280
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820D7258 PoolA1::AllLoaded(r3 object) -> r3: mode 0: 1 when none of
// the 216 blocks is requested (state 2); mode 1: the same over blocks 0..16;
// any other mode 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D7258) {
    const uint32_t object = U32(ctx.r3);
    ctx.r11 = Addis(ctx.r3, k1::kPoolA);                              // addis r11,r3,2
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(k1::kPoolA)));           // lwz r11,-25072(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + scene_core::pool_a::kMode);  // lwz r11,8(r11)
    uint32_t blocks = 0;
    if (U32(ctx.r11) == 0) {                                          // cmpwi cr6,r11,0; bne cr6
        blocks = k1::kSlots;                                          // li r10,216
    } else if (U32(ctx.r11) == 1) {                                   // cmpwi cr6,r11,1; bne cr6
        blocks = k1::kChosenSlots;                                    // li r10,17
    } else {
        ctx.r3 = 0;  // li r3,0
        return;
    }
    for (uint32_t k = 0; k < blocks; ++k) {
        ctx.r9 = BlockState(base, object, k);  // lwz r9,116(r11)
        if (U32(ctx.r9) == rb::kReading) {     // cmpwi cr6,r9,2; beq cr6 pending
            ctx.r3 = 0;                        // li r3,0
            return;
        }
    }
    ctx.r3 = 1;  // li r3,1
}

// sub_820D6EB8 PoolA1::WalkModels(r3 object): ModelDraw::WalkEntries on
// every walked model that is loaded.
PPC_FUNC_IMPL(__imp__sub_820D6EB8) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ForLoadedModels(ctx, base, [&] {
        Call(ctx, base, &sub_820D2270, sites::kWalk);  // bl ModelDraw::WalkEntries
    });
    guest_frames::Close(ctx, base, kFrame, 4);
}

// sub_820D6F20 PoolA1::ApplyColourTable(r3 object): the scene's colour table
// into every walked model that is loaded.
PPC_FUNC_IMPL(__imp__sub_820D6F20) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ForLoadedModels(ctx, base, [&] {
        Call(ctx, base, &sub_820D2EA8, sites::kApply);  // bl ModelDraw::ApplyColourTable
    });
    guest_frames::Close(ctx, base, kFrame, 4);
}

// sub_820D7388 PoolA1::PaintModels(r3 object, r4 .. r9 three colour triples
// by value): ModelDraw::PaintEntries with the same triples on every walked
// model that is loaded.
PPC_FUNC_IMPL(__imp__sub_820D7388) {
    guest_frames::Open(ctx, base, kFrame + 48, 10);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r27 = ctx.r4;       // mr r27,r4
    ctx.r26 = ctx.r5;       // mr r26,r5
    ctx.r25 = ctx.r6;       // mr r25,r6
    ctx.r24 = ctx.r7;       // mr r24,r7
    ctx.r23 = ctx.r8;       // mr r23,r8
    ctx.r22 = ctx.r9;       // mr r22,r9
    ForLoadedModels(ctx, base, [&] {
        ctx.r4 = ctx.r27;                                  // mr r4,r27
        ctx.r5 = ctx.r26;                                  // mr r5,r26
        ctx.r6 = ctx.r25;                                  // mr r6,r25
        ctx.r7 = ctx.r24;                                  // mr r7,r24
        ctx.r8 = ctx.r23;                                  // mr r8,r23
        ctx.r9 = ctx.r22;                                  // mr r9,r22
        Call(ctx, base, &sub_820D0EA8, sites::kPaint);     // bl ModelDraw::PaintEntries
    });
    guest_frames::Close(ctx, base, kFrame + 48, 10);
}

// sub_820D72D8 PoolA1::BindTextures(r3 object): in mode 0 or 1 only, every
// walked model, loaded or not (in mode 1 models 7, 9 and 14 skipped), takes
// the kind-0 object's first PtrVector (+4048) as its texture source and
// the headers of its two dynamic textures (+6684, +6692) as its special
// pair. A draw step: callers reach it through its override.
PPC_FUNC_IMPL(__imp__sub_820D72D8) {
    guest_frames::Open(ctx, base, kFrame, 6);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    const uint32_t mode = ModeWord(ctx, base);
    if (mode > 1) {  // cmplwi cr6,r11,1; bgt cr6 done
        guest_frames::Close(ctx, base, kFrame, 6);
        return;
    }
    ctx.r28 = WalkCount(mode);                                               // li r28,216 / 187
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + pool_a::head::kKindZero);          // lwz r27,24(r31)
    ctx.r26 = U32(ctx.r27 + k1::kKind0Packages);                             // addi r26,r27,4048
    ctx.r30 = 0;                                                             // li r30,0
    ctx.r29 = U32(ctx.r31 + k1::kModels);                                    // addi r29,r31,5280
    for (; U32(ctx.r30) < U32(ctx.r28); ctx.r30 = U32(ctx.r30 + 1), ctx.r29 = U32(ctx.r29 + gm::kSize)) {
        if (mode == 1 && k1::RaceUnloaded(U32(ctx.r30))) continue;           // cmpwi r30,7 / 9 / 14; beq next
        PPC_STORE_U32(U32(ctx.r29) + k1::kTextureSource, U32(ctx.r26));      // stw r26,48(r29)
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r27) + k1::kKind0Texture2);            // lwz r5,6692(r27)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r27) + k1::kKind0Texture);             // lwz r4,6684(r27)
        ctx.r3 = ctx.r29;                                                    // mr r3,r29
        Call(ctx, base, &sub_820CE9F8, sites::kBind);                        // bl GameModel::SetPair444
    }
    guest_frames::Close(ctx, base, kFrame, 6);
}
