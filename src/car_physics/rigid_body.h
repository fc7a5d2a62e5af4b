// The rigid body record natively: construction, reset, the state setters and
// the four derivations that keep velocity, direction, angular velocity, the
// orientation matrix, the world matrix and the world inverse inertia in step
// with the primary state. Each writes the words the title's function writes,
// bit for bit, including the temporaries of its guest frame at `scratch` (the
// caller's r1 minus the frame size below).
//
// Where the translated function leaves a value in f1 that no caller uses, the
// native hands it back through `f1` when that is given (start it at the
// caller's f1: a function that writes no f1 leaves it as it came).
#pragma once

#include <cstdint>

namespace car_physics {

// The 528-byte record (big-endian words).
namespace rigid_body {
inline constexpr uint32_t kSize = 528;
inline constexpr uint32_t kFixed = 0;                    // u8
inline constexpr uint32_t kMass = 4;                     // f32
inline constexpr uint32_t kInverseMass = 8;              // f32
inline constexpr uint32_t kDrawMatrixAddress = 12;       // u32
inline constexpr uint32_t kCenterOfMassPosition = 16;    // vec4
inline constexpr uint32_t kVelocity = 32;                // vec4
inline constexpr uint32_t kMaxSpeed = 48;                // f32
inline constexpr uint32_t kForce = 64;                   // vec4
inline constexpr uint32_t kOrientationQuaternion = 80;   // quat
inline constexpr uint32_t kAngularVelocity = 96;         // vec4
inline constexpr uint32_t kMaxAngularSpeed = 112;        // f32
inline constexpr uint32_t kTorque = 128;                 // vec4
inline constexpr uint32_t kDirection = 144;              // vec4
inline constexpr uint32_t kSpeed = 160;                  // f32
inline constexpr uint32_t kLinearDamping = 164;          // f32
inline constexpr uint32_t kMomentum = 176;               // vec4
inline constexpr uint32_t kCenterOfMassOffset = 192;     // vec4
inline constexpr uint32_t kPosition = 208;               // vec4
inline constexpr uint32_t kOrientation = 224;            // mat4, row 3 = centre of mass
inline constexpr uint32_t kMatrix = 288;                 // mat4, row 3 = origin
inline constexpr uint32_t kInertia = 352;                // vec4
inline constexpr uint32_t kInverseInertia = 368;         // vec4
inline constexpr uint32_t kAngularDamping = 384;         // f32
inline constexpr uint32_t kAngularMomentum = 400;        // vec4
inline constexpr uint32_t kInverseInertiaWorld = 416;    // mat4
inline constexpr uint32_t kGravity = 480;                // vec4
inline constexpr uint32_t kWeight = 496;                 // vec4
inline constexpr uint32_t kContactMass = 512;            // f32
inline constexpr uint32_t kVehicleFlags = 516;           // u32

// The title's words the reset reads.
inline constexpr uint32_t kInitialSpeedLimit = 0x82002A90u;
inline constexpr uint32_t kInitialGravityY = 0x82002A8Cu;
inline constexpr uint32_t kInitialInertia = 0x82002A10u;
inline constexpr uint32_t kInitialQuaternion = 0x826381B0u;

// Guest frame sizes of the translated functions.
inline constexpr uint32_t kConstructFrame = 96;
inline constexpr uint32_t kResetFrame = 176;
inline constexpr uint32_t kSetOrientationFrame = 96;
inline constexpr uint32_t kSetCenterOfMassPositionFrame = 96;
inline constexpr uint32_t kSetPositionFrame = 192;
inline constexpr uint32_t kSetVelocityFrame = 112;
inline constexpr uint32_t kSetAngularVelocityFrame = 160;
inline constexpr uint32_t kUpdateOriginFrame = 176;
inline constexpr uint32_t kUpdateOrientationFrame = 320;  // SetInertia continues in it
inline constexpr uint32_t kUpdateVelocityFrame = 160;
inline constexpr uint32_t kUpdateAngularVelocityFrame = 144;
}  // namespace rigid_body

// sub_820B7928 RigidBody::RigidBody(r3 body): the w words, then the reset.
void RigidBodyConstruct(uint8_t* base, uint32_t body, uint32_t scratch, double* f1 = nullptr);
// sub_820B77D0 RigidBody::Reset(r3 body): returns body + 96.
uint32_t RigidBodyReset(uint8_t* base, uint32_t body, uint32_t scratch, double* f1 = nullptr);
// sub_820B71B0 RigidBody::SetCenterOfMassPosition(r3 body, r4 point): returns body + 336.
uint32_t RigidBodySetCenterOfMassPosition(uint8_t* base, uint32_t body, uint32_t point, uint32_t scratch);
// sub_820B71E8 RigidBody::SetOrientation(r3 body, r4 quaternion): returns body + 336.
uint32_t RigidBodySetOrientation(uint8_t* base, uint32_t body, uint32_t quaternion, uint32_t scratch,
                                 double* f1 = nullptr);
// sub_820B6710 RigidBody::SetPosition(r3 body, r4 origin): returns body + 16.
uint32_t RigidBodySetPosition(uint8_t* base, uint32_t body, uint32_t point, uint32_t scratch);
// sub_820B7238 RigidBody::SetVelocity(r3 body, r4 velocity): UpdateVelocity's result.
uint32_t RigidBodySetVelocity(uint8_t* base, uint32_t body, uint32_t velocity, uint32_t scratch,
                              double* f1 = nullptr);
// sub_820B7500 RigidBody::SetAngularVelocity(r3 body, r4 world angular velocity):
// UpdateAngularVelocity's result (r3 is left at body + 96).
double RigidBodySetAngularVelocity(uint8_t* base, uint32_t body, uint32_t angular_velocity, uint32_t scratch);
// sub_820B7280 RigidBody::SetInertia(r3 body, r4 moments): returns body + 416;
// scratch is UpdateOrientation's frame (the caller's r1 - 320).
uint32_t RigidBodySetInertia(uint8_t* base, uint32_t body, uint32_t moments, uint32_t scratch, double* f1 = nullptr);

// The derivations, called natively only by the natives above and by the other
// natives of the car physics (translated callers run their translated forms).
// sub_820B6E70 RigidBody::UpdateOrigin: returns body + 336.
uint32_t RigidBodyUpdateOrigin(uint8_t* base, uint32_t body, uint32_t scratch);
// sub_820B6F38 RigidBody::UpdateOrientation: returns body + 416.
uint32_t RigidBodyUpdateOrientation(uint8_t* base, uint32_t body, uint32_t scratch, double* f1 = nullptr);
// sub_820B70C8 RigidBody::UpdateVelocity: body + 176 when it clamped the speed, else body + 144.
uint32_t RigidBodyUpdateVelocity(uint8_t* base, uint32_t body, uint32_t scratch, double* f1 = nullptr);
// sub_820B7478 RigidBody::UpdateAngularVelocity: the clamp factor when it
// clamped, else the squared angular speed.
double RigidBodyUpdateAngularVelocity(uint8_t* base, uint32_t body, uint32_t scratch);

}  // namespace car_physics
