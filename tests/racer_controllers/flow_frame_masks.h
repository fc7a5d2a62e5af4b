// The words of the race flow's translated frames that the natives do not
// write, for the comparisons of a native against its translated form: one
// function per translated function, given the r1 it is entered with (its
// caller's stack pointer), adding its frame's words and those of the
// translated callees it opens below it.
//
// Masked: every frame's LR word and register saves (the translated callers'
// registers); the back chains the natives do not write (all but
// RacerControl::DriveByAi's, the pad overlay's and PlayerInput::Read's); and
// the scratch the natives do not build: the pad overlay's work record (the
// native lays the pad over the AI's output and writes the record straight
// into the car input) and the current stage the handlers and an online pad
// read copy into their frames (the natives read it in place).
// AiDriver::DriveCar's LR word is the return address both forms hand it and
// stays compared.
#pragma once

#include <cstdint>
#include <vector>

#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/differential.h"
#include "support/race_flow_image.h"

namespace frame_masks {

using test_support::ScratchMask;
namespace fr = ::race_flow::frame;

// The registers each translated frame saves below its LR word.
inline constexpr unsigned kDriveByAiSaved = 1;          // r31
inline constexpr unsigned kDriveByAiWithPadSaved = 3;   // r31 to r29
inline constexpr unsigned kDriveCarSaved = 4;           // r31 to r28
inline constexpr unsigned kControlSaved = 4;            // r31 to r28
inline constexpr unsigned kPairReadSaved = 3;           // r31 to r29
inline constexpr unsigned kReadSaved = 1;               // r31
inline constexpr unsigned kLoopSaved = 1;               // HoldAll, ClearAllRecords: r31
inline constexpr unsigned kCarInputTableSaved = 2;      // r31, r30
inline constexpr unsigned kAllByAiSaved = 4;
inline constexpr unsigned kPlayersAndHeldAiSaved = 6;
inline constexpr unsigned kPlayersAndAiSaved = 7;
inline constexpr unsigned kPlayersAndAiNoPauseSaved = 6;
inline constexpr unsigned kOnSetUpSaved = 2;
inline constexpr unsigned kOnState16Saved = 1;
inline constexpr unsigned kOnState22Saved = 3;
inline constexpr unsigned kOnState23Saved = 3;
inline constexpr unsigned kOnState34Saved = 2;

// The pad overlay's work record, from its own r1.
inline constexpr uint32_t kWorkRecord = 96;

// A translated frame of `size` bytes below `r1` saving `saved` registers:
// its LR word and the saves below it, and its back chain unless the native
// writes it.
inline void AddFrame(ScratchMask& mask, uint32_t r1, uint32_t size, unsigned saved, bool back_chain = true) {
    mask.ranges.push_back({r1 - 8 - 8 * saved, 8 * saved + 4});
    if (back_chain) mask.ranges.push_back({r1 - size, 4});
}

// AiDriver::DriveCar: its saves hold the translated caller's registers; its
// back chain and LR word are the same in both forms.
inline void AddDriveCar(ScratchMask& mask, uint32_t r1) { mask.ranges.push_back({r1 - 8 - 8 * kDriveCarSaved, 8 * kDriveCarSaved}); }

inline void AddDriveByAi(ScratchMask& mask, uint32_t r1) {
    AddFrame(mask, r1, fr::kDriveByAi, kDriveByAiSaved, false);
    AddDriveCar(mask, r1 - fr::kDriveByAi);
}

// PlayerInput::Control, the pair read under it and Read under either.
inline void AddControl(ScratchMask& mask, uint32_t r1) {
    AddFrame(mask, r1, fr::kControl, kControlSaved);
    const uint32_t reads = r1 - fr::kControl;
    AddFrame(mask, reads, fr::kPairRead, kPairReadSaved);
    AddFrame(mask, reads, fr::kRead, kReadSaved, false);
    AddFrame(mask, reads - fr::kPairRead, fr::kRead, kReadSaved, false);
}

inline void AddDriveByAiWithPad(ScratchMask& mask, uint32_t r1) {
    AddFrame(mask, r1, fr::kDriveByAiWithPad, kDriveByAiWithPadSaved, false);
    const uint32_t own = r1 - fr::kDriveByAiWithPad;
    mask.ranges.push_back({own + kWorkRecord, race_data::car_input::kSize});
    AddDriveCar(mask, own);
    AddControl(mask, own);
}

// PlayerControl::ReadPad, the pad tests and the control reads under it;
// its stage copy where it makes one (an online race).
inline void AddReadPad(ScratchMask& mask, uint32_t r1, bool stage_copy) {
    AddFrame(mask, r1, fr::kReadPad, fr::read_pad::kSavedRegisters);
    const uint32_t below = r1 - fr::kReadPad;
    AddFrame(mask, below, fr::kPadTest, 0);
    AddControl(mask, below);
    if (stage_copy) mask.ranges.push_back({below + fr::kStageCopy, race_data::stages::kRecordSize});
}

// PlayerControl::Update and its pad read under it.
inline void AddPlayerUpdate(ScratchMask& mask, uint32_t r1, bool online) {
    AddFrame(mask, r1, fr::kPlayerUpdate, fr::kPlayerUpdateSaved);
    AddReadPad(mask, r1 - fr::kPlayerUpdate, online);
}

inline void AddHoldAll(ScratchMask& mask, uint32_t r1) {
    AddFrame(mask, r1, fr::kHoldAll, kLoopSaved);
    AddDriveByAi(mask, r1 - fr::kHoldAll);
}

inline void AddClearAllRecords(ScratchMask& mask, uint32_t r1) {
    AddFrame(mask, r1, fr::kClearAllRecords, kLoopSaved);
}

// What a racer-group driver calls under its frame: DriveByAi for the AI
// cars, the pad overlay or the player update for the players.
struct GroupCallees {
    bool ai_cars = false;
    bool players = false;
    bool pad_overlay = false;
    bool online = false;
};

// A racer-group driver saving `saved` registers, with the callees it calls.
inline void AddGroupDriver(ScratchMask& mask, uint32_t r1, unsigned saved, const GroupCallees& callees) {
    AddFrame(mask, r1, fr::kGroupDriver, saved);
    const uint32_t below = r1 - fr::kGroupDriver;
    if (callees.ai_cars) AddDriveByAi(mask, below);
    if (!callees.players) return;
    if (callees.pad_overlay) {
        AddDriveByAiWithPad(mask, below);
    } else {
        AddPlayerUpdate(mask, below, callees.online);
    }
}

// A racer-group driver saving `saved` registers over `racers`: each AI
// car's DriveByAi and each player's pad overlay or player update.
inline void AddGroupDriver(ScratchMask& mask, uint32_t r1, unsigned saved,
                           const std::vector<test_support::race_flow::Racer>& racers, bool pad_overlay, bool online) {
    constexpr uint32_t kPlayers = ::race_flow::vehicle::kFirstPlayer | ::race_flow::vehicle::kSecondPlayer;
    GroupCallees callees{.pad_overlay = pad_overlay, .online = online};
    for (const auto& racer : racers) {
        if ((racer.vehicle_flags & kPlayers) == 0) {
            callees.ai_cars = true;
        } else {
            callees.players = true;
        }
    }
    AddGroupDriver(mask, r1, saved, callees);
}

// The race a handler runs on: what picks its branch and its group driver.
struct Race {
    std::vector<test_support::race_flow::Racer> racers;
    uint32_t origin = 1;
    uint32_t stage_type = 0;
};

// The state handler at guest `handler`, entered at `r1` by the pump, its
// callees included. Handlers that stay translated in both forms (OnState14,
// OnState32, the empty function) add nothing.
inline void AddStateHandler(ScratchMask& mask, uint32_t handler, uint32_t r1, const Race& race) {
    const bool online = race.origin == ::race_flow::kOnlineOrigin;
    const bool type2or3 = (race.stage_type & ~1u) == 2;
    const bool type1_or_offline = !online || race.stage_type == 1;
    const bool held_start = !type2or3 && type1_or_offline;
    const auto stage_copy = [&](uint32_t own) {
        mask.ranges.push_back({own + fr::kStageCopy, race_data::stages::kRecordSize});
    };
    switch (handler) {
        case 0x8215F728u: {  // RaceFlow::OnSetUp, CarInputs::Create under it
            AddFrame(mask, r1, fr::kOnSetUp, kOnSetUpSaved);
            const uint32_t own = r1 - fr::kOnSetUp;
            AddFrame(mask, own, fr::kCarInputTable, kCarInputTableSaved);
            stage_copy(own);
            break;
        }
        case 0x8215F5E8u:  // RaceFlow::OnEnd: CarInputs::Destroy on the pump's frame
            AddFrame(mask, r1, fr::kCarInputTable, kCarInputTableSaved);
            break;
        case 0x8215FC28u:  // RaceFlow::OnHold: HoldAll on the pump's frame
            AddHoldAll(mask, r1);
            break;
        case 0x82160940u:  // RaceFlow::OnState7: PlayersAndHeldAi on the pump's frame
            AddGroupDriver(mask, r1, kPlayersAndHeldAiSaved, race.racers, false, online);
            break;
        case 0x8215FB90u: {  // RaceFlow::OnState16
            AddFrame(mask, r1, fr::kOnState16, kOnState16Saved);
            const uint32_t own = r1 - fr::kOnState16;
            if (held_start) {
                AddHoldAll(mask, own);
            } else {
                AddClearAllRecords(mask, own);
            }
            stage_copy(own);
            break;
        }
        case 0x82160948u: {  // RaceFlow::OnState22: AllByAi or PlayersAndAiNoPause
            AddFrame(mask, r1, fr::kOnState22, kOnState22Saved);
            const uint32_t own = r1 - fr::kOnState22;
            AddGroupDriver(mask, own, held_start ? kAllByAiSaved : kPlayersAndAiNoPauseSaved, race.racers, held_start,
                           online);
            stage_copy(own);
            break;
        }
        case 0x821609E0u: {  // RaceFlow::OnState23: PlayersAndAi or PlayersAndAiNoPause
            AddFrame(mask, r1, fr::kOnState23, kOnState23Saved);
            const uint32_t own = r1 - fr::kOnState23;
            AddGroupDriver(mask, own, type1_or_offline ? kPlayersAndAiSaved : kPlayersAndAiNoPauseSaved, race.racers,
                           false, online);
            stage_copy(own);
            break;
        }
        case 0x8215FC38u: {  // RaceFlow::OnState34
            AddFrame(mask, r1, fr::kOnState34, kOnState34Saved);
            AddDriveByAi(mask, r1 - fr::kOnState34);
            break;
        }
        default:
            break;
    }
}

}  // namespace frame_masks
