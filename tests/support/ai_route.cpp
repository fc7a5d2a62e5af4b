/*
 * Lays out corner profiles as big-endian bytes, loads routes that carry them, and makes the loops
 * and corner pairs the AI tests drive on. CornerLoop, OverlappingCorners and WindingLoop only fill
 * a CorneredRoute on the host; PlaceRoute turns it into guest data. It passes the profiles through
 * the loader as the route's extras, then writes the corner references straight into the loaded
 * slices. The address helpers start from the guest's route word on every call, so they follow
 * whichever route was loaded last and need one to be loaded.
 */
#include "support/ai_route.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <map>
#include <utility>

#include "ai_drivers/guest_globals.h"
#include "guest/byte_order.h"
#include "support/route_load.h"

namespace test_support::ai {
namespace {

namespace cp = corner_profile;
namespace rf = course::route_file;

constexpr uint32_t kRouteSectionCount = 0;  // TrackRoute: s32 sections
constexpr uint32_t kRouteSections = 12;     // u32 section table
constexpr uint32_t kRouteCorners = 16;      // u32 corner table

template <class T>
void Put(std::vector<uint8_t>& bytes, uint32_t at, T value) {
    guest::store_be<T>(bytes.data(), at, value);
}

}  // namespace

// The buffer is sized by the offsets alone: the default five give 56 + 8 * 5 = 96 bytes. An
// explicit point_count or section_count changes just the header word, so a test can state a count
// that differs from the data behind it.
std::vector<uint8_t> CornerProfileBytes(const CornerProfile& p) {
    std::vector<uint8_t> bytes(cp::kPoints + cp::kPointSize * p.offsets.size(), 0);
    Put<int16_t>(bytes, cp::kPointCount, p.point_count ? *p.point_count : static_cast<int16_t>(p.offsets.size()));
    Put<int16_t>(bytes, cp::kSectionCount,
                 p.section_count ? *p.section_count : static_cast<int16_t>(p.sections.size()));
    Put<float>(bytes, cp::kTurn, p.turn);
    Put<float>(bytes, cp::kOffLine, p.off_line);
    Put<float>(bytes, cp::kEntryWeight, p.entry_weight);
    Put<float>(bytes, cp::kStartWidth, p.start_width);
    Put<float>(bytes, cp::kEntryCurve, p.entry_curve);
    Put<float>(bytes, cp::kEntryWidth, p.entry_width);
    Put<float>(bytes, cp::kExitWeight, p.exit_weight);
    Put<float>(bytes, cp::kApexWidth, p.apex_width);
    // Too many sections fail the test but do not stop the build. The loop below still ends at the
    // sixth, because a seventh would land on 36 + 2 * 6 = 48, the span start.
    if (p.sections.size() > cp::kSectionSlots)
        ADD_FAILURE() << "a corner profile holds at most " << cp::kSectionSlots << " sections";
    for (uint32_t i = 0; i < p.sections.size() && i < cp::kSectionSlots; ++i)
        Put<int16_t>(bytes, cp::kSections + 2 * i, p.sections[i]);
    Put<int16_t>(bytes, cp::kSpanStart, p.span_start);
    Put<int16_t>(bytes, cp::kEntryPoint, p.entry_point);
    Put<int16_t>(bytes, cp::kApexPoint, p.apex_point);
    Put<int16_t>(bytes, cp::kExitPoint, p.exit_point);
    for (uint32_t i = 0; i < p.offsets.size(); ++i) {
        const uint32_t point = cp::kPoints + cp::kPointSize * i;
        Put<float>(bytes, point, -64.0f - static_cast<float>(i));  // not read by the drivers
        Put<float>(bytes, point + cp::kPointOffset, p.offsets[i]);
    }
    return bytes;
}

PlacedRoute PlaceRoute(const GuestImage& image, course::RouteBuilder route,
                       std::span<const std::optional<CornerProfile>> corners,
                       std::span<const CornerReference> references) {
    // The builder is taken by value, so the caller's route keeps its own extras. An extra's index
    // is the corner number that the references use.
    route.extras.clear();
    // An unset corner still takes up an extra, four zero bytes, so that the corners after it keep
    // their numbers.
    for (const std::optional<CornerProfile>& corner : corners)
        route.extras.push_back(corner ? CornerProfileBytes(*corner) : std::vector<uint8_t>(4, 0));
    course::LoadRoute(image, route.Build(), course::Form::kNative);

    PlacedRoute placed;
    placed.route = RouteAddress(image);
    if (placed.route == 0) {
        ADD_FAILURE() << "the route did not load";
        return placed;
    }
    const uint32_t table = image.Read<uint32_t>(placed.route + kRouteCorners);
    for (uint32_t i = 0; i < corners.size(); ++i) {
        // Clearing the entry before it is read back is what makes placed.profiles hold 0 for an
        // unset corner.
        if (!corners[i]) image.Write<uint32_t>(table + 4 * i, 0);
        placed.profiles.push_back(image.Read<uint32_t>(table + 4 * i));
    }

    std::map<std::pair<int, int>, uint32_t> used;  // slice -> references written
    for (const CornerReference& reference : references) {
        const int sections = image.Read<int32_t>(placed.route + kRouteSectionCount);
        // The section is tested first, since SectionAddress reads the table without a range check;
        // the short circuit keeps a bad section from being looked up.
        if (reference.section < 0 || reference.section >= sections || reference.slice < 0 ||
            reference.slice >= image.Read<int16_t>(SectionAddress(image, reference.section) + rf::kSliceCount)) {
            ADD_FAILURE() << "a corner reference names slice " << reference.slice << " of section "
                          << reference.section << ", outside the route";
            continue;
        }
        // A reference into the map, zero on a slice's first use, so the increment further down is
        // kept for the next reference to the same slice.
        uint32_t& count = used[{reference.section, reference.slice}];
        if (count == kSliceReferenceSlots) {
            ADD_FAILURE() << "a slice holds at most " << kSliceReferenceSlots << " corner references";
            continue;
        }
        const uint32_t slice = SliceAddress(image, reference.section, reference.slice);
        // With two references already written, the third puts its corner at 60 + 4 * 2 = 68 and
        // its point offset at 70, then the slice's count becomes 3. A sixth ends at byte 84, the
        // end of the slice.
        image.Write<int16_t>(slice + kSliceReferences + 4 * count, reference.corner);
        image.Write<uint16_t>(slice + kSliceReferences + 4 * count + 2, reference.point_offset);
        image.Write<int16_t>(slice + kSliceReferenceCount, static_cast<int16_t>(++count));
    }
    return placed;
}

PlacedRoute PlaceRoute(const GuestImage& image, const CorneredRoute& route) {
    return PlaceRoute(image, route.route, route.corners, route.references);
}

namespace {

// A corner profile over `points` points: entry, apex and exit at a quarter,
// a half and three quarters, the ideal line a bow of `depth` towards `side`.
CornerProfile Bow(std::vector<int16_t> sections, int points, float turn, float depth) {
    // Needs two points or more, as the position u divides by points - 1. For 23 points the entry
    // is 5, the apex 11 and the exit 17; point 11 has u = 0.5, where 4u(1 - u) is 1 and the offset
    // reaches the full depth. Both end points get 0.
    CornerProfile p;
    p.turn = turn;
    p.sections = std::move(sections);
    p.span_start = 0;
    p.entry_point = static_cast<int16_t>(points / 4);
    p.apex_point = static_cast<int16_t>(points / 2);
    p.exit_point = static_cast<int16_t>(3 * points / 4);
    // A new profile comes with five default offsets, which would otherwise stand in front of the
    // bow.
    p.offsets.clear();
    // A positive turn bows to negative offsets, a negative or zero one to the other side.
    const float side = turn < 0.0f ? 1.0f : -1.0f;
    for (int i = 0; i < points; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(points - 1);
        p.offsets.push_back(side * depth * 4.0f * u * (1.0f - u));
    }
    return p;
}

}  // namespace

CorneredRoute CornerLoop(int sections, int slices_per_section, int corners, float depth) {
    CorneredRoute loop{course::Ring(sections, slices_per_section), {}, {}};
    for (int c = 0; c < corners && c < sections; ++c) {
        // The last slice of the section stays without a reference, which makes the gap before the
        // next corner. The index c is both the section and the corner number, hence the cap at
        // `sections` in the loop.
        const int points = slices_per_section - 1;
        loop.corners.push_back(
            Bow({static_cast<int16_t>(c)}, points, c % 2 == 0 ? 0.5f : -0.5f, depth));
        for (int k = 0; k < points; ++k)
            loop.references.push_back({c, k, static_cast<int16_t>(c), static_cast<uint16_t>(k)});
    }
    return loop;
}

CorneredRoute OverlappingCorners(int overlap, int16_t entry_point, float exit_weight) {
    CorneredRoute route{course::StraightChain(3, 16), {}, {}};
    CornerProfile first = Bow({1}, 10, 0.5f, 1.5f);
    first.exit_weight = exit_weight;
    CornerProfile second = Bow({1, 2}, 12, 0.5f, 1.5f);
    second.entry_point = entry_point;
    route.corners = {first, second};
    // In the slices the corners share, corner 0 takes the earlier slot, since PlaceRoute writes
    // references in list order.
    for (int k = 0; k < 10; ++k) route.references.push_back({1, k, 0, static_cast<uint16_t>(k)});
    // An overlap of 4 starts the second corner at slice 6: its points 0 to 9 lie on slices 6 to 15
    // of section 1, points 10 and 11 on slices 0 and 1 of section 2. An overlap above 10 would
    // give negative slices, which PlaceRoute reports as failures.
    const int start = 10 - overlap;
    for (int k = 0; k < 12; ++k) {
        const int slice = start + k;
        route.references.push_back({slice < 16 ? 1 : 2, slice % 16, 1, static_cast<uint16_t>(k)});
    }
    return route;
}

namespace {

constexpr double kCounterBend = 0.04;  // c: the odd sections' bend per slice
constexpr int kBendSteps = 20, kCounterSteps = 12;
constexpr double kSliceLength = 2.0;

}  // namespace

double WindingTurn(int section, int k) {
    if (section % 2 == 0) {
        // 20 b - 12 c = a quarter turn.
        const double b = (std::numbers::pi / 2 + kCounterSteps * kCounterBend) / kBendSteps;
        return k >= 2 && k < 2 + kBendSteps ? -b : 0.0;
    }
    return k >= 4 && k < 4 + kCounterSteps ? kCounterBend : 0.0;
}

CorneredRoute WindingLoop(float depth) {
    CorneredRoute loop{{}, {}, {}};
    course::RouteBuilder& route = loop.route;
    route.slice_length = static_cast<float>(kSliceLength);
    // Position and heading add up in double over all 192 slices and are narrowed only when stored,
    // so rounding does not build up around the loop.
    double x = 0, z = 0, heading = 0;
    for (int i = 0; i < kWindingSections; ++i) {
        course::RouteSection& section = route.Add();
        for (int k = 0; k < kWindingSlices; ++k) {
            course::RouteSlice slice;
            slice.centre = {static_cast<float>(x), 0.0f, static_cast<float>(z)};
            slice.ahead_x = static_cast<float>(std::sin(heading));
            slice.ahead_z = static_cast<float>(std::cos(heading));
            // The side axis is the ahead axis turned a quarter: at heading 0, ahead is (0, 1) and
            // side is (1, 0) in x and z.
            slice.side_x = slice.ahead_z;
            slice.side_z = -slice.ahead_x;
            slice.mesh_section = static_cast<uint16_t>(i);
            slice.mesh_slice = static_cast<uint16_t>(k);
            section.slices.push_back(slice);
            // The next centre lies along the chord of the bend.
            const double turn = WindingTurn(i, k);
            // Both coordinates need the heading from before this slice's turn, so the heading is
            // updated last. Half the turn is added because the chord of an arc points midway
            // between its end headings.
            x += kSliceLength * std::sin(heading + turn / 2);
            z += kSliceLength * std::cos(heading + turn / 2);
            heading += turn;
        }
    }
    // The remainder links section 7 back to section 0 and so closes the loop.
    for (int i = 0; i < kWindingSections; ++i) course::LinkAhead(route, i, (i + 1) % kWindingSections);
    for (course::RouteSection& section : route.sections) {
        course::FitBounds(section);
        course::KeepLaneMaps(section);
    }
    for (int c = 0; c < kWindingSections; ++c) {
        const int points = kWindingSlices - 1;
        // Even sections bend by -b and get turn +0.5, odd ones get -0.5; the sign has to match
        // WindingTurn for the line to bow to the inside.
        loop.corners.push_back(Bow({static_cast<int16_t>(c)}, points, c % 2 == 0 ? 0.5f : -0.5f, depth));
        for (int k = 0; k < points; ++k)
            loop.references.push_back({c, k, static_cast<int16_t>(c), static_cast<uint16_t>(k)});
    }
    return loop;
}

uint32_t RouteAddress(const GuestImage& image) { return image.Read<uint32_t>(ai_drivers::kRouteWord); }

// Goes from the route record to its section table and then to the entry, with no range check: the
// caller vouches for the section.
uint32_t SectionAddress(const GuestImage& image, int section) {
    const uint32_t table = image.Read<uint32_t>(RouteAddress(image) + kRouteSections);
    return image.Read<uint32_t>(table + 4 * static_cast<uint32_t>(section));
}

uint32_t SliceAddress(const GuestImage& image, int section, int slice) {
    return SectionAddress(image, section) + rf::SliceAt(static_cast<uint32_t>(slice));
}

// Answers 0 for a corner that PlaceRoute was given unset.
uint32_t CornerTableEntry(const GuestImage& image, int corner) {
    const uint32_t table = image.Read<uint32_t>(RouteAddress(image) + kRouteCorners);
    return image.Read<uint32_t>(table + 4 * static_cast<uint32_t>(corner));
}

}  // namespace test_support::ai
