// Stage index -1 against the explicit index it stands for, for every stage
// operation: the current stage for the readers, SetWord4 and FillSetup, the
// stage being built (the count) for SetType, AddRacer and Put, which SetType
// and Put then count. Each operation runs on two copies of one list, once
// with -1 and once with the index it means, and must leave the same words and
// r3; with the index of the other meaning it must not. The list has three
// stages and is met before Advance and after one and two.
#include <string>

#include <gtest/gtest.h>

#include "stages_fixture.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"

namespace stages_test {
namespace {
namespace QEL_TEST_UNIT {

namespace stage = rd::stage;

constexpr uint32_t kStages = 3;

enum class Meaning {
    kCurrent,           // -1 is the current stage
    kBuilt,             // -1 is stage [count]
    kBuiltAndCounted,   // -1 is stage [count], and the count grows by one
};

struct IndexCase {
    const char* name;
    Meaning meaning;
    // Runs the operation with `index` on the image, the current stage being
    // `current` (for arguments that name a racer of it).
    uint64_t (*run)(const GuestImage& image, uint32_t index, uint32_t current);
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

uint64_t R3(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r3); }

const IndexCase kCases[] = {
    {"TypeReadsTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFBE8, {kList, i})); }},
    {"Word4ReadsTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFC08, {kList, i})); }},
    {"IsType2Or3TestsTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFC30, {kList, i})); }},
    {"Word76ReadsTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFC70, {kList, i})); }},
    {"RacerReadsTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFC98, {kList, 0, i})); }},
    {"Word48ReadsTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFCC8, {kList, 0, i})); }},
    {"HasRacerSearchesTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t current) {
         return R3(Call(g, &sub_820FFCF8, {kList, RacerIdOf(current, 0), i}));
     }},
    {"Copy24CopiesFromTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFD48, {kOut, kList, i})); }},
    {"CopyCopiesTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFD88, {kOut, kList, i})); }},
    {"SetWord4WritesTheCurrentStage", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFA88, {kList, 0xABCD0004u, i})); }},
    {"FillSetupFillsTheCurrentStagesSetUp", Meaning::kCurrent,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_82101E90, {kList, 13, 48, i})); }},
    {"SetTypeTypesTheStageBeingBuiltAndCountsIt", Meaning::kBuiltAndCounted,
     [](const GuestImage& g, uint32_t i, uint32_t) { return R3(Call(g, &sub_820FFA50, {kList, 7, i})); }},
    {"AddRacerAddsToTheStageBeingBuilt", Meaning::kBuilt,
     [](const GuestImage& g, uint32_t i, uint32_t) {
         return R3(Call(g, &sub_820FFAB8, {kList, 0x0ABC, 0x0DEF, i}));
     }},
    {"PutPutsTheStageBeingBuiltAndCountsIt", Meaning::kBuiltAndCounted,
     [](const GuestImage& g, uint32_t i, uint32_t) {
         WriteStage(g, kStoredStage, DistinctStage(0x31));
         return R3(CallPut(g, kList, kStoredStage, i));
     }},
};

struct Outcome {
    GuestImage image;
    uint64_t r3;
};

class MinusOne : public StageList, public ::testing::WithParamInterface<std::tuple<IndexCase, uint32_t, bool>> {
protected:
    Outcome Run(uint32_t index, uint32_t current) const {
        Outcome outcome{image_.Clone(), 0};
        outcome.r3 = std::get<0>(GetParam()).run(outcome.image, index, current);
        return outcome;
    }
};

TEST_P(MinusOne, MeansTheSameStageAsItsExplicitIndex) {
    const auto& [c, advances, native] = GetParam();
    test_support::ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), native);
    FillList(image_, kStages, 0);
    for (uint32_t a = 0; a < advances; ++a) ASSERT_EQ(Call(image_, &sub_82101940, {kList}).r3, 1u);
    const uint32_t current = advances;
    ASSERT_EQ(image_.Read<uint32_t>(kCurrentWord), current);
    const bool current_meaning = c.meaning == Meaning::kCurrent;
    const uint32_t meant = current_meaning ? current : kStages;
    const uint32_t other = current_meaning ? kStages : current;

    const Outcome by_minus_one = Run(kMinusOne, current);
    Outcome by_index = Run(meant, current);
    if (c.meaning == Meaning::kBuiltAndCounted) {
        // An explicit index does not count the stage; -1 does.
        EXPECT_EQ(by_minus_one.image.Read<uint32_t>(kCountWord), kStages + 1);
        EXPECT_EQ(by_index.image.Read<uint32_t>(kCountWord), kStages);
        by_index.image.Write<uint32_t>(kCountWord, kStages + 1);
    } else {
        EXPECT_EQ(by_minus_one.image.Read<uint32_t>(kCountWord), kStages);
    }
    EXPECT_EQ(by_minus_one.r3, by_index.r3);
    const auto differing = ChangedOffStack(by_index.image, by_minus_one.image);
    EXPECT_TRUE(differing.empty()) << "first at 0x" << std::hex << differing.front();

    // The other stage gives another answer or other words.
    const Outcome by_other = Run(other, current);
    EXPECT_TRUE(by_other.r3 != by_minus_one.r3 || !ChangedOffStack(by_other.image, by_minus_one.image, 1).empty());
}

// HasNext takes no index: it follows the current stage as Advance moves it.
TEST_F(StageList, HasNextFollowsTheCurrentStageAcrossAdvances) {
    for (const bool native : {false, true}) {
        test_support::ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), native);
        FillList(image_, kStages, 0);
        EXPECT_EQ(Call(image_, &sub_820FFA30, {kList}).r3, 1u);
        Call(image_, &sub_82101940, {kList});
        EXPECT_EQ(Call(image_, &sub_820FFA30, {kList}).r3, 1u);
        Call(image_, &sub_82101940, {kList});
        EXPECT_EQ(Call(image_, &sub_820FFA30, {kList}).r3, 0u);
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<IndexCase, uint32_t, bool>>& info) {
    const auto& [c, advances, native] = info.param;
    return std::string(c.name) + "AfterAdvancing" + std::to_string(advances) + "Times" +
           (native ? "Native" : "Translated");
}

INSTANTIATE_TEST_SUITE_P(Operations, MinusOne,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(0u, 1u, 2u),
                                            ::testing::Bool()),
                         CaseName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace stages_test
