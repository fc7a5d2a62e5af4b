// What one mapper's updates give, in either form: the repeat schedule, the
// lockout of a partner, the pairs' rest value, extra presses, the hysteresis
// and curve tables, and the list update kept off render-only passes.
#include <set>
#include <string>
#include <vector>

#include "debug/pause_menu_log.h"
#include "debug/pause_menu_log_pass.h"
#include "mapper_fixture.h"

namespace action_mappers_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace action_mappers;

// Runs mapper updates on guest memory and checks the words they leave behind. Most tests set the
// processor's held word or the pad values, update one mapper through sub_8210C370 and read its
// state bits, raw inputs or counters; a single hysteresis step and a single curve are also called
// directly. State passes from one update to the next through the guest image alone, because
// RunOnce makes a new context for each call. The last tests go through the list update
// sub_8210B018, which decides whether the mappers are updated at all.
constexpr uint32_t kButtonA = 0x10;  // action index 8
constexpr uint32_t kDpadUp = 0x1;    // index 2
constexpr uint32_t kDpadDown = 0x2;  // index 3

// The parameter picks the form, true for native. SetUp writes the constants and the table
// functions first, since an update loads the former and calls through the latter.
class MapperForms : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        WriteConstants(image_);
        WriteList(image_, 1);
    }
    // Updates the one mapper without going through the list, so neither the pass nor the bound
    // count plays a part.
    void Update() { RunOnce(image_, &sub_8210C370, m_, GetParam()); }
    uint32_t Word(uint32_t offset) const { return image_.Read<uint32_t>(m_ + offset); }
    bool Bit(uint32_t offset, uint32_t i) const { return ((Word(offset) >> i) & 1u) != 0; }

    SwitchGuard guard_;
    GuestImage image_;
    const uint32_t m_ = MapperAt(0);
};

// The press fires at once, the first repeat comes at 1 + delay + period = 1 + 20 + 3 = 24, and the
// others follow every 3 updates. The next would be 33, past the end of the loop.
TEST_P(MapperForms, HeldActionFiresOnUpdates1And24And27And30) {
    image_.Write<uint32_t>(ProcessorHeld(m_), kButtonA);
    std::vector<int> fired;
    for (int update = 1; update <= 31; ++update) {
        Update();
        if (Bit(kFired, 8)) fired.push_back(update);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 24, 27, 30}));
}

TEST_P(MapperForms, ReleaseForOneUpdateRestartsTheRepeat) {
    image_.Write<uint32_t>(ProcessorHeld(m_), kButtonA);
    for (int update = 0; update < 10; ++update) Update();
    image_.Write<uint32_t>(ProcessorHeld(m_), 0);
    // One update without the button is enough to set the released bit and clear the counter. If
    // the ten earlier updates still counted, the repeat below would come at 14 instead of 24.
    Update();
    EXPECT_TRUE(Bit(kReleased, 8));
    EXPECT_EQ(image_.Read<uint32_t>(RepeatOf(m_, 8) + kRepeatCounter), 0u);
    image_.Write<uint32_t>(ProcessorHeld(m_), kButtonA);
    std::vector<int> fired;
    for (int update = 1; update <= 24; ++update) {
        Update();
        if (Bit(kFired, 8)) fired.push_back(update);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 24}));
}

TEST_P(MapperForms, PeriodZeroGivesOneRepeat) {
    // With delay 4 and period 0 the repeat falls on 1 + 4 + 0 = 5, and the remaining updates up to
    // 20 show that no other follows.
    image_.Write<uint32_t>(RepeatOf(m_, 8) + kRepeatPeriod, 0);
    image_.Write<uint32_t>(RepeatOf(m_, 8) + kRepeatDelay, 4);
    image_.Write<uint32_t>(ProcessorHeld(m_), kButtonA);
    std::vector<int> fired;
    for (int update = 1; update <= 20; ++update) {
        Update();
        if (Bit(kFired, 8)) fired.push_back(update);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 5}));
}

TEST_P(MapperForms, PartnerIsLockedOutForTwoUpdatesAfterTheLastHeldOne) {
    // The value goes into the stage of index 3, the action that is kept out, not into that of
    // index 2, which is held first.
    image_.Write<uint32_t>(StageOf(m_, 3) + kStageLockout, 3);
    image_.Write<uint32_t>(ProcessorHeld(m_), kDpadUp);
    for (int update = 0; update < 3; ++update) Update();
    EXPECT_TRUE(Bit(kHeld, 2));
    // Up is let go and down pressed in the same step. With the value 3, down stays out for two
    // updates and is held on the third.
    image_.Write<uint32_t>(ProcessorHeld(m_), kDpadDown);
    std::vector<bool> down_held;
    for (int update = 0; update < 3; ++update) {
        Update();
        down_held.push_back(Bit(kHeld, 3));
    }
    EXPECT_EQ(down_held, (std::vector<bool>{false, false, true}));
}

TEST_P(MapperForms, OppositeButtonsTogetherHoldTheLowerIndexAndSilenceTheHigher) {
    // No lockout value is set here, so the silencing of index 3 comes from both partners being
    // down in the same update.
    image_.Write<uint32_t>(ProcessorHeld(m_), kDpadUp | kDpadDown);
    Update();
    // The raw inputs still show both buttons; the higher one is dropped only in the analog values
    // and the held word that follow from them.
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * 2), 0x7FFF);
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * 3), 0x7FFF);
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * 25), 16000);  // the pair's rest value
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawAnalog + 2 * 3), 0);
    EXPECT_EQ(image_.Read<float>(m_ + kAnalogValues + 4 * 3), kZero);
    EXPECT_TRUE(Bit(kHeld, 2));
    EXPECT_FALSE(Bit(kHeld, 3));
}

// Indices 0 to 23 rest at 0, while 24 to 29 are centred and rest at 16000, half of the raw scale
// of 32000.
TEST_P(MapperForms, RestingPadGivesZeroInputsAndThePairsRestValue) {
    Update();
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * i), 0) << i;
    for (uint32_t i = 24; i < 30; ++i) EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * i), 16000) << i;
    // There are 30 actions, so bits 30 and 31 of the held word must stay clear.
    EXPECT_EQ(Word(kHeld) & 0xC0000000u, 0u);
}

TEST_P(MapperForms, StickUpWritesOnlyItsSlotAndANegativeTriggerItsMagnitude) {
    // 0.5 * 32000 = 16000 goes to index 16 and leaves the opposite direction, index 17, at 0. The
    // trigger below gives |-0.25| * 32000 = 8000.
    image_.Write<float>(ValuesOf(0) + 4, 0.5f);
    image_.Write<float>(ValuesOf(0) + 8, -0.25f);
    Update();
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * 16), 16000);
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * 17), 0);
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * 12), 8000);
}

// The 16-bit fields convert by the host's rule: a trigger whose word times
// the raw scale (32000) is exactly 2^63 gives 0 (the most negative integer's
// low bits), the next float up saturates to all ones.
TEST_P(MapperForms, ATriggerAtTwoTo63GivesZeroAndOneAboveAllOnes) {
    // Written as bits because neighbouring floats must give different results; the value is about
    // 2.88e14, which is 2^63 / 32000.
    image_.Write<uint32_t>(ValuesOf(0) + 8, 0x5783126Fu);   // f32(x * 32000) = 2^63
    image_.Write<uint32_t>(ValuesOf(0) + 24, 0x57831270u);  // the next float: above 2^63
    Update();
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * 12), 0);
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawInputs + 2 * 13), 0xFFFF);
}

TEST_P(MapperForms, ExtraPressShowsOnceAsPressedFiredAndReleased) {
    // No button is down in this test, so all three bits come from this word. The update clears it,
    // which is why the press does not show a second time.
    image_.Write<uint32_t>(m_ + kExtraPresses, 1u << 5);
    Update();
    EXPECT_TRUE(Bit(kPressed, 5));
    EXPECT_TRUE(Bit(kFired, 5));
    EXPECT_TRUE(Bit(kReleased, 5));
    EXPECT_EQ(Word(kExtraPresses), 0u);
    Update();
    EXPECT_FALSE(Bit(kPressed, 5));
}

TEST_P(MapperForms, KindThreeKeepsItsAnalogValues) {
    // The button is up, so an action of kind 1 would have its analog values overwritten with zero.
    // Here 0.75 stays and is above the on threshold of 0.5, which sets the held bit.
    image_.Write<uint32_t>(m_ + kAnalogKind + 4 * 8, 3);
    image_.Write<uint16_t>(m_ + kRawAnalog + 2 * 8, 1234);
    image_.Write<float>(m_ + kAnalogValues + 4 * 8, 0.75f);
    Update();
    EXPECT_EQ(image_.Read<uint16_t>(m_ + kRawAnalog + 2 * 8), 1234);
    EXPECT_TRUE(Bit(kHeld, 8));  // the hysteresis ran on the old value
}

INSTANTIATE_TEST_SUITE_P(Forms, MapperForms, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "native" : "translated"; });

// The hysteresis of one stage (translated step; the native one is held to it
// by the differential tests).
struct HysteresisCase {
    const char* name;
    float on, off;
    // The stage's state byte before the step; it matters when the value lies between off and on.
    uint8_t state_before;
    float value;
    uint32_t expected;
};

class Hysteresis : public testing::TestWithParam<HysteresisCase> {};

TEST_P(Hysteresis, GivesTheStagesNewState) {
    const HysteresisCase& c = GetParam();
    GuestImage image;
    WriteConstants(image);
    WriteMapper(image, 0);
    const uint32_t m = MapperAt(0);
    image.Write<float>(StageOf(m, 7) + kStageOn, c.on);
    image.Write<float>(StageOf(m, 7) + kStageOff, c.off);
    image.Write<uint8_t>(StageOf(m, 7) + kStageState, c.state_before);
    PPCContext ctx = test_support::MakeContext();
    // The step takes the address of the held word, the action index, the address of the enable
    // pointer and the value in f1. It returns the new state in r3 and also stores it in the stage,
    // so both are checked.
    ctx.r3 = m + kHeld;
    ctx.r4 = 7;
    ctx.r5 = m + kEnablePointer;
    ctx.f1 = c.value;
    sub_8210B718(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.expected);
    EXPECT_EQ(image.Read<uint8_t>(StageOf(m, 7) + kStageState), c.expected);
}

// With on above off, a value at or above on sets the state, one at or below off clears it, and one
// between keeps it. With equal thresholds the value must be greater: 0.5 clears and 0.51 sets.
// With on below off only on counts, so 0.29 clears a set state. A negative value is first
// multiplied by -1, so -0.75 acts as 0.75.
INSTANTIATE_TEST_SUITE_P(
    Stages, Hysteresis,
    testing::Values(HysteresisCase{"equal_at_threshold_clear", 0.5f, 0.5f, 1, 0.5f, 0},
                    HysteresisCase{"equal_above_threshold_set", 0.5f, 0.5f, 0, 0.51f, 1},
                    HysteresisCase{"between_keeps_set", 0.6f, 0.3f, 1, 0.4f, 1},
                    HysteresisCase{"between_keeps_clear", 0.6f, 0.3f, 0, 0.4f, 0},
                    HysteresisCase{"at_off_releases", 0.6f, 0.3f, 1, 0.3f, 0},
                    HysteresisCase{"at_on_holds", 0.6f, 0.3f, 0, 0.6f, 1},
                    HysteresisCase{"inverted_acts_at_on", 0.3f, 0.6f, 0, 0.3f, 1},
                    HysteresisCase{"inverted_below_on_clear", 0.3f, 0.6f, 1, 0.29f, 0},
                    HysteresisCase{"negative_value_times_neg", 0.5f, 0.5f, 0, -0.75f, 1}),
    [](const testing::TestParamInfo<HysteresisCase>& info) { return std::string(info.param.name); });

// The curve, both forms.
struct CurveCase {
    const char* name;
    float input;
    float expected;
};

class Curve : public testing::TestWithParam<CurveCase> {
protected:
    SwitchGuard guard_;
};

TEST_P(Curve, ApplyGivesTheRampValueInBothForms) {
    GuestImage image;
    WriteConstants(image);
    WriteMapper(image, 0);
    const uint32_t curve = CurveOf(MapperAt(0), 0);
    // These three numbers are exact in binary, which lets the ramp results be compared for
    // equality. The dead zone runs from 0.25 - 0.125 = 0.125 to 0.25 + 0.125 = 0.375.
    image.Write<float>(curve + kCurveCentre, 0.25f);
    image.Write<float>(curve + kCurveDeadZone, 0.125f);
    image.Write<float>(curve + kCurveSaturation, 0.75f);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = curve;
    ctx.f1 = GetParam().input;
    EXPECT_SAME_FORMS(image, ctx, &sub_8210B5B8, FLAGS_native_action_mappers_storage_());
    // The expected number is checked in the native form only; the comparison above carries it over
    // to the translated one.
    FLAGS_native_action_mappers_storage_().set(true);
    sub_8210B5B8(ctx, image.base());
    EXPECT_EQ(static_cast<float>(ctx.f1), GetParam().expected);
}

// Each side has its own ramp from the edge of the dead zone to saturation. Above, (0.5625 - 0.375)
// / (0.75 - 0.375) = 0.5; below, (-0.3125 - 0.125) / (0.75 + 0.125) = -0.5. Both edges still give
// 0.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Curve,
    testing::Values(CurveCase{"below_saturation_low_end", -0.8f, kNeg}, CurveCase{"above_saturation", 0.8f, kOne},
                    CurveCase{"dead_zone_low_edge", 0.125f, kZero}, CurveCase{"dead_zone_high_edge", 0.375f, kZero},
                    CurveCase{"upper_ramp", 0.5625f, 0.5f}, CurveCase{"lower_ramp", -0.3125f, -0.5f}),
    [](const testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

// The list update on render-only passes.
bool g_render_only = false;
bool RenderOnly() { return g_render_only; }
std::vector<std::string> g_lines;
void Capture(std::string_view line) { g_lines.emplace_back(line); }
uint64_t g_now_ms = 0;
uint64_t Now() { return g_now_ms; }

class RenderOnlyPasses : public testing::Test {
protected:
    void SetUp() override {
        WriteConstants(image_);
        WriteList(image_, 1);
        debug::SetRenderOnlyPassQuery(&RenderOnly);
        debug::PauseMenuLog_SetOutput(&Capture, &Now);
        debug::PauseMenuLog_Reset();
        g_lines.clear();
        // Button A is down in each of these tests, so an update that runs leaves a trace in the
        // state bits and the repeat counter.
        image_.Write<uint32_t>(ProcessorHeld(MapperAt(0)), kButtonA);
    }
    void TearDown() override {
        debug::SetRenderOnlyPassQuery(nullptr);
        debug::PauseMenuLog_SetOutput(nullptr, nullptr);
        // The variable outlives the fixture, and a value left true would make the next test start
        // on a render-only pass.
        g_render_only = false;
    }
    // Copies the whole mapper, so the comparison catches a change in any of its bytes and not just
    // in the known fields.
    std::vector<uint8_t> MapperBytes() const {
        std::vector<uint8_t> bytes(kMapperSize);
        for (uint32_t i = 0; i < kMapperSize; ++i) bytes[i] = image_.Read<uint8_t>(MapperAt(0) + i);
        return bytes;
    }

    SwitchGuard guard_;
    GuestImage image_;
};

TEST_F(RenderOnlyPasses, ByTickLeavesEveryMapperAndR3AsTheLogicPassLeftThem) {
    FLAGS_input_mappers_by_tick_storage_().set(true);
    FLAGS_log_pause_menu_storage_().set(true);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // Both rounds share one image. Clearing the held word makes A look newly pressed in the
        // second round too, which the check of pressed bit 8 needs.
        image_.Write<uint32_t>(MapperAt(0) + kHeld, 0);  // A goes down on this logic pass
        RunOnce(image_, &sub_8210B018, kList, native);
        const std::vector<uint8_t> after_logic = MapperBytes();
        EXPECT_TRUE(((image_.Read<uint32_t>(MapperAt(0) + kPressed) >> 8) & 1u) != 0);
        g_render_only = true;
        // Drops what the logic pass may have logged; the log is on, so an update that ran on the
        // render-only pass could show up here.
        g_lines.clear();
        // This is not the list's address, so the call has to return before it uses r3 as a list.
        PPCContext ctx = RunOnce(image_, &sub_8210B018, 0x12345678, native);  // r3 must stay
        EXPECT_EQ(ctx.r3, 0x12345678u);
        EXPECT_EQ(MapperBytes(), after_logic);
        EXPECT_TRUE(g_lines.empty());
        g_render_only = false;
    }
}

TEST_F(RenderOnlyPasses, WithoutByTickTheUpdateAlsoRunsOnRenderOnlyPasses) {
    FLAGS_input_mappers_by_tick_storage_().set(false);
    RunOnce(image_, &sub_8210B018, kList, true);
    g_render_only = true;
    const PPCContext ctx = RunOnce(image_, &sub_8210B018, kList, true);
    EXPECT_EQ(ctx.r3, 1u);
    // One count from the logic pass and one from the render-only pass; had the second update been
    // skipped, this would be 1.
    EXPECT_EQ(image_.Read<uint32_t>(RepeatOf(MapperAt(0), 8) + kRepeatCounter), 2u);
    EXPECT_FALSE(((image_.Read<uint32_t>(MapperAt(0) + kPressed) >> 8) & 1u) != 0);  // edges last one pass
}

TEST(ListUpdate, NoBoundMapperReturnsZeroInBothForms) {
    SwitchGuard guard;
    GuestImage image;
    WriteConstants(image);
    WriteList(image, 1);
    // The mapper stays linked in the list and only the bound count is 0, so it is the count that
    // stops the update.
    image.Write<uint32_t>(kList + kListBound + 8, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kList;
    // An arbitrary value that must come back unchanged, since this path does not touch f1.
    ctx.f1 = 3.5;
    EXPECT_SAME_FORMS(image, ctx, &sub_8210B018, FLAGS_native_action_mappers_storage_(), StackScratch());
    FLAGS_native_action_mappers_storage_().set(true);
    sub_8210B018(ctx, image.base());
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(ctx.f1, 3.5);
    EXPECT_EQ(image.Read<uint32_t>(RepeatOf(MapperAt(0), 0) + kRepeatCounter), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace action_mappers_test
