// The input processor: its update's arithmetic, the key-repeat rule, the
// button tests, and the native update bit for bit against the translated one
// (every byte written, r3, f1 and the flush bits).
#include "input/input_processor.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "guest/fp_mode.h"
#include "input/pads.h"
#include "input_core/input_fixture.h"

namespace input_core_test {
namespace {
namespace QEL_TEST_UNIT {

using input::InputProcessor;

// Checks the processor from three sides: the native update on a plain struct, the button tests
// over a guest record, and the native and translated updates run on the same record and compared.
// An update takes forty floats from a pad, eight axis slots and then thirty-two buttons, and
// leaves scaled axes, stick lengths and directions, button masks and hold counters. The button
// tests read those masks and counters, so an update has to come first. In the comparisons the
// floating-point mode is part of the input, and the host's own mode is saved and restored around
// each run.
InputProcessor Fresh() {
    InputProcessor p;
    p.dead_zones[0] = p.dead_zones[1] = 0.5f;
    p.delay = 20;
    p.rate = 4;
    return p;
}

TEST(ProcessorUpdate, DeadZonesScaleWhatIsLeftAndZeroTheRest) {
    InputProcessor p = Fresh();
    float values[40] = {};
    values[0] = 0.75f;   // (0.75 - 0.5) / 0.5
    values[1] = -0.25f;  // inside the zone
    values[4] = -1.0f;   // right stick x, dead zone 0 again
    // Outside the zone z a value's size becomes (|v| - z) / (1 - z) with the sign kept, so -1
    // gives -(1 - 0.5) / 0.5 = -1; inside the zone it becomes 0.
    input::InputProcessor_Update(p, values);
    EXPECT_EQ(p.raw_axes[0], 0.75f);
    EXPECT_EQ(p.axes[0], 0.5f);
    EXPECT_EQ(p.axes[1], 0.0f);
    EXPECT_EQ(p.axes[4], -1.0f);
    // The length comes from the dead-zoned pair (0.5, 0); the raw pair (0.75, -0.25) would give
    // about 0.79.
    EXPECT_EQ(p.left_length, 0.5f);
    EXPECT_FLOAT_EQ(p.left_direction[0], 1.0f);
    EXPECT_EQ(p.left_direction[1], 0.0f);
    EXPECT_EQ(p.right_length, 1.0f);
}

TEST(ProcessorUpdate, AStickAtRestHasNoDirection) {
    InputProcessor p = Fresh();
    float values[40] = {};
    input::InputProcessor_Update(p, values);
    for (float d : p.left_direction) EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(p.left_length, 0.0f);
}

// Drives button 4 through a list of held (1) and released (0) updates and
// answers PressedOrRepeat on each, through the guest record.
class RepeatRule : public testing::Test {
protected:
    static constexpr uint32_t kProcessor = test_support::kScratch + 0x2000;
    static constexpr uint32_t kPad = test_support::kScratch + 0x2400;

    RepeatRule() {
        // The constructor supplies the delay of 20 and the rate of 4 that the repeat expectations
        // rest on.
        input::InputProcessorConstruct(input_.image.base(), kProcessor);
        input::LogicalPadConstruct(input_.image.base(), kPad);
        // The pad's table: slot 1 is LogicalPad::Values.
        input_.image.Write<uint32_t>(kPad, test_support::kScratch + 0x2600);
        input_.image.Write<uint32_t>(test_support::kScratch + 0x2604, input::kLogicalPadValuesFunction);
    }
    // All 32 button values are rewritten on each call, so a button is released by leaving it out
    // of the mask. Buttons start after eight axis values: button 4 is at pad + 36 + 4 * 12 = pad +
    // 84.
    void Update(uint32_t button_values_held) {
        for (int i = 0; i < 32; ++i)
            input_.image.Write<float>(kPad + 36 + 4 * (8 + i), ((button_values_held >> i) & 1) ? 1.0f : 0.0f);
        PPCContext ctx = MakeContext();
        ctx.r3 = kProcessor;
        ctx.r4 = kPad;
        sub_82592188(ctx, input_.image.base());
        ASSERT_EQ(ctx.r3, kPad + 36u) << "r3 is the values block";
    }
    bool Test(PPCFunc* test, uint32_t mask) {
        input_.image.Write<uint32_t>(kMaskWord, mask);
        PPCContext ctx = MakeContext();
        ctx.r3 = kProcessor;
        ctx.r4 = kMaskWord;
        test(ctx, input_.image.base());
        return ctx.r3 != 0;
    }

    Switches switches_{true, true};
    InputImage input_;
};

TEST_F(RepeatRule, AButtonHeldThirtyUpdatesRepeatsOnOneTwentyTwentyFiveAndThirty) {
    std::vector<int> fired;
    // The press fires at count 1 and the delay at count 20. Past 24, delay plus rate, the count
    // goes back to 20, which fires again: update 24 has count 24, update 25 has 20, and so has
    // update 30.
    for (int update = 1; update <= 30; ++update) {
        Update(1u << 4);
        if (Test(&sub_8258CEE0, 1u << 4)) fired.push_back(update);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 20, 25, 30}));
    EXPECT_EQ(input_.Word(kProcessor + 284 + 16), 20u) << "the counter runs 1..24, then 20..24";
}

TEST_F(RepeatRule, OnlyTheLowestButtonOfTheMaskIsTestedForRepeat) {
    Update(1u << 5);
    // 0x30 is buttons 4 and 5. Its lowest is 4, which is up, so the fresh press of 5 goes unseen
    // by the repeat test.
    EXPECT_FALSE(Test(&sub_8258CEE0, 0x30));
    EXPECT_TRUE(Test(&sub_8258CEB0, 0x30)) << "the pressed test takes any button";
}

TEST_F(RepeatRule, APressAndReleaseFireOnceAndSetTheReleasedBit) {
    Update(1u << 4);
    EXPECT_TRUE(Test(&sub_8258CEB0, 1u << 4));
    Update(0);
    EXPECT_FALSE(Test(&sub_8258CEB0, 1u << 4));
    EXPECT_FALSE(Test(&sub_8258CEE0, 1u << 4));
    EXPECT_EQ(input_.Word(kProcessor + 268), 1u << 4);
}

TEST_F(RepeatRule, BothFormsOfTheTestsAgree) {
    Update(1u << 4 | 1u << 9);
    // Covers an empty mask, each pressed button alone, a mask whose lowest button is the pressed
    // 4, and the full mask, whose lowest button 0 is up.
    for (uint32_t mask : {0u, 0x10u, 0x200u, 0x30u, 0xFFFFFFFFu}) {
        input_.image.Write<uint32_t>(kMaskWord, mask);
        PPCContext ctx = MakeContext();
        ctx.r3 = kProcessor;
        ctx.r4 = kMaskWord;
        EXPECT_SAME_FORMS(input_.image, ctx, &sub_8258CEB0, FLAGS_native_input_storage_(), StackFrames(ctx));
        EXPECT_SAME_FORMS(input_.image, ctx, &sub_8258CEE0, FLAGS_native_input_storage_(), StackFrames(ctx));
    }
}

// The title's values of the constants the translated update reads; the
// native update holds them as literals.
void WriteTitleConstants(const GuestImage& image) {
    // InputImage planted 3.0 and 0.125 at the first two addresses, which the translated form would
    // read while the native one used 1.0 and 0.0.
    image.Write<float>(0x82000A30, 1.0f);
    image.Write<float>(0x82000A34, 0.0f);
    image.Write<float>(0x82001BE4, 0.5f);
}

// The update has no switch of its own: here native_input picks the form, so
// that both runs are compared on every byte written, r3, f1 and the flush
// bits. The host's mode is the one the context records, as on a guest thread.
void UpdateInTheSwitchedForm(PPCContext& ctx, uint8_t* base) {
    _mm_setcsr(ctx.fp_control);
    if (FLAGS_native_input_storage_().get()) {
        sub_82592188(ctx, base);
    } else {
        __imp__sub_82592188(ctx, base);
    }
}

constexpr uint32_t kFormsProcessor = test_support::kScratch + 0x2000;  // 16-byte aligned
constexpr uint32_t kFormsPad = test_support::kScratch + 0x2400;
constexpr uint32_t kFormsPadTable = test_support::kScratch + 0x2600;
constexpr uint32_t kOwnValues = 0x82FF0700;  // a values operation neither pad has
constexpr uint32_t kVectorMode = test_support::kDefaultFpControl | guest::kFlushBits;

// For denormals and NaN payloads, whose exact bits a plain float literal does not spell out.
float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// One processor and its pad, as a case of the comparison lays them out.
struct UpdateCase {
    const char* name;
    uint32_t values_function = input::kPhysicalPadValuesFunction;
    float dead_zones[4] = {0.5f, 0.5f, 0.0f, 0.0f};
    std::vector<std::pair<int, float>> values;  // the rest are 0
    uint32_t held = 0;
    int32_t delay = 20, rate = 4;
    std::vector<std::pair<int, int32_t>> counters;  // the rest are 0
    uint32_t fp_control = test_support::kDefaultFpControl;
};
void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.name; }

// Where each values operation puts the block: the logical pad's at +36, the physical pad's at +8,
// and kOwnValues at +16, as its fake in UpdateForms answers. That fake and the last return must be
// kept in step.
uint32_t ValuesBlock(const UpdateCase& c) {
    if (c.values_function == input::kLogicalPadValuesFunction) return kFormsPad + 36;
    if (c.values_function == input::kPhysicalPadValuesFunction) return kFormsPad + 8;
    return kFormsPad + 16;
}

// The order matters: the constructor fills in dead zones, delay and rate, and the case then
// overwrites them. Pad values not listed are not written here, so an image used for several rounds
// needs all 40 listed each time, as the random rounds do.
PPCContext Lay(InputImage& input, const UpdateCase& c) {
    const GuestImage& image = input.image;
    WriteTitleConstants(image);
    input::InputProcessorConstruct(image.base(), kFormsProcessor);
    for (int k = 0; k < 4; ++k) image.Write<float>(kFormsProcessor + 16 + 4 * k, c.dead_zones[k]);
    image.Write<uint32_t>(kFormsProcessor + 272, c.held);
    image.Write<int32_t>(kFormsProcessor + 276, c.delay);
    image.Write<int32_t>(kFormsProcessor + 280, c.rate);
    for (const auto& [i, count] : c.counters) image.Write<int32_t>(kFormsProcessor + 284 + 4 * i, count);
    image.Write<uint32_t>(kFormsPad, kFormsPadTable);
    image.Write<uint32_t>(kFormsPadTable + 4, c.values_function);
    for (const auto& [i, value] : c.values) image.Write<float>(ValuesBlock(c) + 4 * i, value);
    PPCContext ctx = MakeContext();
    ctx.r3 = kFormsProcessor;
    ctx.r4 = kFormsPad;
    ctx.lr = 0x8210C000;
    ctx.fp_control = c.fp_control;
    return ctx;
}

class UpdateForms : public testing::TestWithParam<UpdateCase> {
protected:
    UpdateForms() {
        input_.fakes.Bind(kOwnValues, [](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(ctx.r3) + 16; });
    }
    Switches switches_{true, true};
    InputImage input_;
};

TEST_P(UpdateForms, BothFormsWriteTheSameWords) {
    const PPCContext ctx = Lay(input_, GetParam());
    // The update under test changes the host's floating-point mode and leaves it so; the mode is
    // put back before the results are examined.
    const unsigned host_mode = _mm_getcsr();
    const auto outcome = test_support::RunBothForms(input_.image, ctx, &UpdateInTheSwitchedForm,
                                                    FLAGS_native_input_storage_(), StackFrames(ctx));
    _mm_setcsr(host_mode);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, ValuesBlock(GetParam())) << "r3 is the values block read";
}

// No row states the words expected; the two forms only have to agree. With delay 20 and rate 4, a
// held count of 24 steps to 25, above the limit 24, and goes back to 20. With delay 0x7FFFFFFF and
// rate 1 the limit wraps to the lowest int, so -5 steps to -4 and goes back, while 0x7FFFFFFF
// wraps to the lowest int, is not above the limit and stays. A dead zone of 1 makes the divisor 1
// - 1 = 0.
const UpdateCase kUpdateCases[] = {
    {.name = "SticksOutsideTheirDeadZonesAreScaledAndNormalised",
     .dead_zones = {0.25f, 0.25f, 0.1f, 0.3f},
     .values = {{0, 0.625f}, {1, -0.3f}, {4, 0.9f}, {5, 0.95f}, {2, 0.7f}, {6, -0.4f}, {8 + 4, 1.0f}, {8 + 20, 0.75f}},
     .held = 1u << 5,
     .counters = {{4, 3}, {5, 7}, {20, 24}}},
    {.name = "SticksAtRestHaveNoLengthAndNoDirection"},
    {.name = "ALogicalPadsValuesBlockIsReadOffItsSixteenByteGroups",
     .values_function = input::kLogicalPadValuesFunction,
     .values = {{0, -0.8f}, {1, 0.8f}, {8, 1.0f}, {39, 0.51f}}},
    {.name = "APadWithAValuesOperationOfItsOwnIsAskedForItsBlock",
     .values_function = kOwnValues,
     .values = {{4, -1.0f}, {5, 0.25f}, {8 + 31, 2.0f}}},
    {.name = "DenormalValuesSurviveAVectorModeLeftOnEntry",
     .dead_zones = {0.0f, 0.0f, 0.0f, 0.0f},
     .values = {{0, FromBits(0x000116C2)}, {1, FromBits(0x800002A0)}, {4, 1e-20f}, {5, 3e-20f}, {8 + 2, 1.0f}},
     .fp_control = kVectorMode},
    {.name = "NaNValuesKeepTheirPayloads",
     .values = {{0, FromBits(0x7FC00011)},
                {1, FromBits(0xFFC00022)},
                {5, FromBits(0x7FA00033)},
                {8 + 1, FromBits(0x7FC00044)}},
     .held = 1u << 1},
    {.name = "ADeadZoneOfOneDividesByZero",
     .dead_zones = {1.0f, 1.0f, 1.0f, 1.0f},
     .values = {{0, 0.5f}, {1, -0.5f}, {4, 1.0f}, {5, -1.0f}}},
    {.name = "ADelayAndRateThatWrapSendEveryHeldCountButTheLowestBackToTheDelay",
     .values = {{8 + 0, 1.0f}, {8 + 1, 1.0f}, {8 + 2, 0.5f}, {8 + 3, 1.0f}},
     .held = 0x7,
     .delay = 0x7FFFFFFF,
     .rate = 1,
     .counters = {{0, 0x7FFFFFFF}, {1, -5}, {2, 9}, {3, 5}}},
    {.name = "ANegativeHeldCountComparesSigned",
     .values = {{8 + 6, 1.0f}, {8 + 7, 1.0f}},
     .held = 1u << 6,
     .counters = {{6, -5}, {7, 24}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, UpdateForms, testing::ValuesIn(kUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same comparison over random records, in both floating-point modes.
TEST(ProcessorForms, RandomRecordsGiveTheSameWordsInBothForms) {
    Switches switches(true, true);
    InputImage input;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.5f, 1.5f);
    for (int round = 0; round < 200; ++round) {
        UpdateCase c{.name = "random"};
        for (float& zone : c.dead_zones) zone = std::abs(value(random)) / 2;
        // Every seventh round is a pad at rest; 7 being odd, such rounds fall in both
        // floating-point modes.
        for (int i = 0; i < 40; ++i) c.values.emplace_back(i, round % 7 == 0 ? 0.0f : value(random));
        c.held = static_cast<uint32_t>(random());
        // Counts of 0 to 29 fall on both sides of the delay 20 and the limit 24.
        for (int i = 0; i < 32; ++i) c.counters.emplace_back(i, static_cast<int32_t>(random() % 30));
        c.fp_control = round % 2 == 0 ? test_support::kDefaultFpControl : kVectorMode;
        const PPCContext ctx = Lay(input, c);
        const unsigned host_mode = _mm_getcsr();
        const auto outcome = test_support::RunBothForms(input.image, ctx, &UpdateInTheSwitchedForm,
                                                        FLAGS_native_input_storage_(), StackFrames(ctx));
        _mm_setcsr(host_mode);
        // Reached with the mode restored, since a failed ASSERT leaves the test. The message's
        // front() is evaluated only on failure, when the list has an entry.
        ASSERT_TRUE(outcome.differences.empty()) << "round " << round << ": " << outcome.differences.front();
    }
}

// Scalar code runs with the flush bits clear, whatever the caller left: a
// denormal stick value is kept, not read as zero.
struct FormCase {
    const char* name;
    PPCFunc* update;
};
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class UpdateUnderTheVectorMode : public testing::TestWithParam<FormCase> {};

TEST_P(UpdateUnderTheVectorMode, ClearsTheFlushBitsAndKeepsADenormalValue) {
    Switches switches(true, true);
    InputImage input;
    UpdateCase c{.name = "denormal",
                 .dead_zones = {0.0f, 0.0f, 0.0f, 0.0f},
                 .values = {{0, FromBits(0x000116C2)}},
                 .fp_control = kVectorMode};
    PPCContext ctx = Lay(input, c);
    const unsigned host_mode = _mm_getcsr();
    // The function is called directly here, so the host has to be put in the context's mode by
    // hand first.
    _mm_setcsr(ctx.fp_control);
    GetParam().update(ctx, input.image.base());
    const unsigned mode_after = _mm_getcsr();
    _mm_setcsr(host_mode);
    // With a dead zone of 0 the value passes as (v - 0) / 1, so its bits must come back unchanged;
    // flushed, it would read 0.
    EXPECT_EQ(input.Word(kFormsProcessor + 64), 0x000116C2u) << "the dead-zoned value";
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(mode_after & guest::kFlushBits, 0u) << "the host's mode follows the context";
}

INSTANTIATE_TEST_SUITE_P(Forms, UpdateUnderTheVectorMode,
                         testing::Values(FormCase{"Translated", &__imp__sub_82592188},
                                         FormCase{"Native", &sub_82592188}),
                         [](const auto& info) { return std::string(info.param.name); });

// The processor's address ends in 4, off the 16-byte boundary that kFormsProcessor keeps.
// UpdateProcessor must answer false for it, which leaves the update to the caller.
TEST(ProcessorForms, AnUnalignedProcessorIsLeftToTheTranslatedUpdate) {
    InputImage input;
    PPCContext ctx = MakeContext();
    uint32_t values = 0;
    EXPECT_FALSE(input::UpdateProcessor(ctx, input.image.base(), test_support::kScratch + 0x2004,
                                        test_support::kScratch + 0x2400, &values));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_core_test
