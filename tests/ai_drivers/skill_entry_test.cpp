// The driver's numbers in the race rules' racer entries (AiSkill::EntryWord
// and EntryValue): race rules of 0 to 4 entries with and without a match,
// the first match winning, the count clamped to the record's four entries,
// a missing record or parameter record, the s16 driver number against the
// s32 entry number, and the word's conversion at its edges. Both forms on
// the scrambled constants, and what each answers.
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "skill_forms.h"

namespace ai_drivers_skill_test {
namespace {
namespace QEL_TEST_UNIT {

// The race rules entry k's address in the fixture's record.
constexpr uint32_t EntryAt(uint32_t k) { return ai::kRaceRules + rr::kEntries + rr::kEntrySize * k; }

struct Lookup {
    std::string name;
    std::vector<ai::RulesEntry> entries;  // written from entry 0, up to 5 (the fifth past the record's four)
    std::optional<int32_t> count;          // unset: the entries written, at most 4
    bool params = true;
    int16_t driver_number = kDriverNumber;
    bool rules = true;
    std::optional<uint32_t> match;         // the entry the lookups find
    uint32_t word = 0;                     // what EntryWord answers
};

void PrintTo(const Lookup& l, std::ostream* os) { *os << l.name; }

ai::RulesEntry For(int32_t driver, int32_t value, float word) { return {.driver = driver, .value = value, .word = word}; }
ai::RulesEntry Other(int32_t k) { return For(100 + k, 1000 + k, 50.5f + static_cast<float>(k)); }
ai::RulesEntry Mine(int32_t value, float word) { return For(kDriverNumber, value, word); }

std::vector<Lookup> Lookups() {
    std::vector<Lookup> l;
    l.push_back({.name = "NoEntries", .entries = {}});
    l.push_back({.name = "OneEntryMatches", .entries = {Mine(41, 17.75f)}, .match = 0, .word = 17});
    l.push_back({.name = "SecondOfTwoMatches", .entries = {Other(0), Mine(-41, -17.75f)}, .match = 1, .word = 0xFFFFFFEFu});
    l.push_back({.name = "ThirdOfThreeMatches", .entries = {Other(0), Other(1), Mine(7, 3.0f)}, .match = 2, .word = 3});
    l.push_back({.name = "FourthOfFourMatches", .entries = {Other(0), Other(1), Other(2), Mine(-9, 1e6f)}, .match = 3, .word = 1000000});
    l.push_back({.name = "FourWithoutMatch", .entries = {Other(0), Other(1), Other(2), Other(3)}});
    l.push_back({.name = "FirstMatchWins", .entries = {Other(0), Mine(3, 4.0f), Mine(5, 6.0f)}, .match = 1, .word = 4});
    l.push_back({.name = "MatchPastTheCount", .entries = {Other(0), Other(1), Mine(3, 4.0f)}, .count = 2});
    l.push_back({.name = "CountZeroWithAnEntry", .entries = {Mine(3, 4.0f)}, .count = 0});
    l.push_back({.name = "NegativeCount", .entries = {Mine(3, 4.0f)}, .count = -1});
    // The count is clamped to four: an entry where a fifth would lie is not read.
    l.push_back({.name = "CountFiveMatchInAFifth",
                 .entries = {Other(0), Other(1), Other(2), Other(3), Mine(3, 4.0f)},
                 .count = 5});
    l.push_back({.name = "HugeCountMatchInAFifth",
                 .entries = {Other(0), Other(1), Other(2), Other(3), Mine(3, 4.0f)},
                 .count = std::numeric_limits<int32_t>::max()});
    l.push_back({.name = "HugeCountMatchInTheFourth",
                 .entries = {Other(0), Other(1), Other(2), Mine(8, 9.0f)},
                 .count = std::numeric_limits<int32_t>::max(),
                 .match = 3,
                 .word = 9});
    l.push_back({.name = "NoParameterRecord", .entries = {Mine(3, 4.0f)}, .params = false});
    l.push_back({.name = "NegativeDriverNumberMatches", .entries = {Other(0), For(-2, 6, 7.0f)},
                 .driver_number = -2, .match = 1, .word = 7});
    l.push_back({.name = "DriverNumberIsNotReadAsUnsigned", .entries = {For(0xFFFE, 6, 7.0f)}, .driver_number = -2});
    l.push_back({.name = "ZeroDriverNumberMatchesAZeroEntry", .entries = {Other(0), For(0, 6, 7.0f)},
                 .driver_number = 0, .match = 1, .word = 7});
    // The word's conversion toward zero with saturation.
    struct Conversion {
        std::string name;
        uint32_t bits;
        uint32_t word;
    };
    for (const auto& c : std::vector<Conversion>{
             {"WordNaN", 0x7FC00000u, 0x80000000u},
             {"WordSignallingNaN", 0xFF800001u, 0x80000000u},
             {"WordPlusInfinity", 0x7F800000u, 0x7FFFFFFFu},
             {"WordMinusInfinity", 0xFF800000u, 0x80000000u},
             {"WordTwoTo31", 0x4F000000u, 0x7FFFFFFFu},
             {"WordMinusTwoTo31", 0xCF000000u, 0x80000000u},
             {"WordJustBelowTwoTo31", 0x4EFFFFFFu, 0x7FFFFF80u},
             {"WordJustAboveMinusTwoTo31", 0xCEFFFFFFu, 0x80000080u},
             {"WordMinusZero", 0x80000000u, 0},
             {"WordDenormal", 0x00000001u, 0},
             {"WordMinusOneAndAHalf", 0xBFC00000u, 0xFFFFFFFFu}})
        l.push_back({.name = c.name, .entries = {Mine(-7, std::bit_cast<float>(c.bits))}, .match = 0, .word = c.word});
    // Values scaled by the title's factor.
    for (const int32_t value : {0, 1, -1, 16777217, std::numeric_limits<int32_t>::min()})
        l.push_back({.name = "Value" + std::string(value < 0 ? "Minus" : "") + std::to_string(value < 0 ? -(int64_t)value : value),
                     .entries = {Mine(value, 2.0f)},
                     .match = 0,
                     .word = 2});
    return l;
}

class SkillEntryLookups : public ::testing::TestWithParam<Lookup> {
protected:
    void SetUp() override {
        const Lookup& l = GetParam();
        if (l.params) {
            world_.BindParams();
            const uint32_t params = world_.image().Read<uint32_t>(world_.driver() + dr::kParams);
            world_.image().Write<int16_t>(params + ai_drivers::params::kDriverNumber, l.driver_number);
        }
        if (l.rules) {
            ai::RaceRulesValues rules{.count = l.count, .used = 0};
            world_.ai().PlaceRaceRules(rules);
            for (uint32_t k = 0; k < l.entries.size(); ++k) {
                world_.image().Write<int32_t>(EntryAt(k) + rr::kEntryDriver, l.entries[k].driver);
                world_.image().Write<int32_t>(EntryAt(k) + rr::kEntryValue, l.entries[k].value);
                world_.image().Write<float>(EntryAt(k) + rr::kEntryWord, l.entries[k].word);
            }
            const int32_t count = l.count ? *l.count : static_cast<int32_t>(std::min<size_t>(l.entries.size(), 4));
            world_.image().Write<int32_t>(ai::kRaceRules + rr::kEntryCount, count);
        }
    }
    PPCContext Entry() const {
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = world_.driver() | kUpperGarbage;
        return ctx;
    }
    SkillWorld world_;
};

TEST_P(SkillEntryLookups, WordAgreesInBothForms) {
    const auto outcome = test_support::RunTwoForms(world_.image(), Entry(), &TranslatedEntryWord, &NativeEntryWord);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, GetParam().word);
    EXPECT_EQ(outcome.native.r3, GetParam().word);
    EXPECT_EQ(std::bit_cast<uint64_t>(outcome.translated.f1), kF1Sentinel);
}

TEST_P(SkillEntryLookups, ValueAgreesInBothForms) {
    const auto outcome = test_support::RunTwoForms(world_.image(), Entry(), &TranslatedEntryValue, &NativeEntryValue);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const auto& match = GetParam().match;
    const float scale = world_.image().Read<float>(kEntryScaleWord);
    const float expected =
        match ? scale * static_cast<float>(world_.image().Read<int32_t>(EntryAt(*match) + rr::kEntryValue))
              : world_.image().Read<float>(phys::kZeroWord);
    EXPECT_EQ(std::bit_cast<uint64_t>(outcome.translated.f1), std::bit_cast<uint64_t>(static_cast<double>(expected)));
    EXPECT_EQ(outcome.translated.r3, outcome.native.r3) << "r3 is kept";
}

INSTANTIATE_TEST_SUITE_P(RaceRules, SkillEntryLookups, ::testing::ValuesIn(Lookups()),
                         [](const ::testing::TestParamInfo<Lookup>& info) { return info.param.name; });

// Without a race rules record the lookups answer as for a record of no
// entries, and the race clock counts as 0, although page 0 holds what a
// record would: a count, a matching entry and a clock of 100 s.
class SkillWithoutRaceRules : public ::testing::Test {
protected:
    void SetUp() override {
        world_.BindParams();
        world_.image().Write<int32_t>(rr::kEntryCount, 1);
        world_.image().Write<int32_t>(rr::kEntries + rr::kEntryDriver, kDriverNumber);
        world_.image().Write<int32_t>(rr::kEntries + rr::kEntryValue, 77);
        world_.image().Write<float>(rr::kEntries + rr::kEntryWord, 77.0f);
        world_.image().Write<uint32_t>(rr::kClock, 100 * 30);
        ASSERT_EQ(world_.image().Read<uint32_t>(ai_drivers::kRaceRulesWord), 0u);
    }
    PPCContext Entry() const {
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = world_.driver();
        return ctx;
    }
    SkillWorld world_;
};

TEST_F(SkillWithoutRaceRules, LookupsFindNoEntry) {
    auto word = test_support::RunTwoForms(world_.image(), Entry(), &TranslatedEntryWord, &NativeEntryWord);
    for (const auto& difference : word.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(word.translated.r3, 0u);
    auto value = test_support::RunTwoForms(world_.image(), Entry(), &TranslatedEntryValue, &NativeEntryValue);
    for (const auto& difference : value.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(std::bit_cast<uint64_t>(value.translated.f1),
              std::bit_cast<uint64_t>(static_cast<double>(world_.image().Read<float>(phys::kZeroWord))));
}

// Race time conditions see a clock of 0: kind 2 at 0 s starts, at 1 s not;
// kind 3 at 0 s starts.
TEST_F(SkillWithoutRaceRules, RaceClockIsZero) {
    constexpr uint32_t kTrigger = test_support::kScratch + 0x1000u;
    for (const auto& [kind, v, starts] : std::vector<std::tuple<uint32_t, int16_t, bool>>{
             {2, 0, true}, {2, 1, false}, {3, 0, true}, {3, -1, false}}) {
        world_.image().Write<uint32_t>(kTrigger, kind);
        world_.image().Write<int16_t>(kTrigger + 4, v);
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = world_.State(0);
        ctx.r4 = world_.driver();
        ctx.r5 = kTrigger;
        const auto outcome = test_support::RunTwoForms(world_.image(), ctx, &TranslatedStarts, &NativeStarts, TriggerFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.translated.r3, starts ? 1u : 0u) << "kind " << kind << " v " << v;
        EXPECT_EQ(outcome.native.r3, starts ? 1u : 0u) << "kind " << kind << " v " << v;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_skill_test
