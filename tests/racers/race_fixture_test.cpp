// The racers image's scripted route, which the racers suites' tables rely
// on: Normalize carries slices across sections both ways, Distance separates
// one section from several.
#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/racers_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::racers;

constexpr uint32_t kPosition = kScratch;
constexpr uint32_t kOther = kScratch + 4;

// A position is two 16-bit words, the section and then the slice, so kOther lies 4 bytes after
// kPosition.
void Place(const GuestImage& image, uint32_t at, int16_t section, int16_t slice) {
    image.Write<int16_t>(at, section);
    image.Write<int16_t>(at + 2, slice);
}

struct NormalizeCase {
    const char* name;
    int16_t section, slice;
    int16_t want_section, want_slice;
};

class ScriptedNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(ScriptedNormalize, CarriesSlicesAcrossSections) {
    const NormalizeCase& c = GetParam();
    GuestImage image = MakeRacersImage({.sections = {{10, 0}, {5, 1}, {8, 2}}});
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    Place(image, kPosition, c.section, c.slice);
    race::Call(image, sub_820F9FE8, {kRouteObject, kPosition, 0});
    EXPECT_EQ(image.Read<int16_t>(kPosition), c.want_section);
    EXPECT_EQ(image.Read<int16_t>(kPosition + 2), c.want_slice);
    ASSERT_EQ(racer_fakes.log.Calls().size(), 1u);
}

// The sections hold 10, 5 and 8 slices. Slice 16 of section 0 gives 16 - 10 = 6, then 6 - 5 = 1 in
// section 2; slice 9 of section 2 gives 9 - 8 = 1 and wraps to section 0.
INSTANTIATE_TEST_SUITE_P(
    Route, ScriptedNormalize,
    ::testing::Values(NormalizeCase{"a_slice_inside_its_section_stays", 1, 4, 1, 4},
                      NormalizeCase{"a_slice_past_the_count_moves_on", 0, 12, 1, 2},
                      NormalizeCase{"a_slice_past_two_sections_moves_on_twice", 0, 16, 2, 1},
                      NormalizeCase{"a_negative_slice_moves_back", 1, -1, 0, 9},
                      NormalizeCase{"the_last_section_runs_into_the_first", 2, 9, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedRoute, DistanceIsSliceLengthsOnOneSectionAndLargeAcross) {
    GuestImage image = MakeRacersImage({.slice_length = 2.5f});
    FakeCallees fakes(image);
    RacerFakes racer_fakes(fakes);
    Place(image, kPosition, 1, 3);
    Place(image, kOther, 1, 7);
    // (7 - 3) slices of 2.5 are 10, and swapping the positions flips the sign.
    EXPECT_EQ(race::Call(image, sub_820F9278, {kRouteObject, kPosition, kOther}).f1, 10.0);
    EXPECT_EQ(race::Call(image, sub_820F9278, {kRouteObject, kOther, kPosition}).f1, -10.0);
    Place(image, kOther, 2, 0);
    EXPECT_EQ(race::Call(image, sub_820F9278, {kRouteObject, kPosition, kOther}).f1, ScriptedRoute::kAcrossSections);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
