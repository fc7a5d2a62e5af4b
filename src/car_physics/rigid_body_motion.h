// The rigid body's time step and the application of the collision world's
// accumulated contact forces, natively. Both write the words of their
// translated forms, the temporaries of their guest frames at scratch included.
#pragma once

#include <cstdint>

namespace car_physics {

// sub_820B7658 RigidBody::Integrate(r3 body, f1 dt), scratch = r1 - 208:
// body when it is fixed (nothing read or written), else body + 336.
uint32_t RigidBodyIntegrate(uint8_t* base, uint32_t body, double dt, uint32_t scratch);

// sub_820B75B8 RigidBody::ApplyImpulses(r3 body, f1 dt), scratch = r1 - 144:
// body when it is fixed, else what RigidBody::UpdateVelocity returns. *f1,
// when given, ends as the translated form leaves f1 (dt, or what
// UpdateVelocity leaves there).
uint32_t RigidBodyApplyImpulses(uint8_t* base, uint32_t body, double dt, uint32_t scratch, double* f1 = nullptr);

// After a step of the body: when the body is one of the seven vehicles'
// bodies and its state holds a NaN or an infinity, logs once for that
// vehicle "car physics: vehicle {} body state is not finite after step {}"
// (the vehicle's index and how many steps its body has taken). Reads only.
void CheckBodyAfterStep(uint8_t* base, uint32_t body);

}  // namespace car_physics
