// The rigid body's effective masses at a point and the impulses of the
// collision response, natively, with the temporaries of their guest frames
// written at scratch as the translated forms write them.
#pragma once

#include <cstdint>

namespace car_physics {

// sub_820B6A38 RigidBody::EffectiveMassAt(r3 body, r4 out, r5 point),
// scratch = r1 - 272: out + 0, 4, 8 = the effective masses along the three
// axes; returns the z axis's dot (f1). r3 is left at scratch + 192.
double RigidBodyEffectiveMassAt(uint8_t* base, uint32_t body, uint32_t out, uint32_t point, uint32_t scratch);

// sub_820B6C78 RigidBody::ContactImpulse(r3 body, r4 point, r5 n), scratch =
// r1 - 208: the impulse along n that stops the point's approach (the zero
// word when it does not approach), contact_mass written when one is
// computed. *r3_out, when given, receives the r3 the translated form leaves.
double RigidBodyContactImpulse(uint8_t* base, uint32_t body, uint32_t point, uint32_t n, uint32_t scratch,
                               uint32_t* r3_out = nullptr);

// sub_820B6D48 RigidBody::FrictionImpulse(r3 out, r4 body, r5 point, r6 n,
// f1, f2), scratch = r1 - 192: out = the friction impulse at the point,
// limited to f1 * f2; returns the f1 the translated form leaves (r3 is out).
double RigidBodyFrictionImpulse(uint8_t* base, uint32_t out, uint32_t body, uint32_t point, uint32_t n,
                                double factor, double scale, uint32_t scratch);

// sub_820B72C8 RigidBody::ContactImpulseWith(r3 A, r4 point, r5 n, r6 B),
// scratch = r1 - 272: the impulse along n between A and B (the zero word when
// they do not approach), A's contact_mass written when one is computed.
// Declines (false, nothing written) when either body's fixed byte is 1.
bool RigidBodyContactImpulseWith(uint8_t* base, uint32_t a, uint32_t point, uint32_t n, uint32_t b,
                                 uint32_t scratch, double* f1_out, uint32_t* r3_out);

}  // namespace car_physics
