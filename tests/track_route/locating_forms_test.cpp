// Locating native against translated on the scrambled title words, over a
// route whose slices hold signed zeros, denormals, infinities and NaNs in
// their centres, widths, shoulders and axes, whose boxes do too, whose links
// lead inside, nowhere and outside the route, with slice lengths ordinary,
// negative, denormal and NaN; points of the shared edge values and points
// round the slices; entering with and without the flush bits and with
// garbage above the registers' low words. Every word written (AlongSlice's
// neighbouring position included), r3, f1 and the flush bits are compared.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "locating_route.h"
#include "support/course_placement.h"
#include "support/edge_values.h"

namespace track_route_test::locating {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kEdgeFloats;
using test_support::course::RouteBuilder;
using test_support::course::RouteSlice;

constexpr size_t kEdges = std::size(kEdgeFloats);
constexpr int kNear = 5;  // near points per side of the grid
constexpr int16_t kSliceCounts[] = {3, 2, 3, 2};
constexpr uint8_t kKindBytes[] = {0x30, 0x01, 0x44, 0x05};
constexpr uint32_t kEntries[] = {test_support::kDefaultFpControl, test_support::kDefaultFpControl | 0x8040u};
constexpr Locator kAll[] = {Locator::kAlongSlice, Locator::kLocateShoulder, Locator::kLocateAt, Locator::kOnSlice};

float Edge(size_t i) { return kEdgeFloats[i % kEdges].value(); }

// Every other slice ordinary (so that the tests past along are reached),
// the rest of edge values; boxes wide or of edge values.
RouteBuilder EdgeRoute(float slice_length) {
    RouteBuilder route;
    route.slice_length = slice_length;
    size_t e = 0;
    for (int s = 0; s < 4; ++s) {
        auto& section = route.Add();
        section.kind = kKindBytes[s];
        if (s % 2 == 0) {
            section.min = {-1000, -1000, -1000};
            section.max = {1000, 1000, 1000};
        } else {
            section.min = {Edge(e + 1), Edge(e + 4), Edge(e + 7)};
            section.max = {Edge(e + 11), Edge(e + 12), Edge(e + 13)};
        }
        for (int k = 0; k < kSliceCounts[s]; ++k, e += 5) {
            RouteSlice slice;
            if ((s + k) % 2 == 0) {
                slice.centre = {1.5f * k - 0.75f * s, 0.25f * s, 0.5f * k};
                slice.width = 6.5f + s;
                slice.shoulder_neg = 0.1f * (k + 1);
                slice.shoulder_pos = 1.3f;
                slice.side_x = 0.6f;
                slice.side_z = -0.8f;
                slice.ahead_x = 0.8f;
                slice.ahead_z = 0.6f;
            } else {
                slice.centre = {Edge(e), Edge(e + 1), Edge(e + 2)};
                slice.width = Edge(e + 3);
                slice.shoulder_neg = Edge(e + 4);
                slice.shoulder_pos = Edge(e + 6);
                slice.side_x = Edge(e + 7);
                slice.side_z = Edge(e + 8);
                slice.ahead_x = Edge(e + 9);
                slice.ahead_z = Edge(e + 10);
            }
            section.slices.push_back(slice);
        }
    }
    // Ahead 0 -> 1 -> 2 -> 3 -> 0 (a ring), with section 2's main link
    // outside the route and section 1's branch 2 to nowhere.
    test_support::course::LinkAhead(route, 0, 1);
    test_support::course::LinkAhead(route, 1, 2);
    test_support::course::LinkAhead(route, 2, 3);
    test_support::course::LinkAhead(route, 3, 0);
    route.sections[2].links[0].section = 300;
    route.sections[2].links[1] = {3, 0};
    return route;
}

class LocatingForms : public testing::TestWithParam<float> {};

TEST_P(LocatingForms, EveryWordTheSame) {
    for (test_support::course::CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        GuestImage image;
        LoadLocating(image, EdgeRoute(GetParam()));
        for (int16_t s = 0; s < 4; ++s)
            for (int16_t k = 0; k < kSliceCounts[s]; ++k) {
                WritePosition(image, s, k);
                for (size_t p = 0; p < kEdges + kNear * kNear; ++p) {
                    if (p < kEdges) {
                        image.Write<uint32_t>(kPoint + 0, kEdgeFloats[p].bits);
                        image.Write<uint32_t>(kPoint + 4, kEdgeFloats[(p + 3) % kEdges].bits);
                        image.Write<uint32_t>(kPoint + 8, kEdgeFloats[(p + 7) % kEdges].bits);
                    } else {
                        // A grid of inexact offsets round an ordinary slice's
                        // centre, on it and off it both ways.
                        const auto n = static_cast<float>(p - kEdges);
                        const float dx = 1.7f * static_cast<float>(static_cast<int>(n) % kNear) - 3.3f;
                        const float dz = 1.9f * static_cast<float>(static_cast<int>(n) / kNear) - 3.9f;
                        WritePoint(image, 1.5f * k - 0.75f * s + dx, 0.25f * s + 0.1f * n, 0.5f * k + dz);
                    }
                    for (Locator locator : kAll)
                        for (uint32_t entry : kEntries)
                            for (uint32_t score : {kScore, 0u}) {
                                if (score == 0 && locator != Locator::kOnSlice) continue;
                                SCOPED_TRACE(testing::Message() << Name(locator) << " at " << s << ", " << k << " point "
                                                                << p << " entry 0x" << std::hex << entry << " score 0x"
                                                                << score);
                                LocateBothForms(image, locator, LocateCall(image, locator, score, entry));
                            }
                }
            }
    }
}

std::string LengthName(const testing::TestParamInfo<float>& info) {
    const uint32_t bits = std::bit_cast<uint32_t>(info.param);
    for (const auto& edge : kEdgeFloats)
        if (edge.bits == bits) return std::string(edge.name);
    return info.param < 0 ? "Negative" : "Ordinary";
}

INSTANTIATE_TEST_SUITE_P(SliceLengths, LocatingForms,
                         testing::Values(2.5f, -1.0f, kEdgeFloats[2].value(), kEdgeFloats[13].value(),
                                         kEdgeFloats[11].value()),
                         LengthName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test::locating
