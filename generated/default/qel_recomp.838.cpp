// Translated functions: the fix-up of a loaded trackside zone file and the
// matrix the shots' route frame is stored through. The fix-up turns a set's
// shot index into a pointer into the file's shot table and, in every shot of
// the set, each parameter of kind 2 (a curve by key index) into kind 1 with a
// pointer into the key table; other kinds are left as they are. It trusts
// the file's counts and indices: the zone file slot checks a file against
// its buffer before it runs the fix-up. SetRows writes the identity, then
// three whole rows over its first three.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_cameras.h"
#include "records/trackside_cameras.h"

namespace tc = trackside_cameras;
namespace fn = trackside_cameras::fn;
namespace param = trackside_cameras::param;
namespace half = trackside_cameras::half;
namespace shot = trackside_cameras::shot;
namespace set = trackside_cameras::set;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Frames: each saves r31 and r30 (the record and the key table); the set's
// also r29 (the shot) and r28 (the shots left).
constexpr uint32_t kHalfFrame = 112;
constexpr uint32_t kShotFrame = 112;
constexpr uint32_t kSetFrame = 128;

// Return addresses.
constexpr uint32_t kHalfAfterBase = fn::kHalfFixup + 0x20;
constexpr uint32_t kHalfAfterCar = fn::kHalfFixup + 0x2C;
constexpr uint32_t kHalfAfterRoute = fn::kHalfFixup + 0x60;
constexpr uint32_t kShotAfterEye = fn::kShotFixup + 0x5C;
constexpr uint32_t kShotAfterTarget = fn::kShotFixup + 0x68;
constexpr uint32_t kSetAfterShot = fn::kSetFixup + 0x40;
static_assert(fn::kHalfFixup < fn::kShotFixup && fn::kShotFixup < fn::kSetFixup && kSetAfterShot < fn::kCurveEvaluate);

// One parameter at r3 + at, the key table in r4: lwz r11,at(r3); cmpwi
// r11,2; bne; li r11,1; stw r11,at(r3); lwz r10,at+4(r3); mulli r10,r10,24;
// add r10,r10,r4; stw r10,at+4(r3).
void FixParam(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t at) {
    ctx.r11 = PPC_LOAD_U32(record + at + param::kKind);
    if (Low32(ctx.r11) != param::kind::kCurveIndex) return;
    ctx.r11 = param::kind::kCurve;
    PPC_STORE_U32(record + at + param::kKind, Low32(ctx.r11));
    ctx.r10 = PPC_LOAD_U32(record + at + param::kValue);
    ctx.r10 = Low32(ctx.r10) * tc::key::kSize;
    ctx.r10 = Low32(ctx.r10 + ctx.r4);
    PPC_STORE_U32(record + at + param::kValue, Low32(ctx.r10));
}

}  // namespace

// sub_820ABE68 CameraParam::FixupVec3(r3 three parameters, r4 key table):
// the parameters at +0, +8 and +16 fixed in that order. A leaf.
PPC_FUNC_IMPL(__imp__sub_820ABE68) {
    for (uint32_t k = 0; k < 3; ++k) FixParam(ctx, base, Low32(ctx.r3), k * param::kSize);
}

// sub_820ABED8 TracksideCamera::FixupHalf(r3 half, r4 key table): FixupVec3
// on the base point and the car offset, the car weight, FixupVec3 on the
// route offset, the route weight and the route index.
PPC_FUNC_IMPL(__imp__sub_820ABED8) {
    guest_frames::Open(ctx, base, kHalfFrame, 2);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    Call(ctx, base, &sub_820ABE68, kHalfAfterBase);  // FixupVec3(+0)
    ctx.r3 = Low32(ctx.r31) + half::kCarOffset;      // addi r3,r31,24
    ctx.r4 = ctx.r30;
    Call(ctx, base, &sub_820ABE68, kHalfAfterCar);  // FixupVec3(+24)
    ctx.r4 = ctx.r30;
    FixParam(ctx, base, Low32(ctx.r31), half::kCarWeight);
    ctx.r3 = Low32(ctx.r31) + half::kRouteOffset;  // addi r3,r31,56
    Call(ctx, base, &sub_820ABE68, kHalfAfterRoute);  // FixupVec3(+56)
    ctx.r4 = ctx.r30;
    FixParam(ctx, base, Low32(ctx.r31), half::kRouteWeight);
    FixParam(ctx, base, Low32(ctx.r31), half::kRouteIndex);
    guest_frames::Close(ctx, base, kHalfFrame, 2);
}

// sub_820ABF80 TracksideCamera::Fixup(r3 shot, r4 key table): the roll and
// zoom parameters, then FixupHalf on the eye half (+24) and the target half
// (+120).
PPC_FUNC_IMPL(__imp__sub_820ABF80) {
    guest_frames::Open(ctx, base, kShotFrame, 2);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    FixParam(ctx, base, Low32(ctx.r31), shot::kRoll);
    FixParam(ctx, base, Low32(ctx.r31), shot::kZoom);
    ctx.r3 = Low32(ctx.r31) + shot::kEye;  // addi r3,r31,24
    Call(ctx, base, &sub_820ABED8, kShotAfterEye);
    ctx.r3 = Low32(ctx.r31) + shot::kTarget;  // addi r3,r31,120
    ctx.r4 = ctx.r30;
    Call(ctx, base, &sub_820ABED8, kShotAfterTarget);
    guest_frames::Close(ctx, base, kShotFrame, 2);
}

// sub_820AC000 TracksideCameraSet::Fixup(r3 set, r4 shot table, r5 key
// table): first shot := shot table + 216 x index; then Fixup on each of the
// set's shots from the first, 216 bytes apart, while the count lasts.
PPC_FUNC_IMPL(__imp__sub_820AC000) {
    guest_frames::Open(ctx, base, kSetFrame, 4);
    ctx.r31 = Low32(ctx.r3);                                         // mr r31,r3
    ctx.r30 = Low32(ctx.r5);                                         // mr r30,r5
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kFirstShot);        // lwz r11,16(r31)
    ctx.r11 = Low32(ctx.r11) * shot::kSize;                          // mulli r11,r11,216
    ctx.r29 = Low32(ctx.r11 + ctx.r4);                               // add r29,r11,r4
    PPC_STORE_U32(Low32(ctx.r31) + set::kFirstShot, Low32(ctx.r29));  // stw r29,16(r31)
    ctx.r28 = PPC_LOAD_U32(Low32(ctx.r31) + set::kShotCount);        // lwz r28,8(r31)
    while (Low32(ctx.r28) != 0) {                                    // cmplwi r28,0; beq
        ctx.r3 = ctx.r29;
        ctx.r4 = ctx.r30;
        Call(ctx, base, &sub_820ABF80, kSetAfterShot);  // TracksideCamera::Fixup
        ctx.r29 = Low32(ctx.r29 + shot::kSize);         // addi r29,r29,216
        ctx.r28 = Low32(ctx.r28 - 1);                   // addic. r28,r28,-1
    }
    guest_frames::Close(ctx, base, kSetFrame, 4);
}

// sub_820AB5F0 Matrix::SetRows(r3 out, r4, r5, r6 rows): out := the identity
// (the one word on the diagonal, the zero word elsewhere), then rows 0, 1
// and 2 copied whole, four words each, from r4, r5 and r6. A leaf.
PPC_FUNC_IMPL(__imp__sub_820AB5F0) {
    ctx.r11 = Lis(race_cameras::k::kOne);
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(race_cameras::k::kOne)));   // lwz r10,K30(r11)
    ctx.r11 = Lis(race_cameras::k::kZero);
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r11, Low(race_cameras::k::kZero)));   // lwz r9,K34(r11)
    for (uint32_t k = 0; k < 16; ++k)
        PPC_STORE_U32(Low32(ctx.r3) + 4 * k, Low32(k % 5 == 0 ? ctx.r10 : ctx.r9));  // stw r10/r9,4k(r3)
    guest_frames::CopyWords(ctx, base, Low32(ctx.r3) + 0, Low32(ctx.r4));
    guest_frames::CopyWords(ctx, base, Low32(ctx.r3) + 16, Low32(ctx.r5));
    guest_frames::CopyWords(ctx, base, Low32(ctx.r3) + 32, Low32(ctx.r6));
}
