// The course's unload natively, behind native_collision_world and the native
// heap (it frees guest blocks).
#include "track_collision/unload.h"

#include "car_physics/collision_world.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "track_collision/course_frees.h"
#include "track_collision/course_owner.h"
#include "track_collision/flags.h"

namespace track_collision {

bool TrackCollisionUnload(uint8_t* base) {
    QEL_LOG_ONCE("sub_820FEFB0 TrackCollision::Unload");
    // Everything is checked before anything is changed, so that a decline
    // leaves the whole unload to the translated function and no block is
    // freed twice or by the wrong allocator.
    if (!car_physics::CollisionWorldDestroyable(base)) return false;
    if (!MeshFreeable(base, kMeshRecord)) return false;
    if (!RouteFreeable(base, kRouteRecord)) return false;
    const uint32_t course = guest::load_be<uint32_t>(base, kCourseCollisionGlobal);
    // An owner an earlier unload deleted is not deleted again, so it need
    // not be a block.
    if (course != 0 && !OwnerWasDeleted(course) && !memory::IsHeapBlock(course)) return false;

    car_physics::CollisionWorldDestroy(base);
    uint32_t released = 0;
    TrackMeshFree(base, kMeshRecord, &released);
    TrackRouteFree(base, kRouteRecord, &released);
    // The global keeps the freed address, as the title leaves it.
    if (!SkipOwnerDelete(course)) {
        NoteOwnerDeleted(course);
        memory::crt::OperatorDelete(course);
    }
    return true;
}

namespace {

// The translated unload leaves r3 at the course object's address, which it
// hands to operator delete last; the native leaves the same.
void AdaptUnload(PPCContext& ctx, uint8_t* base) {
    const uint32_t course = guest::load_be<uint32_t>(base, kCourseCollisionGlobal);
    if (memory::NativeHeapActive() && TrackCollisionUnload(base)) {
        ctx.r3 = course;
    } else {
        __imp__sub_820FEFB0(ctx, base);
    }
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820FEFB0, native_collision_world, (&track_collision::AdaptUnload))
