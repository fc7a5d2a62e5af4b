// Translated functions: the racer snapshot block's restores and copies.
// sub_821044D8 RacerSnapshot::Restore puts a block back into one car's live
// records section by section (the mirror of Save: the same fields in the
// same order, block to live); the collision section does so only when it
// holds a collision object and the car has one, and makes the object's own
// shape its current one. sub_82104BC0 RacerSnapshot::Copy copies every
// field a Save writes from one block to another at the same offsets. The
// field rows are records/racer_snapshot_block.h.
//
// Frames: LR at the caller's r1 - 8, r31 (the block or section, for a copy
// the destination) at -16 and r30 (the live record, for a copy the source)
// at -24, in 112 bytes. Each call's return address is the function's
// address + 8 x (its number + 1). Floats move through f0 by lfs/stfs after
// entering scalar mode (see qel_recomp.672.cpp).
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
namespace col = racer_snapshot_block::collision;
using racer_snapshot_steps::CallsOf;
using racer_snapshot_steps::CloseSection;
using racer_snapshot_steps::OpenSection;
using racer_snapshot_steps::Returns;

constexpr uint32_t kRacerRestore = 0x821044D8u;
constexpr uint32_t kTrackRestore = 0x82104310u;
constexpr uint32_t kBodyRestore = 0x821031A0u;
constexpr uint32_t kVehicleRestore = 0x82102C60u;
constexpr uint32_t kCollisionRestore = 0x82102B98u;
constexpr uint32_t kShapeRestore = 0x82102AA8u;
constexpr uint32_t kRacerCopy = 0x82104BC0u;
constexpr uint32_t kTrackCopy = 0x821043F0u;
constexpr uint32_t kBodyCopy = 0x82103B50u;
constexpr uint32_t kVehicleCopy = 0x82103CB8u;
constexpr uint32_t kCollisionCopy = 0x82104598u;
constexpr uint32_t kCopyShapes = 0x82104460u;
constexpr uint32_t kShapeCopy = 0x821041C0u;

// The return addresses stay inside each function (the next function's
// address is its end; CollisionSnapshot::Copy's is RacerSnapshots::Destroy
// at 0x82104630).
constexpr uint32_t kCollisionCalls = CallsOf(col::kHeadRows) + CallsOf(col::kTailRows) + 2;
static_assert(kTrackRestore + 8 * (CallsOf(rsb::track::kRows) + 1) < 0x82104380u);
static_assert(kBodyRestore + 8 * (CallsOf(rsb::body::kRows) + 1) < 0x82103300u);
static_assert(kVehicleRestore + 8 * (CallsOf(rsb::vehicle::kRows) + 1) < 0x821031A0u);
static_assert(kShapeRestore + 8 * (CallsOf(rsb::shape::kRows) + 1) < 0x82102B98u);
static_assert(kCollisionRestore + 8 * (kCollisionCalls + 1) < 0x82102C60u);
static_assert(kTrackCopy + 8 * (CallsOf(rsb::track::kRows) + 1) < 0x82104460u);
static_assert(kBodyCopy + 8 * (CallsOf(rsb::body::kRows) + 1) < 0x82103CB8u);
static_assert(kVehicleCopy + 8 * (CallsOf(rsb::vehicle::kRows) + 1) < 0x821041C0u);
static_assert(kShapeCopy + 8 * (CallsOf(rsb::shape::kRows) + 1) < 0x821042A0u);
static_assert(kCopyShapes + 8 * (CallsOf(col::kHeadRows) + 3) < 0x821044D8u);
static_assert(kCollisionCopy + 8 * (CallsOf(col::kTailRows) + 2) < 0x82104630u);

// r3 := r31 + to, r4 := r30 + from or the word there; bl.
void CallOnSections(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t to, uint32_t from, Returns& returns) {
    ctx.r4 = U32(ctx.r30 + from);
    ctx.r3 = U32(ctx.r31 + to);
    ctx.lr = returns.Next();
    callee(ctx, base);
}

void CallOnWord(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t to, uint32_t word, Returns& returns) {
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + word);  // lwz r4,<word>(r30)
    ctx.r3 = U32(ctx.r31 + to);                  // addi r3,r31,<to>
    ctx.lr = returns.Next();
    callee(ctx, base);
}

}  // namespace

// sub_82104310 TrackSnapshot::Restore(r3 section, r4 vehicle).
PPC_FUNC_IMPL(__imp__sub_82104310) {
    OpenSection(ctx, base);
    Returns returns(kTrackRestore);
    racer_snapshot_steps::RestoreRows(ctx, base, rsb::track::kRows, returns);
    CloseSection(ctx, base);
}

// sub_821031A0 BodySnapshot::Restore(r3 section, r4 body).
PPC_FUNC_IMPL(__imp__sub_821031A0) {
    OpenSection(ctx, base);
    EnterScalar(ctx);
    Returns returns(kBodyRestore);
    racer_snapshot_steps::RestoreRows(ctx, base, rsb::body::kRows, returns);
    CloseSection(ctx, base);
}

// sub_82102C60 VehicleSnapshot::Restore(r3 section, r4 vehicle).
PPC_FUNC_IMPL(__imp__sub_82102C60) {
    OpenSection(ctx, base);
    EnterScalar(ctx);
    Returns returns(kVehicleRestore);
    racer_snapshot_steps::RestoreRows(ctx, base, rsb::vehicle::kRows, returns);
    CloseSection(ctx, base);
}

// sub_82102AA8 ShapeSnapshot::Restore(r3 record, r4 shape): the shape's
// fields, then the low half of the record's word +448 as its half-word +112.
PPC_FUNC_IMPL(__imp__sub_82102AA8) {
    OpenSection(ctx, base);
    EnterScalar(ctx);
    Returns returns(kShapeRestore);
    racer_snapshot_steps::RestoreRows(ctx, base, rsb::shape::kRows, returns);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rsb::shape::kHalfWord);  // lwz r11,448(r31)
    PPC_STORE_U16(U32(ctx.r30) + rsb::shape::kShapeHalf, ctx.r11);  // sth r11,112(r30)
    CloseSection(ctx, base);
}

// sub_82102B98 CollisionSnapshot::Restore(r3 section, r4 object): nothing
// unless the section's flag and the object are both non-zero; then the
// object's vectors +48, +64, its matrix +80 and float +144, its current
// shape (+32) set to its own (+20), the two shapes from their records, and
// the fields from +160.
PPC_FUNC_IMPL(__imp__sub_82102B98) {
    OpenSection(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + col::kFlag);  // lwz r11,0(r31)
    if (U32(ctx.r11) == 0 || U32(ctx.r30) == 0) {       // cmplwi r11,0; beq; cmplwi r30,0; beq
        CloseSection(ctx, base);
        return;
    }
    EnterScalar(ctx);
    Returns returns(kCollisionRestore);
    racer_snapshot_steps::RestoreRows(ctx, base, col::kHeadRows, returns);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + col::kObjectOwnShape);      // lwz r11,20(r30)
    PPC_STORE_U32(U32(ctx.r30) + col::kObjectCurrentShape, ctx.r11);  // stw r11,32(r30)
    CallOnWord(ctx, base, sub_82102AA8, col::kShapeA, col::kObjectShapeA, returns);
    CallOnWord(ctx, base, sub_82102AA8, col::kShapeB, col::kObjectShapeB, returns);
    racer_snapshot_steps::RestoreRows(ctx, base, col::kTailRows, returns);
    CloseSection(ctx, base);
}

// sub_821044D8 RacerSnapshot::Restore(r3 block, r4 vehicle): the four
// sections in Save's order.
PPC_FUNC_IMPL(__imp__sub_821044D8) {
    OpenSection(ctx, base);
    Returns returns(kRacerRestore);
    CallOnSections(ctx, base, sub_82104310, rs::kTrack, 0, returns);
    CallOnWord(ctx, base, sub_821031A0, rs::kBody, vehicles::record::kBody, returns);
    CallOnSections(ctx, base, sub_82102C60, rs::kVehicle, 0, returns);
    CallOnWord(ctx, base, sub_82102B98, rs::kCollision, vehicles::record::kCollisionObject, returns);
    CloseSection(ctx, base);
}

// sub_821043F0 TrackSnapshot::Copy(r3 destination, r4 source section).
PPC_FUNC_IMPL(__imp__sub_821043F0) {
    OpenSection(ctx, base);
    Returns returns(kTrackCopy);
    racer_snapshot_steps::CopyRows(ctx, base, rsb::track::kRows, returns);
    CloseSection(ctx, base);
}

// sub_82103B50 BodySnapshot::Copy(r3 destination, r4 source section).
PPC_FUNC_IMPL(__imp__sub_82103B50) {
    OpenSection(ctx, base);
    EnterScalar(ctx);
    Returns returns(kBodyCopy);
    racer_snapshot_steps::CopyRows(ctx, base, rsb::body::kRows, returns);
    CloseSection(ctx, base);
}

// sub_82103CB8 VehicleSnapshot::Copy(r3 destination, r4 source section).
PPC_FUNC_IMPL(__imp__sub_82103CB8) {
    OpenSection(ctx, base);
    EnterScalar(ctx);
    Returns returns(kVehicleCopy);
    racer_snapshot_steps::CopyRows(ctx, base, rsb::vehicle::kRows, returns);
    CloseSection(ctx, base);
}

// sub_821041C0 ShapeSnapshot::Copy(r3 destination, r4 source record): the
// fields and the whole word +448.
PPC_FUNC_IMPL(__imp__sub_821041C0) {
    OpenSection(ctx, base);
    EnterScalar(ctx);
    Returns returns(kShapeCopy);
    racer_snapshot_steps::CopyRows(ctx, base, rsb::shape::kRows, returns);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rsb::shape::kHalfWord);  // lwz r11,448(r30)
    PPC_STORE_U32(U32(ctx.r31) + rsb::shape::kHalfWord, ctx.r11);  // stw r11,448(r31)
    CloseSection(ctx, base);
}

// sub_82104460 CollisionSnapshot::CopyShapes(r3 destination, r4 source, both
// at section +16): the two shape records, then the vectors, the matrix and
// the float of section +944..+1043.
PPC_FUNC_IMPL(__imp__sub_82104460) {
    OpenSection(ctx, base);
    Returns returns(kCopyShapes);
    CallOnSections(ctx, base, sub_821041C0, 0, 0, returns);
    CallOnSections(ctx, base, sub_821041C0, col::kShapeB - col::kShapes, col::kShapeB - col::kShapes, returns);
    EnterScalar(ctx);
    racer_snapshot_steps::CopyRows(ctx, base, col::kHeadRows, returns, col::kShapes);
    CloseSection(ctx, base);
}

// sub_82104598 CollisionSnapshot::Copy(r3 destination, r4 source section):
// the flag word whatever it holds, CopyShapes on section +16, the fields
// from +1056.
PPC_FUNC_IMPL(__imp__sub_82104598) {
    OpenSection(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + col::kFlag);  // lwz r11,0(r30)
    PPC_STORE_U32(U32(ctx.r31) + col::kFlag, ctx.r11);  // stw r11,0(r31)
    Returns returns(kCollisionCopy);
    CallOnSections(ctx, base, sub_82104460, col::kShapes, col::kShapes, returns);
    EnterScalar(ctx);
    racer_snapshot_steps::CopyRows(ctx, base, col::kTailRows, returns);
    CloseSection(ctx, base);
}

// sub_82104BC0 RacerSnapshot::Copy(r3 destination, r4 source block): the
// four sections in Save's order.
PPC_FUNC_IMPL(__imp__sub_82104BC0) {
    OpenSection(ctx, base);
    Returns returns(kRacerCopy);
    CallOnSections(ctx, base, sub_821043F0, rs::kTrack, rs::kTrack, returns);
    CallOnSections(ctx, base, sub_82103B50, rs::kBody, rs::kBody, returns);
    CallOnSections(ctx, base, sub_82103CB8, rs::kVehicle, rs::kVehicle, returns);
    CallOnSections(ctx, base, sub_82104598, rs::kCollision, rs::kCollision, returns);
    CloseSection(ctx, base);
}
