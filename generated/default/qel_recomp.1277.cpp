// Translated functions: the progress conditions object's encounter and rival
// operations. FindRacerForRecord finds the racer whose car belongs to a
// record's item and activates the record; EvaluateRecord is the encounter
// check (the first pending record whose item waits for an encounter and is
// now available; its racer is put behind the encounter position);
// PlaceRivalsAround activates the met rivals and puts their racers around a
// racer; EvaluateItem tests an item's own condition record; RecordHasId65
// looks for the encounter condition in an unlock block.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "progress_list_steps.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

using namespace ppc_ops;
namespace pc = progress_conditions;
namespace ps = progress_steps;

namespace {

// FindRacerForRecord: r29 the item, r30 the output word, r31 the record.
inline constexpr uint32_t kFindFrame = 112, kFindSaved = 4;
// EvaluateRecord: r26 the item, r27 the index, r28 the record count, r29 the
// record array, r30 the position, r31 the object; the output word at +80,
// the conversion word at +84.
inline constexpr uint32_t kEvaluateFrame = 144, kEvaluateSaved = 6;
inline constexpr int32_t kOutput = 80, kConversion = 84;
// PlaceRivalsAround: r24 the item, r25 the index, r26 the record count, r27
// the record array, r28 the spacing, r29 the flag word, r30 the centre, r31
// the object; the copy at +80, the conversion word at +84, the output word
// at +88, the kind word at +92.
inline constexpr uint32_t kRivalsFrame = 176, kRivalsSaved = 8;
inline constexpr int32_t kCopy = 80, kKindWord = 92;
// EvaluateItem: r31 the item.
inline constexpr uint32_t kItemFrame = 96, kItemSaved = 1;

inline constexpr uint32_t kFoundRacer = 1, kFoundChallenger = 2;

// lwz r11,0(r1+slot); lhz r10,0(from); sth r10,0(r11); lhz r10,2(from);
// subf r10,distance,r10; sth r10,2(r11): the racer's position named by the
// output word becomes `from` moved back by `distance`, normalised with
// masks 0.
void PutBehind(PPCContext& ctx, uint8_t* base, uint64_t from, uint32_t distance, int32_t output, uint32_t site) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + output));                             // lwz r11,output(r1)
    PPC_STORE_U16(U32(ctx.r11), PPC_LOAD_U16(U32(from)));                     // lhz r10,0(from); sth r10,0(r11)
    PPC_STORE_U16(U32(ctx.r11 + 2), static_cast<uint16_t>(PPC_LOAD_U16(U32(from + 2)) - distance));  // subf; sth
    ctx.r4 = U32(ctx.r11);                                                    // mr r4,r11
    ctx.r3 = pc::route::kWord;                                                // lis r3,-32148; addi r3,r3,23312
    ctx.r5 = 0;                                                               // li r5,0
    Call(ctx, base, sub_820F9FE8, site);                                      // bl TrackRoute::Normalize
}

}  // namespace

// sub_82140308 ProgressConditions::RecordHasId65(r3 unlock block): 1 when
// the condition id of its first (+10) or second (+30) condition record is 65.
PPC_FUNC_IMPL(__imp__sub_82140308) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3 + pc::block::kFirst + pc::condition::kId)));    // lha r11,10(r3)
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r3 + pc::block::kSecond + pc::condition::kId)));   // lha r10,30(r3)
    ctx.r3 = (S32(ctx.r11) == static_cast<int32_t>(pc::condition::kEncounter) ||               // cmpwi cr6,r11,65
              S32(ctx.r10) == static_cast<int32_t>(pc::condition::kEncounter))                 // cmpwi cr6,r10,65
                 ? 1
                 : 0;                                                         // li r3,1 / li r3,0
}

// sub_82142FC8 ProgressConditions::FindRacerForRecord(r3 record, r4 output
// word): the first racer entry whose car entry (+24) holds the record's item
// (+3912 equal to the item's id) activates the record and gets its route
// position's address written to the output word; 2 for a challenger (+91 is
// 1), else its flag 0x20 cleared and 1; 0 without a race object, entries or
// a match.
PPC_FUNC_IMPL(__imp__sub_82142FC8) {
    constexpr uint32_t kSelf = pc::fn::kFindRacerForRecord;
    guest_frames::Open(ctx, base, kFindFrame, kFindSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ps::Item(ctx, base, PPC_LOAD_U32(U32(ctx.r31 + pc::record::kItem)), kSelf + 0x24);
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r3 = 0;                                                               // li r3,0
    ctx.r11 = Lis(pc::race::kObject);                                         // lis r11,-32147
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(pc::race::kObject)));            // lwz r11,-32012(r11)
    ctx.r10 = U32(ctx.r11) == 0 ? 0 : PPC_LOAD_U32(U32(ctx.r11 + pc::race::kEntryCount));  // lwz r10,2368(r11)
    // qel-fix: the walk stays within the race object's 80 racer entries
    // whatever its count word says.
    if (S32(ctx.r10) > static_cast<int32_t>(pc::race::kEntryLimit)) ctx.r10 = pc::race::kEntryLimit;
    ctx.r9 = Lis(pc::race::kData);                                            // lis r9,-32148
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(pc::race::kData)));                // lwz r9,23340(r9)
    ctx.r8 = SignHalf(PPC_LOAD_U16(U32(ctx.r29 + pc::item::kId)));            // lha r8,0(r29)
    for (ctx.r7 = 0; S32(ctx.r7) < S32(ctx.r10); ctx.r7 = U32(ctx.r7 + 1)) {  // cmpw cr6,r7,r10; bge cr6
        ctx.r6 = U32(ctx.r11 + pc::race::kEntries + Mulli(ctx.r7, pc::race::kEntryBytes));  // mulli r6,r7,28; add
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r6 + pc::race::kEntryCar));             // lwz r5,24(r6)
        // qel-fix: an entry without a car (-1) read the word 3,936 bytes
        // before the car entries; entries whose index names no car entry are
        // passed over.
        if (U32(ctx.r5) >= pc::race::kCarLimit) continue;
        ctx.r5 = U32(ctx.r9 + pc::race::kCars + Mulli(ctx.r5, pc::race::kCarBytes));  // mulli r5,r5,3936; add
        if (S32(PPC_LOAD_U32(U32(ctx.r5 + pc::race::kCarItem))) != S32(ctx.r8)) continue;  // lwz r5,3912(r5); cmpw
        PPC_STORE_U32(U32(ctx.r31 + pc::record::kState), 1);                  // li r5,1; stw r5,8(r31)
        PPC_STORE_U32(U32(ctx.r30), U32(ctx.r6 + pc::race::kEntryPosition));  // addi r5,r6,8; stw r5,0(r30)
        if (PPC_LOAD_U8(U32(ctx.r29 + pc::item::kChallenger)) == 1) {         // lbz r5,91(r29); cmplwi; bne
            ctx.r3 = kFoundChallenger;                                        // li r3,2
        } else {
            ctx.r5 = PPC_LOAD_U32(U32(ctx.r6 + pc::race::kEntryFlags));       // lwz r5,0(r6)
            PPC_STORE_U32(U32(ctx.r6 + pc::race::kEntryFlags), U32(ctx.r5) & ~pc::race::kClearedFlag);  // rlwinm
            ctx.r3 = kFoundRacer;                                             // li r3,1
        }
        break;
    }
    guest_frames::Close(ctx, base, kFindFrame, kFindSaved);
}

// sub_82143210 ProgressConditions::EvaluateRecord(r3 object, r4 encounter
// position): with an encounter pending (+0) and route flags 3 and 4 or 1 and
// 2 both set, the first pending record whose item is listed locked, has the
// encounter condition and is now available: its racer (when the race has
// one) is put the behind distance back from the encounter position, and its
// item id is the answer; else -1.
PPC_FUNC_IMPL(__imp__sub_82143210) {
    constexpr uint32_t kSelf = pc::fn::kEvaluateRecord;
    guest_frames::Open(ctx, base, kEvaluateFrame, kEvaluateSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = pc::kNoItem;                                                     // li r3,-1
    const bool pair34 = PPC_LOAD_U32(U32(ctx.r31 + pc::object::kRouteFlag3)) != 0 &&   // lwz r11,12(r31)
                        PPC_LOAD_U32(U32(ctx.r31 + pc::object::kRouteFlag4)) != 0;     // lwz r11,16(r31)
    const bool pair12 = PPC_LOAD_U32(U32(ctx.r31 + pc::object::kRouteFlag1)) != 0 &&   // lwz r11,4(r31)
                        PPC_LOAD_U32(U32(ctx.r31 + pc::object::kRouteFlag2)) != 0;     // lwz r11,8(r31)
    if (PPC_LOAD_U32(U32(ctx.r31 + pc::object::kEncounterPending)) != 0 && (pair34 || pair12)) {
        ps::Records(ctx, base, ctx.r31);
        ctx.r29 = U32(ctx.r11);                                               // mr r29,r11
        ctx.r28 = U32(ctx.r10);                                               // mr r28,r10
        bool found = false;
        for (ctx.r27 = 0; S32(ctx.r27) < S32(ctx.r28); ctx.r27 = U32(ctx.r27 + 1)) {  // cmpw cr6,r27,r28
            ctx.r11 = U32(ctx.r29 + Mulli(ctx.r27, pc::record::kSize));       // mulli r11,r27,12; add r11,r11,r29
            found = ps::WaitingAndAvailable(ctx, base, ctx.r26, kSelf + 0x90, [](PPCContext& c, uint8_t* b, uint64_t item) {
                c.r3 = U32(item + pc::item::kUnlockBlock);                    // addi r3,r26,40
                Call(c, b, sub_82140308, pc::fn::kEvaluateRecord + 0xA0);     // bl RecordHasId65
                return U32(c.r3) != 0;                                        // cmpwi cr6,r3,0; beq cr6
            });
            if (found) break;
        }
        ctx.r3 = pc::kNoItem;                                                 // li r3,-1
        if (found) {
            PPC_STORE_U32(U32(ctx.r1 + kOutput), 0);                          // li r11,0; stw r11,80(r1)
            ctx.r3 = U32(ctx.r29 + Mulli(ctx.r27, pc::record::kSize));        // the record
            ctx.r4 = U32(ctx.r1 + kOutput);                                   // addi r4,r1,80
            Call(ctx, base, sub_82142FC8, kSelf + 0xE4);                      // bl FindRacerForRecord
            if (U32(ctx.r3) != 0) {                                           // cmpwi cr6,r3,0; beq cr6
                const uint32_t behind = ps::DistanceUnits(ctx, base, pc::placement::kBehind, U32(ctx.r1 + kConversion));
                PutBehind(ctx, base, ctx.r30, behind, kOutput, kSelf + 0x130);
            }
            ctx.r11 = U32(ctx.r29 + Mulli(ctx.r27, pc::record::kSize));       // mulli r11,r27,12; add r11,r11,r29
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + pc::record::kItem));          // lwz r3,0(r11)
        }
    }
    guest_frames::Close(ctx, base, kEvaluateFrame, kEvaluateSaved);
}

// sub_821435C8 ProgressConditions::EvaluateItem(r3 item id): 0 for an item
// never listed (+46 is 2); else Evaluate of its own condition record (+100)
// with its tier (+42).
PPC_FUNC_IMPL(__imp__sub_821435C8) {
    constexpr uint32_t kSelf = pc::fn::kEvaluateItem;
    guest_frames::Open(ctx, base, kItemFrame, kItemSaved);
    Call(ctx, base, sub_82117178, kSelf + 0x14);                              // bl DataTables::Item
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (PPC_LOAD_U8(U32(ctx.r31 + pc::item::kVisibility)) == pc::item::kNeverListed) {  // lbz r11,46(r31)
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        ctx.r4 = U32(ctx.r31 + pc::item::kTier);                              // addi r4,r31,42
        ctx.r3 = U32(ctx.r31 + pc::item::kOwnCondition);                      // addi r3,r31,100
        Call(ctx, base, sub_82142820, kSelf + 0x38);                          // bl ProgressConditions::Evaluate
    }
    guest_frames::Close(ctx, base, kItemFrame, kItemSaved);
}

// sub_82143740 ProgressConditions::PlaceRivalsAround(r3 object, r4 centre
// position, r5 flag word): with an encounter pending the copy of the centre
// goes the back-off distance back onto the main road and the rivals are
// spaced from it; every pending record whose item is listed locked and now
// available is activated through its racer; with the flag word set a racer
// (1) goes one spacing further on from the last, normalised with its kind's
// branch masks, and a challenger (2) goes behind the centre. The answer is
// ScanSaveRecords.
PPC_FUNC_IMPL(__imp__sub_82143740) {
    constexpr uint32_t kSelf = pc::fn::kPlaceRivalsAround;
    guest_frames::Open(ctx, base, kRivalsFrame, kRivalsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    PPC_STORE_U32(U32(ctx.r1 + kCopy), PPC_LOAD_U32(U32(ctx.r30)));           // lwz r11,0(r30); stw r11,80(r1)
    ctx.r28 = 0;                                                              // li r28,0
    if (PPC_LOAD_U32(U32(ctx.r31 + pc::object::kEncounterPending)) != 0) {    // lwz r11,0(r31); cmplwi; beq
        ps::RouteScale(ctx, base);
        ctx.r11 = Lis(pc::placement::kUnit);                                  // lis r11,-32256
        ctx.f0 = Lfs(base, Join(ctx.r11, Low(pc::placement::kUnit)));         // lfs f0,2608(r11)
        ctx.f12 = Fdivs(ctx.f0, ctx.f13);                                     // fdivs f12,f0,f13
        ctx.r11 = Lis(pc::placement::kBackOff);                               // lis r11,-32255
        ctx.f0 = Lfs(base, Join(ctx.r11, Low(pc::placement::kBackOff)));      // lfs f0,-29128(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);                                      // fmuls f0,f0,f12
        const uint32_t back_off = ps::RouteUnits(ctx, base, U32(ctx.r1 + kConversion));
        ctx.r11 = Lis(pc::placement::kSpacing);                               // lis r11,-32255
        ctx.f0 = Lfs(base, Join(ctx.r11, Low(pc::placement::kSpacing)));      // lfs f0,-29132(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);                                      // fmuls f0,f0,f12
        ctx.r28 = ps::RouteUnits(ctx, base, U32(ctx.r1 + kConversion));       // mr r28,r3
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r1 + kCopy + 2));                      // lhz r11,82(r1)
        PPC_STORE_U16(U32(ctx.r1 + kCopy + 2), static_cast<uint16_t>(ctx.r11 - back_off));  // subf; sth r11,82(r1)
        ctx.r3 = pc::route::kWord;                                            // lis r3,-32148; addi r3,r3,23312
        ctx.r4 = U32(ctx.r1 + kCopy);                                         // addi r4,r1,80
        ctx.r5 = 1;                                                           // li r5,1
        Call(ctx, base, sub_820FA728, kSelf + 0xA8);                          // bl TrackRoute::ToMainRoad
    }
    ps::Records(ctx, base, ctx.r31);
    ctx.r27 = U32(ctx.r11);                                                   // mr r27,r11
    ctx.r26 = U32(ctx.r10);                                                   // mr r26,r10
    for (ctx.r25 = 0; S32(ctx.r25) < S32(ctx.r26); ctx.r25 = U32(ctx.r25 + 1)) {  // cmpw cr6,r25,r26; bge cr6
        ctx.r11 = U32(ctx.r27 + Mulli(ctx.r25, pc::record::kSize));           // mulli r11,r25,12; add r11,r11,r27
        if (!ps::WaitingAndAvailable(ctx, base, ctx.r24, kSelf + 0xD4,
                                 [](PPCContext&, uint8_t*, uint64_t) { return true; }))
            continue;
        PPC_STORE_U32(U32(ctx.r1 + kOutput + 8), 0);                          // li r11,0; stw r11,88(r1)
        ctx.r3 = U32(ctx.r27 + Mulli(ctx.r25, pc::record::kSize));            // the record
        ctx.r4 = U32(ctx.r1 + kOutput + 8);                                   // addi r4,r1,88
        Call(ctx, base, sub_82142FC8, kSelf + 0x114);                         // bl FindRacerForRecord
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29));                                 // lwz r11,0(r29)
        if (U32(ctx.r11) == 0) continue;                                      // cmplwi cr6,r11,0; beq cr6
        if (U32(ctx.r3) == kFoundRacer) {                                     // cmpwi cr6,r3,1; bne cr6
            ctx.r11 = PPC_LOAD_U16(U32(ctx.r1 + kCopy + 2));                  // lhz r11,82(r1)
            PPC_STORE_U16(U32(ctx.r1 + kCopy + 2), static_cast<uint16_t>(ctx.r11 + ctx.r28));  // add; sth
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + kOutput + 8));                // lwz r11,88(r1)
            PPC_STORE_U32(U32(ctx.r11), PPC_LOAD_U32(U32(ctx.r1 + kCopy)));   // lwz r10,80(r1); stw r10,0(r11)
            ctx.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r24 + pc::item::kKind)));  // lbz r11,36(r24); extsb
            PPC_STORE_U32(U32(ctx.r1 + kKindWord), ctx.r11);                  // stw r11,92(r1)
            ctx.r3 = U32(ctx.r1 + kKindWord);                                 // addi r3,r1,92
            Call(ctx, base, sub_8213D378, kSelf + 0x160);                     // bl AiPath::BranchMasksFor
            ctx.r5 = ctx.r3;                                                  // mr r5,r3
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r1 + kOutput + 8));                 // lwz r4,88(r1)
            ctx.r3 = pc::route::kWord;                                        // lis r3,-32148; addi r3,r3,23312
            Call(ctx, base, sub_820F9FE8, kSelf + 0x178);                     // bl TrackRoute::Normalize
        } else if (U32(ctx.r3) == kFoundChallenger) {                         // cmpwi cr6,r3,2; bne cr6
            const uint32_t behind = ps::DistanceUnits(ctx, base, pc::placement::kBehind, U32(ctx.r1 + kConversion));
            PutBehind(ctx, base, ctx.r30, behind, kOutput + 8, kSelf + 0x1C0);
        }
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, sub_821430A0, kSelf + 0x1D8);                             // bl ScanSaveRecords
    guest_frames::Close(ctx, base, kRivalsFrame, kRivalsSaved);
}
