#include "support/route_files.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "guest/byte_order.h"

namespace test_support::course {
namespace {

// The route file's records, as offsets within each.
namespace header {
constexpr uint32_t kSectionCount = 0, kExtraCount = 4, kSliceLength = 8, kSections = 12, kExtras = 16,
                   kAdjustments = 20;
constexpr uint32_t kSize = 24;
}  // namespace header
namespace section {
constexpr uint32_t kSliceCount = 0, kKind = 2, kGroup = 3, kMin = 4, kMax = 16, kLinks = 28, kLaneMaps = 76;
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kLinkSize = 4, kLaneMapSize = 8;
}  // namespace section
namespace slice {
constexpr uint32_t kCentre = 0, kWidth = 12, kShoulderNeg = 16, kShoulderPos = 20, kLimitLow = 24, kLimitHigh = 28,
                   kMeshSection = 32, kMeshSlice = 34, kSideX = 36, kSideZ = 40, kAheadX = 44, kAheadZ = 48,
                   kLanes = 56, kSliceKind = 57;
constexpr uint32_t kSize = 84;
}  // namespace slice
constexpr uint32_t kPointSize = 12;
constexpr uint32_t kAdjustmentHeader = 4, kAdjustmentEntry = 8;
constexpr int kAdjustmentTables = 12;

uint32_t SectionSize(const RouteSection& s) {
    const int n = s.SliceCount();
    return section::kHeaderSize + (n > 0 ? static_cast<uint32_t>(n) * (slice::kSize + 2 * kPointSize) : 0u);
}

uint32_t Padded(size_t bytes) { return static_cast<uint32_t>((bytes + 3) & ~size_t{3}); }

// Big-endian stores into the file being built.
class FileWriter {
public:
    explicit FileWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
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

void WriteSlice(FileWriter& out, uint32_t at, const RouteSlice& s) {
    out.PutPoint(at + slice::kCentre, s.centre);
    out.Put<float>(at + slice::kWidth, s.width);
    out.Put<float>(at + slice::kShoulderNeg, s.shoulder_neg);
    out.Put<float>(at + slice::kShoulderPos, s.shoulder_pos);
    out.Put<float>(at + slice::kLimitLow, s.limit_low);
    out.Put<float>(at + slice::kLimitHigh, s.limit_high);
    out.Put<uint16_t>(at + slice::kMeshSection, s.mesh_section);
    out.Put<uint16_t>(at + slice::kMeshSlice, s.mesh_slice);
    out.Put<float>(at + slice::kSideX, s.side_x);
    out.Put<float>(at + slice::kSideZ, s.side_z);
    out.Put<float>(at + slice::kAheadX, s.ahead_x);
    out.Put<float>(at + slice::kAheadZ, s.ahead_z);
    out.Put<uint8_t>(at + slice::kLanes, s.lanes);
    out.Put<uint8_t>(at + slice::kSliceKind, s.slice_kind);
}

void WriteSection(FileWriter& out, uint32_t at, const RouteSection& s) {
    const int n = s.SliceCount();
    out.Put<int16_t>(at + section::kSliceCount, static_cast<int16_t>(n));
    out.Put<uint8_t>(at + section::kKind, s.kind);
    out.Put<uint8_t>(at + section::kGroup, s.group);
    out.PutPoint(at + section::kMin, s.min);
    out.PutPoint(at + section::kMax, s.max);
    for (uint32_t i = 0; i < s.links.size(); ++i) {
        out.Put<int16_t>(at + section::kLinks + section::kLinkSize * i, s.links[i].section);
        out.Put<int16_t>(at + section::kLinks + section::kLinkSize * i + 2, s.links[i].slice);
    }
    for (uint32_t map = 0; map < s.lane_maps.size(); ++map) {
        for (uint32_t lane = 0; lane < 8; ++lane) {
            out.Put<int8_t>(at + section::kLaneMaps + section::kLaneMapSize * map + lane, s.lane_maps[map][lane]);
        }
    }
    if (n <= 0) return;
    const uint32_t count = static_cast<uint32_t>(n);
    const uint32_t slices = at + section::kHeaderSize;
    const uint32_t edge_a = slices + slice::kSize * count;
    const uint32_t edge_b = edge_a + kPointSize * count;
    for (uint32_t k = 0; k < count; ++k) {
        const RouteSlice record = k < s.slices.size() ? s.slices[k] : RouteSlice{};
        WriteSlice(out, slices + slice::kSize * k, record);
        out.PutPoint(edge_a + kPointSize * k, k < s.edge_a.size() ? s.edge_a[k] : DerivedEdgeA(record));
        out.PutPoint(edge_b + kPointSize * k, k < s.edge_b.size() ? s.edge_b[k] : DerivedEdgeB(record));
    }
}

}  // namespace

RouteSection& RouteBuilder::Add() { return sections.emplace_back(); }

CourseFile RouteBuilder::Build(RouteLayout* layout_out) const {
    RouteLayout layout;
    uint32_t at = header::kSize;
    layout.sections_table = at;
    at += 4 * static_cast<uint32_t>(sections.size());
    layout.extras_table = at;
    at += 4 * static_cast<uint32_t>(extras.size());
    layout.adjustments_list = at;
    at += 4 * kAdjustmentTables;
    for (const RouteSection& s : sections) {
        layout.sections.push_back(at);
        at += SectionSize(s);
    }
    for (int i = 0; i < kAdjustmentTables; ++i) {
        layout.adjustments[i] = at;
        at += kAdjustmentHeader + kAdjustmentEntry * static_cast<uint32_t>(adjustments[i].entries.size());
    }
    for (const std::vector<uint8_t>& record : extras) {
        layout.extras.push_back(at);
        at += Padded(record.size());
    }
    layout.size = at;

    CourseFile file;
    file.bytes.assign(layout.size, 0);
    FileWriter out(file.bytes);
    out.Put<int32_t>(header::kSectionCount,
                     section_count ? *section_count : static_cast<int32_t>(sections.size()));
    out.Put<uint32_t>(header::kExtraCount, static_cast<uint32_t>(extras.size()));
    out.Put<float>(header::kSliceLength, slice_length);
    out.Put<uint32_t>(header::kSections, layout.sections_table);
    out.Put<uint32_t>(header::kExtras, layout.extras_table);
    out.Put<uint32_t>(header::kAdjustments, layout.adjustments_list);
    for (size_t i = 0; i < sections.size(); ++i) {
        out.Put<uint32_t>(layout.sections_table + 4 * static_cast<uint32_t>(i), layout.sections[i]);
        WriteSection(out, layout.sections[i], sections[i]);
    }
    for (int i = 0; i < kAdjustmentTables; ++i) {
        const AdjustmentTable& table = adjustments[i];
        const uint32_t t = layout.adjustments[i];
        out.Put<uint32_t>(layout.adjustments_list + 4 * static_cast<uint32_t>(i), t);
        out.Put<uint16_t>(t, static_cast<uint16_t>(table.entries.size()));
        out.Put<uint16_t>(t + 2, table.mode);
        for (uint32_t j = 0; j < table.entries.size(); ++j) {
            const uint32_t e = t + kAdjustmentHeader + kAdjustmentEntry * j;
            out.Put<int16_t>(e, table.entries[j].section);
            out.Put<int16_t>(e + 2, table.entries[j].slice);
            out.Put<float>(e + 4, table.entries[j].value);
        }
    }
    for (size_t i = 0; i < extras.size(); ++i) {
        out.Put<uint32_t>(layout.extras_table + 4 * static_cast<uint32_t>(i), layout.extras[i]);
        std::copy(extras[i].begin(), extras[i].end(), file.bytes.begin() + layout.extras[i]);
    }
    if (layout_out) *layout_out = std::move(layout);
    return file;
}

Point3 DerivedEdgeA(const RouteSlice& s) {
    const float half = s.width / 2;
    return {s.centre.x - s.side_x * half, s.centre.y, s.centre.z - s.side_z * half};
}

Point3 DerivedEdgeB(const RouteSlice& s) {
    const float half = s.width / 2;
    return {s.centre.x + s.side_x * half, s.centre.y, s.centre.z + s.side_z * half};
}

void FitBounds(RouteSection& s, Point3 at) {
    const int n = std::min<int>(s.SliceCount(), static_cast<int>(s.slices.size()));
    if (n <= 0) {
        s.min = s.max = at;
        return;
    }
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

void LinkAhead(RouteBuilder& route, int from, int to, int link, int back) {
    RouteSection& a = route.sections[from];
    RouteSection& b = route.sections[to];
    a.links[link] = {static_cast<int16_t>(to), 0};
    b.links[back] = {static_cast<int16_t>(from), static_cast<int16_t>(a.SliceCount() - 1)};
}

void KeepLaneMaps(RouteSection& s) {
    const int lanes = s.slices.empty() ? 0 : s.slices[0].lanes & 15;
    for (size_t map = 0; map < s.lane_maps.size(); ++map) {
        for (int lane = 0; lane < 8; ++lane) {
            const bool linked = s.links[map].section != -1 && lanes > 0;
            s.lane_maps[map][lane] = static_cast<int8_t>(linked ? std::min(lane, lanes - 1) : -1);
        }
    }
}

namespace {

constexpr float kSliceLength = 2.0f;

// A slice at `centre` heading along the unit vector (ahead_x, ahead_z); its
// side axis is the heading turned back a quarter turn.
RouteSlice SliceAt(Point3 centre, float ahead_x, float ahead_z, int section, int index) {
    RouteSlice s;
    s.centre = centre;
    s.ahead_x = ahead_x;
    s.ahead_z = ahead_z;
    s.side_x = ahead_z;
    s.side_z = -ahead_x;
    s.mesh_section = static_cast<uint16_t>(section);
    s.mesh_slice = static_cast<uint16_t>(index);
    return s;
}

// Appends a section of `count` slices along +z at x = `x`, the first centre
// at z = `z0`.
RouteSection& AddStraight(RouteBuilder& route, int count, float x, float z0) {
    const int number = static_cast<int>(route.sections.size());
    RouteSection& s = route.Add();
    for (int k = 0; k < count; ++k) {
        s.slices.push_back(SliceAt({x, 0, z0 + kSliceLength * static_cast<float>(k)}, 0, 1, number, k));
    }
    return s;
}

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
    route.slice_length = kSliceLength;
    float z = 0;
    for (int count : counts) {
        AddStraight(route, count, 0, z);
        z += kSliceLength * static_cast<float>(count);
    }
    for (int i = 0; i + 1 < static_cast<int>(counts.size()); ++i) LinkAhead(route, i, i + 1);
    Finish(route);
    return route;
}

}  // namespace

RouteBuilder StraightChain(int sections, int slices_per_section) {
    return Chain(std::vector<int>(static_cast<size_t>(sections), slices_per_section));
}

RouteBuilder Ring(int sections, int slices_per_section) {
    RouteBuilder route;
    route.slice_length = kSliceLength;
    const int total = sections * slices_per_section;
    // The radius at which consecutive centres lie one slice length apart.
    const double radius = kSliceLength / (2 * std::sin(std::numbers::pi / total));
    for (int i = 0; i < sections; ++i) {
        RouteSection& s = route.Add();
        for (int k = 0; k < slices_per_section; ++k) {
            const double angle = 2 * std::numbers::pi * (i * slices_per_section + k) / total;
            const Point3 centre{static_cast<float>(radius * std::cos(angle)), 0,
                                static_cast<float>(radius * std::sin(angle))};
            s.slices.push_back(SliceAt(centre, static_cast<float>(-std::sin(angle)),
                                       static_cast<float>(std::cos(angle)), i, k));
        }
    }
    for (int i = 0; i < sections; ++i) LinkAhead(route, i, (i + 1) % sections);
    Finish(route);
    return route;
}

RouteBuilder ThreeWayFork() {
    constexpr int kSlices = 6;
    constexpr float kBow[3] = {0.0f, -12.0f, 12.0f};
    RouteBuilder route;
    route.slice_length = kSliceLength;
    AddStraight(route, kSlices, 0, 0);
    const float branch_z0 = kSliceLength * kSlices;
    for (int b = 0; b < 3; ++b) {
        const int number = static_cast<int>(route.sections.size());
        RouteSection& s = route.Add();
        for (int k = 0; k < kSlices; ++k) {
            // x = bow * sin(pi * (k + 1) / (kSlices + 1)): 0 one slice before
            // the branch and one slice after it; the heading follows the curve.
            const double phase = std::numbers::pi * (k + 1) / (kSlices + 1);
            const double x = kBow[b] * std::sin(phase);
            const double dx_dz = kBow[b] * std::cos(phase) * std::numbers::pi / (kSlices + 1) / kSliceLength;
            const double length = std::sqrt(1 + dx_dz * dx_dz);
            const float z = branch_z0 + kSliceLength * static_cast<float>(k);
            s.slices.push_back(SliceAt({static_cast<float>(x), 0, z}, static_cast<float>(dx_dz / length),
                                       static_cast<float>(1 / length), number, k));
        }
        for (RouteSlice& slice : s.slices) slice.lanes = 1;
    }
    AddStraight(route, kSlices, 0, branch_z0 + kSliceLength * kSlices);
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
    const float z0 = kSliceLength * static_cast<float>(slices_per_section);
    AddStraight(route, slices_per_section, -8, z0);
    AddStraight(route, slices_per_section, 8, z0);
    route.sections[1].links[kLinkSideNegative] = {3, 0};
    route.sections[3].links[kLinkSidePositive] = {1, 0};
    route.sections[1].links[kLinkSidePositive] = {4, 0};
    route.sections[4].links[kLinkSideNegative] = {1, 0};
    Finish(route);
    return route;
}

RouteBuilder EmptySections() {
    RouteBuilder route = Chain({4, 0, 4, 0, 4});
    route.sections[3].slice_count = -3;
    // The empty sections' boxes sit where the section before them ends.
    FitBounds(route.sections[1], {0, 0, kSliceLength * 4});
    FitBounds(route.sections[3], {0, 0, kSliceLength * 8});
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
        const float value = table.mode == 0 ? -4 + step : 4 - step;
        const auto slice = static_cast<int16_t>(i);
        table.entries = {{0, slice, value}, {1, static_cast<int16_t>(11 - i), value}};
        table.entries.push_back(i % 2 ? AdjustmentEntry{-1, slice, value} : AdjustmentEntry{1, -1, value});
    }
    return route;
}

RouteBuilder LargeRoute() {
    std::vector<int> counts(294, 2);
    counts[30] = 684;
    RouteBuilder route = Chain(counts);
    for (int special : {20, 39, 77, 156, 230, 293}) {
        RouteSection& s = route.sections[special];
        s.kind = 4;
        for (RouteSlice& slice : s.slices) slice.slice_kind = 4;
    }
    return route;
}

}  // namespace test_support::course
