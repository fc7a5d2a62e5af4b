// The native update of the action mappers: every bound mapper of the input
// client list turns its pad's values and its processor's held buttons into
// the 30 actions' raw inputs, analog values and bit words.
#pragma once

#include <cstdint>

namespace action_mappers {

// Mapper fields the update reads and writes (bytes from the mapper's start).
namespace update_layout {
inline constexpr uint32_t kEnableTable = 372;   // address of u32[30]
inline constexpr uint32_t kPartnerTable = 376;  // address of u32[30], lockout and exclusion
inline constexpr uint32_t kKindTable = 380;     // address of u32[30]: 0 off, 1 unsigned, 2 centred
inline constexpr uint32_t kAnalogPartnerTable = 384;
inline constexpr uint32_t kRaw = 388;  // u16[30]
inline constexpr uint32_t kHeld = 448;
inline constexpr uint32_t kHeldBefore = 452;
inline constexpr uint32_t kPressed = 456;
inline constexpr uint32_t kReleased = 460;
inline constexpr uint32_t kFired = 464;
inline constexpr uint32_t kExtraPresses = 468;
inline constexpr uint32_t kRepeats = 472;    // u32[30], repeat object addresses
inline constexpr uint32_t kAnalogRaw = 1072;  // u16[30]
inline constexpr uint32_t kAnalog = 1132;     // f32[30]
inline constexpr uint32_t kCurves = 1252;     // u32[30], curve object addresses
inline constexpr uint32_t kStages = 1852;     // 30 stages of 20 bytes
inline constexpr uint32_t kStageSize = 20;
inline constexpr uint32_t kStageOn = 0;
inline constexpr uint32_t kStageOff = 4;
inline constexpr uint32_t kStageLockout = 8;
inline constexpr uint32_t kStageCountdown = 12;
inline constexpr uint32_t kStageState = 16;  // u8
inline constexpr uint32_t kProcessor = 2464;
inline constexpr uint32_t kValues = 2880;  // address of the bound pad's values block
// ActionRepeat {table, counter, delay, period} and ActionCurve {table, centre, dead zone, saturation}.
inline constexpr uint32_t kRepeatCounter = 4;
inline constexpr uint32_t kRepeatDelay = 8;
inline constexpr uint32_t kRepeatPeriod = 12;
inline constexpr uint32_t kCurveCentre = 4;
inline constexpr uint32_t kCurveDeadZone = 8;
inline constexpr uint32_t kCurveSaturation = 12;
}  // namespace update_layout

// The title image's constants the update reads on every update.
namespace update_constants {
inline constexpr uint32_t kZero = 0x82000A34;
inline constexpr uint32_t kOne = 0x82000A30;
inline constexpr uint32_t kNeg = 0x82001BE0;
inline constexpr uint32_t kRawScale = 0x82007F58;
inline constexpr uint32_t kPairScale = 0x82007F5C;
inline constexpr uint32_t kPairBias = 0x82001BE4;
inline constexpr uint32_t kUnsignedScale = 0x82002BD4;
inline constexpr uint32_t kCentre = 0x82007F64;
inline constexpr uint32_t kCentredScale = 0x82007F60;
}  // namespace update_constants

inline constexpr uint32_t kRepeatUpdateAddress = 0x8210B568;
inline constexpr uint32_t kCurveApplyAddress = 0x8210B5B8;
inline constexpr uint32_t kMapperUpdateReturn = 0x8210B058;  // the mapper update's call in the list update
inline constexpr uint32_t kHeldTestReturn = 0x8210C624;      // the held test's call in the mapper update
inline constexpr uint32_t kMapperKind = 2;

struct MapperUpdateResult {
    uint32_t last_repeat;  // action 29's repeat update (r3)
    float last_analog;     // action 29's analog value as the hysteresis read it (f1)
};

// True when every repeat and curve object of the mapper runs the known operation.
bool MapperCallsKnown(uint8_t* base, uint32_t mapper);
// True when no mapper is bound, or every bound index finds a mapper that passes the check above.
bool UpdateAllKnown(uint8_t* base, uint32_t list);

MapperUpdateResult MapperUpdate(uint8_t* base, uint32_t mapper);
// Updates every bound mapper in list order; the bound count after the last.
// f1 is left as the last mapper's update leaves it.
uint32_t UpdateAll(uint8_t* base, uint32_t list, double& f1);

uint32_t RepeatUpdate(uint8_t* base, uint32_t repeat, uint32_t held);
float CurveApply(uint8_t* base, uint32_t curve, double input);

}  // namespace action_mappers
