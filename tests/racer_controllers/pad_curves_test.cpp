// The shaping of the pad's axes: each case is one raw word of one axis and
// the value it gives, checked on the native curve and on the field the
// translated PlayerControl::ReadPad writes from the same word. The words
// include the dead zones' edges, the clamps, the title's own examples and
// words whose products pass 2^31 or 2^32: the guest keeps the low word of
// every product, so a wide host product gives other values there.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "pad_fixture.h"
#include "racer_controllers/pad_read.h"

namespace pad_test {
namespace {
namespace QEL_TEST_UNIT {

enum class Axis { kThrottle, kBrake, kPedal3, kPadSteering, kWheelSteering, kStick };

struct CurveCase {
    const char* name;
    Axis axis;
    uint32_t raw;
    int32_t expected;
};
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

int32_t NativeCurve(Axis axis, uint32_t raw) {
    namespace c = rf::pad_curves;
    switch (axis) {
        case Axis::kThrottle:
        case Axis::kBrake:
        case Axis::kPedal3: return racer_controllers::PedalCurve(raw);
        case Axis::kPadSteering: return racer_controllers::SteeringCurve(raw, c::kPadSteerGain, c::kPadSteerDeadZone);
        case Axis::kWheelSteering:
            return racer_controllers::SteeringCurve(raw, c::kWheelSteerGain, c::kWheelSteerDeadZone);
        case Axis::kStick: return racer_controllers::StickCurve(raw);
    }
    return 0;
}

// The slot that reads the axis and the field that receives it.
struct AxisSlot {
    uint32_t slot;
    uint32_t field;
};
AxisSlot SlotOf(Axis axis) {
    switch (axis) {
        case Axis::kThrottle: return {slot::kThrottle, ci::kThrottle};
        case Axis::kBrake: return {slot::kBrake, ci::kBrake};
        case Axis::kPedal3: return {slot::kPedal3, ci::kPedal3};
        case Axis::kPadSteering:
        case Axis::kWheelSteering: return {slot::kSteering, ci::kSteering};
        case Axis::kStick: return {slot::kStick2, ci::kStick2};
    }
    return {};
}

class Curves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curves, GiveTheValueOnTheNativeCurveAndInTheTranslatedField) {
    const CurveCase& c = GetParam();
    EXPECT_EQ(NativeCurve(c.axis, c.raw), c.expected);

    PadRace race;
    const bool wheel = c.axis == Axis::kWheelSteering;
    race.pads.SetWheel(0, wheel);
    const AxisSlot where = SlotOf(c.axis);
    race.Slot(where.slot, c.raw, 0, wheel);
    race.Run();
    EXPECT_EQ(race.Field(where.field), static_cast<int16_t>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    PadRead, Curves,
    ::testing::Values(
        // The pedal: x * 110 / 100, 32767 at most, less 5000, times 32767 / 27767.
        CurveCase{"ThrottleJustBelowTheDeadZoneIsZero", Axis::kThrottle, 4545, 0},
        CurveCase{"ThrottleOnTheDeadZoneIsZero", Axis::kThrottle, 4546, 0},
        CurveCase{"ThrottleJustPastTheDeadZoneIsOne", Axis::kThrottle, 4547, 1},
        CurveCase{"ThrottleAtTheClampIsFull", Axis::kThrottle, 29789, 32767},
        CurveCase{"ThrottleBeyondTheClampIsFull", Axis::kThrottle, 40000, 32767},
        CurveCase{"ThrottleNegativeIsZero", Axis::kThrottle, 0xFFFFFC18u, 0},
        CurveCase{"ThrottleLargestWordWrapsToZero", Axis::kThrottle, 0x7FFFFFFFu, 0},
        CurveCase{"ThrottleSignBitAloneWrapsToZero", Axis::kThrottle, 0x80000000u, 0},
        CurveCase{"ThrottleProductPastTwoToThe31WrapsNegative", Axis::kThrottle, 20000000, 0},
        CurveCase{"ThrottleProductPastTwoToThe32WrapsSmall", Axis::kThrottle, 39050000, 385},
        CurveCase{"BrakeHalfPressed", Axis::kBrake, 20000, 20061},
        CurveCase{"BrakeLargestWord", Axis::kBrake, 0x7FFFFFFFu, 0},
        CurveCase{"ThirdPedalHalfPressed", Axis::kPedal3, 12000, 9676},
        CurveCase{"ThirdPedalSignBitAlone", Axis::kPedal3, 0x80000000u, 0},
        // Steering on a pad: gain -110, dead zone 5000.
        CurveCase{"PadSteeringRight", Axis::kPadSteering, 10000, -7080},
        CurveCase{"PadSteeringLeft", Axis::kPadSteering, 0xFFFFD8F0u, 7080},
        CurveCase{"PadSteeringCentreIsZero", Axis::kPadSteering, 0, 0},
        CurveCase{"PadSteeringJustInsideTheDeadZoneIsZero", Axis::kPadSteering, 4545, 0},
        CurveCase{"PadSteeringOnTheDeadZoneIsZero", Axis::kPadSteering, 4546, 0},
        CurveCase{"PadSteeringJustPastTheDeadZone", Axis::kPadSteering, 4547, -1},
        CurveCase{"PadSteeringLargestWord", Axis::kPadSteering, 0x7FFFFFFFu, 0},
        CurveCase{"PadSteeringSignBitAlone", Axis::kPadSteering, 0x80000000u, 0},
        CurveCase{"PadSteeringScaledProductWraps", Axis::kPadSteering, 20000000, -32437},
        // Steering on a wheel: gain -130, dead zone 1000.
        CurveCase{"WheelSteeringRight", Axis::kWheelSteering, 10000, -12377},
        CurveCase{"WheelSteeringFullLeftIsClamped", Axis::kWheelSteering, 0xFFFF8001u, 32767},
        CurveCase{"WheelSteeringFullRightIsClamped", Axis::kWheelSteering, 32767, -32767},
        CurveCase{"WheelSteeringLargestWord", Axis::kWheelSteering, 0x7FFFFFFFu, 0},
        CurveCase{"WheelSteeringSignBitAlone", Axis::kWheelSteering, 0x80000000u, 0},
        // The second stick: gain -110 clamped first, dead zone 7500.
        CurveCase{"StickPastTheDeadZone", Axis::kStick, 7000, -259},
        CurveCase{"StickInsideTheDeadZoneIsZero", Axis::kStick, 6000, 0},
        CurveCase{"StickCentreIsZero", Axis::kStick, 0, 0},
        CurveCase{"StickBeyondTheClampIsFull", Axis::kStick, 30000, -32767},
        CurveCase{"StickBeyondTheClampTheOtherWayIsFull", Axis::kStick, 0xFFFF8BA2u, 32767},
        CurveCase{"StickLargestWord", Axis::kStick, 0x7FFFFFFFu, 0},
        CurveCase{"StickSignBitAlone", Axis::kStick, 0x80000000u, 0},
        CurveCase{"StickProductPastTwoToThe31WrapsToTheOtherSide", Axis::kStick, 20000000, 32767}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pad_test
