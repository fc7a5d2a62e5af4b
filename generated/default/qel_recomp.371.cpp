// Translated functions: the collision world's step. Every object's shape is
// re-placed at its body and its contacts dropped, the pairs whose time has
// come are solved in up to three passes (each pass's translations applied to
// the bodies at its end), every object meets the course through the wall and
// ground queries, and the forces the pair responses gathered become impulses.
// The world is the record the word at 0x826C2D88 names.
#include "qel_pch.h"

#include "car_physics/collision_step.h"
#include "car_physics/collision_world.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

namespace cs = car_physics::step;
namespace cw = car_physics::world;

using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
constexpr int32_t kClock = cs::kClockGlobal & 0xFFFF;
constexpr int32_t kStepTime = cs::kStepTimeGlobal & 0xFFFF;
constexpr int32_t kWorld = cw::kWorldGlobal & 0xFFFF;

// std r11 with the high word 0 and the count, lfd, fcfid, frsp: an unsigned
// word as a single, through the frame's +80 doubleword.
double UnsignedToSingle(PPCContext& ctx, uint8_t* base, uint32_t value) {
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
    PPC_STORE_U32(ctx.r1 + 84, value);
    const uint64_t bits = PPC_LOAD_U64(ctx.r1 + 80);
    return Frsp(static_cast<double>(static_cast<int64_t>(bits)));
}

}  // namespace

// sub_820B92C8 CollisionWorld::Step(f1 step time): a 160-byte frame keeps r29
// to r31 and f31 (the step time); S+80 the count's conversion, S+96 and S+112
// the moment scaled by the average and by the object's moment scale.
PPC_FUNC_IMPL(__imp__sub_820B92C8) {
    EnterScalar(ctx);
    Open(ctx, base, cs::kStepFrame, 3, 1);
    ctx.f31 = ctx.f1;
    ctx.r11 = kGlobalsHigh;
    ctx.r31 = PPC_LOAD_U32(ctx.r11 + kWorld);
    // qel-fix: without a world the title's step writes its counts into guest
    // page 0 and walks the list that page 0 names; nothing is stepped,
    // reported once.
    if (static_cast<uint32_t>(ctx.r31) == 0) {
        car_physics::ReportNoWorld(cw::NoWorld::kStep);
        Close(ctx, base, cs::kStepFrame, 3, 1);
        return;
    }
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + cw::kContactCount, ctx.r10);
    ctx.r9 = 1;
    PPC_STORE_U32(ctx.r31 + cw::kStepping, ctx.r9);
    // Every shape at its body's matrix (unless kept), its contacts dropped.
    for (ctx.r30 = PPC_LOAD_U32(ctx.r31 + cw::kActiveObjects); static_cast<uint32_t>(ctx.r30) != 0;
         ctx.r30 = PPC_LOAD_U32(ctx.r30 + cw::kObjectNext)) {
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + cs::kKeepPlacement);
        if (static_cast<uint32_t>(ctx.r11) == 0) {
            ctx.r3 = PPC_LOAD_U32(ctx.r30 + cs::kBody);
            ctx.lr = 0x820B9318;
            sub_820B6930(ctx, base);  // RigidBody::Matrix
            ctx.r4 = ctx.r3;
            ctx.r3 = static_cast<uint32_t>(ctx.r30 + cw::kObjectShapeRecord);
            ctx.lr = 0x820B9324;
            sub_820BB758(ctx, base);  // CollisionShape::Place
        }
        ctx.r10 = 0;
        PPC_STORE_U32(ctx.r30 + cs::kFirstContact, ctx.r10);
    }
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    if (!(ctx.f31 == ctx.f0)) {  // fcmpu cr6,f31,f0; beq cr6 (a NaN solves)
        ctx.f1 = ctx.f31;
        ctx.lr = 0x820B9344;
        sub_820B87B0(ctx, base);  // CollisionWorld::SolvePairs
    }
    ctx.lr = 0x820B9348;
    sub_820B89F0(ctx, base);  // CollisionWorld::CollideWithTrack
    // The pair responses' forces and moments as impulses on the bodies.
    for (ctx.r30 = PPC_LOAD_U32(ctx.r31 + cw::kActiveObjects); static_cast<uint32_t>(ctx.r30) != 0;
         ctx.r30 = PPC_LOAD_U32(ctx.r30 + cw::kObjectNext)) {
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + cs::kFirstContact);
        if (static_cast<uint32_t>(ctx.r11) == 0) continue;
        ctx.r29 = PPC_LOAD_U32(ctx.r30 + cs::kForceCount);
        if (static_cast<uint32_t>(ctx.r29) == 0) continue;
        ctx.r4 = static_cast<uint32_t>(ctx.r30 + cs::kLargestForce);
        ctx.r3 = PPC_LOAD_U32(ctx.r30 + cs::kBody);
        ctx.lr = 0x820B9378;
        sub_820B6958(ctx, base);  // RigidBody::AddForce
        ctx.f0 = UnsignedToSingle(ctx, base, static_cast<uint32_t>(ctx.r29));
        ctx.r11 = kConstantsHigh;
        ctx.f13 = Lfs(base, ctx.r11 + kOne);
        ctx.f1 = Fdivs(ctx.f13, ctx.f0);
        ctx.r4 = static_cast<uint32_t>(ctx.r30 + cs::kMoment);
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + 96);
        ctx.lr = 0x820B93A0;
        sub_822944B0(ctx, base);  // Vec3::ScaledCopy
        ctx.f1 = Lfs(base, ctx.r30 + cs::kMomentScale);
        ctx.r4 = static_cast<uint32_t>(ctx.r1 + 96);
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + 112);
        ctx.lr = 0x820B93B0;
        sub_822944B0(ctx, base);
        ctx.r4 = static_cast<uint32_t>(ctx.r1 + 112);
        ctx.r3 = PPC_LOAD_U32(ctx.r30 + cs::kBody);
        ctx.lr = 0x820B93BC;
        sub_820B6960(ctx, base);  // RigidBody::AddTorque
        ctx.r11 = kConstantsHigh;
        ctx.f1 = Lfs(base, ctx.r11 + kOne);
        ctx.r3 = PPC_LOAD_U32(ctx.r30 + cs::kBody);
        ctx.lr = 0x820B93CC;
        sub_820B75B8(ctx, base);  // RigidBody::ApplyImpulses
    }
    // The accumulators of the objects that gathered any start again.
    for (ctx.r30 = PPC_LOAD_U32(ctx.r31 + cw::kActiveObjects); static_cast<uint32_t>(ctx.r30) != 0;
         ctx.r30 = PPC_LOAD_U32(ctx.r30 + cw::kObjectNext)) {
        ctx.r10 = 0;
        PPC_STORE_U32(ctx.r30 + cs::kPlaced, ctx.r10);
        ctx.r9 = PPC_LOAD_U32(ctx.r30 + cs::kForceCount);
        if (static_cast<uint32_t>(ctx.r9) == 0) continue;
        ctx.r7 = cs::kZeroVector;
        CopyWords(ctx, base, ctx.r30 + cs::kLargestForce, ctx.r7);
        CopyWords(ctx, base, ctx.r30 + cs::kMoment, ctx.r7);
        ctx.r10 = 0;
        PPC_STORE_U32(ctx.r30 + cs::kForceCount, ctx.r10);
    }
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + cw::kStepping, ctx.r10);
    Close(ctx, base, cs::kStepFrame, 3, 1);
}

// sub_820B87B0 CollisionWorld::SolvePairs(f1 step time): the clock advances
// (and wraps with every pair's check time), then up to three passes over the
// pair array. A 176-byte frame keeps r26 to r31; S+80 and S+96 the two
// centres of mass before a pair's solve, S+112 a body's moved centre.
PPC_FUNC_IMPL(__imp__sub_820B87B0) {
    EnterScalar(ctx);
    Open(ctx, base, cs::kSolvePairsFrame, 6);
    ctx.r31 = kGlobalsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + kClock);
    ctx.f0 = Fadds(ctx.f0, ctx.f1);
    Stfs(base, ctx.r31 + kClock, ctx.f0);
    ctx.f13 = Frsp(ctx.f1);
    Stfs(base, ctx.r31 + kStepTime, ctx.f13);
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + kWorld);
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + (cs::kWrapConstant & 0xFFFF));
    if (ctx.f0 > ctx.f12) {
        ctx.f0 = Fsubs(ctx.f0, ctx.f12);
        Stfs(base, ctx.r31 + kClock, ctx.f0);
        ctx.r9 = PPC_LOAD_U32(ctx.r30 + cw::kPairs);
        for (ctx.r10 = 0; static_cast<uint32_t>(ctx.r10) < static_cast<uint32_t>(PPC_LOAD_U32(ctx.r30 + cw::kPairCount));
             ctx.r10 = static_cast<uint32_t>(ctx.r10 + 1), ctx.r9 = static_cast<uint32_t>(ctx.r9 + cw::kPairSize)) {
            ctx.f11 = Lfs(base, ctx.r9 + 28);
            ctx.f11 = Fsubs(ctx.f11, ctx.f12);
            Stfs(base, ctx.r9 + 28, ctx.f11);
        }
    }
    for (ctx.r26 = 0; static_cast<uint32_t>(ctx.r26) < 3; ctx.r26 = static_cast<uint32_t>(ctx.r26 + 1)) {
        // Every object's translation starts at the zero vector.
        for (ctx.r29 = PPC_LOAD_U32(ctx.r30 + cw::kActiveObjects); static_cast<uint32_t>(ctx.r29) != 0;
             ctx.r29 = PPC_LOAD_U32(ctx.r29 + cw::kObjectNext)) {
            ctx.r7 = cs::kZeroVector;
            CopyWords(ctx, base, ctx.r29 + cs::kTranslation, ctx.r7);
        }
        ctx.r27 = 0;  // pairs touched in this pass
        ctx.r28 = 0;  // the slot
        for (; static_cast<uint32_t>(ctx.r28) < static_cast<uint32_t>(PPC_LOAD_U32(ctx.r30 + cw::kPairCount));
             ctx.r28 = static_cast<uint32_t>(ctx.r28 + 1)) {
            ctx.r29 = PPC_LOAD_U32(ctx.r30 + cw::kPairs);
            ctx.r29 = static_cast<uint32_t>(ctx.r29 + (static_cast<uint32_t>(ctx.r28) << 5));
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + 16);
            ctx.r10 = PPC_LOAD_U32(ctx.r29 + 20);
            ctx.r9 = PPC_LOAD_U32(ctx.r11 + cs::kPlaced);
            ctx.r8 = PPC_LOAD_U32(ctx.r10 + cs::kPlaced);
            if (static_cast<uint32_t>(ctx.r9) == 0 && static_cast<uint32_t>(ctx.r8) == 0) {
                ctx.f0 = Lfs(base, ctx.r29 + 28);
                ctx.f13 = Lfs(base, ctx.r31 + kClock);
                if (ctx.f0 > ctx.f13) continue;
            }
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820B8878;
            sub_820BBB20(ctx, base);  // CollisionPair::NextCheckTime
            Stfs(base, ctx.r29 + 28, ctx.f1);
            ctx.f0 = Lfs(base, ctx.r31 + kStepTime);
            ctx.f13 = Lfs(base, ctx.r31 + kClock);
            ctx.f0 = Fadds(ctx.f0, ctx.f13);
            if (!(Frsp(ctx.f1) < ctx.f0)) continue;
            ctx.r11 = kConstantsHigh;
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
            PPC_STORE_U32(ctx.r1 + 92, ctx.r10);
            PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + 16);
            ctx.r3 = PPC_LOAD_U32(ctx.r11 + cs::kBody);
            ctx.lr = 0x820B88B4;
            sub_820B8D00(ctx, base);  // Contact::Position: the centre of mass
            CopyWords(ctx, base, ctx.r1 + 80, ctx.r3);
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + 20);
            ctx.r3 = PPC_LOAD_U32(ctx.r11 + cs::kBody);
            ctx.lr = 0x820B88D4;
            sub_820B8D00(ctx, base);
            CopyWords(ctx, base, ctx.r1 + 96, ctx.r3);
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820B88F8;
            sub_820BBE30(ctx, base);  // CollisionPair::Solve
            if (static_cast<uint32_t>(ctx.r3) == 0) continue;
            ctx.r27 = static_cast<uint32_t>(ctx.r27 + 1);
            ctx.r3 = PPC_LOAD_U32(ctx.r29 + 16);
            ctx.lr = 0x820B8910;
            sub_820B8548(ctx, base);  // CollisionObject::CollideWithTrack
            ctx.r3 = PPC_LOAD_U32(ctx.r29 + 20);
            ctx.lr = 0x820B8918;
            sub_820B8548(ctx, base);
            // The bodies back where they were; the responses' moves stay in
            // the shapes and the objects' translations.
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + 16);
            ctx.r4 = static_cast<uint32_t>(ctx.r1 + 80);
            ctx.r3 = PPC_LOAD_U32(ctx.r11 + cs::kBody);
            ctx.lr = 0x820B8928;
            sub_820B71B0(ctx, base);  // RigidBody::SetCenterOfMassPosition
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + 20);
            ctx.r4 = static_cast<uint32_t>(ctx.r1 + 96);
            ctx.r3 = PPC_LOAD_U32(ctx.r11 + cs::kBody);
            ctx.lr = 0x820B8938;
            sub_820B71B0(ctx, base);
        }
        if (static_cast<uint32_t>(ctx.r27) == 0) break;
        // The pass's translations, weighted per axis, move the bodies.
        for (ctx.r29 = PPC_LOAD_U32(ctx.r30 + cw::kActiveObjects); static_cast<uint32_t>(ctx.r29) != 0;
             ctx.r29 = PPC_LOAD_U32(ctx.r29 + cw::kObjectNext)) {
            for (int32_t k = 0; k < 12; k += 4) {
                ctx.f0 = Lfs(base, ctx.r29 + cs::kTranslation + k);
                ctx.f13 = Lfs(base, ctx.r29 + cs::kWeights + k);
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                Stfs(base, ctx.r29 + cs::kTranslation + k, ctx.f0);
            }
            ctx.r3 = PPC_LOAD_U32(ctx.r29 + cs::kBody);
            ctx.lr = 0x820B89A0;
            sub_820B8D00(ctx, base);  // Contact::Position
            ctx.r4 = ctx.r3;
            ctx.r5 = static_cast<uint32_t>(ctx.r29 + cs::kTranslation);
            ctx.r3 = static_cast<uint32_t>(ctx.r1 + 112);
            ctx.lr = 0x820B89B0;
            sub_822942A0(ctx, base);  // Vec3::Sum
            ctx.r4 = static_cast<uint32_t>(ctx.r1 + 112);
            ctx.r3 = PPC_LOAD_U32(ctx.r29 + cs::kBody);
            ctx.lr = 0x820B89BC;
            sub_820B71B0(ctx, base);  // RigidBody::SetCenterOfMassPosition
        }
    }
    Close(ctx, base, cs::kSolvePairsFrame, 6);
}

// sub_820B89F0 CollisionWorld::CollideWithTrack(): every object of the world
// not kept off the track meets the course. A 112-byte frame keeps r31.
PPC_FUNC_IMPL(__imp__sub_820B89F0) {
    Open(ctx, base, cs::kWorldTrackFrame, 1);
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kWorld);
    for (ctx.r31 = PPC_LOAD_U32(ctx.r11 + cw::kActiveObjects); static_cast<uint32_t>(ctx.r31) != 0;
         ctx.r31 = PPC_LOAD_U32(ctx.r31 + cw::kObjectNext)) {
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + cs::kOffTrack);
        if (static_cast<uint32_t>(ctx.r10) != 0) continue;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B8A24;
        sub_820B8548(ctx, base);  // CollisionObject::CollideWithTrack
    }
    Close(ctx, base, cs::kWorldTrackFrame, 1);
}

// sub_820B8548 CollisionObject::CollideWithTrack(r3 object): the wall query
// on the object's shape record, then the ground query on its current placed
// copy, each into the world's hit buffer and answered when it found hits.
// A 112-byte frame keeps r30 and r31; S+80 the wall word.
PPC_FUNC_IMPL(__imp__sub_820B8548) {
    Open(ctx, base, cs::kObjectTrackFrame, 2);
    ctx.r31 = ctx.r3;
    for (const auto& [query, wall] : {std::pair{cw::kWallQueryGlobal, 1u}, {cw::kGroundQueryGlobal, 0u}}) {
        ctx.r11 = kGlobalsHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kWorld);
        ctx.r3 = PPC_LOAD_U32(ctx.r10 + cw::kHitBuffer);
        ctx.r5 = PPC_LOAD_U32(ctx.r31 + 248);
        if (wall != 0) ctx.r4 = static_cast<uint32_t>(ctx.r31 + cw::kObjectShapeRecord);
        else ctx.r4 = PPC_LOAD_U32(ctx.r31 + cs::kRecordCurrent);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + (query & 0xFFFF));
        ctx.ctr = ctx.r9;
        ctx.lr = wall != 0 ? 0x820B8584 : 0x820B85BC;
        PPC_CALL_INDIRECT_FUNC(ctx.ctr);  // the course's wall or ground query
        ctx.r30 = static_cast<uint32_t>(ctx.r3);
        if (static_cast<uint32_t>(ctx.r30) == 0) continue;
        ctx.r11 = kGlobalsHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kWorld);
        // qel-fix: the title hands the query's count to the merge unchecked,
        // which copies that many 80-byte records out of a buffer of +60: the
        // count is cut to the buffer, with one error line.
        ctx.r9 = PPC_LOAD_U32(ctx.r10 + cw::kHitRecords);
        ctx.r30 = car_physics::ClampTrackHits(static_cast<uint32_t>(ctx.r30), static_cast<uint32_t>(ctx.r9));
        ctx.r8 = wall;
        PPC_STORE_U32(ctx.r1 + 80, ctx.r8);
        ctx.r6 = static_cast<uint32_t>(ctx.r1 + 80);
        ctx.r5 = ctx.r30;
        ctx.r4 = PPC_LOAD_U32(ctx.r10 + cw::kHitBuffer);
        ctx.r3 = ctx.r31;
        ctx.lr = wall != 0 ? 0x820B85A0 : 0x820B85D8;
        sub_820B81C8(ctx, base);  // CollisionObject::RespondToTrack
    }
    Close(ctx, base, cs::kObjectTrackFrame, 2);
}

