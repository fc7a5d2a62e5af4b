// The single-screen panel's own operations: its movie loops and updates, the
// warning that follows the car, the display switches from the save, the
// gear, dials and car icons, the time digits and the item display, the zone
// icons, the modes' set-ups and updates and the recording notice. The words
// of the panel that race_hud.h and race_hud_modes.h name keep their names
// there; this header adds the rest, the title's tables these operations read
// and the guest functions they call. The frames and the return addresses the
// title's layout does not fix are chosen here.
#pragma once

#include <cstdint>

#include "records/race_hud.h"
#include "records/race_hud_modes.h"

namespace race_hud_panel {

namespace rp = race_hud::panel;

// HudPanel words (offsets from the panel, the race UI block + 16).
namespace panel {
inline constexpr uint32_t kSwitches = 0, kSwitchCount = 4;  // display switches 0 to 3, one word each
inline constexpr uint32_t kSwitch2 = 8, kSwitch3 = 12;
inline constexpr uint32_t kMainOutput = rp::kMainGauge + race_hud::gauge::kOutput;      // +120
inline constexpr uint32_t kSecondOutput = rp::kSecondGauge + race_hud::gauge::kOutput;  // +232
inline constexpr uint32_t kWarning = rp::kSecondMovieActive;  // +468: the warning of movie 3 loops
inline constexpr uint32_t kIndicator = 476;                   // mask of node (0, 1)
inline constexpr uint32_t kSlot0 = rp::kSlotKinds, kSlot1 = kSlot0 + 4, kSlot2 = kSlot0 + 8;  // icon slots
inline constexpr uint32_t kNotice = rp::kCleared;             // +492: the recording-full notice shown
inline constexpr uint32_t kAnimationId = race_hud_modes::panel::kStateShown;  // +464: mode 1's animation
inline constexpr uint32_t kLapRecord = race_hud_modes::panel::kReferenceSplits;  // +496, 76 bytes
static_assert(kMainOutput == 120 && kSecondOutput == 232 && kWarning == 468 && kNotice == 492);
static_assert(kIndicator == rp::kPictureShown + 4 && kSlot0 == kIndicator + 4 && kSlot2 + 4 == kNotice);
}  // namespace panel

// The save data's four display switches (slot 0's block).
namespace save {
inline constexpr uint32_t kSwitches = 129116;
}

// The vehicle's words and the car entry's.
namespace vehicle {
inline constexpr uint32_t kWarning = 6168;  // non-zero: the warning state
}
namespace car {
inline constexpr uint32_t kModel = 12, kClass = 1656;
inline constexpr uint32_t kKinds = 1832, kKindStride = 12, kKindCount = 5;
inline constexpr uint32_t kIndicatorModel = 10;  // a model with the indicator whatever its kinds
// The race data's car entries: race data + 48 + 3936 i.
inline constexpr uint32_t kRaceDataEntries = 48, kEntryBytes = 3936;
}  // namespace car

// The movie operations' named and item animations and nodes.
namespace movies {
inline constexpr uint32_t kLoopAnimation = 0;     // item animation (-1, 0) of movies 3 and 11
inline constexpr uint32_t kPictureField = 19;     // node (-1, 19) of movie 0: the render target's picture
inline constexpr uint32_t kWarningSound = 10;
inline constexpr uint32_t kNoMessage = 0xFFFFFFFFu;
// Node visibility of the four display switches on movie 0, in the order
// they are set: (item, field).
inline constexpr uint32_t kSwitch3Field = 4, kSwitch0Field = 3, kSwitch1Field = 1;
inline constexpr uint32_t kSwitch2Fields[2] = {3, 4}, kIndicatorField = 1;  // of item 0
}  // namespace movies

// The gear picture, the dials and the car icons on movie 0.
namespace readouts {
inline constexpr uint32_t kGearField = 11;             // node (-1, 11)
inline constexpr uint32_t kNeedleField = 5;            // node (0, 5), its float +36
inline constexpr uint32_t kFaceField = 8;              // node (0, 8), its picture
inline constexpr uint32_t kIconFirst = 12, kIconSecond = 9;  // nodes (0, p + 12) and (0, p + 9)
inline constexpr uint32_t kGaugeBytes = race_hud::gauge::kBytes;
// The title's curves and the dial table (16-byte rows by model).
inline constexpr uint32_t kCurves = 0x8200D1F8u, kCurveCount = 3, kSecondCurve = 0x8200D348u;
inline constexpr uint32_t kDialTable = 0x8200D3B8u, kDialRowBytes = 16, kDialRows = 72;
inline constexpr uint32_t kDialFaces = 4;  // the row's three faces from +4
inline constexpr int32_t kClassTwo = 7, kClassOne = 3;
static_assert(kCurves + kCurveCount * kGaugeBytes == kSecondCurve && kSecondCurve + kGaugeBytes == kDialTable);
}  // namespace readouts

// The time digits on movie 12, the item display on movie 10.
namespace digits {
inline constexpr uint32_t kCount = 7;
inline constexpr uint32_t kMinutesMask = 0x7FFF0000u, kMostMinutes = 59;
inline constexpr uint32_t kSecondsShift = 10, kSecondsMask = 0x3Fu, kMillisMask = 0x3FFu;
}  // namespace digits
namespace item {
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
inline constexpr uint32_t kScene = 16;  // the movie's working scene
inline constexpr uint32_t kChunkSize = 4;
// The chunk tags, three letters and a zero byte.
inline constexpr uint32_t kPrm = 0x50524D00u, kPic = 0x50494300u, kTxt = 0x54585400u, kTrm = 0x54524D00u;
inline constexpr uint32_t kTextField = 19, kPictureItem = 5, kFrameField = 5;
// The data tables' object and its item count.
inline constexpr uint32_t kTables = 0x826C5CA0u, kItemCount = 8;
}  // namespace item

// The zone icons on movie 0.
namespace zones {
inline constexpr uint32_t kColours = 0x8200D838u, kColourBytes = 12;
inline constexpr uint32_t kIcons = 0x8200D850u, kIconBytes = 12, kIconZones = 32;
inline constexpr uint32_t kSearched = 32, kHighlighted = 26;
inline constexpr uint32_t kSpecialIcon = 13;
inline constexpr uint32_t kRaceMode = 670452, kSpecialMode = 6;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
// Per slot: icon node, show and hide animations, colour node, highlight node.
inline constexpr uint32_t kIconField[3] = {29, 26, 23};
inline constexpr uint32_t kShow[3] = {0, 2, 4}, kHide[3] = {1, 3, 5};
inline constexpr uint32_t kColourField[3] = {30, 27, 24}, kHighlightField[3] = {28, 25, 22};
inline constexpr uint32_t kColour = 56;  // a node's three colour words
static_assert(kColours + 2 * kColourBytes == kIcons);
static_assert(kIcons + kIconZones * kIconBytes == race_hud::zones::kMarkerTables[0]);
}  // namespace zones

// The modes.
namespace modes {
inline constexpr uint32_t kCount = 5;
inline constexpr uint32_t kEntries = 4;          // mode 1's entries at most
inline constexpr uint32_t kAnimations = 5;       // mode 1 stops named animations 0 to 4
inline constexpr uint32_t kGroupField = 3, kFirstTextField = 26;
inline constexpr uint32_t kItemRecord = race_hud_modes::rows::kSaveItem;
inline constexpr uint32_t kFloatField = race_hud::node::kFloat68;
inline constexpr uint32_t kMode2Base = 25, kMode4Base = 33;
inline constexpr uint32_t kHiddenFields4[2] = {3, 21};
inline constexpr uint32_t kLapRecordBytes = 76;
inline constexpr uint32_t kStageReference = 860, kStageLap = 1144;
inline constexpr uint32_t kNoticeAnimation = 6, kNoticeField = 5;
// Mode 3: the name lines of movie 10.
inline constexpr uint32_t kPairRows = 2, kNameText = 5, kNameBytes = 256, kNameChars = 255;
inline constexpr uint32_t kItemAnimations = 4;
inline constexpr uint32_t kRacerNumber = 788;
// The peers' list and the stand-alone record.
inline constexpr uint32_t kPeerSwitch = 0x826C7824u, kPeerFirst = 0x826C730Cu, kPeerEnd = 0x826C7310u;
inline constexpr uint32_t kPeerText = 14, kOwnName = 0x826C7326u;
}  // namespace modes

// Title words the operations read.
namespace words {
inline constexpr uint32_t kZero = race_hud::words::kZero;               // float: the start value
inline constexpr uint32_t kLevelStep = race_hud_modes::words::kLevelStep;  // float: c1
inline constexpr uint32_t kTrailStep = race_hud_modes::words::kTrailStep;  // float: c2
}  // namespace words

// The guest functions this header's operations are and call.
namespace fn {
// The panel's own.
inline constexpr uint32_t kClearWarning = 0x822122A0u, kLoadFromSave = 0x82212768u, kStopAnimation = 0x82212888u;
inline constexpr uint32_t kUpdateWithPicture = 0x822128A8u, kUpdateWithSound = 0x82212A48u;
inline constexpr uint32_t kNoOp = 0x82212AE0u, kUpdateMovie620 = 0x82212AE8u, kUpdateMovie = 0x82212AF8u;
inline constexpr uint32_t kUpdatePictureMovie = 0x82212B08u, kSyncRacerAnimation = 0x82212C50u;
inline constexpr uint32_t kStopPanelAnimation = 0x82211D00u;
inline constexpr uint32_t kCopyVehicleFloat = 0x82212668u, kSetGear = 0x82212DB0u, kSecondNeedle = 0x82212E18u;
inline constexpr uint32_t kSetUpDials = 0x82213C90u, kSetUpCarIcons = 0x82213DB0u;
inline constexpr uint32_t kRowCommit = 0x82212100u, kShowItem = 0x82213638u;
inline constexpr uint32_t kTimeDigits = 0x82213860u, kTimeDigitsAlt = 0x82213968u;
inline constexpr uint32_t kZoneIcons = 0x82212F00u;
inline constexpr uint32_t kSetUpMode1 = 0x822123C8u, kSetUpMode2 = 0x82214C88u, kSetUpMode4 = 0x822125B8u;
inline constexpr uint32_t kUpdateMode0 = 0x822151F8u, kUpdateMode3 = 0x822150A8u, kUpdateMode4 = 0x822150F8u;
inline constexpr uint32_t kRecordingNotice = 0x82212E60u;
inline constexpr uint32_t kSetMode = 0x822157A8u, kSetUpMode3 = 0x822155C0u, kCopyPeerName = 0x82215520u;
// The movie library, the sounds, the save and the data tables.
inline constexpr uint32_t kUpdate = 0x8211E1B8u, kDrawTarget = 0x8211BEE8u;
inline constexpr uint32_t kStop = 0x8211DE38u, kPlay = 0x8211D978u, kLoop = 0x8211DDD8u;
inline constexpr uint32_t kPlayNamed = 0x8211DAC8u, kStopNamed = 0x8211DF20u, kMoveNamed = 0x8211DCE8u;
inline constexpr uint32_t kStopAll = 0x8211DFF8u, kSetText = 0x8211C1F8u, kClearText = 0x8211C470u;
inline constexpr uint32_t kSetNodeText = 0x8211C7E8u, kSetItemName = 0x8211D930u, kSetTextShiftJis = 0x8211C2C8u;
inline constexpr uint32_t kPlayUi = 0x821103F0u, kSaveData = 0x82105620u, kItem = 0x82117178u;
inline constexpr uint32_t kFromTicks = 0x82101760u, kLapReset = 0x820FF5A0u, kLapTotal = 0x820FF628u;
inline constexpr uint32_t kTextConvert = 0x82296720u, kCopyLocalName = 0x82213A70u;
// The HUD's own steps reached by address.
inline constexpr uint32_t kGaugeSet = race_hud::fn::kGaugeSet, kShowSlot = race_hud::fn::kShowSlot;
inline constexpr uint32_t kRowStep = race_hud_modes::fn::kUpdateRacerBar, kLapRow = race_hud::fn::kShowSplits;
inline constexpr uint32_t kSetUpMode0 = race_hud_modes::fn::kSetUpMode0, kRacerRecords = race_hud::fn::kShowRacerSides;
}  // namespace fn

// The call log's labels.
namespace labels {
inline constexpr const char* kStop = "8211DE38";
inline constexpr const char* kStopNamed = "8211DF20";
inline constexpr const char* kPlayNamed = "8211DAC8 start animation";
inline constexpr const char* kPlay = "8211D978 start item animation";
inline constexpr const char* kSetNodeText = "8211C7E8 movie node";
}  // namespace labels

}  // namespace race_hud_panel
