// The rigid body's effective masses and contact impulses, natively, with
// their overrides. Every temporary goes to the guest frame slot the
// translated form uses, through the vector library's natives.
#include "car_physics/contact_impulses.h"

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/float_rules.h"
#include "vector_library/routines_inline.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/vehicle_members.h"

namespace car_physics {
namespace {

namespace vl = vector_library::inlined;

using vehicle_constants::kOne;
using vehicle_constants::kZero;
using vehicle_constants::kZeroVector;
constexpr uint32_t kSlidingFloor = 0x8200222Cu;  // the least sliding measure that makes friction

// The inverse inertia at 368 is read as three floats, one per axis, while the one at 416 is a
// matrix for MatrixRotate. The contact mass at 512 is only written here.
constexpr uint32_t kFixed = 0, kInverseMass = 8, kCenterOfMassPosition = 16, kInverseInertia = 368;
constexpr uint32_t kInverseInertiaWorld = 416, kContactMass = 512;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::Float;
using guest_singles::PutFloat;

// The angular term ((I^-1 (r x n)) x r) of a body for the point and the
// normal: r at s + 112, r x n at s + 192, turned into s + term, crossed
// with r into s + temp and copied back over s + term.
void AngularTerm(uint8_t* base, uint32_t body, uint32_t point, uint32_t n, uint32_t s, uint32_t term,
                 uint32_t temp) {
    // Both calls in RigidBodyContactImpulseWith share the slots s + 112 and s + 192, so one body's
    // term must be finished before the next begins.
    vl::Vec3Difference(base, s + 112, point, body + kCenterOfMassPosition);
    vl::Vec3Cross(base, s + 192, s + 112, n);
    vl::MatrixRotate(base, s + term, body + kInverseInertiaWorld, s + 192);
    // temp may be the r x n slot itself, as it is for body a (192), because MatrixRotate has
    // already read that slot.
    vl::Vec3Cross(base, s + temp, s + term, s + 112);
    vl::Vec4Copy(base, s + term, s + temp);
}

}  // namespace

// For each unit axis e the sum is q = (e / m + (I^-1 (r x e)) x r) . e, and out receives 1 / q.
// With r = (0, 1, 0), an inverse mass of 0.5 and an inverse inertia of 2 about z, the x axis gives
// q = 0.5 + 2 = 2.5 and a mass of 0.4. At the centre of mass r is 0 and the three results are the
// plain mass.
double RigidBodyEffectiveMassAt(uint8_t* base, uint32_t body, uint32_t out, uint32_t point, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B6A38 RigidBody::EffectiveMassAt");
    const uint32_t s = scratch;
    const uint32_t one = Word(base, kOne), zero = Word(base, kZero);
    // The ones and zeros build the three unit axes: x at s + 176, y at s + 128 and z at s + 144,
    // each with a fourth word of 0.
    PutWord(base, s + 176, one);
    PutWord(base, s + 132, one);
    PutWord(base, s + 152, one);
    for (const uint32_t slot : {180u, 184u, 188u, 128u, 136u, 140u, 144u, 148u, 156u}) PutWord(base, s + slot, zero);
    vl::Vec3Difference(base, s + 160, point, body + kCenterOfMassPosition);
    struct Axis {
        uint32_t e, l, c, k, out;
    };
    // Each row gives the slots of the axis, its linear part, its angular part and their sum, then
    // the offset in out. Slots 192 and 208 swap roles after the x row, which is harmless because q
    // is taken before the next row overwrites them.
    static constexpr Axis kAxes[3] = {{176, 192, 96, 208, 0}, {128, 208, 80, 192, 4}, {144, 208, 112, 192, 8}};
    float q = 0.0f;
    for (const Axis& axis : kAxes) {
        vl::Vec4Scaled(base, s + axis.l, s + axis.e, Float(base, body + kInverseMass));
        vl::Vec3Cross(base, s + axis.c, s + 160, s + axis.e);
        // The inverse inertia scales the three lanes one by one, without the matrix at 416 that
        // the impulse functions rotate by.
        for (uint32_t lane = 0; lane < 12; lane += 4) {
            const uint32_t slot = s + axis.c + lane;
            PutFloat(base, slot, vl::MulF(Float(base, slot), Float(base, body + kInverseInertia + lane)));
        }
        vl::Vec3Cross(base, s + 224, s + axis.c, s + 160);
        vl::Vec4Copy(base, s + axis.c, s + 224);
        vl::Vec3Sum(base, s + axis.k, s + axis.l, s + axis.c);
        q = vl::Vec3DotOf(base, s + axis.k, s + axis.e);
        PutFloat(base, out + axis.out, vl::DivF(Float(base, kOne), q));
    }
    // The return value is the z axis's q, not its reciprocal; the masses are found only in out.
    return q;
}

// The impulse is the approach speed along n times the effective mass 1 / (1 / m + q), which
// cancels that speed with no bounce added. An approach of 3 with an inverse mass of 0.25 and a q
// of 0.25 gives a mass of 2 and an impulse of 6.
double RigidBodyContactImpulse(uint8_t* base, uint32_t body, uint32_t point, uint32_t n, uint32_t scratch,
                               uint32_t* r3_out) {
    QEL_LOG_ONCE("sub_820B6C78 RigidBody::ContactImpulse");
    const uint32_t s = scratch;
    vehicle_accessors::RigidBodyPointVelocity(base, s + 112, body, point);
    const float approach = vl::NegF(vl::Vec3DotOf(base, s + 112, n));
    const float zero = Float(base, kZero);
    // Only a separating point leaves here, and the body's contact mass then keeps its earlier
    // value. An approach of exactly 0 goes on, stores the mass and returns 0.
    if (zero > approach) {
        if (r3_out) *r3_out = s + 112;
        return zero;
    }
    vl::Vec3Difference(base, s + 96, point, body + kCenterOfMassPosition);
    vl::Vec3Cross(base, s + 80, s + 96, n);
    vl::MatrixRotate(base, s + 144, body + kInverseInertiaWorld, s + 80);
    vl::Vec4Copy(base, s + 80, s + 144);
    vl::Vec3Cross(base, s + 128, s + 80, s + 96);
    const float q = vl::Vec3DotOf(base, s + 128, n);
    const float mass = vl::DivF(Float(base, kOne), vl::AddF(Float(base, body + kInverseMass), q));
    PutFloat(base, body + kContactMass, mass);
    if (r3_out) *r3_out = s + 128;
    return vl::MulF(approach, mass);
}

double RigidBodyFrictionImpulse(uint8_t* base, uint32_t out, uint32_t body, uint32_t point, uint32_t n,
                                double factor, double scale, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B6D48 RigidBody::FrictionImpulse");
    const uint32_t s = scratch;
    vehicle_accessors::RigidBodyPointVelocity(base, s + 96, body, point);
    const float moving = vl::Vec3Dot(base, s + 96, s + 96);
    if (moving == Float(base, kZero)) {
        vl::Vec4Copy(base, out, kZeroVector);
        return moving;
    }
    // t = n x (n x v): the sliding velocity reversed, for a unit n.
    vl::Vec3Cross(base, s + 80, n, s + 96);
    // For n = (0, 1, 0) and v = (3, -2, 0) the first cross gives (0, 0, -3) and this one (-3, 0,
    // 0): the part along n is gone and the slide is reversed.
    vl::Vec3Cross(base, s + 112, n, s + 80);
    vl::Vec4Copy(base, s + 80, s + 112);
    const float sliding = vl::Vec3Dot(base, s + 80, s + 80);
    // The measure is the squared sliding speed, tested before the normalisation so that a tiny
    // vector is not scaled up to unit length. Written as a negated comparison, it also sends a NaN
    // to the zero result.
    if (!(sliding > Float(base, kSlidingFloor))) {
        vl::Vec4Copy(base, out, kZeroVector);
        return sliding;
    }
    vl::Vec3NormalizeSelf(base, s + 80);
    const double limit = ppc_ops::Fmuls(factor, scale);
    // The nested call works in its own slots from s - 208, which end below s and so leave the
    // direction at s + 80 intact. It also stores the contact mass for the sliding direction,
    // replacing one stored for the normal.
    const double impulse = RigidBodyContactImpulse(base, body, point, s + 80, s - 208);
    // The impulse that would stop the slide is capped by the limit: 6 against 0.5 * 8 = 4 gives 4.
    // A NaN impulse fails the comparison and takes the limit.
    const double magnitude = impulse < limit ? impulse : limit;
    vl::Vec4Scaled(base, out, s + 80, magnitude);
    return magnitude;
}

// Answers false with nothing written, f1_out and r3_out included. On true both are set, so neither
// pointer may be null.
bool RigidBodyContactImpulseWith(uint8_t* base, uint32_t a, uint32_t point, uint32_t n, uint32_t b,
                                 uint32_t scratch, double* f1_out, uint32_t* r3_out) {
    // A body whose fixed byte is 1 is left to the translated form, decided
    // before any word is written.
    if (guest::load_be<uint8_t>(base, a + kFixed) == 1 || guest::load_be<uint8_t>(base, b + kFixed) == 1)
        return false;
    QEL_LOG_ONCE("sub_820B72C8 RigidBody::ContactImpulseWith");
    const uint32_t s = scratch;
    vehicle_accessors::RigidBodyPointVelocity(base, s + 144, a, point);
    vehicle_accessors::RigidBodyPointVelocity(base, s + 128, b, point);
    vl::Vec3Difference(base, s + 160, s + 144, s + 128);
    const float approach = vl::NegF(vl::Vec3DotOf(base, s + 160, n));
    const float zero = Float(base, kZero);
    // Unlike RigidBodyContactImpulse, an approach of exactly 0 or a NaN ends here too, before any
    // mass is stored.
    if (!(approach > zero)) {
        *f1_out = zero;
        *r3_out = s + 160;
        return true;
    }
    // This is the fourth word of the term at s + 80, cleared before AngularTerm fills it; s + 108
    // is the same word of the term at s + 96.
    PutWord(base, s + 92, Word(base, kZero));
    AngularTerm(base, a, point, n, s, 80, 192);
    PutWord(base, s + 108, Word(base, kZero));
    AngularTerm(base, b, point, n, s, 96, 176);
    // The two terms are added first so that a single dot with n yields the angular share of both
    // bodies.
    vl::Vec3AddTo(base, s + 80, s + 96);
    const float q = vl::Vec3DotOf(base, s + 80, n);
    const float inverse_masses = vl::AddF(Float(base, a + kInverseMass), Float(base, b + kInverseMass));
    // Inverse masses of 0.5 and 0.25 with a q of 0.25 make a mass of 1, so an approach of 3 needs
    // an impulse of 3. The mass is stored in a alone.
    const float mass = vl::DivF(Float(base, kOne), vl::AddF(inverse_masses, q));
    PutFloat(base, a + kContactMass, mass);
    *f1_out = vl::MulF(approach, mass);
    *r3_out = s + 80;
    return true;
}

namespace {

using guest::Low;

// r3 = body, r4 = out, r5 = point; f1 = the z dot, r3 = r1 - 80.
void AdaptEffectiveMassAt(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t r1 = Low(ctx.r1);
    ctx.f1 = RigidBodyEffectiveMassAt(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), r1 - 272);
    // This equals s + 192 for the scratch at r1 - 272, the slot that holds the z axis's sum.
    ctx.r3 = r1 - 80;
}

void AdaptContactImpulse(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint32_t r3 = 0;
    ctx.f1 = RigidBodyContactImpulse(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r1) - 208, &r3);
    ctx.r3 = r3;
}

// r3 = out, r4 = body, r5 = point, r6 = n, f1 and f2 the limit's factors; r3
// stays out and f1 takes the translated form's last value.
void AdaptFrictionImpulse(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = RigidBodyFrictionImpulse(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), ctx.f1, ctx.f2,
                                      Low(ctx.r1) - 192);
}

void AdaptContactImpulseWith(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    double f1 = 0.0;
    uint32_t r3 = 0;
    if (!RigidBodyContactImpulseWith(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r1) - 272,
                                     &f1, &r3)) {
        // The argument registers are still as the caller set them, so the translated form can
        // start from the beginning.
        __imp__sub_820B72C8(ctx, base);
        return;
    }
    ctx.f1 = f1;
    ctx.r3 = r3;
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B6A38, native_car_physics, (&car_physics::AdaptEffectiveMassAt))
QEL_OVERRIDE(sub_820B6C78, native_car_physics, (&car_physics::AdaptContactImpulse))
QEL_OVERRIDE(sub_820B6D48, native_car_physics, (&car_physics::AdaptFrictionImpulse))
QEL_OVERRIDE(sub_820B72C8, native_car_physics, (&car_physics::AdaptContactImpulseWith))
