// The rigid body's members: address and field getters, the setters of mass,
// gravity and centre of mass, the velocity of a point and the accumulation of
// forces and torques.
#include "vehicle_accessors/accessor_math.h"
#include "vehicle_accessors/member_table.h"
#include "vehicle_accessors/vehicle_members.h"

namespace vehicle_accessors {

namespace {
// RigidBody fields.
constexpr uint32_t kFixed = 0, kMass = 4, kInverseMass = 8, kCentre = 16, kVelocity = 32, kFloat48 = 48,
                   kForce = 64, kFloat112 = 112, kTorque = 128, kOffset = 192, kOrigin = 208,
                   kRows = 224, kCentrePosition = 272, kGravity = 480, kWeight = 496;

// Vec3::Add into its first operand: x, y, then the one word into w, then z.
void AddInto(uint8_t* base, uint32_t sum, uint32_t v) {
    // Each lane is loaded, summed and stored before the next, so passing the same address twice
    // doubles it: (1, 2, 3) becomes (2, 4, 6).
    StoreF(base, sum, AddF(LoadF(base, sum), LoadF(base, v)));
    StoreF(base, sum + 4, AddF(LoadF(base, sum + 4), LoadF(base, v + 4)));
    // The w of v is not read. Whatever w the sum held is replaced by the one word, so repeated
    // adds cannot make it grow.
    CopyW(base, sum + 12, kOne);
    StoreF(base, sum + 8, AddF(LoadF(base, sum + 8), LoadF(base, v + 8)));
}

// The moment of force F at point p about the centre of mass, added to the torque.
void AddMoment(uint8_t* base, uint32_t body, uint32_t force, uint32_t point) {
    // The arm and the force are both copied into locals before the torque is touched, so the
    // stores below cannot change the operands.
    const Vec3f r = ArmOf(base, body, point);
    const Vec3f f = LoadVec3(base, force);
    // The three lines form the cross product r x f, each with one fused multiply-subtract. With r
    // = (1, 0, 0) and f = (0, 2, 0), only tz is non-zero: 1 * 2 - 0 * 0 = 2. Swapping the operands
    // would turn the torque the other way.
    const float tx = Fmsubs(f.z, r.y, MulF(r.z, f.y));
    const float ty = Fmsubs(f.x, r.z, MulF(r.x, f.z));
    const float tz = Fmsubs(r.x, f.y, MulF(r.y, f.x));
    const uint32_t t = body + kTorque;
    StoreF(base, t, AddF(LoadF(base, t), tx));
    StoreF(base, t + 4, AddF(LoadF(base, t + 4), ty));
    CopyW(base, t + 12, kOne);
    StoreF(base, t + 8, AddF(LoadF(base, t + 8), tz));
}
}  // namespace

uint32_t RigidBodyIsFixed(uint8_t* base, uint32_t body) {
    VA_FIRST_CALL("sub_820B6638 RigidBody::IsFixed");
    // The raw byte comes back, not a normalised 0 or 1. The other members here treat any non-zero
    // value as fixed.
    return guest::load_be<uint8_t>(base, body + kFixed);
}

void RigidBodySetGravity(uint8_t* base, uint32_t body, uint32_t gravity) {
    VA_FIRST_CALL("sub_820B6640 RigidBody::SetGravity");
    // The gravity is kept as well as the weight because SetMass later rebuilds the weight from
    // this stored copy.
    for (uint32_t k = 0; k < 16; k += 4) CopyW(base, body + kGravity + k, gravity + k);
    const float mass = LoadF(base, body + kMass);
    // The weight is gravity times the stored mass in all four lanes, w included. A gravity y of
    // -10 with a mass of 1200 gives a weight y of -12000.
    for (uint32_t k = 0; k < 16; k += 4) StoreF(base, body + kWeight + k, MulF(LoadF(base, gravity + k), mass));
}

void RigidBodySetMass(uint8_t* base, uint32_t body, double mass) {
    VA_FIRST_CALL("sub_820B6698 RigidBody::SetMass");
    StoreF(base, body + kMass, ToFloat(mass));
    // The reciprocal uses the double argument, not the float just stored, so the rounding of the
    // mass field does not enter it.
    StoreF(base, body + kInverseMass, DivScalar(static_cast<double>(LoadF(base, kOne)), mass));
    // This must follow the division: a fixed body keeps its real mass and weight, but its inverse
    // mass is overwritten with the zero word.
    if (guest::load_be<uint8_t>(base, body + kFixed) != 0) CopyW(base, body + kInverseMass, kZero);
    // The weight depends on the mass, so it is refreshed from the gravity that SetGravity stored.
    // Without this it would still reflect the old mass.
    for (uint32_t k = 0; k < 16; k += 4)
        StoreF(base, body + kWeight + k, MulByScalar(LoadF(base, body + kGravity + k), mass));
}

float RigidBodyMass(uint8_t* base, uint32_t body) {
    VA_FIRST_CALL("sub_820B6708 RigidBody::Mass");
    return LoadF(base, body + kMass);
}

uint32_t RigidBodyPosition(uint32_t body) {
    VA_FIRST_CALL("sub_820B67D8 RigidBody::Position");
    // This is the address of the body's origin, not of its centre of mass, which SetCenterOfMass
    // derives from it at 272.
    return body + kOrigin;
}

void RigidBodySetCenterOfMass(uint8_t* base, uint32_t body, uint32_t offset) {
    VA_FIRST_CALL("sub_820B67E0 RigidBody::SetCenterOfMass");
    // The local offset is stored first and then read back from the body for the calculation below.
    for (uint32_t k = 0; k < 16; k += 4) CopyW(base, body + kOffset + k, offset + k);
    const Vec3f o = LoadVec3(base, body + kOffset);
    // Rows are 16 bytes apart and columns 4, so m(2, 1) reads body + 224 + 32 + 4 = body + 260.
    auto m = [&](uint32_t i, uint32_t j) { return LoadF(base, body + kRows + 16 * i + 4 * j); };
    const Vec3f origin = LoadVec3(base, body + kOrigin);
    // The offset is a row vector multiplied by the rows, then moved by the origin. With identity
    // rows, origin (10, 0, 5) and offset (0, -0.5, 0.25), the centre is (10, -0.5, 5.25). The
    // nesting differs between x, y and z; regrouping the fused steps can change the last bit of a
    // result.
    const float x = AddF(origin.x, Fmadds(o.x, m(0, 0), Fmadds(m(1, 0), o.y, MulF(m(2, 0), o.z))));
    const float y = AddF(origin.y, Fmadds(m(2, 1), o.z, Fmadds(m(0, 1), o.x, MulF(m(1, 1), o.y))));
    const float z = AddF(origin.z, Fmadds(m(2, 2), o.z, Fmadds(m(0, 2), o.x, MulF(m(1, 2), o.y))));
    StoreF(base, body + kCentrePosition, x);
    StoreF(base, body + kCentrePosition + 4, y);
    StoreF(base, body + kCentrePosition + 8, z);
    CopyW(base, body + kCentrePosition + 12, kOne);
    // The centre is held twice: as a point with the one word in w, and here with the zero word in
    // w. The copy reads the fields stored just above, so it has to come after them.
    for (uint32_t k = 0; k < 12; k += 4) CopyW(base, body + kCentre + k, body + kCentrePosition + k);
    CopyW(base, body + kCentre + 12, kZero);
}

uint32_t RigidBodyField80(uint32_t body) {
    VA_FIRST_CALL("sub_820B6880 RigidBody::Field80");
    return body + 80;
}
uint32_t RigidBodyVelocity(uint32_t body) {
    VA_FIRST_CALL("sub_820B6888 RigidBody::Velocity");
    return body + kVelocity;
}
uint32_t RigidBodyField144(uint32_t body) {
    VA_FIRST_CALL("sub_820B6890 RigidBody::Field144");
    return body + 144;
}
uint32_t RigidBodyField160(uint32_t body) {
    VA_FIRST_CALL("sub_820B6898 RigidBody::Field160");
    return body + 160;
}
uint32_t RigidBodyForce(uint32_t body) {
    VA_FIRST_CALL("sub_820988C0 RigidBody::Force");
    return body + kForce;
}
uint32_t RigidBodyTorque(uint32_t body) {
    VA_FIRST_CALL("sub_82379328 RigidBody::Torque");
    return body + kTorque;
}
uint32_t RigidBodyOrientation(uint32_t body) {
    VA_FIRST_CALL("sub_820B6928 RigidBody::Orientation");
    return body + kRows;
}
uint32_t RigidBodyMatrix(uint32_t body) {
    VA_FIRST_CALL("sub_820B6930 RigidBody::Matrix");
    return body + 288;
}
uint32_t RigidBodyAngularVelocity(uint32_t body) {
    VA_FIRST_CALL("sub_820B6948 RigidBody::AngularVelocity");
    return body + kAngularVelocity;
}

float RigidBodyFloat48(uint8_t* base, uint32_t body) {
    VA_FIRST_CALL("sub_820B68A0 RigidBody::Float48");
    // A fixed body reports the zero word whatever its field holds; the field itself is left
    // unchanged.
    if (guest::load_be<uint8_t>(base, body + kFixed) != 0) return LoadF(base, kZero);
    return LoadF(base, body + kFloat48);
}

void RigidBodyPointVelocity(uint8_t* base, uint32_t out, uint32_t body, uint32_t point) {
    VA_FIRST_CALL("sub_820B68C0 RigidBody::PointVelocity");
    // The spin part is computed before anything is written to out, so out may be the same address
    // as point.
    const Vec3f c = SpinAt(base, body, point);
    CopyW(base, out + 12, kZero);
    StoreF(base, out, AddF(LoadF(base, body + kVelocity), c.x));
    StoreF(base, out + 4, AddF(LoadF(base, body + kVelocity + 4), c.y));
    // This replaces the zero stored above, so the finished vector carries the one word in w.
    CopyW(base, out + 12, kOne);
    StoreF(base, out + 8, AddF(LoadF(base, body + kVelocity + 8), c.z));
}

void RigidBodySetFloat112(uint8_t* base, uint32_t body, double value) {
    VA_FIRST_CALL("sub_820B6950 RigidBody::SetFloat112");
    StoreF(base, body + kFloat112, ToFloat(value));
}

void RigidBodyAddForce(uint8_t* base, uint32_t body, uint32_t force) {
    VA_FIRST_CALL("sub_820B6958 RigidBody::AddForce");
    AddInto(base, body + kForce, force);
}

void RigidBodyAddTorque(uint8_t* base, uint32_t body, uint32_t torque) {
    VA_FIRST_CALL("sub_820B6960 RigidBody::AddTorque");
    AddInto(base, body + kTorque, torque);
}

void RigidBodyAddForceAt(uint8_t* base, uint32_t body, uint32_t force, uint32_t point) {
    VA_FIRST_CALL("sub_820B6968 RigidBody::AddForceAt");
    // The moment is taken before the force is accumulated. If force were the address of the body's
    // own accumulator, the other order would compute the moment from an already doubled force.
    AddMoment(base, body, force, point);
    AddInto(base, body + kForce, force);
}

void RigidBodyAddTorqueAt(uint8_t* base, uint32_t body, uint32_t force, uint32_t point) {
    VA_FIRST_CALL("sub_820B69D8 RigidBody::AddTorqueAt");
    // The argument is a force, not a torque: only its moment is added and the force accumulator
    // stays as it was.
    AddMoment(base, body, force, point);
}

}  // namespace vehicle_accessors
