// Both forms of TrackRoute::SlicePoint on the scrambled title constants:
// every type from 0 to 18 and 0xFFFFFFFF, over slices of ordinary, signed
// zero, denormal, infinite and NaN points, with and without the flush bits
// on entry and with garbage above the registers' low words. Every word
// written, r3, f1 and the flush bits are compared; the translated frame and
// the unit direction's words below it are masked, the native keeping none.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "slice_route.h"
#include "support/course_placement.h"
#include "support/edge_values.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

Point3 FromBits(uint32_t x, uint32_t y, uint32_t z) {
    return {std::bit_cast<float>(x), std::bit_cast<float>(y), std::bit_cast<float>(z)};
}

// Every edge value in every lane of the three points at least once, and the
// shapes that matter to the directions.
std::vector<SlicePoints> FormPoints() {
    std::vector<SlicePoints> points = {
        {{10.1f, -3.3f, 250.7f}, {6.2f, -3.1f, 251.3f}, {14.0f, -3.5f, 250.1f}},
        {{1.0f, 2.0f, 3.0f}, {5.0f, 6.0f, 7.0f}, {5.0f, 6.0f, 7.0f}},      // coincident edges
        {{0.5f, 0.5f, 0.5f}, {1.0e-20f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},  // a square below the normals
        {{3.0e38f, -3.0e38f, 1.0f}, {-INFINITY, 0.0f, 0.0f}, {INFINITY, 0.0f, 0.0f}},
    };
    constexpr size_t n = std::size(test_support::kEdgeFloats);
    for (size_t k = 0; k < n; ++k) {
        auto bits = [&](size_t i) { return test_support::kEdgeFloats[(k + i) % n].bits; };
        points.push_back({FromBits(bits(0), bits(1), bits(2)), FromBits(bits(3), bits(5), bits(7)),
                          FromBits(bits(11), bits(13), bits(2))});
    }
    return points;
}

struct TypeCase {
    const char* name;
    uint64_t type;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class SlicePointForms : public testing::TestWithParam<TypeCase> {};

TEST_P(SlicePointForms, WriteTheSameWords) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        GuestImage image;
        const std::vector<SlicePoints> points = FormPoints();
        LoadSliceRoute(image, ConstantSet::kScrambled, points);
        const uint64_t type = GetParam().type;
        for (uint64_t slice = 0; slice < points.size(); ++slice) {
            for (uint32_t entry : {test_support::kDefaultFpControl, 0x9FC0u}) {
                for (bool garbage : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "slice " << slice << " entry 0x" << std::hex << entry
                                                    << (garbage ? " garbage above" : ""));
                    const uint64_t high = garbage ? 0xC0DEF00D00000000ull : 0;
                    const uint64_t section = garbage ? 0x5A5A0000u | kSection : kSection;
                    PPCContext ctx = SliceCall(image, high | type, high | section, high | slice, entry);
                    ctx.f1 = -7.25;  // left alone by the types 0 to 4
                    EXPECT_SAME_FORMS(image, ctx, sub_820F9768, FLAGS_native_track_route_storage_(), SlicePointFrames());
                }
            }
        }
    }
}

std::vector<TypeCase> Types() {
    static const char* const kNames[] = {"Type0CentreApart",
                                         "Type1EdgeA",
                                         "Type2EdgeB",
                                         "Type3Centre",
                                         "Type4ScaledCentre",
                                         "Type5",
                                         "Type6",
                                         "Type7",
                                         "Type8",
                                         "Type9",
                                         "Type10",
                                         "Type11",
                                         "Type12",
                                         "Type13",
                                         "Type14",
                                         "Type15",
                                         "Type16",
                                         "Type17WritesNothing",
                                         "Type18WritesNothing"};
    std::vector<TypeCase> cases;
    for (uint64_t type = 0; type <= 18; ++type) cases.push_back({kNames[type], type});
    cases.push_back({"TypeAllOnesWritesNothing", 0xFFFFFFFFull});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryType, SlicePointForms, testing::ValuesIn(Types()),
                         [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
