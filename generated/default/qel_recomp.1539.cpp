// Translated functions: the stored race records. One record shown on item
// 14 of movie 17, the prompt nodes of item 1 hidden, the slot list set up
// from the saves' record list, and the record of the finished race built
// for the chosen slot and handed to the store prompt.
//
// qel-fix: the numbers a shown record brings from the save data indexed
// without a bound: a slot number above the record list's slot count set
// digit pictures past the slots there are, and a value of 8 or more of a
// kind 1 or 3 record read past the eight category strings. Such a number
// now leaves its field as it was. A kind above 3 and a race value of 72 or
// more made string ids past the four kind texts and the three 72-entry
// race value tables; those texts are now cleared, as the race end menu's
// replay panel clears them (the bounds are the replay list's, which checks
// the same words of a listed name).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_data.h"
#include "records/race_results.h"
#include "records/replay_saves.h"

namespace fl = race_results::flow;
namespace sr = race_results::stored;
namespace fn = race_results::fn2;
namespace f3 = race_results::fn3;
namespace c3 = race_results::callee3;
namespace ui = race_results_steps::ui;
namespace rd = race_data;
namespace rs = replay_saves;

using namespace ppc_ops;
using race_results_steps::CallAddress;
using race_results_steps::FlowPointer;
using race_results_steps::Missing;
using race_results_steps::NodeStep;
using race_results_steps::SetText;
using race_results_steps::TableText;

namespace {

// r28 to r31 saved.
constexpr uint32_t kFrame = 128, kSaved = 4;
// StoreRecord's record at 96(r1); SetUpSlotList's stack arguments at
// 84(r1), 92(r1) and 100(r1) (the low words of the ninth to eleventh).
constexpr uint32_t kRecordFrame = 192, kRecordAt = 96;
constexpr uint32_t kArgumentSlots[3] = {84, 92, 100};
// The conversion doubleword.
constexpr uint32_t kConversion = 112;

// lis r11,hi; lwz r11,lo(r11): the saves' record list block.
uint32_t RecordList(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(sr::kBuffers);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(sr::kBuffers)));
    return U32(ctx.r11);
}

}  // namespace

// sub_8221CBD8 ResultsFlow::ShowRecord(r3 record or 0): an empty slot (no
// record, or slot number 0) hides node (14, 0) and clears the record's
// texts; a record writes its date, kind, car, time and value texts, the
// kind's picture and the slot number's two digit pictures, and shows the
// node.
PPC_FUNC_IMPL(__imp__sub_8221CBD8) {
    if (Missing(ctx, FlowPointer(ctx, base), "showing a record")) return;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(FlowPointer(ctx, base) + fl::kMovie17);          // lwz r30,24(r11)
    const uint32_t site = fn::kShowRecord;
    if (U32(ctx.r31) == 0 || PPC_LOAD_U32(U32(ctx.r31) + sr::kSlot) == 0) {  // cmpwi r31,0; lwz; cmpwi
        NodeStep(ctx, base, ui::kHideNode, ctx.r30, sr::kItem, sr::kRecordNode, site + 0x38);
        for (uint32_t i = 0; i < 7; ++i)
            NodeStep(ctx, base, ui::kClearText, ctx.r30, sr::kItem, sr::kClearedFields[i], site + 0x4C + 0x14 * i);
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    const auto half = [&](uint32_t offset) { return static_cast<uint32_t>(PPC_LOAD_U16(U32(ctx.r31) + offset)); };
    SetText(ctx, base, ctx.r30, sr::kItem, sr::kDateField, sr::kDateString,
            {half(sr::kYear), half(sr::kMonth), half(sr::kDay), half(sr::kHour), half(sr::kMinute)}, site + 0xFC);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + sr::kKind);                       // lwz r28,20(r31)
    // qel-fix: a kind above 3 (see the top of this file) clears the kind
    // text.
    TableText(ctx, base, ctx.r30, sr::kItem, sr::kKindField, sr::kKindStrings, U32(ctx.r28), rs::title::kKinds,
              site + 0x114);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sr::kModel);                      // lwz r11,24(r31)
    // qel-fix: a race value past its tables' 72 entries (see the top of this
    // file) clears the three texts.
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sr::kModel);                  // lwz r11,24(r31)
        TableText(ctx, base, ctx.r30, sr::kItem, sr::kModelFields[i], sr::kModelStrings[i], U32(ctx.r11),
                  rs::kRaceValues, site + 0x130 + 0x1C * i);
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sr::kRaceTime);                   // lwz r11,16(r31)
    SetText(ctx, base, ctx.r30, sr::kItem, sr::kTimeField, sr::kTimeString,
            {(U32(ctx.r11) >> 16) & 0x7FFFu, (U32(ctx.r11) >> 10) & 0x3Fu, U32(ctx.r11) & 0x3FFu}, site + 0x1B8);
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + sr::kValue);                      // lwz r27,32(r31)
    const uint32_t kind = U32(ctx.r28), value = U32(ctx.r27);
    if (kind <= 3) {                                                        // cmplwi r28,3; bgt
        const uint32_t picture = (kind == 1 || kind == 3) ? 1 : 0;
        // qel-fix: a value past the eight category strings (see the top of
        // this file) leaves the picture and the field.
        if (kind == 0 || kind == 2 || value < rs::kClasses) {
            const uint32_t node =
                NodeStep(ctx, base, ui::kFindNode, ctx.r30, sr::kItem, sr::kKindPicture, site + 0x1E0);
            ctx.r11 = picture;                                              // li r11,0 / 1
            PPC_STORE_U32(node + ui::kPicture, U32(ctx.r11));               // stw r11,108(r3)
            const uint32_t id = kind == 0   ? U32(value + sr::kNameStrings)
                                : kind == 2 ? sr::kCategoryOther
                                            : sr::kCategories[value];
            SetText(ctx, base, ctx.r30, sr::kItem, sr::kValueField, id, {}, site + 0x204);
        }
    }
    uint32_t node = NodeStep(ctx, base, ui::kFindNode, ctx.r30, sr::kItem, sr::kRecordNode, site + 0x22C);
    ctx.r11 = 1;                                                            // li r11,1
    PPC_STORE_U32(node + ui::kVisible, U32(ctx.r11));                       // stw r11,80(r3)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + sr::kSlot);                       // lwz r28,28(r31)
    const uint32_t list = RecordList(ctx, base);
    // qel-fix: a slot number above the list's slot count (see the top of
    // this file) leaves the digit pictures.
    if (list != 0 && U32(ctx.r28) <= PPC_LOAD_U32(list + sr::kCount)) {
        node = NodeStep(ctx, base, ui::kFindNode, ctx.r30, sr::kItem, sr::kTens, site + 0x250);
        ctx.r11 = U32(ctx.r28) > 9 ? U32(ctx.r28) / 10 : 0;                 // cmplwi r28,9; divwu
        PPC_STORE_U32(node + ui::kPicture, U32(ctx.r11));                   // stw r11,108(r3)
        node = NodeStep(ctx, base, ui::kFindNode, ctx.r30, sr::kItem, sr::kOnes, site + 0x278);
        ctx.r11 = U32(ctx.r28) % 10;                                        // divwu; mulli; subf
        PPC_STORE_U32(node + ui::kPicture, U32(ctx.r11));                   // stw r11,108(r3)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221CFC0 ResultsFlow::HideRankNodes(): fields 4 to 9 of item 1 of
// movie 17 hidden.
PPC_FUNC_IMPL(__imp__sub_8221CFC0) {
    if (Missing(ctx, FlowPointer(ctx, base), "hiding the prompt nodes")) return;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = PPC_LOAD_U32(FlowPointer(ctx, base) + fl::kMovie17);          // lwz r31,24(r11)
    for (ctx.r30 = 4; U32(ctx.r30) <= 9; ctx.r30 = U32(ctx.r30 + 1))       // li r30,4 ... cmpwi r30,9; ble
        NodeStep(ctx, base, ui::kHideNode, ctx.r31, 1, U32(ctx.r30), fn::kHideRankNodes + 0x2C);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221DF70 ResultsFlow::SetUpSlotList(): the slot list initialised for
// the record list's slots (at most 9 rows shown), the highlight placed on
// the selected row and the slot names refreshed.
PPC_FUNC_IMPL(__imp__sub_8221DF70) {
    if (Missing(ctx, FlowPointer(ctx, base), "the slot list's set-up")) return;
    guest_frames::Open(ctx, base, kRecordFrame, kSaved);
    ctx.r31 = FlowPointer(ctx, base);                                       // lis r11; lwz r31,lo(r11)
    ctx.r4 = PPC_LOAD_U32(RecordList(ctx, base) + sr::kCount);              // lwz r4,20(r11)
    ctx.r5 = U32(ctx.r4) < sr::kVisibleRows ? U32(ctx.r4) : sr::kVisibleRows;  // cmplwi r4,9; li r5,9
    ctx.r6 = 1;                                                             // li r6,1
    ctx.r7 = sr::kListCodes[0];
    ctx.r8 = sr::kListCodes[1];
    ctx.r9 = sr::kListCodes[2];
    ctx.r10 = sr::kListCodes[3];
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.r11 = sr::kListCodes[4 + i];                                    // li r11,code
        PPC_STORE_U32(U32(ctx.r1) + kArgumentSlots[i], U32(ctx.r11));       // stw r11,84(r1) ...
    }
    ctx.r3 = U32(ctx.r31 + fl::kSlots);                                     // addi r3,r31,136
    CallAddress(ctx, base, c3::kMenuListInit, f3::kSetUpSlotList + 0x5C);   // bl MenuList::Init
    ctx.r3 = U32(ctx.r31 + fl::kSlots);
    CallAddress(ctx, base, c3::kGetSelection, f3::kSetUpSlotList + 0x68);   // bl MenuList::GetSelection
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fl::kMovie17);                    // lwz r29,24(r31)
    const uint32_t group = NodeStep(ctx, base, ui::kFindNode, ctx.r29, sr::kItem, sr::kSlotsNode,
                                    f3::kSetUpSlotList + 0x80);
    ctx.r11 = PPC_LOAD_U32(group + race_results::kNodeChildren);            // lwz r11,128(r3)
    ctx.r10 = Mulli(ctx.r30, sr::kRowStep);                                 // mulli r10,r30,40
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kConversion, ctx.r10);  // extsw; std; lfd; fcfid; frsp
    Stfs(base, U32(ctx.r11) + race_results::kNodeFloat16, ctx.f0);          // stfs f0,16(r11)
    CallAddress(ctx, base, c3::kRefreshSlotNames, f3::kSetUpSlotList + 0xA4);  // bl (the slot names)
    guest_frames::Close(ctx, base, kRecordFrame, kSaved);
}

// sub_8221D678 ResultsFlow::StoreRecord(): the finished race's record (the
// local time, car entry 0's model, the last racer's time and, by the race
// mode, the kind and its value) built on the stack and handed with the
// chosen slot to the store prompt.
PPC_FUNC_IMPL(__imp__sub_8221D678) {
    if (Missing(ctx, FlowPointer(ctx, base), "storing a record")) return;
    guest_frames::Open(ctx, base, kRecordFrame, kSaved);
    ctx.r31 = FlowPointer(ctx, base);                                       // lis r11; lwz r31,lo(r11)
    ctx.r3 = U32(ctx.r31 + fl::kSlots);                                     // addi r3,r31,136
    CallAddress(ctx, base, c3::kGetSelection, f3::kStoreRecord + 0x20);     // bl MenuList::GetSelection
    ctx.r29 = U32(PPC_LOAD_U32(U32(ctx.r31) + fl::kSlots + 4) + U32(ctx.r3));  // lwz r11,140(r31); add r29
    ctx.r30 = U32(ctx.r1) + kRecordAt;                                      // addi r30,r1,96
    for (uint32_t w = 0; w < sr::kBytes; w += 4) PPC_STORE_U32(U32(ctx.r30) + w, 0);  // li r11,0; stw ... (9)
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    CallAddress(ctx, base, c3::kLocalTime, f3::kStoreRecord + 0x60);        // bl GetLocalTime
    ctx.r28 = PPC_LOAD_U32(rd::kPointer);                                   // lwz r28,lo(r11): the race data
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + sr::kCarModel);                   // lwz r11,60(r28)
    PPC_STORE_U32(U32(ctx.r30) + sr::kModel, U32(ctx.r11));                 // stw r11,24(r30)
    ctx.r3 = U32(ctx.r28 + rd::kRacerRecords);                              // addis; addi r3,r28,...
    ctx.r4 = SignWord(0xFFFFFFFFu);                                         // li r4,-1
    CallAddress(ctx, base, c3::kRacerRecordsAt, f3::kStoreRecord + 0x84);   // bl RacerRecords::At
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + sr::kRacerTicks);                  // lwz r3,3932(r31)
    CallAddress(ctx, base, c3::kFromTicks, f3::kStoreRecord + 0x90);        // bl RaceTime::FromTicks
    PPC_STORE_U32(U32(ctx.r30) + sr::kRaceTime, U32(ctx.r3));               // stw r3,16(r30)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + rd::kSetupOrigin);                // lwz r11,... (670448)
    race_results_steps::KindAndValue(ctx, base, U32(ctx.r11), U32(ctx.r31));
    PPC_STORE_U32(U32(ctx.r30) + sr::kKind, U32(ctx.r9));                   // stw r9,20(r30)
    PPC_STORE_U32(U32(ctx.r30) + sr::kValue, U32(ctx.r10));                 // stw r10,32(r30)
    ctx.r5 = PPC_LOAD_U32(sr::kReplayImage);                                // lwz r5,lo(r11)
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r29);                                                  // mr r3,r29
    CallAddress(ctx, base, c3::kOpenReplaySave, f3::kStoreRecord + 0x12C);  // bl the store prompt
    guest_frames::Close(ctx, base, kRecordFrame, kSaved);
}
