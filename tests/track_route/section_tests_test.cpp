// The section tests in both forms: SliceTest by section kind and slice,
// IsMainRoad over every group and kind, and SectionOutcode at and beyond the
// widened box's bounds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lane_route.h"
#include "support/physics_fixture.h"
#include "support/route_load.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::RouteBuilder;
using test_support::course::RouteLayout;
using test_support::physics::ConstantSet;
namespace file = test_support::course::route_file;

// Loads the route and answers each section record's guest address.
std::vector<uint32_t> LoadWithLayout(const GuestImage& image, ConstantSet set, const RouteBuilder& route) {
    test_support::physics::WriteTitleConstants(image, set);
    RouteLayout layout;
    const auto built = route.Build(&layout);
    const uint32_t at = test_support::course::LoadRoute(image, built, test_support::course::Form::kNative);
    std::vector<uint32_t> sections;
    for (uint32_t offset : layout.sections) sections.push_back(at + offset);
    return sections;
}

// Sections 0 to 15 of kinds 0 to 15 (odd ones with the kind byte's high
// bits set), each of slices {mesh section 40, slice kind 0}, {41, 3}, {40, 4}.
RouteBuilder KindRoute() {
    RouteBuilder route;
    for (int kind = 0; kind < 16; ++kind) {
        auto& section = route.Add();
        section.kind = static_cast<uint8_t>(kind | (kind % 2 ? 0x30 : 0));
        section.slices = {LaneSlice(2), LaneSlice(2), LaneSlice(2)};
        const uint16_t mesh[3] = {40, 41, 40};
        const uint8_t slice_kind[3] = {0, 3, 4};
        for (int k = 0; k < 3; ++k) {
            section.slices[k].mesh_section = mesh[k];
            section.slices[k].slice_kind = slice_kind[k];
        }
    }
    return route;
}

TEST(RouteSliceTest, AnswersByKindAndSlice) {
    // answers[kind][slice] for the slices above.
    const uint32_t answers[16][3] = {
        {0, 0, 0},  // an ordinary section
        {1, 0, 1},  // kind 1: the mesh section of slice 0, slice 0 itself included
        {1, 0, 1},  // kind 2
        {1, 0, 1},  // kind 3: any slice kind but 3
        {0, 0, 1},  // kind 4: slice kind 4
        {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
        {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
    };
    GuestImage image;
    LoadWithLayout(image, ConstantSet::kScrambled, KindRoute());
    for (int16_t kind = 0; kind < 16; ++kind) {
        for (int16_t slice = 0; slice < 3; ++slice) {
            WritePosition(image, kind, slice);
            for (bool native : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " slice " << slice
                                                << (native ? " native" : " translated"));
                EXPECT_EQ(RunForm(image, Call(kPositionAt), kSliceTest, native).r3, answers[kind][slice]);
            }
        }
    }
}

TEST(RouteIsMainRoad, OverEveryGroupAndKind) {
    RouteBuilder route;
    route.Add().slices = {LaneSlice(2)};
    route.Add().slices = {LaneSlice(2), LaneSlice(2)};
    GuestImage image;
    const uint32_t section = LoadWithLayout(image, ConstantSet::kScrambled, route)[1];
    WritePosition(image, 1, 1);
    for (uint32_t kind = 0; kind < 16; ++kind) {
        for (uint32_t group = 0; group < 256; ++group) {
            // The kind byte's high bits vary with the group: only the low four count.
            image.Write<uint8_t>(section + file::kKind, static_cast<uint8_t>(kind | ((group & 3) << 4)));
            image.Write<uint8_t>(section + file::kGroup, static_cast<uint8_t>(group));
            const bool side_kind = kind >= 1 && kind <= 4;
            const bool side_group = group == 7 || group == 8 || group == 29;
            const uint64_t expected = side_kind || side_group ? 0 : 1;
            for (bool native : {false, true}) {
                const uint64_t answer = RunForm(image, Call(kPositionAt), kIsMainRoad, native).r3;
                if (answer != expected)
                    ADD_FAILURE() << "kind " << kind << " group " << group << (native ? " native " : " translated ")
                                  << answer;
            }
        }
    }
}

struct OutcodeCase {
    const char* name;
    float x, y, z;
    uint64_t outcode;
};

// Section 1's box (0, 0, 0) to (10, 20, 30), widened by CM = 1.
const OutcodeCase kOutcodeCases[] = {
    {"Inside", 5, 10, 15, 0},
    {"BelowXAndY", -2, -2, 15, 5},
    {"OnTheLowBounds", -1, -1, -1, 0},
    {"OnTheHighBounds", 11, 21, 31, 0},
    {"AboveAll", 11.5f, 21.5f, 31.5f, 42},
    {"BelowXAboveYBelowZ", -1.5f, 25, -3, 25},
    {"NaNSetsNoBit", NAN, -5, 40, 36},
    {"Infinities", INFINITY, -INFINITY, 0, 6},
};

RouteBuilder BoxRoute(test_support::course::Point3 min, test_support::course::Point3 max) {
    RouteBuilder route;
    auto& first = route.Add();
    first.slices = {LaneSlice(2)};
    first.min = {-500, -500, -500};
    first.max = {500, 500, 500};
    auto& second = route.Add();
    second.slices = {LaneSlice(2)};
    second.min = min;
    second.max = max;
    return route;
}

TEST(RouteSectionOutcode, SetsOneBitPerSideBeyondTheWidenedBox) {
    GuestImage image;
    LoadWithLayout(image, ConstantSet::kPlausible, BoxRoute({0, 0, 0}, {10, 20, 30}));
    for (const OutcodeCase& c : kOutcodeCases) {
        WritePoint(image, c.x, c.y, c.z);
        for (bool native : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (native ? " native" : " translated"));
            EXPECT_EQ(RunForm(image, Call(kPointAt, 0x5A5A0001ull), kSectionOutcode, native).r3, c.outcode);
        }
    }
}

// A box whose low corner lies above its high corner: a point between them is
// below the low bound, and the high bound is then not tested.
TEST(RouteSectionOutcode, NeverSetsBothBitsOfAnAxis) {
    GuestImage image;
    LoadWithLayout(image, ConstantSet::kPlausible, BoxRoute({10, 20, 30}, {0, 0, 0}));
    WritePoint(image, 5, 10, 15);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        EXPECT_EQ(RunForm(image, Call(kPointAt, 1), kSectionOutcode, native).r3, 1u | 4u | 16u);
    }
}

// min - m is rounded to single before the comparison: with min = 2^25 + 4
// and m = 3, 2^25 + 1 rounds to 2^25, which is not above a point at 2^25.
TEST(RouteSectionOutcode, ComparesWithTheBoundRoundedToSingle) {
    GuestImage image;
    LoadWithLayout(image, ConstantSet::kPlausible, BoxRoute({33554436.0f, 0, 0}, {33554440.0f, 20, 30}));
    test_support::physics::WriteK(image, lane_words::kCM, 3.0f);
    WritePoint(image, 33554432.0f, 10, 15);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        EXPECT_EQ(RunForm(image, Call(kPointAt, 1), kSectionOutcode, native).r3, 0u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
