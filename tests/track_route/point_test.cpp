// TrackRoute::Point in both forms on the scrambled title constants: the
// slice centre of the normalised copy and the title's one word, the position
// word left as it was, nothing written where the position cannot be
// normalised. Every word written is compared, Point's copy at +80 among
// them; the normalisers' frames below it are masked.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "following_forms.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

namespace track_route_test {
namespace {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

struct PointCase {
    const char* name;
    Position given;
    bool written;    // Normalize answered 1
    Position slice;  // the slice whose centre is written (or the copy left)
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

// Sections of 4, 0, 4, -3 and 4 slices, linked in a row.
class PointOfPosition : public testing::TestWithParam<PointCase> {};

TEST_P(PointOfPosition, WritesTheNormalisedSlicesCentre) {
    const PointCase& c = GetParam();
    GuestImage image;
    LoadStepRoute(image, test_support::course::EmptySections());
    WritePosition(image, c.given.section, c.given.offset);
    FillPointOut(image);
    const PPCContext ctx = PointCall();
    ExpectSameForms(image, ctx, PointForms(), PointFrames());

    PPCContext run = ctx;
    PointForms().native(run, image.base());
    EXPECT_EQ(ReadPosition(image), c.given) << "the position word itself is not normalised";
    const uint32_t copy = kStepEntryR1 - kPointFrame + 80;
    EXPECT_EQ(ReadPosition(image, copy), c.slice);
    std::vector<uint32_t> expected(6, kOutCanary);
    if (c.written) {
        const uint32_t slice = SectionRecord(image, c.slice.section) + 124 + 84 * c.slice.offset;
        expected[1] = image.Read<uint32_t>(slice + 0);
        expected[2] = image.Read<uint32_t>(slice + 4);
        expected[3] = image.Read<uint32_t>(slice + 8);
        expected[4] = test_support::physics::TitleWordValue(test_support::physics::kOneWord, ConstantSet::kScrambled);
    }
    EXPECT_EQ(PointOutWords(image), expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, PointOfPosition,
                         testing::Values(PointCase{"normal", {2, 3}, true, {2, 3}},
                                         PointCase{"past_the_end_over_an_empty_section", {0, 5}, true, {2, 1}},
                                         PointCase{"before_the_start_over_a_negative_section", {4, -2}, true, {0, 3}},
                                         PointCase{"past_the_routes_end_clamped", {4, 9}, false, {4, 3}},
                                         PointCase{"before_the_routes_start_clamped", {0, -1}, false, {0, 0}},
                                         PointCase{"section_outside_the_route_reset", {7, 1}, false, {0, 0}},
                                         PointCase{"section_minus_one_reset", {-1, 2}, false, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The output laid over the position itself: both forms read the slice
// before they write, so the words agree.
TEST(PointOverItsPosition, GivesTheSameWords) {
    GuestImage image;
    LoadStepRoute(image, test_support::course::EmptySections());
    WritePosition(image, 0, 6);
    ExpectSameForms(image, PointCall(kPosition, kPosition), PointForms(), PointFrames());
}

}  // namespace
}  // namespace track_route_test
