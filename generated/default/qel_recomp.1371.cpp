// Translated functions: the audio manager's bank slots. Every operation
// that reads slot i first checks i against the slot count (unsigned; no
// slots while the vector's first word is 0); an index at or past it raises
// the range-check trap, and the operation then changes nothing and answers
// 0 (FindCue -1). LoadBank puts a new pair into an empty slot; ReleaseBank
// marks the slot's pair released, and ReleaseIdleBanks (twice a frame)
// deletes released pairs the engine no longer uses; DeleteAllBanks deletes
// every pair at once. The queries answer for the slot's pair, 0 for an empty
// slot. GetSoundBank is reached through the bank-source interface at +8.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/bank_pairs.h).
#include <cstdint>

#include "bank_slot_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/bank_pairs.h"

namespace bp = bank_pairs;
namespace mg = bank_pairs::manager;
namespace frames = bank_pairs::frames;
namespace sites = bank_pairs::sites;
namespace spans = bank_pairs::spans;
namespace steps = bank_slot_steps;

using namespace ppc_ops;

namespace {

using call_sites::Inside;
static_assert(Inside(sites::kIsAnyBankLoadingPair, spans::kIsAnyBankLoading));
static_assert(Inside(sites::kFindBankByNameName, spans::kFindBankByName));
static_assert(Inside(sites::kLoadBankNew, spans::kLoadBank) && Inside(sites::kLoadBankConstruct, spans::kLoadBank));
static_assert(Inside(sites::kReleaseBankRelease, spans::kReleaseBank));
static_assert(Inside(sites::kIsBankLoadingPair, spans::kIsBankLoading));
static_assert(Inside(sites::kIsBankLoadedPair, spans::kIsBankLoaded));
static_assert(Inside(sites::kFindCueReleasable, spans::kFindCue) && Inside(sites::kFindCueIndex, spans::kFindCue));
static_assert(Inside(sites::kGetSoundBankPair, spans::kGetSoundBank));
static_assert(Inside(sites::kReleaseIdleBanksPair, spans::kReleaseIdleBanks) &&
              Inside(sites::kReleaseIdleBanksDelete, spans::kReleaseIdleBanks));
static_assert(Inside(sites::kDeleteAllBanksDelete, spans::kDeleteAllBanks));

// The slot's pair asked one question (IsLoading or IsLoaded): r3 manager,
// r4 pointer to the index. 0 for an index out of range or an empty slot.
void AskSlotPair(PPCContext& ctx, uint8_t* base, PPCFunc* question, uint32_t return_address) {
    guest_frames::Open(ctx, base, frames::kSlotCall, frames::kSlotCallSaved);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r31,0(r4)
    if (!steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r3), U32(ctx.r31))) {
        ctx.r3 = 0;
    } else {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r9));                                   // lwz r3,0(r9)
        if (U32(ctx.r3) == 0) {                                               // cmplwi cr6,r3,0; beq cr6
            ctx.r3 = 0;
        } else {
            Call(ctx, base, question, return_address);                        // bl BankPair::...
        }
    }
    guest_frames::Close(ctx, base, frames::kSlotCall, frames::kSlotCallSaved);
}

}  // namespace

// sub_82117EB8 AudioManager::IsAnyBankLoading(r3 manager): 1 at the first
// occupied slot whose pair is loading, else 0 (0 without storage). r31
// manager, r30 index.
PPC_FUNC_IMPL(__imp__sub_82117EB8) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    for (ctx.r30 = 0; steps::WalkStep(ctx, base, steps::FirstWord(ctx.r31), U32(ctx.r30));
         ctx.r30 = U32(ctx.r30 + 1)) {                                        // li r30,0 ... addi r30,r30,1
        if (U32(ctx.r3) == 0) continue;                                       // cmplwi cr6,r3,0; beq cr6
        Call(ctx, base, &sub_82117670, sites::kIsAnyBankLoadingPair);         // bl BankPair::IsLoading
        if (U32(ctx.r3) != 0) {                                               // cmplwi cr6,r3,0; beq cr6
            ctx.r3 = 1;                                                       // li r3,1
            guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
            return;
        }
    }
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}

// sub_82117F78 AudioManager::FindFreeBankSlot(r3 manager, r4 pointer to a
// start index): the first empty slot at or after the start, else -1 (-1
// without storage). A leaf.
PPC_FUNC_IMPL(__imp__sub_82117F78) {
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r4));                                       // lwz r8,0(r4)
    for (;; ctx.r8 = U32(ctx.r8 + 1)) {
        steps::ReadCount(ctx, base, steps::FirstWord(ctx.r3));
        if (U32(ctx.r8) >= U32(ctx.r10)) break;                               // cmplw cr6,r8,r10; bge cr6
        if (!steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r3), U32(ctx.r8))) continue;
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r9));                                   // lwz r7,0(r9)
        if (U32(ctx.r7) == 0) {                                               // cmplwi cr6,r7,0; bne cr6
            ctx.r3 = U32(ctx.r8);                                             // mr r3,r8
            return;
        }
    }
    ctx.r3 = bp::kNoSlot;                                                     // li r3,-1
}

// sub_82117FF0 AudioManager::FindBankByName(r3 manager, r4 name text): the
// first occupied slot whose pair has that name (BankPair::HasName), else -1
// (-1 without storage). r31 manager, r30 name, r29 index.
PPC_FUNC_IMPL(__imp__sub_82117FF0) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    for (ctx.r29 = 0; steps::WalkStep(ctx, base, steps::FirstWord(ctx.r31), U32(ctx.r29));
         ctx.r29 = U32(ctx.r29 + 1)) {                                        // li r29,0 ... addi r29,r29,1
        if (U32(ctx.r3) == 0) continue;                                       // cmplwi cr6,r3,0; beq cr6
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        Call(ctx, base, &sub_82117D00, sites::kFindBankByNameName);           // bl BankPair::HasName
        if ((U32(ctx.r3) & 0xFF) != 0) {                                      // clrlwi. r11,r3,24; beq
            ctx.r3 = U32(ctx.r29);                                            // mr r3,r29
            guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
            return;
        }
    }
    ctx.r3 = bp::kNoSlot;                                                     // li r3,-1
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}

// sub_821180B8 AudioManager::LoadBank(r3 manager, r4 pointer to the index,
// r5 name text, r6 pointer to the no-wave byte, r7 pointer to the wave bank
// id, r8 pointer to the sound bank id): nothing when the slot holds a pair;
// else a 112-byte pair (BankPair::BankPair with the owner manager + 4 and
// the index and ids read) stored in the slot, or 0 when operator new fails.
// r31 manager, r30 index pointer, r29 name, r28 flag pointer, r27 wave id
// pointer, r26 sound id pointer, r25 the pair.
PPC_FUNC_IMPL(__imp__sub_821180B8) {
    guest_frames::Open(ctx, base, frames::kLoadBank, frames::kLoadBankSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    ctx.r27 = U32(ctx.r7);                                                    // mr r27,r7
    ctx.r26 = U32(ctx.r8);                                                    // mr r26,r8
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r11,0(r30)
    if (!steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r31), U32(ctx.r11)) ||
        PPC_LOAD_U32(U32(ctx.r9)) != 0) {                                     // lwz r9,0(r9); cmplwi; bne cr6
        guest_frames::Close(ctx, base, frames::kLoadBank, frames::kLoadBankSaved);
        return;
    }
    ctx.r3 = bp::pair::kBytes;                                                // li r3,112
    Call(ctx, base, &sub_825A6880, sites::kLoadBankNew);                      // bl operator new
    ctx.r25 = U32(ctx.r3);                                                    // mr r25,r3
    if (U32(ctx.r25) != 0) {                                                  // cmplwi cr6,r25,0; beq cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26));                                 // lwz r11,0(r26)
        ctx.r9 = U32(ctx.r11);                                                // mr r9,r11
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r27));                                  // lwz r8,0(r27)
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r30));                                  // lwz r7,0(r30)
        ctx.r6 = U32(ctx.r31 + mg::kOwnerInterface);                          // addi r6,r31,4
        ctx.r5 = U32(ctx.r28);                                                // mr r5,r28
        ctx.r4 = U32(ctx.r29);                                                // mr r4,r29
        Call(ctx, base, &sub_82117D08, sites::kLoadBankConstruct);            // bl BankPair::BankPair
        ctx.r25 = U32(ctx.r3);                                                // mr r25,r3
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r11,0(r30)
    if (steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r31), U32(ctx.r11))) {
        PPC_STORE_U32(U32(ctx.r9), U32(ctx.r25));                             // stw r25,0(r9)
    }
    guest_frames::Close(ctx, base, frames::kLoadBank, frames::kLoadBankSaved);
}

// sub_82118190 AudioManager::ReleaseBank(r3 manager, r4 pointer to the
// index): BankPair::Release on the slot's pair, nothing for an empty slot;
// the index is checked again before the release. r31 manager, r30 index.
PPC_FUNC_IMPL(__imp__sub_82118190) {
    guest_frames::Open(ctx, base, frames::kSlotCall, frames::kSlotCallSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r30,0(r4)
    if (steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r31), U32(ctx.r30)) &&
        PPC_LOAD_U32(U32(ctx.r9)) != 0 &&                                     // lwz r11,0(r9); cmplwi; beq cr6
        steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r31), U32(ctx.r30))) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r9));                                   // lwz r3,0(r9)
        Call(ctx, base, &sub_82117760, sites::kReleaseBankRelease);           // bl BankPair::Release
    }
    guest_frames::Close(ctx, base, frames::kSlotCall, frames::kSlotCallSaved);
}

// sub_82118200 AudioManager::IsBankLoading(r3 manager, r4 pointer to the
// index): BankPair::IsLoading of the slot's pair, 0 for an empty slot.
PPC_FUNC_IMPL(__imp__sub_82118200) { AskSlotPair(ctx, base, &sub_82117670, sites::kIsBankLoadingPair); }

// sub_82118270 AudioManager::IsBankLoaded(r3 manager, r4 pointer to the
// index): BankPair::IsLoaded of the slot's pair, 0 for an empty slot.
PPC_FUNC_IMPL(__imp__sub_82118270) { AskSlotPair(ctx, base, &sub_82117698, sites::kIsBankLoadedPair); }

// sub_821182E0 AudioManager::IsBankSlotEmpty(r3 manager, r4 pointer to the
// index): 1 when the slot holds no pair. A leaf.
PPC_FUNC_IMPL(__imp__sub_821182E0) {
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r4));                                       // lwz r8,0(r4)
    if (!steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r3), U32(ctx.r8))) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r9));                                      // lwz r11,0(r9)
    ctx.r3 = U32(ctx.r11) == 0 ? 1 : 0;                                       // cntlzw r11,r11; rlwinm r3,r11,27,31,31
}

// sub_82118320 AudioManager::FindCue(r3 manager, r4 pointer to the index,
// r5 cue name text): -1, or when the slot holds a pair that is not
// releasable, BankPair::GetCueIndex of the name unless it is 0xFFFF. r31
// manager, r30 name, r29 the pair.
PPC_FUNC_IMPL(__imp__sub_82118320) {
    guest_frames::Open(ctx, base, frames::kFindCue, frames::kFindCueSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r28 = bp::kNoSlot;                                                    // li r28,-1
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r11,0(r4)
    if (steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r31), U32(ctx.r11))) {
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r9));                                  // lwz r29,0(r9)
        if (U32(ctx.r29) != 0) {                                              // cmplwi cr6,r29,0; beq cr6
            ctx.r3 = U32(ctx.r29);                                            // mr r3,r29
            Call(ctx, base, &sub_821176E8, sites::kFindCueReleasable);        // bl BankPair::IsReleasable
            if ((U32(ctx.r3) & 0xFF) == 0) {                                  // clrlwi. r11,r3,24; bne
                ctx.r4 = U32(ctx.r30);                                        // mr r4,r30
                ctx.r3 = U32(ctx.r29);                                        // mr r3,r29
                Call(ctx, base, &sub_821176C0, sites::kFindCueIndex);         // bl BankPair::GetCueIndex
                if ((U32(ctx.r3) & 0xFFFF) != bp::kNoCue) ctx.r28 = U32(ctx.r3) & 0xFFFF;  // clrlwi; cmplwi r11,65535
            }
        }
    }
    ctx.r3 = U32(ctx.r28);                                                    // mr r3,r28
    guest_frames::Close(ctx, base, frames::kFindCue, frames::kFindCueSaved);
}

// sub_82118400 AudioManager::GetSoundBank(r3 the bank-source interface,
// manager + 8; r4 pointer to the index): BankPair::SoundBank of the slot's
// pair, 0 for an empty slot. The vector is at this + 1508.
PPC_FUNC_IMPL(__imp__sub_82118400) {
    guest_frames::Open(ctx, base, frames::kSlotCall, frames::kSlotCallSaved);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r11,0(r4)
    if (!steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r3 - mg::kBankSource), U32(ctx.r11))) {
        ctx.r3 = 0;
    } else {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r9));                                   // lwz r3,0(r9)
        if (U32(ctx.r3) != 0) Call(ctx, base, &sub_82117770, sites::kGetSoundBankPair);  // bl BankPair::SoundBank
    }
    guest_frames::Close(ctx, base, frames::kSlotCall, frames::kSlotCallSaved);
}

// sub_821184E8 AudioManager::ReleaseIdleBanks(r3 manager): for each index
// below the count (read again on every step), BankPairDelete on the slot
// whose pair is releasable. r31 manager, r30 index.
PPC_FUNC_IMPL(__imp__sub_821184E8) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    for (ctx.r30 = 0; steps::WalkStep(ctx, base, steps::FirstWord(ctx.r31), U32(ctx.r30));
         ctx.r30 = U32(ctx.r30 + 1)) {                                        // li r30,0 ... addi r30,r30,1
        if (U32(ctx.r3) == 0) continue;                                       // cmplwi cr6,r3,0; beq cr6
        Call(ctx, base, &sub_821176E8, sites::kReleaseIdleBanksPair);         // bl BankPair::IsReleasable
        if ((U32(ctx.r3) & 0xFF) == 0) continue;                              // clrlwi. r11,r3,24; beq
        if (!steps::CheckIndex(ctx, base, steps::FirstWord(ctx.r31), U32(ctx.r30))) continue;
        ctx.r3 = U32(ctx.r9);                                                 // mr r3,r9
        Call(ctx, base, &sub_82118438, sites::kReleaseIdleBanksDelete);       // bl BankPairDelete
    }
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}

// sub_82118930 AudioManager::DeleteAllBanks(r3 manager): BankPairDelete on
// every element from the first to the end that is not 0. r31 the element,
// r30 the end.
PPC_FUNC_IMPL(__imp__sub_82118930) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r3) + mg::kSlotsFirst);                    // lwz r31,1516(r3)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r3) + mg::kSlotsLast);                     // lwz r30,1520(r3)
    for (; U32(ctx.r31) != U32(ctx.r30); ctx.r31 = U32(ctx.r31 + 4)) {       // cmplw cr6,r31,r30; beq cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));                                 // lwz r11,0(r31)
        if (U32(ctx.r11) == 0) continue;                                      // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82118438, sites::kDeleteAllBanksDelete);         // bl BankPairDelete
    }
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}
