// The per-tick skill update: its gate (a source and the enabled word 1),
// each trigger kind starting and ending through it with the bonus moved and
// f1 touched only by kinds 6 and 7, empty slots skipped, two triggers at
// once, and the countdown of 150 ticks. Both forms from one context; the
// switch-driven runs go through sub_8213FCF8 and its override.
#include <bit>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "skill_forms.h"

namespace ai_drivers_skill_test {
namespace {
namespace QEL_TEST_UNIT {

using Situation = std::function<void(const SkillWorld&)>;
using Form = void (*)(PPCContext&, uint8_t*);

constexpr float kBonus = 0.375f;

std::vector<uint8_t> Bytes(const test_support::GuestImage& image, uint32_t address, uint32_t length) {
    std::vector<uint8_t> bytes(length);
    for (uint32_t k = 0; k < length; ++k) bytes[k] = image.Read<uint8_t>(address + k);
    return bytes;
}

// One trigger in slot 0 of a bound skill table, slots 1 and 2 empty.
struct OneTrigger {
    std::string name;
    uint32_t kind;
    int16_t v;
    Situation situation;  // makes the start test hold, or the end test
    bool running;         // the slot's state before the update
    bool changes;         // a start or an end happens
    uint8_t running_byte = 1;  // the byte a running slot holds: any but 0 runs
};

void PrintTo(const OneTrigger& t, std::ostream* os) { *os << t.name; }

std::vector<OneTrigger> OneTriggers() {
    std::vector<OneTrigger> t;
    const auto gap = [](float g) { return [g](const SkillWorld& w) { w.Gap(g); }; };
    const auto entry = [](int32_t value, float word) {
        return [value, word](const SkillWorld& w) { w.Entry(value, word); };
    };
    t.push_back({"Kind0Starts", 0, 4, gap(9.0f), false, true});
    t.push_back({"Kind0Ends", 0, 4, gap(1.0f), true, true});
    t.push_back({"Kind0RunningByteTwoEnds", 0, 4, gap(1.0f), true, true, 2});
    t.push_back({"Kind1Starts", 1, 4, gap(-9.0f), false, true});
    t.push_back({"Kind2Starts", 2, 3, [](const SkillWorld& w) { w.Clock(3 * 30); }, false, true});
    t.push_back({"Kind3Ends", 3, 3, [](const SkillWorld& w) { w.Clock(4 * 30); }, true, true});
    t.push_back({"Kind4Starts", 4, 6, entry(0, 7.5f), false, true});
    t.push_back({"Kind5Ends", 5, 6, entry(0, 7.5f), true, true});
    t.push_back({"Kind6Starts", 6, -2, entry(-1, 0.0f), false, true});
    t.push_back({"Kind6StaysIdle", 6, 30000, entry(-1, 0.0f), false, false});
    t.push_back({"Kind6Ends", 6, 30000, entry(-1, 0.0f), true, true});
    t.push_back({"Kind7Starts", 7, 30000, entry(-1, 0.0f), false, true});
    t.push_back({"Kind7KeepsRunning", 7, 30000, entry(-1, 0.0f), true, false});
    t.push_back({"Kind8Starts", 8, 2, [](const SkillWorld& w) { w.TargetInCorner(0); }, false, true});
    t.push_back({"Kind9Ends", 9, 2, [](const SkillWorld& w) { w.TargetInCorner(0); }, true, true});
    t.push_back({"Kind10Starts", 10, 2, [](const SkillWorld& w) { w.Vehicle(true, 1); }, false, true});
    t.push_back({"Kind11Starts", 11, 2, [](const SkillWorld& w) { w.PassedByPlayer(1); }, false, true});
    t.push_back({"Kind12CountsDown", 12, 2, [](const SkillWorld& w) { w.PassedPlayer(1); }, true, false});
    t.push_back({"Kind13Starts", 13, 2, [](const SkillWorld& w) { w.FirstInputWord(0x100); }, false, true});
    t.push_back({"Kind14Starts", 14, 2, [](const SkillWorld& w) { w.FirstInputWord(0x20000); }, false, true});
    t.push_back({"Kind15NeverStarts", 15, 2, gap(0.0f), false, false});
    t.push_back({"Kind15EndsAtOnce", 15, 2, gap(0.0f), true, true});
    t.push_back({"Kind20NeverStarts", 20, 2, gap(0.0f), false, false});
    return t;
}

class SkillUpdateKinds : public ::testing::TestWithParam<OneTrigger> {
protected:
    void SetUp() override {
        const OneTrigger& t = GetParam();
        ai::ParamsValues params;
        params.triggers[0] = {.kind = t.kind, .value = t.v};
        table_ = world_.BindParams(params);
        t.situation(world_);
        world_.SetBlock(table_, 1, kBonus);
        world_.image().Write<uint16_t>(world_.State(0), 40);
        world_.image().Write<uint8_t>(world_.State(0) + 2, t.running ? t.running_byte : 0);
    }
    PPCContext Entry() const {
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = world_.skill() | kUpperGarbage;
        ctx.r4 = world_.driver() | kUpperGarbage;
        return ctx;
    }
    void ExpectOutcome(const test_support::DifferentialOutcome& outcome) const {
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        const uint64_t result = GetParam().changes ? 1u : 0u;
        EXPECT_EQ(outcome.translated.r3, result);
        EXPECT_EQ(outcome.native.r3, result);
        const uint32_t kind = GetParam().kind;
        for (const PPCContext* after : {&outcome.translated, &outcome.native}) {
            if (kind == 6 || kind == 7)
                EXPECT_EQ(after->f1, ai_drivers::SkillEntryValue(world_.image().base(), world_.driver()));
            else
                EXPECT_EQ(std::bit_cast<uint64_t>(after->f1), kF1Sentinel) << "kind " << kind << " wrote f1";
        }
    }
    SkillWorld world_;
    uint32_t table_ = 0;
};

TEST_P(SkillUpdateKinds, NativeMatchesTranslated) {
    ExpectOutcome(test_support::RunTwoForms(world_.image(), Entry(), &TranslatedUpdate, &NativeUpdate, UpdateFrames()));
}

TEST_P(SkillUpdateKinds, OverrideMatchesTranslated) {
    ExpectOutcome(test_support::RunBothForms(world_.image(), Entry(), &sub_8213FCF8,
                                             FLAGS_native_ai_drivers_storage_(), UpdateFrames()));
}

// What a start and an end do to the slot's state and the bonus.
TEST_P(SkillUpdateKinds, StateAndBonusFollowTheTest) {
    const OneTrigger& t = GetParam();
    for (const Form form : {&TranslatedUpdate, &NativeUpdate}) {
        test_support::GuestImage image = world_.image().Clone();
        PPCContext ctx = Entry();
        form(ctx, image.base());
        const uint32_t state = world_.State(0);
        const float bonus = image.Read<float>(world_.skill() + sk::kBonus);
        if (!t.changes) {
            const bool counting = t.running && t.kind >= 10 && t.kind <= 14;
            EXPECT_EQ(image.Read<uint16_t>(state), counting ? 39u : 40u);
            EXPECT_EQ(image.Read<uint8_t>(state + 2), t.running ? t.running_byte : 0u);
            EXPECT_EQ(bonus, kBonus);
        } else if (!t.running) {
            EXPECT_EQ(image.Read<uint16_t>(state), ai_drivers::kTriggerCountdown);
            EXPECT_EQ(image.Read<uint8_t>(state + 2), 1u);
            EXPECT_EQ(bonus, static_cast<float>(t.v) + kBonus);
        } else {
            EXPECT_EQ(image.Read<uint8_t>(state + 2), 0u);
            EXPECT_EQ(bonus, kBonus - static_cast<float>(t.v));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Update, SkillUpdateKinds, ::testing::ValuesIn(OneTriggers()),
                         [](const ::testing::TestParamInfo<OneTrigger>& info) { return info.param.name; });

// The gate: without a source, or with an enabled word other than 1, nothing
// is evaluated, nothing written, r3 = 0 and f1 kept.
struct Gate {
    std::string name;
    bool source;
    uint32_t enabled;
};
void PrintTo(const Gate& g, std::ostream* os) { *os << g.name; }

class SkillUpdateGate : public ::testing::TestWithParam<Gate> {};

TEST_P(SkillUpdateGate, WritesNothing) {
    SkillWorld world;
    ai::ParamsValues params;
    params.triggers[0] = {.kind = 8, .value = 5};   // would start: no target in a corner
    params.triggers[1] = {.kind = 15, .value = 5};  // would end at once
    const uint32_t table = world.BindParams(params);
    world.ScrambleBlock();
    world.SetBlock(GetParam().source ? table : 0, GetParam().enabled, kBonus);
    world.image().Write<uint8_t>(world.State(1) + 2, 1);
    const std::vector<uint8_t> before = Bytes(world.image(), world.skill(), 40);
    PPCContext entry = SkillWorld::Context();
    entry.r3 = world.skill();
    entry.r4 = world.driver();
    for (const Form form : {&TranslatedUpdate, &NativeUpdate}) {
        test_support::GuestImage image = world.image().Clone();
        PPCContext ctx = entry;
        form(ctx, image.base());
        EXPECT_EQ(ctx.r3, 0u);
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), kF1Sentinel);
        EXPECT_EQ(Bytes(image, world.skill(), 40), before);
    }
    const auto outcome = test_support::RunTwoForms(world.image(), entry, &TranslatedUpdate, &NativeUpdate, UpdateFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

INSTANTIATE_TEST_SUITE_P(Update, SkillUpdateGate,
                         ::testing::Values(Gate{"NoSource", false, 1}, Gate{"NotEnabled", true, 0},
                                           Gate{"EnabledTwo", true, 2}, Gate{"EnabledAllOnes", true, 0xFFFFFFFFu},
                                           Gate{"EnabledInTheTopByte", true, 0x01000000u}),
                         [](const ::testing::TestParamInfo<Gate>& info) { return info.param.name; });

class SkillUpdate : public ::testing::Test {
protected:
    PPCContext Entry() const {
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = world_.skill();
        ctx.r4 = world_.driver();
        return ctx;
    }
    float Bonus(const test_support::GuestImage& image) const { return image.Read<float>(world_.skill() + sk::kBonus); }
    SkillWorld world_;
};

// An empty slot (kind -1) is never evaluated: its state keeps every byte,
// however it reads; the slots after it run. No skill step writes the state's
// fourth byte or the block's +18/+19.
TEST_F(SkillUpdate, EmptySlotsAreSkipped) {
    ai::ParamsValues params;
    params.triggers[0] = {.kind = ai_drivers::kNoTrigger, .value = 9};
    params.triggers[1] = {.kind = 8, .value = 3};
    params.triggers[2] = {.kind = ai_drivers::kNoTrigger, .value = 9};
    const uint32_t table = world_.BindParams(params);
    world_.ScrambleBlock();
    world_.SetBlock(table, 1, kBonus);
    world_.TargetInCorner(0);
    world_.image().Write<uint8_t>(world_.State(1) + 2, 0);
    const auto state0 = Bytes(world_.image(), world_.State(0), 4);
    const auto state2 = Bytes(world_.image(), world_.State(2), 4);
    const auto values = Bytes(world_.image(), world_.skill() + sk::kValues, 16);
    const uint8_t fourth = world_.image().Read<uint8_t>(world_.State(1) + 3);
    for (const Form form : {&TranslatedUpdate, &NativeUpdate}) {
        test_support::GuestImage image = world_.image().Clone();
        PPCContext ctx = Entry();
        form(ctx, image.base());
        EXPECT_EQ(ctx.r3, 1u);
        EXPECT_EQ(Bytes(image, world_.State(0), 4), state0);
        EXPECT_EQ(Bytes(image, world_.State(2), 4), state2);
        EXPECT_EQ(Bytes(image, world_.skill() + sk::kValues, 16), values);
        EXPECT_EQ(image.Read<uint8_t>(world_.State(1) + 3), fourth);
        EXPECT_EQ(image.Read<uint16_t>(world_.State(1)), 150u);
        EXPECT_EQ(Bonus(image), kBonus + 3.0f);
    }
    const auto outcome = test_support::RunTwoForms(world_.image(), Entry(), &TranslatedUpdate, &NativeUpdate, UpdateFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

// Two triggers running at once add both values to the bonus; when both end
// the bonus is back where it was, up to float rounding.
TEST_F(SkillUpdate, TwoTriggersAtOnce) {
    ai::ParamsValues params;
    params.triggers[0] = {.kind = 8, .value = 7};    // while the target is in no corner
    params.triggers[2] = {.kind = 0, .value = -20};  // while the gap is not below -20
    const uint32_t table = world_.BindParams(params);
    world_.SetBlock(table, 1, 0.1f);
    world_.TargetInCorner(0);
    world_.Gap(1.0f);
    for (const Form form : {&TranslatedUpdate, &NativeUpdate}) {
        test_support::GuestImage image = world_.image().Clone();
        PPCContext ctx = Entry();
        form(ctx, image.base());
        EXPECT_EQ(ctx.r3, 1u);
        EXPECT_FLOAT_EQ(Bonus(image), 0.1f + 7.0f - 20.0f);
        EXPECT_EQ(image.Read<uint8_t>(world_.State(0) + 2), 1u);
        EXPECT_EQ(image.Read<uint8_t>(world_.State(2) + 2), 1u);
        ctx = Entry();
        form(ctx, image.base());
        EXPECT_EQ(ctx.r3, 0u) << "both keep running";
        image.Write<uint32_t>(world_.driver() + dr::kTargetInCorner, 1);
        image.Write<float>(world_.driver() + dr::kGapToPlayer, -30.0f);
        ctx = Entry();
        form(ctx, image.base());
        EXPECT_EQ(ctx.r3, 1u);
        EXPECT_NEAR(Bonus(image), 0.1f, 1e-6f);
        EXPECT_EQ(image.Read<uint8_t>(world_.State(0) + 2), 0u);
        EXPECT_EQ(image.Read<uint8_t>(world_.State(2) + 2), 0u);
    }
    const auto outcome = test_support::RunTwoForms(world_.image(), Entry(), &TranslatedUpdate, &NativeUpdate, UpdateFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

// A trigger of the countdown kinds runs for exactly 150 updates after the
// one that started it, though its start condition is gone at once; the
// 151st update finds it idle and, the condition gone, leaves it so.
TEST_F(SkillUpdate, CountdownRunsFor150Updates) {
    ai::ParamsValues params;
    params.triggers[1] = {.kind = 11, .value = 5};
    const uint32_t table = world_.BindParams(params);
    world_.SetBlock(table, 1, kBonus);
    world_.PassedByPlayer(1);
    std::vector<test_support::GuestImage> images;
    for (const Form form : {&TranslatedUpdate, &NativeUpdate}) {
        test_support::GuestImage image = world_.image().Clone();
        PPCContext ctx = Entry();
        form(ctx, image.base());
        ASSERT_EQ(ctx.r3, 1u);
        image.Write<int16_t>(world_.driver() + dr::kPassedByPlayer, 0);
        for (int tick = 1; tick < 150; ++tick) {
            ctx = Entry();
            form(ctx, image.base());
            ASSERT_EQ(ctx.r3, 0u) << "tick " << tick;
            ASSERT_EQ(image.Read<uint16_t>(world_.State(1)), 150 - tick);
        }
        ctx = Entry();
        form(ctx, image.base());
        EXPECT_EQ(ctx.r3, 1u) << "the 150th update ends it";
        EXPECT_EQ(image.Read<uint8_t>(world_.State(1) + 2), 0u);
        EXPECT_EQ(Bonus(image), kBonus);
        ctx = Entry();
        form(ctx, image.base());
        EXPECT_EQ(ctx.r3, 0u);
        images.push_back(std::move(image));
    }
    EXPECT_EQ(Bytes(images[0], world_.skill(), 40), Bytes(images[1], world_.skill(), 40));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_skill_test
