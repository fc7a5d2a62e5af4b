// The vehicle record's members: the table lookup, field getters, the speed
// record, the wheels' slip and the title's quaternion to matrix conversion.
#include "vehicle_accessors/accessor_math.h"
#include "vehicle_accessors/member_table.h"
#include "vehicle_accessors/vehicle_members.h"

namespace vehicle_accessors {

namespace {
// The address of a word that holds the table's address, not of the table itself, so one load is
// needed before indexing.
constexpr uint32_t kVehicleTable = 0x826C2E34u;
constexpr uint32_t kVehicleSize = 6272;
// Added once per wheel to the vehicle's address before the per-wheel offsets below. The contact
// flag of wheel 1 is therefore at 433 + 368 = 801.
constexpr uint32_t kWheelStride = 368;
constexpr uint32_t kSpeed = 48, kBody = 336, kObject344 = 344, kWheelInContact = 433, kContactPoint = 480,
                   kSecondSlipAxis = 544, kFirstSlipAxis = 560, kSpinFactor = 664, kWheelRecords = 2160,
                   kFloat2224 = 2224, kIdentity = 5232, kWheelContacts = 5328, kWheelContactSize = 96;
// An offset inside the separate record that a wheel's pointer at kWheelRecords leads to, not
// inside the vehicle.
constexpr uint32_t kWheelRecordScale = 52;
}  // namespace

uint32_t VehicleGet(uint8_t* base, uint32_t index) {
    VA_FIRST_CALL("sub_820C0468 Vehicle::Get");
    const uint32_t table = LoadW(base, kVehicleTable);
    // With no table the result is 0, so callers can test for it. Otherwise index 2 gives table +
    // 12544.
    if (table == 0) return 0;
    return table + kVehicleSize * index;  // the index is not checked, as the title has it
}

uint32_t VehicleWheelContact(uint32_t vehicle, uint32_t wheel) {
    VA_FIRST_CALL("sub_820C0170 Vehicle::WheelContact");
    // The contact records are packed 96 bytes apart in an array of their own and do not use the
    // wheel stride. Wheel 3 is at 5328 + 288 = 5616.
    return vehicle + kWheelContacts + kWheelContactSize * wheel;
}

float VehicleFloat2224(uint8_t* base, uint32_t vehicle) {
    VA_FIRST_CALL("sub_820C0140 Vehicle::Float2224");
    return LoadF(base, vehicle + kFloat2224);
}

float VehicleSpeed(uint8_t* base, uint32_t vehicle) {
    VA_FIRST_CALL("sub_820C0148 Vehicle::Speed");
    return LoadF(base, vehicle + kSpeed);
}

float VehicleDistancePerFrame(uint8_t* base, uint32_t vehicle) {
    VA_FIRST_CALL("sub_820C0150 Vehicle::GetDistancePerFrame");
    // The factor is read from guest memory on each call, so the result follows any change to that
    // word.
    return MulF(LoadF(base, kSpeedToDistance), LoadF(base, vehicle + kSpeed));
}

uint32_t VehicleIdentity(uint32_t vehicle) {
    VA_FIRST_CALL("sub_820C0168 Vehicle::Identity");
    return vehicle + kIdentity;
}

// qel-fix: the slip is computed with the title's zero word where the title
// reads it (the y lane K - K, the z lane b - K, and the result below the
// threshold), not with +0.0, so that any value of that word gives the
// title's words.
float VehicleWheelSlip(uint8_t* base, uint32_t vehicle, uint32_t wheel, double scale) {
    VA_FIRST_CALL("sub_820C0180 Vehicle::WheelSlip");
    const uint32_t w = vehicle + kWheelStride * wheel;
    // A wheel off the ground leaves before its record pointer, the body or the axes are read.
    if (guest::load_be<uint8_t>(base, w + kWheelInContact) == 0) return LoadF(base, kZero);
    const uint32_t record = LoadW(base, vehicle + kWheelRecords + 4 * wheel);
    // The wheel's own part of the motion: its spin factor times the scale in its record, later set
    // against the ground speed along the first axis.
    const float spin = MulF(LoadF(base, w + kSpinFactor), LoadF(base, record + kWheelRecordScale));
    const uint32_t body = LoadW(base, vehicle + kBody);
    const Vec3f c = SpinAt(base, body, w + kContactPoint);
    // Offset 32 is the body's linear velocity. Adding the spin part gives the velocity of the
    // contact point, the same sum as RigidBodyPointVelocity but kept in locals.
    const Vec3f v = LoadVec3(base, body + 32);
    const Vec3f u = {AddF(v.x, c.x), AddF(v.y, c.y), AddF(v.z, c.z)};
    const Vec3f first = LoadVec3(base, w + kFirstSlipAxis);
    const Vec3f second = LoadVec3(base, w + kSecondSlipAxis);
    // The dot products split the contact velocity into its parts along the two slip axes.
    const float a = vector_library::VectorUnitDot3(u.x, u.y, u.z, first.x, first.y, first.z);
    const float b = vector_library::VectorUnitDot3(u.x, u.y, u.z, second.x, second.y, second.z);
    const float zero = LoadF(base, kZero);
    // Only the first axis has the wheel's spin taken off. With a zero word of 0, a = 20, spin = 17
    // and b = 4, the lanes are (3, 0, 4), q is 25 and the slip is 5.
    const float lane_x = SubF(a, spin);
    const float lane_y = SubF(zero, zero);
    const float lane_z = SubF(b, zero);
    const float q = vector_library::VectorUnitDot3(lane_x, lane_y, lane_z, lane_x, lane_y, lane_z);
    const float slip = SqrtF(q);
    const float threshold = MulDoubles(scale, static_cast<double>(LoadF(base, kSlipThreshold)));
    // The comparison is strict: a slip equal to the threshold gives zero, and so does a NaN slip.
    // The scale moves the threshold only; a slip above it is returned unscaled.
    return threshold < slip ? slip : zero;
}

float VehicleMaxWheelSlip(uint8_t* base, uint32_t vehicle, double scale) {
    VA_FIRST_CALL("sub_820C0290 Vehicle::MaxWheelSlip");
    // Starting from the zero word means that the result is that word when no wheel passes its
    // threshold.
    float most = LoadF(base, kZero);
    for (uint32_t wheel = 0; wheel < 4; ++wheel) {
        const float slip = VehicleWheelSlip(base, vehicle, wheel, scale);
        if (slip > most) most = slip;
    }
    return most;
}

uint32_t VehicleSetObjectHalf114(uint8_t* base, uint32_t vehicle, uint32_t value) {
    VA_FIRST_CALL("sub_820C0450 Vehicle::SetObjectHalf114");
    const uint32_t object = LoadW(base, vehicle + kObject344);
    if (object != 0) ObjectSetHalf114(base, object, value);
    // The address is returned whether or not a value was set, so 0 tells the caller that there was
    // no object.
    return object;
}

void VehicleSpeedRecord(uint8_t* base, uint32_t out, uint32_t vehicle) {
    VA_FIRST_CALL("sub_820C0590 Vehicle::SpeedRecord");
    StoreF(base, out, MulF(LoadF(base, kSpeedToKmh), LoadF(base, vehicle + kSpeed)));
    // Two halfwords from the identity block follow the scaled speed, which makes an eight-byte
    // record: the float at 0, the halves at 4 and 6.
    guest::store_be<uint16_t>(base, out + 4, guest::load_be<uint16_t>(base, vehicle + kIdentity + 4));
    guest::store_be<uint16_t>(base, out + 6, guest::load_be<uint16_t>(base, vehicle + kIdentity + 6));
}

void QuaternionToMatrix3(uint8_t* base, uint32_t out, uint32_t quaternion) {
    VA_FIRST_CALL("sub_820C0490 Quaternion::ToMatrix3");
    // The length is taken from the address rounded down to 16 bytes, while x, y, z and w below use
    // the address as given. The two agree only for an aligned quaternion; for one at 0x1008 the
    // length would come from 0x1000.
    const uint32_t aligned = quaternion & ~15u;
    float lanes[4];
    for (uint32_t k = 0; k < 4; ++k) lanes[k] = LoadF(base, aligned + 4 * k);
    float n;
    {
        // The braces end the zone before the division, so only the dot product and its pins run
        // inside it.
        vector_library::FlushZone zone;
        for (float& lane : lanes) vector_library::Pin(lane);
        n = vector_library::VectorUnitDot4InZone(lanes, lanes);
        vector_library::Pin(n);
    }
    // Dividing by the squared length removes the need for a unit quaternion: doubling all four
    // lanes makes n four times as large and f a quarter, which cancels in the products below.
    const float f = DivF(LoadF(base, kQuaternionScale), n);
    const float x = LoadF(base, quaternion), y = LoadF(base, quaternion + 4), z = LoadF(base, quaternion + 8),
                w = LoadF(base, quaternion + 12);
    const float one = LoadF(base, kOne);
    const float xs = MulF(f, x), ys = MulF(f, y), zs = MulF(f, z);
    // All nine values are ready before the first store, so out may overlap the quaternion. With a
    // scale word of 2 and a one word of 1, a quarter turn about z (z = w = 0.7071) gives a first
    // row of about (0, 1, 0), so x turns into y for row vectors.
    const float m[9] = {
        SubF(one, AddF(MulF(z, zs), MulF(y, ys))), AddF(MulF(x, ys), MulF(w, zs)), SubF(MulF(x, zs), MulF(w, ys)),
        SubF(MulF(x, ys), MulF(w, zs)), SubF(one, AddF(MulF(z, zs), MulF(x, xs))), AddF(MulF(y, zs), MulF(w, xs)),
        AddF(MulF(x, zs), MulF(w, ys)), SubF(MulF(y, zs), MulF(w, xs)), SubF(one, AddF(MulF(x, xs), MulF(y, ys))),
    };
    // Rows are 16 bytes apart but only three words of each are written; the words at 12, 28 and 44
    // keep what they held.
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j) StoreF(base, out + 16 * i + 4 * j, m[3 * i + j]);
}

void QuaternionToMatrix(uint8_t* base, uint32_t out, uint32_t quaternion) {
    VA_FIRST_CALL("sub_820C0550 Quaternion::ToMatrix");
    QuaternionToMatrix3(base, out, quaternion);
    // Only the fourth row is filled here, as a zero translation with the one word last. The fourth
    // words of the first three rows remain the caller's.
    CopyW(base, out + 56, kZero);
    CopyW(base, out + 52, kZero);
    CopyW(base, out + 48, kZero);
    CopyW(base, out + 60, kOne);
}

}  // namespace vehicle_accessors
