// The rigid body's construction, reset, setters and derivations, natively.
// Every step is the translated function's step in its order, through the
// math library's natives; the temporaries go where the translated function
// keeps them in its frame (S + offset).
#include "car_physics/rigid_body.h"

#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/window_access.h"
#include "matrix_math/products.h"
#include "matrix_math/quaternions.h"
#include "matrix_math/setup.h"
#include "vector_library/constants.h"
#include "guest/fused_steps.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/vehicle_members.h"

namespace car_physics {
namespace {

using namespace rigid_body;
using vector_library::kOneWord;
using vector_library::kZeroWord;

constexpr uint32_t kZeroVector = 0x82953790u;    // V0
constexpr uint32_t kQuaternionScale = 0x820021E8u;  // Matrix::FromQuaternion's numerator

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::Float;
// Widening a float to double is exact for finite values, so the routines that take a double scalar
// get the stored number.
double Wide(uint8_t* base, uint32_t address) { return static_cast<double>(Float(base, address)); }

void Copy(uint8_t* base, uint32_t dst, uint32_t src) { vector_library::Vec4Copy(base, dst, src); }

// The x, y and z words of a vector followed by a given w word.
void CopyXyzWith(uint8_t* base, uint32_t dst, uint32_t src, uint32_t w) {
    // The w is the caller's choice: stored positions get the zero word, while the translation row
    // of kMatrix needs the one word to stay a valid matrix row.
    PutWord(base, dst + 0, Word(base, src + 0));
    PutWord(base, dst + 4, Word(base, src + 4));
    PutWord(base, dst + 8, Word(base, src + 8));
    PutWord(base, dst + 12, w);
}

// Four guest words as a row held in a register, every bit kept.
__m128 Row(uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    // The setr form puts x in the lowest lane, and the cast does no arithmetic, so NaN and
    // denormal bits pass unchanged.
    return _mm_castsi128_ps(_mm_setr_epi32(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z),
                                           static_cast<int>(w)));
}

// True when UpdateOrientation's three scratch matrices (192 bytes from
// `matrices`) lie apart from the body and nothing wraps at the top of guest
// memory: then the matrices read back from the frame are the ones built, and
// the products may start from the registers.
bool ScratchMatricesApart(uint32_t body, uint32_t matrices) {
    // Three matrices of 64 bytes each: starting at S + 80 they end at S + 272.
    constexpr uint32_t kMatricesSize = 192;
    return guest::RangesApart(matrices, kMatricesSize, body, kSize);
}

// The value the translated Matrix::FromQuaternion leaves in f1: y times s
// times y, s its scale over the quaternion's squared length.
double FromQuaternionResidue(uint8_t* base, uint32_t q) {
    using guest::Fmadds;
    using vector_library::MulF;
    const float x = Float(base, q + 0), y = Float(base, q + 4), z = Float(base, q + 8), w = Float(base, q + 12);
    // The square of y is rounded first, then x, z and w are added with fused steps. Regrouping the
    // sum could change its last bit and so the returned value.
    const float length_squared = Fmadds(w, w, Fmadds(z, z, Fmadds(x, x, MulF(y, y))));
    const float s = vector_library::DivF(Float(base, kQuaternionScale), length_squared);
    // For x = y = z = w = 0.5 the squared length is 1, so s is the scale itself and the result is
    // a quarter of it.
    return static_cast<double>(MulF(MulF(y, s), y));
}

}  // namespace

void RigidBodyConstruct(uint8_t* base, uint32_t body, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B7928 RigidBody::RigidBody");
    // Each offset is the fourth word of a 16-byte slot, for example 28 = 16 + 12 and 508 = 496 +
    // 12.
    static constexpr uint32_t kWs[] = {28, 44, 76, 108, 140, 156, 188, 204, 220, 364, 380, 412, 492, 508};
    const uint32_t zero = Word(base, kZeroWord);
    for (uint32_t offset : kWs) PutWord(base, body + offset, zero);
    // Frames nest downwards like a guest stack: a callee's scratch is the caller's less the
    // callee's frame size, which keeps its temporaries below those of the caller.
    RigidBodyReset(base, body, scratch - kResetFrame, f1);
}

// Clears the record, then rebuilds it through the setters in order of dependence: mass before
// velocity, inertia and orientation before angular velocity. Because the setters derive further
// fields, moving one ahead of its inputs would derive from zeroed values.
uint32_t RigidBodyReset(uint8_t* base, uint32_t body, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B77D0 RigidBody::Reset");
    const uint32_t S = scratch;
    // The zero fill byte by byte: wraps at 2^32 as guest addresses do, and is
    // the same bytes as the two pieces split at 0xE0000000.
    for (uint32_t k = 0; k < kSize; ++k) guest::store_be<uint8_t>(base, body + k, 0);
    guest::store_be<uint8_t>(base, body + kFixed, 0);

    PutWord(base, body + kMaxSpeed, Word(base, kInitialSpeedLimit));
    Copy(base, body + kForce, kZeroVector);
    PutWord(base, body + kLinearDamping, Word(base, kZeroWord));
    PutWord(base, body + kSpeed, Word(base, kZeroWord));
    Copy(base, body + kMomentum, kZeroVector);
    vehicle_accessors::RigidBodySetMass(base, body, Wide(base, kOneWord));

    // The gravity setter takes an address, so the vector (0, kInitialGravityY, 0, 0) is first
    // built in the frame.
    PutWord(base, S + 80, Word(base, kZeroWord));
    PutWord(base, S + 88, Word(base, kZeroWord));
    PutWord(base, S + 92, Word(base, kZeroWord));
    PutWord(base, S + 84, Word(base, kInitialGravityY));
    vehicle_accessors::RigidBodySetGravity(base, body, S + 80);
    RigidBodySetVelocity(base, body, kZeroVector, S - kSetVelocityFrame);

    PutWord(base, body + kMaxAngularSpeed, Word(base, kInitialSpeedLimit));
    Copy(base, body + kTorque, kZeroVector);
    PutWord(base, body + kAngularDamping, Word(base, kZeroWord));
    Copy(base, body + kCenterOfMassOffset, kZeroVector);
    Copy(base, body + kAngularMomentum, kZeroVector);
    matrix_math::SetIdentity(base, body + kOrientation);

    PutWord(base, S + 108, Word(base, kZeroWord));
    PutWord(base, S + 96, Word(base, kInitialInertia));
    PutWord(base, S + 100, Word(base, kInitialInertia));
    PutWord(base, S + 104, Word(base, kInitialInertia));
    // SetInertia already derives the matrices, but from the quaternion as the zero fill left it.
    // The SetOrientation call that follows derives them again from kInitialQuaternion, and that
    // second result is the one that stays.
    RigidBodySetInertia(base, body, S + 96, S - kUpdateOrientationFrame);
    RigidBodySetOrientation(base, body, kInitialQuaternion, S - kSetOrientationFrame);
    vehicle_accessors::RigidBodySetCenterOfMass(base, body, kZeroVector);
    // The translation is written directly, so UpdateOrigin has to follow to bring both stored
    // positions and row 3 of kMatrix into line with it.
    vector_library::MatrixSetTranslation(base, body + kOrientation, kZeroVector);
    RigidBodyUpdateOrigin(base, body, S - kUpdateOriginFrame);
    // Comes last because it reads the inertia, the orientation and the world inverse inertia set
    // up above.
    const double result = RigidBodySetAngularVelocity(base, body, kZeroVector, S - kSetAngularVelocityFrame);
    if (f1) *f1 = result;

    PutWord(base, body + kDrawMatrixAddress, 0);
    PutWord(base, body + kVehicleFlags, 0);
    return body + kAngularVelocity;
}

uint32_t RigidBodySetCenterOfMassPosition(uint8_t* base, uint32_t body, uint32_t point, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B71B0 RigidBody::SetCenterOfMassPosition");
    // Row 3 of kOrientation holds the centre of mass, not the body's origin. UpdateOrigin then
    // moves the origin along with it.
    vector_library::MatrixSetTranslation(base, body + kOrientation, point);
    return RigidBodyUpdateOrigin(base, body, scratch - kUpdateOriginFrame);
}

// Normalizes the body's own copy of the quaternion, then refreshes what depends on it: first the
// matrices, then the origin.
uint32_t RigidBodySetOrientation(uint8_t* base, uint32_t body, uint32_t quaternion, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B71E8 RigidBody::SetOrientation");
    Copy(base, body + kOrientationQuaternion, quaternion);
    matrix_math::QuaternionNormalizeSelf(base, body + kOrientationQuaternion);
    RigidBodyUpdateOrientation(base, body, scratch - kUpdateOrientationFrame, f1);
    // Turning leaves the centre of mass in place but swings the offset around it, so the origin
    // has to be found again from the new rotation.
    return RigidBodyUpdateOrigin(base, body, scratch - kUpdateOriginFrame);
}

// Works the opposite way to UpdateOrigin: the origin is given and the centre of mass is derived as
// point plus rotated offset. With no rotation, point (5, 0, 0) and offset (0, 1, 0) put the centre
// of mass at (5, 1, 0).
uint32_t RigidBodySetPosition(uint8_t* base, uint32_t body, uint32_t point, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B6710 RigidBody::SetPosition");
    const uint32_t S = scratch;
    const uint32_t zero = Word(base, kZeroWord);
    PutWord(base, S + 124, zero);
    vector_library::MatrixSetTranslation(base, body + kMatrix, point);
    CopyXyzWith(base, S + 80, body + kMatrix + 48, zero);
    Copy(base, body + kPosition, S + 80);
    vector_library::MatrixRotate(base, S + 128, body + kOrientation, body + kCenterOfMassOffset);
    // The rotated offset is moved to S + 112 because the sum below reuses S + 128 for its result.
    Copy(base, S + 112, S + 128);
    vector_library::Vec3Sum(base, S + 128, point, S + 112);
    vector_library::MatrixSetTranslation(base, body + kOrientation, S + 128);
    CopyXyzWith(base, S + 96, body + kOrientation + 48, Word(base, kZeroWord));
    Copy(base, body + kCenterOfMassPosition, S + 96);
    return body + kCenterOfMassPosition;
}

uint32_t RigidBodySetVelocity(uint8_t* base, uint32_t body, uint32_t velocity, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B7238 RigidBody::SetVelocity");
    const double mass = Wide(base, body + kMass);
    vector_library::Vec4Scaled(base, scratch + 80, velocity, mass);
    // UpdateVelocity writes f1 again on each of its paths, so the mass is not what the caller
    // finally sees.
    if (f1) *f1 = mass;
    Copy(base, body + kMomentum, scratch + 80);
    return RigidBodyUpdateVelocity(base, body, scratch - kUpdateVelocityFrame, f1);
}

// Finds the angular momentum by turning the velocity into body axes, where the inertia is a plain
// diagonal, scaling each axis and turning back. Without rotation, moments (2, 3, 4) and velocity
// (1, 0, 0) give momentum (2, 0, 0).
double RigidBodySetAngularVelocity(uint8_t* base, uint32_t body, uint32_t angular_velocity, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B7500 RigidBody::SetAngularVelocity");
    const uint32_t S = scratch;
    PutWord(base, S + 92, Word(base, kZeroWord));
    // The lane loop stores only x, y and z of the vector at S + 96, so its w is set beforehand.
    PutWord(base, S + 108, Word(base, kZeroWord));
    matrix_math::InverseRotate(base, S + 112, body + kOrientation, angular_velocity);
    Copy(base, S + 80, S + 112);
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        const float product =
            vector_library::MulByScalar(Float(base, S + 80 + lane), Wide(base, body + kInertia + lane));
        guest::store_be<float>(base, S + 96 + lane, product);
    }
    vector_library::MatrixRotate(base, S + 112, body + kOrientation, S + 96);
    Copy(base, body + kAngularMomentum, S + 112);
    // The stored velocity comes from the new momentum, not from the argument, so it may come out
    // shortened by the limit.
    return RigidBodyUpdateAngularVelocity(base, body, S - kUpdateAngularVelocityFrame);
}

// Keeps the moments and their reciprocals side by side: moments (2, 4, 5) store inverses (0.5,
// 0.25, 0.2). No moment may be zero, as each one is a divisor. The angular velocity is not
// refreshed here and keeps its value until its own update runs.
uint32_t RigidBodySetInertia(uint8_t* base, uint32_t body, uint32_t moments, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B7280 RigidBody::SetInertia");
    for (uint32_t lane = 0; lane < 12; lane += 4) PutWord(base, body + kInertia + lane, Word(base, moments + lane));
    const double one = Wide(base, kOneWord);
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        const float inverse = vector_library::DivScalar(one, Wide(base, body + kInertia + lane));
        guest::store_be<float>(base, body + kInverseInertia + lane, inverse);
    }
    // The world inverse inertia is built from the inverses just stored, so it must be rebuilt
    // whenever they change.
    return RigidBodyUpdateOrientation(base, body, scratch, f1);
}

uint32_t RigidBodyUpdateOrigin(uint8_t* base, uint32_t body, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B6E70 RigidBody::UpdateOrigin");
    const uint32_t S = scratch;
    CopyXyzWith(base, S + 80, body + kOrientation + 48, Word(base, kZeroWord));
    // Stored first because the subtraction below reads the centre of mass back from the body.
    Copy(base, body + kCenterOfMassPosition, S + 80);
    vector_library::MatrixRotate(base, S + 112, body + kOrientation, body + kCenterOfMassOffset);
    // The offset points from the origin to the centre of mass, so it is subtracted: centre (5, 1,
    // 0) less (0, 1, 0) gives origin (5, 0, 0).
    vector_library::Vec3Difference(base, S + 128, body + kCenterOfMassPosition, S + 112);
    Copy(base, body + kPosition, S + 128);
    CopyXyzWith(base, S + 96, body + kPosition, Word(base, kOneWord));
    Copy(base, body + kMatrix + 48, S + 96);
    return body + kMatrix + 48;
}

// Derives the rotation from the quaternion, then carries the inverse inertia from body axes to
// world axes by placing its diagonal between the rotation and its transpose. A quarter turn about
// z changes the diagonal (0.5, 0.25, 0.2) to (0.25, 0.5, 0.2). The quaternion is expected to be
// normalized already.
uint32_t RigidBodyUpdateOrientation(uint8_t* base, uint32_t body, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B6F38 RigidBody::UpdateOrientation");
    const uint32_t S = scratch;
    // The translated function first sets the three scratch matrices to the
    // identity; every one of their words is written again below, so the
    // native writes only the final words.
    if (f1) *f1 = FromQuaternionResidue(base, body + kOrientationQuaternion);
    matrix_math::FromQuaternion(base, body + kOrientation, body + kOrientationQuaternion);
    // Only the three rotation rows are shared. Row 3 differs between the matrices, origin in one
    // and centre of mass in the other, and belongs to UpdateOrigin.
    for (uint32_t row = 0; row < 48; row += 16) Copy(base, body + kMatrix + row, body + kOrientation + row);

    const uint32_t zero = Word(base, kZeroWord), one = Word(base, kOneWord);
    const uint32_t a = S + 80, d = S + 144, b = S + 208;
    auto r = [&](uint32_t i, uint32_t j) { return Word(base, body + kOrientation + 16 * i + 4 * j); };
    if (ScratchMatricesApart(body, a)) {
        // The three matrices built in registers, stored row by row and
        // multiplied as they stand, both products in one flush zone.
        const uint32_t inertia[3] = {Word(base, body + kInverseInertia), Word(base, body + kInverseInertia + 4),
                                     Word(base, body + kInverseInertia + 8)};
        matrix_math::MatrixRows ra, rd, rb;
        for (uint32_t i = 0; i < 3; ++i) {
            ra.row[i] = Row(r(i, 0), r(i, 1), r(i, 2), zero);
            // Swapping the indices gives the transpose, which for a rotation is also its inverse.
            rb.row[i] = Row(r(0, i), r(1, i), r(2, i), zero);
            rd.row[i] = Row(i == 0 ? inertia[0] : zero, i == 1 ? inertia[1] : zero, i == 2 ? inertia[2] : zero, zero);
        }
        ra.row[3] = rb.row[3] = rd.row[3] = Row(zero, zero, zero, one);
        for (uint32_t i = 0; i < 4; ++i) {
            // The products use the registers, but the matrices are still stored so that the guest
            // frame ends up with the same words.
            vector_library::StoreLanes4(base, a + 16 * i, ra.row[i]);
            vector_library::StoreLanes4(base, d + 16 * i, rd.row[i]);
            vector_library::StoreLanes4(base, b + 16 * i, rb.row[i]);
        }
        matrix_math::MultiplyTwiceUnaligned(base, body + kInverseInertiaWorld, rd, ra, rb);
        return body + kInverseInertiaWorld;
    }
    // When the frame overlaps the body, each word is read only after the stores before it, so
    // earlier writes show up in later reads. Loading everything first would give other results
    // here.
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            const uint32_t at = 16 * i + 4 * j;
            const bool corner = i == 3 && j == 3;
            const bool inside = i < 3 && j < 3;
            PutWord(base, a + at, corner ? one : inside ? r(i, j) : zero);
            PutWord(base, b + at, corner ? one : inside ? r(j, i) : zero);
            PutWord(base, d + at, corner ? one : i == j ? Word(base, body + kInverseInertia + 4 * i) : zero);
        }
    }
    matrix_math::MultiplyReversed(base, body + kInverseInertiaWorld, a, d);
    // The first product is both operand and destination here, so the two calls cannot change
    // places.
    matrix_math::MultiplyReversed(base, body + kInverseInertiaWorld, body + kInverseInertiaWorld, b);
    return body + kInverseInertiaWorld;
}

// Derives velocity, speed and direction from the momentum and cuts all but the direction to the
// limit. With limit 10, mass 2 and velocity (0, 0, 20), the direction is (0, 0, 1), the velocity
// becomes (0, 0, 10) and the momentum (0, 0, 20). The last scalar used goes to f1, and the address
// of the last vector written is returned.
uint32_t RigidBodyUpdateVelocity(uint8_t* base, uint32_t body, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B70C8 RigidBody::UpdateVelocity");
    const uint32_t S = scratch;
    double last_scalar = Wide(base, body + kInverseMass);
    vector_library::Vec4Scaled(base, S + 96, body + kMomentum, last_scalar);
    Copy(base, body + kVelocity, S + 96);
    const float speed = vector_library::Vec3Length(base, body + kVelocity);
    guest::store_be<float>(base, body + kSpeed, speed);
    last_scalar = static_cast<double>(speed);
    uint32_t source;
    // A body at rest has no direction and dividing by its speed would fail, so (1, 0, 0, 0) stands
    // in as a unit vector.
    if (static_cast<double>(speed) == Wide(base, kZeroWord)) {
        const uint32_t zero = Word(base, kZeroWord);
        PutWord(base, S + 80, Word(base, kOneWord));
        PutWord(base, S + 84, zero);
        PutWord(base, S + 88, zero);
        PutWord(base, S + 92, zero);
        source = S + 80;
    } else {
        last_scalar = static_cast<double>(vector_library::DivScalar(Wide(base, kOneWord), static_cast<double>(speed)));
        vector_library::Vec4Scaled(base, S + 96, body + kVelocity, last_scalar);
        source = S + 96;
    }
    Copy(base, body + kDirection, source);
    uint32_t result = body + kDirection;
    // A speed exactly at the limit is left alone. The cut starts from the unit direction, so that
    // has to be stored by now.
    if (static_cast<double>(speed) > Wide(base, body + kMaxSpeed)) {
        vector_library::Vec4ScaledFrom(base, S + 96, body + kDirection, Wide(base, body + kMaxSpeed));
        Copy(base, body + kVelocity, S + 96);
        // The momentum must be cut as well, or the next update would derive the old excess speed
        // from it again.
        last_scalar = Wide(base, body + kMass);
        vector_library::Vec4Scaled(base, S + 96, body + kVelocity, last_scalar);
        Copy(base, body + kMomentum, S + 96);
        // The limit's own word is copied instead of measuring the new length, so rounding cannot
        // leave the stored speed slightly off it.
        PutWord(base, body + kSpeed, Word(base, body + kMaxSpeed));
        result = body + kMomentum;
    }
    if (f1) *f1 = last_scalar;
    return result;
}

// Derives the angular velocity from the momentum through the world inverse inertia, which must
// match the current orientation. Returns the scale factor when the limit applied and the squared
// angular speed otherwise.
double RigidBodyUpdateAngularVelocity(uint8_t* base, uint32_t body, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B7478 RigidBody::UpdateAngularVelocity");
    vector_library::MatrixRotate(base, scratch + 80, body + kInverseInertiaWorld, body + kAngularMomentum);
    Copy(base, body + kAngularVelocity, scratch + 80);
    const float q = vector_library::Vec3Dot(base, body + kAngularVelocity, body + kAngularVelocity);
    const float limit_speed = Float(base, body + kMaxAngularSpeed);
    // Squares are compared so that the root is taken only when needed. With limit 10 and angular
    // speed 20, q = 400 exceeds 100 and s = 10 / 20 = 0.5.
    const float limit = vector_library::MulByScalar(limit_speed, static_cast<double>(limit_speed));
    if (static_cast<double>(q) > static_cast<double>(limit)) {
        const float s = vector_library::DivScalar(static_cast<double>(limit_speed),
                                                  static_cast<double>(vector_library::Sqrtf(static_cast<double>(q))));
        // Both vectors take the same factor, so the momentum still yields this velocity when the
        // update runs again.
        vector_library::Vec4ScaleBy(base, body + kAngularMomentum, static_cast<double>(s));
        vector_library::Vec4ScaleBy(base, body + kAngularVelocity, static_cast<double>(s));
        return static_cast<double>(s);
    }
    return static_cast<double>(q);
}

}  // namespace car_physics
