// The collision object's natives behind native_car_physics: AddContact,
// Translate and AccumulateForce, with their overrides. Translate declines
// for a shape whose current copy is no box, before it writes anything.
#include "car_physics/collision_objects.h"

#include <cmath>

#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/rigid_body.h"
#include "collision/collision_shape.h"
#include "collision/shape_layout.h"
#include "guest/register_words.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/collision_members.h"

namespace car_physics {
namespace {

using namespace collision_object;
namespace vl = vector_library;

// A guest address, not a value: the word stored there is read at each use.
constexpr uint32_t kZero = 0x82000A34u;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::Float;

}  // namespace

// The pool can run dry: a 0 from it is passed straight on and the object's list stays as it was.
uint32_t CollisionObjectAddContact(uint8_t* base, uint32_t object) {
    QEL_LOG_ONCE("sub_820B7C50 CollisionObject::AddContact");
    const uint32_t contact = vehicle_accessors::CollisionWorldNewContact(base);
    if (contact == 0) return 0;
    // The old head goes into the contact before the head is overwritten; in the other order the
    // contact would point to itself and the rest of the list would be lost.
    PutWord(base, contact + kContactNext, Word(base, object + kFirstContact));
    PutWord(base, object + kFirstContact, contact);
    return contact;
}

bool CollisionObjectTranslate(uint8_t* base, uint32_t object, uint32_t offset, uint32_t scratch, float& f1_left) {
    // Two reads: the word at object + 40 is the address of the placed copy, and that copy's first
    // word is its vtable. The test must stay ahead of all the writes, since after a false the
    // adapter runs the whole translated function and anything already moved would move twice.
    if (Word(base, Word(base, object + kCurrentCopy)) != collision::kBoxVtable) return false;
    QEL_LOG_ONCE("sub_820B7B60 CollisionObject::Translate");
    const uint32_t body = Word(base, object + kBody);
    const uint32_t position = vehicle_accessors::ContactPosition(body);
    guest_singles::MoveVector(base, scratch + 80, position);
    vl::Vec3Add(base, scratch + 80, scratch + 80, offset);
    // The sum is built in the scratch frame, so the body's position changes through the setter and
    // not by a direct write. The callee's own frame starts below this one, which keeps its
    // temporaries off scratch + 80.
    RigidBodySetCenterOfMassPosition(base, body, scratch + 80, scratch - rigid_body::kSetCenterOfMassPositionFrame);
    collision::CollisionShapeTranslate(base, object + 32, offset, scratch - kShapeTranslateFrame, f1_left);
    // The object keeps a running sum of its offsets: two calls with (1, 0, 0) leave it (2, 0, 0)
    // further on.
    vl::Vec3Add(base, object + kTranslation, object + kTranslation, offset);
    PutWord(base, object + kKeepPlacement, 0);
    return true;
}

// Adds the moment of one force, the arm from the vector at body + 16 to the point crossed with the
// force, to the object's running sum. The force itself is not summed; just its largest components
// and a count are kept.
uint32_t CollisionObjectAccumulateForce(uint8_t* base, uint32_t object, uint32_t point, uint32_t force,
                                        uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B7DF8 CollisionObject::AccumulateForce");
    PutWord(base, scratch + 92, Word(base, kZero));
    const uint32_t body = Word(base, object + kBody);
    vl::Vec3Difference(base, scratch + 96, point, body + 16);
    vl::Vec3Cross(base, scratch + 112, scratch + 96, force);
    vl::Vec4Copy(base, scratch + 80, scratch + 112);
    vl::Vec3Add(base, object + kMoment, object + kMoment, scratch + 80);
    // Per axis the component of larger magnitude, its word copied; a NaN
    // never compares larger.
    for (uint32_t k = 0; k < 12; k += 4) {
        // The axes are judged apart, so the result need not equal one of the forces: from zero,
        // (3, 0, 1) and then (-1, 4, 0) leave (3, 4, 1). Signs survive because the magnitude is
        // used for the test alone, and on a tie the earlier component stays.
        if (std::fabs(Float(base, force + k)) > std::fabs(Float(base, object + kLargestForce + k)))
            PutWord(base, object + kLargestForce + k, Word(base, force + k));
    }
    PutWord(base, object + kKeepPlacement, 0);
    PutWord(base, object + kForceCount, Word(base, object + kForceCount) + 1);
    return object + kMoment;
}

namespace {

using guest::Low;

void AdaptAddContact(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = CollisionObjectAddContact(base, Low(ctx.r3));
}

void AdaptTranslate(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t object = Low(ctx.r3);
    float radius = 0.0f;
    // The native opens no real frame: it gets the address the translated one would have and r1 is
    // left alone. On a decline r1, r3 and r4 therefore still hold the caller's values, and the
    // translated function can start from its beginning.
    if (!CollisionObjectTranslate(base, object, Low(ctx.r4), Low(ctx.r1) - kTranslateFrame, radius)) {
        __imp__sub_820B7B60(ctx, base);
        return;
    }
    ctx.r3 = object + kTranslation;
    ctx.f1 = radius;
}

void AdaptAccumulateForce(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = CollisionObjectAccumulateForce(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5),
                                            Low(ctx.r1) - kAccumulateForceFrame);
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B7C50, native_car_physics, (&car_physics::AdaptAddContact))
QEL_OVERRIDE(sub_820B7B60, native_car_physics, (&car_physics::AdaptTranslate))
QEL_OVERRIDE(sub_820B7DF8, native_car_physics, (&car_physics::AdaptAccumulateForce))
