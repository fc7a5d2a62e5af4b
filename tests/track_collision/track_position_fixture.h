// What the track position's tests share: a course of a mesh and a route
// that agree (three mesh sections of ten slices along +z and one beside the
// middle one, linked; the route's side sections with the same slices),
// loaded through both completions, a track position in guest memory, both
// forms of TrackPosition::Update, Init and the searches from one context,
// and the stack masks of their comparison: every callee frame below the
// caller's r1 but the words both forms keep.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/course_files.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/mesh_load.h"
#include "support/physics_fixture.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "track_collision/course_reads.h"
#include "track_collision/flags.h"
#include "track_collision/ground_height.h"
#include "track_collision/track_position.h"
#include "track_route/flags.h"

namespace track_position_test {

namespace tc = test_support::course;
namespace phys = test_support::physics;
namespace tp = track_collision::track_position_record;
using test_support::ScratchMask;

inline constexpr uint32_t kMeshRecord = 0x826C5B1Cu;
inline constexpr uint32_t kMeshFileWord = 0x826C5B20u;
inline constexpr uint32_t kMeshStateWord = 0x826C5B24u;
inline constexpr uint32_t kRouteRecord = 0x826C5B10u;
inline constexpr uint32_t kRouteStateWord = 0x826C5B18u;
inline constexpr uint32_t kPosition = test_support::kScratch + 0x3000u;
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set

// The mesh's geometry: slice j of a section starting at z0 spans z0 + 2j - 1
// to z0 + 2j + 1 (its route slice's centre in the middle), x from -4 to 4
// about the strip's x.
inline constexpr int kSlices = 10;
inline constexpr float kSliceLength = 2.0f;
inline constexpr float kHalfWidth = 4.0f;
inline constexpr float kSideX = -8.0f;  // section 3, beside section 1 on its negative side
inline constexpr float SliceZ(int section, int slice) { return kSliceLength * static_cast<float>(section * kSlices + slice); }

enum class MeshShape {
    kCourse,   // sections 0-2 along +z, 3 beside 1 (x = -8), linked as below
    kOverlap,  // kCourse with slice 6 of section 0 laid over slice 2
    kMixedKinds,  // kCourse with section 2's slices 4 and 9 (ground kinds 4, 20) of slice kinds 30, 31
    kTwinSide,    // kCourse with section 4 a copy of section 3, linked from section 1 after it
};

// One strip section of `count` slices at `x`, first slice centred at z0,
// each slice two triangles at height y.
inline tc::MeshSection& AddStrip(tc::MeshBuilder& mesh, float x, float z0, int count, float y = 0.0f,
                                 float half_height = 4.0f) {
    tc::MeshSection& section = mesh.Add();
    for (int k = 0; k <= count; ++k) {
        const float z = z0 + kSliceLength * static_cast<float>(k) - kSliceLength / 2;
        section.points.push_back({x - kHalfWidth, z});
        section.points.push_back({x + kHalfWidth, z});
        section.vertices.push_back({x - kHalfWidth, y, z});
        section.vertices.push_back({x + kHalfWidth, y, z});
    }
    for (size_t v = 0; v < section.vertices.size(); ++v)
        section.colours.push_back(static_cast<uint16_t>((v + 1) % 32 << 10 | (2 * v + 3) % 32 << 5 | (3 * v + 5) % 32));
    for (int j = 0; j < count; ++j) {
        const auto a = static_cast<uint16_t>(2 * j), b = static_cast<uint16_t>(2 * j + 1);
        const auto c = static_cast<uint16_t>(2 * j + 3), d = static_cast<uint16_t>(2 * j + 2);
        section.slices.push_back({.polygon_count = 2, .first_polygon = static_cast<uint16_t>(section.polygons.size()),
                                  .corners = {a, b, c, d}, .height = y});
        section.polygons.push_back({.vertex = {a, b, c, 0xFFFF}});
        section.polygons.push_back({.vertex = {a, c, d, 0xFFFF}});
    }
    section.half_height = half_height;
    section.mid_height = y;
    section.min_x = x - kHalfWidth;
    section.max_x = x + kHalfWidth;
    section.min_z = z0 - kSliceLength / 2;
    section.max_z = z0 + kSliceLength * static_cast<float>(count) - kSliceLength / 2;
    return section;
}

// The course's mesh. Links: 0 leaves section i's last slice for section
// i + 1's slice 0, 1 leaves slice 0 for section i - 1's last slice, and
// section 1's link 2 leaves its slice 5 for slice 5 of section 3, whose link
// 0 leads back. Section 2's polygons have kinds 0 to 8 and 20 on slices 0 to
// 9; section 1's slices 6 to 9 have the slice kinds 29 to 32.
inline tc::MeshBuilder CourseMesh(MeshShape shape = MeshShape::kCourse) {
    tc::MeshBuilder mesh;
    for (int i = 0; i < 3; ++i) AddStrip(mesh, 0.0f, SliceZ(i, 0), kSlices);
    AddStrip(mesh, kSideX, SliceZ(1, 0), kSlices);
    auto& s = mesh.sections;
    s[0].links[0] = {kSlices - 1, 1, 0};
    s[1].links[0] = {kSlices - 1, 2, 0};
    s[1].links[1] = {0, 0, kSlices - 1};
    s[1].links[2] = {5, 3, 5};
    s[2].links[1] = {0, 1, kSlices - 1};
    s[3].links[0] = {5, 1, 5};
    constexpr uint8_t kKinds[kSlices] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 20};
    for (int j = 0; j < kSlices; ++j) {
        s[2].polygons[2 * j].kind = kKinds[j];
        s[2].polygons[2 * j + 1].kind = kKinds[j];
    }
    for (int j = 6; j < kSlices; ++j) s[1].slices[j].kind = static_cast<uint16_t>(23 + j);
    if (shape == MeshShape::kOverlap) s[0].slices[6].corners = s[0].slices[2].corners;
    if (shape == MeshShape::kMixedKinds) {
        s[2].slices[4].kind = 30;
        s[2].slices[9].kind = 31;
    }
    if (shape == MeshShape::kTwinSide) {
        // Two links into the same ground: section 1's link 2 leads to
        // section 3 and its link 3 to section 4, a copy of section 3 (linked
        // back the same way), so only the links' order picks one.
        AddStrip(mesh, kSideX, SliceZ(1, 0), kSlices);
        s[4].links[0] = {5, 1, 5};
        s[1].links[3] = {5, 4, 5};
    }
    return mesh;
}

// The route the mesh lies under: sections 0-2 in a row, 3 and 4 beside 1
// (4 has no mesh section: its slices name mesh section 4).
inline tc::RouteBuilder CourseRoute() { return tc::SideSections(kSlices); }

// The translated forms run with every switch off, so that their callees are
// translated too; the natives through the overrides with the switch on.
inline void Translated(PPCFunc* body, PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch world(FLAGS_native_collision_world_storage_(), false);
    test_support::ScopedSwitch route(FLAGS_native_track_route_storage_(), false);
    const uint64_t r3 = c.r3;
    const double f1 = c.f1;
    body(c, base);
    // Neither Update nor Init has a result: r3 and f1 hold what the callees
    // left, which the adapters do not reproduce.
    c.r3 = r3;
    c.f1 = f1;
}
inline void TranslatedUpdate(PPCContext& c, uint8_t* base) { Translated(&__imp__sub_820F8470, c, base); }
inline void TranslatedInit(PPCContext& c, uint8_t* base) { Translated(&__imp__sub_820F8578, c, base); }
inline void NativeUpdate(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch world(FLAGS_native_collision_world_storage_(), true);
    sub_820F8470(c, base);
}
inline void NativeInit(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch world(FLAGS_native_collision_world_storage_(), true);
    sub_820F8578(c, base);
}

// Every byte of the stack below `r1` but the holes.
inline ScratchMask FramesExcept(uint32_t r1, std::vector<ScratchMask::Range> holes) {
    std::sort(holes.begin(), holes.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
    ScratchMask mask;
    uint32_t from = test_support::kStackTop - test_support::kStackSize;
    for (const auto& hole : holes) {
        mask.ranges.push_back({from, hole.address - from});
        from = hole.address + hole.length;
    }
    mask.ranges.push_back({from, r1 - from});
    return mask;
}

// Update's kept words for a caller's r1: its route copy, FindCell's status
// (where the ground height then keeps its section), the ground height's
// polygon and normal, and Follow's current and best positions and best
// distance. Follow's branch counter (+92) is written only when it asks for a
// branch, and otherwise holds a register the translated ground height saved
// there; SearchAll's best lies where a translated callee of Follow saves a
// register. Both are compared in their own functions' tests.
inline std::vector<ScratchMask::Range> UpdateWords(uint32_t r1) {
    namespace t = track_collision;
    const uint32_t frame = r1 - t::kUpdateFrame;
    const uint32_t below = frame - t::kFindCellFrame;  // FindCell's and the ground height's frame
    return {{frame + t::kUpdateRouteCopy, 4},
            {below + t::kFindCellStatus, 4},
            {below + t::kGroundPolygon, 4},
            {below + t::kGroundNormal, 16},
            {frame - t::kFollowFrame + 80, 12}};
}
inline ScratchMask UpdateFrames(uint32_t r1 = kEntryR1) { return FramesExcept(r1, UpdateWords(r1)); }
// Init's: Point's copy of the route position, then Update's below it.
inline ScratchMask InitFrames(uint32_t r1 = kEntryR1) {
    const uint32_t frame = r1 - track_collision::kInitFrame;
    auto holes = UpdateWords(frame);
    holes.push_back({frame - track_collision::kPointFrame + 80, 4});
    return FramesExcept(r1, holes);
}

class TrackPositionWorld : public ::testing::Test {
protected:
    void SetUp() override { track_collision::ForgetCourseReads(); }
    void TearDown() override { track_collision::ForgetCourseReads(); }

    void Course(phys::ConstantSet set, const tc::MeshBuilder& mesh = CourseMesh(),
                const tc::RouteBuilder& route = CourseRoute()) {
        phys::WriteTitleConstants(image_, set);
        mesh_file_ = tc::LoadMesh(image_, mesh.Build(&layout_), tc::Form::kNative);
        tc::LoadRoute(image_, route.Build(), tc::Form::kNative);
    }
    // The position's record, every word marked first.
    void Place(int16_t section, int16_t slice, float x, float y, float z, int16_t route_section = 0,
               int16_t route_offset = 0) {
        for (uint32_t k = 0; k < tp::kSize; k += 4) image_.Write<uint32_t>(kPosition + k, 0xD0D0D000u + k);
        image_.Write<int16_t>(kPosition + tp::kSection, section);
        image_.Write<int16_t>(kPosition + tp::kSlice, slice);
        image_.Write<int16_t>(kPosition + tp::kRoute, route_section);
        image_.Write<int16_t>(kPosition + tp::kRoute + 2, route_offset);
        MovePoint(x, y, z);
        image_.Write<float>(kPosition + tp::kPoint + 12, 1.0f);
    }
    void MovePoint(float x, float y, float z) {
        image_.Write<float>(kPosition + tp::kPoint + 0, x);
        image_.Write<float>(kPosition + tp::kPoint + 4, y);
        image_.Write<float>(kPosition + tp::kPoint + 8, z);
    }
    PPCContext Call(uint32_t fp_control = kFlushOnEntry) const {
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.fp_control = fp_control;
        ctx.r3 = kPosition;
        return ctx;
    }
    void ExpectSame(const PPCContext& ctx, const std::function<void(PPCContext&, uint8_t*)>& a,
                    const std::function<void(PPCContext&, uint8_t*)>& b, const ScratchMask& mask) {
        const auto outcome = test_support::RunTwoForms(image_, ctx, a, b, mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }

    int16_t Section() const { return image_.Read<int16_t>(kPosition + tp::kSection); }
    int16_t Slice() const { return image_.Read<int16_t>(kPosition + tp::kSlice); }
    uint16_t Flags() const { return image_.Read<uint16_t>(kPosition + tp::kSurfaceFlags); }
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    // Section i's guest address.
    uint32_t SectionAddress(int i) const { return mesh_file_ + layout_.sections[static_cast<size_t>(i)]; }

    test_support::GuestImage image_;
    tc::MeshLayout layout_;
    uint32_t mesh_file_ = 0;
};

}  // namespace track_position_test
