// The gauge cluster of movie 22 (the view at RaceUi +1004 and its 264-byte
// state), its title tables, and the in-race UI's glue beside it: the pause
// menu's tick, the local player's name and the in-race menus' three blocks.
// The frames and the return addresses the title's layout does not fix are
// chosen here.
#pragma once

#include <cstdint>

#include "records/race_data.h"
#include "records/race_hud.h"

namespace race_hud_gauges {

// GaugeView (8 bytes at RaceUi +1004).
namespace view {
inline constexpr uint32_t kState = 0, kList = 4, kBytes = 8;
static_assert(kBytes == race_hud::ui::kGaugeViewBytes);
}  // namespace view

// GaugeViewState (264 bytes).
namespace state {
inline constexpr uint32_t kToggle = 0, kMainGauge = 4, kSecondGauge = 116;
inline constexpr uint32_t kBarValue = 228, kBarFull = 232, kBarEmpty = 236;
inline constexpr uint32_t kVehicle = 240, kSlotKinds = 244, kCleared = 256, kRacer = 260;
inline constexpr uint32_t kRacerLowByte = 263;  // the racer word's lowest byte: the input table's index
inline constexpr uint32_t kBytes = 264;
static_assert(kMainGauge + race_hud::gauge::kBytes == kSecondGauge);
static_assert(kSecondGauge + race_hud::gauge::kBytes == kBarValue && kRacer + 4 == kBytes);
}  // namespace state

// Movie 22's nodes: item 7 holds the dial and the slots, the others top level.
namespace nodes {
inline constexpr uint32_t kMovie = 22, kDialItem = 7;
inline constexpr uint32_t kDialFace = 8, kMainNeedle = 7, kSecondNeedle = 5;
inline constexpr uint32_t kFirstSlotGroup = 12, kFirstSlotUnit = 9;
inline constexpr uint32_t kPanel = 3, kSpeedOnly = 2, kGear = 23, kEntryFlag = 25, kInputBar = 15;
inline constexpr uint32_t kInputOffset = 12;   // the input bar node's float
inline constexpr uint32_t kInputBase = 188;    // the input bar's position at rest
}  // namespace nodes

// The gear pictures: 0 neutral, below 0 reverse, 6 the top gear's own.
namespace gear {
inline constexpr uint32_t kNeutral = 5, kReverse = 6, kSixth = 7;
}

// Title tables and words.
namespace words {
inline constexpr uint32_t kTemplates = 0x8200FD28u;       // three 112-byte HudGauge templates
inline constexpr uint32_t kSecondTemplate = 0x8200FE78u;  // the second needle's HudGauge
inline constexpr uint32_t kModelRows = 0x8200FEE8u;       // 16 bytes per model: template, three faces
inline constexpr uint32_t kModelRowBytes = 16, kTemplateCount = 3;
inline constexpr uint32_t kModelRowCount = race_data::racers::kLastModel + 1;
inline constexpr uint32_t kClassOneShare = 0x820029F0u;   // float: the curve value's class-1 share of +12
inline constexpr uint32_t kClassTwoShare = 0x82002C40u;   // float: its class-2 share
inline constexpr uint32_t kInputScale = 0x82002BD4u;      // float: an input's bar scale
inline constexpr uint32_t kInputBarScale = 0x82010368u;   // float: the third bar's position scale
}  // namespace words

// The car class's stack records: the car data (1,856 bytes) and the curve
// pair (1,064 bytes), its upper limit from the car data's +1268, its value +1056.
namespace car_class {
inline constexpr uint32_t kCarData = 96, kCarDataBytes = 1856;
inline constexpr uint32_t kCurvePair = kCarData + kCarDataBytes, kCurvePairBytes = 1064;
inline constexpr uint32_t kLimitSource = 1268, kCurveValue = 1056, kShareOf = 12;
inline constexpr uint32_t kFrame = 3056;  // r30 and r31 saved above the two records
static_assert(kCurvePair + kCurvePairBytes + 24 <= kFrame);
}  // namespace car_class

// The racers' car entries in the race data and their model word.
namespace entries {
inline constexpr uint32_t kRaceData = 0x826C5B2Cu, kFirst = 48, kBytes = 3936, kModel = 12;
inline constexpr uint32_t kCarInputs = race_data::kCarInputTable;
inline constexpr uint32_t kInputs[3] = {4, 6, 8};  // three s16 control values
}  // namespace entries

// The in-race menus' blocks (pointers) and the local players' names.
namespace glue {
inline constexpr uint32_t kMenusBlock = 1012;         // RaceUi word: the pause menu's block
inline constexpr uint32_t kListBlock = 0x826D84F4u;   // the in-race menus' list
inline constexpr uint32_t kFirstBlock = 0x826D84F8u;
inline constexpr uint32_t kSubScreen = 0x826D84FCu;   // +0 the finished answer, +32 the hold
inline constexpr uint32_t kHoldBack = 32;
inline constexpr uint32_t kRelease = 0x8000;
inline constexpr uint32_t kNames = 0x826C767Eu, kNameBytes = 32, kNameBuffer = 256;
}  // namespace glue

namespace fn {
// Built here.
inline constexpr uint32_t kPauseTick = 0x82211D08u, kLocalPlayerName = 0x82213A70u;
inline constexpr uint32_t kReleaseBlocks = 0x82217CD0u, kResumeState = 0x82217D40u;
inline constexpr uint32_t kBindRacer = 0x82217C70u, kUpdate = 0x82217AC8u, kSetUpForCar = 0x82216C40u;
inline constexpr uint32_t kCarClass = 0x82216B08u, kApplyToggle = 0x82216D78u, kShowSlot = 0x82217380u;
inline constexpr uint32_t kSetMainNeedle = 0x822173E8u, kSetSecondNeedle = 0x82217538u, kSetGear = 0x82217460u;
inline constexpr uint32_t kShowEntryFlag = 0x822174E0u, kSetInputBar = 0x822176E8u;
inline constexpr uint32_t kShowSlotDecimal = 0x82216FD0u, kShowSlotInteger = 0x82217168u, kDestroy = 0x82216BA8u;
// Called here.
inline constexpr uint32_t kPauseUpdate = 0x8220FB10u, kActiveIndexOf = 0x8209F658u, kWideToNarrow = 0x82296720u;
inline constexpr uint32_t kFreeItems = 0x8220BBB0u, kVirtualFree = 0x82295330u, kDelete = 0x825A70E8u;
inline constexpr uint32_t kButtonPressed = 0x8220BF00u, kVehicleGet = 0x820C0468u, kRecord1888 = 0x820C4550u;
inline constexpr uint32_t kCarData = 0x820AEF80u, kToVehicleSetup = 0x820CD5C8u, kSetUpperLimit = 0x820CE7D8u;
inline constexpr uint32_t kSpeedKmh = 0x820C0128u, kFloat2224 = 0x820C0140u;
// The cluster's steps of another area, reached by address.
inline constexpr uint32_t kSetUpSlots = 0x822178A0u, kShowSpeed = 0x82216E00u, kUpdateSlots = 0x82217A30u;
inline constexpr uint32_t kSetBar = 0x822175A0u, kSetInputBarA = 0x82217638u, kSetInputBarB = 0x82217690u;
}  // namespace fn

}  // namespace race_hud_gauges
