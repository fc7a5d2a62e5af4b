/*
 * Assembles route records in memory, turns them into the big-endian byte image of a course file,
 * and supplies ready-made routes that fill those records. A shape builder appends sections with
 * their slices, links them, then sets boxes and lane maps, which depend on the slices and the
 * links being in place. Build works out every offset before it writes a byte and leaves the
 * builder unchanged. Two further functions work on the finished geometry: one lays a flat mesh
 * under it, the other measures how far a point lies from the centre line.
 */
#include "support/route_files.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "guest/byte_order.h"

namespace test_support::course {

using namespace route_file;

namespace {

// Rounds up to a multiple of 4 by adding 3 and clearing the low two bits: 5 gives 8, 8 stays 8, 0
// stays 0.
uint32_t Padded(size_t bytes) { return static_cast<uint32_t>((bytes + 3) & ~size_t{3}); }

// Big-endian stores into the file being built.
class FileWriter {
public:
    explicit FileWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // `at` counts bytes from the start of the file. A store does not grow the vector, so Build
    // gives it the full size before the first Put.
    template <class T>
    void Put(uint32_t at, T value) {
        guest::store_be<T>(bytes_.data(), at, value);
    }
    void PutPoint(uint32_t at, Point3 p) {
        Put<float>(at, p.x);
        Put<float>(at + 4, p.y);
        Put<float>(at + 8, p.z);
    }

private:
    std::vector<uint8_t>& bytes_;
};

// Bytes 52 to 55 and 58 to 83 of the slice are not stored here; they keep the zeros Build filled
// the file with.
void WriteSlice(FileWriter& out, uint32_t at, const RouteSlice& s) {
    out.PutPoint(at + kCentre, s.centre);
    out.Put<float>(at + kWidth, s.width);
    out.Put<float>(at + kShoulderNeg, s.shoulder_neg);
    out.Put<float>(at + kShoulderPos, s.shoulder_pos);
    out.Put<float>(at + kLimitLow, s.limit_low);
    out.Put<float>(at + kLimitHigh, s.limit_high);
    out.Put<uint16_t>(at + kMeshSection, s.mesh_section);
    out.Put<uint16_t>(at + kMeshSlice, s.mesh_slice);
    out.Put<float>(at + kSideX, s.side_x);
    out.Put<float>(at + kSideZ, s.side_z);
    out.Put<float>(at + kAheadX, s.ahead_x);
    out.Put<float>(at + kAheadZ, s.ahead_z);
    out.Put<uint8_t>(at + kLanes, s.lanes);
    out.Put<uint8_t>(at + kSliceKind, s.slice_kind);
}

// Needs SectionSpan(n) bytes from `at`. The links take bytes 28 to 75 and the lane maps 76 to 123,
// so the slices start right behind them; link 3, for one, has its section at byte 40 and its slice
// at 42.
void WriteSection(FileWriter& out, uint32_t at, const RouteSection& s) {
    const int n = s.SliceCount();
    out.Put<int16_t>(at + kSliceCount, static_cast<int16_t>(n));
    out.Put<uint8_t>(at + kKind, s.kind);
    out.Put<uint8_t>(at + kGroup, s.group);
    out.PutPoint(at + kMin, s.min);
    out.PutPoint(at + kMax, s.max);
    for (uint32_t i = 0; i < kLinkCount; ++i) {
        out.Put<int16_t>(at + kLinks + kLinkSize * i, s.links[i].section);
        out.Put<int16_t>(at + kLinks + kLinkSize * i + 2, s.links[i].slice);
    }
    for (uint32_t map = 0; map < s.lane_maps.size(); ++map) {
        for (uint32_t lane = 0; lane < kLaneMapSize; ++lane) {
            out.Put<int8_t>(at + kLaneMaps + kLaneMapSize * map + lane, s.lane_maps[map][lane]);
        }
    }
    // The header above is written with the count as it is, even a negative one. Without this
    // return a count of -3 would turn into 4294967293 in the unsigned loop bound.
    if (n <= 0) return;
    const uint32_t count = static_cast<uint32_t>(n);
    for (uint32_t k = 0; k < count; ++k) {
        // The edges below derive from this record, not from s.slices[k], so they also exist for
        // slices past the end of the vector: a default slice gets edges at x = -4 and x = 4.
        const RouteSlice record = k < s.slices.size() ? s.slices[k] : RouteSlice{};
        WriteSlice(out, at + SliceAt(k), record);
        out.PutPoint(at + EdgeAAt(count, k), k < s.edge_a.size() ? s.edge_a[k] : DerivedEdgeA(record));
        out.PutPoint(at + EdgeBAt(count, k), k < s.edge_b.size() ? s.edge_b[k] : DerivedEdgeB(record));
    }
}

}  // namespace

// The reference holds until the next Add, which may move the vector's elements to new storage.
RouteSection& RouteBuilder::Add() { return sections.emplace_back(); }

// Two passes: the first walks `at` through the parts in file order and notes where each lands, the
// second writes them, so a table can name offsets of parts that come later. A route of one section
// with one slice and no extras or adjustment entries has its section table at 24, the adjustments
// list at 28, the section at 76 (24 + 4 + 48), the first adjustment table at 308 (76 + 124 + 108)
// and a size of 356.
CourseFile RouteBuilder::Build(RouteLayout* layout_out) const {
    RouteLayout layout;
    uint32_t at = kHeaderSize;
    layout.sections_table = at;
    at += 4 * static_cast<uint32_t>(sections.size());
    layout.extras_table = at;
    at += 4 * static_cast<uint32_t>(extras.size());
    layout.adjustments_list = at;
    at += 4 * kAdjustmentTables;
    for (const RouteSection& s : sections) {
        layout.sections.push_back(at);
        at += SectionSpan(s.SliceCount());
    }
    for (uint32_t i = 0; i < kAdjustmentTables; ++i) {
        layout.adjustments[i] = at;
        // Sections (124 + 108n bytes) and adjustment tables (4 + 8 per entry) are multiples of 4
        // by themselves; of the parts laid out here, the extras alone need padding.
        at += kAdjustmentEntries + kEntrySize * static_cast<uint32_t>(adjustments[i].entries.size());
    }
    for (const std::vector<uint8_t>& record : extras) {
        layout.extras.push_back(at);
        at += Padded(record.size());
    }
    layout.size = at;

    CourseFile file;
    // The zeros matter beyond initialisation: they are the padding behind the extras and the slice
    // bytes that WriteSlice passes over.
    file.bytes.assign(layout.size, 0);
    FileWriter out(file.bytes);
    // A set section_count changes this header word alone. The section table and the sections
    // themselves still follow sections.size(), so the header can disagree with the contents on
    // purpose.
    out.Put<int32_t>(kSectionCount,
                     section_count ? *section_count : static_cast<int32_t>(sections.size()));
    out.Put<uint32_t>(kExtraCount, static_cast<uint32_t>(extras.size()));
    out.Put<float>(kSliceLength, slice_length);
    out.Put<uint32_t>(kSectionTable, layout.sections_table);
    out.Put<uint32_t>(kExtrasTable, layout.extras_table);
    out.Put<uint32_t>(kAdjustmentList, layout.adjustments_list);
    for (size_t i = 0; i < sections.size(); ++i) {
        out.Put<uint32_t>(layout.sections_table + 4 * static_cast<uint32_t>(i), layout.sections[i]);
        WriteSection(out, layout.sections[i], sections[i]);
    }
    for (uint32_t i = 0; i < kAdjustmentTables; ++i) {
        const AdjustmentTable& table = adjustments[i];
        const uint32_t t = layout.adjustments[i];
        out.Put<uint32_t>(layout.adjustments_list + 4 * i, t);
        out.Put<uint16_t>(t + kAdjustmentCount, static_cast<uint16_t>(table.entries.size()));
        out.Put<uint16_t>(t + kAdjustmentMode, table.mode);
        for (uint32_t j = 0; j < table.entries.size(); ++j) {
            const uint32_t e = t + kAdjustmentEntries + kEntrySize * j;
            out.Put<int16_t>(e + kEntrySection, table.entries[j].section);
            out.Put<int16_t>(e + kEntrySlice, table.entries[j].slice);
            out.Put<float>(e + kEntryValue, table.entries[j].value);
        }
    }
    for (size_t i = 0; i < extras.size(); ++i) {
        out.Put<uint32_t>(layout.extras_table + 4 * static_cast<uint32_t>(i), layout.extras[i]);
        std::copy(extras[i].begin(), extras[i].end(), file.bytes.begin() + layout.extras[i]);
    }
    // Moved out last because the loops above still read the offsets from `layout`.
    if (layout_out) *layout_out = std::move(layout);
    return file;
}

// Steps half the width against the side axis and keeps the centre's height: a centre at x = 10
// with width 8 and side axis (1, 0) gives x = 6, and DerivedEdgeB gives x = 14.
Point3 DerivedEdgeA(const RouteSlice& s) {
    const float half = s.width / 2;
    return {s.centre.x - s.side_x * half, s.centre.y, s.centre.z - s.side_z * half};
}

Point3 DerivedEdgeB(const RouteSlice& s) {
    const float half = s.width / 2;
    return {s.centre.x + s.side_x * half, s.centre.y, s.centre.z + s.side_z * half};
}

// Covers the slices that are both counted and present in the vector, so default slices that
// WriteSection adds past the vector's end do not widen the box. Four default-width slices along +z
// with centres at z = 0 to 6 get the box (-4, -1, 0) to (4, 1, 6).
void FitBounds(RouteSection& s, Point3 at) {
    const int n = std::min<int>(s.SliceCount(), static_cast<int>(s.slices.size()));
    if (n <= 0) {
        s.min = s.max = at;
        return;
    }
    // Starting from a real centre rather than from zero keeps the origin out of the box of a
    // section that lies away from it.
    Point3 low = s.slices[0].centre, high = low;
    auto take = [&](Point3 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    };
    for (int k = 0; k < n; ++k) {
        const RouteSlice& slice = s.slices[k];
        take(slice.centre);
        take(static_cast<size_t>(k) < s.edge_a.size() ? s.edge_a[k] : DerivedEdgeA(slice));
        take(static_cast<size_t>(k) < s.edge_b.size() ? s.edge_b[k] : DerivedEdgeB(slice));
    }
    s.min = {low.x, low.y - 1, low.z};
    s.max = {high.x, high.y + 1, high.z};
}

// Both sections must exist already, and `from` must have its final slices, because the back link
// stores SliceCount() - 1 at this moment: 29 for 30 slices, -1 for a section without any. Whatever
// the two link slots held is overwritten. Lane maps are not touched, so KeepLaneMaps has to run
// afterwards.
void LinkAhead(RouteBuilder& route, int from, int to, int link, int back) {
    RouteSection& a = route.sections[from];
    RouteSection& b = route.sections[to];
    a.links[link] = {static_cast<int16_t>(to), 0};
    b.links[back] = {static_cast<int16_t>(from), static_cast<int16_t>(a.SliceCount() - 1)};
}

void KeepLaneMaps(RouteSection& s) {
    // The lane count sits in the low four bits. With 2 lanes a linked map becomes 0, 1, 1, 1, 1,
    // 1, 1, 1. The count is this section's own; the lanes of the section at the other end of the
    // link play no part.
    const int lanes = s.slices.empty() ? 0 : s.slices[0].lanes & 15;
    for (size_t map = 0; map < s.lane_maps.size(); ++map) {
        for (int lane = 0; lane < 8; ++lane) {
            const bool linked = s.links[map].section != -1 && lanes > 0;
            s.lane_maps[map][lane] = static_cast<int8_t>(linked ? std::min(lane, lanes - 1) : -1);
        }
    }
}

namespace {

constexpr float kStep = 2.0f;  // the shapes' slice length

// A slice at `centre` heading along the unit vector (ahead_x, ahead_z); its
// side axis is the heading turned back a quarter turn.
RouteSlice SliceAt(Point3 centre, float ahead_x, float ahead_z, int section, int index) {
    RouteSlice s;
    s.centre = centre;
    s.ahead_x = ahead_x;
    s.ahead_z = ahead_z;
    // A heading of +z, (0, 1), gives the side axis (1, 0); a heading of +x, (1, 0), gives (0, -1).
    s.side_x = ahead_z;
    s.side_z = -ahead_x;
    s.mesh_section = static_cast<uint16_t>(section);
    s.mesh_slice = static_cast<uint16_t>(index);
    return s;
}

// Appends a section of `count` slices along +z at x = `x`, the first centre
// at z = `z0`.
RouteSection& AddStraight(RouteBuilder& route, int count, float x, float z0) {
    // Taken before Add, while the size is still the index the new section will get; the slices
    // carry it as their mesh section.
    const int number = static_cast<int>(route.sections.size());
    RouteSection& s = route.Add();
    for (int k = 0; k < count; ++k) {
        s.slices.push_back(SliceAt({x, 0, z0 + kStep * static_cast<float>(k)}, 0, 1, number, k));
    }
    return s;
}

// Runs once slices, lane counts and links are set. Sections without slices are skipped and keep
// their default box and lane maps of 0, so a shape that has such sections must fill these in
// itself.
void Finish(RouteBuilder& route) {
    for (RouteSection& s : route.sections) {
        if (s.slices.empty()) continue;
        FitBounds(s);
        KeepLaneMaps(s);
    }
}

// A chain of sections with the given slice counts along +z, each linked
// ahead to the next.
RouteBuilder Chain(const std::vector<int>& counts) {
    RouteBuilder route;
    route.slice_length = kStep;
    float z = 0;
    for (int count : counts) {
        AddStraight(route, count, 0, z);
        // A count of 0 advances z by nothing, so the sections around an empty one stay one step
        // apart: counts 4, 0, 4 start at z = 0, 8 and 8.
        z += kStep * static_cast<float>(count);
    }
    // A separate pass, since LinkAhead needs the next section to be there. The signed comparison
    // also makes an empty list link nothing.
    for (int i = 0; i + 1 < static_cast<int>(counts.size()); ++i) LinkAhead(route, i, i + 1);
    Finish(route);
    return route;
}

}  // namespace

RouteBuilder StraightChain(int sections, int slices_per_section) {
    return Chain(std::vector<int>(static_cast<size_t>(sections), slices_per_section));
}

// A chord of the circle over the angle 2 pi / total is 2 * radius * sin(pi / total) long; setting
// that to kStep gives the radius, about 76.4 for 240 slices. There must be at least 2 slices in
// total, as a single one has no neighbour to be a chord away from.
RouteBuilder Ring(int sections, int slices_per_section) {
    RouteBuilder route;
    route.slice_length = kStep;
    const int total = sections * slices_per_section;
    // The radius at which consecutive centres lie one slice length apart.
    const double radius = kStep / (2 * std::sin(std::numbers::pi / total));
    for (int i = 0; i < sections; ++i) {
        RouteSection& s = route.Add();
        for (int k = 0; k < slices_per_section; ++k) {
            // Slices are numbered through the whole ring, so the spacing does not change where one
            // section ends and the next begins. The heading is the circle's tangent, which makes
            // the side axis (cos, sin) point outwards: edge B is the outer edge of the road and
            // edge A the inner.
            const double angle = 2 * std::numbers::pi * (i * slices_per_section + k) / total;
            const Point3 centre{static_cast<float>(radius * std::cos(angle)), 0,
                                static_cast<float>(radius * std::sin(angle))};
            s.slices.push_back(SliceAt(centre, static_cast<float>(-std::sin(angle)),
                                       static_cast<float>(std::cos(angle)), i, k));
        }
    }
    // The remainder links the last section to section 0, which closes the ring.
    for (int i = 0; i < sections; ++i) LinkAhead(route, i, (i + 1) % sections);
    Finish(route);
    return route;
}

namespace {

// The branch of a branched ring as a curve of u in [0, 1] (and on past 1):
// the angle runs from theta0 over `sweep`, the radius is the ring's plus the
// bow's half cosine wave.
struct BowCurve {
    // Angles are in radians. `bow` is the greatest extra radius, reached at u = 0.5 where the
    // cosine is -1; at u = 0 and u = 1 the term vanishes and the curve lies on the ring.
    double radius, theta0, sweep, bow;
    double Radius(double u) const { return radius + bow * (1 - std::cos(2 * std::numbers::pi * u)) / 2; }
    std::pair<double, double> Point(double u) const {
        const double theta = theta0 + sweep * u;
        return {Radius(u) * std::cos(theta), Radius(u) * std::sin(theta)};
    }
    Point3 At(double u) const {
        const auto [x, z] = Point(u);
        return {static_cast<float>(x), 0, static_cast<float>(z)};
    }
    // The unit heading (x, z) at u.
    std::pair<double, double> Heading(double u) const {
        // `dr` is the derivative of Radius by u; dx and dz follow from the product rule. At both
        // ends dr is 0, so the heading there is the ring's own tangent.
        const double r = Radius(u), dr = bow * std::numbers::pi * std::sin(2 * std::numbers::pi * u);
        const double theta = theta0 + sweep * u;
        const double dx = dr * std::cos(theta) - r * sweep * std::sin(theta);
        const double dz = dr * std::sin(theta) + r * sweep * std::cos(theta);
        const double length = std::hypot(dx, dz);
        return {dx / length, dz / length};
    }
    // Sums 4096 short chords, which is close enough because the result is only rounded to a number
    // of slices.
    double Length() const {
        double length = 0;
        constexpr int kSteps = 4096;
        for (int i = 0; i < kSteps; ++i) {
            const auto [ax, az] = Point(static_cast<double>(i) / kSteps);
            const auto [bx, bz] = Point(static_cast<double>(i + 1) / kSteps);
            length += std::hypot(bx - ax, bz - az);
        }
        return length;
    }
    // The u one chord of `step` on from u0.
    double NextChord(double u0, double step) const {
        // Finds the next point by straight distance, not by arc length, so that neighbouring
        // centres lie exactly `step` apart on a curved way too. It brackets the answer and then
        // halves the bracket, relying on the distance from u0 growing across it.
        const auto [x0, z0] = Point(u0);
        const auto chord = [&](double u) {
            const auto [x, z] = Point(u);
            return std::hypot(x - x0, z - z0);
        };
        // The u that an arc of `step` takes on the ring without a bow. Where the chord over it
        // falls short, the loop below moves `high` on until the bracket holds the answer.
        const double guess = step / (radius * sweep);
        double low = u0, high = u0 + guess;
        while (chord(high) < step) high += guess;
        // 80 halvings shrink the bracket to the limit of a double, so errors do not build up
        // noticeably when many chords are chained.
        for (int i = 0; i < 80; ++i) {
            const double mid = (low + high) / 2;
            (chord(mid) < step ? low : high) = mid;
        }
        return (low + high) / 2;
    }
    // Where `chords` chords of `step` from u = 0 end.
    double AfterChords(int chords, double step) const {
        // A result of 1 means that the chords end exactly at the join, below 1 that they stop
        // short of it, above 1 that they run past.
        double u = 0;
        for (int k = 0; k < chords; ++k) u = NextChord(u, step);
        return u;
    }
};

}  // namespace

RouteBuilder BranchedRing(const BranchedRingShape& shape) {
    // The curve starts where the first slice of section fork + 1 lies and ends at slice 0 of the
    // join. With the default shape that is slice 120 of 240, so theta0 is pi, and one section of
    // 30 slices makes the sweep pi / 4.
    RouteBuilder route = Ring(shape.sections, shape.slices_per_section);
    const int m = shape.slices_per_section, total = shape.sections * m;
    const double radius = kStep / (2 * std::sin(std::numbers::pi / total));
    BowCurve curve{radius, 2 * std::numbers::pi * ((shape.fork + 1) * m % total) / total,
                   2 * std::numbers::pi * shape.span * m / total, shape.bow};
    // As many slices as the asked bow's length holds, then the bow that makes
    // that many chords of one slice length end exactly at the join.
    const int n = std::max(2, static_cast<int>(std::lround(curve.Length() / kStep)));
    // Between no bow and twice the asked one: a smaller bow is shorter and
    // ends its n chords past the join, a larger one before it.
    double low = 0, high = 2 * shape.bow;
    // Bisects the bow while n and the step stay fixed, which is what keeps every spacing at kStep.
    // For a bow of 12 the first trial is 12 itself, the second 6 or 18.
    for (int i = 0; i < 60; ++i) {
        BowCurve c = curve;
        c.bow = (low + high) / 2;
        (c.AfterChords(n, kStep) > 1 ? low : high) = c.bow;
    }
    curve.bow = (low + high) / 2;

    // Equals the index Add is about to hand out, because Ring made exactly shape.sections
    // sections.
    const int branch = BranchSection(shape);
    RouteSection& s = route.Add();
    double u = 0;
    for (int k = 0; k < n; ++k) {
        const auto [ahead_x, ahead_z] = curve.Heading(u);
        s.slices.push_back(SliceAt(curve.At(u), static_cast<float>(ahead_x), static_cast<float>(ahead_z), branch, k));
        // The last pass moves u to the join itself, where no slice is added: the join's own slice
        // 0 already lies there.
        u = curve.NextChord(u, kStep);
    }
    s.group = shape.branch_group;
    s.kind = shape.way_kind;
    // Marks sections fork + 1 to fork + span, wrapping past the ring's end. The fork and the join
    // are outside the range and keep group 0 and kind 0.
    for (int i = 1; i <= shape.span; ++i) {
        RouteSection& way = route.sections[(shape.fork + i) % shape.sections];
        way.group = shape.main_group;
        way.kind = shape.way_kind;
    }
    LinkAhead(route, shape.fork, branch, kLinkAhead + 1, kLinkBack);
    LinkAhead(route, branch, JoinSection(shape), kLinkAhead, kLinkBack + 1);
    // Ring has finished its sections once already, but at that time the fork's link 1 and the
    // join's back link 4 were unset and their lane maps -1; this run fills them in and handles the
    // branch.
    Finish(route);
    return route;
}

double FromCentreLine(const RouteBuilder& route, double x, double z) {
    double best = 1e9;
    for (const RouteSection& section : route.sections) {
        for (const RouteSlice& s : section.slices) {
            const double dx = x - s.centre.x, dz = z - s.centre.z;
            // The product with the heading is the distance along the road, the one with the side
            // axis the distance across it. For a slice at the origin heading +z, the point (3, 1)
            // is 1 along, within the limit of 1.5, and 3 across.
            if (std::abs(dx * s.ahead_x + dz * s.ahead_z) > 0.75 * route.slice_length) continue;
            best = std::min(best, std::abs(dx * s.side_x + dz * s.side_z));
        }
    }
    return best;
}

MeshBuilder FlatMeshUnder(const RouteBuilder& route, float width) {
    const float half = width / 2;
    MeshBuilder mesh;
    for (const RouteSection& r : route.sections) {
        // Added before the test for an empty section, so mesh and route sections keep the same
        // numbers.
        MeshSection& section = mesh.Add();
        const int m = static_cast<int>(r.slices.size());
        if (m == 0) continue;
        float min_x = 1e30f, max_x = -1e30f, min_z = 1e30f, max_z = -1e30f;
        // m slices need m + 1 rows of two vertices, since each slice shares a row with the next;
        // row m is the far end of the last slice.
        for (int k = 0; k <= m; ++k) {
            RouteSlice row;
            const RouteLink on = r.links[kLinkAhead];
            if (k < m) {
                row = r.slices[k];
            } else if (on.section != -1) {
                // Using the linked slice's own centre and side axis makes both meshes meet in the
                // same two points. The link's slice is read by index, so it must be present in
                // that section's vector.
                row = route.sections[on.section].slices[on.slice];
            } else {
                row = r.slices[m - 1];
                row.centre.x += route.slice_length * row.ahead_x;
                row.centre.z += route.slice_length * row.ahead_z;
            }
            // The negative side goes first, which gives it the even vertex numbers that the
            // corners below count on.
            for (const float side : {-half, half}) {
                const float x = row.centre.x + side * row.side_x, z = row.centre.z + side * row.side_z;
                section.points.push_back({x, z});
                section.vertices.push_back({x, 0.0f, z});
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
                min_z = std::min(min_z, z);
                max_z = std::max(max_z, z);
            }
        }
        for (size_t v = 0; v < section.vertices.size(); ++v) section.colours.push_back(static_cast<uint16_t>(v & 31));
        for (int j = 0; j < m; ++j) {
            // Slice 0 gets the corners 0, 1, 3, 2 and slice 1 gets 2, 3, 5, 4: the far row is
            // taken in reverse to go round the outline.
            const auto a = static_cast<uint16_t>(2 * j), b = static_cast<uint16_t>(2 * j + 1);
            const auto c = static_cast<uint16_t>(2 * j + 3), d = static_cast<uint16_t>(2 * j + 2);
            MeshSlice slice;
            slice.corners = {a, b, c, d};
            slice.polygon_count = 2;
            // Read before the two triangles are appended, so it is the index of the first of them,
            // 2j.
            slice.first_polygon = static_cast<uint16_t>(section.polygons.size());
            section.polygons.push_back({.vertex = {a, b, c, 0xFFFF}});
            section.polygons.push_back({.vertex = {a, c, d, 0xFFFF}});
            section.slices.push_back(slice);
        }
        section.half_height = 2.0f;
        section.mid_height = 0.0f;
        section.min_x = min_x;
        section.max_x = max_x;
        section.min_z = min_z;
        section.max_z = max_z;
        for (int j = 0; j < 3; ++j) {
            const RouteLink ahead = r.links[kLinkAhead + j], back = r.links[kLinkBack + j];
            if (ahead.section != -1) section.links[2 * j] = {static_cast<int16_t>(m - 1), ahead.section, ahead.slice};
            if (back.section != -1) section.links[2 * j + 1] = {0, back.section, back.slice};
        }
    }
    return mesh;
}

RouteBuilder ThreeWayFork() {
    constexpr int kTrunkSlices = 6, kBranchSlices = 10;
    constexpr float kBow[3] = {0.0f, -8.0f, 8.0f};
    RouteBuilder route;
    route.slice_length = kStep;
    AddStraight(route, kTrunkSlices, 0, 0);
    const float branch_z0 = kStep * kTrunkSlices;
    for (int b = 0; b < 3; ++b) {
        const int number = static_cast<int>(route.sections.size());
        RouteSection& s = route.Add();
        for (int k = 0; k < kBranchSlices; ++k) {
            // x = bow * (1 - cos(2 pi t)) / 2 with t = (k + 1) / (slices + 1):
            // level with the trunk one slice before the branch and one after
            // it, heading along +z there; the heading follows the curve.
            const double t = static_cast<double>(k + 1) / (kBranchSlices + 1);
            // No slice falls on t = 0.5, so the bow is not quite reached: k = 4 and k = 5 have t =
            // 5/11 and 6/11 and lie at about 7.84 for a bow of 8.
            const double x = kBow[b] * (1 - std::cos(2 * std::numbers::pi * t)) / 2;
            // The slope of x over z: t grows by 1/11 per slice and a slice is 2 long in z, hence
            // the division by 22. Dividing (dx_dz, 1) by its length gives the unit heading.
            const double dx_dz =
                kBow[b] * std::numbers::pi * std::sin(2 * std::numbers::pi * t) / ((kBranchSlices + 1) * kStep);
            const double length = std::sqrt(1 + dx_dz * dx_dz);
            const float z = branch_z0 + kStep * static_cast<float>(k);
            s.slices.push_back(SliceAt({static_cast<float>(x), 0, z}, static_cast<float>(dx_dz / length),
                                       static_cast<float>(1 / length), number, k));
        }
        for (RouteSlice& slice : s.slices) slice.lanes = 1;
    }
    AddStraight(route, kTrunkSlices, 0, branch_z0 + kStep * kBranchSlices);
    // The trunk and the merge. Lane counts have to be set before Finish, which builds the lane
    // maps from them.
    for (int k : {0, 4}) {
        for (RouteSlice& slice : route.sections[k].slices) slice.lanes = 3;
    }
    route.sections[1].kind = 0x30;
    route.sections[1].group = 1;
    route.sections[2].kind = 0x01;
    route.sections[2].group = 7;
    route.sections[3].kind = 0x42;
    route.sections[3].group = 9;
    for (int b = 0; b < 3; ++b) {
        LinkAhead(route, 0, 1 + b, kLinkAhead + b, kLinkBack);
        LinkAhead(route, 1 + b, 4, kLinkAhead, kLinkBack + b);
    }
    Finish(route);
    return route;
}

RouteBuilder SideSections(int slices_per_section) {
    RouteBuilder route = StraightChain(3, slices_per_section);
    const float z0 = kStep * static_cast<float>(slices_per_section);
    // With the default width of 8, centres at -8 and 8 put the side sections edge to edge with
    // section 1: section 3 reaches from x = -12 to -4, section 1 from -4 to 4.
    AddStraight(route, slices_per_section, -8, z0);
    AddStraight(route, slices_per_section, 8, z0);
    route.sections[1].links[kLinkSideNegative] = {3, 0};
    route.sections[3].links[kLinkSidePositive] = {1, 0};
    route.sections[1].links[kLinkSidePositive] = {4, 0};
    route.sections[4].links[kLinkSideNegative] = {1, 0};
    // The second run is for sections 3 and 4, which were added after StraightChain had finished
    // its own. Side links have no lane maps, so the order of the links above and this call is
    // free.
    Finish(route);
    return route;
}

RouteBuilder EmptySections() {
    RouteBuilder route = Chain({4, 0, 4, 0, 4});
    route.sections[3].slice_count = -3;
    // The empty sections' boxes sit where the section before them ends.
    FitBounds(route.sections[1], {0, 0, kStep * 4});
    FitBounds(route.sections[3], {0, 0, kStep * 8});
    // Finish passes over sections without slices, so their maps still hold 0, which would name
    // lane 0 instead of no lane.
    for (int i : {1, 3}) {
        for (auto& map : route.sections[i].lane_maps) map.fill(-1);
    }
    // The back links into the empty sections arrive at slice 0 as the ahead
    // links into them do (a last slice they do not have).
    route.sections[2].links[kLinkBack].slice = 0;
    route.sections[4].links[kLinkBack].slice = 0;
    return route;
}

RouteBuilder AdjustedChain() {
    RouteBuilder route = StraightChain(2, 12);
    for (int i = 0; i < 12; ++i) {
        AdjustmentTable& table = route.adjustments[i];
        table.mode = static_cast<uint16_t>(i % 3);
        const float step = static_cast<float>(i + 1) / 4;
        // The step grows with the table, so each table of a mode has its own value: table 0 gets
        // -3.75, table 4 (mode 1) gets 2.75, table 9 gets -1.5.
        const float value = table.mode == 0 ? -4 + step : 4 - step;
        const auto slice = static_cast<int16_t>(i);
        table.entries = {{0, slice, value}, {1, static_cast<int16_t>(11 - i), value}};
        // Table 4 ends up with {0, 4, 2.75}, {1, 7, 2.75} and {1, -1, 2.75}; an odd table has -1
        // as the section of its third entry instead of as the slice.
        table.entries.push_back(i % 2 ? AdjustmentEntry{-1, slice, value} : AdjustmentEntry{1, -1, value});
    }
    return route;
}

RouteBuilder LargeRoute() {
    std::vector<int> counts(294, 2);
    // Sections 0 to 29 take 60 slices, so section 30 starts at z = 120 and section 31 at z = 1488
    // (120 + 684 * 2).
    counts[30] = 684;
    RouteBuilder route = Chain(counts);
    for (int special : {20, 39, 77, 156, 230, 293}) {
        RouteSection& s = route.sections[special];
        // Can be set after Chain has finished the route, because neither the boxes nor the lane
        // maps depend on the kinds.
        s.kind = 4;
        for (RouteSlice& slice : s.slices) slice.slice_kind = 4;
    }
    return route;
}

}  // namespace test_support::course
