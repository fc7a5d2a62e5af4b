// Translated functions: the race data record's creation and release and the
// calls that reach it through its pointer word at 0x826C5B2C. The creation
// (RaceData::Create, sub_82102208) takes 670,464 bytes from operator new
// and constructs them (RaceData::RaceData, sub_821021B8: the array
// constructor over each racer records' Entries record's four EntryRecords);
// the release (RaceData::Free, sub_820FF908) gives the record back to free.
// RaceData::ResetCurrent (sub_821021A8), RaceData::Word8 (sub_820FF958),
// RaceData::FillSetup (sub_82101D38) and RaceData::AddStage (sub_82101828)
// hand the record, or a record inside it, on.
#include "qel_pch.h"

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "records/race_data.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;

using race_data_halves::Ha;
using race_data_halves::kGlobalsHigh;
using race_data_halves::kPointer;
using race_data_halves::Lo;

// lis r6,-32240; addi r6,r6,7456: EntryRecord::EntryRecord (0x82101D20),
// the constructor the array constructor runs.
constexpr uint64_t kConstructorHigh = 0xFFFFFFFF82100000ull;
constexpr int32_t kConstructorLow = 7456;

// Create, AddStage: 96 bytes, nothing saved. RaceData::RaceData: 112 bytes,
// r29 to r31 saved.
constexpr uint32_t kFrame = 96;
constexpr uint32_t kConstructFrame = 112;

// r11 := the race data (lis r11,-32148; lwz r11,23340(r11)).
void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kPointer);
}

}  // namespace

// sub_820FF908 RaceData::Free(): the record the pointer word names, handed
// to free as a tail call (lr is the caller's).
PPC_FUNC_IMPL(__imp__sub_820FF908) {
    ctx.r11 = kGlobalsHigh;                      // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kPointer);  // lwz r3,23340(r11)
    sub_825A9B58(ctx, base);                     // b free
    // qel-fix: the title left the pointer word naming the freed block, so a
    // late reader (a front end or the save link after the game systems'
    // release) went through memory the heap may have handed out again. The
    // word reads 0 after the release, as it does before the creation.
    ctx.r11 = kGlobalsHigh;
    PPC_STORE_U32(ctx.r11 + kPointer, 0);
}

// sub_820FF958 RaceData::Word8(): r3 = the race data's +8, its set-up's type.
PPC_FUNC_IMPL(__imp__sub_820FF958) {
    LoadRaceData(ctx, base);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + rd::kSetupType);  // lwz r3,8(r11)
}

// sub_82101828 RaceData::AddStage(r3 type): Stages::SetType on the race
// data's stage list with the stage being built (-1); a type of 4 adds none.
PPC_FUNC_IMPL(__imp__sub_82101828) {
    guest_frames::Open(ctx, base, kFrame, 0);
    LoadRaceData(ctx, base);
    ctx.r4 = ctx.r3;                        // mr r4,r3
    ctx.r5 = ~uint64_t{0};                  // li r5,-1
    ctx.r3 = ctx.r11 + Ha(rd::kStages);     // addis r3,r11,6
    ctx.r3 = ctx.r3 + Lo(rd::kStages);      // addi r3,r3,-27104
    ctx.lr = 0x8210184C;
    sub_820FFA50(ctx, base);  // Stages::SetType
    guest_frames::Close(ctx, base, kFrame, 0);
}

// sub_82101D38 RaceData::FillSetup(r3 key, r4 type): RaceSetup::Fill on the
// race data's set-up record (+4), a tail call.
PPC_FUNC_IMPL(__imp__sub_82101D38) {
    ctx.r5 = ctx.r4;  // mr r5,r4
    ctx.r4 = ctx.r3;  // mr r4,r3
    LoadRaceData(ctx, base);
    ctx.r3 = ctx.r11 + rd::kSetup;  // addi r3,r11,4
    sub_82101A10(ctx, base);        // b RaceSetup::Fill
}

// sub_821021A8 RaceData::ResetCurrent(): RaceData::Reset on the race data,
// a tail call.
PPC_FUNC_IMPL(__imp__sub_821021A8) {
    ctx.r11 = kGlobalsHigh;                      // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kPointer);  // lwz r3,23340(r11)
    sub_821020F0(ctx, base);                     // b RaceData::Reset
}

// sub_821021B8 RaceData::RaceData(r3 record): for each of the 77 Entries
// records of the racer records, the array constructor over its four
// 972-byte EntryRecords (from the record's +4) with EntryRecord::EntryRecord;
// r3 = the record.
PPC_FUNC_IMPL(__imp__sub_821021B8) {
    guest_frames::Open(ctx, base, kConstructFrame, 3);
    constexpr uint32_t kFirstRecords = rd::kRacerRecords + rd::entries::kRecords;  // +367,340
    ctx.r30 = ctx.r3;                            // mr r30,r3
    ctx.r31 = ctx.r3 + Ha(kFirstRecords);        // addis r31,r3,6
    ctx.r31 = ctx.r31 + Lo(kFirstRecords);       // addi r31,r31,-25876
    ctx.r29 = rd::racer_records::kRecordCount;   // li r29,77
    do {
        ctx.r6 = kConstructorHigh;                              // lis r6,-32240
        ctx.r6 = ctx.r6 + kConstructorLow;                      // addi r6,r6,7456
        ctx.r5 = rd::entries::kRecordCount;                     // li r5,4
        ctx.r4 = rd::entry_record::kSize;                       // li r4,972
        ctx.r3 = ctx.r31;                                       // mr r3,r31
        ctx.lr = 0x821021EC;
        sub_820911A8(ctx, base);  // the array constructor
        ctx.r29 = ctx.r29 - 1;                              // addic. r29,r29,-1
        ctx.r31 = ctx.r31 + rd::racer_records::kRecordSize;  // addi r31,r31,3936
    } while (S32(ctx.r29) != 0);                            // bne
    ctx.r3 = ctx.r30;  // mr r3,r30
    guest_frames::Close(ctx, base, kConstructFrame, 3);
}

// sub_82102208 RaceData::Create(): operator new(670464); the block is
// constructed with RaceData::RaceData and its address stored in the pointer
// word at 0x826C5B2C.
PPC_FUNC_IMPL(__imp__sub_82102208) {
    guest_frames::Open(ctx, base, kFrame, 0);
    ctx.r3 = rd::kSize & 0xFFFF0000u;          // lis r3,10
    ctx.r3 = ctx.r3 | (rd::kSize & 0xFFFFu);   // ori r3,r3,15104
    ctx.lr = 0x8210221C;
    sub_825A6880(ctx, base);  // operator new
    // qel-fix: the title stored 0 in the pointer word when operator new gave
    // no block, and every reader then wrote the race's words from guest 0 on
    // (the first reset alone writes 670,464 bytes there). Nothing can race
    // without the record, so the title ends here with one line instead.
    if (U32(ctx.r3) == 0) {
        base::EndTitle(1, fmt::format("race data: operator new({}) gave no record; ending the program", rd::kSize));
    }
    ctx.lr = 0x82102228;
    sub_821021B8(ctx, base);  // RaceData::RaceData
    ctx.r11 = kGlobalsHigh;                     // lis r11,-32148
    PPC_STORE_U32(ctx.r11 + kPointer, ctx.r3);  // stw r3,23340(r11)
    guest_frames::Close(ctx, base, kFrame, 0);
}
