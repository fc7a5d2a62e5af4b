#include "racer_controllers/racer_control.h"

#include <array>

#include "guest/byte_order.h"
#include "racer_controllers/input_clear.h"
#include "racer_controllers/pad_read.h"
#include "racer_controllers/player_input.h"
#include "racer_controllers/racer_loop.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "vehicle_accessors/race_members.h"

namespace racer_controllers {
namespace {

namespace rd = race_data;
namespace ci = race_data::car_input;
namespace rf = race_flow;
namespace fr = race_flow::frame;
namespace sc = race_flow::save_controls;

// The frames' words, as offsets below the caller's r1.
constexpr uint32_t kDriveByAiOutput = fr::kDriveByAi - 112;           // r1 - 48
constexpr uint32_t kDriveByAiFinalR3 = kDriveByAiOutput - ci::kSize;   // r1 - 28
constexpr uint32_t kPadAiOutput = fr::kDriveByAiWithPad - 128;         // r1 - 64
constexpr uint32_t kPadButton = fr::kDriveByAiWithPad - 80;            // r1 - 112
constexpr uint32_t kPadAxis = fr::kDriveByAiWithPad - 84;              // r1 - 108
constexpr uint32_t kClearedRecord = fr::kClearAllRecords - 80;         // r1 - 64
static_assert(kDriveByAiOutput == 48 && kDriveByAiFinalR3 == 28 && kPadAiOutput == 64);
static_assert(kPadButton == 112 && kPadAxis == 108 && kClearedRecord == 64);

// A player's control numbers in the save data: slot 5 (the button) and slot
// 12 (the second axis).
constexpr uint32_t kButton5Control = 4 * 5;
constexpr uint32_t kAxisControl = 4 * 12;

using Record = std::array<uint32_t, ci::kSize / 4>;

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// Bit 0x100 of the race flags word (race data +367,332): AI control suspended.
bool AiSuspended(uint8_t* base) {
    const uint32_t race_data = Word(base, rd::kPointer);
    return (Word(base, race_data + rd::kRaceFlags) & rf::race_bits::kControlOff) != 0;
}

// The car input of a vehicle index: the table entry of its low byte.
uint32_t CarInputOf(uint8_t* base, uint32_t vehicle) {
    return Word(base, rd::kCarInputTable + 4 * (vehicle & 0xFFu));
}

// Every copy of a car input moves its 20 bytes as five words; the guest
// addresses wrap at 2^32.
Record ReadRecord(uint8_t* base, uint32_t address) {
    Record record{};
    for (uint32_t k = 0; k < record.size(); ++k) record[k] = Word(base, address + 4 * k);
    return record;
}

void WriteRecord(uint8_t* base, uint32_t address, const Record& record) {
    for (uint32_t k = 0; k < record.size(); ++k) SetWord(base, address + 4 * k, record[k]);
}


}  // namespace

// sub_8215F968 void RacerControl::DriveByAi(uint32_t vehicle, uint32_t hold).
void DriveByAi(uint8_t* base, uint32_t vehicle, uint32_t hold, uint32_t r1, const Calls& calls, uint64_t* out) {
    guest::LogRunning(kDriveByAiLabel);
    const uint32_t frame = r1 - fr::kDriveByAi;
    SetWord(base, frame, r1);
    if (AiSuspended(base)) return;
    const uint32_t output = r1 - kDriveByAiOutput;
    calls.drive_car(calls.context, output, vehicle, hold, frame, rf::return_address::kDriveByAi);
    WriteRecord(base, CarInputOf(base, vehicle), ReadRecord(base, output));
    *out = r1 - kDriveByAiFinalR3;
}

// sub_8215FA10 uint32_t RaceFlow::HoldAll().
uint32_t HoldAll(uint8_t* base, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kHoldAllLabel);
    const uint32_t frame = r1 - fr::kHoldAll;
    ForEachRacer(base, [&](uint32_t, uint32_t entry) {
        uint64_t unused_r3 = 0;
        DriveByAi(base, Word(base, entry + rf::racer_entry::kVehicle), 1, frame, calls, &unused_r3);
    });
    return 1;
}

// sub_8215F5F0 uint32_t RaceFlow::ClearAllRecords().
uint32_t ClearAllRecords(uint8_t* base, uint32_t r1) {
    guest::LogRunning(kClearAllRecordsLabel);
    const uint32_t cleared = r1 - kClearedRecord;
    ClearInput(base, cleared);
    const Record record = ReadRecord(base, cleared);
    ForEachRacer(base, [&](uint32_t, uint32_t entry) {
        const uint8_t vehicle = guest::load_be<uint8_t>(base, entry + rf::racer_entry::kVehicleLowByte);
        WriteRecord(base, CarInputOf(base, vehicle), record);
    });
    return 1;
}

// sub_8215F7E8 void RacerControl::DriveByAiWithPad(uint32_t, uint32_t
// vehicle, uint32_t hold, uint32_t player).
void DriveByAiWithPad(uint8_t* base, uint32_t vehicle, uint32_t hold, uint32_t player, uint32_t r1,
                      const Calls& calls) {
    guest::LogRunning(kDriveByAiWithPadLabel);
    const uint32_t frame = r1 - fr::kDriveByAiWithPad;
    SetWord(base, frame, r1);
    if (AiSuspended(base)) return;
    const uint32_t output = r1 - kPadAiOutput;
    calls.drive_car(calls.context, output, vehicle, hold, frame, rf::return_address::kDriveByAiWithPad);
    // The translated form copies the AI's record to a work record at frame
    // + 96 and lays the pad over that; here the record is built off the
    // guest stack and written into the car input alone.
    Record record = ReadRecord(base, output);

    const uint32_t controls =
        vehicle_accessors::SaveDataOf(base, 0) + sc::kControls + player * sc::kPlayerStride;
    Regs regs;
    const uint32_t button = r1 - kPadButton;
    Control(base, player, Word(base, controls + kButton5Control), rf::read_kind::kPressed, button, frame, calls,
            &regs);
    // The output words are read back from the guest stack: a control number
    // that reads nothing leaves whatever the stack held there.
    if (Word(base, button) != 0) record[ci::kBits / 4] |= rf::input_bits::kButton5;
    const uint32_t axis = r1 - kPadAxis;
    const uint32_t kind = Control(base, player, Word(base, controls + kAxisControl), rf::read_kind::kAnalogRaw, axis,
                                  frame, calls, &regs);
    record[ci::kBits / 4] |= kind != 0 ? rf::input_bits::kAxisFromStick : rf::input_bits::kAxisFromPad;

    // The axis is the high half of the word at +12 (big-endian), +14 and +15
    // stay as the AI left them.
    const uint32_t axis_word = ci::kStick2 / 4;
    static_assert(ci::kStick2 % 4 == 0);
    const auto value = static_cast<uint16_t>(OverlayAxis(Word(base, axis)));
    record[axis_word] = (record[axis_word] & 0x0000FFFFu) | (uint32_t{value} << 16);

    WriteRecord(base, CarInputOf(base, vehicle), record);
}

int32_t OverlayAxis(uint32_t a) {
    // The overlay's axis (a * -110 wrapped, clamped at +-3,276,800 before the
    // division by 100, the dead zone, the scale) gives the words of the pad
    // read's second stick axis for every input word: one curve serves both.
    // qel-fix: computed as the guest's mullw and divw (see StickCurve), where
    // a signed product of the mapper's whole 32-bit word would overflow.
    return StickCurve(a);
}

}  // namespace racer_controllers
