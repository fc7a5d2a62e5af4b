// Translated functions: the mesh-entry setters. Each walks the entry lists of
// one part, or of every part, of a loaded engine model through
// Model::PartMeshWord (r3 model, r4 part, r5 list -> count) and
// Model::PartMeshEntry (r3 model, r4 part, r5 list, r6 index -> entry) and
// stores into fixed words of each entry: the opacity (+12), the colour (+0,
// +4, +8), the blend index (+108), stage 0's texture word and number (+144,
// +176) and the cull word (+344). A model address of 0 does nothing. For each
// part, list 0's entries come first, then list 1's; a list's count is taken
// once, before its walk.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "title_word_loads.h"

namespace me = mesh_entry;
namespace fn = mesh_entry::fn;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

using title_word_loads::LoadK;
using title_word_loads::LoadWord;

// The walkers' frame: r31 the model, r30 the part, r29 the list's count, r28
// the index (and r27 the texture number, r26 the part loop's end where the
// walker has them); f31 the value or factor.
constexpr uint32_t kWalkFrame = 144;

// bl Model::PartMeshWord(r31 model, r30 part, list) -> r29; then for r28 from
// 0 while r28 < r29 (signed), bl Model::PartMeshEntry(r31, r30, entry_list,
// r28) and `store` on the entry in r3. The two call sites are `site` and
// `site` + 12.
template <class Store>
void WalkList(PPCContext& ctx, uint8_t* base, uint32_t count_list, uint32_t entry_list, uint32_t site,
              Store store) {
    ctx.r5 = count_list;  // li r5,list
    ctx.r4 = ctx.r30;     // mr r4,r30
    ctx.r3 = ctx.r31;     // mr r3,r31
    Call(ctx, base, &sub_82594AD8, site);  // Model::PartMeshWord
    ctx.r29 = Low32(ctx.r3);              // mr r29,r3
    ctx.r28 = 0;                          // li r28,0
    for (;;) {
        Cmpw(ctx.cr6, static_cast<int32_t>(Low32(ctx.r28)), static_cast<int32_t>(Low32(ctx.r29)));  // cmpw cr6,r28,r29
        if (!ctx.cr6.lt) break;                                                                      // bge cr6
        ctx.r6 = ctx.r28;                          // mr r6,r28
        ctx.r5 = entry_list;                       // li r5,list
        ctx.r4 = ctx.r30;                          // mr r4,r30
        ctx.r3 = ctx.r31;                          // mr r3,r31
        Call(ctx, base, &sub_82594B20, site + 12);  // Model::PartMeshEntry
        store(ctx);
        ctx.r28 = Low32(ctx.r28 + 1);  // addi r28,r28,1
    }
}

// Both lists of the part in r30.
template <class Store>
void WalkBothLists(PPCContext& ctx, uint8_t* base, uint32_t site, Store store) {
    WalkList(ctx, base, 0, 0, site, store);
    WalkList(ctx, base, 1, 1, site + 0x40, store);
}

// The opacity setters: r31 model, r30 part, f31 = f1; every entry of both
// lists through `store`.
template <class Store>
void OpacityWalk(PPCContext& ctx, uint8_t* base, uint32_t function, Store store) {
    if (Low32(ctx.r3) == 0) return;  // cmplwi r3,0; beqlr
    guest_frames::Open(ctx, base, kWalkFrame, 4, 1);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.f31 = ctx.f1;         // fmr f31,f1
    WalkBothLists(ctx, base, function + 0x30, store);
    guest_frames::Close(ctx, base, kWalkFrame, 4, 1);
}

// The part loop of the all-parts walkers: r30 from 0 while r30 < r26 (the
// model's part count, read once), `walk` for each.
template <class Walk>
void EveryPart(PPCContext& ctx, uint8_t* base, Walk walk) {
    ctx.r26 = PPC_LOAD_U32(Low32(ctx.r31) + model_part::model::kPartCount);  // lwz r26,412(r31)
    ctx.r30 = 0;                                                     // li r30,0
    for (;;) {
        Cmpw(ctx.cr6, static_cast<int32_t>(Low32(ctx.r30)), static_cast<int32_t>(Low32(ctx.r26)));  // cmpw cr6,r30,r26
        if (!ctx.cr6.lt) break;                                                                      // bge cr6
        walk();
        ctx.r30 = Low32(ctx.r30 + 1);  // addi r30,r30,1
    }
}

}  // namespace

// sub_820D1C00 ModelDraw::SetEntryValue(r3 model, r4 part, f1 value): +12 of
// every entry of both lists of the part = the value (stfs: rounded to single).
PPC_FUNC_IMPL(__imp__sub_820D1C00) {
    OpacityWalk(ctx, base, fn::kSetEntryValue, [&](PPCContext& c) {
        Stfs(base, Low32(c.r3) + me::kOpacity, c.f31);  // stfs f31,12(r3)
    });
}

// sub_820D1B38 ModelDraw::SetKind1002Value(r3 model, r4 part, f1 value): as
// SetEntryValue, only on the entries whose kind (+392) is 1002.
PPC_FUNC_IMPL(__imp__sub_820D1B38) {
    OpacityWalk(ctx, base, fn::kSetKind1002Value, [&](PPCContext& c) {
        c.r11 = PPC_LOAD_U32(Low32(c.r3) + me::kKind);                         // lwz r11,392(r3)
        Cmpw(c.cr6, static_cast<int32_t>(Low32(c.r11)), me::kKind1002);         // cmpwi cr6,r11,1002
        if (!c.cr6.eq) return;                                                 // bne cr6
        Stfs(base, Low32(c.r3) + me::kOpacity, c.f31);                         // stfs f31,12(r3)
    });
}

// sub_820D1A68 ModelDraw::SetEntryValueAndWord(r3 model, r4 part, f1 factor):
// the count is list 0's (PartMeshWord with r5 = 0), the entries walked list
// 1's. On each: when red is below K(2CB0) (fcmpu; bge: a NaN red is not),
// red, green and blue times the factor, each rounded; then +12 = the word
// K(0A30) and +108 = 2, whatever the comparison gave.
PPC_FUNC_IMPL(__imp__sub_820D1A68) {
    if (Low32(ctx.r3) == 0) return;  // cmplwi r3,0; beqlr
    guest_frames::Open(ctx, base, kWalkFrame, 4, 1);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    ctx.f31 = ctx.f1;
    WalkList(ctx, base, 0, 1, fn::kSetEntryValueAndWord + 0x30, [&](PPCContext& c) {
        c.f0 = Lfs(base, Low32(c.r3) + me::kRed);      // lfs f0,0(r3)
        c.f13 = LoadK(c, base, colour::kThreshold);         // lfs f13,K(2CB0)(r11)
        Fcmpu(c.cr6, c.f0, c.f13);                     // fcmpu cr6,f0,f13
        if (c.cr6.lt) {                                // bge cr6
            c.f0 = Fmuls(c.f0, c.f31);                 // fmuls f0,f0,f31
            Stfs(base, Low32(c.r3) + me::kRed, c.f0);  // stfs f0,0(r3)
            c.f13 = Lfs(base, Low32(c.r3) + me::kGreen);
            c.f13 = Fmuls(c.f13, c.f31);
            Stfs(base, Low32(c.r3) + me::kGreen, c.f13);
            c.f12 = Lfs(base, Low32(c.r3) + me::kBlue);
            c.f12 = Fmuls(c.f12, c.f31);
            Stfs(base, Low32(c.r3) + me::kBlue, c.f12);
        }
        c.r10 = LoadWord(c, base, model_part::k::kOne);                         // lwz r10,K(0A30)(r11)
        PPC_STORE_U32(Low32(c.r3) + me::kOpacity, Low32(c.r10));  // stw r10,12(r3)
        c.r9 = me::kSetWordBlend;                                     // li r9,2
        PPC_STORE_U32(Low32(c.r3) + me::kBlendIndex, Low32(c.r9));     // stw r9,108(r3)
    });
    guest_frames::Close(ctx, base, kWalkFrame, 4, 1);
}

// sub_820D17D8 ModelDraw::SetEntryWords144(r3 model, r4 texture number, r5
// part or -1): stage 0's texture word (+144) = 0 and texture number (+176) =
// the number on every entry of both lists of the part, or of every part
// (the count at model +412, read once) when r5 is -1.
PPC_FUNC_IMPL(__imp__sub_820D17D8) {
    if (Low32(ctx.r3) == 0) return;  // cmplwi r3,0; beqlr
    guest_frames::Open(ctx, base, kWalkFrame, 6);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r27 = Low32(ctx.r4);  // mr r27,r4
    const auto store = [&](PPCContext& c) {
        c.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(Low32(c.r3) + me::kStage0Word, Low32(c.r11));    // stw r11,144(r3)
        PPC_STORE_U32(Low32(c.r3) + me::kStage0Number, Low32(c.r27));     // stw r27,176(r3)
    };
    if (static_cast<int32_t>(Low32(ctx.r5)) == -1) {  // cmpwi cr6,r5,-1; bne cr6
        EveryPart(ctx, base, [&] { WalkBothLists(ctx, base, fn::kSetEntryWords144 + 0x40, store); });
    } else {
        ctx.r30 = Low32(ctx.r5);  // mr r30,r5
        WalkBothLists(ctx, base, fn::kSetEntryWords144 + 0xC0, store);
    }
    guest_frames::Close(ctx, base, kWalkFrame, 6);
}

// sub_820D1950 ModelDraw::SetEntryFlags(r3 model): on every entry of both
// lists of every part, cull word (+344) 2 becomes 6 and 6 becomes 2.
PPC_FUNC_IMPL(__imp__sub_820D1950) {
    if (Low32(ctx.r3) == 0) return;  // cmplwi r3,0; beqlr
    guest_frames::Open(ctx, base, kWalkFrame, 6);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    const auto store = [&](PPCContext& c) {
        c.r11 = PPC_LOAD_U32(Low32(c.r3) + me::kCull);  // lwz r11,344(r3)
        Cmpw(c.cr6, static_cast<int32_t>(Low32(c.r11)), me::kCullA);  // cmpwi cr6,r11,2
        if (c.cr6.eq) {
            c.r10 = me::kCullB;                                 // li r10,6
            PPC_STORE_U32(Low32(c.r3) + me::kCull, Low32(c.r10));    // stw r10,344(r3)
            return;
        }
        Cmpw(c.cr6, static_cast<int32_t>(Low32(c.r11)), me::kCullB);  // cmpwi cr6,r11,6
        if (c.cr6.eq) {
            c.r10 = me::kCullA;                                 // li r10,2
            PPC_STORE_U32(Low32(c.r3) + me::kCull, Low32(c.r10));    // stw r10,344(r3)
        }
    };
    EveryPart(ctx, base, [&] { WalkBothLists(ctx, base, fn::kSetEntryFlags + 0x30, store); });
    guest_frames::Close(ctx, base, kWalkFrame, 6);
}
