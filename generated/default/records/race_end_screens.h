// The race menus' end of a race (the module and in-race UI words are
// race_menus.h): the last racer record's words the end screens read, the save data's
// day totals and per-item records, the day report block built on the stack,
// and the guest addresses of the screens' and the save data's operations.
#pragma once

#include <cstdint>

namespace race_end_screens {

// The last racer record (RacerRecords::At with -1), 3,936 bytes.
namespace record {
inline constexpr uint32_t kSize = 3936;
inline constexpr uint32_t kCount = 0;           // i32 racers
inline constexpr uint32_t kProgress = 4;        // racer i's 972-byte progress record at + 972 i
inline constexpr uint32_t kProgressSize = 972;
inline constexpr uint32_t kRacerKey = 4;        // racer 0's key (its progress +0)
inline constexpr uint32_t kItemId = 8;          // racer i's data-table item id at + 972 i
inline constexpr uint32_t kRaceTime = 20;       // racer 0's race time word
inline constexpr uint32_t kDistance = 828;      // f32 racer 0's distance covered
inline constexpr uint32_t kValue = 844;         // f32 racer 0's value of the report
inline constexpr uint32_t kList = 852;          // racer 0's 8-byte entries, each an f32 first
inline constexpr uint32_t kListStride = 8;
inline constexpr uint32_t kListCount = 968;     // u16
inline constexpr uint32_t kWord3892 = 3892;
inline constexpr uint32_t kStageStatus = 3916;
inline constexpr uint32_t kFinish = 3920;       // 1 or 3 once finished
inline constexpr uint32_t kResult = 3924;       // 1, 2 or 3
}  // namespace record

// The save data of local player 0 (SaveData::Of(0)).
namespace save {
inline constexpr uint32_t kDayCounterBase = 72;   // SaveData::Half4828 / AddDayTotal receive save + 72
inline constexpr uint32_t kCappedBase = 48;       // SaveData::AddCappedTotal receives save + 48
inline constexpr uint32_t kDayCounter = 4900;     // u16
inline constexpr uint32_t kDayTotal = 4904;       // u32, no cap
inline constexpr uint32_t kCappedTotal = 6072;    // u32, capped
inline constexpr uint32_t kDay = 6100;
inline constexpr uint32_t kReportTotal = 6116;    // u32, capped
inline constexpr uint32_t kItems = 104952;        // 12 bytes an item
inline constexpr uint32_t kItemSize = 12;
inline constexpr uint32_t kItemFirst = 0;         // u16
inline constexpr uint32_t kItemOwned = 2;         // u16: 1 marks the item
inline constexpr uint32_t kItemThird = 4;         // u16
inline constexpr uint32_t kTotalCap = 9999999;
}  // namespace save

// Data-table items (DataTables::Item).
namespace item {
inline constexpr uint32_t kClass = 35;  // u8
inline constexpr uint32_t kLevel = 37;  // s8
}  // namespace item

// The day report block, 168 bytes on the stack of RaceMenus::FinishDay.
namespace day_report {
inline constexpr uint32_t kSize = 168;
inline constexpr uint32_t kResultCode = 0;
inline constexpr uint32_t kItemPoints = 4;
inline constexpr uint32_t kPrize = 8;
inline constexpr uint32_t kMultiplier = 12;   // f32
inline constexpr uint32_t kMultiplied = 16;
inline constexpr uint32_t kBonus = 20;
inline constexpr uint32_t kValue = 24;        // f32
inline constexpr uint32_t kValueAmount = 28;
inline constexpr uint32_t kPairs = 32;        // {f32, i32} each
inline constexpr uint32_t kPairSize = 8;
inline constexpr uint32_t kPairRoom = 16;
inline constexpr uint32_t kPairCount = 160;
inline constexpr uint32_t kTotalBefore = 164;
static_assert(kPairs + kPairSize * kPairRoom == kPairCount);
}  // namespace day_report

// The title's floats.
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kAmountFactor = 0x82001BE0u;
inline constexpr uint32_t kPrizeFactor = 0x82001FD8u;
inline constexpr uint32_t kMultiplier20 = 0x820021E8u;
inline constexpr uint32_t kMultiplier15 = 0x82002CF0u;
inline constexpr uint32_t kMultiplier10 = 0x820027A8u;
inline constexpr uint32_t kMultiplier7 = 0x820029F0u;
inline constexpr uint32_t kMultiplier5 = 0x820029D4u;
inline constexpr uint32_t kMultiplier3 = 0x82002CB0u;
}  // namespace words

// The functions the end screens call.
namespace calls {
inline constexpr uint32_t kFinishRace = 0x8216D270u;
inline constexpr uint32_t kFinishSplitScreen = 0x8216D328u;
inline constexpr uint32_t kFinishStage = 0x8216D7B8u;
inline constexpr uint32_t kFinishDay = 0x8216E150u;
inline constexpr uint32_t kIsFirstDay = 0x8216D3F0u;
inline constexpr uint32_t kItemPoints = 0x8216C820u;
inline constexpr uint32_t kItemBonus = 0x8216C938u;
inline constexpr uint32_t kSaveOf = 0x82105620u;
inline constexpr uint32_t kDayCounter = 0x82110580u;    // SaveData::Half4828
inline constexpr uint32_t kAddDayTotal = 0x82110590u;   // SaveData::AddWord4832
inline constexpr uint32_t kAddCapped = 0x82110B18u;     // SaveData::AddCappedTotal
inline constexpr uint32_t kRacerRecordsAt = 0x820FFE58u;
inline constexpr uint32_t kStagesHasNext = 0x820FFA30u;
inline constexpr uint32_t kStagesWord808 = 0x820FFC68u;
inline constexpr uint32_t kDataTablesItem = 0x82117178u;
inline constexpr uint32_t kDayReportOpen = 0x8221A1F0u;
inline constexpr uint32_t kDayReportUpdate = 0x8221A090u;
inline constexpr uint32_t kDayReportDraw = 0x8221A2F8u;
inline constexpr uint32_t kRaceResultOpen = 0x8221F990u;
inline constexpr uint32_t kRaceResultUpdate = 0x8221F930u;
inline constexpr uint32_t kRaceResultDraw = 0x8221F7D0u;
inline constexpr uint32_t kMovie8Open = 0x82220050u;
inline constexpr uint32_t kMovie8Update = 0x8221FFF0u;
inline constexpr uint32_t kMovie8Draw = 0x822200E0u;
inline constexpr uint32_t kStageResultsOpen = 0x8221EC48u;
inline constexpr uint32_t kStageResultsUpdate = 0x8221EF60u;
inline constexpr uint32_t kStageResultsChoice = 0x8221F1E8u;
inline constexpr uint32_t kStageResultsStop = 0x8221C168u;
inline constexpr uint32_t kPostRaceOpen = 0x8221BA68u;
inline constexpr uint32_t kPostRaceTick = 0x82211D10u;
inline constexpr uint32_t kPostRaceChoice = 0x8221BD20u;
inline constexpr uint32_t kPostRaceFreeList = 0x8221A498u;
inline constexpr uint32_t kResultsSetUp = 0x82216830u;
inline constexpr uint32_t kBindRacer = 0x82217C70u;
}  // namespace calls

}  // namespace race_end_screens
