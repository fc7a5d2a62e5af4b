// Translated functions: pool A's release and the destruction of its
// objects. In pool A's shared state the release drops one holder, and the
// call that finds none left destroys every object, every texture pair still
// held, the slot table and the record; in any other state it is a release
// pass that ages each used slot by one and destroys a pair whose count
// reaches 0 (a pair handed over goes at the second pass).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/scene.h, scene_core::pool_a_sites).
#include <cstdint>

#include "base/log.h"
#include "game_data/orphan_range.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/scene.h"

namespace pa = scene_core::pool_a;
namespace ts = scene_core::texture_slot;
namespace fn = scene_core::fn;
namespace sites = scene_core::pool_a_sites;

using namespace ppc_ops;

namespace {

// Release keeps the record in r31, the slot in r30, the slot number in r29
// and the slot count in r28; FreeObjects the record in r31, the kind in r30,
// the list in r29, the object in r28 and the takes left in r27.
constexpr uint32_t kReleaseFrame = 128;
constexpr unsigned kReleaseSaved = 4;
constexpr uint32_t kFreeFrame = 128;
constexpr unsigned kFreeSaved = 5;

static_assert(fn::kPoolAFreeObjects == 0x820C3CF8u && fn::kFreePages == 0x820D09A0u);
static_assert(fn::kVirtualFree == 0x82295330u);

// lis r11,-32148; lwz r31,11840(r11): pool A's record.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kPoolALow = static_cast<int32_t>(scene_core::global::kPoolA & 0xFFFFu);
static_assert((scene_core::global::kPoolA & 0x8000u) == 0);

// Both textures of the slot in r30 destroyed (DynamicTexture::Destroy on
// the word pairs +0/+4 and +8/+12), then its four words cleared.
void DestroyPair(PPCContext& ctx, uint8_t* base, uint32_t after_first, uint32_t after_second) {
    ctx.r4 = ctx.r30 + ts::kFirstData;                            // addi r4,r30,4
    ctx.r3 = ctx.r30 + ts::kFirstHeader;                          // mr r3,r30
    Call(ctx, base, &sub_820ECFC8, after_first);                  // bl DynamicTexture::Destroy
    ctx.r4 = ctx.r30 + ts::kSecondData;                           // addi r4,r30,12
    ctx.r3 = ctx.r30 + ts::kSecondHeader;                         // addi r3,r30,8
    Call(ctx, base, &sub_820ECFC8, after_second);                 // bl DynamicTexture::Destroy
    ctx.r11 = 0;                                                  // li r11,0
    PPC_STORE_U32(ctx.r30 + ts::kFirstHeader, U32(ctx.r11));      // stw r11,0(r30)
    PPC_STORE_U32(ctx.r30 + ts::kFirstData, U32(ctx.r11));        // stw r11,4(r30)
    PPC_STORE_U32(ctx.r30 + ts::kSecondHeader, U32(ctx.r11));     // stw r11,8(r30)
    PPC_STORE_U32(ctx.r30 + ts::kSecondData, U32(ctx.r11));       // stw r11,12(r30)
}

// r28 := the slot count ((+12 + +40) x 4), r30 := the table, r29 := 0.
void FirstSlot(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + pa::kKind0Count);   // lwz r11,12(r31)
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + pa::kKind6Count);   // lwz r10,40(r31)
    ctx.r11 = U32(ctx.r11 + ctx.r10);                    // add r11,r11,r10
    ctx.r28 = U32(ctx.r11 << 2);                         // slwi r28,r11,2
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + pa::kSlotTable);    // lwz r30,52(r31)
    // qel-fix: a table word of 0 (no pages for the table) is a pool with no
    // slots; the title walked guest address 0 on.
    if (U32(ctx.r30) == 0) ctx.r28 = 0;
    ctx.r29 = 0;                                         // li r29,0
}

bool MoreSlots(const PPCContext& ctx) {
    return static_cast<int32_t>(U32(ctx.r29)) < static_cast<int32_t>(U32(ctx.r28));  // cmpw r29,r28; blt
}

void NextSlot(PPCContext& ctx) {
    ctx.r29 = U32(ctx.r29 + 1);          // addi r29,r29,1
    ctx.r30 = U32(ctx.r30 + ts::kSize);  // addi r30,r30,20
}

}  // namespace

// sub_820C3CF8 ScenePoolsA::FreeObjects(r3 record): kind by kind, object 0
// of the list (List::At, a wrapped step) destroyed through its virtual slot
// 0 with r4 = 0 (which unlinks it) and its pages freed, while one is
// answered.
PPC_FUNC_IMPL(__imp__sub_820C3CF8) {
    guest_frames::Open(ctx, base, kFreeFrame, kFreeSaved);
    ctx.r31 = ctx.r3;                                              // mr r31,r3
    for (ctx.r30 = 0; U32(ctx.r30) < pa::kKinds; ctx.r30 = U32(ctx.r30 + 1)) {  // addi r30,r30,1; cmplwi r30,7
        const uint32_t kind = U32(ctx.r30);
        ctx.r29 = ctx.r31 + pa::List(kind);                        // addi r29,r31,56+12k
        // qel-fix: the title takes object 0 for as long as one is answered.
        // A list whose destructor leaves the object linked, or a hidden
        // List::At step (which leaves r3 = the list), answers for ever and
        // the release never ends (and frees one object again and again).
        // Each kind is taken at most its count plus one times; an answer
        // equal to the list, or the object just destroyed answered again,
        // ends the kind; each such stop writes one line.
        ctx.r27 = U32(PPC_LOAD_U32(ctx.r29 + scene_core::list::kCount) + 1);
        bool taken_one = false;
        for (;;) {
            ctx.r4 = 0;                                            // li r4,0
            ctx.r3 = ctx.r29;                                      // mr r3,r29
            Call(ctx, base, &sub_82593FC0, sites::kFreeObjectsAfterAt);  // bl List::At
            if (U32(ctx.r3) == 0) break;                           // cmplwi r3,0; beq the next kind
            if (U32(ctx.r3) == U32(ctx.r29)) {
                base::Log(base::LogLevel::kWarning,
                          "pool A {:08X}: kind {}'s list look-up answered the list itself; its objects "
                          "are left",
                          U32(ctx.r31), kind);
                break;
            }
            if (U32(ctx.r3) == U32(ctx.r28) && taken_one) {
                base::Log(base::LogLevel::kWarning,
                          "pool A {:08X}: kind {}'s object {:08X} is still listed after its destructor; the "
                          "rest are left",
                          U32(ctx.r31), kind, U32(ctx.r3));
                break;
            }
            if (U32(ctx.r27) == 0) {
                base::Log(base::LogLevel::kWarning,
                          "pool A {:08X}: kind {}'s list still answers object {:08X} after its count plus "
                          "one takes; the rest are left",
                          U32(ctx.r31), kind, U32(ctx.r3));
                break;
            }
            ctx.r27 = U32(ctx.r27 - 1);
            taken_one = true;
            ctx.r28 = ctx.r3;                                      // mr r28,r3
            ctx.r4 = 0;                                            // li r4,0
            guest_frames::CallSlot(ctx, base, 0, sites::kFreeObjectsAfterDestruct);  // the destructor
            // qel-fix: reads still naming the object (its context, or a
            // destination inside it) would land in, or call back into, the
            // freed pages: the queued ones are withdrawn and a started one
            // is orphaned before the pages go. The object's own blocks
            // have given theirs up in its destructor, owned pages with them.
            game_data::orphan_reads::OrphanRange(ctx, base, U32(ctx.r28), pa::kObjectSize[kind],
                                                 sites::kFreeObjectsAfterOrphan);
            ctx.r3 = ctx.r28;                                      // mr r3,r28
            ctx.r4 = 0;                                            // li r4,0
            ctx.r5 = scene_core::kMemRelease;                      // lis r5,0; ori r5,r5,32768
            Call(ctx, base, &sub_82295330, sites::kFreeObjectsAfterFree);  // bl VirtualFree
        }
    }
    guest_frames::Close(ctx, base, kFreeFrame, kFreeSaved);
}

// sub_820C3DA0 ScenePoolsA::Release(): the record from 0x826C2E40; nothing
// without one.
PPC_FUNC_IMPL(__imp__sub_820C3DA0) {
    guest_frames::Open(ctx, base, kReleaseFrame, kReleaseSaved);
    ctx.r11 = kGlobalsHigh;                                        // lis r11,-32148
    ctx.r31 = PPC_LOAD_U32(ctx.r11 + kPoolALow);                   // lwz r31,11840(r11)
    if (U32(ctx.r31) == 0) {                                       // cmplwi r31,0; beq the end
        guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + pa::kState);                  // lwz r11,4(r31)
    if (U32(ctx.r11) == pa::kShared) {                             // cmpwi r11,4; bne the pass
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + pa::kHolders);            // lwz r11,0(r31)
        if (U32(ctx.r11) != 0) {                                   // cmplwi r11,0; beq the free
            ctx.r11 = U32(ctx.r11 - 1);                            // addi r11,r11,-1
            PPC_STORE_U32(ctx.r31 + pa::kHolders, U32(ctx.r11));   // stw r11,0(r31)
            guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
            return;
        }
        ctx.r3 = ctx.r31;                                                // mr r3,r31
        Call(ctx, base, &sub_820C3CF8, sites::kReleaseAfterFreeObjects);  // bl ScenePoolsA::FreeObjects
        for (FirstSlot(ctx, base); MoreSlots(ctx); NextSlot(ctx)) {
            ctx.r11 = PPC_LOAD_U32(ctx.r30 + ts::kUses);                 // lwz r11,16(r30)
            if (static_cast<int32_t>(U32(ctx.r11)) > 0)                  // cmpwi r11,0; ble the next
                DestroyPair(ctx, base, sites::kReleaseAfterDestroyFirst, sites::kReleaseAfterDestroySecond);
        }
        ctx.r3 = ctx.r31 + pa::kSlotTable;                               // addi r3,r31,52
        Call(ctx, base, &sub_820D09A0, sites::kReleaseAfterFreeTable);   // bl ModelDraw::FreePages
        ctx.r3 = ctx.r31;                                                // mr r3,r31
        ctx.r4 = 0;                                                      // li r4,0
        ctx.r5 = scene_core::kMemRelease;                                // lis r5,0; ori r5,r5,32768
        Call(ctx, base, &sub_82295330, sites::kReleaseAfterFreeRecord);  // bl VirtualFree
        ctx.r11 = kGlobalsHigh;                                          // lis r11,-32148
        ctx.r10 = 0;                                                     // li r10,0
        PPC_STORE_U32(ctx.r11 + kPoolALow, U32(ctx.r10));                // stw r10,11840(r11)
        guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
        return;
    }
    // The release pass.
    for (FirstSlot(ctx, base); MoreSlots(ctx); NextSlot(ctx)) {
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + ts::kUses);                     // lwz r11,16(r30)
        if (static_cast<int32_t>(U32(ctx.r11)) <= 0) continue;           // cmpwi r11,0; ble the next
        ctx.r11 = U32(ctx.r11 - 1);                                      // addi r11,r11,-1
        PPC_STORE_U32(ctx.r30 + ts::kUses, U32(ctx.r11));                // stw r11,16(r30)
        if (U32(ctx.r11) != 0) continue;                                 // cmpwi r11,0; bne the next
        DestroyPair(ctx, base, sites::kPassAfterDestroyFirst, sites::kPassAfterDestroySecond);
    }
    guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
}
