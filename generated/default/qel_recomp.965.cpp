// Translated functions: pool A's set-up (the counts from the set-up block,
// the dynamic-texture slot table, the objects of kinds 0 to 6 in kind order,
// numbered within each kind), the hand-over of a released object's two
// dynamic textures into the first free slot, and pool A's page slots.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/scene.h, scene_core::pool_a_sites).
#include <array>
#include <cstdint>

#include "base/log.h"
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

// SetUp keeps the record in r31, the block in r30, the kind's list in r29,
// the object in r28, j in r27 and the count in r26; AllocPages the slot in
// r31.
constexpr uint32_t kSetUpFrame = 144;
constexpr unsigned kSetUpSaved = 6;
constexpr uint32_t kAllocFrame = 96;
constexpr unsigned kAllocSaved = 1;

static_assert(fn::kAllocPages == 0x820D0960u && fn::kVirtualAlloc == 0x82295398u);
static_assert(fn::kVirtualFree == 0x82295330u);

// The kinds' constructors, in kind order (records/scene.h's table).
constexpr std::array<PPCFunc*, pa::kKinds> kConstructors{&sub_820D5890, &sub_820D7428, &sub_820D63A0,
                                                        &sub_820D78B8, &sub_820D6A70, &sub_820D9570,
                                                        &sub_820D8908};
static_assert(pa::kConstructor[0] == 0x820D5890u && pa::kConstructor[1] == 0x820D7428u &&
              pa::kConstructor[2] == 0x820D63A0u && pa::kConstructor[3] == 0x820D78B8u &&
              pa::kConstructor[4] == 0x820D6A70u && pa::kConstructor[5] == 0x820D9570u &&
              pa::kConstructor[6] == 0x820D8908u);

// p(n): word n of the set-up block in r30.
uint32_t P(PPCContext& ctx, uint8_t* base, uint32_t n) { return PPC_LOAD_U32(ctx.r30 + 4 * n); }

}  // namespace

// sub_820C3FD8 ScenePoolsA::SetUp(r3 record, r4 set-up block): state 3 and
// the counts, the slot table of (p1 + p8) x 4 slots with their use counts
// cleared, then every kind's objects.
PPC_FUNC_IMPL(__imp__sub_820C3FD8) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = ctx.r3;                                                 // mr r31,r3
    ctx.r30 = ctx.r4;                                                 // mr r30,r4
    ctx.r11 = pa::kSetUp;                                             // li r11,3
    PPC_STORE_U32(ctx.r31 + pa::kState, U32(ctx.r11));                // stw r11,4(r31)
    ctx.r11 = P(ctx, base, 0);                                        // lwz r11,0(r30)
    PPC_STORE_U32(ctx.r31 + pa::kMode, U32(ctx.r11));                 // stw r11,8(r31)
    ctx.r11 = P(ctx, base, 1);                                        // lwz r11,4(r30)
    PPC_STORE_U32(ctx.r31 + pa::kKind0Count, U32(ctx.r11));           // stw r11,12(r31)
    ctx.r11 = P(ctx, base, 2);                                        // lwz r11,8(r30)
    PPC_STORE_U32(ctx.r31 + pa::kKind1Count, U32(ctx.r11));           // stw r11,16(r31)
    ctx.r11 = P(ctx, base, 3);                                        // lwz r11,12(r30)
    ctx.r10 = P(ctx, base, 4);                                        // lwz r10,16(r30)
    ctx.r9 = P(ctx, base, 8);                                         // lwz r9,32(r30)
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                 // add r11,r11,r10
    ctx.r11 = U32(ctx.r11 + ctx.r9);                                  // add r11,r11,r9
    PPC_STORE_U32(ctx.r31 + pa::kKind3Count, U32(ctx.r11));           // stw r11,20(r31)
    PPC_STORE_U32(ctx.r31 + pa::kKind2Count, U32(ctx.r10));           // stw r10,24(r31)
    ctx.r11 = P(ctx, base, 5);                                        // lwz r11,20(r30)
    PPC_STORE_U32(ctx.r31 + pa::kKind4Count, U32(ctx.r11));           // stw r11,28(r31)
    ctx.r11 = P(ctx, base, 6);                                        // lwz r11,24(r30)
    ctx.r10 = P(ctx, base, 7);                                        // lwz r10,28(r30)
    ctx.r10 = U32(ctx.r10 + ctx.r9);                                  // add r10,r10,r9
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                 // add r11,r11,r10
    PPC_STORE_U32(ctx.r31 + pa::kKind5Count, U32(ctx.r11));           // stw r11,32(r31)
    PPC_STORE_U32(ctx.r31 + pa::kCarModelCount, U32(ctx.r10));        // stw r10,36(r31)
    PPC_STORE_U32(ctx.r31 + pa::kKind6Count, U32(ctx.r9));            // stw r9,40(r31)

    // The slot table: (p1 + p8) x 80 bytes into +52.
    ctx.r11 = P(ctx, base, 1);                                        // lwz r11,4(r30)
    ctx.r11 = U32(ctx.r11 + ctx.r9);                                  // add r11,r11,r9
    ctx.r26 = U32(ctx.r11 << 2);                                      // slwi r26,r11,2 (the slots)
    ctx.r4 = U32(ctx.r11 * (ts::kSize * ts::kPerCount));              // mulli r4,r11,80
    ctx.r3 = ctx.r31 + pa::kSlotTable;                                // addi r3,r31,52
    Call(ctx, base, &sub_820D0960, sites::kSetUpAfterTable);          // bl ModelDraw::AllocPages
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + pa::kSlotTable);                 // lwz r11,52(r31)
    // qel-fix: with no pages for the table (its word 0) the title cleared
    // the use counts from guest address 16 on, 20 bytes apart; the counts
    // are left alone and one line says the pool has no texture slots. The
    // slot count words stay as set, so a later hand-over or release pass
    // reads the table word, finds 0 and keeps nothing (see AddTextures).
    if (U32(ctx.r11) == 0 && static_cast<int32_t>(U32(ctx.r26)) > 0) {
        base::Log(base::LogLevel::kError, "pool A {:08X}: no pages for its {} texture slots", U32(ctx.r31),
                  U32(ctx.r26));
    } else {
        ctx.r10 = 0;                                                  // li r10,0
        for (ctx.r9 = 0; static_cast<int32_t>(U32(ctx.r9)) < static_cast<int32_t>(U32(ctx.r26));
             ctx.r9 = U32(ctx.r9 + 1)) {                              // addi r9,r9,1; cmpw r9,r26; blt
            PPC_STORE_U32(ctx.r11 + ts::kUses, U32(ctx.r10));         // stw r10,16(r11)
            ctx.r11 = U32(ctx.r11 + ts::kSize);                       // addi r11,r11,20
        }
    }

    // Kinds 0 .. 6: count(k) objects each, numbered 0 .. count - 1.
    for (uint32_t kind = 0; kind < pa::kKinds; ++kind) {
        ctx.r26 = PPC_LOAD_U32(ctx.r31 + pa::kCountWord[kind]);       // lwz r26,count(r31)
        ctx.r29 = ctx.r31 + pa::List(kind);                           // addi r29,r31,56+12k
        for (ctx.r27 = 0; static_cast<int32_t>(U32(ctx.r27)) < static_cast<int32_t>(U32(ctx.r26));
             ctx.r27 = U32(ctx.r27 + 1)) {                            // addi r27,r27,1; cmpw r27,r26; blt
            ctx.r6 = scene_core::kPageReadWrite;                      // li r6,4
            ctx.r5 = scene_core::kMemCommit;                          // li r5,4096
            ctx.r4 = pa::kObjectSize[kind];                           // li r4,size
            ctx.r3 = 0;                                               // li r3,0
            Call(ctx, base, &sub_82295398, sites::SetUpAfterAlloc(kind));  // bl VirtualAlloc
            if (U32(ctx.r3) == 0) continue;                           // cmplwi r3,0; beq the next
            ctx.r28 = ctx.r3;                                         // mr r28,r3
            ctx.r4 = ctx.r29;                                         // mr r4,r29
            Call(ctx, base, kConstructors[kind], sites::SetUpAfterConstruct(kind));  // bl the constructor
            PPC_STORE_U32(ctx.r28 + scene_core::pool_object::kIndex, U32(ctx.r27));  // stw r27,20(r28)
        }
    }
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_820C3F50 ScenePoolsA::AddTextures(r3 record, r4 r5 the first texture's
// header and data, r6 r7 the second's): the first slot whose use count is 0
// takes the four words and the count 2; a leaf.
PPC_FUNC_IMPL(__imp__sub_820C3F50) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + pa::kKind0Count);                 // lwz r11,12(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + pa::kKind6Count);                 // lwz r10,40(r3)
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                 // add r11,r11,r10
    ctx.r9 = U32(ctx.r11 << 2);                                       // slwi r9,r11,2 (the slots)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + pa::kSlotTable);                  // lwz r11,52(r3)
    // qel-fix: a table word of 0 (no pages for the table) is a pool with no
    // slots; the title scanned guest address 0 on.
    if (U32(ctx.r11) == 0) ctx.r9 = 0;
    for (ctx.r10 = 0; static_cast<int32_t>(U32(ctx.r10)) < static_cast<int32_t>(U32(ctx.r9));
         ctx.r10 = U32(ctx.r10 + 1)) {                                // addi r10,r10,1; cmpw r10,r9; blt
        ctx.r8 = PPC_LOAD_U32(ctx.r11 + ts::kUses);                   // lwz r8,16(r11)
        if (U32(ctx.r8) == 0) {                                       // cmpwi r8,0; bne the next
            PPC_STORE_U32(ctx.r11 + ts::kFirstHeader, U32(ctx.r4));   // stw r4,0(r11)
            PPC_STORE_U32(ctx.r11 + ts::kFirstData, U32(ctx.r5));     // stw r5,4(r11)
            PPC_STORE_U32(ctx.r11 + ts::kSecondHeader, U32(ctx.r6));  // stw r6,8(r11)
            PPC_STORE_U32(ctx.r11 + ts::kSecondData, U32(ctx.r7));    // stw r7,12(r11)
            ctx.r8 = ts::kFilledUses;                                 // li r8,2
            PPC_STORE_U32(ctx.r11 + ts::kUses, U32(ctx.r8));          // stw r8,16(r11)
            return;                                                   // blr
        }
        ctx.r11 = U32(ctx.r11 + ts::kSize);                           // addi r11,r11,20
    }
    // qel-fix: with every slot in use (or none) the title kept the pair
    // without a word: the two textures then belong to no one. They are still
    // not destroyed here, since the render thread may read them this frame;
    // one line says which pair is left behind.
    base::Log(base::LogLevel::kWarning,
              "pool A {:08X}: all {} texture slots are in use; the textures {:08X}/{:08X} and {:08X}/{:08X} "
              "handed over are kept by no one",
              U32(ctx.r3), U32(ctx.r9), U32(ctx.r4), U32(ctx.r5), U32(ctx.r6), U32(ctx.r7));
}

// sub_820C3CA0 ScenePoolsA::AllocPages(r3 unused, r4 slot, r5 size): the
// slot word = VirtualAlloc(0, size, commit, read-write).
PPC_FUNC_IMPL(__imp__sub_820C3CA0) {
    guest_frames::Open(ctx, base, kAllocFrame, kAllocSaved);
    ctx.r31 = ctx.r4;                                             // mr r31,r4
    ctx.r4 = ctx.r5;                                              // mr r4,r5
    ctx.r6 = scene_core::kPageReadWrite;                          // li r6,4
    ctx.r5 = scene_core::kMemCommit;                              // li r5,4096
    ctx.r3 = 0;                                                   // li r3,0
    Call(ctx, base, &sub_82295398, sites::kAllocAfterAlloc);      // bl VirtualAlloc
    PPC_STORE_U32(ctx.r31 + 0, U32(ctx.r3));                      // stw r3,0(r31)
    guest_frames::Close(ctx, base, kAllocFrame, kAllocSaved);
}

// sub_820C3CE0 ScenePoolsA::FreePages(r3 unused, r4 slot): VirtualFree(the
// slot word, 0, release), a tail branch; the slot keeps its word.
PPC_FUNC_IMPL(__imp__sub_820C3CE0) {
    ctx.r3 = PPC_LOAD_U32(ctx.r4 + 0);           // lwz r3,0(r4)
    ctx.r5 = 0;                                  // li r5,0
    ctx.r4 = 0;                                  // li r4,0
    ctx.r5 = ctx.r5 | scene_core::kMemRelease;   // ori r5,r5,32768
    sub_82295330(ctx, base);                     // b VirtualFree
}
