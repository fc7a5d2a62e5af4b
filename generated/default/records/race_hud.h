// The in-race UI block and its HUD records: the block at the pointer
// 0x826D84F0 with the panel layout, the two-player readouts and the gauge
// view's slot; the needle gauge and the approaching bar; the digit pictures
// the HUD's rows show. The frames and the return addresses the title's
// layout does not fix are chosen here.
#pragma once

#include <cstdint>

namespace race_hud {

// RaceUi (1,040 bytes).
namespace ui {
inline constexpr uint32_t kPointer = 0x826D84F0u;
inline constexpr uint32_t kFlags = 8;
inline constexpr uint32_t kPanel = 16, kPanelBytes = 640;
inline constexpr uint32_t kHud = 656, kHudBytes = 348;
inline constexpr uint32_t kGaugeView = 1004, kGaugeViewBytes = 8;
inline constexpr uint32_t kMenus = 1012;  // seven menu block pointers to +1036
inline constexpr uint32_t kBytes = 1040;
static_assert(kPanel + kPanelBytes == kHud && kHud + kHudBytes == kGaugeView);
static_assert(kGaugeView + kGaugeViewBytes == kMenus && kMenus + 7 * 4 == kBytes);
}  // namespace ui

// HudGauge (112 bytes): up to 11 {x, y} points.
namespace gauge {
inline constexpr uint32_t kPoints = 0, kPointBytes = 8, kMaxPoints = 11;
inline constexpr uint32_t kLowest = 88, kHighest = 92, kInput = 96, kOutput = 100, kCount = 108;
inline constexpr uint32_t kBytes = 112;
static_assert(kPoints + kMaxPoints * kPointBytes == kLowest && kCount + 4 == kBytes);
}  // namespace gauge

// HudBar (40 bytes).
namespace bar {
inline constexpr uint32_t kLevel = 0, kLevelStep = 4, kTrail = 8, kTrailStep = 12;
inline constexpr uint32_t kLowest = 16, kHighest = 20, kTarget = 24, kReached = 28, kOwnerA = 32, kOwnerB = 36;
inline constexpr uint32_t kBytes = 40;
static_assert(kOwnerB + 4 == kBytes);
}  // namespace bar

// HudPanel (640 bytes at RaceUi + 16).
namespace panel {
inline constexpr uint32_t kOptionPicture = 12;
inline constexpr uint32_t kRacer = 16;
inline constexpr uint32_t kMainGauge = 20, kSecondGauge = 132;
inline constexpr uint32_t kBars = 244;
inline constexpr uint32_t kLevel = 404, kLevelFull = 408, kLevelEmpty = 412;
inline constexpr uint32_t kZoneMarkerState = 416, kZoneTable = 420, kZonesSetUp = 424, kZoneShown = 428;
inline constexpr uint32_t kView = 432, kCountdown = 436, kVehicle = 440, kRaceSide = 444, kMode = 448;
inline constexpr uint32_t kDrawMovie10 = 456, kMessage = 460, kSecondMovieActive = 468, kPictureShown = 472;
inline constexpr uint32_t kSlotKinds = 480, kCleared = 492;
inline constexpr uint32_t kSavedTexture = 588, kTarget = 592, kTargetWidth = 596, kTargetHeight = 600;
// The nine movie words, in the order HudPanel::Init finds them.
inline constexpr uint32_t kMovie10 = 604, kMovie0 = 608, kMovie11 = 612, kMovie3 = 616, kMovie2 = 620;
inline constexpr uint32_t kMovie13 = 624, kMovie1 = 628, kMovie12 = 632, kMovie19 = 636;
inline constexpr uint32_t kBytes = 640;
static_assert(kMainGauge + gauge::kBytes == kSecondGauge && kSecondGauge + gauge::kBytes == kBars);
static_assert(kBars + 4 * bar::kBytes == kLevel && kMovie19 + 4 == kBytes);
inline constexpr uint32_t kMovieIds[9] = {10, 0, 11, 3, 2, 13, 1, 12, 19};
}  // namespace panel

// RaceHud (348 bytes at RaceUi + 656).
namespace hud {
inline constexpr uint32_t kEntries = 0, kEntryBytes = 124;
inline constexpr uint32_t kEntryValue = 112, kEntryFull = 116, kEntryEmpty = 120;
inline constexpr uint32_t kBars = 248, kStates = 328, kCountdown = 336, kMode = 340, kRaceSide = 344;
inline constexpr uint32_t kBytes = 348;
static_assert(kEntries + 2 * kEntryBytes == kBars && kBars + 2 * bar::kBytes == kStates);
static_assert(kRaceSide + 4 == kBytes);
// The movies it draws.
inline constexpr uint32_t kReadoutMovie = 15, kCountdownMovie = 16;
}  // namespace hud

// Digit pictures: a group's first child field and child count; a node's
// visible word and picture word; the floats the readouts drive.
namespace node {
inline constexpr uint32_t kFill = 28, kAngle = 36, kFloat68 = 68, kVisible = 80;
inline constexpr uint32_t kFirstChild = 100, kChildCount = 104, kPicture = 108;
inline constexpr uint32_t kBlank = 0, kPoint = 11;
inline constexpr uint32_t kTopLevel = 0xFFFFFFFFu;  // item -1
}  // namespace node

// Title-image words the HUD reads.
namespace words {
inline constexpr uint32_t kZero = 0x82000A34u;        // float: the empty value
inline constexpr uint32_t kDigitBase = 0x8200F728u;   // double: the leading-zero test's base
inline constexpr uint32_t kTenths = 0x82001FD8u;      // float: slot limit, multiplier to tenths
inline constexpr uint32_t kHundredths = 0x82002A0Cu;  // float: multiplier to hundredths
inline constexpr uint32_t kDecimalTop = 0x8200F740u;  // float: the decimal readout's upper clamp
inline constexpr uint32_t kNeedleOffset = 0x8200F720u;  // float: added to the main needle
inline constexpr uint32_t kSpeedUnit = 0x8200A510u;   // double: km/h to the shown unit
}  // namespace words

// The countdown's beats by the animation's whole time, and their sounds.
namespace countdown {
inline constexpr uint32_t kBeat = 8, kGo = 9;
inline constexpr int32_t kBeats[3] = {60, 120, 180};
inline constexpr int32_t kGoTime = 240;
}  // namespace countdown

// The track zones the name display considers and their strings.
namespace zones {
inline constexpr uint32_t kPointer = 0x828161ECu;
inline constexpr uint32_t kFirstNamed = 32, kCount = 70;
inline constexpr uint32_t kFirstString = 1980;
inline constexpr uint32_t kNameField = 17;
}  // namespace zones

namespace fn {
inline constexpr uint32_t kGaugeSet = 0x82212118u, kBarApproach = 0x82211FB8u;
inline constexpr uint32_t kShowSpeedDigits = 0x82214260u, kShowSlotDecimal = 0x82214330u;
inline constexpr uint32_t kShowSlotInteger = 0x822144B0u, kShowSlotInteger150 = 0x822145A0u;
inline constexpr uint32_t kUpdateSlots = 0x82215160u, kSetMainNeedle = 0x82212D58u, kSetLevelBar = 0x82214698u;
inline constexpr uint32_t kShowSlot = 0x82212D08u;
inline constexpr uint32_t kStartCountdown = 0x82212270u, kUpdateCountdown = 0x822129A8u;
inline constexpr uint32_t kHudStartCountdown = 0x822159F0u, kHudUpdateCountdown = 0x82215DA8u;
inline constexpr uint32_t kHudStopCountdown = 0x82215D08u;
inline constexpr uint32_t kShowZoneName = 0x82213510u;
inline constexpr uint32_t kDraw = 0x822141E8u, kDrawMode1 = 0x82212908u, kDrawMode3 = 0x82212958u;
inline constexpr uint32_t kInit = 0x82215260u;
}  // namespace fn

// The panel's set-up steps and the two-player readouts' movie-15 steps.
namespace setup {
// The race-side record R (the record at 0x826D82E8 + 2184): per racer t a
// 972-byte block; the two-player readouts read its state value and bar value.
inline constexpr uint32_t kRacerStride = 972, kRacerState = 12, kRacerBarValue = 788;
// The race rules record's message number, which movie 10 shows.
inline constexpr uint32_t kRulesPointer = 0x826D82E8u, kRulesMessage = 7240;
// The view word: the viewports table's first record, its word +1860.
inline constexpr uint32_t kViewports = 0x826C2CE8u, kViewWord = 1860;
// Movie 0's texture table (its word +28) and the entry the camera picture takes.
inline constexpr uint32_t kTextureTable = 28, kPictureEntry = 224;  // entry 56
inline constexpr uint32_t kPictureCameraPass = 11;
// The level-0 description's width and height words.
inline constexpr uint32_t kDescWidth = 24, kDescHeight = 28;
// The racer side counts: RaceData's racer count and records; a record's side word.
inline constexpr uint32_t kRaceData = 0x826C5B2Cu;
inline constexpr uint32_t kRacerCount = 670408, kRacerRecords = 367336, kSideWord = 3924;
// The two-player readouts' state node and named animations per player.
inline constexpr uint32_t kStateField[2] = {11, 14};
inline constexpr uint32_t kStateAnimation[2] = {2, 4};
}  // namespace setup

namespace fn {
inline constexpr uint32_t kVehicle = 0x82212690u, kResetNodes = 0x822121C0u, kSetUp = 0x82212B68u;
inline constexpr uint32_t kShowViewPicture = 0x822135B0u, kShowRacerSides = 0x82213AE0u;
inline constexpr uint32_t kHudReset = 0x82215870u, kHudInitBar = 0x822157E8u, kHudSetUpMode0 = 0x82215A50u;
inline constexpr uint32_t kHudSetUpMode1 = 0x82215B48u, kHudHideNode1 = 0x82215C68u;
}  // namespace fn

namespace words {
inline constexpr uint32_t kBarLevelStep = 0x82002A60u;  // float: a two-player bar's level step per unit
inline constexpr uint32_t kBarTrailStep = 0x8200F724u;  // float: its trail step per unit
}  // namespace words

// The panel's per-tick vehicle readouts: the vehicle's words they carry.
namespace readouts {
inline constexpr uint32_t kGear = 2252, kLevel = 2420, kSecondNeedle = 2944, kCarEntry = 5712;
inline constexpr uint32_t kSlotInteger150 = 6252, kSlotInteger = 6256, kSlotDecimal = 6260;
inline constexpr uint32_t kEntryFlag = 3892;  // the car entry's word shown by node (-1, 13)
inline constexpr uint32_t kFlagField = 13;
// A lap record's splits and the rows of movie 12 that show their running total.
inline constexpr uint32_t kSplitCount = 60, kSplitRows = 4, kSplitDigits = 7;
inline constexpr uint32_t kFirstSplitField = 41, kSplitFieldStride = 8;
}  // namespace readouts

// The zone step and the zone set-up: the courses without zones, and the
// course's zone marker table by layout index (-1 takes index 2's table).
namespace zones {
inline constexpr uint32_t kRaceData = 0x826C5B2Cu, kCourse = 4;
inline constexpr uint32_t kFirstBareCourse = 8, kLastBareCourse = 10;
inline constexpr uint32_t kMarkerTableCount = 24, kMarkerTableBytes = 312;
inline constexpr uint32_t kMarkerTables[kMarkerTableCount] = {
    0x8200D9D0u, 0x8200DB08u, 0x8200DD78u, 0x8200DC40u, 0x8200DEB0u, 0x8200DFE8u, 0x8200E120u, 0x8200E258u,
    0x8200E390u, 0x8200E4C8u, 0x8200E600u, 0x8200E738u, 0x8200EAE0u, 0x8200EC18u, 0x8200E870u, 0x8200E9A8u,
    0x8200ED50u, 0x8200EE88u, 0x8200EFC0u, 0x8200F0F8u, 0x8200F230u, 0x8200F368u, 0x8200F4A0u, 0x8200F5D8u,
};
inline constexpr uint32_t kNoLayoutTable = kMarkerTables[2];
}  // namespace zones

namespace fn {
inline constexpr uint32_t kUpdateSpeed = 0x822153A0u, kUpdateZones = 0x82214718u, kSetUpZones = 0x822122B0u;
inline constexpr uint32_t kShowSplits = 0x82214BA8u;
}  // namespace fn

// The in-race UI block's creation and destruction: its pages, and the
// return addresses inside both (the creations and releases are consecutive
// calls).
namespace lifecycle {
inline constexpr uint32_t kCommit = 0x1000, kReadWrite = 4, kRelease = 0x8000;
namespace sites {
inline constexpr uint32_t kAlloc = 0x20, kFirstCreate = 0x34, kCallStride = 4, kInit = 0x60;
inline constexpr uint32_t kFirstRelease = 0x10, kShutdown = 0x38, kFree = 0x54;
}  // namespace sites
}  // namespace lifecycle

namespace fn {
inline constexpr uint32_t kUiCreate = 0x82211F40u, kUiDestroy = 0x82211D18u;
// The next functions: each site stays inside its function.
static_assert(kUiCreate + lifecycle::sites::kInit < kBarApproach);
static_assert(kUiDestroy + lifecycle::sites::kFree < 0x82211DA0u);
}  // namespace fn

// The panel's message watch and the two-player HUD of movie 15: each
// player's dial block (a HudGauge and the level bar's three floats), its row
// (a HudBar at +248 + 40i), the racer blocks' array at +344; player i's
// group in movie 15 is item 2 + i.
namespace two_player {
inline constexpr uint32_t kPlayers = 2, kFirstItem = 2;
// Fields of a player's group.
inline constexpr uint32_t kSpeedGroup = 2, kGear = 4, kFlag = 6, kNeedle = 7, kFace = 8;
// The rows' and the race times' panels; player i's row group (-1, 7 + i)
// and its bars from the group's first field f: f + 2 to f + 5.
inline constexpr uint32_t kRowsPanel = 0, kTimesPanel = 1, kFirstRowGroup = 7;
inline constexpr uint32_t kBarLow = 2, kBarCommitted = 3, kBarHigh = 4, kBarBand = 5;
inline constexpr uint32_t kBarPosition = 12;
// The row modes: 0 the rows, 1 the race times.
inline constexpr uint32_t kRowMode = 0, kTimesMode = 1;
inline constexpr uint32_t kSpeedLimit = 999;
inline constexpr uint32_t kEntryModel = 12;  // the car entry's model word
// The dial table: 16-byte rows by the car entry's model word (+0 the curve
// index into the three candidates, +4 + 4c the face for dial class c); the
// rows the title's table holds (past them a model word is taken as row 0).
inline constexpr uint32_t kDialTable = 0x8200F8A0u, kDialRowBytes = 16, kDialRows = 72;
inline constexpr uint32_t kCurves[3] = {0x8200F750u, 0x8200F7C0u, 0x8200F830u};
inline constexpr uint32_t kBandFactor = 0x8200F738u;  // double: the low band's share of the high end
inline constexpr uint32_t kBarLength = 0x8200F730u;   // float: the committed bar's length
inline constexpr uint32_t kOne = 0x82000A30u;         // float: one
}  // namespace two_player

// Steps whose place in the title's code our notes do not give: called at
// these marks, outside the code range, so that a call fails loudly (or
// reaches a test's fake) until the address is known.
namespace marks {
// Movie 10's message step (panel, message number or -1).
inline constexpr uint32_t kShowMessage = 0x83F000A0u;
}  // namespace marks

namespace fn {
inline constexpr uint32_t kWatchMessage = 0x82214238u;
inline constexpr uint32_t kUpdateSpeedReadout = 0x82216850u, kSetSpeedDigits = 0x82215E58u;
inline constexpr uint32_t kUpdatePlayerDial = 0x82215F60u, kSetPlayerGear = 0x82215FF8u;
inline constexpr uint32_t kSetPlayerFlagNode = 0x822160A0u, kSetUpPlayer = 0x822158E8u, kUpdateMovie15 = 0x82215D58u;
inline constexpr uint32_t kUpdateRows = 0x82216908u, kUpdatePlayerRow = 0x822161D0u, kCarHasContact = 0x82215820u;
inline constexpr uint32_t kResultsSetUp = 0x82216830u, kHideMode0Panel = 0x82215CB8u;
// What they call: the vehicle's look-up, speed and float, the bar, the dial
// class, the contact list, the row's commit and step, the movie's update.
inline constexpr uint32_t kVehicleGet = 0x820C0468u, kSpeedKmh = 0x820C0128u, kFloat2224 = 0x820C0140u;
inline constexpr uint32_t kHudSetBar = 0x82216118u, kCarDialClass = 0x82216B08u, kFirstContact = 0x820B7C90u;
inline constexpr uint32_t kRowCommit = 0x82212100u, kMovieUpdate = 0x8211E1B8u;
}  // namespace fn

}  // namespace race_hud

// The gauge HUD of movie 22 (the 8-byte view at RaceUi +1004 whose state is
// the 264-byte block and whose list gives the player's input): its creation,
// its display toggle, its readouts and its car icons with their values.
namespace race_hud {
namespace gauge_hud {
// The view and its two blocks from operator new.
inline constexpr uint32_t kState = 0, kList = 4;
inline constexpr uint32_t kStateBytes = 264, kListBytes = 72;
// The state's words (the full display with the panel off when zero).
inline constexpr uint32_t kPanelSwitch = 0, kLevel = 228, kLevelFull = 232, kLevelThreshold = 236;
inline constexpr uint32_t kVehicle = 240, kSlots = 244, kSlotCount = 3, kDisplay = 256, kRacer = 260;
static_assert(kSlots + 4 * kSlotCount == kDisplay && kRacer + 4 == kStateBytes);
// The list's words set before its initialisation: item storage and pad slot.
inline constexpr uint32_t kListItems = 68, kListPad = 60;
// MenuList::Init's arguments: one item in one row, no wrap, the in-race
// actions (next, previous, sideways -/+, first, second); the last two in the
// ninth and tenth argument words of the frame.
inline constexpr uint32_t kListCount = 1, kListRows = 1, kListWrap = 0;
inline constexpr uint32_t kListActions[6] = {154, 153, 155, 156, 159, 158};
inline constexpr uint32_t kNinthArgument = 84, kTenthArgument = 92;

// Movie 22's nodes: top-level layouts, digit groups and bars; item 7 the
// car icons and their values.
namespace nodes {
inline constexpr uint32_t kMovie = 22;
inline constexpr uint32_t kFull = 1, kSpeedOnly = 2, kPanel = 3, kSpeedOnlyDigits = 4;
inline constexpr uint32_t kInputBarA = 16, kInputBarB = 17, kSpeedDigits = 21, kLevelBar = 30;
inline constexpr uint32_t kIconItem = 7, kIndicator = 1, kFirstIcon = 9, kFirstValue = 12;
}  // namespace nodes

// The digit groups' limits (unsigned: a larger value leaves the digits).
inline constexpr uint32_t kSpeedLimit = 999, kKindTwoLimit = 149;
// Kind 2's icon picture.
inline constexpr uint32_t kKindTwoPicture = 2;

// The car entry (the vehicle's +5712) words the icons are chosen from: five
// kind words 12 bytes apart and the model word; kind words 1 to 4 and the
// model that sets the indicator.
namespace icons {
inline constexpr uint32_t kCarEntry = 5712, kFirstKindWord = 1832, kKindWordStride = 12, kKindWords = 5;
inline constexpr uint32_t kModel = 12, kIndicatorModel = 10;
inline constexpr uint32_t kIndicatorKind = 1, kFirstIconKind = 2;  // kind words 2, 3, 4 give icon kinds 0, 1, 2
inline constexpr uint32_t kEmpty = 0xFFFFFFFFu;                    // -1
}  // namespace icons

namespace fn {
// Built here.
inline constexpr uint32_t kCreate = 0x82216A60u, kUpdateMovie = 0x82216C00u, kSpeedDigits = 0x82216E00u;
inline constexpr uint32_t kSpeedOnlyDigits = 0x82216EE8u, kLevelBar = 0x822175A0u, kBarA = 0x82217638u;
inline constexpr uint32_t kBarB = 0x82217690u, kToggle = 0x82217778u, kValue2 = 0x82217270u;
inline constexpr uint32_t kSetUpIcons = 0x822178A0u, kUpdateSlots = 0x82217A30u;
// Called here.
inline constexpr uint32_t kOperatorNew = 0x825A6880u, kListInit = 0x8220BAC0u, kMovieUpdate = 0x8211E1B8u;
inline constexpr uint32_t kSpeedKmh = 0x820C0128u, kShowSlot = 0x82217380u;
inline constexpr uint32_t kValue0 = 0x82216FD0u, kValue1 = 0x82217168u;
}  // namespace fn
}  // namespace gauge_hud
}  // namespace race_hud
