// The pad overlay: RacerControl::DriveByAiWithPad against the native that
// the native AllByAi carries, on the race flow image with the AI drivers and
// the pads' action mappers faked (both forms read the pads through
// PlayerInput::Control and PlayerInput::Read of their own kind). A player's
// car keeps the AI's input but for bit 0x40 (slot 5 pressed), the axis's
// source kind (0x02000000 or 0x01000000 by slot 12's control) and the axis
// at +12 made from slot 12's raw analog word, the bits ORed in (those the
// AI already set stay, whatever the pad says); suspended AI control writes
// nothing, asks no AI and reads no pad. Then the axis on its own.
#include <gtest/gtest.h>

#include <array>

#include "control_forms.h"
#include "records/race_data.h"
#include "support/race_image.h"

namespace control_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace race = test_support::race;
namespace ci = race_data::car_input;
namespace ib = rf::input_bits;
using Input = std::array<uint8_t, 20>;

constexpr uint32_t kSlots = ci::kTableSlots;
constexpr uint32_t kNoResult = 0x5EED;  // what both runs leave in r3: callers use no result

// The pad overlay's frame and the pad reads' frames below it.
constexpr uint32_t kOverlayFrame = kCallerR1 - rf::frame::kDriveByAiWithPad;
constexpr uint32_t kControlFrame = kOverlayFrame - rf::frame::kControl;
constexpr uint32_t kReadFrame = kControlFrame - rf::frame::kRead;
constexpr uint32_t kButtonWord = kOverlayFrame + 80;
constexpr uint32_t kAxisWord = kOverlayFrame + 84;

// Controls of the pad reads (their actions, and the source kind PlayerInput::Control returns).
constexpr uint32_t kNothing = 0;          // reads nothing, result 0
constexpr uint32_t kButtonControl = 3;    // action 155
constexpr uint32_t kOtherButton = 4;      // action 156
constexpr uint32_t kStickControl = 12;    // action 151, result 1
constexpr uint32_t kPadAxisControl = 13;  // action 163, result 0
constexpr uint32_t kOtherAxis = 14;       // action 164, result 0

uint32_t ActionOf(uint32_t control) {
    switch (control) {
        case kButtonControl: return 155;
        case kOtherButton: return 156;
        case kStickControl: return 151;
        case kPadAxisControl: return 163;
        case kOtherAxis: return 164;
    }
    return 0;
}

std::array<Input, kSlots> CarInputs(uint8_t* base) {
    std::array<Input, kSlots> inputs{};
    for (uint32_t slot = 0; slot < kSlots; ++slot)
        for (uint32_t b = 0; b < 20; ++b) inputs[slot][b] = guest::load_be<uint8_t>(base, race::CarInput(slot) + b);
    return inputs;
}

uint32_t ControlSlot(uint32_t player, uint32_t slot) {
    return race::kSaveSlot0 + race::save_slot::kControlNumbers + 120 * player + 4 * slot;
}

struct PadRead {
    uint32_t pad, action, slot_offset, return_address, r1;
    bool operator==(const PadRead&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PadRead& r) {
    return out << "read(pad " << r.pad << ", action " << r.action << ", slot " << r.slot_offset << ", return 0x"
               << std::hex << r.return_address << ", r1 0x" << r.r1 << std::dec << ")";
}

struct OverlayCase {
    const char* name;
    uint32_t vehicle;          // 0, 1 or 6: the AI pattern's bits 0x40, 0x01000000 and 0x02000000 are clear
    uint32_t player;
    uint32_t button_control;   // the player's slot 5
    uint32_t button;           // what the mapper answers for it
    uint32_t axis_control;     // the player's slot 12
    uint32_t axis;             // the raw analog word the mapper answers
    uint32_t added_bits;       // what the overlay ORs into the AI's bits
    int16_t axis_value;        // the car input's +12
    uint32_t race_flags = 0;
    // Stale words on the stack where the reads would have written.
    uint32_t stale_button = 0x00000100;
    uint32_t stale_axis = static_cast<uint32_t>(-29789);
    // Bits the AI's output carries besides its own pattern, set as the AI
    // returns: the overlay's bits already there must stay.
    uint32_t ai_bits = 0;
};

void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

bool Suspended(const OverlayCase& c) { return (c.race_flags & rf::race_bits::kControlOff) != 0; }

std::vector<PadRead> ExpectedReads(const OverlayCase& c) {
    std::vector<PadRead> reads;
    if (Suspended(c)) return reads;
    if (c.button_control != kNothing)
        reads.push_back({c.player, ActionOf(c.button_control), rf::mapper_slot::kPressed,
                         rf::return_address::kReadFlag, kReadFrame});
    if (c.axis_control != kNothing)
        reads.push_back({c.player, ActionOf(c.axis_control), rf::mapper_slot::kAnalogRaw,
                         rf::return_address::kReadRaw, kReadFrame});
    return reads;
}

// The AI's input (with the case's extra bits) with the overlay's bits ORed
// in and the axis at +12.
Input Overlaid(const OverlayCase& c) {
    Input input = tf::FakeAi::InputFor(c.vehicle, 1);
    for (uint32_t b = 0; b < 4; ++b) input[b] |= static_cast<uint8_t>((c.ai_bits | c.added_bits) >> (24 - 8 * b));
    input[ci::kStick2] = static_cast<uint8_t>(static_cast<uint16_t>(c.axis_value) >> 8);
    input[ci::kStick2 + 1] = static_cast<uint8_t>(c.axis_value);
    return input;
}

class PadOverlayForms : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(PadOverlayForms, LayThePadOverTheAiInputAlike) {
    const OverlayCase& c = GetParam();
    const GuestImage image = tf::MakeRaceFlowImage({.race_flags = c.race_flags});
    FillStack(image);
    image.Write<uint32_t>(kButtonWord, c.stale_button);
    image.Write<uint32_t>(kAxisWord, c.stale_axis);
    // The other player's slots name other controls, so that a read of the
    // wrong player's slots shows.
    for (uint32_t player = 0; player < 2; ++player) {
        const bool own = player == c.player;
        image.Write<uint32_t>(ControlSlot(player, 5), own ? c.button_control : kOtherButton);
        image.Write<uint32_t>(ControlSlot(player, 12), own ? c.axis_control : kOtherAxis);
    }
    const auto before = CarInputs(image.base());
    FakeCallees fakes(image);
    tf::FakeAi ai_fakes(fakes);
    SeenDrives seen(ai_fakes);
    seen.after_each = [&](uint8_t* base, size_t) {
        const uint32_t bits = seen.drives.back().output + ci::kBits;
        guest::store_be<uint32_t>(base, bits, guest::load_be<uint32_t>(base, bits) | c.ai_bits);
    };
    tf::FakePads pads(fakes, image, [&](uint32_t, uint32_t action, uint32_t slot) -> uint32_t {
        if (slot == rf::mapper_slot::kAnalogRaw) return action == ActionOf(c.axis_control) ? c.axis : 0x1234;
        return action == ActionOf(c.button_control) ? c.button : 1;
    });

    PPCContext ctx = EntryContext();
    ctx.r3 = tf::kQueue;  // what AllByAi hands on; not read
    ctx.r4 = c.vehicle;
    ctx.r5 = 1;
    ctx.r6 = c.player;
    ScratchMask mask;
    frame_masks::AddDriveByAiWithPad(mask, kCallerR1);  // the translated work record among them

    std::array<Input, kSlots> after{};
    std::vector<PadRead> translated_reads, native_reads;
    auto reads = [&] {
        std::vector<PadRead> out;
        for (const auto& r : pads.Reads()) out.push_back({r.pad, r.action, r.slot_offset, r.return_address, r.r1});
        pads.ClearReads();
        return out;
    };
    const auto outcome = test_support::RunTwoForms(
        image, ctx,
        [&](PPCContext& run, uint8_t* base) {
            sub_8215F7E8(run, base);
            run.r3 = kNoResult;
            after = CarInputs(base);
            translated_reads = reads();
        },
        [&](PPCContext& run, uint8_t* base) {
            WithCalls(run, base, [&](const racer_controllers::Calls& calls) {
                racer_controllers::DriveByAiWithPad(base, static_cast<uint32_t>(run.r4), static_cast<uint32_t>(run.r5),
                                                    static_cast<uint32_t>(run.r6), static_cast<uint32_t>(run.r1),
                                                    calls);
            });
            run.r3 = kNoResult;
            native_reads = reads();
        },
        mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    EXPECT_EQ(translated_reads, ExpectedReads(c));
    EXPECT_EQ(native_reads, translated_reads);
    auto expected = before;
    if (Suspended(c)) {
        EXPECT_TRUE(seen.drives.empty());
    } else {
        const SeenDrive drive = DriveFrom(kCallerR1, rf::frame::kDriveByAiWithPad, 128, c.vehicle, 1,
                                          rf::return_address::kDriveByAiWithPad);
        EXPECT_EQ(seen.drives, (std::vector<SeenDrive>{drive, drive}));
        expected[c.vehicle] = Overlaid(c);
    }
    EXPECT_EQ(after, expected);
}

constexpr uint32_t kPressed = 1;
constexpr uint32_t kReleased = 0;
constexpr uint32_t kStick = ib::kAxisFromStick;
constexpr uint32_t kPad = ib::kAxisFromPad;
constexpr uint32_t kButton = ib::kButton5;
constexpr uint32_t Word(int32_t value) { return static_cast<uint32_t>(value); }
constexpr uint32_t kOverlayBits = kButton | kStick | kPad;  // 0x03000040
static_assert(kOverlayBits == 0x03000040u);

INSTANTIATE_TEST_SUITE_P(
    Overlays, PadOverlayForms,
    ::testing::Values(
        OverlayCase{"APressedButtonAndAStickAxisAddTheirBits", 0, 0, kButtonControl, kPressed, kStickControl,
                    Word(-10000), kButton | kStick, 4538},
        OverlayCase{"AReleasedButtonAddsNothingAndAPadAxisItsOwnBit", 1, 0, kButtonControl, kReleased,
                    kPadAxisControl, 10000, kPad, -4538},
        OverlayCase{"OnlyThePressedAnswersLowByteCounts", 6, 0, kButtonControl, 0x100, kStickControl, 0, kStick, 0},
        OverlayCase{"TheSecondPlayerReadsItsOwnSlotsAndPad", 6, 1, kButtonControl, kPressed, kPadAxisControl,
                    Word(-6820), kButton | kPad, 2},
        OverlayCase{"ControlsThatReadNothingLeaveTheStaleStackWords", 0, 0, kNothing, kPressed, kNothing, 0,
                    kButton | kPad, 32767},
        OverlayCase{"AZeroAxisIsZero", 0, 0, kButtonControl, kReleased, kStickControl, 0, kStick, 0},
        OverlayCase{"TheDeadZonesEdgeIsZero", 0, 0, kButtonControl, kReleased, kStickControl, Word(-6819), kStick, 0},
        OverlayCase{"JustPastTheDeadZone", 0, 0, kButtonControl, kReleased, kStickControl, Word(-6820), kStick, 2},
        OverlayCase{"JustBelowTheClampIsFull", 0, 0, kButtonControl, kReleased, kStickControl, Word(-29789), kStick,
                    32767},
        OverlayCase{"JustBelowTheNegativeClampIsFullTheOtherWay", 0, 0, kButtonControl, kReleased, kStickControl,
                    29789, kStick, -32767},
        OverlayCase{"PastTheNegativeClampIsFullTheOtherWay", 0, 0, kButtonControl, kReleased, kStickControl, 29790,
                    kStick, -32767},
        OverlayCase{"TheLargestWordWrapsToAlmostNothing", 0, 0, kButtonControl, kReleased, kStickControl,
                    0x7FFFFFFFu, kStick, 0},
        OverlayCase{"TheSignBitAloneWrapsToZero", 0, 0, kButtonControl, kReleased, kStickControl, 0x80000000u,
                    kStick, 0},
        OverlayCase{"AWordPastTheProductsRangeWrapsToTheOtherSide", 0, 0, kButtonControl, kReleased, kStickControl,
                    0x02000000u, kStick, 32767},
        OverlayCase{.name = "AReleasedButtonAndAStickAxisKeepTheOverlaysBitsTheAiSet",
                    .vehicle = 0,
                    .player = 0,
                    .button_control = kButtonControl,
                    .button = kReleased,
                    .axis_control = kStickControl,
                    .axis = Word(-10000),
                    .added_bits = kStick,
                    .axis_value = 4538,
                    .ai_bits = kOverlayBits},
        OverlayCase{.name = "AReleasedButtonAndAPadAxisKeepTheOverlaysBitsTheAiSet",
                    .vehicle = 1,
                    .player = 1,
                    .button_control = kButtonControl,
                    .button = kReleased,
                    .axis_control = kPadAxisControl,
                    .axis = 10000,
                    .added_bits = kPad,
                    .axis_value = -4538,
                    .ai_bits = kOverlayBits},
        OverlayCase{"SuspendedAiLeavesTheInputAsksNoAiAndReadsNoPad", 0, 0, kButtonControl, kPressed, kStickControl,
                    Word(-10000), 0, 0, rf::race_bits::kControlOff}),
    [](const auto& info) { return std::string(info.param.name); });

// The axis of a pad word on its own.
struct AxisCase {
    const char* name;
    uint32_t word;
    int32_t axis;
};

class OverlayAxisOfWords : public ::testing::TestWithParam<AxisCase> {};

TEST_P(OverlayAxisOfWords, IsTheGuestsWrappedArithmetic) { EXPECT_EQ(racer_controllers::OverlayAxis(GetParam().word), GetParam().axis); }

INSTANTIATE_TEST_SUITE_P(
    Words, OverlayAxisOfWords,
    ::testing::Values(AxisCase{"ZeroIsZero", 0, 0}, AxisCase{"TheDeadZonesEdgeIsZero", Word(-6819), 0},
                      AxisCase{"OneHundredthPastTheDeadZone", Word(-6820), 2},
                      AxisCase{"HalfWayUp", Word(-10000), 4538}, AxisCase{"HalfWayDown", 10000, -4538},
                      AxisCase{"JustBelowTheClamp", Word(-29789), 32767},
                      AxisCase{"JustAboveTheNegativeClamp", 29789, -32767},
                      AxisCase{"PastTheNegativeClamp", 29790, -32767},
                      AxisCase{"TheLargestWordsProductWrapsTo110", 0x7FFFFFFFu, 0},
                      AxisCase{"TheSignBitAloneWrapsToZero", 0x80000000u, 0},
                      AxisCase{"MinusOneIsInsideTheDeadZone", 0xFFFFFFFFu, 0},
                      AxisCase{"AWordPastTheProductsRangeWrapsToTheOtherSide", 0x02000000u, 32767},
                      AxisCase{"AWordWhoseProductStaysInRangeClampsDown", 0x00100000u, -32767}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace control_test
