// The course's route as the AI drivers read it: a route from the route
// builder (support/route_files.h) loaded behind 0x826C5B10 (the route's
// completion in its native form), with corner profiles in its extras table,
// which the drivers take as the corner table, and corner references on its
// slices (+58 the count, from +60 {s16 corner, u16 point offset}).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/guest_image.h"
#include "support/route_files.h"

namespace test_support::ai {

// A corner profile's fields (offsets from the profile).
namespace corner_profile {
inline constexpr uint32_t kPointCount = 0;     // s16
inline constexpr uint32_t kSectionCount = 2;   // s16
inline constexpr uint32_t kTurn = 4;           // f32
inline constexpr uint32_t kOffLine = 8;
inline constexpr uint32_t kEntryWeight = 12;
inline constexpr uint32_t kStartWidth = 16;
inline constexpr uint32_t kEntryCurve = 20;
inline constexpr uint32_t kEntryWidth = 24;
inline constexpr uint32_t kExitWeight = 28;
inline constexpr uint32_t kApexWidth = 32;
inline constexpr uint32_t kSections = 36;      // s16 x 6
inline constexpr uint32_t kSectionSlots = 6;
inline constexpr uint32_t kSpanStart = 48;     // s16
inline constexpr uint32_t kEntryPoint = 50;    // s16
inline constexpr uint32_t kApexPoint = 52;     // s16
inline constexpr uint32_t kExitPoint = 54;     // s16
inline constexpr uint32_t kPoints = 56;        // 8 bytes each: f32 (not read), f32 ideal lateral offset
inline constexpr uint32_t kPointSize = 8;
inline constexpr uint32_t kPointOffset = 4;
}  // namespace corner_profile

// A slice's corner references.
inline constexpr uint32_t kSliceReferenceCount = 58;  // s16
inline constexpr uint32_t kSliceReferences = 60;      // 4 bytes each: s16 corner, u16 point offset
inline constexpr uint32_t kSliceReferenceSlots = 6;   // what fits in the 84-byte slice

struct CornerProfile {
    std::optional<int16_t> point_count;    // unset: offsets.size()
    std::optional<int16_t> section_count;  // unset: sections.size()
    float turn = 0.5f;
    float off_line = 0.75f, entry_weight = 0.5f, start_width = 2.5f, entry_curve = 0.375f, entry_width = 3.0f;
    float exit_weight = 0.625f, apex_width = 1.5f;
    std::vector<int16_t> sections;  // at most 6
    int16_t span_start = 0, entry_point = 1, apex_point = 2, exit_point = 3;
    std::vector<float> offsets = {0.5f, 1.0f, 1.5f, 1.0f, 0.5f};  // the ideal lateral offset per point
};

// The profile in the route data's form (56 + 8 x points bytes); a point's
// unread first word holds a value of its own.
std::vector<uint8_t> CornerProfileBytes(const CornerProfile& profile);

struct CornerReference {
    int section = 0, slice = 0;  // the slice that names the corner
    int16_t corner = 0;          // its number in the corner table
    uint16_t point_offset = 0;   // how far into the corner the slice lies
};

struct PlacedRoute {
    uint32_t route = 0;                 // the TrackRoute record (the word at 0x826C5B10)
    std::vector<uint32_t> profiles;     // each corner's profile, 0 for one left out
};

// Builds `route` with `corners` as its extras (a corner left unset keeps its
// table entry 0), loads it, and writes the references into their slices in
// the given order (at most six per slice). A test failure for a reference
// outside the route or a slice with too many.
PlacedRoute PlaceRoute(const GuestImage& image, course::RouteBuilder route,
                       std::span<const std::optional<CornerProfile>> corners = {},
                       std::span<const CornerReference> references = {});

// The loaded route's records, read through the guest words.
uint32_t RouteAddress(const GuestImage& image);  // the word at 0x826C5B10
uint32_t SectionAddress(const GuestImage& image, int section);
uint32_t SliceAddress(const GuestImage& image, int section, int slice);
uint32_t CornerTableEntry(const GuestImage& image, int corner);

// A route with the corners that PlaceRoute gives it.
struct CorneredRoute {
    course::RouteBuilder route;
    std::vector<std::optional<CornerProfile>> corners;
    std::vector<CornerReference> references;
};
PlacedRoute PlaceRoute(const GuestImage& image, const CorneredRoute& route);

// A closed loop, course::Ring(sections, slices_per_section), with `corners`
// corners on the sections 0, 1, ... in a row, each over its section's slices
// but the last, so that consecutive corners lie one entry apart (joined by a
// short straight); the corners turn alternately one way and the other and
// their ideal line bows to the inside by up to `depth`. Every slice of a
// corner references it at its point.
CorneredRoute CornerLoop(int sections, int slices_per_section, int corners, float depth = 1.5f);

// Two corners turning the same way on course::StraightChain(3, 16): the first
// over slices 0 to 9 of section 1 (exit weight `exit_weight`), the second
// from slice 10 - `overlap` of section 1 into section 2 (12 points), with its
// entry point at `entry_point`. With the overlap equal to the entry point the
// join of the two divides by zero.
CorneredRoute OverlappingCorners(int overlap, int16_t entry_point, float exit_weight);

// A closed loop of 8 sections of 24 slices (slices 2 apart along the
// heading, road 8 wide) whose bends go both ways: from the origin along +z,
// each even section bends its heading by -b over slices 2 to 22 and each odd
// one by +c over slices 4 to 16, so that every pair of sections turns a
// quarter turn and four pairs close the loop (the quarters are one another
// turned a quarter turn about y). The heading is atan2(ahead x, ahead z): a
// bend of -b turns towards the side axis' negative side. Every section holds
// a corner of 23 points that bows its ideal line by `depth` to the inside of
// its bend (turn +0.5 for a bend of -b, -0.5 for one of +c), and every slice
// of a corner references it at its point.
inline constexpr int kWindingSections = 8;
inline constexpr int kWindingSlices = 24;
CorneredRoute WindingLoop(float depth = 1.5f);
// The heading change of the bend on section `section` from slice k to k + 1
// (0 on the loop's straight slices).
double WindingTurn(int section, int k);

}  // namespace test_support::ai
