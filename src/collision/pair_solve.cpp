// The pair solve natively (see pair_solve.h), with its overrides. Each
// function writes the guest words of the title's function, its temporaries
// in the guest frame the title's function would have had, every operation
// rounded to single precision. The solve runs the whole box-box narrow phase
// and the response natively, its callees in the frames their guest calls
// would have had, and decides before it writes anything whether it serves
// the pair.
#include "collision/pair_solve.h"

#include <bit>

#include "car_physics/collision_objects.h"
#include "car_physics/contact_impulses.h"
#include "collision/box_box.h"
#include "collision/collision_shape.h"
#include "collision/flags.h"
#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "vector_library/float_rules.h"
#include "vector_library/routines_inline.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/vehicle_members.h"

namespace collision {
namespace {

namespace vl = vector_library::inlined;
namespace va = vehicle_accessors;

// Works out when a pair of collision objects must next be checked, and resolves the collision of a
// pair of boxes. CollisionPairSolve builds a query in its guest frame, points it at the two shape
// records and stops early when the boxes are separated. Otherwise it alternates searches with
// CollisionPairRespond, first for impacts and then for push-outs, both using the contact held
// inside the query. The response moves the objects, applies impulses and adds contact entries, so
// a later search works on what the earlier response changed. The adapters at the end connect the
// check time and the solve to the guest registers.
uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
float Float(const uint8_t* base, uint32_t address) { return std::bit_cast<float>(Word(base, address)); }
void SetFloat(uint8_t* base, uint32_t address, float value) { SetWord(base, address, std::bit_cast<uint32_t>(value)); }

// The frames below the solve's, below the response's, and the four blocks.
constexpr uint32_t kSeparatedCallFrame = 112;   // Query::Separated, Query::FindPushOut
// These sizes are subtracted from the caller's scratch address, which puts a callee's temporaries
// below the caller's own in guest memory.
constexpr uint32_t kAfterMoveCallFrame = 96;    // Query::SeparatedAfterMove
constexpr uint32_t kImpulseWithFrame = 272;     // RigidBody::ContactImpulseWith
// Offsets of the four blocks from the start of the query, 336 bytes apart: 112 + 336 = 448, and so
// on up to 1120.
constexpr uint32_t kBlockOffsets[4] = {112, 448, 784, 1120};

// The solve's temporaries.
constexpr uint32_t kPushDirection = 80, kFallback = 96, kCentres = 112;

// Object a is pushed out of (or takes impulses from) object b.
bool Masked(const uint8_t* base, uint32_t a, uint32_t mask, uint32_t b) {
    // The test has a direction: a's mask against b's groups. A mask of 6 and groups of 4 share bit
    // 4, so a is affected by b, while the reverse depends on b's mask and a's groups.
    return (Word(base, a + mask) & Word(base, b + kObjectGroups)) != 0;
}

// The response's end test of the solve: 1 unless each object is pushed out
// of the other and the two still overlap after the move.
bool SolveEnds(uint8_t* base, uint32_t a, uint32_t b, uint32_t query, uint32_t scratch) {
    // When just one object, or neither, is pushed out of the other, a single response ends the
    // solve and the separation test is not run.
    if (!Masked(base, a, kObjectPushOutMask, b) || !Masked(base, b, kObjectPushOutMask, a)) return true;
    uint32_t separated = 0;
    QuerySeparatedAfterMove(base, query, scratch - kAfterMoveCallFrame, &separated);
    return separated != 0;
}

}  // namespace

// Sets selected words and not the whole query: the rest keeps what the guest frame held before, so
// those fields must be filled before they are read.
void QueryConstruct(uint8_t* base, uint32_t query) {
    QEL_LOG_ONCE("sub_820BD1C8 Query::Query");
    const uint32_t zero = Word(base, kZeroConstant);
    for (uint32_t offset : {44u, 60u, 76u, 108u}) SetWord(base, query + offset, zero);
    for (uint32_t block : kBlockOffsets) {
        for (uint32_t i = 0; i < kCornerCount; ++i)
            SetWord(base, query + block + kBlockCorners + kBlockCornerStride * i + 12, zero);
    }
    SetWord(base, query + kQueryRecordA, 0);
    SetWord(base, query + kQueryRecordB, 0);
    // The block pointers are absolute guest addresses, so a query copied elsewhere would still
    // point into the old one. For a query at 0x1000 the second pointer is 0x1000 + 448 = 0x11C0.
    for (uint32_t k = 0; k < 4; ++k) SetWord(base, query + kQueryBlocks + 4 * k, query + kBlockOffsets[k]);
}

void QuerySetShapes(uint8_t* base, uint32_t query, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_820BC848 Query::SetShapes");
    // The addresses of the records are stored, not their contents, so a record that changes during
    // the solve needs no second call.
    SetWord(base, query + kQueryRecordA, a);
    SetWord(base, query + kQueryRecordB, b);
}

float CollisionPairNextCheckTime(uint8_t* base, uint32_t pair, uint32_t scratch, uint32_t* out_r3) {
    QEL_LOG_ONCE("sub_820BBB20 CollisionPair::NextCheckTime");
    const float clock = Float(base, kCollisionClock), step = Float(base, kStepTime);
    const uint32_t a = Word(base, pair + kPairObjectA), b = Word(base, pair + kPairObjectB);
    // A non-zero value in either of the two words of either object asks for a check at the next
    // step, without any distance being measured.
    if (Word(base, a + kObjectFullStep) != 0 || Word(base, b + kObjectFullStep) != 0 ||
        Word(base, a + kObjectFullStep + 4) != 0 || Word(base, b + kObjectFullStep + 4) != 0) {
        *out_r3 = pair;
        return vl::AddF(clock, step);
    }
    const uint32_t body_b = Word(base, b + kObjectBody);
    // The sum is the rate at which the gap may close. An exact zero would be a division by zero
    // below, so that case also falls back to one step ahead.
    const float rate = vl::AddF(va::RigidBodyFloat48(base, Word(base, a + kObjectBody)), va::RigidBodyFloat48(base, body_b));
    if (rate == Float(base, kZeroConstant)) {
        *out_r3 = body_b;
        return vl::AddF(clock, step);
    }
    const uint32_t centre_b = CollisionShapeCurrentCenter(base, b + kObjectShapeRecord);
    const uint32_t centre_a = CollisionShapeCurrentCenter(base, a + kObjectShapeRecord);
    vl::Vec3Difference(base, scratch + 80, centre_a, centre_b);
    const float length = vl::Vec3Length(base, scratch + 80);
    const uint32_t shape_b = Word(base, b + kObjectShape);
    const float radius_a = ShapeRadius(base, Word(base, a + kObjectShape));
    const float radius_b = ShapeRadius(base, shape_b);
    // The gap lies between the bounding spheres, not the boxes. With clock 10, distance 12, radii
    // 3 and 4 and a rate of 5, it is 12 - 7 = 5 and the result 10 + 5 / 5 = 11. Overlapping
    // spheres give a negative gap, and with a positive rate a time before the clock.
    const float gap = vl::SubF(length, vl::AddF(radius_b, radius_a));
    *out_r3 = shape_b;
    return vl::AddF(clock, vl::DivF(gap, rate));
}

void CollisionPairRespond(uint8_t* base, uint32_t a, uint32_t b, uint32_t contact, uint32_t scratch,
                          uint32_t* out_r3) {
    QEL_LOG_ONCE("sub_820BB868 CollisionPair::Respond");
    const uint32_t s = scratch;
    const uint32_t body_a = Word(base, a + kObjectBody), body_b = Word(base, b + kObjectBody);
    const uint32_t point = contact + kContactPoint, normal = contact + kContactNormal;
    // The four masks are independent: an object may be pushed without receiving an impulse, or the
    // reverse. The contact entries at the end are attempted in all cases.
    const bool push_a = Masked(base, a, kObjectPushOutMask, b);
    const bool push_b = Masked(base, b, kObjectPushOutMask, a);
    const float one = Float(base, kOneConstant), zero = Float(base, kZeroConstant);
    const float flip = Float(base, kFlipConstant);
    const float depth = vl::AddF(Float(base, kPushSlopConstant), Float(base, contact + kContactDepth));
    if ((push_a || push_b) && depth > zero) {
        // The push is shared by the other body's mass, so the lighter one moves further. With
        // masses a = 1 and b = 3 the inverse is 0.25, share_a 0.75 and share_b -0.25; a depth of
        // 0.4 moves a by 0.3 along the direction and b by 0.1 against it. If only one of two
        // movable objects is pushed, it still moves just its share.
        const float inverse = vl::DivF(one, vl::AddF(va::RigidBodyMass(base, body_b), va::RigidBodyMass(base, body_a)));
        const bool b_fixed = va::RigidBodyIsFixed(base, body_b) != 0;
        // Against a fixed body the other object takes the whole depth. If both are fixed, neither
        // branch below moves anything.
        const float share_a = b_fixed ? one : vl::MulF(va::RigidBodyMass(base, body_b), inverse);
        const bool a_fixed = va::RigidBodyIsFixed(base, body_a) != 0;
        float share_b = flip;
        float f1_left = 0.0f;
        if (!a_fixed) {
            share_b = -vl::MulF(va::RigidBodyMass(base, body_a), inverse);
            if (push_a) {
                vl::Vec4Scaled(base, s + 96, contact + kContactDirection, depth);
                vl::Vec4Scaled(base, s + 112, s + 96, share_a);
                car_physics::CollisionObjectTranslate(base, a, s + 112, s - car_physics::collision_object::kTranslateFrame,
                                                      f1_left);
            }
        }
        if (push_b && !b_fixed) {
            // The two temporaries swap roles compared with the push of a, so the order of these
            // calls decides which words stay in the frame.
            vl::Vec4Scaled(base, s + 112, contact + kContactDirection, depth);
            vl::Vec4Scaled(base, s + 96, s + 112, share_b);
            car_physics::CollisionObjectTranslate(base, b, s + 96, s - car_physics::collision_object::kTranslateFrame,
                                                  f1_left);
        }
    }
    const bool impulse_a = Masked(base, a, kObjectImpulseMask, b);
    const bool impulse_b = Masked(base, b, kObjectImpulseMask, a);
    // Stays zero when neither object takes an impulse, and the contact entries then record that
    // zero.
    float strength = zero;
    if (impulse_a || impulse_b) {
        SetWord(base, s + 92, Word(base, kZeroConstant));
        double impulse = 0.0;
        uint32_t r3_left = 0;
        // The solve has declined for a fixed body, so the native serves.
        car_physics::RigidBodyContactImpulseWith(base, body_a, point, normal, body_b, s - kImpulseWithFrame, &impulse,
                                                 &r3_left);
        // The impulse is narrowed to single precision before it is used. The force is scaled by
        // the impulse scale, whereas the contact entries receive the unscaled strength.
        strength = static_cast<float>(impulse);
        vl::Vec4Scaled(base, s + 112, normal, vl::MulF(Float(base, kImpulseScale), strength));
        vl::Vec4Copy(base, s + 80, s + 112);
        const uint32_t force_frame = s - car_physics::collision_object::kAccumulateForceFrame;
        if (impulse_a) car_physics::CollisionObjectAccumulateForce(base, a, point, s + 80, force_frame);
        if (impulse_b) {
            // b gets the same force at the same point, reversed by the flip constant.
            vl::Vec4Scaled(base, s + 112, s + 80, flip);
            car_physics::CollisionObjectAccumulateForce(base, b, point, s + 112, force_frame);
        }
    }
    // A result of 0 means there is no entry to fill: the contact goes unrecorded, but the pushes
    // and forces above stand. An entry names the other object and its groups, then holds the
    // point, the normal and the strength.
    if (const uint32_t c = car_physics::CollisionObjectAddContact(base, a); c != 0) {
        vl::Vec4Copy(base, c + 32, normal);
        vl::Vec4Copy(base, c + 16, point);
        SetFloat(base, c + 64, strength);
        SetWord(base, c + 0, b);
        SetWord(base, c + 4, Word(base, b + kObjectGroups));
    }
    *out_r3 = 0;
    // The mirror of the entry above: it names a and carries the normal reversed. `out_r3` depends
    // on this entry alone, being its address plus 16, or 0 without one.
    if (const uint32_t c = car_physics::CollisionObjectAddContact(base, b); c != 0) {
        vl::Vec4Scaled(base, s + 112, normal, flip);
        vl::Vec4Copy(base, c + 32, s + 112);
        vl::Vec4Copy(base, c + 16, point);
        SetFloat(base, c + 64, strength);
        SetWord(base, c + 0, a);
        SetWord(base, c + 4, Word(base, a + kObjectGroups));
        *out_r3 = c + 16;
    }
}

bool PairSolvable(const uint8_t* base, uint32_t pair) {
    const uint32_t a = Word(base, pair + kPairObjectA), b = Word(base, pair + kPairObjectB);
    for (uint32_t object : {a, b}) {
        // The three words are the record's shape, previous copy and current copy, so a record
        // whose copies are still 0 is left to the translated function unless IsBox accepts 0.
        for (uint32_t k = 0; k < 3; ++k) {
            if (!IsBox(base, Word(base, object + kObjectShapeRecord + 4 * k))) return false;
        }
    }
    // A patched table word would send the translated search elsewhere.
    if (Word(base, kBoxBoxImpactWord) != kBoxBoxFindImpact || Word(base, kBoxBoxPushOutWord) != kBoxBoxFindPushOut)
        return false;
    // An impulse in either direction rules out a fixed body on either side, since the response's
    // impulse native does not serve one. A pair that only pushes may still contain a fixed body.
    const bool impulses = Masked(base, a, kObjectImpulseMask, b) || Masked(base, b, kObjectImpulseMask, a);
    const auto fixed = [&](uint32_t object) { return guest::load_be<uint8_t>(base, Word(base, object + kObjectBody)) == 1; };
    return !(impulses && (fixed(a) || fixed(b)));
}

bool CollisionPairSolve(uint8_t* base, uint32_t pair, uint32_t scratch, uint32_t* out_r3) {
    // Must stay ahead of any write: the adapter runs the translated function after a false, and
    // that function starts from the beginning.
    if (!PairSolvable(base, pair)) return false;
    QEL_LOG_ONCE("sub_820BBE30 CollisionPair::Solve");
    const uint32_t s = scratch, query = s + kSolveQuery, contact = query + kQueryContact;
    const uint32_t a = Word(base, pair + kPairObjectA), b = Word(base, pair + kPairObjectB);
    QueryConstruct(base, query);
    QuerySetShapes(base, query, a + kObjectShapeRecord, b + kObjectShapeRecord);
    uint32_t separated = 0;
    QuerySeparated(base, query, pair + kPairSeparatingFaces, s - kSeparatedCallFrame, &separated);
    // Separated boxes end the solve with result 0 and no response.
    if (separated != 0) {
        *out_r3 = 0;
        return true;
    }
    uint32_t responded = 0, unused = 0;
    // At most ten impacts are answered. Finding none, or using up all ten, leads on to the
    // push-out stage; a response that SolveEnds accepts returns 1 at once.
    for (int i = 0; i < 10; ++i) {
        uint32_t found = 0;
        QueryFindImpact(base, query, &found);
        if (found == 0) break;
        CollisionPairRespond(base, a, b, contact, s - kRespondFrame, &unused);
        responded = 1;
        if (SolveEnds(base, a, b, query, s)) {
            *out_r3 = 1;
            return true;
        }
    }
    SetWord(base, s + kPushDirection + 12, Word(base, kZeroConstant));
    const uint32_t previous_b = CollisionShapePreviousCenter(base, b + kObjectShapeRecord);
    const uint32_t previous_a = CollisionShapePreviousCenter(base, a + kObjectShapeRecord);
    // The push direction runs from b's previous centre to a's, each axis scaled by both objects'
    // weights, so a zero weight on either side removes that axis. A difference of (2, 3, 0) with y
    // weighted 0 and the others 1 becomes (2, 0, 0), normalised to (1, 0, 0).
    vl::Vec3Difference(base, s + kCentres, previous_a, previous_b);
    vl::Vec4Copy(base, s + kPushDirection, s + kCentres);
    for (uint32_t k = 0; k < 3; ++k) {
        const float weight = vl::MulF(Float(base, b + kObjectWeights + 4 * k), Float(base, a + kObjectWeights + 4 * k));
        SetFloat(base, s + kPushDirection + 4 * k, vl::MulF(Float(base, s + kPushDirection + 4 * k), weight));
    }
    // Nearly coincident centres, or weights that cancel the difference, leave too short a vector
    // to normalise. The squared length is compared, and the replacement has the one constant in x
    // and zeros elsewhere.
    if (Float(base, kPushSlopConstant) > vl::Vec3Dot(base, s + kPushDirection, s + kPushDirection)) {
        for (uint32_t k = 4; k < 16; k += 4) SetWord(base, s + kFallback + k, Word(base, kZeroConstant));
        SetWord(base, s + kFallback, Word(base, kOneConstant));
        vl::Vec4Copy(base, s + kPushDirection, s + kFallback);
    }
    vl::Vec3NormalizeSelf(base, s + kPushDirection);
    // Up to three push-outs, all along the direction computed above, which is not renewed as the
    // objects move.
    for (int i = 0; i < 3; ++i) {
        uint32_t found = 0;
        QueryFindPushOut(base, query, s + kPushDirection, s - kSeparatedCallFrame, &found);
        // With nothing left to push out, the result tells whether any response took place,
        // counting the impact stage too.
        if (found == 0) {
            *out_r3 = responded;
            return true;
        }
        CollisionPairRespond(base, a, b, contact, s - kRespondFrame, &unused);
        responded = 1;
        if (SolveEnds(base, a, b, query, s)) break;
    }
    *out_r3 = 1;
    return true;
}

namespace {

// Registers are held as 64 bits; the guest address is the low 32.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

void AdaptNextCheckTime(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint32_t r3 = 0;
    // This native has no way to decline, so there is no fallback to the translated function as
    // there is for the solve.
    ctx.f1 = CollisionPairNextCheckTime(base, Low(ctx.r3), Low(ctx.r1) - kNextCheckTimeFrame, &r3);
    ctx.r3 = r3;
}

void AdaptSolve(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    uint32_t result = 0;
    // `ctx.r3` still holds the pair when the native declines, because the result goes to a local
    // first. The translated function therefore receives its original argument.
    if (!CollisionPairSolve(base, Low(ctx.r3), Low(ctx.r1) - kSolveFrame, &result)) {
        __imp__sub_820BBE30(ctx, base);
        return;
    }
    ctx.r3 = result;
}

}  // namespace

QEL_OVERRIDE(sub_820BBB20, native_collision, (&AdaptNextCheckTime))
QEL_OVERRIDE(sub_820BBE30, native_collision, (&AdaptSolve))

}  // namespace collision
