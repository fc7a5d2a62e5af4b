// The vehicle, rigid-body and quaternion members of the accessor layer (rows
// as in member_table.h).
#pragma once

#include <cstdint>

namespace vehicle_accessors {

// The vehicle record.
uint32_t VehicleGet(uint8_t* base, uint32_t index);
// Members without a base argument do not read guest memory; they only add offsets. The wheel is
// not checked.
uint32_t VehicleWheelContact(uint32_t vehicle, uint32_t wheel);
float VehicleFloat2224(uint8_t* base, uint32_t vehicle);
float VehicleSpeed(uint8_t* base, uint32_t vehicle);
float VehicleDistancePerFrame(uint8_t* base, uint32_t vehicle);
// Returns an address, so the caller sees later changes to the block. SpeedRecord takes its two
// halfwords from + 4 and + 6 of it.
uint32_t VehicleIdentity(uint32_t vehicle);
// A larger positive scale raises a positive threshold, so more small slips are reported as zero.
float VehicleWheelSlip(uint8_t* base, uint32_t vehicle, uint32_t wheel, double scale);
// Covers wheels 0 to 3 and applies the same scale to each.
float VehicleMaxWheelSlip(uint8_t* base, uint32_t vehicle, double scale);
// A result of 0 means the value was dropped because the vehicle has no object.
uint32_t VehicleSetObjectHalf114(uint8_t* base, uint32_t vehicle, uint32_t value);
// Needs eight writable bytes at out.
void VehicleSpeedRecord(uint8_t* base, uint32_t out, uint32_t vehicle);

// The title's quaternions.
void QuaternionToMatrix3(uint8_t* base, uint32_t out, uint32_t quaternion);
// Writes within 64 bytes at out, but leaves three of the sixteen words alone, so a caller that
// needs them must set them itself. ToMatrix3 stays within the first 44 bytes.
void QuaternionToMatrix(uint8_t* base, uint32_t out, uint32_t quaternion);

// The rigid body.
uint32_t RigidBodyIsFixed(uint8_t* base, uint32_t body);
// Takes the address of four words. It can be called before or after SetMass, since each of the two
// recomputes the weight from what the other stored.
void RigidBodySetGravity(uint8_t* base, uint32_t body, uint32_t gravity);
// Updates mass, inverse mass and weight together; writing the mass field alone would leave the
// other two stale. The fixed flag is read only at this moment, so the inverse mass does not follow
// a later change of the flag by itself.
void RigidBodySetMass(uint8_t* base, uint32_t body, double mass);
float RigidBodyMass(uint8_t* base, uint32_t body);
uint32_t RigidBodyPosition(uint32_t body);
// The offset is given in the body's own axes. The centre's position is worked out once, from the
// rows and origin of that moment, so moving or turning the body afterwards does not update it
// through this call.
void RigidBodySetCenterOfMass(uint8_t* base, uint32_t body, uint32_t offset);
uint32_t RigidBodyField80(uint32_t body);
// Gives the address of the live velocity, so a write through it changes what PointVelocity and
// WheelSlip compute next.
uint32_t RigidBodyVelocity(uint32_t body);
uint32_t RigidBodyField144(uint32_t body);
uint32_t RigidBodyField160(uint32_t body);
// Force and Torque return the addresses of the running sums that the Add members write to. None of
// the members here clears them, so whoever begins a new sum has to do that.
uint32_t RigidBodyForce(uint32_t body);
uint32_t RigidBodyTorque(uint32_t body);
// Unlike the neighbouring Field members, this returns the value and not an address.
float RigidBodyFloat48(uint8_t* base, uint32_t body);
// Both out and point are guest addresses; out receives four words.
void RigidBodyPointVelocity(uint8_t* base, uint32_t out, uint32_t body, uint32_t point);
uint32_t RigidBodyOrientation(uint32_t body);
uint32_t RigidBodyMatrix(uint32_t body);
uint32_t RigidBodyAngularVelocity(uint32_t body);
void RigidBodySetFloat112(uint8_t* base, uint32_t body, double value);
// Adds to the force sum only, so it causes no torque: two calls with (0, 5, 0) on an empty sum
// leave (0, 10, 0).
void RigidBodyAddForce(uint8_t* base, uint32_t body, uint32_t force);
void RigidBodyAddTorque(uint8_t* base, uint32_t body, uint32_t torque);
// Equals AddTorqueAt followed by AddForce with the same force, so calling either of those as well
// would count that part twice.
void RigidBodyAddForceAt(uint8_t* base, uint32_t body, uint32_t force, uint32_t point);
// Suits a force whose turning effect is wanted without its push on the body.
void RigidBodyAddTorqueAt(uint8_t* base, uint32_t body, uint32_t force, uint32_t point);

// Object::SetHalf114 (a collision member), which Vehicle::SetObjectHalf114 calls.
void ObjectSetHalf114(uint8_t* base, uint32_t object, uint32_t value);

}  // namespace vehicle_accessors

// clang-format off
#define VA_VEHICLE_MEMBERS(X, N) \
    X(820C0468, "Vehicle::Get", VehicleGet, Unsigned, Keep, NoR3, Plain) \
    N(820C0170, "Vehicle::WheelContact", VehicleWheelContact) \
    X(820C0140, "Vehicle::Float2224", VehicleFloat2224, Float, S, NoR3, Plain) \
    X(820C0148, "Vehicle::Speed", VehicleSpeed, Float, S, NoR3, Plain) \
    X(820C0150, "Vehicle::GetDistancePerFrame", VehicleDistancePerFrame, Float, S, NoR3, Plain) \
    X(820C0168, "Vehicle::Identity", VehicleIdentity, Unsigned, Keep, NoR3, Plain) \
    N(820C0180, "Vehicle::WheelSlip", VehicleWheelSlip) \
    X(820C0290, "Vehicle::MaxWheelSlip", VehicleMaxWheelSlip, Float, S, NoR3, Plain) \
    X(820C0450, "Vehicle::SetObjectHalf114", VehicleSetObjectHalf114, Unsigned, Keep, NoR3, Plain) \
    N(820C0490, "Quaternion::ToMatrix3", QuaternionToMatrix3) \
    X(820C0550, "Quaternion::ToMatrix", QuaternionToMatrix, Nothing, S, NoR3, Plain) \
    X(820C0590, "Vehicle::SpeedRecord", VehicleSpeedRecord, Nothing, S, NoR3, Plain) \
    X(820B6638, "RigidBody::IsFixed", RigidBodyIsFixed, Unsigned, Keep, NoR3, Plain) \
    X(820B6640, "RigidBody::SetGravity", RigidBodySetGravity, Nothing, S, R3Plus(496), Plain) \
    X(820B6698, "RigidBody::SetMass", RigidBodySetMass, Nothing, S, R3Plus(496), Plain) \
    X(820B6708, "RigidBody::Mass", RigidBodyMass, Float, S, NoR3, Plain) \
    X(820B67D8, "RigidBody::Position", RigidBodyPosition, Unsigned, Keep, NoR3, Plain) \
    X(820B67E0, "RigidBody::SetCenterOfMass", RigidBodySetCenterOfMass, Nothing, S, R3Plus(16), Plain) \
    X(820B6880, "RigidBody::Field80", RigidBodyField80, Unsigned, Keep, NoR3, Plain) \
    X(820B6888, "RigidBody::Velocity", RigidBodyVelocity, Unsigned, Keep, NoR3, Plain) \
    X(820B6890, "RigidBody::Field144", RigidBodyField144, Unsigned, Keep, NoR3, Plain) \
    X(820B6898, "RigidBody::Field160", RigidBodyField160, Unsigned, Keep, NoR3, Plain) \
    X(820988C0, "RigidBody::Force", RigidBodyForce, Unsigned, Keep, NoR3, Plain) \
    N(82379328, "RigidBody::Torque", RigidBodyTorque) \
    X(820B68A0, "RigidBody::Float48", RigidBodyFloat48, Float, S, NoR3, Plain) \
    X(820B68C0, "RigidBody::PointVelocity", RigidBodyPointVelocity, Nothing, S, NoR3, Plain) \
    X(820B6928, "RigidBody::Orientation", RigidBodyOrientation, Unsigned, Keep, NoR3, Plain) \
    X(820B6930, "RigidBody::Matrix", RigidBodyMatrix, Unsigned, Keep, NoR3, Plain) \
    X(820B6948, "RigidBody::AngularVelocity", RigidBodyAngularVelocity, Unsigned, Keep, NoR3, Plain) \
    X(820B6950, "RigidBody::SetFloat112", RigidBodySetFloat112, Nothing, S, NoR3, Plain) \
    X(820B6958, "RigidBody::AddForce", RigidBodyAddForce, Nothing, S, R3Plus(64), Plain) \
    X(820B6960, "RigidBody::AddTorque", RigidBodyAddTorque, Nothing, S, R3Plus(128), Plain) \
    X(820B6968, "RigidBody::AddForceAt", RigidBodyAddForceAt, Nothing, S, R3Plus(64), Plain) \
    X(820B69D8, "RigidBody::AddTorqueAt", RigidBodyAddTorqueAt, Nothing, S, R3Plus(128), Plain)
// clang-format on
