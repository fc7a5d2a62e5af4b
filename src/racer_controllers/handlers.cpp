#include "racer_controllers/handlers.h"

#include <array>
#include <optional>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "racer_controllers/group_drivers.h"
#include "racer_controllers/input_clear.h"
#include "racer_controllers/racer_control.h"
#include "racer_controllers/racer_loop.h"
#include "racer_controllers/recordings.h"
#include "racer_controllers/stage_copy.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "vehicle_accessors/race_members.h"
#include "vehicle_accessors/vehicle_members.h"

namespace racer_controllers {
namespace {

namespace rd = race_data;
namespace ci = race_data::car_input;
namespace rf = race_flow;
namespace fr = race_flow::frame;

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

uint32_t RaceData(uint8_t* base) { return Word(base, rd::kPointer); }
uint32_t StageList(uint8_t* base) { return RaceData(base) + rd::kStages; }

bool OnlineOrigin(uint8_t* base) { return Word(base, RaceData(base) + rd::kSetupOrigin) == rf::kOnlineOrigin; }

// Neither the set-up origin of an online race nor a stage type other than 1
// in one: the players are held at the start. Read in the translated order
// (the origin first, the copy's type only in an online race).
bool NotOnlineOrTypeOne(uint8_t* base, uint32_t frame) {
    return !OnlineOrigin(base) || CopiedStageType(base, frame) == 1;
}

// The held start of OnSetUp, OnState16 and OnState22, after
// Stages::IsType2Or3 of the current stage answered `type2or3`.
bool HeldStart(uint8_t* base, uint32_t type2or3, uint32_t frame) {
    return type2or3 == 0 && NotOnlineOrTypeOne(base, frame);
}

uint32_t CurrentIsType2Or3(uint8_t* base) {
    return vehicle_accessors::StagesIsType2Or3(base, StageList(base), rd::stages::kCurrentStage);
}


// The seven records of CarInputs::Create from the native heap layer, or
// none: a refusal gives back the ones obtained, in the order obtained.
std::optional<std::array<uint32_t, ci::kTableSlots>> AllocateInputs(uint8_t* base) {
    std::array<uint32_t, ci::kTableSlots> records{};
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) {
        const std::optional<uint32_t> record = memory::crt::OperatorNew(base, ci::kSize);
        if (!record) {
            for (uint32_t obtained = 0; obtained < k; ++obtained) memory::crt::OperatorDelete(records[obtained]);
            return std::nullopt;
        }
        records[k] = *record;
    }
    return records;
}

}  // namespace

// sub_8215F728 uint32_t RaceFlow::OnSetUp(uint32_t module, uint32_t queue).
bool OnSetUp(uint8_t* base, uint32_t module, uint32_t r1, uint32_t* result) {
    guest::LogRunning(kOnSetUpLabel);
    if (!memory::NativeHeapActive()) return false;
    guest::LogRunning(kCreateInputsLabel);
    const auto records = AllocateInputs(base);
    if (!records) return false;
    // qel-fix: a new table means a new race: each recording's full line
    // (see InputRecording::Append) may be written once more, as the
    // translated CarInputs::Create lets it.
    RearmRecordingFullLines();
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) {
        SetWord(base, rd::kCarInputTable + 4 * k, (*records)[k]);
        ClearInput(base, (*records)[k]);
    }
    const uint32_t type2or3 = CurrentIsType2Or3(base);
    if (HeldStart(base, type2or3, r1 - fr::kOnSetUp)) {
        const uint32_t flags = module + rf::module::kFlags;
        SetWord(base, flags, Word(base, flags) | rf::module::kHeldStart);
    }
    *result = type2or3;
    return true;
}

// sub_8215F5E8 uint32_t RaceFlow::OnEnd(uint32_t module, uint32_t queue).
bool OnEnd(uint8_t* base, uint32_t* result) {
    guest::LogRunning(kOnEndLabel);
    return DestroyInputs(base, result);
}

// sub_8215FC28 uint32_t RaceFlow::OnHold(uint32_t module, uint32_t queue):
// HoldAll on the handler's own r1 (a tail call).
uint32_t OnHold(uint8_t* base, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kOnHoldLabel);
    return HoldAll(base, r1, calls);
}

// sub_8215FB90 uint32_t RaceFlow::OnState16(uint32_t module, uint32_t queue).
uint32_t OnState16(uint8_t* base, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kOnState16Label);
    const uint32_t frame = r1 - fr::kOnState16;
    if (HeldStart(base, CurrentIsType2Or3(base), frame)) {
        HoldAll(base, frame, calls);
    } else {
        ClearAllRecords(base, frame);
        // The translated ClearAllRecords clears its record through
        // CarInput::Clear, which turns flush mode off in either form;
        // the native has no context to do so.
        guest::ClearFlushMode(*calls.context->ctx);
    }
    return 1;
}

// sub_8215FC38 uint32_t RaceFlow::OnState34(uint32_t module, uint32_t queue):
// the first player's car racing, every other car held.
uint32_t OnState34(uint8_t* base, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kOnState34Label);
    const uint32_t frame = r1 - fr::kOnState34;
    return static_cast<uint32_t>(ForEachRacer(base, [&](uint32_t, uint32_t entry) {
        const uint32_t vehicle_index = Word(base, entry + rf::racer_entry::kVehicle);
        const uint32_t vehicle = vehicle_accessors::VehicleGet(base, vehicle_index);
        // qel-fix: as the translated form, a racer without a vehicle record
        // is skipped with one line instead of driven by page 0's words.
        if (vehicle == 0) {
            ReportNoVehicle("RaceFlow::OnState34", vehicle_index);
            return;
        }
        const uint32_t hold = (Word(base, vehicle + rf::vehicle::kFlags) & rf::vehicle::kFirstPlayer) != 0 ? 0 : 1;
        uint64_t last = 0;
        DriveByAi(base, vehicle_index, hold, frame, calls, &last);
    }));
}

// sub_82160940 uint32_t RaceFlow::OnState7(uint32_t module, uint32_t queue):
// PlayersAndHeldAi on the handler's own r1 (a tail call).
uint32_t OnState7(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kOnState7Label);
    return PlayersAndHeldAi(base, module, queue, r1, calls);
}

// sub_82160948 uint32_t RaceFlow::OnState22(uint32_t module, uint32_t queue).
uint32_t OnState22(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kOnState22Label);
    const uint32_t frame = r1 - fr::kOnState22;
    if (HeldStart(base, CurrentIsType2Or3(base), frame)) {
        AllByAi(base, module, frame, calls);
    } else {
        PlayersAndAiNoPause(base, module, queue, frame, calls);
    }
    return 1;
}

// sub_821609E0 uint32_t RaceFlow::OnState23(uint32_t module, uint32_t queue).
uint32_t OnState23(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kOnState23Label);
    const uint32_t frame = r1 - fr::kOnState23;
    if (NotOnlineOrTypeOne(base, frame)) {
        guest::LogRunning(kPlayersAndAiLabel);
        PlayersAndAi(base, module, queue, frame, calls);
    } else {
        PlayersAndAiNoPause(base, module, queue, frame, calls);
    }
    const uint32_t flags_word = RaceData(base) + rd::kRaceFlags;
    const uint32_t flags = Word(base, flags_word);
    if ((flags & rf::race_bits::kPlaybackRanOut) != 0) {
        SetWord(base, flags_word, flags & ~rf::race_bits::kPlaybackRanOut);
        // qel-fix: the title queued the request at slot (first + count) mod
        // 50 without looking at the count, so a full ring lost its oldest
        // message; the shared poster refuses a full ring with its error line.
        if ((flags & rf::race_bits::kPlayBack) != 0) game_core::PostMessage(base, queue, rf::kReplayMessage, 0, 0);
    }
    return 1;
}

}  // namespace racer_controllers
