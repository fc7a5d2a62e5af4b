// The model sprite's six animation steps, run translated against the host
// model on both title-word sets: seeded runs of 200 ticks compared after
// every tick (points, level, alpha words, counters and the random state,
// with the draws of each tick counted), the counters' clamp, the pulse's
// flat tick, the bursts' first re-seed, every sub-mode of the rotation, and
// hidden sprites that keep everything.
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_sprite_fixture.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"

namespace race_overlays_sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace os = ::overlay_sprites;
namespace ms = ::overlay_sprites::model_sprite;

using ModelSpriteSteps = ModelSpriteTest;

// The generator's state after n draws.
uint32_t AfterDraws(uint32_t state, uint32_t n) {
    // Unsigned arithmetic wraps at 2^32, so no mask is needed; from state 0 one draw gives 12345,
    // and n of 0 returns the state unchanged. States do not recur within the few draws of a tick,
    // so comparing states also compares the number of draws.
    for (uint32_t i = 0; i < n; ++i) state = state * 1103515245u + 12345u;
    return state;
}

// Pairs a translated step with the model method that must match it, so that one loop can drive
// both. A new step needs a row in Steps() and nothing else, unless it advances its counter by
// something other than 1.
struct StepCase {
    std::string name;
    PPCFunc* function;
    void (ModelSpriteModel::*model)(uint32_t) const;
    uint32_t kind, sub_mode;
    uint32_t counter;  // the counter the step advances
    // The draws of a tick that left the counter at n.
    std::function<uint32_t(int32_t)> draws;
};

const std::vector<StepCase>& Steps() {
    // The sparkle advances a counter of its own, the other five share kCounter. The burst draws
    // depend on the count after the tick: burst 30 draws nothing at 29 and 16 times at 30, burst
    // 20 draws 20 times at 20, 40 and so on.
    static const std::vector<StepCase> kSteps = {
        {"sparkle", sub_8211F1C8, &ModelSpriteModel::StepSparkle, 3, 9, ms::kSparkleCounter, [](int32_t) { return 3u; }},
        {"pulse", sub_8211F278, &ModelSpriteModel::StepPulse, 6, 9, ms::kCounter, [](int32_t) { return 0u; }},
        {"burst 30", sub_8211F530, &ModelSpriteModel::StepBurst30, 1, 9, ms::kCounter,
         [](int32_t n) { return n % 30 == 0 ? 16u : 0u; }},
        {"burst 20", sub_8211F6F8, &ModelSpriteModel::StepBurst20, 2, 9, ms::kCounter,
         [](int32_t n) { return n % 20 == 0 ? 20u : 0u; }},
        {"rotate", sub_8211F8C0, &ModelSpriteModel::StepRotate, 7, 2, ms::kCounter, [](int32_t) { return 0u; }},
        {"rise", sub_8211FF20, &ModelSpriteModel::StepRise, 8, 9, ms::kCounter, [](int32_t) { return 0u; }},
    };
    return kSteps;
}

// Only the kind and sub-mode differ between cases; position, axis, size and starting alpha are the
// same, with fractions that make rounding differences show.
ModelSpriteTest::Shown ShownAs(const StepCase& c) {
    return {c.kind, c.sub_mode, {1.5f, -2.25f, 30.125f, 1.0f}, {0.6f, 0.1f, -0.8f, 0.0f}, 2.75f, 118.6f};
}

TEST_P(ModelSpriteSteps, SeededRunsOfTwoHundredTicksFollowTheModel) {
    for (const StepCase& c : Steps()) {
        SCOPED_TRACE(c.name);
        Show(ShownAs(c));
        for (int tick = 1; tick <= 200; ++tick) {
            // Read before the step, because the expected state is counted on from here.
            const uint32_t state = image_.Read<uint32_t>(os::random::kState);
            Run(c.function, kModelSprite);
            (model_.*c.model)(kModelSprite);
            // A mismatch ends this step's run only, since later ticks would repeat it; the next
            // case starts afresh from Show.
            if (!ExpectSpriteSame("tick " + std::to_string(tick))) break;
            // The count is taken after the step, as the draws function expects.
            const auto n = static_cast<int32_t>(image_.Read<uint32_t>(kModelSprite + c.counter));
            ASSERT_EQ(image_.Read<uint32_t>(os::random::kState), AfterDraws(state, c.draws(n)))
                << "the draws of tick " << tick;
        }
    }
}

TEST_P(ModelSpriteSteps, ACounterAtTheTopWrapsToZero) {
    for (const StepCase& c : Steps()) {
        SCOPED_TRACE(c.name);
        Show(ShownAs(c));
        // The rotation advances its counter by kRotateStep, so its lowest wrapping start lies
        // further below 2^31 than that of the others.
        const uint32_t step = c.function == sub_8211F8C0 ? ms::kRotateStep : 1;
        // The first start is the largest positive count, the second the smallest whose sum reaches
        // 0x80000000. That sum is negative as a signed word, and the step stores 0 in its place.
        // For a step of 1 both starts are 0x7FFFFFFF.
        for (const uint32_t start : {0x7FFFFFFFu, 0x80000000u - step}) {
            PutBoth(kModelSprite + c.counter, start);
            Run(c.function, kModelSprite);
            (model_.*c.model)(kModelSprite);
            ExpectSpriteSame("from " + std::to_string(start));
            EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + c.counter), 0u);
        }
    }
}

TEST_P(ModelSpriteSteps, HiddenSpritesKeepEverything) {
    for (const StepCase& c : Steps()) {
        SCOPED_TRACE(c.name);
        Show(ShownAs(c));
        // Hidden only after Show has filled the sprite, so there are real values that a step could
        // disturb.
        PutBoth(kModelSprite + ms::kShown, 0);
        // A count of 7 would show both an advance and a reset to 0.
        PutBoth(kModelSprite + c.counter, 7);
        // Cloned after the two writes above, so they belong to the expected state. The model is
        // not run here: the image is compared with its own past.
        const test_support::GuestImage before = image_.Clone();
        for (int tick = 0; tick < 3; ++tick) Run(c.function, kModelSprite);
        for (uint32_t k = 0; k < ms::kRecordSize; k += 4)
            ASSERT_EQ(image_.Read<uint32_t>(kModelSprite + k), before.Read<uint32_t>(kModelSprite + k)) << "+" << k;
        EXPECT_EQ(image_.Read<uint32_t>(os::random::kState), before.Read<uint32_t>(os::random::kState));
    }
}

TEST_P(ModelSpriteSteps, ThePulseHoldsOnItsTwentiethTick) {
    struct Case {
        uint32_t counter;  // before the step
        uint32_t word;     // what it adds
    };
    // The step advances the counter before choosing the word: from 19 it reaches 20 and adds ZERO,
    // while the neighbours 18 and 20 add kLow and ONE.
    for (const Case c : {Case{18, ms::words::kLow}, Case{19, os::kZeroWord}, Case{20, os::kOneWord},
                         Case{40, ms::words::kLow}, Case{60, os::kZeroWord}}) {
        SCOPED_TRACE(c.counter);
        Show({6, 9, {0, 0, 0, 1}, {0, 0, 1, 0}, 1.0f, 37.3f});
        PutBoth(kModelSprite + ms::kCounter, c.counter);
        Run(sub_8211F278, kModelSprite);
        model_.StepPulse(kModelSprite);
        ExpectSpriteSame("pulse");
        // The word is read from the image because ZERO and ONE are not 0 and 1 in the scrambled
        // set. The sum is a host single, compared bit for bit.
        const float sum = 37.3f + image_.Read<float>(c.word);
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kAlphaFloat), std::bit_cast<uint32_t>(sum));
    }
}

TEST_P(ModelSpriteSteps, BurstsFirstReseedAtTheirPeriod) {
    struct Case {
        PPCFunc* function;
        uint32_t kind;
        int period;
        uint32_t draws;
    };
    for (const Case c : {Case{sub_8211F530, 1, 30, 16}, Case{sub_8211F6F8, 2, 20, 20}}) {
        SCOPED_TRACE(c.period);
        Show({c.kind, 9, {4, 5, 6, 1}, {0, 0, 1, 0}, 1.0f, 0.0f});
        const uint32_t state = image_.Read<uint32_t>(os::random::kState);
        // Stops one tick short of the period, 29 ticks for burst 30 and 19 for burst 20, so that
        // the next Run is the one that re-seeds.
        for (int tick = 1; tick < c.period; ++tick) Run(c.function, kModelSprite);
        EXPECT_EQ(image_.Read<uint32_t>(os::random::kState), state) << "no draw before the first re-seed";
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kTextureIndex), ms::kResetTextureIndex);
        Run(c.function, kModelSprite);
        EXPECT_EQ(image_.Read<uint32_t>(os::random::kState), AfterDraws(state, c.draws));
        for (uint32_t i = 0; i < ms::kBurstPoints; ++i) {
            EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::Point(i) + os::kW), image_.Read<uint32_t>(os::kOneWord));
            // The point starts at ZERO and moves once by its new velocity.
            const float x = image_.Read<float>(os::kZeroWord) + image_.Read<float>(kModelSprite + ms::Velocity(i));
            // The x word is enough to show the order, re-seed first and then move; a point left at
            // ZERO would mean the move was skipped.
            EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::Point(i)), std::bit_cast<uint32_t>(x));
        }
        // Only burst 20 changes its texture index on the re-seed, to 1; burst 30 leaves the reset
        // value.
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kTextureIndex), c.kind == 2 ? 1u : ms::kResetTextureIndex);
    }
}

TEST_P(ModelSpriteSteps, EverySubModeOfTheRotation) {
    for (uint32_t sub_mode = 0; sub_mode <= 9; ++sub_mode) {
        SCOPED_TRACE(sub_mode);
        Show({7, sub_mode, {1.0f, 2.0f, 3.0f, 1.0f}, {0.6f, 0.0f, 0.8f, 0.0f}, 2.0f, 100.7f});
        for (int tick = 1; tick <= 12; ++tick) {
            Run(sub_8211F8C0, kModelSprite);
            model_.StepRotate(kModelSprite);
            if (!ExpectSpriteSame("tick " + std::to_string(tick))) break;
        }
        // The even sub-modes 0, 2, 4, 6 and 8 move the sprite; the odd ones, 9 among them, do not.
        const bool defined = sub_mode <= 8 && sub_mode % 2 == 0;
        const float x = image_.Read<float>(kModelSprite + ms::kPosition);
        const float y = image_.Read<float>(kModelSprite + ms::kPosition + 4);
        // Compared as bits, so even a tiny addition to x or y would fail.
        if (!defined) {
            // Nothing is added to an undefined sub-mode's position.
            EXPECT_EQ(std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(1.0f));
            EXPECT_EQ(std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(2.0f));
        } else if (set_ == test_support::physics::ConstantSet::kPlausible) {
            EXPECT_NE(std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(2.0f)) << "the sine lifts it";
        }
        // The trail follows either way: point 0 is the position.
        for (uint32_t k = 0; k < 16; k += 4)
            EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::Point(0) + k),
                      image_.Read<uint32_t>(kModelSprite + ms::kPosition + k));
        // The starting alpha 100.7 becomes the whole number 100, its fraction dropped rather than
        // rounded.
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kAlpha), 100u);
    }
}

TEST_P(ModelSpriteSteps, TheRiseDropsOnePointAtTheAnchorPerTick) {
    Show({8, 9, {-3.0f, 0.5f, 9.0f, 1.0f}, {0, 0, 1, 0}, 1.0f, 64.0f});
    // After tick 1 point 1 is checked, after tick 4 point 4. Only the y word at +4 is compared
    // with the anchor here; the model comparison covers the rest.
    for (int tick = 1; tick <= 4; ++tick) {
        Run(sub_8211FF20, kModelSprite);
        model_.StepRise(kModelSprite);
        ExpectSpriteSame("tick " + std::to_string(tick));
        // The point whose number is the tick sits at the anchor.
        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::Point(tick) + 4),
                  image_.Read<uint32_t>(kModelSprite + ms::kPosition + 4));
    }
}

// Each test runs once per word set, so expected values must be read from the image's title words
// or be independent of them.
INSTANTIATE_TEST_SUITE_P(Sets, ModelSpriteSteps,
                         testing::Values(test_support::physics::ConstantSet::kPlausible,
                                         test_support::physics::ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_sprites_test
