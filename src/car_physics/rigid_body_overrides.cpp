// The overrides of the rigid body's construction, reset and setters. With
// native_car_physics on, an adapter clears the flush bits, passes the frame
// the translated function would open (r1 - its size) as the scratch, and
// writes back r3 and f1 as the translated function leaves them.
#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

using namespace rigid_body;

using guest::Low;

void AdaptConstruct(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    RigidBodyConstruct(base, Low(ctx.r3), Low(ctx.r1) - kConstructFrame, &ctx.f1);
}

void AdaptReset(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = RigidBodyReset(base, Low(ctx.r3), Low(ctx.r1) - kResetFrame, &ctx.f1);
}

// (body, vector) in r3 and r4, the result address to r3.
template <uint32_t (*Native)(uint8_t*, uint32_t, uint32_t, uint32_t), uint32_t Frame>
void AdaptBodyVector(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = Native(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r1) - Frame);
}
// The same for a function that leaves an f1 of its own.
template <uint32_t (*Native)(uint8_t*, uint32_t, uint32_t, uint32_t, double*), uint32_t Frame>
void AdaptBodyVectorF1(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = Native(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r1) - Frame, &ctx.f1);
}

void AdaptSetAngularVelocity(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t body = Low(ctx.r3);
    ctx.f1 = RigidBodySetAngularVelocity(base, body, Low(ctx.r4), Low(ctx.r1) - kSetAngularVelocityFrame);
    ctx.r3 = body + kAngularVelocity;
}

// The translated function ends in the reversed products of UpdateOrientation,
// vector code that leaves flush-to-zero on.
void AdaptSetInertia(PPCContext& ctx, uint8_t* base) {
    AdaptBodyVectorF1<&RigidBodySetInertia, kUpdateOrientationFrame>(ctx, base);
    guest::SetFlushMode(ctx);
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B7928, native_car_physics, (&car_physics::AdaptConstruct))
QEL_OVERRIDE(sub_820B77D0, native_car_physics, (&car_physics::AdaptReset))
QEL_OVERRIDE(sub_820B71B0, native_car_physics,
             (&car_physics::AdaptBodyVector<&car_physics::RigidBodySetCenterOfMassPosition,
                                            car_physics::rigid_body::kSetCenterOfMassPositionFrame>))
QEL_OVERRIDE(sub_820B71E8, native_car_physics,
             (&car_physics::AdaptBodyVectorF1<&car_physics::RigidBodySetOrientation,
                                              car_physics::rigid_body::kSetOrientationFrame>))
QEL_OVERRIDE(sub_820B6710, native_car_physics,
             (&car_physics::AdaptBodyVector<&car_physics::RigidBodySetPosition, car_physics::rigid_body::kSetPositionFrame>))
QEL_OVERRIDE(sub_820B7238, native_car_physics,
             (&car_physics::AdaptBodyVectorF1<&car_physics::RigidBodySetVelocity, car_physics::rigid_body::kSetVelocityFrame>))
QEL_OVERRIDE(sub_820B7500, native_car_physics, (&car_physics::AdaptSetAngularVelocity))
QEL_OVERRIDE(sub_820B7280, native_car_physics, (&car_physics::AdaptSetInertia))
