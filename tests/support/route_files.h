// The course's route file as tests build it: records with the values a test
// chooses, written in the file's on-disk form (big-endian, offsets from the
// file's start), and ready shapes of route with consistent geometry.
//
// File layout that Build writes, in this order, every part 4-byte aligned:
//   the 24-byte header {section_count, extra_count, slice_length, sections,
//   extras, adjustments}; the section table (one offset per built section);
//   the extras table (one offset per record); the list of the 12 adjustment
//   tables; the sections (a 124-byte header, then for a slice count n > 0 the
//   n 84-byte slices, the n 12-byte edge_a points and the n edge_b points; a
//   section of 0 or a negative count is its header alone); the 12 adjustment
//   tables (u16 count, u16 mode, 8-byte entries); the extras' records, each
//   padded with zeros to a multiple of 4 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/course_files.h"

namespace test_support::course {

// The route file's records, as offsets within each (big-endian).
namespace route_file {
// Header, 24 bytes; the three table words are offsets from the file's start.
inline constexpr uint32_t kSectionCount = 0;    // s32
inline constexpr uint32_t kExtraCount = 4;      // u32
inline constexpr uint32_t kSliceLength = 8;     // f32
inline constexpr uint32_t kSectionTable = 12;   // u32: section_count offsets of sections
inline constexpr uint32_t kExtrasTable = 16;    // u32: extra_count offsets of records
inline constexpr uint32_t kAdjustmentList = 20; // u32: 12 offsets of adjustment tables
inline constexpr uint32_t kHeaderSize = 24;

// RouteSection header, 124 bytes; its arrays follow (sizes below).
inline constexpr uint32_t kSliceCount = 0;  // s16
inline constexpr uint32_t kKind = 2;        // u8
inline constexpr uint32_t kGroup = 3;       // u8
inline constexpr uint32_t kMin = 4;         // f32 x 3
inline constexpr uint32_t kMax = 16;        // f32 x 3
inline constexpr uint32_t kLinks = 28;      // 12 x RouteLink {s16 section, s16 slice}
inline constexpr uint32_t kLinkSize = 4;
inline constexpr uint32_t kLinkCount = 12;
inline constexpr uint32_t kLaneMaps = 76;   // 6 x 8 s8
inline constexpr uint32_t kLaneMapSize = 8;
inline constexpr uint32_t kSectionHeaderSize = 124;

// RouteSlice, 84 bytes.
inline constexpr uint32_t kCentre = 0;  // f32 x, y, z
inline constexpr uint32_t kWidth = 12;
inline constexpr uint32_t kShoulderNeg = 16;
inline constexpr uint32_t kShoulderPos = 20;
inline constexpr uint32_t kLimitLow = 24;
inline constexpr uint32_t kLimitHigh = 28;
inline constexpr uint32_t kMeshSection = 32;  // u16
inline constexpr uint32_t kMeshSlice = 34;    // u16
inline constexpr uint32_t kSideX = 36;
inline constexpr uint32_t kSideZ = 40;
inline constexpr uint32_t kAheadX = 44;
inline constexpr uint32_t kAheadZ = 48;
inline constexpr uint32_t kLanes = 56;      // u8, low four bits
inline constexpr uint32_t kSliceKind = 57;  // u8
inline constexpr uint32_t kSliceSize = 84;
inline constexpr uint32_t kPointSize = 12;  // an edge point, f32 x, y, z

// RouteAdjustment table: u16 count, u16 mode, then count entries.
inline constexpr uint32_t kAdjustmentCount = 0;
inline constexpr uint32_t kAdjustmentMode = 2;
inline constexpr uint32_t kAdjustmentEntries = 4;
inline constexpr uint32_t kEntrySection = 0;  // s16
inline constexpr uint32_t kEntrySlice = 2;    // s16
inline constexpr uint32_t kEntryValue = 4;    // f32
inline constexpr uint32_t kEntrySize = 8;
inline constexpr uint32_t kAdjustmentTables = 12;

// Within a section of n slices (n > 0): slice k, and slice k's edge points.
constexpr uint32_t SliceAt(uint32_t k) { return kSectionHeaderSize + kSliceSize * k; }
constexpr uint32_t EdgeAAt(uint32_t n, uint32_t k) { return kSectionHeaderSize + kSliceSize * n + kPointSize * k; }
constexpr uint32_t EdgeBAt(uint32_t n, uint32_t k) {
    return kSectionHeaderSize + (kSliceSize + kPointSize) * n + kPointSize * k;
}
// The bytes a section of slice count n spans: its header alone for n <= 0.
constexpr uint32_t SectionSpan(int n) {
    return kSectionHeaderSize + (n > 0 ? static_cast<uint32_t>(n) * (kSliceSize + 2 * kPointSize) : 0u);
}
}  // namespace route_file

struct Point3 {
    float x = 0, y = 0, z = 0;
};

// One cross-section of the road (84 bytes in the file; the bytes no route
// operation reads are written as zeros).
struct RouteSlice {
    Point3 centre;
    float width = 8, shoulder_neg = 1, shoulder_pos = 1, limit_low = -4, limit_high = 4;
    uint16_t mesh_section = 0, mesh_slice = 0;
    float side_x = 1, side_z = 0, ahead_x = 0, ahead_z = 1;  // horizontal unit vectors
    uint8_t lanes = 2, slice_kind = 0;
};

struct RouteLink {
    int16_t section = -1, slice = 0;  // -1: no link
};

// Link indices: 0 to 2 ahead (0 the main way on), 3 to 5 back (3 the main
// way back), 6 to 11 to the side (6 on the negative side of the side axis,
// 8 on the positive side).
inline constexpr int kLinkAhead = 0;
inline constexpr int kLinkBack = 3;
inline constexpr int kLinkSideNegative = 6;
inline constexpr int kLinkSidePositive = 8;

struct RouteSection {
    std::optional<int16_t> slice_count;  // unset: slices.size(); 0 and negative allowed
    uint8_t kind = 0, group = 0;         // kind: the whole byte (low four bits the section kind)
    Point3 min, max;
    std::array<RouteLink, 12> links{};
    std::array<std::array<int8_t, 8>, 6> lane_maps{};  // lane_maps[link][lane]
    // For a count n > 0 the file holds n slices: slices past the end of this
    // vector are written as a default RouteSlice, entries past n are left out.
    std::vector<RouteSlice> slices;
    std::vector<Point3> edge_a, edge_b;  // unset entries derived from the slice (centre -/+ side * width / 2)

    int16_t SliceCount() const { return slice_count ? *slice_count : static_cast<int16_t>(slices.size()); }
};

struct AdjustmentEntry {
    int16_t section = 0, slice = 0;
    float value = 0;
};
struct AdjustmentTable {
    uint16_t mode = 0;  // 0 raises limit_low, any other value lowers limit_high
    std::vector<AdjustmentEntry> entries;
};

// Where each record landed in the built file (offsets from its start), for
// tests that read a built file back or set a word of it to a hostile value.
struct RouteLayout {
    uint32_t sections_table = 0, extras_table = 0, adjustments_list = 0;
    std::vector<uint32_t> sections;           // each section header's offset
    std::array<uint32_t, 12> adjustments{};   // each adjustment table's offset
    std::vector<uint32_t> extras;             // each extra record's offset
    uint32_t size = 0;                        // the file's size
};

struct RouteBuilder {
    std::optional<int32_t> section_count;  // the header's count; unset: sections.size()
    float slice_length = 2.0f;
    std::vector<RouteSection> sections;
    std::array<AdjustmentTable, 12> adjustments{};
    // Records the test supplies (the AI drivers read them as corner profiles);
    // the extras table points at them in this order, extra_count is their number.
    std::vector<std::vector<uint8_t>> extras;

    RouteSection& Add();
    CourseFile Build(RouteLayout* layout = nullptr) const;
};

// The edge points a slice derives when the section gives none.
Point3 DerivedEdgeA(const RouteSlice& slice);
Point3 DerivedEdgeB(const RouteSlice& slice);

// Sets a section's bounding box round its slices' centres and edge points,
// widened by 1 above and below; an empty section gets a box of zero size at
// `at`.
void FitBounds(RouteSection& section, Point3 at = {});

// Links section `from` ahead (link index `link`, 0 to 2) to slice 0 of
// section `to`, and `to` back (link index `back`, 3 to 5) to the last slice
// of `from`.
void LinkAhead(RouteBuilder& route, int from, int to, int link = kLinkAhead, int back = kLinkBack);

// Lane maps that keep the lane: for every linked link 0 to 5, lane l maps to
// l, or to the section's last lane (slice 0's count) when l is past it; maps
// of unlinked links and lanes of a section without lanes are -1.
void KeepLaneMaps(RouteSection& section);

// ---- ready shapes ----
// All shapes keep their geometry consistent: consecutive slices' centres,
// also across a link, lie slice_length (2) apart along the heading (on the
// fork's bowed branches 2 apart in z), the side and ahead axes are
// horizontal unit vectors with ahead = the side axis turned a quarter turn
// ((x, z) -> (-z, x)), the edges lie at centre -/+ side x width / 2 (width 8,
// 2 lanes unless a shape says otherwise), every section's box fits its
// slices, its lane maps keep the lane, and each slice names mesh section =
// its section and mesh slice = its index. Unless a shape says otherwise every
// link is mutual (an ahead link of A to B is matched by a back link of B to
// A, a link 6 of A to B by a link 8 of B to A) and arrives inside the route.

// `sections` sections in a row along +z from the origin, each of
// `slices_per_section` slices, section i linked ahead to i + 1 and back to
// i - 1. The first section has no back link and the last no ahead link: the
// route's two dead ends.
RouteBuilder StraightChain(int sections, int slices_per_section);

// The same sections closed into a circle (anticlockwise seen from +y, centre
// at the origin): the last section links ahead to section 0 and section 0
// back to the last; no dead end.
RouteBuilder Ring(int sections, int slices_per_section);

// The ring with a second way beside part of it: Ring(sections,
// slices_per_section) with one section more, the branch (numbered
// `sections`, after the ring's own, so that the ring's numbers and its wrap
// in number order stay as they were). The branch leaves the end of ring
// section `fork` by its ahead link 1 (link 0 stays the ring's way on) and
// runs beside the `span` ring sections after it, bowing out from the ring by
// about `bow` (above 0) at its middle, to join the start of
// the ring section after them, whose back link 4 leads to the branch's last
// slice (its back link 3 stays the ring's). The bow is a half cosine wave of
// the radius over the angle the span covers, level with the ring and
// heading along it where it leaves and where it joins; the builder adjusts
// the bow a little so that its slices lie exactly one slice length apart,
// the last one a slice length before the join's first. The ring sections
// beside the branch are of group `main_group`, the branch of group
// `branch_group`, every other section of group 0. Both ways' sections have
// the kind byte `way_kind` (kind 0; from 48 on the whole-route search tries
// them, so that a car that follows one way while its route position took
// the other is found again), every other section kind byte 0.
struct BranchedRingShape {
    int sections = 8, slices_per_section = 30;
    int fork = 3, span = 1;
    double bow = 12.0;
    uint8_t main_group = 0, branch_group = 1;
    uint8_t way_kind = 0x30;
};
RouteBuilder BranchedRing(const BranchedRingShape& shape = {});
// The sections beside the branch, the branch's number and the join's.
inline int BranchSection(const BranchedRingShape& shape) { return shape.sections; }
inline int JoinSection(const BranchedRingShape& shape) { return (shape.fork + shape.span + 1) % shape.sections; }

// A flat ground under any route of these shapes: mesh section i under route
// section i, its slice j from route slice j's centre to the next slice's
// (for the last slice, the slice its ahead link 0 arrives at; with no link 0
// one slice length on along its heading), `width` across the side axis, at
// y = 0. Vertex 2k lies on the negative side of row k, 2k + 1 on the
// positive side, so that a slice's corners {2j, 2j+1, 2j+3, 2j+2} run
// counter-clockwise seen from above wherever the side axis is the heading
// turned back a quarter turn, as in every ready shape; two triangles
// {2j, 2j+1, 2j+3} and {2j, 2j+3, 2j+2} cover each slice; vertex v's
// colour is v mod 32. The band: mid height 0, half height 2; each
// section's box fits its points. The mesh links follow the route's: slot 0
// leaves the last slice by ahead link 0, slot 1 the first slice by back link
// 3, slots 2 and 3 ahead link 1 and back link 4, slots 4 and 5 ahead link 2
// and back link 5, each arriving at the route link's slice; unlinked slots
// are unused.
MeshBuilder FlatMeshUnder(const RouteBuilder& route, float width);

// How far the point (x, z) on the ground lies from the road's centre line:
// the least lateral offset (along the slice's side axis) over the slices of
// any section whose stretch along the route holds it (within three quarters
// of a slice length of the slice's centre, along its heading, so that the
// outer side of a bend, where the slices' stretches spread apart, is
// covered too); 1e9 where no slice's stretch holds it.
double FromCentreLine(const RouteBuilder& route, double x, double z);

// A three-way fork and its merge. Section 0 (the trunk: 6 slices from the
// origin along +z, kind 0, group 0, 3 lanes) links ahead with links 0, 1 and
// 2 to sections 1, 2 and 3 (10 slices each); these branches bow out to
// x = 0, -8 and +8 and come back level to run into section 4 (the merge: 6
// slices, kind 0, group 0, 3 lanes), whose back links 3, 4 and 5 lead to
// sections 1, 2 and 3. Branches have 1 lane each:
//   section 1 (link 0): kind byte 0x30 (48: kind 0, searched by the
//                       whole-route search), group 1
//   section 2 (link 1): kind byte 0x01 (kind 1), group 7
//   section 3 (link 2): kind byte 0x42 (66: kind 2), group 9
// The trunk has no back link and the merge no ahead link.
RouteBuilder ThreeWayFork();

// Sections 0, 1 and 2 in a row along +z (`slices_per_section` slices each)
// and two sections beside section 1 at the same offsets: section 3 on its
// negative side (centres at x = -8, section 1's link 6, its own link 8 back
// to section 1) and section 4 on its positive side (x = +8, section 1's
// link 8, its own link 6 back). Sections 3 and 4 have no ahead and no back
// link: dead ends both ways.
RouteBuilder SideSections(int slices_per_section);

// Five sections in a row with slice counts 4, 0, 4, -3, 4, each linked ahead
// to the next and back to the one before. Sections 1 and 3 have no slices in
// the file (their header alone), a box of no size where the route passes and
// lane maps of -1; every link into them, ahead or back, arrives at slice 0,
// the one exception to "arrives inside the route". The slices of sections 0,
// 2 and 4 run on along +z as if the empty ones were not there. slice_total
// sums to 9.
RouteBuilder EmptySections();

// StraightChain(2, 12) with all 12 adjustment tables filled. Table i has
// mode i % 3 (0 raises limit_low, 1 and 2 lower limit_high) and the entries
//   {0, i, value}, {1, 11 - i, value}, then {-1, i, value} when i is odd
//   (skipped) or {1, -1, value} when it is even (skipped),
// with value = -4 + (i + 1) / 4 for a raising table (above the default
// limit_low) and 4 - (i + 1) / 4 for a lowering one (below limit_high).
RouteBuilder AdjustedChain();

// A route of 294 sections (0 to 293) in a row along +z, each of 2 slices
// except section 30 of 684 slices, for the zones' set-ups (sections up to
// 291, the position (30, 683)) and the special sections: sections 20, 39, 77,
// 156, 230 and 293 have kind 4 and slices of slice_kind 4.
RouteBuilder LargeRoute();

}  // namespace test_support::course
