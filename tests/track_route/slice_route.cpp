/*
 * Builds the three-section route that the slice point tests read, and prepares and decodes their
 * calls. LoadSliceRoute puts the caller's points in section 1, between two fillers. SliceCall then
 * resets the output words and sets up the registers, so a result has to be read with
 * ReadPointWords before the next SliceCall.
 */
#include "slice_route.h"

#include <bit>

#include "support/route_load.h"

namespace track_route_test {

using test_support::course::Form;
using test_support::course::RouteBuilder;
using test_support::course::RouteSection;

namespace {

// A slice count other than section 1's, with points of their own.
void AddFiller(RouteBuilder& route, int slices, float at) {
    RouteSection& section = route.Add();
    for (int k = 0; k < slices; ++k) {
        const float z = at + static_cast<float>(k);
        // The edges lie 4 either side of the centre in x; with at = 200, slice 2 is centred on
        // (-50, 1, 202).
        section.slices.emplace_back().centre = {-50.0f, 1.0f, z};
        section.edge_a.push_back({-54.0f, 1.0f, z});
        section.edge_b.push_back({-46.0f, 1.0f, z});
    }
}

}  // namespace

void LoadSliceRoute(const test_support::GuestImage& image, test_support::physics::ConstantSet set,
                    const std::vector<SlicePoints>& section1) {
    test_support::physics::WriteTitleConstants(image, set);
    RouteBuilder route;
    // Added first, so that the caller's points land at index 1.
    AddFiller(route, 3, 100.0f);
    RouteSection& section = route.Add();
    for (const SlicePoints& points : section1) {
        section.slices.emplace_back().centre = points.centre;
        section.edge_a.push_back(points.edge_a);
        section.edge_b.push_back(points.edge_b);
    }
    AddFiller(route, 7, 200.0f);
    test_support::course::LoadRoute(image, route.Build(), Form::kNative);
}

void FillOutput(const test_support::GuestImage& image) {
    // Five words: the three of the point and one guard on each side, at kOut - 4 and kOut + 12.
    for (uint32_t at = kOut - 4; at < kOut + 16; at += 4) image.Write<uint32_t>(at, kCanary);
}

PPCContext SliceCall(const test_support::GuestImage& image, uint64_t type, uint64_t section, uint64_t slice,
                     uint32_t fp_control) {
    FillOutput(image);
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = kOut;
    // All 64 bits go in, so a test can put garbage above the low word.
    ctx.r4 = type;
    ctx.r5 = section;
    ctx.r6 = slice;
    ctx.fp_control = fp_control;
    return ctx;
}

test_support::ScratchMask SlicePointFrames() {
    // The length brings the range's end exactly to kEntryR1.
    return {{{kEntryR1 - kSlicePointFrame - kBelowCaller, kSlicePointFrame + kBelowCaller}}};
}

std::array<uint32_t, 3> ReadPointWords(const test_support::GuestImage& image, uint32_t address) {
    return {image.Read<uint32_t>(address), image.Read<uint32_t>(address + 4), image.Read<uint32_t>(address + 8)};
}

std::array<uint32_t, 3> Words(const Point3& p) {
    // Comparing bits tells -0 from 0 and lets equal NaNs match.
    return {std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(p.z)};
}

}  // namespace track_route_test
