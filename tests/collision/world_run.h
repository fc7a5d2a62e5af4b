// What a run of whole world steps shares, whether its bodies are boxes the
// test integrates or cars the vehicle step drives: a world with the words a
// course would have, the box's slots and the box-box rows of the narrow
// phase's tables, three surface kinds, and the collision, car physics and
// course switches set for one call.
#pragma once

#include <functional>
#include <tuple>

#include "box_pair_fixture.h"
#include "car_physics/collision_step.h"
#include "car_physics/collision_surfaces.h"
#include "track_collision/flags.h"
#include "world_fixture.h"

namespace collision_test {

// Which switches are on for one call: collision shapes and pair solve,
// world and rigid bodies, the course.
struct Switches {
    bool collision, car_physics, course;
};

// One call with the switches given, each put back as it was afterwards.
inline void With(const Switches& s, const std::function<void()>& call) {
    ScopedSwitch collision{FLAGS_native_collision_storage_(), s.collision};
    ScopedSwitch physics{FLAGS_native_car_physics_storage_(), s.car_physics};
    ScopedSwitch course{FLAGS_native_collision_world_storage_(), s.course};
    call();
}

// The scripted courses' two surfaces, each a surface kind (the top byte)
// and its groups: the ground (groups 24 and 26: the point at the centre's
// height, no rolling) and the wall (groups 25 and 26: friction taken away,
// no rolling).
constexpr uint32_t kGroundKind = 0x05000011u;
constexpr uint32_t kWallKind = 0x06000022u;

// One hit record of a scripted course at `record`: where it touches, the
// plane's normal (its push direction too), how deep, the plane's surface
// kind and its key, by which the world merges the records of one plane.
inline void WriteCourseHit(uint8_t* base, uint32_t record, const Vec4& point, const Vec4& normal, float depth,
                           bool wall) {
    namespace cs = car_physics::step;
    for (uint32_t k = 0; k < 4; ++k) {
        guest::store_be<float>(base, record + cs::kPoint + 4 * k, point[k]);
        guest::store_be<float>(base, record + cs::kNormal + 4 * k, normal[k]);
        guest::store_be<float>(base, record + cs::kDirection + 4 * k, normal[k]);
    }
    guest::store_be<float>(base, record + cs::kDepth, depth);
    guest::store_be<uint32_t>(base, record + cs::kKind, wall ? kWallKind : kGroundKind);
    guest::store_be<uint32_t>(base, record + cs::kKey, wall ? 7u : 3u);
}

class WorldRun : public WorldTest {
protected:
    // The plausible words, the pair solve's and the narrow phase's own, the
    // collision clock's wrap at `wrap`, the narrow phase's slots and tables
    // and the surface values of the kinds 0x01, 0x02 and 0x04 (top byte).
    void WriteRunWords(float wrap) {
        WritePlausibleWorldConstants();  // the push slop (0.0078125) among them
        ph::WriteK(image_, cl::kImpactEndConstant, 1.0f);
        ph::WriteK(image_, car_physics::step::kWrapConstant, wrap);
        WriteNarrowPhase();
        for (const auto& [kind, a, b, c, d] : {std::tuple{0x01000000u, 0.015625f, 0.5f, 0.25f, 0.0f},
                                               {0x02000000u, 0.03125f, 0.75f, 0.5f, 0.0f},
                                               {0x04000000u, 0.0078125f, 0.25f, 0.125f, 0.0f}}) {
            car_physics::CollisionSurfaceSetA(image_.base(), kind, a);
            car_physics::CollisionSurfaceSetB(image_.base(), kind, b);
            car_physics::CollisionSurfaceSetC(image_.base(), kind, c);
            car_physics::CollisionSurfaceSetD(image_.base(), kind, d);
        }
    }

    // The box's slots and the box-box rows of the narrow phase's tables.
    void WriteNarrowPhase() {
        WriteBoxSlots();
        image_.Write<uint32_t>(cl::kBoxBoxImpactWord, cl::kBoxBoxFindImpact);
        image_.PlaceInLookupTable(cl::kBoxBoxFindImpact, &sub_820BF038);
        WritePushOutSearch(image_);
        ph::WriteK(image_, cl::kCornerExitStart, 1000.0f);
        ph::WriteK(image_, cl::kEdgeSeparationStart, 1000.0f);
        image_.Write<uint64_t>(cl::kEdgeSeparationLeast, std::bit_cast<uint64_t>(-1000.0));
        WriteBoxEdgeTables(image_);
    }
};

}  // namespace collision_test
