// Translated functions: the progress conditions object's creation, load and
// release. Create makes the one object (its address in the word at
// 0x826C6078) unless the data tables still load, and loads it; Load rebuilds
// it from the data-table items, the save data's progress and the items'
// unlock states: each offered item kind gets a list of available and locked
// entries, lists 0-3 a record per entry; SetSelection keeps the selection
// words and the repeat count; Release and FreeAll give the buffers back.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "progress_list_steps.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

using namespace ppc_ops;
namespace pc = progress_conditions;
namespace ps = progress_steps;
namespace cb = progress_conditions::candidates;
namespace ld = progress_conditions::load;

namespace {

// Create: r29 the first, r30 the second selection pointer, r31 the output
// pointer.
inline constexpr uint32_t kCreateFrame = 112, kCreateSaved = 3;
// Load: r22 the progress level, r23 the tier limit, r24 the mode mask, r25
// the item records, r26 the index, r27 the candidate blocks, r28 the output
// pointer, r29 the second, r30 the first selection pointer, r31 the object;
// the limit half at +80, the counter word at +84.
inline constexpr uint32_t kLoadFrame = 176, kLoadSaved = 10;
inline constexpr uint32_t kLimitSlot = 80, kCounterSlot = 84;
// SetSelection: r29 the second, r30 the first selection pointer, r31 the
// object. FreeAll: r30 the list index, r31 the object. Release: r31 the
// object.
inline constexpr uint32_t kSelectionFrame = 112, kSelectionSaved = 3;
inline constexpr uint32_t kFreeFrame = 112, kFreeSaved = 2;
inline constexpr uint32_t kReleaseFrame = 96, kReleaseSaved = 1;

inline constexpr uint32_t kRecordLists = pc::object::kRecordListCount;

// lis r11,-32148; addi r11,r11,24696: the instance word's address in r11.
void InstanceWord(PPCContext& ctx) {
    ctx.r11 = Lis(pc::kInstance);                                             // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(pc::kInstance));                              // addi r11,r11,24696
}

// The list of kind `k` of the object at `object`.
uint32_t ListOf(uint64_t object, uint64_t k) { return U32(object + pc::object::kLists + Mulli(k, pc::list::kSize)); }

// memset(r3, 0, size).
void Clear(PPCContext& ctx, uint8_t* base, uint64_t at, uint32_t size, uint32_t site) {
    ctx.r3 = U32(at);                                                         // mr r3,at
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = size;                                                            // li r5,size
    Call(ctx, base, sub_825A71D0, site);                                      // bl memset
}

// The tier limit of progress level r22: 1 for 0-1, 2 for 2-3, 3 for 4, 4
// for 5-6 (a level past 6 counts as 6).
uint32_t TierLimit(uint64_t level) {
    if (S32(level) < 2) return 1;                                             // cmpwi cr6,r22,2; blt cr6
    if (S32(level) < 4) return 2;                                             // cmpwi cr6,r22,4; blt cr6
    if (S32(level) == 4) return 3;                                            // cmpwi cr6,r22,4; beq cr6
    return 4;                                                                 // li r23,4
}

// The mode mask of the selection word at r30 (lwz r11,0(r30); slwi; lwzx).
// qel-fix: the title indexed its three masks with any selection word and
// read the tables behind them as a mask; a word outside 0-2 gives mask 0,
// so that no item is offered, with a line.
uint32_t ModeMask(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r11,0(r30)
    if (U32(ctx.r11) >= ld::kModeMaskCount) {
        base::Log(base::LogLevel::kWarning,
                  "ProgressConditions: selection {} has no mode mask (0 to {}); no item is offered", S32(ctx.r11),
                  ld::kModeMaskCount - 1);
        return 0;
    }
    ctx.r10 = Lis(ld::kModeMasks);                                            // lis r10,-32256
    ctx.r10 = Join(ctx.r10, Low(ld::kModeMasks));                             // addi r10,r10,-29196
    return PPC_LOAD_U32(U32(ctx.r10 + Rlwinm(ctx.r11, 2, 0, 29)));            // slwi r11,r11,2; lwzx r24,r11,r10
}

// Step 4: every data-table item whose mode mask shares a bit with r24 and
// whose tier is at most r23 goes into its kind's block.
void AddCandidates(PPCContext& ctx, uint8_t* base) {
    constexpr uint32_t kSelf = pc::fn::kLoad;
    for (ctx.r26 = 0; U32(ctx.r26) < pc::item::kCount; ctx.r26 = U32(ctx.r26 + 1)) {  // cmpwi cr6,r26,400
        ps::Item(ctx, base, ctx.r26, kSelf + 0xE4);
        ctx.r4 = U32(ctx.r3);                                                 // mr r4,r3
        ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r4 + pc::item::kUnlockBlock)));  // lha r11,40(r4)
        if ((U32(ctx.r11) & U32(ctx.r24)) == 0) continue;                     // and. r11,r11,r24; beq
        ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r4 + pc::item::kTier)));      // lha r11,42(r4)
        if (S32(ctx.r11) > S32(ctx.r23)) continue;                            // cmpw cr6,r11,r23; bgt cr6
        ctx.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r4 + pc::item::kKind)));  // lbz r11,36(r4); extsb
        // qel-fix: the title took the block at 608 times any kind byte, past
        // the ten blocks for a kind outside 0-9; such an item is passed over
        // with a line.
        if (U32(ctx.r11) >= cb::kBlocks) {
            base::Log(base::LogLevel::kWarning, "ProgressConditions: item {} has kind {}, not 0 to {}; it is not listed",
                      static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r4 + pc::item::kId))), S32(ctx.r11), cb::kBlocks - 1);
            continue;
        }
        ctx.r3 = U32(ctx.r27 + Mulli(ctx.r11, cb::kSize));                    // mulli r11,r11,608; add r3,r11,r27
        ctx.r5 = ps::ItemRecordOf(ctx.r25, PPC_LOAD_U16(U32(ctx.r4 + pc::item::kId)));  // lha; mulli; add r5
        ctx.r6 = U32(ctx.r25);                                                // mr r6,r25
        Call(ctx, base, sub_82144950, kSelf + 0x13C);                         // bl AddCandidate
    }
}

// Step 5: each kind's block trimmed to its limit (or closed below its
// level gate) and its counts made the list's; the sums at +22 to +28.
void SelectKinds(PPCContext& ctx, uint8_t* base) {
    constexpr uint32_t kSelf = pc::fn::kLoad;
    for (ctx.r26 = 0; U32(ctx.r26) < cb::kBlocks; ctx.r26 = U32(ctx.r26 + 1)) {  // cmpwi cr6,r26,10
        ctx.r3 = U32(ctx.r27 + Mulli(ctx.r26, cb::kSize));                    // mulli r3,r26,608; add r3,r3,r27
        ctx.r10 = Lis(ld::kLevelGates);                                       // lis r10,-32256
        ctx.r10 = Join(ctx.r10, Low(ld::kLevelGates));                        // addi r10,r10,-29176
        ctx.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r10 + ctx.r26)));   // lbzx r11,r10,r26; extsb
        if (S32(ctx.r22) < S32(ctx.r11)) {                                    // cmpw cr6,r22,r11; bge cr6
            for (const int32_t at : {cb::kUnfinished, cb::kFinished, cb::kLocked, cb::kKept})
                PPC_STORE_U16(U32(ctx.r3 + at), 0);                           // li r11,0; sth r11,at(r3)
            continue;
        }
        if (U32(ctx.r26) >= kRecordLists) {                                   // cmplwi cr6,r26,4; blt cr6
            ctx.r11 = ld::kEventLimit;                                        // li r11,6
        } else {
            ctx.r10 = Lis(ld::kKeptLimits);                                   // lis r10,-32256
            ctx.r10 = Join(ctx.r10, Low(ld::kKeptLimits));                    // addi r10,r10,-29184
            ctx.r11 = PPC_LOAD_U16(U32(ctx.r10 + Rlwinm(ctx.r26, 1, 0, 30))); // slwi r9,r26,1; lhzx r11,r9,r10
            if (U32(ctx.r22) == 0 && U32(ctx.r11) > ld::kEventLimit) ctx.r11 = ld::kEventLimit;  // cmplwi 6; li 6
        }
        PPC_STORE_U16(U32(ctx.r1 + kLimitSlot), static_cast<uint16_t>(ctx.r11));  // sth r11,80(r1)
        ctx.r4 = U32(ctx.r1 + kLimitSlot);                                    // addi r4,r1,80
        Call(ctx, base, sub_821444D0, kSelf + 0x1D0);                         // bl SelectCandidates
        ctx.r3 = U32(ctx.r27 + Mulli(ctx.r26, cb::kSize));                    // mulli r3,r26,608; add r3,r3,r27
        ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3 + cb::kUnfinished)));      // lha r11,0(r3)
        ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r3 + cb::kFinished)));        // lha r10,202(r3)
        ctx.r11 = U32(ctx.r11 + ctx.r10);                                     // add r11,r11,r10
        ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r3 + cb::kLocked)));          // lha r10,404(r3)
        ctx.r9 = ListOf(ctx.r31, ctx.r26);
        PPC_STORE_U16(U32(ctx.r9 + pc::list::kAvailable), static_cast<uint16_t>(ctx.r11));  // sth r11,0(r9)
        PPC_STORE_U16(U32(ctx.r9 + pc::list::kLocked), static_cast<uint16_t>(ctx.r10));     // sth r10,2(r9)
        const bool records = U32(ctx.r26) < kRecordLists;
        const uint32_t available = U32(ctx.r31 + (records ? pc::sums::kRecordAvailable : pc::sums::kEventAvailable));
        const uint32_t locked = U32(ctx.r31 + (records ? pc::sums::kRecordLocked : pc::sums::kEventLocked));
        PPC_STORE_U16(available, static_cast<uint16_t>(PPC_LOAD_U16(available) + ctx.r11));  // lhz; add; sth
        PPC_STORE_U16(locked, static_cast<uint16_t>(PPC_LOAD_U16(locked) + ctx.r10));         // lhz; add; sth
    }
}

// Step 9: the first pending record whose item's unlock block holds the
// encounter condition sets +0 and clears the route flags.
void FindEncounter(PPCContext& ctx, uint8_t* base) {
    constexpr uint32_t kSelf = pc::fn::kLoad;
    PPC_STORE_U32(U32(ctx.r31 + pc::object::kEncounterPending), 0);           // li r11,0; stw r11,0(r31)
    ps::Records(ctx, base, ctx.r31);
    ctx.r25 = U32(ctx.r11);                                                   // mr r25,r11
    ctx.r24 = U32(ctx.r10);                                                   // mr r24,r10
    for (ctx.r26 = 0; S32(ctx.r26) < S32(ctx.r24); ctx.r26 = U32(ctx.r26 + 1)) {  // cmpw cr6,r26,r24; bge
        ctx.r11 = U32(ctx.r25 + Mulli(ctx.r26, pc::record::kSize));           // mulli r11,r26,12; add r11,r11,r25
        if (PPC_LOAD_U32(U32(ctx.r11 + pc::record::kState)) != 0) continue;   // lwz r10,8(r11); cmplwi; bne
        ps::Item(ctx, base, PPC_LOAD_U32(U32(ctx.r11 + pc::record::kItem)), kSelf + 0x2F0);
        ctx.r3 = U32(ctx.r3 + pc::item::kUnlockBlock);                        // addi r3,r3,40
        Call(ctx, base, sub_82140308, kSelf + 0x2F8);                         // bl RecordHasId65
        if (U32(ctx.r3) == 0) continue;                                       // cmpwi cr6,r3,0; beq cr6
        PPC_STORE_U32(U32(ctx.r31 + pc::object::kEncounterPending), 1);       // li r11,1; stw r11,0(r31)
        for (const int32_t flag : {pc::object::kRouteFlag1, pc::object::kRouteFlag2, pc::object::kRouteFlag3,
                                   pc::object::kRouteFlag4})
            PPC_STORE_U32(U32(ctx.r31 + flag), 0);                            // li r10,0; stw r10,flag(r31)
        break;
    }
}

}  // namespace

// sub_82144E58 ProgressConditions::Create(r3 pointer to the selection-1
// word, r4 pointer to the selection-2 word, r5 pointer to an output word):
// 0 while the data tables load or when the object cannot be allocated;
// else the object (made once, reused) is loaded and the answer is 1.
PPC_FUNC_IMPL(__imp__sub_82144E58) {
    constexpr uint32_t kSelf = pc::fn::kCreate;
    guest_frames::Open(ctx, base, kCreateFrame, kCreateSaved);
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r31 = U32(ctx.r5);                                                    // mr r31,r5
    Call(ctx, base, sub_82117158, kSelf + 0x24);                              // bl DataTables::IsLoading
    bool made = U32(ctx.r3) == 0;                                             // cmpwi cr6,r3,0; bne cr6
    if (made) {
        InstanceWord(ctx);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11));                                  // lwz r3,0(r11)
        if (U32(ctx.r3) == 0) {                                               // cmplwi cr6,r3,0; bne cr6
            ctx.r3 = pc::object::kSize;                                       // li r3,160
            Call(ctx, base, sub_825A6880, kSelf + 0x44);                      // bl operator new
            made = U32(ctx.r3) != 0;                                          // cmplwi cr6,r3,0; beq cr6
            if (made) {
                Call(ctx, base, sub_82142F20, kSelf + 0x50);                  // bl ProgressConditions::ProgressConditions
                InstanceWord(ctx);
                PPC_STORE_U32(U32(ctx.r11), U32(ctx.r3));                     // stw r3,0(r11)
            }
        }
    }
    if (made) {
        ctx.r4 = U32(ctx.r29);                                                // mr r4,r29
        ctx.r5 = U32(ctx.r30);                                                // mr r5,r30
        ctx.r6 = U32(ctx.r31);                                                // mr r6,r31
        Call(ctx, base, sub_82144A50, kSelf + 0x6C);                          // bl Load
    }
    ctx.r3 = made ? 1 : 0;                                                    // li r3,1 / li r3,0
    guest_frames::Close(ctx, base, kCreateFrame, kCreateSaved);
}

// sub_82142F20 ProgressConditions::ProgressConditions(r3 object): clears the
// record array word (+156) and each list's two pointers; answers the object.
PPC_FUNC_IMPL(__imp__sub_82142F20) {
    PPC_STORE_U32(U32(ctx.r3 + pc::object::kRecords), 0);                     // li r11,0; stw r11,156(r3)
    for (ctx.r10 = 0; U32(ctx.r10) < pc::object::kListCount; ctx.r10 = U32(ctx.r10 + 1)) {  // mtctr; bdnz
        ctx.r9 = ListOf(ctx.r3, ctx.r10);                                     // addi r9,r9,12
        PPC_STORE_U32(U32(ctx.r9 + pc::list::kEntries), 0);                   // stw r11,4(r9)
        PPC_STORE_U32(U32(ctx.r9 + pc::list::kLockedPart), 0);                // stw r11,8(r9)
    }
}

// sub_82144A50 ProgressConditions::Load(r3 object, r4 pointer to the
// selection-1 word, r5 pointer to the selection-2 word, r6 pointer to the
// output word): 1 when rebuilt (the output word the first waiting
// challenger, ScanSaveRecords); 0 when the candidate blocks (the object left
// cleared) or a list or the record array are refused.
PPC_FUNC_IMPL(__imp__sub_82144A50) {
    constexpr uint32_t kSelf = pc::fn::kLoad;
    guest_frames::Open(ctx, base, kLoadFrame, kLoadSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    ps::ItemRecords(ctx, base, kSelf + 0x2C);
    ctx.r25 = U32(ctx.r3);                                                    // mr r25,r3
    ctx.r3 = U32(ctx.r25 - pc::save::kItemRecords);                           // addis r3,r25,-2; addi r3,r3,26120
    Call(ctx, base, sub_82112190, kSelf + 0x38);                              // bl SaveData::FlagRun6092
    ctx.r22 = U32(ctx.r3);                                                    // mr r22,r3
    ctx.r24 = ModeMask(ctx, base);
    ctx.r23 = TierLimit(ctx.r22);

    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, sub_821436C8, kSelf + 0x8C);                              // bl FreeAll
    Clear(ctx, base, ctx.r31, pc::object::kSize, kSelf + 0x9C);
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r5 = U32(ctx.r29);                                                    // mr r5,r29
    Call(ctx, base, sub_82142F68, kSelf + 0xAC);                              // bl SetSelection

    ctx.r3 = cb::kAllBytes;                                                   // li r3,6080
    Call(ctx, base, sub_825A6940, kSelf + 0xB4);                              // bl operator new[]
    ctx.r27 = U32(ctx.r3);                                                    // mr r27,r3
    if (U32(ctx.r27) == 0) {                                                  // cmplwi cr6,r27,0; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, kLoadFrame, kLoadSaved);
        return;
    }
    Clear(ctx, base, ctx.r27, cb::kAllBytes, kSelf + 0xCC);

    AddCandidates(ctx, base);
    SelectKinds(ctx, base);
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::sums::kRecordAvailable)));  // lha r11,22(r31)
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::sums::kRecordLocked)));     // lha r10,24(r31)
    PPC_STORE_U16(U32(ctx.r31 + pc::object::kRecordCount), static_cast<uint16_t>(ctx.r11 + ctx.r10));  // add; sth

    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, sub_82143620, kSelf + 0x24C);                             // bl AllocLists
    bool loaded = U32(ctx.r3) != 0;                                           // cmpwi cr6,r3,0; beq cr6
    if (loaded) {
        const uint32_t counter = U32(ctx.r1 + kCounterSlot);
        PPC_STORE_U32(counter, 0);                                            // li r11,0; stw r11,84(r1)
        for (ctx.r26 = 0; U32(ctx.r26) < cb::kBlocks; ctx.r26 = U32(ctx.r26 + 1)) {
            if (U32(ctx.r26) == kRecordLists) PPC_STORE_U32(counter, 0);      // stw r11,84(r1)
            ctx.r3 = U32(ctx.r27 + Mulli(ctx.r26, cb::kSize));                // mulli r3,r26,608; add r3,r3,r27
            ctx.r4 = ListOf(ctx.r31, ctx.r26);                                // mulli; addi r4,r4,36
            if (U32(ctx.r26) < kRecordLists) {
                ctx.r5 = PPC_LOAD_U32(U32(ctx.r31 + pc::object::kRecords));   // lwz r5,156(r31)
                ctx.r6 = counter;                                             // addi r6,r1,84
                Call(ctx, base, sub_82144170, kSelf + 0x288);                 // bl FillListWithRecords
            } else {
                ctx.r5 = counter;                                             // addi r5,r1,84
                Call(ctx, base, sub_821441D8, kSelf + 0x2C4);                 // bl FillList
            }
        }
        FindEncounter(ctx, base);
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, sub_821430A0, kSelf + 0x340);                         // bl ScanSaveRecords
        PPC_STORE_U32(U32(ctx.r28), U32(ctx.r3));                             // stw r3,0(r28)
    }
    ctx.r3 = U32(ctx.r27);                                                    // mr r3,r27
    Call(ctx, base, sub_825A71C0, kSelf + 0x350);                             // bl operator delete[]
    ctx.r3 = loaded ? 1 : 0;                                                  // li r3,1 / li r3,0
    guest_frames::Close(ctx, base, kLoadFrame, kLoadSaved);
}

// sub_82142F68 ProgressConditions::SetSelection(r3 object, r4 pointer to the
// selection-1 word, r5 pointer to the selection-2 word): +30 and +34 the
// words' low halves; +32 the repeat count, one more than the save data's
// u16 +6060 when its i32 +6056 is the selection-1 word, else 1.
PPC_FUNC_IMPL(__imp__sub_82142F68) {
    constexpr uint32_t kSelf = pc::fn::kSetSelection;
    guest_frames::Open(ctx, base, kSelectionFrame, kSelectionSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r11,0(r30)
    PPC_STORE_U16(U32(ctx.r31 + pc::sums::kSelection1), static_cast<uint16_t>(ctx.r11));  // sth r11,30(r31)
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, sub_82105620, kSelf + 0x30);                              // bl SaveData::Of
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + ld::kRepeatSelection));               // lwz r11,6056(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r10,0(r30)
    ctx.r9 = 1;                                                               // li r9,1
    if (U32(ctx.r11) == U32(ctx.r10))                                         // cmpw cr6,r11,r10; bne cr6
        ctx.r9 = U32(PPC_LOAD_U16(U32(ctx.r3 + ld::kRepeatCount)) + 1);       // lhz r9,6060(r3); addi r9,r9,1
    PPC_STORE_U16(U32(ctx.r31 + pc::sums::kRepeat), static_cast<uint16_t>(ctx.r9));  // sth r9,32(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29));                                     // lwz r11,0(r29)
    PPC_STORE_U16(U32(ctx.r31 + pc::sums::kSelection2), static_cast<uint16_t>(ctx.r11));  // sth r11,34(r31)
    guest_frames::Close(ctx, base, kSelectionFrame, kSelectionSaved);
}

// sub_82144DF0 ProgressConditions::Release(): with an object its buffers are
// released (FreeAll), it is deleted and the word at 0x826C6078 cleared.
PPC_FUNC_IMPL(__imp__sub_82144DF0) {
    constexpr uint32_t kSelf = pc::fn::kRelease;
    guest_frames::Open(ctx, base, kReleaseFrame, kReleaseSaved);
    InstanceWord(ctx);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r31,0(r11)
    if (U32(ctx.r31) != 0) {                                                  // cmplwi cr6,r31,0; beq cr6
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, sub_821436C8, kSelf + 0x24);                          // bl FreeAll
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, sub_825A70E8, kSelf + 0x2C);                          // bl operator delete
        InstanceWord(ctx);
        PPC_STORE_U32(U32(ctx.r11), 0);                                       // li r10,0; stw r10,0(r11)
    }
    guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
}

// sub_821436C8 ProgressConditions::FreeAll(r3 object): VirtualFree of the
// record array (size 0, release), +156 = 0, then FreeList on the ten lists.
PPC_FUNC_IMPL(__imp__sub_821436C8) {
    constexpr uint32_t kSelf = pc::fn::kFreeAll;
    guest_frames::Open(ctx, base, kFreeFrame, kFreeSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + pc::object::kRecords));               // lwz r3,156(r31)
    ps::ReleasePages(ctx, base, kSelf + 0x20);
    PPC_STORE_U32(U32(ctx.r31 + pc::object::kRecords), 0);                    // li r11,0; stw r11,156(r31)
    for (ctx.r30 = 0; U32(ctx.r30) < pc::object::kListCount; ctx.r30 = U32(ctx.r30 + 1)) {
        ctx.r3 = ListOf(ctx.r31, ctx.r30);                                    // mulli; addi r3,r3,36
        Call(ctx, base, sub_82143358, kSelf + 0x40);                          // bl FreeList
    }
    guest_frames::Close(ctx, base, kFreeFrame, kFreeSaved);
}
