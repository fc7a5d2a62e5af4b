// The race flow's records: the module record the race builds for it, the
// race object's active racers it walks, the vehicle and AI driver words it
// reads and marks, the pads it reads, and the code addresses its calls
// return to. Shared by the translated race flow and its natives.
#pragma once

#include <cstdint>

#include "records/race_data.h"
#include "records/race_object.h"

namespace race_flow {

// The race flow module record (9,620 bytes, at +97,548 of the race's task
// block): a MessageHandlers table, then the flow's own words.
namespace module {
inline constexpr uint32_t kEntries = 0;         // 200 handler entries of 48 bytes
inline constexpr uint32_t kEntryCount = 9600;   // 53 after the build
inline constexpr uint32_t kState = 9604;        // 1 after the build
inline constexpr uint32_t kFlags = 9608;        // kHeldStart; 0 after the build
inline constexpr uint32_t kFirstPlayer = 9612;  // local player number of the first player's car: 0
inline constexpr uint32_t kSecondPlayer = 9616; // of the second player's car: 1, or 0 in an online race
inline constexpr uint32_t kSize = 9620;
inline constexpr uint32_t kHeldStart = 0x1;
inline constexpr uint32_t kTaskBlockOffset = 97548;
inline constexpr uint32_t kRegisteredEntries = 53;
inline constexpr uint32_t kInitialState = 1;
}  // namespace module

// The states the handlers name themselves.
namespace state {
inline constexpr uint32_t kIdle = 3;  // RaceFlow::OnState32 returns here
}  // namespace state

// The message RaceFlow::OnState23 posts when a replay is asked to start.
inline constexpr uint32_t kReplayMessage = 34;
// The pause messages of a player's pad: 30 (local player 1 only) then 29.
inline constexpr uint32_t kPauseMessage = 29;
inline constexpr uint32_t kSecondPlayerPauseMessage = 30;

// The race object (pointer at guest 0x826D82F4): the active racers.
namespace race_object {
using ::race_object::kPointer;
inline constexpr uint32_t kActiveEntries = ::race_object::kActive;  // u32 address of racer slot i's entry at + 4i
using ::race_object::kRacerCount;  // Race::RacerCount
}  // namespace race_object

// RacerEntry (28 bytes), as the race flow reads it.
namespace racer_entry {
using ::racer_entry::kSize;
using ::racer_entry::kFlags;
using ::racer_entry::kVehicle;                   // u32 vehicle index
inline constexpr uint32_t kVehicleLowByte = ::racer_entry::kVehicle + 3;  // its low byte, big-endian
using ::racer_entry::kCarEntry;                  // u32 index of the race data car entry
inline constexpr uint32_t kRacing = 0x10;        // with kHeld clear: hold 0
inline constexpr uint32_t kHeld = 0x4000;
}  // namespace racer_entry

// The race rules record (pointer at guest 0x826D82E8): the race's tick counter.
namespace race_rules {
inline constexpr uint32_t kPointer = 0x826D82E8u;
inline constexpr uint32_t kClock = 6116;
// One 972-byte block per racer key; a racer's rules word lies at +2,972 +
// key x 972 (exchanged online, cleared by the racers' driving tick).
inline constexpr uint32_t kBlockSize = 972;
inline constexpr uint32_t kRulesWord = 2972;
}  // namespace race_rules

// The vehicle record's words the race flow reads and marks.
namespace vehicle {
inline constexpr uint32_t kTableWord = 0x826C2E34u;
inline constexpr uint32_t kSize = 6272;
inline constexpr uint32_t kStarted = 2249;     // u8
inline constexpr uint32_t kGear = 2252;        // s32, -1 in reverse gear
inline constexpr uint32_t kStageByte = 2384;   // u8: 1 while a racer of the current stage
inline constexpr uint32_t kFlags = 6148;       // u32: kFirstPlayer, kSecondPlayer
inline constexpr uint32_t kDistanceFigure = 6244;  // f32, added to the save's totals at the race's end
inline constexpr uint32_t kFirstPlayer = 0x1;
inline constexpr uint32_t kSecondPlayer = 0x80;
inline constexpr uint32_t kReverseGear = 0xFFFFFFFFu;
}  // namespace vehicle

// The AI driver table: seven records by vehicle index.
namespace ai_driver {
inline constexpr uint32_t kTableWord = 0x826C6074u;
inline constexpr uint32_t kSize = 6160;
}  // namespace ai_driver

// The bits of the race flags word (race data +367,332) the race flow reads.
namespace race_bits {
inline constexpr uint32_t kRecord = 0x20;
inline constexpr uint32_t kPlayBack = 0x40;
inline constexpr uint32_t kControlOff = 0x100;         // player control off, AI control suspended
inline constexpr uint32_t kPlaybackRanOut = 0x20000;   // also the replay request RaceFlow::OnState23 clears
inline constexpr uint32_t kCountingOff = 0x80000000u;
}  // namespace race_bits

// The race data words the player update raises and tests.
inline constexpr uint32_t kReleaseCounter = 670424;
inline constexpr uint32_t kOnlineOrigin = 6;    // set-up origin of an online race
inline constexpr uint32_t kCountingOrigin = 1;  // the release counter runs only under it

// CarInput bits the race flow writes.
namespace input_bits {
inline constexpr uint32_t kButton6 = 0x1;
inline constexpr uint32_t kButton7 = 0x2;
inline constexpr uint32_t kThrottleOn = 0x4;
inline constexpr uint32_t kBraking = 0x8;
inline constexpr uint32_t kButton5 = 0x40;
inline constexpr uint32_t kButton8 = 0x80;
inline constexpr uint32_t kButton9 = 0x100;
inline constexpr uint32_t kReverse = 0x200;  // also slot 4's held button
inline constexpr uint32_t kPause = 0x1000;
inline constexpr uint32_t kPedal3On = 0x8000;
inline constexpr uint32_t kButton13 = 0x10000;
inline constexpr uint32_t kButton10 = 0x20000;
inline constexpr uint32_t kAxisFromPad = 0x01000000;    // source kind 0 of an axis
inline constexpr uint32_t kAxisFromStick = 0x02000000;  // source kind 1
inline constexpr uint32_t kThrottleKind0 = 0x04000000;
inline constexpr uint32_t kThrottleKind1 = 0x08000000;
inline constexpr uint32_t kBrakeKind0 = 0x10000000;
inline constexpr uint32_t kBrakeKind1 = 0x20000000;
inline constexpr uint32_t kPedal3Kind0 = 0x40000000;
inline constexpr uint32_t kPedal3Kind1 = 0x80000000u;
inline constexpr uint32_t kReplayedFromPad = 0xC0;  // bits a playback keeps from the live pad
}  // namespace input_bits

// The pads: player p's pad index, and pad n's action-mapper entry {mapper,
// inactive word}.
namespace pads {
inline constexpr uint32_t kPadMap = 0x826BABA4u;
inline constexpr uint32_t kMapperTable = 0x826BAB80u;
inline constexpr uint32_t kEntrySize = 8;
inline constexpr uint32_t kEntryInactive = 4;  // 1: the mapper is not asked
inline constexpr uint32_t kOnlineHoldA = 0x826C7960u;  // either non-zero holds the pad off
inline constexpr uint32_t kOnlineHoldB = 0x826C7964u;
// The pad tests' input objects: the owner (word at 0x826BAB78) gives the
// input manager through its slot 9, the manager the physical pad of a pad
// number (given by address) through its slot 5.
inline constexpr uint32_t kManagerPadSlot = 5;
inline constexpr uint32_t kPadStatus = 4;       // u32 physical pad status, bit 0: connected
inline constexpr uint32_t kPadState = 193;      // u8 physical pad state, bit 0x2: a wheel
inline constexpr uint32_t kConnectedBit = 0x1;
inline constexpr uint32_t kWheelBit = 0x2;
}  // namespace pads

// ActionMapper virtual slots (byte offsets in its virtual table) by read kind.
namespace mapper_slot {
inline constexpr uint32_t kAnalogFloat = 20;  // kind 4
inline constexpr uint32_t kHeld = 32;         // kind 0
inline constexpr uint32_t kPressed = 40;      // kind 1
inline constexpr uint32_t kFired = 48;        // kind 2
inline constexpr uint32_t kAnalogRaw = 56;    // kind 3
}  // namespace mapper_slot

// Read kinds of PlayerInput::Read.
namespace read_kind {
inline constexpr uint32_t kHeld = 0;
inline constexpr uint32_t kPressed = 1;
inline constexpr uint32_t kFired = 2;
inline constexpr uint32_t kAnalogRaw = 3;
inline constexpr uint32_t kAnalogFloat = 4;
inline constexpr uint32_t kCount = 5;  // kinds 5 and above read nothing
}  // namespace read_kind

// PlayerInput::Control's switch: the title's table of 31 bytes at guest
// 0x82006978, byte c (read with lbz) the byte offset of control c's case
// from kCaseBase, the first case's code address inside PlayerInput::Control
// (control c's case is at kCaseBase + byte c). The table holds bytes, not
// code addresses, so that it fits before the next title word used, the
// static initialisers' float at 0x8200699C: it ends at 0x82006996.
// Control 0's case is the one that control numbers above 30 reach without
// the table: nothing read, r3 = 0. Case 1 calls the pair read of control 1
// (kPairReadOfControl1); the others read their action, or their pair of
// actions, themselves.
namespace control_switch {
inline constexpr uint32_t kTable = 0x82006978u;
inline constexpr uint32_t kEntries = 31;
inline constexpr uint32_t kNextTitleWord = 0x8200699Cu;
static_assert(kTable + kEntries <= kNextTitleWord);
inline constexpr uint32_t kCaseBase = 0x82102508u;
inline constexpr uint32_t kNoRead = 0x821025F8u;
inline constexpr uint32_t kCases[kEntries] = {
    kNoRead,      // 0
    kCaseBase,    // 1
    0x82102510u,  // 2
    0x82102518u,  // 3
    0x82102520u,  // 4
    0x82102528u,  // 5
    0x82102530u,  // 6
    0x82102538u,  // 7
    0x82102540u,  // 8
    0x82102548u,  // 9
    0x82102550u,  // 10
    0x82102558u,  // 11
    0x82102560u,  // 12
    0x82102568u,  // 13
    0x82102570u,  // 14
    0x82102578u,  // 15
    0x82102580u,  // 16
    0x82102588u,  // 17
    0x82102590u,  // 18
    0x82102598u,  // 19
    0x821025A0u,  // 20
    0x821025A8u,  // 21
    0x821025B0u,  // 22
    0x821025B8u,  // 23
    0x821025C0u,  // 24
    0x821025C8u,  // 25
    0x821025D0u,  // 26
    0x821025D8u,  // 27
    0x821025E0u,  // 28
    0x821025E8u,  // 29
    0x821025F0u,  // 30
};
// Byte c of the table: control c's case as an offset from kCaseBase.
constexpr uint8_t OffsetOf(uint32_t control) {
    return static_cast<uint8_t>(kCases[control] - kCaseBase);
}
static_assert([] {
    for (const uint32_t code : kCases)
        if (code < kCaseBase || code - kCaseBase > 0xFFu) return false;
    return true;
}());
}  // namespace control_switch

// Save data (SaveData::Of(0)): a player's settings bytes and control slots.
namespace save_controls {
inline constexpr uint32_t kSettings = 129152;      // three bytes a player, + 3p
inline constexpr uint32_t kControls = 129160;      // 30 u32 a player, + 120p
inline constexpr uint32_t kPlayerStride = 120;
inline constexpr uint32_t kWheelSlots = 60;        // a wheel's slots follow the pad's
inline constexpr uint32_t kLastControl = 30;
inline constexpr uint32_t kSettingsCount = 3;
}  // namespace save_controls

// PlayerControl::ReadPad's control slots (word n of the player's pad or
// wheel slots) and the steering pair it asks first.
namespace pad_slot {
inline constexpr uint32_t kSteering = 0;   // analog
inline constexpr uint32_t kThrottle = 1;   // analog
inline constexpr uint32_t kBrake = 2;      // analog
inline constexpr uint32_t kPedal3 = 3;     // analog
inline constexpr uint32_t kButton4 = 4;    // held: kReverse
inline constexpr uint32_t kButton5 = 5;    // pressed
inline constexpr uint32_t kButton6 = 6;    // pressed
inline constexpr uint32_t kButton7 = 7;    // pressed
inline constexpr uint32_t kButton8 = 8;    // held
inline constexpr uint32_t kButton9 = 9;    // held
inline constexpr uint32_t kButton10 = 10;  // held
inline constexpr uint32_t kStick2 = 12;    // analog
inline constexpr uint32_t kButton13 = 13;  // pressed
inline constexpr uint32_t kPause = 14;     // pressed
inline constexpr uint32_t kSteeringPair = 1;  // the control number read before slot 0

// The buttons, in the order the pad read reads them: slot, read kind, the
// input bit a non-zero button word sets.
struct Button {
    uint32_t slot;
    uint32_t kind;
    uint32_t bit;
};
inline constexpr Button kButtons[] = {
    {kButton6, read_kind::kPressed, input_bits::kButton6},
    {kButton7, read_kind::kPressed, input_bits::kButton7},
    {kButton4, read_kind::kHeld, input_bits::kReverse},
    {kButton5, read_kind::kPressed, input_bits::kButton5},
    {kButton8, read_kind::kHeld, input_bits::kButton8},
    {kButton9, read_kind::kHeld, input_bits::kButton9},
    {kButton10, read_kind::kHeld, input_bits::kButton10},
    {kButton13, read_kind::kPressed, input_bits::kButton13},
};
}  // namespace pad_slot

// The shaping of ReadPad's axes: a gain in hundredths, a dead zone taken
// off toward 0, the rest scaled back to 0 .. kAxisMax.
namespace pad_curves {
inline constexpr int32_t kGainScale = 100;
inline constexpr int32_t kAxisMax = 32767;
inline constexpr int32_t kPedalGain = 110;
inline constexpr int32_t kPedalDeadZone = 5000;
inline constexpr int32_t kPadSteerGain = -110;
inline constexpr int32_t kPadSteerDeadZone = 5000;
inline constexpr int32_t kWheelSteerGain = -130;
inline constexpr int32_t kWheelSteerDeadZone = 1000;
inline constexpr int32_t kStickGain = -110;
inline constexpr int32_t kStickDeadZone = 7500;
}  // namespace pad_curves

// Title constants: K30 (the reverse speed limit) and K34 (zero).
inline constexpr uint32_t kK30 = 0x82000A30u;
inline constexpr uint32_t kK34 = 0x82000A34u;

// The translated frames (bytes below the caller's r1).
namespace frame {
inline constexpr uint32_t kOnSetUp = 192;
inline constexpr uint32_t kOnState23 = 192;
inline constexpr uint32_t kOnState16 = 208;
inline constexpr uint32_t kOnState22 = 208;
inline constexpr uint32_t kOnState34 = 128;
inline constexpr uint32_t kOnState32 = 96;
inline constexpr uint32_t kHoldAll = 112;
inline constexpr uint32_t kClearAllRecords = 144;
inline constexpr uint32_t kGroupDriver = 144;  // AllByAi and the three Players drivers
inline constexpr uint32_t kAllByAiRacing = 128;
inline constexpr uint32_t kDriveByAi = 160;
inline constexpr uint32_t kDriveByAiWithPad = 192;
inline constexpr uint32_t kDriveCar = 144;
inline constexpr uint32_t kRead = 96;
inline constexpr uint32_t kControl = 112;   // PlayerInput::Control: its reads run at r1 - kControl
inline constexpr uint32_t kPairRead = 112;  // the pair read of control 1, below kControl
inline constexpr uint32_t kUpdateIdle = 96;
inline constexpr uint32_t kStageCopy = 80;  // where the handlers copy the current stage
// CarInputs::Create, ::Destroy and ::ClearAll walk the car-input table on a
// frame of their own, r31 and r30 saved.
inline constexpr uint32_t kCarInputTable = 112;
// PlayerControl::Update: r25 to r31 saved below the LR word; the tick's
// input at +80 (ReadPad fills it, the recordings replace it, the car-input
// slot takes it).
inline constexpr uint32_t kPlayerUpdate = 176;
inline constexpr uint32_t kPlayerUpdateInput = 80;
inline constexpr uint32_t kPlayerUpdateSaved = 7;
inline constexpr uint32_t kReadPad = 288;   // PlayerControl::ReadPad
inline constexpr uint32_t kPadTest = 112;   // Pad::IsConnected, Pad::IsWheel
// PlayerControl::ReadPad's frame words (from its r1): the current stage
// copied at kStageCopy (online races only), the axis and button locals the
// reads write, the vehicle index AiDriver::Of reads by address; r20 to r31
// saved below the LR word.
namespace read_pad {
inline constexpr uint32_t kAxis = 160;
inline constexpr uint32_t kButton = 164;
inline constexpr uint32_t kVehicleIndex = 168;
inline constexpr uint32_t kSavedRegisters = 12;
}  // namespace read_pad
// The pad tests' frame words: the pad number the manager reads, the status
// word the physical pad's status leaves.
namespace pad_test {
inline constexpr uint32_t kPadNumber = 80;
inline constexpr uint32_t kStatus = 84;
}  // namespace pad_test
}  // namespace frame

// Return addresses the natives hand their guest calls (as the translated
// callers' call sites).
namespace return_address {
inline constexpr uint32_t kReadFlag = 0x82102468u;    // kinds 0 to 2
inline constexpr uint32_t kReadRaw = 0x82102400u;     // kind 3
inline constexpr uint32_t kReadFloat = 0x821023D0u;   // kind 4
inline constexpr uint32_t kDriveByAi = 0x8215F9A8u;
inline constexpr uint32_t kDriveByAiWithPad = 0x8215F820u;
inline constexpr uint32_t kUpdateIdle = 0x82160404u;
// The pad tests' two virtual calls (the owner's, then the manager's).
inline constexpr uint32_t kIsConnectedOwner = 0x8209F36Cu;
inline constexpr uint32_t kIsConnectedManager = 0x8209F380u;
inline constexpr uint32_t kIsWheelOwner = 0x8209F3E4u;
inline constexpr uint32_t kIsWheelManager = 0x8209F3F8u;
}  // namespace return_address

// Guest functions the race flow calls or registers.
inline constexpr uint32_t kDriveCar = 0x8215F678u;     // AiDriver::DriveCar
inline constexpr uint32_t kUpdateIdle = 0x821399A8u;   // AiDriver::UpdateIdle
inline constexpr uint32_t kStagesCopy = 0x820FFD88u;   // Stages::Copy, the wrapped draw step
inline constexpr uint32_t kEmptyFunction = 0x82106540u;
inline constexpr uint32_t kPlayerInputRead = 0x82102350u;     // PlayerInput::Read
inline constexpr uint32_t kPlayerInputControl = 0x82102488u;  // PlayerInput::Control
inline constexpr uint32_t kPairReadOfControl1 = 0x821024D0u;  // called by control 1's case

}  // namespace race_flow
