// The input processor: its update's arithmetic, the key-repeat rule, the
// button tests, and the native update bit for bit against the translated one.
#include "input/input_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "input/pads.h"
#include "input_core/input_fixture.h"

namespace input_core_test {
namespace {

using input::InputProcessor;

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
    input::InputProcessor_Update(p, values);
    EXPECT_EQ(p.raw_axes[0], 0.75f);
    EXPECT_EQ(p.axes[0], 0.5f);
    EXPECT_EQ(p.axes[1], 0.0f);
    EXPECT_EQ(p.axes[4], -1.0f);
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
        input::InputProcessorConstruct(input_.image.base(), kProcessor);
        input::LogicalPadConstruct(input_.image.base(), kPad);
        // The pad's table: slot 1 is LogicalPad::Values.
        input_.image.Write<uint32_t>(kPad, test_support::kScratch + 0x2600);
        input_.image.Write<uint32_t>(test_support::kScratch + 0x2604, input::kLogicalPadValuesFunction);
    }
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
    for (int update = 1; update <= 30; ++update) {
        Update(1u << 4);
        if (Test(&sub_8258CEE0, 1u << 4)) fired.push_back(update);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 20, 25, 30}));
    EXPECT_EQ(input_.Word(kProcessor + 284 + 16), 20u) << "the counter runs 1..24, then 20..24";
}

TEST_F(RepeatRule, OnlyTheLowestButtonOfTheMaskIsTestedForRepeat) {
    Update(1u << 5);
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
    for (uint32_t mask : {0u, 0x10u, 0x200u, 0x30u, 0xFFFFFFFFu}) {
        input_.image.Write<uint32_t>(kMaskWord, mask);
        PPCContext ctx = MakeContext();
        ctx.r3 = kProcessor;
        ctx.r4 = kMaskWord;
        EXPECT_SAME_FORMS(input_.image, ctx, &sub_8258CEB0, FLAGS_native_input_storage_(), StackFrames(ctx));
        EXPECT_SAME_FORMS(input_.image, ctx, &sub_8258CEE0, FLAGS_native_input_storage_(), StackFrames(ctx));
    }
}

// The native update and the translated one over the same random records.
TEST(ProcessorForms, TheNativeUpdateIsBitExact) {
    constexpr uint32_t kProcessor = test_support::kScratch + 0x2000;
    constexpr uint32_t kPad = test_support::kScratch + 0x2400;
    InputImage input;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.5f, 1.5f);
    for (int round = 0; round < 200; ++round) {
        GuestImage& image = input.image;
        input::InputProcessorConstruct(image.base(), kProcessor);
        for (int k = 0; k < 4; ++k) image.Write<float>(kProcessor + 16 + 4 * k, std::abs(value(random)) / 2);
        image.Write<uint32_t>(kProcessor + 272, static_cast<uint32_t>(random()));
        for (int i = 0; i < 32; ++i) image.Write<uint32_t>(kProcessor + 284 + 4 * i, random() % 30);
        image.Write<uint32_t>(kPad, test_support::kScratch + 0x2600);
        image.Write<uint32_t>(test_support::kScratch + 0x2604, input::kPhysicalPadValuesFunction);
        for (int i = 0; i < 40; ++i) image.Write<float>(kPad + 8 + 4 * i, round % 7 == 0 ? 0.0f : value(random));

        GuestImage translated = image.Clone();
        PPCContext native_ctx = MakeContext();
        native_ctx.r3 = kProcessor;
        native_ctx.r4 = kPad;
        PPCContext translated_ctx = native_ctx;
        sub_82592188(native_ctx, image.base());
        __imp__sub_82592188(translated_ctx, translated.base());
        for (uint32_t offset = 0; offset < 416; offset += 4)
            ASSERT_EQ(image.Read<uint32_t>(kProcessor + offset), translated.Read<uint32_t>(kProcessor + offset))
                << "round " << round << " offset " << offset;
        ASSERT_EQ(native_ctx.r3, translated_ctx.r3);
    }
}

TEST(ProcessorForms, AnUnalignedProcessorIsLeftToTheTranslatedUpdate) {
    InputImage input;
    PPCContext ctx = MakeContext();
    uint32_t values = 0;
    EXPECT_FALSE(input::UpdateProcessor(ctx, input.image.base(), test_support::kScratch + 0x2004,
                                        test_support::kScratch + 0x2400, &values));
}

}  // namespace
}  // namespace input_core_test
