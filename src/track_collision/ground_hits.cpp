// The collision world's ground hook for a car's box natively, and its
// override behind native_collision_world (other shapes fall back to the
// translated body).
#include "track_collision/ground_hits.h"

#include <limits>

#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_collision/course_files_ready.h"
#include "track_collision/flags.h"
#include "track_collision/ground_query.h"
#include "track_collision/guest_words.h"
#include "track_collision/wall_query.h"
#include "vector_library/float_rules.h"
#include "vehicle_accessors/collision_members.h"

namespace track_collision {
namespace {

namespace vl = vector_library;
namespace gh = ground_hit;
namespace hit = collision_hit;

void Copy16(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t lane = 0; lane < 16; lane += 4) SetWord(base, to + lane, Word(base, from + lane));
}

}  // namespace

// sub_820FEBD0 TrackCollision::GroundHits(r3 hits, r4 box) -> r3, for a box.
bool TrackCollisionGroundHits(uint8_t* base, uint32_t hits, uint32_t shape, uint32_t frame, uint32_t* count) {
    if (!collision::IsBox(base, shape)) return false;
    QEL_LOG_ONCE("sub_820FEBD0 TrackCollision::GroundHits");
    // qel-fix: the title asks the wheels' track positions for ground whatever
    // the course's files' states; a query while the mesh or the route is not
    // relocated (one after the course's unload) now writes nothing and
    // answers 0 hits, with a warning at most once a second.
    if (!CourseFilesReady(base)) {
        WarnCourseFilesNotReady(base, "TrackCollision::GroundHits");
        *count = 0;
        return true;
    }
    *count = TrackCollisionGroundHitsOfBox(base, hits, shape, frame);
    return true;
}

uint32_t TrackCollisionGroundHitsOfBox(uint8_t* base, uint32_t hits, uint32_t shape, uint32_t frame) {
    const int32_t capacity = static_cast<int32_t>(vehicle_accessors::CollisionWorldWord60(base));
    const float zero = Float(base, kNoGroundClearanceWord);
    SetFloat(base, hits + hit::kDepth, zero);
    for (uint32_t k = 0; k < kGroundHitsCorners; ++k)
        SetWord(base, frame + kGroundHitsOrder + 4 * k, kGroundHitsOrderTable[k]);

    // Each bottom corner's height above its wheel's last ground point.
    uint32_t corner[kGroundHitsCorners], position[kGroundHitsCorners];
    float depth[kGroundHitsCorners];
    for (uint32_t k = 0; k < kGroundHitsCorners; ++k) {
        corner[k] = collision::BoxLowerCorner(base, shape, kGroundHitsOrderTable[k]);
        position[k] = collision::BoxCacheWord(base, shape, k);
        // qel-fix: the title reads the ground point of a cache word of 0 at
        // guest 20; a corner without a track position now takes no part in
        // the minimum (its height counts as +inf).
        depth[k] = position[k] == 0 ? std::numeric_limits<float>::infinity()
                                    : vl::SubF(Float(base, corner[k] + 4),
                                               Float(base, position[k] + track_position::kPoint + 4));
    }
    // The lowest corner; a later one only when strictly lower.
    uint32_t m = 0;
    for (uint32_t k = 1; k < kGroundHitsCorners; ++k)
        if (depth[m] > depth[k]) m = k;

    const uint32_t answer = frame + kGroundHitsAnswer;
    SetFloat(base, answer + gh::kNormal + 12, zero);
    SetFloat(base, answer + gh::kVector + 12, zero);
    if (!(zero > depth[m])) return 0;

    TrackCollisionGround(base, answer, corner[m], position[m], frame - kGroundFrame);
    const float clearance = Float(base, answer + gh::kClearance);
    if (!(vl::NegF(clearance) > Float(base, kNoGroundClearanceWord))) return 0;

    SetWord(base, hits + hit::kWall, 0);
    Copy16(base, hits + hit::kNormal, answer + gh::kNormal);
    Copy16(base, hits + hit::kVector, answer + gh::kVector);
    SetFloat(base, hits + hit::kDepth, vl::SubF(Float(base, kGroundDepthBaseWord), clearance));
    Copy16(base, hits + hit::kPoint, corner[m]);
    // The ground's kind stands as the hit's: a polygon's class carries none
    // of bits 24-26, so the world's track response, which those bits select,
    // leaves a track ground hit alone.
    SetWord(base, hits + hit::kKind, Word(base, answer + gh::kKind));
    // A buffer without room still gets the record, and no hit is counted.
    return capacity > 0 ? 1 : 0;
}

namespace {

// The hook takes integers but computes in floats: flush mode off first.
void AdaptGroundHits(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint32_t count = 0;
    if (!TrackCollisionGroundHits(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                  static_cast<uint32_t>(ctx.r1) - kGroundHitsFrame, &count)) {
        __imp__sub_820FEBD0(ctx, base);
        return;
    }
    ctx.r3 = count;
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820FEBD0, native_collision_world, (&track_collision::AdaptGroundHits))
