// The start and end tests of every trigger kind as one table: each kind's
// quantity just below, at and just above the trigger's value, NaN where the
// quantity is a float, the kinds above the last and the countdown. Every
// case runs both forms from one context (flush bits set on entry, garbage in
// the address registers' upper halves, f1 a sentinel), checks what each
// answers and that they leave the same words, r3, f1 and flush bits.
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "skill_forms.h"

namespace ai_drivers_skill_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kTrigger = test_support::kScratch + 0x1000u;
constexpr uint32_t kQuietNaN = 0x7FC00042u;
constexpr uint32_t kSignallingNaN = 0x7F800011u;

using Situation = std::function<void(const SkillWorld&)>;

struct Condition {
    std::string name;
    uint32_t kind;
    int16_t v;
    Situation situation;
    bool starts;
    bool ends;
    uint16_t countdown = 1;  // the state's countdown before the end test
};

void PrintTo(const Condition& c, std::ostream* os) { *os << c.name; }

// The entry value K(0x8200805C) x word with the scale 1, so that X is the word.
Situation EntryValueIs(int32_t word) {
    return [word](const SkillWorld& w) {
        w.Entry(word, 0.0f);
        phys::WriteK(w.image(), kEntryScaleWord, 1.0f);
    };
}
Situation EntryValueNaN() {
    return [](const SkillWorld& w) {
        w.Entry(12, 0.0f);
        phys::WriteKWord(w.image(), kEntryScaleWord, kQuietNaN);
    };
}
Situation GapIs(float g) {
    return [g](const SkillWorld& w) { w.Gap(g); };
}
Situation GapBitsAre(uint32_t bits) {
    return [bits](const SkillWorld& w) { w.GapBits(bits); };
}
// A race clock of `seconds` whole seconds and 29 ticks more (the
// milliseconds, which the conditions drop); negative: the same time counted
// below zero.
Situation SecondsAre(int32_t seconds) {
    return [seconds](const SkillWorld& w) {
        const int32_t ticks = seconds >= 0 ? seconds * 30 + 29 : seconds * 30 - 29;
        w.Clock(static_cast<uint32_t>(ticks));
    };
}
Situation EntryWordIs(float word) {
    return [word](const SkillWorld& w) { w.Entry(0, word); };
}
Situation EntryWordBits(uint32_t bits) {
    return [bits](const SkillWorld& w) { w.EntryWordBits(bits); };
}
// A matching race rules entry whose word is 40, but no parameter record.
Situation NoParamsEntryWord40() {
    return [](const SkillWorld& w) {
        w.Entry(40, 40.0f);
        w.image().Write<uint32_t>(w.driver() + dr::kParams, 0);
    };
}

std::vector<Condition> Conditions() {
    const float nan = std::bit_cast<float>(kQuietNaN);
    std::vector<Condition> c;
    auto add = [&c](std::string name, uint32_t kind, int16_t v, Situation s, bool starts, bool ends,
                    uint16_t countdown = 1) {
        c.push_back({std::move(name), kind, v, std::move(s), starts, ends, countdown});
    };
    // 0: starts unless the gap is below v; ends when it is.
    add("Kind0GapBelow", 0, 12, GapIs(11.0f), false, true);
    add("Kind0GapAt", 0, 12, GapIs(12.0f), true, false);
    add("Kind0GapAbove", 0, 12, GapIs(13.0f), true, false);
    add("Kind0GapQuietNaN", 0, 12, GapIs(nan), true, false);
    add("Kind0GapSignallingNaN", 0, 12, GapBitsAre(kSignallingNaN), true, false);
    add("Kind0MinusZeroAtZero", 0, 0, GapBitsAre(0x80000000u), true, false);
    add("Kind0NegativeValue", 0, -3, GapIs(-4.0f), false, true);
    // 1: against -v.
    add("Kind1GapBelowMinusV", 1, 12, GapIs(-13.0f), true, false);
    add("Kind1GapAtMinusV", 1, 12, GapIs(-12.0f), true, false);
    add("Kind1GapAboveMinusV", 1, 12, GapIs(-11.0f), false, true);
    add("Kind1GapNaN", 1, 12, GapIs(nan), true, false);
    add("Kind1MostNegativeValue", 1, -32768, GapIs(32768.5f), false, true);
    // A denormal gap is above zero: the flush bits the context enters with are cleared first.
    add("Kind1DenormalGapAboveZero", 1, 0, GapBitsAre(0x00000001u), false, true);
    add("Kind0NegativeDenormalGapBelowZero", 0, 0, GapBitsAre(0x80000001u), false, true);
    // 2 and 3: the race clock's whole seconds.
    add("Kind2SecondsBelow", 2, 12, SecondsAre(11), false, true);
    add("Kind2SecondsAt", 2, 12, SecondsAre(12), true, false);
    add("Kind2SecondsAbove", 2, 12, SecondsAre(13), true, false);
    add("Kind2ClockBelowZeroCountsItsSize", 2, 12, SecondsAre(-13), true, false);
    add("Kind2MinutesCount", 2, 75, SecondsAre(75), true, false);
    // The packed time's sign bit is not a minute: a clock 11 s below zero reads 11 s.
    add("Kind2ClockBelowZeroDropsTheSign", 2, 12, SecondsAre(-11), false, true);
    add("Kind3ClockBelowZeroDropsTheSign", 3, 12, SecondsAre(-11), true, false);
    add("Kind3SecondsBelow", 3, 12, SecondsAre(11), true, false);
    add("Kind3SecondsAt", 3, 12, SecondsAre(12), true, false);
    add("Kind3SecondsAbove", 3, 12, SecondsAre(13), false, true);
    // 4 and 5: the entry's f32 truncated to a word.
    add("Kind4WordBelow", 4, 12, EntryWordIs(11.0f), false, true);
    add("Kind4WordAt", 4, 12, EntryWordIs(12.0f), true, false);
    add("Kind4WordAbove", 4, 12, EntryWordIs(13.0f), true, false);
    add("Kind4WordTruncatesTowardZero", 4, 12, EntryWordIs(12.99f), true, false);
    add("Kind4NegativeWordTruncatesTowardZero", 4, -12, EntryWordIs(-12.99f), true, false);
    add("Kind4NaNWordIsMostNegative", 4, -32768, EntryWordBits(kQuietNaN), false, true);
    add("Kind4HugeWordSaturates", 4, 32767, EntryWordIs(3.0e9f), true, false);
    add("Kind5WordBelow", 5, 12, EntryWordIs(11.0f), true, false);
    add("Kind5WordAt", 5, 12, EntryWordIs(12.0f), true, false);
    add("Kind5WordAbove", 5, 12, EntryWordIs(13.0f), false, true);
    add("Kind5NaNWordIsMostNegative", 5, -32768, EntryWordBits(kQuietNaN), true, false);
    // Without a parameter record the word is 0.
    add("Kind4NoParamsValueZero", 4, 0, NoParamsEntryWord40(), true, false);
    add("Kind4NoParamsValueOne", 4, 1, NoParamsEntryWord40(), false, true);
    add("Kind5NoParamsValueZero", 5, 0, NoParamsEntryWord40(), true, false);
    add("Kind5NoParamsValueMinusOne", 5, -1, NoParamsEntryWord40(), false, true);
    // 6 and 7: the entry value.
    add("Kind6ValueBelow", 6, 12, EntryValueIs(11), false, true);
    add("Kind6ValueAt", 6, 12, EntryValueIs(12), true, false);
    add("Kind6ValueAbove", 6, 12, EntryValueIs(13), true, false);
    add("Kind6ValueNaN", 6, 12, EntryValueNaN(), true, false);
    add("Kind7ValueBelow", 7, 12, EntryValueIs(11), true, false);
    add("Kind7ValueAt", 7, 12, EntryValueIs(12), true, false);
    add("Kind7ValueAbove", 7, 12, EntryValueIs(13), false, true);
    add("Kind7ValueNaN", 7, 12, EntryValueNaN(), true, false);
    // 8 and 9: the target in a corner.
    add("Kind8NoCorner", 8, 12, [](const SkillWorld& w) { w.TargetInCorner(0); }, true, false);
    add("Kind8Corner", 8, 12, [](const SkillWorld& w) { w.TargetInCorner(1); }, false, true);
    add("Kind8TopBitOnly", 8, 12, [](const SkillWorld& w) { w.TargetInCorner(0x80000000u); }, false, true);
    add("Kind9NoCorner", 9, 12, [](const SkillWorld& w) { w.TargetInCorner(0); }, false, true);
    add("Kind9Corner", 9, 12, [](const SkillWorld& w) { w.TargetInCorner(0x00010000u); }, true, false);
    // 10 to 14 start on their bit or counter and end by the countdown.
    add("Kind10VehicleBit", 10, 12, [](const SkillWorld& w) { w.Vehicle(true, 1); }, true, true);
    add("Kind10VehicleOtherBits", 10, 12, [](const SkillWorld& w) { w.Vehicle(true, 0xFFFFFFFEu); }, false, true);
    add("Kind10NoVehicle", 10, 12, [](const SkillWorld& w) { w.Vehicle(false, 0); }, false, true);
    add("Kind11PassedByPlayer", 11, 12, [](const SkillWorld& w) { w.PassedByPlayer(1); }, true, true);
    add("Kind11NotPassed", 11, 12, [](const SkillWorld& w) { w.PassedByPlayer(0); }, false, true);
    add("Kind11NegativeCounter", 11, 12, [](const SkillWorld& w) { w.PassedByPlayer(-1); }, false, true);
    add("Kind12PassedPlayer", 12, 12, [](const SkillWorld& w) { w.PassedPlayer(2); }, true, true);
    add("Kind12NotPassedWhilePassedBy", 12, 12,
        [](const SkillWorld& w) {
            w.PassedPlayer(0);
            w.PassedByPlayer(1);
        },
        false, true);
    add("Kind13InputBit", 13, 12, [](const SkillWorld& w) { w.FirstInputWord(0x100u); }, true, true);
    add("Kind13OtherBits", 13, 12, [](const SkillWorld& w) { w.FirstInputWord(0xFFFFFEFFu); }, false, true);
    add("Kind14InputBit", 14, 12, [](const SkillWorld& w) { w.FirstInputWord(0x20000u); }, true, true);
    add("Kind14OtherBits", 14, 12, [](const SkillWorld& w) { w.FirstInputWord(0xFFFDFFFFu); }, false, true);
    // The countdown: one less each end test, done at 0; 0 wraps.
    add("CountdownTwoGoesOn", 12, 12, [](const SkillWorld& w) { w.PassedPlayer(1); }, true, false, 2);
    add("CountdownFullGoesOn", 13, 12, [](const SkillWorld& w) { w.FirstInputWord(0); }, false, false, 150);
    add("CountdownZeroWraps", 11, 12, [](const SkillWorld& w) { w.PassedByPlayer(0); }, false, false, 0);
    // Past the last kind: never starts, ends at once.
    for (const uint32_t kind : {15u, 20u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu})
        add("Kind" + std::to_string(kind) + "NeverStarts", kind, 0, GapIs(100.0f), false, true);
    return c;
}

class SkillConditions : public ::testing::TestWithParam<Condition> {
protected:
    void SetUp() override {
        GetParam().situation(world_);
        world_.image().Write<uint32_t>(kTrigger + 0, GetParam().kind);
        world_.image().Write<int16_t>(kTrigger + 4, GetParam().v);
        world_.image().Write<uint16_t>(world_.State(1) + 0, GetParam().countdown);
        world_.image().Write<uint8_t>(world_.State(1) + 2, 1);
    }
    PPCContext Entry() const {
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = world_.State(1) | kUpperGarbage;
        ctx.r4 = world_.driver() | kUpperGarbage;
        ctx.r5 = kTrigger | kUpperGarbage;
        return ctx;
    }
    // Kinds 6 and 7 leave the entry value in f1; the others leave f1 alone.
    void ExpectF1(const PPCContext& after) const {
        const uint32_t kind = GetParam().kind;
        if (kind != 6 && kind != 7) {
            EXPECT_EQ(std::bit_cast<uint64_t>(after.f1), kF1Sentinel);
            return;
        }
        const double expected = ai_drivers::SkillEntryValue(world_.image().base(), world_.driver());
        EXPECT_EQ(std::bit_cast<uint64_t>(after.f1), std::bit_cast<uint64_t>(expected));
    }
    SkillWorld world_;
};

TEST_P(SkillConditions, StartTestAgreesInBothForms) {
    const auto outcome = test_support::RunTwoForms(world_.image(), Entry(), &TranslatedStarts, &NativeStarts,
                                                   TriggerFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, GetParam().starts ? 1u : 0u);
    EXPECT_EQ(outcome.native.r3, GetParam().starts ? 1u : 0u);
    ExpectF1(outcome.translated);
}

TEST_P(SkillConditions, EndTestAgreesInBothForms) {
    const auto outcome = test_support::RunTwoForms(world_.image(), Entry(), &TranslatedEnds, &NativeEnds,
                                                   TriggerFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, GetParam().ends ? 1u : 0u);
    EXPECT_EQ(outcome.native.r3, GetParam().ends ? 1u : 0u);
    ExpectF1(outcome.translated);
}

// Only the end test of kinds 10 to 14 moves the countdown, by one.
TEST_P(SkillConditions, OnlyTheCountdownKindsCountDown) {
    PPCContext ctx = Entry();
    test_support::GuestImage image = world_.image().Clone();
    NativeEnds(ctx, image.base());
    const uint32_t kind = GetParam().kind;
    const uint16_t before = GetParam().countdown;
    const uint16_t expected = kind >= 10 && kind <= 14 ? static_cast<uint16_t>(before - 1) : before;
    EXPECT_EQ(image.Read<uint16_t>(world_.State(1)), expected);
    EXPECT_EQ(image.Read<uint8_t>(world_.State(1) + 2), 1u) << "the end test leaves the running byte to Update";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SkillConditions, ::testing::ValuesIn(Conditions()),
                         [](const ::testing::TestParamInfo<Condition>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_skill_test
