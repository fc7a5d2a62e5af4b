// The drive sequence natively: the demands started afresh, the target point,
// then either neutral outputs (no target), the brake and handbrake (the
// vehicle's flag 0x04000000) or the target speed, steering and pedals; the
// throttle limit on every path; the three outputs converted into the
// racer's CarInput.
#include "ai_drivers/corner_steer.h"
#include "ai_drivers/drive.h"
#include "ai_drivers/pedals.h"
#include "ai_drivers/records.h"
#include "ai_drivers/speed.h"
#include "ai_drivers/steering.h"
#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "vector_library/float_rules.h"

namespace ai_drivers {
namespace {

namespace dr = driver;
namespace ve = vehicle;
namespace ci = car_input;
namespace vl = vector_library;

inline constexpr uint32_t kZero = 0x82000A34u;           // the outputs' zero
inline constexpr uint32_t kOne = 0x82000A30u;            // the brake while the car's flag is set
inline constexpr uint32_t kThrottleStart = 0x820027A8u;  // the throttle demand at the start
inline constexpr uint32_t kSpeedFloor = 0x82002568u;     // the lowest target speed
inline constexpr uint32_t kStuckSteer = 0x82001BE8u;     // the steering factor while stuck
inline constexpr uint32_t kBrakeWithHandbrake = 0x04000000u;
inline constexpr uint32_t kSkillValue4 = dr::kSkill + skill::kValues + 2 * 4;  // s16 at +6060

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { SetWord(base, to, Word(base, from)); }
float Float(uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }

// One output into its field: the low 16 bits of the saturated truncation.
void Convert(uint8_t* base, uint32_t driver, uint32_t output, uint32_t input, uint32_t field) {
    const float product = vl::MulF(Float(base, driver + output), Float(base, kInputScale));
    NoteInputConversion(product);
    const int32_t value = guest::TruncateToInt32(product);
    guest::store_be<uint16_t>(base, input + field, static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

}  // namespace

void NoteInputConversion(double product) {
    // In range when the truncation fits the field; NaN fails both tests.
    if (product > -32769.0 && product < 32768.0) [[likely]] return;
    guest::LogOnceAs(kInputConversionLabel.flag, "", kInputConversionLabel.label);
}

// AiDriver::Drive(r3 driver, r4 input), stack = the translated Drive's r1.
void Drive(uint8_t* base, uint32_t d, uint32_t input, uint32_t stack, double* f1) {
    LogRunning(kDriveLabel);
    const uint32_t car = Word(base, d + dr::kVehicle);
    CopyWord(base, d + dr::kThrottleDemand, kThrottleStart);
    guest::store_be<uint8_t>(base, d + dr::kHandbrakeRequest, 0);
    CopyWord(base, d + dr::kBrakeDemand, kZero);
    CopyWord(base, d + dr::kSteerAccumulator, kZero);
    if (SteerToTarget(base, d, stack - steer_frames::kSteerToTarget) == 0) {
        CopyWord(base, d + dr::kSteeringOutput, kZero);
        guest::store_be<uint8_t>(base, d + dr::kHandbrakeRequest, 0);
        CopyWord(base, d + dr::kBrakeOutput, kZero);
        CopyWord(base, d + dr::kThrottleOutput, kZero);
    } else if (((car != 0 ? Word(base, car + ve::kFlagWord) : 0) & kBrakeWithHandbrake) != 0) {
        // qel-fix: the title reads the flag word through the vehicle without
        // testing it for 0, so a driver without a car read page 0; a missing
        // vehicle's flag word reads 0 here, what a clean page 0 gives.
        CopyWord(base, d + dr::kSteeringOutput, kZero);
        CopyWord(base, d + dr::kThrottleOutput, kZero);
        CopyWord(base, d + dr::kBrakeOutput, kOne);
        guest::store_be<uint16_t>(base, input + ci::kHandbrake, ci::kHandbrakeOn);
    } else {
        UpdateSpeed(base, d, stack - speed_frames::kUpdateSpeed);
        if (static_cast<int16_t>(guest::load_be<uint16_t>(base, d + kSkillValue4)) <= 0 &&
            Float(base, d + dr::kSpeedCapA) < Float(base, d + dr::kTargetSpeed)) {
            CopyWord(base, d + dr::kTargetSpeed, d + dr::kSpeedCapA);
        }
        if (Float(base, d + dr::kTargetSpeed) < Float(base, kSpeedFloor)) {
            CopyWord(base, d + dr::kTargetSpeed, kSpeedFloor);
        }
        UpdateSteering(base, d, stack - steer_frames::kUpdateSteering);
        UpdatePedals(base, d, stack - pedal_frames::kUpdatePedals);
        if ((Word(base, d + dr::kFlags) & dr::kStuck) != 0) {
            SetWord(base, input + ci::kFlagWord, Word(base, input + ci::kFlagWord) | ci::kStuckBit);
            guest::store_be<float>(base, d + dr::kSteeringOutput,
                                   vl::MulF(Float(base, d + dr::kSteeringOutput), Float(base, kStuckSteer)));
            CopyWord(base, d + dr::kThrottleOutput, kZero);
        }
    }
    *f1 = LimitThrottle(base, d);
    if (Float(base, d + dr::kBrakeOutput) > Float(base, kZero)) CopyWord(base, d + dr::kThrottleOutput, kZero);
    Convert(base, d, dr::kThrottleOutput, input, ci::kThrottle);
    Convert(base, d, dr::kSteeringOutput, input, ci::kSteering);
    Convert(base, d, dr::kBrakeOutput, input, ci::kBrake);
}

}  // namespace ai_drivers
