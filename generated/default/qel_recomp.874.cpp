// Translated functions: the car model's set-up handler (pool-B kind 7) and
// its continuation. ScenePools::SetUpB7 marks the record set up, copies the
// claimer's model configuration, hands the configuration kind to the kind-5
// parameters, forces the kind-3 words for sound row 5, picks the draw
// block's scene scale by the scene's mode and, in the race scene, chooses the
// sound slot's table row W and variant E; for sound variants 3 and 4 it
// branches to ScenePools::SetUpB7Tail, which starts with E = 1. The code
// from there on (the tail's) prepares the car sound slot, requests the two
// sound banks and claims the parts or defers the claim; both functions run
// it in SetUpB7's frame and return from the handler.
//
// qel-fix: the title takes the slot's index from the car model's pool index
// without a test and clears and loads into whatever the slot's buffer words
// hold. The slot is prepared only for the seven indices its tables have,
// and a buffer whose word is still 0 is neither cleared nor loaded; each
// refusal writes one error line per car index (car_sound_slot_note.h).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "car_sound_slot_note.h"
#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace cm = car_model;
namespace fn = car_model_fn;
namespace k = car_model_k;
namespace life = car_model_lifecycle;
namespace snd = car_sound;

using namespace ppc_ops;

PPC_FUNC(sub_820A0678);  // Archive::ResourceSize

namespace {

using title_word_loads::LoadK;
using title_word_loads::LoadWord;

// The handler's frame, which the continuation closes: r24..r31 saved at its
// top. r31 the record, r30 the source and then i, r29 W, r28 E, r27 T, r26
// the scene's mode, r25 and r24 the two bank ids.
constexpr uint32_t kFrame = 128;
constexpr unsigned kSaved = 8;

// Return addresses: the copy in the handler, the rest in the continuation.
constexpr uint32_t kAfterCopy = fn::kSetUpB7 + 0x24;
constexpr uint32_t kAfterFirstClear = fn::kSetUpB7Tail + 0x5C;
constexpr uint32_t kAfterSecondClear = fn::kSetUpB7Tail + 0x74;
constexpr uint32_t kAfterFirstRequest = fn::kSetUpB7Tail + 0xE8;
constexpr uint32_t kAfterSecondRequest = fn::kSetUpB7Tail + 0x108;
constexpr uint32_t kAfterClaimParts = fn::kSetUpB7Tail + 0x134;
static_assert(kAfterCopy < fn::kSetUpB7Tail && kAfterClaimParts < fn::kOnClaimedB0);

// lis r11,table@ha; addi r11,r11,table@l: a slot table's first entry.
uint32_t Table(PPCContext& ctx, uint32_t table) {
    ctx.r11 = Lis(table);
    ctx.r11 = Join(ctx.r11, Low(table));
    return U32(ctx.r11);
}

// One sound bank's buffer: its word in the table at `buffers` for slot r30,
// cleared over `size` bytes through the title's memset.
// qel-fix: a word of 0 is neither cleared (nor, below, loaded).
void ClearBuffer(PPCContext& ctx, uint8_t* base, uint32_t buffers, uint32_t size, bool first,
                 uint32_t return_address) {
    ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                          // slwi r10,r30,2
    ctx.r3 = PPC_LOAD_U32(U32(Table(ctx, buffers) + ctx.r10));     // lwzx r3,r11,r10
    if (U32(ctx.r3) == 0) {
        car_sound_slot_note::NoteUnsetBuffer(U32(ctx.r30), first);
        return;
    }
    ctx.r5 = size;                                                 // lis r5,size@h; ori r5,r5,size@l
    ctx.r4 = 0;                                                    // li r4,0
    Call(ctx, base, &sub_825A71D0, return_address);                // memset
}

// Archive::ResourceById(r3 id, r4 the buffer, r5 the callback, r6 the
// slot's context word, r7 = r8 = 0).
void Request(PPCContext& ctx, uint8_t* base, uint64_t id, uint32_t buffers, uint32_t bytes, uint32_t return_address) {
    ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                           // slwi r10,r30,2
    ctx.r4 = PPC_LOAD_U32(U32(Table(ctx, buffers) + ctx.r10));     // lwzx r4,r11,r10
    if (U32(ctx.r4) == 0) return;                                  // qel-fix: the buffer has no word
    // qel-fix: the car's sound buffers have fixed sizes and the title asked
    // for a bank of any size into them; a larger bank is not asked for, and
    // the car stays silent.
    const uint32_t buffer = U32(ctx.r4);
    ctx.r3 = id;
    Call(ctx, base, &sub_820A0678, return_address - 0x20);        // Archive::ResourceSize
    if (U32(ctx.r3) > bytes) {
        base::Log(base::LogLevel::kError, "CarModel: car {}'s sound bank {} ({} bytes) is larger than its {}-byte buffer; not loaded",
                  U32(ctx.r30), U32(id), U32(ctx.r3), bytes);
        return;
    }
    ctx.r4 = buffer;
    ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                           // slwi r10,r30,2
    ctx.r6 = U32(Table(ctx, snd::kCallbackContexts) + ctx.r10);    // add r6,r11,r10
    ctx.r5 = Table(ctx, snd::kCallback);                           // lis r11; addi r5,r11,callback@l
    ctx.r8 = 0;                                                    // li r8,0
    ctx.r7 = 0;                                                    // li r7,0
    ctx.r3 = id;                                                   // mr r3,id
    Call(ctx, base, &sub_8209DE48, return_address);                // Archive::ResourceById
}

// The part claim, now or after the countdown of a recent release, and the
// handler's return: the continuation's last block, which the handler also
// branches to when it prepares no slot.
void PartsAndReturn(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kCountdown));               // lwz r11,5044(r31)
    if (U32(ctx.r11) != 0) {                                             // cmpwi r11,0; beq
        ctx.r10 = 1;                                                     // li r10,1
        PPC_STORE_U32(U32(ctx.r31 + cm::kClaimDeferred), U32(ctx.r10));  // stw r10,5040(r31)
    } else {
        ctx.r3 = ctx.r31;                                                // mr r3,r31
        Call(ctx, base, &sub_820D9870, kAfterClaimParts);                // CarModel::ClaimParts
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// The continuation's code from the slot on, W in r29 and E in r28: the
// sound slot and the two requests, then the parts.
void SlotAndParts(PPCContext& ctx, uint8_t* base) {
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + cm::kIndex));                 // lwz r30,20(r31): i
    if (U32(ctx.r30) >= snd::kEntries) {                               // cmplwi r30,7; bge past the slot
        car_sound_slot_note::NoteNoSlot(U32(ctx.r30));                 // qel-fix: no such slot
        PartsAndReturn(ctx, base);
        return;
    }
    ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                               // slwi r10,r30,2
    ctx.r9 = 0;                                                        // li r9,0
    PPC_STORE_U32(U32(Table(ctx, snd::kSlotCleared) + ctx.r10), U32(ctx.r9));  // stwx r9,r11,r10
    ctx.r8 = 1;                                                        // li r8,1
    PPC_STORE_U32(U32(Table(ctx, snd::kSlotActive) + ctx.r10), U32(ctx.r8));   // stwx r8,r11,r10
    PPC_STORE_U8(U32(Table(ctx, snd::kSlotBytes) + ctx.r30), static_cast<uint8_t>(ctx.r9));  // stbx r9,r11,r30
    ClearBuffer(ctx, base, snd::kFirstBuffers, snd::kFirstBufferSize, true, kAfterFirstClear);
    ClearBuffer(ctx, base, snd::kSecondBuffers, snd::kSecondBufferSize, false, kAfterSecondClear);

    // P1 and P2 of row W; id2 = P1[E]; id1 = P2[E] below row 18, else P2[0].
    ctx.r10 = Rlwinm(ctx.r29, 4, 0, 27);                               // slwi r10,r29,4
    ctx.r10 = U32(Table(ctx, snd::kBankTable) + ctx.r10);              // add r10,r11,r10: row W
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10 + snd::kBankP1));                // lwz r9,0(r10): P1
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r10 + snd::kBankP2));                // lwz r8,4(r10): P2
    ctx.r7 = Rlwinm(ctx.r28, 2, 0, 29);                                // slwi r7,r28,2
    ctx.r24 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r7));                      // lwzx r24,r9,r7: id2
    if (S32(ctx.r27) < snd::kFirstIdRowFrom)                           // cmpwi r27,18; bge
        ctx.r25 = PPC_LOAD_U32(U32(ctx.r8 + ctx.r7));                  // lwzx r25,r8,r7: id1
    else
        ctx.r25 = PPC_LOAD_U32(U32(ctx.r8));                           // lwz r25,0(r8): id1
    ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                               // slwi r10,r30,2
    PPC_STORE_U32(U32(Table(ctx, snd::kRows) + ctx.r10), U32(ctx.r29));      // stwx r29,r11,r10
    PPC_STORE_U32(U32(Table(ctx, snd::kVariants) + ctx.r10), U32(ctx.r28));  // stwx r28,r11,r10
    Request(ctx, base, ctx.r25, snd::kFirstBuffers, snd::kFirstBufferSize, kAfterFirstRequest);
    Request(ctx, base, ctx.r24, snd::kSecondBuffers, snd::kSecondBufferSize, kAfterSecondRequest);
    PartsAndReturn(ctx, base);
}

}  // namespace

// sub_820DB458 ScenePools::SetUpB7(r3 record, r4 source configuration).
PPC_FUNC_IMPL(__imp__sub_820DB458) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;                                               // mr r31,r3
    ctx.r30 = ctx.r4;                                               // mr r30,r4
    ctx.r11 = 1;                                                    // li r11,1
    PPC_STORE_U32(U32(ctx.r31 + cm::kSetUp), U32(ctx.r11));         // stw r11,5024(r31)
    ctx.r4 = ctx.r30;                                               // mr r4,r30
    ctx.r3 = U32(ctx.r31 + cm::kConfig);                            // addi r3,r31,32
    Call(ctx, base, &sub_820DB290, kAfterCopy);                     // ModelConfig::Copy

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kConfigKind));         // lwz r11,32(r31)
    PPC_STORE_U32(U32(ctx.r31 + cm::kBlock156), U32(ctx.r11));      // stw r11,4068(r31)
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31 + cm::kSoundRow));           // lwz r27,48(r31): T
    if (S32(ctx.r27) == cm::kForcingRow) {                          // cmpwi r27,5; bne
        ctx.r10 = 1;                                                // li r10,1
        ctx.r9 = 0;                                                 // li r9,0
        PPC_STORE_U32(U32(ctx.r31 + cm::kForcedOne), U32(ctx.r10));   // stw r10,3824(r31)
        PPC_STORE_U32(U32(ctx.r31 + cm::kForcedZero), U32(ctx.r9));   // stw r9,3828(r31)
    }

    // The scene's mode picks the draw block's scene scale.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kScene));              // lwz r11,5116(r31)
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r11 + scene_record::kMode));        // lwz r26,4(r11): M
    EnterScalar(ctx);
    if (U32(ctx.r26) == 0)                                          // cmpwi r26,0; bne
        ctx.f0 = LoadK(ctx, base, k::k296C);                        // lfs f0,K296C(r11)
    else
        ctx.f0 = LoadK(ctx, base, k::k1FBC);                        // lfs f0,K1FBC(r11)
    Stfs(base, U32(ctx.r31 + cm::kSceneScale), ctx.f0);             // stfs f0,4916(r31)

    // The sound slot only in the race scene, unless the title's word says 5.
    bool slot = U32(ctx.r26) == snd::kRaceMode;                     // cmpwi r26,1; bne past the slot
    if (slot) {
        ctx.r11 = LoadWord(ctx, base, snd::kSkipWord);              // lwz r11,0x32DC(r11)
        slot = U32(ctx.r11) != snd::kSkipValue;                     // cmpwi r11,5; beq past the slot
    }
    if (!slot) {
        PartsAndReturn(ctx, base);                                  // b to the continuation's claim
        return;
    }

    // W (r29) and E (r28) by the configuration kind K.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kConfigKind));         // lwz r11,32(r31): K
    ctx.r29 = 0;                                                    // li r29,0
    ctx.r28 = 0;                                                    // li r28,0
    if (S32(ctx.r11) <= 0) {                                        // cmpwi r11,0; ble: W = E = 0
    } else if (U32(ctx.r11 - life::kFirstVariantKind) <= life::kLastVariantKind - life::kFirstVariantKind) {
        // addi r10,r11,-1; cmplwi r10,1; bgt: kinds 1 and 2.
        ctx.r29 = ctx.r27;                                          // mr r29,r27: W = T
        if (S32(ctx.r27) < snd::kOwnRowFrom) {                      // cmpwi r27,19; bge: E = 0
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + cm::kSoundVariant));  // lwz r10,3788(r31): S3
            if (U32(ctx.r10) <= snd::kLastVariant) {                // cmplwi r10,9; bgt: E = 0
                switch (U32(ctx.r10)) {                             // the variant's table of branches
                case 3:
                case 4:
                    sub_820DB53C(ctx, base);                        // b ScenePools::SetUpB7Tail
                    return;
                case 5:
                case 6:
                    ctx.r28 = 2;                                    // li r28,2
                    break;
                case 7:
                case 8:
                    ctx.r28 = 3;                                    // li r28,3
                    break;
                case 9:
                    ctx.r28 = 4;                                    // li r28,4
                    break;
                default:                                            // 0, 1, 2: E = 0
                    break;
                }
            }
        }
    } else if (U32(ctx.r11) == cm::kEngineModelKind) {              // cmpwi r11,3; bne: W = 0
        ctx.r29 = snd::kEngineModelRow;                             // li r29,47
    }
    SlotAndParts(ctx, base);                                        // b into the continuation
}

// sub_820DB53C ScenePools::SetUpB7Tail: entered by a branch from SetUpB7
// (sound variants 3 and 4) with its registers and frame; E = 1, then the
// sound slot and the parts, and the handler's return.
PPC_FUNC_IMPL(__imp__sub_820DB53C) {
    ctx.r28 = 1;                                                    // li r28,1
    SlotAndParts(ctx, base);
}
