// The XInput view over the reader's slots, fed events in SDL3's form: button
// bits, trigger and thumb values, packet numbers, connect and disconnect
// lines, capabilities and the result codes.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "input/xinput.h"
#include "reader_fixture.h"

namespace input {
namespace {
namespace QEL_TEST_UNIT {

using testing::ElementsAre;
using testing_support::AxisEvent;
using testing_support::ButtonEvent;
using testing_support::DeviceEvent;

// Exercises the XInput calls by injecting SDL3-form gamepad events and then polling by user
// number. A state read folds the events since the last one into a single packet and logs a
// connection change, so the order of injections and reads decides the numbers expected here. The
// connection records outlive a test, which is why the shared set-up first polls all four users
// with nothing plugged in. Button translation is called directly, without the reader.
constexpr uint32_t kPad = 21;

class XInputTest : public testing::Test, public testing_support::ReaderFixture {
protected:
    // The queue is drained before and after the polls, and the lines they log are dropped, because
    // tests below match the exact line list and the number of queued jobs.
    void SetUp() override {
        Start();
        RunJobs();
        // Every user reads as disconnected once, so no record is left from earlier tests.
        for (uint32_t user = 0; user < 4; ++user) XInput_GetState(user, nullptr);
        RunJobs();
        ForgetLines();
    }
    // A read is also a poll: it can advance the packet number and log a connection, so an extra
    // call changes later expectations. A failed read is reported but does not stop the test.
    XInputState Read(uint32_t user = 0) {
        XInputState state;
        EXPECT_EQ(XInput_GetState(user, &state), kXInputSuccess);
        return state;
    }
};

struct ButtonCase {
    const char* name;
    uint32_t sdl_buttons;
    uint16_t xinput;
};

class XInputButtonTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(XInputButtonTest, SdlButtonsGiveTheConsolesBits) {
    EXPECT_EQ(XInputButtons(GetParam().sdl_buttons), GetParam().xinput);
}

// Each row sets one SDL bit, apart from the last three. The paddles on bits 16 to 19 reuse the
// masks of Y, B, X and A, and the results are ORed: South with bit 19 is still 0x1000. With every
// bit set the answer is 0xF3FF, because no SDL button yields 0x0400 or 0x0800.
INSTANTIATE_TEST_SUITE_P(
    Buttons, XInputButtonTest,
    testing::Values(ButtonCase{"South", 1u << 0, 0x1000}, ButtonCase{"East", 1u << 1, 0x2000},
                    ButtonCase{"West", 1u << 2, 0x4000}, ButtonCase{"North", 1u << 3, 0x8000},
                    ButtonCase{"Back", 1u << 4, 0x0020}, ButtonCase{"GuideSetsNothing", 1u << 5, 0},
                    ButtonCase{"Start", 1u << 6, 0x0010}, ButtonCase{"LeftStick", 1u << 7, 0x0040},
                    ButtonCase{"RightStick", 1u << 8, 0x0080}, ButtonCase{"LeftShoulder", 1u << 9, 0x0100},
                    ButtonCase{"RightShoulder", 1u << 10, 0x0200}, ButtonCase{"DpadUp", 1u << 11, 0x0001},
                    ButtonCase{"DpadDown", 1u << 12, 0x0002}, ButtonCase{"DpadLeft", 1u << 13, 0x0004},
                    ButtonCase{"DpadRight", 1u << 14, 0x0008}, ButtonCase{"Misc1SetsNothing", 1u << 15, 0},
                    ButtonCase{"RightPaddle1IsY", 1u << 16, 0x8000}, ButtonCase{"LeftPaddle1IsB", 1u << 17, 0x2000},
                    ButtonCase{"RightPaddle2IsX", 1u << 18, 0x4000}, ButtonCase{"LeftPaddle2IsA", 1u << 19, 0x1000},
                    ButtonCase{"TouchpadAndAboveSetNothing", 0xFFF00000u, 0},
                    ButtonCase{"EveryButtonLeavesTwoBitsClear", 0xFFFFFFFFu, 0xF3FF},
                    ButtonCase{"SouthAndItsPaddleShareA", (1u << 0) | (1u << 19), 0x1000}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

// One axis event and the whole set of thumbs and triggers expected after it, so a value landing on
// the wrong axis also fails.
struct AxisCase {
    const char* name;
    uint8_t axis;
    int16_t value;
    int16_t lx, ly, rx, ry;
    uint8_t left_trigger, right_trigger;
};

// XInputTest is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class XInputAxisTest : public XInputTest, public testing::WithParamInterface<AxisCase> {};

TEST_P(XInputAxisTest, AxesGiveThumbsUpwardsAndTriggerBytes) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    Inject(AxisEvent(kPad, GetParam().axis, GetParam().value));
    const XInputState state = Read();
    EXPECT_EQ(state.thumb_lx, GetParam().lx);
    EXPECT_EQ(state.thumb_ly, GetParam().ly);
    EXPECT_EQ(state.thumb_rx, GetParam().rx);
    EXPECT_EQ(state.thumb_ry, GetParam().ry);
    EXPECT_EQ(state.left_trigger, GetParam().left_trigger);
    EXPECT_EQ(state.right_trigger, GetParam().right_trigger);
}

// Y axes are complemented, not negated: ~v is -1 - v, so rest gives -1, 100 gives -101 and -32768
// gives 32767 without overflow. Triggers drop their low seven bits: 127 gives 0, 128 gives 1,
// 16384 gives 128 and 32767 gives 255. A value of -1 shifts to -1, whose low byte is 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Axes, XInputAxisTest,
    testing::Values(AxisCase{"AtRest", 0, 0, 0, -1, 0, -1, 0, 0},
                    AxisCase{"LeftXAsItIs", 0, -32768, -32768, -1, 0, -1, 0, 0},
                    AxisCase{"LeftYDownIsNegative", 1, 32767, 0, -32768, 0, -1, 0, 0},
                    AxisCase{"LeftYUpIsPositive", 1, -32768, 0, 32767, 0, -1, 0, 0},
                    AxisCase{"RightXAsItIs", 2, 1234, 0, -1, 1234, -1, 0, 0},
                    AxisCase{"RightYComplemented", 3, 100, 0, -1, 0, -101, 0, 0},
                    AxisCase{"LeftTriggerFull", 4, 32767, 0, -1, 0, -1, 255, 0},
                    AxisCase{"LeftTrigger128IsOne", 4, 128, 0, -1, 0, -1, 1, 0},
                    AxisCase{"LeftTrigger127IsZero", 4, 127, 0, -1, 0, -1, 0, 0},
                    AxisCase{"NegativeTriggerKeepsTheLowByte", 4, -1, 0, -1, 0, -1, 0xFF, 0},
                    AxisCase{"RightTriggerHalf", 5, 16384, 0, -1, 0, -1, 0, 128}),
    [](const testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

TEST_F(XInputTest, PacketNumbersAdvanceOncePerReadThatFindsChanges) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    EXPECT_EQ(Read().packet_number, 1u);
    EXPECT_EQ(Read().packet_number, 1u) << "no events, same packet";
    Inject(ButtonEvent(kPad, 0, true));
    Inject(AxisEvent(kPad, 0, 5));
    Inject(ButtonEvent(kPad, 0, false));
    // Three events since the last read make one new packet, number 2. Without this read they would
    // merge with the next press and the last packet would be 2, not 3.
    EXPECT_EQ(XInput_GetState(0, nullptr), kXInputSuccess) << "a null state still counts";
    Inject(ButtonEvent(kPad, 1, true));
    const XInputState state = Read();
    EXPECT_EQ(state.packet_number, 3u);
    EXPECT_EQ(state.buttons, 0x2000);
    EXPECT_THAT(Lines("xinput:"), ElementsAre("xinput: user 0 connected"));
}

TEST_F(XInputTest, UnpluggingDisconnectsOnceAndReplugRestartsAtPacketOne) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    Inject(ButtonEvent(kPad, 0, true));
    // Fixes packet 1 with the button down. Left out, press and release would fall into the first
    // packet and the next read would give 1.
    Read();
    Inject(ButtonEvent(kPad, 0, false));
    EXPECT_EQ(Read().packet_number, 2u);
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_REMOVED, kPad));
    XInputState state;
    EXPECT_EQ(XInput_GetState(0, &state), kXInputNotConnected);
    EXPECT_EQ(XInput_GetState(0, &state), kXInputNotConnected);
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad + 1));
    EXPECT_EQ(Read().packet_number, 1u);
    EXPECT_THAT(Lines("xinput:"), ElementsAre("xinput: user 0 connected", "xinput: user 0 disconnected",
                                              "xinput: user 0 connected"));
}

TEST_F(XInputTest, TheAnyUserValueReadsUserZeroAndUserFourIsNoOne) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    Inject(ButtonEvent(kPad, 6, true));
    EXPECT_EQ(Read(0xFF).buttons, 0x0010);
    // Only the low byte is compared with 0xFF: 0x12FF means any user, while 0x100 below is not cut
    // down to user 0.
    EXPECT_EQ(Read(0x12FF).buttons, 0x0010);
    // Empties the queue of jobs from the reads above, so the count checked below belongs to the
    // two refused calls.
    RunJobs();
    XInputState state;
    state.packet_number = 77;
    EXPECT_EQ(XInput_GetState(4, &state), kXInputNotConnected);
    EXPECT_EQ(XInput_GetState(0x100, &state), kXInputNotConnected);
    EXPECT_EQ(state.packet_number, 77u);
    EXPECT_EQ(QueuedJobs(), 0u) << "no read of the reader";
    EXPECT_THAT(Lines("xinput:"), ElementsAre("xinput: user 0 connected"));
}

// Slots fill in the order the pads are added, so kPad is user 0 and kPad + 1 is user 1.
TEST_F(XInputTest, EachUserIsItsSlot) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad + 1));
    Inject(ButtonEvent(kPad + 1, 3, true));
    EXPECT_EQ(Read(1).buttons, 0x8000);
    EXPECT_EQ(Read(0).buttons, 0);
    EXPECT_EQ(XInput_GetState(2, nullptr), kXInputNotConnected);
}

struct CapabilitiesCase {
    const char* name;
    uint32_t user;
    uint32_t flags;
    uint32_t result;
};

class XInputCapabilitiesTest : public XInputTest, public testing::WithParamInterface<CapabilitiesCase> {};

// Only user 0 is connected.
TEST_P(XInputCapabilitiesTest, AnswersForConnectedUsersAndTheGamepadFlag) {
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));
    XInputCapabilities caps;
    caps.type = 9;
    EXPECT_EQ(XInput_GetCapabilities(GetParam().user, GetParam().flags, &caps), GetParam().result);
    if (GetParam().result != kXInputSuccess) {
        EXPECT_EQ(caps.type, 9) << "written only on success";
        return;
    }
    EXPECT_EQ(caps.type, 1);
    EXPECT_EQ(caps.subtype, 1);
    EXPECT_EQ(caps.flags, 0);
    EXPECT_EQ(caps.gamepad.buttons, 0xF3FF);
    EXPECT_EQ(caps.gamepad.left_trigger, 0xFF);
    EXPECT_EQ(caps.gamepad.right_trigger, 0xFF);
    EXPECT_EQ(caps.gamepad.thumb_lx, -1);
    EXPECT_EQ(caps.gamepad.thumb_ry, -1);
    EXPECT_EQ(caps.vibration.left_motor, 0xFFFF);
    EXPECT_EQ(caps.vibration.right_motor, 0xFFFF);
}

// Flags of 0 pass, and otherwise bit 0 is needed: 2 is refused although user 0 is connected. Bit
// 30 overrides both rules, sending the call for user 3 to user 0 without bit 0 being set.
INSTANTIATE_TEST_SUITE_P(
    Capabilities, XInputCapabilitiesTest,
    testing::Values(CapabilitiesCase{"NoFlags", 0, 0, kXInputSuccess},
                    CapabilitiesCase{"GamepadFlag", 0, 1, kXInputSuccess},
                    CapabilitiesCase{"AnyUser", 0xFF, 1, kXInputSuccess},
                    CapabilitiesCase{"FlagsWithoutTheGamepadBit", 0, 2, kXInputNotConnected},
                    CapabilitiesCase{"Bit30AddressesUserZero", 3, 0x40000000, kXInputSuccess},
                    CapabilitiesCase{"UserOneIsNotConnected", 1, 1, kXInputNotConnected},
                    CapabilitiesCase{"UserFour", 4, 0, kXInputNotConnected}),
    [](const testing::TestParamInfo<CapabilitiesCase>& info) { return std::string(info.param.name); });

// Nobody is plugged in here, so the null record must be rejected before the connection is looked
// at.
TEST_F(XInputTest, CapabilitiesWithoutARecordAreBadArguments) {
    EXPECT_EQ(XInput_GetCapabilities(0, 0, nullptr), kXInputBadArguments);
}

TEST_F(XInputTest, VibrationNeedsAConnectedUserAndAnOpenedGamepad) {
    EXPECT_EQ(XInput_SetState(0, 100, 200), kXInputNotConnected);
    EXPECT_EQ(XInput_SetState(4, 100, 200), kXInputNotConnected);
    Inject(DeviceEvent(SDL_EVENT_GAMEPAD_ADDED, kPad));  // no device: the open job cannot open it
    RunJobs();
    EXPECT_EQ(XInput_SetState(0xFF, 100, 200), kXInputFailed);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input
