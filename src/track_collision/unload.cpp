// The course's unload natively, behind native_collision_world and the native
// heap (it frees guest blocks).
#include "track_collision/unload.h"

#include "car_physics/collision_world.h"
#include "guest/override.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "track_collision/flags.h"

namespace track_collision {

bool TrackCollisionUnload(uint8_t* base) {
    if (!car_physics::CollisionWorldDestroyable(base)) return false;
    // The mesh's and the route's records would be freed by natives of their
    // own, which do not exist yet: declining here, before anything is
    // changed, keeps the whole unload in one form.
    return false;
}

namespace {

void AdaptUnload(PPCContext& ctx, uint8_t* base) {
    if (!memory::NativeHeapActive() || !TrackCollisionUnload(base)) __imp__sub_820FEFB0(ctx, base);
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820FEFB0, native_collision_world, (&track_collision::AdaptUnload))
