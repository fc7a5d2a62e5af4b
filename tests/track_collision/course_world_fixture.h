// Seven boxes in the course's own collision world: the mesh (three sections
// of ten slices with a wall down each side and a short post in the middle
// of the road) and the route laid along it, both loaded through their
// completions; the world made by the course's set-up with its hooks and
// callback; every box given five track positions (its centre's and one for
// each of four bottom corners, its "wheels"), the wheels' bound to the box's
// cache words as a car's are. Each tick integrates every box, brings its
// five track positions up to date, probes the ground under each wheel
// through the world's callback and steps the world, whose per-object step
// asks the wall and ground hooks about every box.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "collision/collision_shape.h"
#include "collision/flags.h"
#include "collision/shape_layout.h"
#include "collision/world_run.h"
#include "support/log_file_capture.h"
#include "support/mesh_load.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "track_collision/course_files_ready.h"
#include "track_collision/course_reads.h"
#include "track_route/flags.h"

namespace course_world {

namespace tc = test_support::course;
namespace cs = car_physics::step;
namespace cw = car_physics::world;
namespace rb = car_physics::rigid_body;
namespace ph = test_support::physics;
using collision_test::kEntryR1;
using collision_test::kScratch;
using collision_test::Vec4;
using test_support::MakeContext;
using test_support::ScopedSwitch;

// The course: kSections sections of kSlices slices along +z, each slice
// kSliceLength long and 2 kHalfWidth wide; slice j of section i spans
// z in [(i kSlices + j) kSliceLength - 1, + kSliceLength], so that the
// route's slice centres (z = 2k) lie in the middle of the mesh's slices.
inline constexpr int kSections = 3;
inline constexpr int kSlices = 10;
inline constexpr float kSliceLength = 2.0f;
inline constexpr float kHalfWidth = 8.0f;
inline constexpr float kFirstZ = -1.0f;
// The post: a wall of both faces along z at x = 0 in section 1's slice 4
// (z 27 to 29), which a box driving along it meets end on.
inline constexpr int kPostSection = 1;
inline constexpr int kPostSlice = 4;
inline constexpr float kPostStartZ = 27.25f;
inline constexpr float kPostEndZ = 28.25f;

// The box every object carries: 1.5 wide, 1 high, 1 long.
inline constexpr Vec4 kBoxLow = {-0.75f, -0.5f, -0.5f, 0.0f};
inline constexpr Vec4 kBoxHigh = {0.75f, 0.5f, 0.5f, 0.0f};

inline constexpr uint32_t kBoxCount = 7;
inline constexpr uint32_t kTicks = 300;
inline constexpr float kTick = 1.0f / 30.0f;
inline constexpr float kWrap = 8.0f;  // the collision clock's period, crossed during a run

// Guest records of the run.
inline constexpr uint32_t kBodies = kScratch + 0x10000u;
inline constexpr uint32_t kBodyStride = 0x400u;
inline constexpr uint32_t kPositions = kScratch + 0x20000u;  // five 96-byte slots per box
inline constexpr uint32_t kSlotSize = 96;
inline constexpr uint32_t kSlotsPerBox = 5;  // the centre's, then the four wheels'
inline constexpr uint32_t kProbes = kScratch + 0x22000u;     // one probe point per wheel
inline constexpr uint32_t kGroundHits = kScratch + 0x23000u; // one 64-byte ground answer per wheel
inline constexpr uint32_t kGroundHitSize = 64;

// The bottom corners that stand for a box's four wheels, wheel k the
// corner that the ground hits pair with cache word k (the shared title set's
// lower-corner table 0, 1, 4, 5 taken in their order 0, 2, 1, 3): (-x, -z),
// (-x, +z), (+x, -z), (+x, +z).
inline constexpr std::array<uint32_t, 4> kWheelCorners = {0, 4, 1, 5};

// Guest functions of the tick.
inline constexpr uint32_t kWallHitsAddress = 0x820FF1B0u;
inline constexpr uint32_t kGroundHitsAddress = 0x820FEBD0u;
inline constexpr uint32_t kGroundCallbackAddress = 0x820FEAB0u;

// The track position's fields the run reads back.
inline constexpr uint32_t kCellSection = 0;
inline constexpr uint32_t kCellSlice = 2;
inline constexpr uint32_t kRouteSection = 4;
inline constexpr uint32_t kRouteOffset = 6;
inline constexpr uint32_t kPoint = 16;

inline uint32_t Body(uint32_t i) { return kBodies + i * kBodyStride; }
inline uint32_t Position(uint32_t box, uint32_t slot) { return kPositions + (box * kSlotsPerBox + slot) * kSlotSize; }
inline uint32_t Probe(uint32_t box, uint32_t wheel) { return kProbes + 16 * (box * 4 + wheel); }
inline uint32_t GroundHit(uint32_t box, uint32_t wheel) { return kGroundHits + kGroundHitSize * (box * 4 + wheel); }

// Which switches are on for one call: the course's collision (mesh, track
// positions, ground and wall queries), the route, the collision layer's
// shapes and narrow phase, and car physics (bodies and the world step).
struct Switches {
    bool collision_world, track_route, collision, car_physics;
};

// One call with the switches given, each put back as it was afterwards.
inline void With(const Switches& s, const std::function<void()>& call) {
    ScopedSwitch world{FLAGS_native_collision_world_storage_(), s.collision_world};
    ScopedSwitch route{FLAGS_native_track_route_storage_(), s.track_route};
    ScopedSwitch collision{FLAGS_native_collision_storage_(), s.collision};
    ScopedSwitch physics{FLAGS_native_car_physics_storage_(), s.car_physics};
    call();
}

// The switches for the n-th guest call of a run.
using Schedule = std::function<Switches(uint32_t call)>;

// How one box starts: its centre, its turn about y, its momentum per unit
// of mass (its velocity) and its spin.
struct BoxStart {
    Vec4 centre;
    float yaw;
    Vec4 velocity;
    float spin;
};

// The seven boxes, each with its part in the run:
//   0 drives up the road's left side from section 0 into section 2, its
//     wheels crossing every slice and both section boundaries;
//   1 drives into the right wall and is pushed back off it;
//   2, turned, grazes the right wall where sections 0 and 1 meet;
//   3, turned, drives up the road onto the post's end, which pokes into its
//     front (the edge stage's contacts);
//   4 sinks straight down into the road, where the track's ground hits
//     carry a polygon class the world does not answer;
//   5, turned, drives fast into the left wall and is pushed back off it;
//   6 drives back down the road from section 2 into section 1.
inline const std::array<BoxStart, kBoxCount>& BoxStarts() {
    static const std::array<BoxStart, kBoxCount> starts = {{
        {{-6.0f, 0.55f, 1.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 5.0f, 0.0f}, 0.0f},
        {{3.0f, 0.55f, 6.0f, 0.0f}, 0.0f, {3.0f, 0.0f, 1.0f, 0.0f}, 0.0f},
        {{5.5f, 0.6f, 14.0f, 0.0f}, 0.35f, {1.0f, 0.0f, 2.0f, 0.0f}, 0.2f},
        {{0.2f, 0.55f, 22.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 2.0f, 0.0f}, 0.0f},
        {{4.0f, 0.55f, 33.0f, 0.0f}, 0.0f, {0.0f, -0.3f, 0.0f, 0.0f}, 0.0f},
        {{-4.0f, 0.55f, 45.0f, 0.0f}, 0.2f, {-5.0f, 0.0f, 1.0f, 0.0f}, 0.0f},
        {{-2.25f, 0.55f, 52.0f, 0.0f}, 0.1f, {0.0f, 0.0f, -2.0f, 0.0f}, 0.0f},
    }};
    return starts;
}
inline constexpr uint32_t kSinkingBox = 4;

// The mesh: a wall down each side of every slice (its face towards the
// road), the post's two faces in its slice, polygons of several kinds
// (among them 4 and 20, which set a track position's first surface flag)
// and slices of the kinds 30, 31 and 32 (its other three).
inline tc::MeshBuilder CourseMesh() {
    static constexpr uint8_t kPolygonKinds[] = {0, 1, 2, 4, 3, 20, 5, 6, 7, 8, 12};
    static constexpr uint16_t kSliceKinds[] = {0, 30, 0, 31, 2, 32, 0, 0, 5};
    tc::MeshBuilder mesh;
    for (int i = 0; i < kSections; ++i) {
        tc::MeshSection& s = mesh.Add();
        const float z0 = kFirstZ + static_cast<float>(i * kSlices) * kSliceLength;
        for (int k = 0; k <= kSlices; ++k) {
            const float z = z0 + static_cast<float>(k) * kSliceLength;
            s.points.push_back({-kHalfWidth, z});
            s.points.push_back({kHalfWidth, z});
            s.vertices.push_back({-kHalfWidth, 0.0f, z});
            s.vertices.push_back({kHalfWidth, 0.0f, z});
        }
        const auto post = static_cast<uint16_t>(s.vertices.size());
        if (i == kPostSection) {
            s.vertices.push_back({0.0f, 0.0f, kPostStartZ});
            s.vertices.push_back({0.0f, 0.0f, kPostEndZ});
        }
        for (size_t v = 0; v < s.vertices.size(); ++v) {
            const auto n = static_cast<uint16_t>(v + 7 * i);
            s.colours.push_back(static_cast<uint16_t>((n & 31) << 10 | ((3 * n + 1) & 31) << 5 | ((5 * n + 2) & 31)));
        }
        for (int j = 0; j < kSlices; ++j) {
            const int global = i * kSlices + j;
            const auto a = static_cast<uint16_t>(2 * j), b = static_cast<uint16_t>(2 * j + 1);
            const auto c = static_cast<uint16_t>(2 * j + 3), d = static_cast<uint16_t>(2 * j + 2);
            tc::MeshSlice slice;
            slice.corners = {a, b, c, d};
            slice.height = 0.0f;
            slice.kind = kSliceKinds[global % std::size(kSliceKinds)];
            slice.polygon_count = 2;
            slice.first_polygon = static_cast<uint16_t>(s.polygons.size());
            s.polygons.push_back({.vertex = {a, b, c, 0xFFFF}, .kind = kPolygonKinds[(2 * global) % std::size(kPolygonKinds)]});
            s.polygons.push_back(
                {.vertex = {a, c, d, 0xFFFF}, .kind = kPolygonKinds[(2 * global + 1) % std::size(kPolygonKinds)]});
            // A wall's face is on the side its normal, direction x up with
            // the direction from its second vertex to its first, points to:
            // the left wall runs back along -z, the right one on along +z.
            slice.wall_first = static_cast<uint16_t>(s.walls.size());
            s.walls.push_back({.vertex = {a, d}, .kind = 0});
            s.walls.push_back({.vertex = {c, b}, .kind = 0});
            if (i == kPostSection && j == kPostSlice) {
                s.walls.push_back({.vertex = {post, static_cast<uint16_t>(post + 1)}, .kind = 0});
                s.walls.push_back({.vertex = {static_cast<uint16_t>(post + 1), post}, .kind = 0});
            }
            slice.wall_total = static_cast<uint16_t>(s.walls.size() - slice.wall_first);
            s.slices.push_back(slice);
        }
        s.half_height = 4.0f;
        s.mid_height = 0.0f;
        s.min_x = -kHalfWidth;
        s.max_x = kHalfWidth;
        s.min_z = z0;
        s.max_z = z0 + static_cast<float>(kSlices) * kSliceLength;
        if (i + 1 < kSections) s.links[0] = {static_cast<int16_t>(kSlices - 1), static_cast<int16_t>(i + 1), 0};
        if (i > 0) s.links[1] = {0, static_cast<int16_t>(i - 1), static_cast<int16_t>(kSlices - 1)};
    }
    return mesh;
}

// The route along the mesh: its slices as wide as the road, each naming the
// mesh cell it lies on.
inline tc::RouteBuilder CourseRoute() {
    tc::RouteBuilder route = tc::StraightChain(kSections, kSlices);
    for (tc::RouteSection& s : route.sections) {
        for (tc::RouteSlice& slice : s.slices) {
            slice.width = 2 * kHalfWidth;
            slice.limit_low = -kHalfWidth;
            slice.limit_high = kHalfWidth;
        }
        tc::FitBounds(s);
    }
    return route;
}

class CourseWorld : public collision_test::WorldRun {
protected:
    CourseWorld() {
        track_collision::ForgetCourseReads();
        track_collision::ResetCourseFilesWarningForTest();
        WriteRunWords(kWrap);
        tc::LoadMesh(image_, CourseMesh().Build(), tc::Form::kNative);
        tc::LoadRoute(image_, CourseRoute().Build(), tc::Form::kNative);
        PPCContext set_up = MakeContext(kEntryR1);
        sub_820FF250(set_up, image_.base());  // TrackCollision::SetUpWorld
        // The three functions the set-up installs, called through the table.
        image_.PlaceInLookupTable(kWallHitsAddress, &sub_820FF1B0);
        image_.PlaceInLookupTable(kGroundHitsAddress, &sub_820FEBD0);
        image_.PlaceInLookupTable(kGroundCallbackAddress, &sub_820FEAB0);
        BuildBox(collision_test::kSource, kBoxLow, kBoxHigh);
        for (uint32_t i = 0; i < kBoxCount; ++i) AddBox(i);
        // The clock starts just before its wrap, so the run crosses it.
        image_.Write<float>(cs::kClockGlobal, kWrap - 1.0f);
    }
    ~CourseWorld() override { track_collision::ForgetCourseReads(); }

    // Box i's body, its object, the wheels' track positions in its cache
    // words and its five track positions placed on the route.
    void AddBox(uint32_t i) {
        const BoxStart& start = BoxStarts()[i];
        ph::BodyValues values;
        values.mass = 900.0f + 150.0f * static_cast<float>(i);
        values.inertia = {400.0f, 600.0f, 300.0f, 0.0f};
        values.quaternion = {0.0f, std::sin(0.5f * start.yaw), 0.0f, std::cos(0.5f * start.yaw)};
        values.center_of_mass = start.centre;
        values.center_of_mass_offset = {0.0f, 0.0f, 0.0f, 0.0f};
        values.momentum = {start.velocity[0] * values.mass, start.velocity[1] * values.mass,
                           start.velocity[2] * values.mass, 0.0f};
        values.angular_momentum = {0.0f, start.spin * values.inertia[1], 0.0f, 0.0f};
        // No gravity: a box has no wheels to stand on, and the track's
        // ground does not hold a box up (its hits are not answered).
        values.gravity = {0.0f, 0.0f, 0.0f, 0.0f};
        values.max_speed = 60.0f;
        values.max_angular_speed = 8.0f;
        ph::WriteBody(image_, Body(i), values);
        const uint32_t object = AddRunObject(Body(i));
        ASSERT_NE(object, 0u);
        objects_.push_back(object);
        const uint32_t record = object + cw::kObjectShapeRecord;
        for (uint32_t copy : {collision::kRecordPrevious, collision::kRecordCurrent})
            for (uint32_t w = 0; w < 4; ++w)
                image_.Write<uint32_t>(W(record + copy) + collision::kBoxCacheWords + 4 * w, Position(i, 1 + w));
        // Each position starts at the route slice nearest the box's centre;
        // Init finds its cell from there.
        const int index = std::clamp(static_cast<int>(std::lround(start.centre[2] / kSliceLength)), 0,
                                     kSections * kSlices - 1);
        for (uint32_t slot = 0; slot < kSlotsPerBox; ++slot) {
            const uint32_t p = Position(i, slot);
            image_.Write<int16_t>(p + kRouteSection, static_cast<int16_t>(index / kSlices));
            image_.Write<int16_t>(p + kRouteOffset, static_cast<int16_t>(index % kSlices));
            PPCContext init = MakeContext(kEntryR1);
            init.r3 = p;
            sub_820F8578(init, image_.base());  // TrackPosition::Init
        }
    }

    static uint32_t Load(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
    static float LoadF(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }

public:
    // One tick: each box integrated, its centre's and wheels' track
    // positions brought to the current box, each wheel's ground probed
    // through the world's callback (at the wheel itself on even ticks, which
    // the track position answers from its last ground; a little aside on odd
    // ticks, a fresh query), then the world stepped. Every guest call takes
    // the schedule's switches for its number.
    static void Tick(uint8_t* base, const std::vector<uint32_t>& objects, uint32_t tick, const Schedule& schedule,
                     uint32_t& call) {
        for (uint32_t i = 0; i < kBoxCount; ++i) {
            With(schedule(call++), [&] {
                PPCContext ctx = MakeContext(kEntryR1);
                ctx.r3 = Body(i);
                ctx.f1 = kTick;
                sub_820B7658(ctx, base);  // RigidBody::Integrate
            });
            const uint32_t box = Load(base, objects[i] + cs::kRecordCurrent);
            for (uint32_t slot = 0; slot < kSlotsPerBox; ++slot) {
                const uint32_t from = slot == 0 ? box + collision::kShapeCenter
                                                : collision::Corner(box, kWheelCorners[slot - 1]);
                const uint32_t p = Position(i, slot);
                for (uint32_t lane = 0; lane < 12; lane += 4)
                    guest::store_be<uint32_t>(base, p + kPoint + lane, Load(base, from + lane));
                guest::store_be<float>(base, p + kPoint + 12, 1.0f);
                With(schedule(call++), [&] {
                    PPCContext ctx = MakeContext(kEntryR1);
                    ctx.r3 = p;
                    sub_820F8470(ctx, base);  // TrackPosition::Update
                });
            }
            for (uint32_t w = 0; w < 4; ++w) {
                const uint32_t corner = collision::Corner(box, kWheelCorners[w]);
                const float aside = tick % 2 == 0 ? 0.0f : 0.125f;
                guest::store_be<float>(base, Probe(i, w) + 0, LoadF(base, corner + 0) + aside);
                guest::store_be<uint32_t>(base, Probe(i, w) + 4, Load(base, corner + 4));
                guest::store_be<uint32_t>(base, Probe(i, w) + 8, Load(base, corner + 8));
                guest::store_be<float>(base, Probe(i, w) + 12, 1.0f);
                // The wheel probe's answer record, its two w lanes the zero
                // word as the probe sets them.
                const uint32_t zero = Load(base, ph::kZeroWord);
                guest::store_be<uint32_t>(base, GroundHit(i, w) + 28, zero);
                guest::store_be<uint32_t>(base, GroundHit(i, w) + 44, zero);
                With(schedule(call++), [&] {
                    PPCContext ctx = MakeContext(kEntryR1);
                    ctx.r3 = GroundHit(i, w);
                    ctx.r4 = Probe(i, w);
                    ctx.r5 = Position(i, 1 + w);
                    sub_820B8798(ctx, base);  // CollisionWorld::CallCallback
                });
            }
        }
        With(schedule(call++), [&] {
            PPCContext ctx = MakeContext(kEntryR1);
            ctx.f1 = kTick;
            sub_820B92C8(ctx, base);  // CollisionWorld::Step
        });
    }

    static void Run(uint8_t* base, const std::vector<uint32_t>& objects, const Schedule& schedule) {
        uint32_t call = 0;
        for (uint32_t tick = 0; tick < kTicks; ++tick) Tick(base, objects, tick, schedule, call);
    }

protected:
    test_support::LogFileCapture log_{"qel_course_world"};
    std::vector<uint32_t> objects_;
};

}  // namespace course_world
