#include "racer_controllers/player_update.h"

#include <array>

#include "guest/byte_order.h"
#include "racer_controllers/input_clear.h"
#include "racer_controllers/pad_read.h"
#include "racer_controllers/racer_loop.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "vehicle_accessors/vehicle_members.h"

namespace racer_controllers {
namespace {

namespace rd = race_data;
namespace ci = race_data::car_input;
namespace rf = race_flow;
namespace bits = race_flow::race_bits;

// A car entry's racer flag: the racer is held, its input cleared, not read.
constexpr uint32_t kHeldRacer = 0x400;

uint32_t Load(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The car input of table slot (vehicle & 0xFF).
uint32_t SlotInput(uint8_t* base, uint32_t vehicle) {
    return Load(base, rd::kCarInputTable + 4 * (vehicle & 0xFFu));
}

// A CarInput's 20 bytes from `from` to `to`, as five words.
void CopyInput(uint8_t* base, uint32_t to, uint32_t from) {
    std::array<uint32_t, ci::kSize / 4> words{};
    for (uint32_t k = 0; k < words.size(); ++k) words[k] = Load(base, from + 4 * k);
    for (uint32_t k = 0; k < words.size(); ++k) Store(base, to + 4 * k, words[k]);
}

// The release counter runs for player 0 of a race set up by origin 1 while
// the flags' sign bit (counting off) is clear.
bool CounterRuns(uint8_t* base, uint32_t race, uint32_t player) {
    return Load(base, race + rd::kSetupOrigin) == rf::kCountingOrigin &&
           (Load(base, race + rd::kRaceFlags) & bits::kCountingOff) == 0 && player == 0;
}

// The playback of one tick: the recording's next input in place of the
// live one, which keeps its second stick axis and bits 0xC0 (its slot-5
// and slot-8 buttons); a recording that ran out sets bit 0x20000 of the
// flags and leaves the live input.
void PlayBack(uint8_t* base, uint32_t race, uint32_t input, uint32_t player) {
    const uint16_t live_stick = guest::load_be<uint16_t>(base, input + ci::kStick2);
    const uint32_t live_bits = Load(base, input + ci::kBits) & rf::input_bits::kReplayedFromPad;
    guest::LogRunning(kRecordingNextLabel);
    if (RecordingNext(base, input, player) == 0)
        Store(base, race + rd::kRaceFlags, Load(base, race + rd::kRaceFlags) | bits::kPlaybackRanOut);
    guest::store_be<uint16_t>(base, input + ci::kStick2, live_stick);
    const uint32_t replayed = Load(base, input + ci::kBits) & ~rf::input_bits::kReplayedFromPad;
    Store(base, input + ci::kBits, replayed | live_bits);
}

}  // namespace

uint32_t PlayerUpdate(uint8_t* base, uint32_t car_entry, uint32_t vehicle, uint32_t player, uint32_t queue,
                      uint32_t may_pause, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kPlayerUpdateLabel);
    const uint32_t record = vehicle_accessors::VehicleGet(base, vehicle);
    const uint32_t race = Load(base, rd::kPointer);
    if ((Load(base, race + rd::kRaceFlags) & bits::kControlOff) != 0) return 0;

    const uint32_t entry = race + rd::kRacers + car_entry * rd::racers::kEntrySize;
    if (record == 0) {
        // qel-fix: without a vehicle table the title cleared byte +2249 of
        // guest address 0; the step is left out, with one line.
        ReportNoVehicle("PlayerControl::Update", vehicle, kUpdateWithoutVehicle);
    } else if (Load(base, entry + rd::car_entry::kWord3892) == 0 &&
               guest::load_be<uint8_t>(base, record + rf::vehicle::kStarted) != 0) {
        guest::store_be<uint8_t>(base, record + rf::vehicle::kStarted, 0);
    }

    // The tick's input lies in the translated update's frame, where ReadPad
    // fills it and the recordings read and replace it.
    const uint32_t frame = r1 - rf::frame::kPlayerUpdate;
    const uint32_t input = frame + rf::frame::kPlayerUpdateInput;
    bool was_held = false;  // last tick's button 10
    if (CounterRuns(base, race, player)) {
        CopyInput(base, input, SlotInput(base, vehicle));
        was_held = (Load(base, input + ci::kBits) & rf::input_bits::kButton10) != 0;
    }

    uint32_t result = 0;
    if ((Load(base, entry + rd::car_entry::kFlags) & kHeldRacer) != 0) {
        ClearInput(base, input);
    } else {
        result = ReadPad(base, input, vehicle, player, queue, may_pause, frame, calls);
        const uint32_t flags = Load(base, race + rd::kRaceFlags);
        if ((flags & bits::kPlayBack) != 0) {
            PlayBack(base, race, input, player);
        } else if ((flags & bits::kRecord) != 0) {
            guest::LogRunning(kRecordingAppendLabel);
            RecordingAppend(base, input, player);
        }
        if (was_held && CounterRuns(base, race, player) &&
            (Load(base, input + ci::kBits) & rf::input_bits::kButton10) == 0) {
            Store(base, race + rf::kReleaseCounter, Load(base, race + rf::kReleaseCounter) + 1);
        }
    }

    CopyInput(base, SlotInput(base, vehicle), input);
    return result;
}

}  // namespace racer_controllers
