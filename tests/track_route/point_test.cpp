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
namespace QEL_TEST_UNIT {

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
    std::vector<uint32_t> expected(6, kPointOutCanary);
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

// The output laid 4 bytes into the slice it copies, (0, 5) normalising to
// (2, 1): the translated body loads x, y, z and the one word before its
// first store, so the slice from +0 reads x, x, y, z, one. A form that
// stored x before loading y would copy x over y and write x, x, x, x. The
// centre words are set unequal for the purpose.
TEST(PointOverItsSlice, ReadsTheCentreBeforeWritingIt) {
    GuestImage image;
    LoadStepRoute(image, test_support::course::EmptySections());
    const uint32_t slice = SectionRecord(image, 2) + 124 + 84 * 1;
    constexpr uint32_t kX = 0x3FA00000u, kY = 0xC0600000u, kZ = 0x41300000u;  // 1.25, -3.5, 11
    image.Write<uint32_t>(slice + 0, kX);
    image.Write<uint32_t>(slice + 4, kY);
    image.Write<uint32_t>(slice + 8, kZ);
    WritePosition(image, 0, 5);
    const PPCContext ctx = PointCall(kPosition, slice + 4);
    ExpectSameForms(image, ctx, PointForms(), PointFrames());

    PPCContext run = ctx;
    PointForms().native(run, image.base());
    ASSERT_EQ(ReadPosition(image, kStepEntryR1 - kPointFrame + 80), (Position{2, 1}));
    const uint32_t one = test_support::physics::TitleWordValue(test_support::physics::kOneWord, ConstantSet::kScrambled);
    std::vector<uint32_t> words;
    for (uint32_t at = slice; at < slice + 20; at += 4) words.push_back(image.Read<uint32_t>(at));
    EXPECT_EQ(words, (std::vector<uint32_t>{kX, kX, kY, kZ, one}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
