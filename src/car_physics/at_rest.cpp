// The rest hold, natively, with its override. Values are held as the guest's
// floating-point registers hold them and every comparison is the guest's
// ordered one; the contact test's vectors are kept in the translated frame.
#include "car_physics/at_rest.h"

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/collision_members.h"
#include "vehicle_accessors/vehicle_members.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace ar = at_rest;
namespace vl = vector_library;
namespace va = vehicle_accessors;

using vehicle_constants::kOne;
using vehicle_constants::kZero;

using guest_singles::Word;
using guest_singles::Single;
using guest_singles::PutWord;

}  // namespace

// Works in three stages: the hold flag or the contact test settles kAtRest, the standstill test
// may raise it, and the hold itself runs only if it ended up set. The result follows the path
// taken: the vehicle, the collision object, the contact, the offset vector's address or, after a
// hold, body + 96.
uint32_t VehicleUpdateAtRest(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1) {
    QEL_LOG_ONCE("sub_820B2808 Vehicle::UpdateAtRest");
    const uint32_t s = scratch;
    uint32_t r3 = vehicle;
    if (guest::load_be<uint8_t>(base, vehicle + ar::kHoldAtRest) != 0) {
        guest::store_be<uint8_t>(base, vehicle + ar::kAtRest, 1);
    } else {
        const uint32_t object = Word(base, vehicle + v::kCollisionObject);
        r3 = object;
        // Without a collision object the call ends here, so neither the standstill test nor the
        // hold runs and kAtRest keeps its value from before.
        if (object == 0) return r3;
        const double zero = Single(base, kZero);
        // The speed is signed here, so rolling backward at any rate passes this comparison; both
        // throttles must be exactly zero.
        if (Single(base, vehicle + v::kSpeed) < Single(base, kOne) &&
            Single(base, vehicle + v::kThrottle) == zero && Single(base, vehicle + v::kReverseThrottle) == zero) {
            const uint32_t contact = va::CollisionObjectFirstContact(base, object, ar::kContactMask);
            r3 = contact;
            if (contact != 0) {
                const double strength = va::ContactStrength(base, contact);
                *f1 = strength;
                // No contact, or one at or above the limit, leaves kAtRest as the last step set
                // it; only a weaker contact decides it anew.
                if (strength < Single(base, ar::kStrengthLimit)) {
                    // The contact's offset from the centre of mass, flat.
                    const uint32_t body = Word(base, vehicle + v::kBody);
                    // Row 3 starts at 3 x 16 = 48 bytes into the orientation and is read as the
                    // centre of mass; its three words are moved raw.
                    const uint32_t row3 = va::RigidBodyOrientation(body) + 48;
                    PutWord(base, s + ar::kCentre, Word(base, row3));
                    PutWord(base, s + ar::kCentre + 4, Word(base, row3 + 4));
                    PutWord(base, s + ar::kCentre + 8, Word(base, row3 + 8));
                    PutWord(base, s + ar::kCentre + 12, Word(base, kZero));
                    vl::Vec3Difference(base, s + ar::kOffset, va::ContactPosition(contact), s + ar::kCentre);
                    // With y zeroed, only the horizontal parts of the offset and the ground normal
                    // count in the dot product.
                    PutWord(base, s + ar::kOffset + 4, Word(base, kZero));
                    const double along = vl::Vec3DotOf(base, s + ar::kOffset, vehicle + v::kGroundNormal);
                    *f1 = along;
                    r3 = s + ar::kOffset;
                    // The car is held unless the dot product is negative. An offset of (2, 0, 0)
                    // with a normal whose x is 0.1 gives 0.2 and sets 1; a normal x of -0.1 gives
                    // -0.2 and sets 0. Zero also holds.
                    guest::store_be<uint8_t>(base, vehicle + ar::kAtRest, Single(base, kZero) > along ? 0 : 1);
                }
            }
        } else {
            guest::store_be<uint8_t>(base, vehicle + ar::kAtRest, 0);
        }
    }

    // Standing still: no throttle either way, or neutral, on the ground.
    const double zero = Single(base, kZero);
    // Read before the hold overwrites it, so the gear that was engaged can be saved in
    // kPreviousGear.
    const int32_t gear = static_cast<int32_t>(Word(base, vehicle + ar::kGear));
    const bool idle = (Single(base, vehicle + v::kReverseThrottle) == zero && Single(base, vehicle + v::kThrottle) == zero);
    // This test can only raise the flag, even over a 0 stored above. In neutral an open throttle
    // doesn't matter, and the absolute speed makes slow rolling count the same in both directions.
    if ((idle || gear == 0) && Word(base, vehicle + v::kWheelsOnGround) != 0 &&
        Single(base, ar::kStandstillSpeed) > ppc_ops::Fabs(Single(base, vehicle + v::kSpeed)))
        guest::store_be<uint8_t>(base, vehicle + ar::kAtRest, 1);
    if (guest::load_be<uint8_t>(base, vehicle + ar::kAtRest) == 0) return r3;

    // The hold.
    PutWord(base, vehicle + ar::kPreviousGear, static_cast<uint32_t>(gear));
    PutWord(base, vehicle + ar::kGear, 0);
    const uint32_t zero_word = Word(base, kZero);
    for (uint32_t w = 0; w < v::kWheelCount; ++w)
        for (const uint32_t field : ar::kStoppedWheelWords) PutWord(base, vehicle + v::Wheel(w) + field, zero_word);
    const uint32_t body = Word(base, vehicle + v::kBody);
    PutWord(base, s + ar::kVelocity, zero_word);
    // The vertical velocity is kept, so a held car can still settle or fall; only x and z are
    // zeroed.
    PutWord(base, s + ar::kVelocity + 4, Word(base, body + ar::kBodyVelocity + 4));
    PutWord(base, s + ar::kVelocity + 8, zero_word);
    PutWord(base, s + ar::kVelocity + 12, Word(base, body + ar::kBodyVelocity + 12));
    RigidBodySetVelocity(base, body, s + ar::kVelocity, s - rigid_body::kSetVelocityFrame, f1);
    // The angular momentum is cleared in the body directly, besides the spin passed to the setter
    // below; the fourth word of each vector keeps its value.
    for (uint32_t k = 0; k < 12; k += 4) PutWord(base, body + ar::kBodyAngularMomentum + k, zero_word);
    for (uint32_t k = 0; k < 12; k += 4) PutWord(base, s + ar::kSpin + k, zero_word);
    PutWord(base, s + ar::kSpin + 12, Word(base, body + ar::kBodyAngularVelocity + 12));
    *f1 = RigidBodySetAngularVelocity(base, body, s + ar::kSpin, s - rigid_body::kSetAngularVelocityFrame);
    return body + 96;
}

namespace {

void AdaptUpdateAtRest(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t vehicle = guest::Low(ctx.r3);
    // The frame lies below the caller's r1, as the translated function would open it, and f1 goes
    // by pointer so that paths which never write it leave the register alone.
    const uint32_t r3 = VehicleUpdateAtRest(base, vehicle, guest::Low(ctx.r1) - at_rest::kFrame, &ctx.f1);
    ctx.r3 = r3;
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B2808, native_car_physics, (&car_physics::AdaptUpdateAtRest))
