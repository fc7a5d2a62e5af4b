// The panel's mode layouts and the in-race UI glue: the race-side record's
// words the racer bars, the timed readout and the split comparison read, the
// panel's words of those modes, the title words they scale by, the guest
// functions they call and the in-race menus' blocks the finish gate reads.
// The frames and the return addresses the title's layout does not fix are
// chosen here.
#pragma once

#include <cstdint>

#include "records/race_data.h"
#include "records/race_hud.h"

namespace race_hud_modes {

// The race-side record R (at the panel's +444): one 972-byte block per racer
// from +4, the current lap record's index and the lap records, the ticks.
namespace side {
inline constexpr uint32_t kRows = 0, kRacers = 4, kRacerBytes = 972;
inline constexpr uint32_t kName = 8, kState = 12, kBarValue = 788, kReference = 828;  // + 972 t
inline constexpr uint32_t kLap = 836, kLaps = 24, kLapBytes = 76, kSplitCount = 60;
inline constexpr uint32_t kTicks = 3932;
inline constexpr uint32_t kNoName = 0xFFFFFFFFu;
}  // namespace side

// The panel's words of the modes (race_hud::panel has the shared ones).
namespace panel {
inline constexpr uint32_t kRowCount = 452, kStateShown = 464, kReferenceSplits = 496;
inline constexpr uint32_t kSplitSeen = 572, kSplitTicks = 576, kSplitBehind = 580, kSplitShowing = 584;
static_assert(kRowCount == race_hud::panel::kMode + 4 && kStateShown == race_hud::panel::kMessage + 4);
}  // namespace panel

// A row of movie 10: node (-1, row + 1), its first field f; parts 1 to 4
// are the nodes (-1, f + 1) to (-1, f + 4), the text is field f + 5.
namespace rows {
inline constexpr uint32_t kGroupField = 0, kTrailPart = 2, kTextPart = 5, kParts = 4;
inline constexpr uint32_t kPosition = 12;    // a node's position float
inline constexpr uint32_t kItemByte = 34;    // the data table item's picture byte
inline constexpr uint32_t kPictureLimit = 48, kPictureBias = 262;
inline constexpr uint32_t kFirstName = 4650;  // string of name number 0
inline constexpr uint32_t kSaveItem = 8;      // the save data's item record
inline constexpr uint32_t kStoppedAnimations = 4;
inline constexpr uint32_t kCueSlot = 0, kCue = 7;
}  // namespace rows

// Title words (race_hud::words has the shared ones).
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;          // float: one
inline constexpr uint32_t kLevelStep = 0x82002A60u;    // float: a bar's level step per unit
inline constexpr uint32_t kTrailStep = 0x8200F724u;    // float: a bar's trail step per unit
inline constexpr uint32_t kTrailScale = 0x8200F730u;   // float: the trail segment's position scale
inline constexpr uint32_t kShownShare = 0x8200F738u;   // double: share of the highest value that separates the parts
inline constexpr uint32_t kReadoutFactor = 0x820029D8u;  // float: mode 1's first factor
}  // namespace words

// The split comparison of mode 2: the stage list's word that says the
// reference splits hold, the fields of movie 12 and the ticks it stays.
namespace splits {
inline constexpr uint32_t kRaceData = race_data::kPointer, kStageList = race_data::kStages, kReferenceWord = 860;
inline constexpr uint32_t kTimeField = 33, kDifferenceField = 9, kShownTicks = 60;
inline constexpr uint32_t kLongest = 0x3BEFE7u;  // 59:59.999
inline constexpr uint32_t kAhead = 0, kBehind = 2, kCloseAhead = 1, kCloseBehind = 3;
}  // namespace splits

// The record at the pointer 0x826D82E8 and its float mode 1 reads.
namespace race_state {
inline constexpr uint32_t kPointer = 0x826D82E8u, kReference = 7156;
}

// The sound object (its slot 14 asks whether a cue of a bank slot plays).
namespace sound {
inline constexpr uint32_t kObject = 0x826C5C80u, kSlotIsCuePlaying = 14;
}

// The in-race menus' words the finish gate reads and sets.
namespace gate {
inline constexpr uint32_t kSubScreen = 0x826D84FCu;   // pointer: +32 holds the end back, +36 the refusal
inline constexpr uint32_t kHoldBack = 32, kRefused = 36;
inline constexpr uint32_t kResults = 0x82814E10u;     // pointer: +340 0 holds the end back, +344 close request
inline constexpr uint32_t kResultsReady = 340, kResultsClose = 344;
inline constexpr uint32_t kEndMenuState = 0x826D8514u;  // pointer: +20 set when the end menu holds back
inline constexpr uint32_t kEndMenuHeld = 20;
inline constexpr uint32_t kEndMenuList = 0x826D8518u;   // pointer: its first word the list state
inline constexpr uint32_t kHoldingState = 5;
}  // namespace gate

namespace fn {
inline constexpr uint32_t kUpdateByMode = 0x82215488u, kSetUpMode0 = 0x82213F20u, kUpdateRacerBar = 0x82214790u;
inline constexpr uint32_t kUpdateMode0 = 0x822151F8u, kUpdateMode1 = 0x82214D78u, kUpdateMode2 = 0x82214E78u;
inline constexpr uint32_t kUpdateMode3 = 0x822150A8u, kUpdateMode4 = 0x822150F8u;
inline constexpr uint32_t kRecordingHasRoom = 0x82102968u, kShowRecordingRoom = 0x82212E60u;
inline constexpr uint32_t kCanFinish = 0x82211E90u, kHoldFinish = 0x82211CE0u;
inline constexpr uint32_t kItem = 0x82117178u, kSaveData = 0x82105620u;
inline constexpr uint32_t kSetText = 0x8211C1F8u, kSetItemName = 0x8211D930u;
inline constexpr uint32_t kPlay = 0x8211D978u, kStop = 0x8211DE38u, kLoop = 0x8211DDD8u;
inline constexpr uint32_t kPlayNamed = 0x8211DAC8u, kStopNamed = 0x8211DF20u, kMoveNamed = 0x8211DCE8u;
inline constexpr uint32_t kFromTicks = 0x82101760u, kPlayUi = 0x821103F0u;
// The racer's contact test (panel, racer) is the two-player HUD's
// `RaceHud::CarHasContact`, which ignores its first argument.
inline constexpr uint32_t kRacerHasContact = 0x82215820u;
// Movie 10's message step (panel, number or -1) is the item display
// `HudPanel::ShowItem`; the panel's time on movie 12 from a base field
// (panel, address of a packed time, field) is `HudPanel::SetTimeDigits`.
inline constexpr uint32_t kShowMessage = 0x82213638u, kShowTimeAt = 0x82213860u;
// The splits' rows (reached by address), the sum and the difference of times.
inline constexpr uint32_t kShowSplits = 0x82214BA8u, kAdd = 0x820FF458u, kDifference = 0x82162230u;
}  // namespace fn



// The two-player readouts of movie 15 (race_hud::hud has the RaceHud's words).
namespace readouts {
inline constexpr uint32_t kMovie = race_hud::hud::kReadoutMovie;
inline constexpr uint32_t kTimeFields[2] = {32, 49}, kDecimalFields[2] = {27, 44};
inline constexpr uint32_t kStateFields[2] = {11, 14}, kStateAnimations[2] = {2, 4};
inline constexpr uint32_t kBarItems[2] = {2, 3}, kBarField = 13;
namespace fn {
inline constexpr uint32_t kSetMode = 0x82216810u, kUpdateTimers = 0x82216A40u, kUpdateMode1 = 0x82216950u;
inline constexpr uint32_t kShowTime = 0x82216428u, kShowDecimal = 0x82216578u;
inline constexpr uint32_t kSetStateAnimation = 0x82216708u, kSetBar = 0x82216118u;
// The set-ups and the mode-0 update of other areas, reached by address.
inline constexpr uint32_t kSetUpMode0 = 0x82215A50u, kSetUpMode1 = 0x82215B48u, kUpdateMode0 = 0x82216908u;
}  // namespace fn
}  // namespace readouts
}  // namespace race_hud_modes
