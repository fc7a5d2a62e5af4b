// Translated functions: the racer snapshot block's constructors and saves.
// sub_82104C20 RacerSnapshot::RacerSnapshot gives lane 3 of every vector
// member of the 5,232-byte block its title constant (K30 in the five track
// records, K34 elsewhere) through the vehicle section's, the collision
// section's and the shape record's constructors; sub_82104538
// RacerSnapshot::Save copies one car's live records into the block section
// by section: the vehicle's track words and positions, its rigid body, its
// physics fields, and its collision object with the object's two shapes.
// The field rows are records/racer_snapshot_block.h.
//
// Frames: the functions that call keep LR at the caller's r1 - 8 and r31 (the
// block or section) at -16, r30 (the live record) at -24 where they have
// one; 96 bytes with one saved register, 112 with two. The shape record's
// and the vehicle section's constructors are leaves. Each call's return
// address is the function's address + 8 x (its number + 1).
//
// Floats move through f0 by lfs/stfs, which keep every bit pattern (a
// signalling NaN stays signalling, a denormal is held normalised in the
// register and stored back as it was) as long as the host's flush bits are
// clear: the functions that move floats enter scalar mode first, as the
// guest's scalar unit never flushes.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "racer_snapshot_steps.h"
#include "records/racer_snapshot_block.h"
#include "records/racer_snapshots.h"
#include "records/vehicle.h"

using namespace ppc_ops;

namespace {

namespace rs = racer_snapshot;
namespace rsb = racer_snapshot_block;
using racer_snapshot_steps::CallsOf;
using racer_snapshot_steps::CloseSection;
using racer_snapshot_steps::OpenSection;
using racer_snapshot_steps::Returns;

constexpr uint32_t kOneSavedFrame = 96;

constexpr uint32_t kRacerSnapshotCtor = 0x82104C20u;
constexpr uint32_t kCollisionCtor = 0x82104690u;
constexpr uint32_t kRacerSave = 0x82104538u;
constexpr uint32_t kTrackSave = 0x82104380u;
constexpr uint32_t kBodySave = 0x821039F0u;
constexpr uint32_t kVehicleSave = 0x821034B8u;
constexpr uint32_t kCollisionSave = 0x821033F0u;
constexpr uint32_t kShapeSave = 0x82103300u;

// The return addresses stay inside each function (the next function's
// address is its end).
static_assert(kTrackSave + 8 * (CallsOf(rsb::track::kRows) + 1) < 0x821043F0u);
static_assert(kBodySave + 8 * (CallsOf(rsb::body::kRows) + 1) < 0x82103B50u);
static_assert(kVehicleSave + 8 * (CallsOf(rsb::vehicle::kRows) + 1) < 0x821039F0u);
static_assert(kShapeSave + 8 * (CallsOf(rsb::shape::kRows) + 1) < 0x821033F0u);
static_assert(kCollisionSave + 8 * (CallsOf(rsb::collision::kHeadRows) + CallsOf(rsb::collision::kTailRows) + 3) <
              0x821034B8u);

}  // namespace

// sub_821042A0 ShapeSnapshot::ShapeSnapshot(r3 record): K34 in lane 3 of its
// 20 vectors; r3 the record.
PPC_FUNC_IMPL(__imp__sub_821042A0) {
    EnterScalar(ctx);
    racer_snapshot_steps::LoadLaneConstant(ctx, base, kZero);
    racer_snapshot_steps::StoreLanes(ctx, base, rsb::shape::kRows, ctx.r3);
}

// sub_82104690 CollisionSnapshot::CollisionSnapshot(r3 section): the two
// shape records' constructors on +16 and +480, then K34 in lane 3 of the
// section's six own vectors; r3 the section.
PPC_FUNC_IMPL(__imp__sub_82104690) {
    guest_frames::Open(ctx, base, kOneSavedFrame, 1);
    ctx.r31 = ctx.r3;
    Returns returns(kCollisionCtor);
    ctx.r3 = U32(ctx.r31 + rsb::collision::kShapeA);  // addi r3,r31,16
    ctx.lr = returns.Next();
    sub_821042A0(ctx, base);
    ctx.r3 = U32(ctx.r31 + rsb::collision::kShapeB);  // addi r3,r31,480
    ctx.lr = returns.Next();
    sub_821042A0(ctx, base);
    EnterScalar(ctx);
    racer_snapshot_steps::LoadLaneConstant(ctx, base, kZero);
    racer_snapshot_steps::StoreLanes(ctx, base, rsb::collision::kHeadRows, ctx.r31);
    racer_snapshot_steps::StoreLanes(ctx, base, rsb::collision::kTailRows, ctx.r31);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kOneSavedFrame, 1);
}

// sub_82102888 VehicleSnapshot::VehicleSnapshot(r3 section): K34 in lane 3
// of its 63 vectors (the wheels' and the wheel records' among them); r3 the
// section.
PPC_FUNC_IMPL(__imp__sub_82102888) {
    EnterScalar(ctx);
    racer_snapshot_steps::LoadLaneConstant(ctx, base, kZero);
    racer_snapshot_steps::StoreLanes(ctx, base, rsb::vehicle::kRows, ctx.r3);
}

// sub_82104C20 RacerSnapshot::RacerSnapshot(r3 block): K30 in lane 3 of the
// track records' 20 vectors, K34 in the body section's 14, then the vehicle
// section's and the collision section's constructors; r3 the block.
PPC_FUNC_IMPL(__imp__sub_82104C20) {
    guest_frames::Open(ctx, base, kOneSavedFrame, 1);
    ctx.r31 = ctx.r3;
    EnterScalar(ctx);
    racer_snapshot_steps::LoadLaneConstant(ctx, base, kOne);
    for (const uint32_t record : rsb::track::kRecords)
        for (const uint32_t v : rsb::kTrackPositionVectors)
            racer_snapshot_steps::StoreLane(ctx, base, ctx.r31, rsb::track::kSection + record + v);
    racer_snapshot_steps::LoadLaneConstant(ctx, base, kZero);
    racer_snapshot_steps::StoreLanes(ctx, base, rsb::body::kRows, U32(ctx.r31 + rsb::body::kSection));
    Returns returns(kRacerSnapshotCtor);
    ctx.r3 = U32(ctx.r31 + rs::kVehicle);  // addi r3,r31,1136
    ctx.lr = returns.Next();
    sub_82102888(ctx, base);
    ctx.r3 = U32(ctx.r31 + rs::kCollision);  // addi r3,r31,4080
    ctx.lr = returns.Next();
    sub_82104690(ctx, base);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kOneSavedFrame, 1);
}

// sub_82104380 TrackSnapshot::Save(r3 section, r4 vehicle): the flags word
// +6148, the word +6152, the route state to the record's end (+6160..+6271)
// by memcpy and the five track positions.
PPC_FUNC_IMPL(__imp__sub_82104380) {
    OpenSection(ctx, base);
    Returns returns(kTrackSave);
    racer_snapshot_steps::SaveRows(ctx, base, rsb::track::kRows, returns);
    CloseSection(ctx, base);
}

// sub_821039F0 BodySnapshot::Save(r3 section, r4 body): the body's fields at
// their own offsets.
PPC_FUNC_IMPL(__imp__sub_821039F0) {
    OpenSection(ctx, base);
    EnterScalar(ctx);
    Returns returns(kBodySave);
    racer_snapshot_steps::SaveRows(ctx, base, rsb::body::kRows, returns);
    CloseSection(ctx, base);
}

// sub_821034B8 VehicleSnapshot::Save(r3 section, r4 vehicle): the vehicle's
// physics fields, its four wheels and two wheel records.
PPC_FUNC_IMPL(__imp__sub_821034B8) {
    OpenSection(ctx, base);
    EnterScalar(ctx);
    Returns returns(kVehicleSave);
    racer_snapshot_steps::SaveRows(ctx, base, rsb::vehicle::kRows, returns);
    CloseSection(ctx, base);
}

// sub_82103300 ShapeSnapshot::Save(r3 record, r4 shape): the shape's fields,
// then its unsigned half-word +112 as the record's word +448.
PPC_FUNC_IMPL(__imp__sub_82103300) {
    OpenSection(ctx, base);
    EnterScalar(ctx);
    Returns returns(kShapeSave);
    racer_snapshot_steps::SaveRows(ctx, base, rsb::shape::kRows, returns);
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r30) + rsb::shape::kShapeHalf);  // lhz r11,112(r30)
    PPC_STORE_U32(U32(ctx.r31) + rsb::shape::kHalfWord, ctx.r11);   // stw r11,448(r31)
    CloseSection(ctx, base);
}

// sub_821033F0 CollisionSnapshot::Save(r3 section, r4 object): with no
// object only the flag word 0 and nothing else; else the flag 1, the
// vectors +944 and +960, the matrix +976 and the float +1040, the two shape
// records from the shapes at object +36 and +40, and the fields from +1056.
PPC_FUNC_IMPL(__imp__sub_821033F0) {
    OpenSection(ctx, base);
    if (U32(ctx.r30) == 0) {                                          // cmplwi r30,0; bne
        ctx.r11 = 0;                                                  // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + rsb::collision::kFlag, ctx.r11); // stw r11,0(r31)
        CloseSection(ctx, base);
        return;
    }
    EnterScalar(ctx);
    ctx.r11 = 1;                                                      // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + rsb::collision::kFlag, ctx.r11);     // stw r11,0(r31)
    Returns returns(kCollisionSave);
    racer_snapshot_steps::SaveRows(ctx, base, rsb::collision::kHeadRows, returns);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + rsb::collision::kObjectShapeA);  // lwz r4,36(r30)
    ctx.r3 = U32(ctx.r31 + rsb::collision::kShapeA);                      // addi r3,r31,16
    ctx.lr = returns.Next();
    sub_82103300(ctx, base);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + rsb::collision::kObjectShapeB);  // lwz r4,40(r30)
    ctx.r3 = U32(ctx.r31 + rsb::collision::kShapeB);                      // addi r3,r31,480
    ctx.lr = returns.Next();
    sub_82103300(ctx, base);
    racer_snapshot_steps::SaveRows(ctx, base, rsb::collision::kTailRows, returns);
    CloseSection(ctx, base);
}

// sub_82104538 RacerSnapshot::Save(r3 block, r4 vehicle): the track section
// from the vehicle, the body section from the body (vehicle +336), the
// vehicle section from the vehicle, the collision section from the
// collision object (vehicle +340), in that order.
PPC_FUNC_IMPL(__imp__sub_82104538) {
    OpenSection(ctx, base);
    Returns returns(kRacerSave);
    ctx.r4 = ctx.r30;
    ctx.r3 = U32(ctx.r31 + rs::kTrack);
    ctx.lr = returns.Next();
    sub_82104380(ctx, base);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + vehicles::record::kBody);  // lwz r4,336(r30)
    ctx.r3 = U32(ctx.r31 + rs::kBody);          // addi r3,r31,608
    ctx.lr = returns.Next();
    sub_821039F0(ctx, base);
    ctx.r4 = ctx.r30;
    ctx.r3 = U32(ctx.r31 + rs::kVehicle);       // addi r3,r31,1136
    ctx.lr = returns.Next();
    sub_821034B8(ctx, base);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + vehicles::record::kCollisionObject);  // lwz r4,340(r30)
    ctx.r3 = U32(ctx.r31 + rs::kCollision);     // addi r3,r31,4080
    ctx.lr = returns.Next();
    sub_821033F0(ctx, base);
    CloseSection(ctx, base);
}
