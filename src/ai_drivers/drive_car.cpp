// Driving a racer's car natively: DriveCar clears the input and hands the
// record to AiDriver::Update (the hand-over, the path, the drive); the idle
// update keeps a human-driven car's path current with neutral outputs.
#include "ai_drivers/drive.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/path.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "ai_drivers/resets.h"
#include "ai_drivers/table.h"
#include "guest/byte_order.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers {
namespace {

namespace dr = driver;
namespace ve = vehicle;
namespace df = drive_frames;

inline constexpr uint32_t kZero = 0x82000A34u;  // the outputs' zero
inline constexpr uint32_t kPathFrame = path_frames::kUpdate.size;  // AiPath::Update's frame below its caller

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
uint8_t Byte(uint8_t* base, uint32_t address) { return guest::load_be<uint8_t>(base, address); }
void SetByte(uint8_t* base, uint32_t address, uint8_t value) { guest::store_be<uint8_t>(base, address, value); }

}  // namespace

// AiDriver::Update(r3 driver, r4 input, r5 start mode word), frame F.
void DriverUpdate(uint8_t* base, uint32_t d, uint32_t input, uint32_t start_mode, uint32_t frame,
                  const PathCalls& calls, double* f1) {
    LogRunning(kDriverUpdateLabel);
    const uint32_t flags = Word(base, d + dr::kFlags);
    const uint32_t mode = Word(base, start_mode);
    const uint32_t driving = (flags & dr::kDriving) != 0 ? 1u : 0u;
    if ((flags & dr::kLatched) == 0 || mode == driving) {
        if (mode != 0) {
            ResetControl(base, d, frame - frames::kResetControl);
        } else {
            StartRace(base, d, frame - frames::kStartRace);
        }
    }
    uint64_t path_r3 = 0;
    UpdatePath(base, d + dr::kPath, frame - kPathFrame, calls, &path_r3);
    Drive(base, d, input, frame - df::kDrive, f1);
}

// sub_8215F678 AiDriver::DriveCar(r3 input, r4 slot, r5 start mode), frame F.
bool DriveCar(uint8_t* base, uint32_t input, uint32_t slot, uint32_t start_mode, uint32_t frame,
              const PathCalls& calls, uint64_t* result, double* f1) {
    if (Word(base, kDriverTableWord) != 0 && !RecordSpanUsable(OfIndex(base, slot))) return false;
    LogRunning(kDriveCarLabel);
    const uint32_t car = vehicle_accessors::VehicleGet(base, slot);
    // qel-fix: the title sets and clears the vehicle's two bytes without
    // testing the vehicle for 0, so without a vehicle table it wrote guest
    // 2249 (and read page 0's flag word); without a vehicle they are skipped.
    if (car != 0) {
        if (Byte(base, car + ve::kStarted) == 0) SetByte(base, car + ve::kStarted, 1);
        if ((Word(base, car + ve::kFlagWord) & ve::kLocalPlayerBits) != 0 && Byte(base, car + ve::kPlayerByte) != 0) {
            SetByte(base, car + ve::kPlayerByte, 0);
        }
    }
    ClearCarInput(base, input);
    SetByte(base, input + car_input::kControlByte, 2);
    SetWord(base, frame + df::kStartModeWord, start_mode);
    SetWord(base, frame + df::kSlotWord, slot);
    const uint32_t d = Of(base, frame + df::kSlotWord);
    // qel-fix: without a driver table the title went on with the record at
    // guest 0 (the hand-over, the path and the drive on page 0); the input
    // stays cleared and nothing else is written.
    if (d != 0) DriverUpdate(base, d, input, frame + df::kStartModeWord, frame - df::kDriverUpdate, calls, f1);
    *result = input;
    return true;
}

// sub_821399A8 AiDriver::UpdateIdle(r3 driver), frame F.
uint64_t UpdateIdle(uint8_t* base, uint32_t d, uint32_t frame, const PathCalls& calls, bool* done) {
    *done = false;
    if (!RecordSpanUsable(d)) return 0;
    *done = true;
    LogRunning(kUpdateIdleLabel);
    if ((Word(base, d + dr::kFlags) & dr::kLatched) != 0) ResetToMode0(base, d, frame - frames::kResetToMode0);
    uint64_t path_r3 = 0;
    UpdatePath(base, d + dr::kPath, frame - kPathFrame, calls, &path_r3);
    SetWord(base, d + dr::kSteeringOutput, Word(base, kZero));
    SetWord(base, d + dr::kThrottleOutput, Word(base, kZero));
    SetWord(base, d + dr::kBrakeOutput, Word(base, kZero));
    SetByte(base, d + dr::kHandbrakeRequest, 0);
    return path_r3;
}

}  // namespace ai_drivers
