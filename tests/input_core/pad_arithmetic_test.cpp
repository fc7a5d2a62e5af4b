// The pad arithmetic: logical pad sums and clamps, and the physical pad read
// over a fake set of XInput users.
#include "input/pad_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
namespace QEL_TEST_UNIT {

using input::PhysicalPad;
using input::PhysicalPad_Read;

// One fake user: connected or not, its state, and the rumble it received.
struct FakeUser {
    bool connected = false;
    input::XInputState state;
    std::vector<std::pair<uint16_t, uint16_t>> rumbles;
};
// The fakes are plain function pointers and can hold no state of their own, so the user they
// answer for lives at namespace scope.
FakeUser g_user;

uint32_t FakeState(uint32_t, input::XInputState* state) {
    // A failed call returns before the copy, so the caller's state keeps whatever it held.
    if (!g_user.connected) return 0x48F;
    *state = g_user.state;
    return 0;
}
bool FakeHasSlot(uint32_t) { return g_user.connected; }
void FakeRumble(uint32_t, uint16_t low, uint16_t high) { g_user.rumbles.emplace_back(low, high); }
constexpr input::PadSource kFakeSource{&FakeState, &FakeHasSlot, &FakeRumble};

class PhysicalPadRead : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this reset keeps a connection or recorded
    // rumble from reaching the next one.
    PhysicalPadRead() { g_user = FakeUser{}; }
    bool Read() { return PhysicalPad_Read(pad_, 0, kFakeSource); }
    PhysicalPad pad_;
};

TEST_F(PhysicalPadRead, ANeverConnectedPadKeepsItsRumbleAndReadsZeros) {
    // The rumble fields are level, hold and frames left. The count of 5 must survive, since an
    // absent pad neither counts down nor sends, while the 1.0 put in value 12 shows that a failed
    // read writes zeros rather than skipping the values.
    pad_.rumble[0] = {1.0f, 0, 5};
    pad_.values[12] = 1.0f;
    EXPECT_FALSE(Read());
    EXPECT_EQ(pad_.flags & 1, 0u);
    EXPECT_EQ(pad_.values[12], 0.0f);
    EXPECT_EQ(pad_.rumble[0].frames_left, 5);
    EXPECT_TRUE(g_user.rumbles.empty());
}

TEST_F(PhysicalPadRead, ConnectingSetsBitsZeroAndOneAndFillsTheCapabilitiesOnce) {
    g_user.connected = true;
    // The result follows bit 1, which marks the read that found the pad newly present: two reads
    // give flags 3, then 1, and results true, then false.
    EXPECT_TRUE(Read());
    EXPECT_EQ(pad_.flags, 3u);
    EXPECT_EQ(pad_.capabilities.type, 1);
    EXPECT_EQ(pad_.capabilities.gamepad.buttons, 0xF3FF);
    EXPECT_EQ(pad_.capabilities.gamepad.thumb_lx, -1);
    EXPECT_EQ(pad_.capabilities.vibration.right_motor, 0xFFFF);
    EXPECT_FALSE(Read());
    EXPECT_EQ(pad_.flags, 1u);
}

TEST_F(PhysicalPadRead, UnpluggingSetsBitTwoOnceAndKeepsBitOne) {
    g_user.connected = true;
    Read();
    g_user.connected = false;
    // Losing the pad clears bit 0 and sets bit 2, so 3 becomes 6; the next failed read drops bit 2
    // and leaves 2.
    Read();
    EXPECT_EQ(pad_.flags, 2u | 4u) << "bit 1 is left as the last successful read set it";
    Read();
    EXPECT_EQ(pad_.flags, 2u);
}

struct ValueCase {
    const char* name;
    input::XInputState state;
    std::vector<std::pair<int, float>> expected;
};

class PhysicalPadValues : public PhysicalPadRead, public testing::WithParamInterface<ValueCase> {};

TEST_P(PhysicalPadValues, FollowTheValuesTable) {
    g_user.connected = true;
    g_user.state = GetParam().state;
    Read();
    for (const auto& [index, value] : GetParam().expected) EXPECT_FLOAT_EQ(pad_.values[index], value) << "value " << index;
}

input::XInputState Thumb(int16_t x, int16_t y) {
    input::XInputState s;
    s.thumb_lx = x;
    s.thumb_ly = y;
    return s;
}
input::XInputState Buttons(uint16_t buttons) {
    input::XInputState s;
    s.buttons = buttons;
    return s;
}
input::XInputState LeftTrigger(uint8_t value) {
    input::XInputState s;
    s.left_trigger = value;
    return s;
}

// One stick axis fills several entries: x goes to 0, 34 and 38, and its negation to 35 and 39.
// Fully left gives -32768 / 32767, about -1.00003, because the physical read does not clamp; that
// is well outside the four-ULP tolerance EXPECT_FLOAT_EQ would allow around -1.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicalPadValues,
    testing::Values(
        ValueCase{"LeftStickFullyRight", Thumb(32767, 0), {{0, 1.0f}, {34, 1.0f}, {38, 1.0f}, {35, -1.0f}, {39, -1.0f}, {1, 0.0f}}},
        ValueCase{"LeftStickFullyLeft", Thumb(-32768, 0), {{0, -32768.0f * (1.0f / 32767.0f)}, {35, 32768.0f * (1.0f / 32767.0f)}}},
        ValueCase{"LeftStickUp", Thumb(0, 32767), {{1, 1.0f}, {32, 1.0f}, {33, -1.0f}, {36, 1.0f}, {37, -1.0f}}},
        ValueCase{"LeftTriggerFull", LeftTrigger(255), {{2, 1.0f}, {21, 1.0f}, {6, 0.0f}}},
        ValueCase{"FaceButtons", Buttons(0x1000 | 0x8000), {{12, 1.0f}, {15, 1.0f}, {13, 0.0f}, {14, 0.0f}}},
        ValueCase{"DpadStartBack", Buttons(0x0001 | 0x0008 | 0x0010 | 0x0020), {{8, 1.0f}, {11, 1.0f}, {28, 1.0f}, {29, 1.0f}, {9, 0.0f}}},
        ValueCase{"ShouldersAndThumbs", Buttons(0x0100 | 0x0200 | 0x0040 | 0x0080), {{20, 1.0f}, {24, 1.0f}, {22, 1.0f}, {26, 1.0f}, {23, 0.0f}, {27, 0.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicalPadRead, RumbleCountsDownAndSendsItsSpeeds) {
    g_user.connected = true;
    // The countdown runs before the send: channel 0 goes from 2 to 1 and still sends 65535, then
    // from 1 to 0, which zeroes its level, so the second send is already 0. Channel 1 has its hold
    // field set and sends 0.5 * 65535 = 32767.5, cut to 32767, both times.
    pad_.rumble[0] = {1.0f, 0, 2};
    pad_.rumble[1] = {0.5f, 1, 3};
    Read();
    EXPECT_EQ(pad_.rumble[0].frames_left, 1);
    Read();
    EXPECT_EQ(pad_.rumble[0].level, 0.0f);
    EXPECT_EQ(pad_.rumble[1].frames_left, 3) << "a held channel does not count down";
    ASSERT_EQ(g_user.rumbles.size(), 2u);
    EXPECT_EQ(g_user.rumbles[0], (std::pair<uint16_t, uint16_t>{65535, 32767}));
    EXPECT_EQ(g_user.rumbles[1], (std::pair<uint16_t, uint16_t>{0, 32767}));
}

TEST(MotorSpeed, TruncatesSaturatesAndKeepsTheLowSixteenBits) {
    // The level is multiplied by 65535, truncated to a wider integer and cut to 16 bits, not
    // limited to the motor's range: 2.0 gives 131070, or 0x1FFFE, which leaves 0xFFFE, and -1.0
    // gives -65535, which leaves 1.
    EXPECT_EQ(input::MotorSpeed(0.5f), 32767);
    EXPECT_EQ(input::MotorSpeed(1.0f), 65535);
    EXPECT_EQ(input::MotorSpeed(2.0f), static_cast<uint16_t>(131070));
    EXPECT_EQ(input::MotorSpeed(-1.0f), static_cast<uint16_t>(-65535));
    EXPECT_EQ(input::MotorSpeed(std::nanf("")), 0) << "the most negative value's low bits";
    EXPECT_EQ(input::MotorSpeed(INFINITY), 0xFFFF);
}

TEST(LogicalPadSum, TwoPadsAddAndClampSticksButNotButtonsFromBelow) {
    float sum[40] = {};
    float a[40] = {};
    float b[40] = {};
    a[12] = b[12] = 1.0f;        // A on both
    a[0] = 32767.0f / 32767.0f;  // x fully right and fully left
    b[0] = -1.0f;
    a[33] = b[33] = -1.0f;       // stick up: -y in entry 33
    a[1] = b[1] = -0.75f;
    // Adding applies no limit, which is why entry 12 reads 2 before the clamp; the clamp is a
    // separate pass over the finished sum.
    input::LogicalPad_Add(sum, a);
    input::LogicalPad_Add(sum, b);
    EXPECT_EQ(sum[12], 2.0f);
    input::LogicalPad_Clamp(sum);
    EXPECT_EQ(sum[12], 1.0f);
    EXPECT_EQ(sum[0], 0.0f);
    EXPECT_EQ(sum[33], -2.0f) << "buttons have no lower limit";
    EXPECT_EQ(sum[1], -1.0f) << "sticks are limited to -1";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
