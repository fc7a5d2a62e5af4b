// Translated functions without a guest address (ai_avoid_guest.h):
// AiPath::ChooseSideForOther, the side on which to pass a listed car (by its
// relation, the room at the meeting entry and the side the driver is on),
// and AiPath::AvoidByLane, a step of one lane away from a car that overlaps
// the driver across the path.
#include <bit>

#include "ai_avoid_guest.h"
#include "ai_drivers/avoid.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

using namespace ai_drivers::avoid_frames;

constexpr int32_t kOwner = 0, kRing = 16, kEntryCount = 5136, kHeadIndex = 5138;
constexpr int32_t kEntryLane = 20, kLowBound = 40, kHighBound = 44, kSliceRecord = 52;
constexpr int32_t kLateralOffset = 144;
constexpr int32_t kRelation = 24, kMeetEntry = 26;
constexpr int32_t kOtherOffset = 4, kOwnShift = 8, kRoom = 12, kTarget = 16;
constexpr int32_t kSliceWidth = 12, kLaneByte = 56;
constexpr int32_t kRingEntries = 80;
constexpr int32_t kKZero = 0x0A34, kKOne = 0x0A30, kKHalf = 0x1BE4, kKMargin = 0x2208;

uint64_t EntryAt(PPCContext& __restrict ctx, uint8_t* base, uint64_t path, uint64_t index) {
    ctx.r0 = SignHalf(PPC_LOAD_U16(path + kHeadIndex));
    ctx.r0 = ctx.r0 + index;
    ctx.r12 = SignWord(static_cast<uint32_t>(S32(ctx.r0) / kRingEntries));  // divw
    ctx.r12 = ctx.r12 * kRingEntries;
    ctx.r12 = ctx.r0 - ctx.r12;
    ctx.r12 = Rlwinm(ctx.r12, 6, 0, 25);
    ctx.r12 = ctx.r12 + path;
    return ctx.r12 + kRing;
}


}  // namespace

namespace ai_guest {

// AiPath::ChooseSideForOther(r3 path, r4 record, r5 AiOther record). r31
// path, r30 record, r29 AiOther record; f11 the car's offset, f13 the room
// with its margin W, f12 rel, f10 and f9 the bounds at the meeting entry.
void AiPath_ChooseSideForOther(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kChooseSide, kChooseSideGprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r10 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r30 + kRoom);
    ctx.f13 = Lfs(base, ctx.r10 + kKMargin);
    ctx.f13 = Fadds(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r11 + kLateralOffset);
    ctx.f0 = Lfs(base, ctx.r30 + kOwnShift);
    ctx.f12 = Fadds(ctx.f12, ctx.f0);
    ctx.f11 = Lfs(base, ctx.r30 + kOtherOffset);
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r29 + kMeetEntry));
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
    if (S32(ctx.r9) < S32(ctx.r8)) {
        ctx.r7 = EntryAt(ctx, base, ctx.r31, ctx.r9);
        ctx.f10 = Lfs(base, ctx.r7 + kLowBound);
        ctx.f9 = Lfs(base, ctx.r7 + kHighBound);
    } else {
        ctx.f10 = Lfs(base, ctx.r10 + kKZero);
        ctx.f9 = ctx.f10;
    }
    ctx.f0 = Lfs(base, ctx.r10 + kKZero);
    ctx.r8 = PPC_LOAD_U16(ctx.r29 + kRelation);
    if (U32(ctx.r8) == 2 || U32(ctx.r8) == 3) {
        // Alongside or behind: the side the driver is on.
        if (ctx.f12 < ctx.f0) goto right;
        goto left;
    }
    if (U32(ctx.r8) != 1) goto done;
    // Ahead: f8 the wider margin W2.
    ctx.f8 = Lfs(base, ctx.r10 + kKOne);
    ctx.f8 = Fadds(ctx.f8, ctx.f13);
    ctx.f7 = Fadds(ctx.f11, ctx.f8);
    if (ctx.f7 > ctx.f9) {
        ctx.f7 = Fsubs(ctx.f11, ctx.f8);
        if (ctx.f7 >= ctx.f10) goto right;
        ctx.f7 = Fadds(ctx.f11, ctx.f13);
        if (ctx.f7 > ctx.f9) {
            ctx.f7 = Fsubs(ctx.f11, ctx.f13);
            if (ctx.f7 >= ctx.f10) goto right;
            if (ctx.f12 < ctx.f0) goto right;
            goto left;
        }
        if (ctx.f12 >= ctx.f0) goto left;
        ctx.f7 = Fsubs(ctx.f11, ctx.f13);
        if (ctx.f7 < ctx.f10) goto left;
        goto right;
    }
    if (ctx.f12 >= ctx.f0) goto left;
    ctx.f7 = Fsubs(ctx.f11, ctx.f8);
    if (ctx.f7 < ctx.f10) goto left;
    goto right;

right:
    ctx.f0 = Fsubs(ctx.f11, ctx.f13);
    Stfs(base, ctx.r30 + kTarget, ctx.f0);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    ctx.lr = ai_drivers::avoid_returns::kChooseRight;
    AiPath_AvoidOnRight(ctx, base);
    goto done;
left:
    ctx.f0 = Fadds(ctx.f11, ctx.f13);
    Stfs(base, ctx.r30 + kTarget, ctx.f0);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    ctx.lr = ai_drivers::avoid_returns::kChooseLeft;
    AiPath_AvoidOnLeft(ctx, base);
done:
    guest_frames::Close(ctx, base, kChooseSide, kChooseSideGprs);
}

// AiPath::AvoidByLane(r3 path, r4 record, r5 AiOther record). r31 path, r30
// record, r29 AiOther record; r8 entry 1, r7 its slice, r6 the lane count,
// r5 the lane to move to.
void AiPath_AvoidByLane(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kAvoidByLane, kAvoidByLaneGprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r10 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r30 + kRoom);
    ctx.f13 = Lfs(base, ctx.r10 + kKOne);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r11 + kLateralOffset);
    ctx.f12 = Lfs(base, ctx.r30 + kOtherOffset);
    ctx.f13 = Fsubs(ctx.f13, ctx.f12);
    ctx.f12 = Fneg(ctx.f0);
    // Only while the cars overlap across the path.
    if (!(ctx.f12 < ctx.f13)) goto done;
    if (!(ctx.f13 < ctx.f0)) goto done;
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
    if (S32(ctx.r9) < 2) goto done;
    ctx.r8 = EntryAt(ctx, base, ctx.r31, 1);
    ctx.r7 = PPC_LOAD_U32(ctx.r8 + kSliceRecord);
    if (U32(ctx.r7) == 0) goto done;
    ctx.r6 = PPC_LOAD_U8(ctx.r7 + kLaneByte);
    ctx.r6 = Rlwinm(ctx.r6, 0, 28, 31);  // clrlwi r6,r6,28
    ctx.r5 = 0;
    if (S32(ctx.r6) >= 2) {
        ctx.r4 = PPC_LOAD_U32(ctx.r8 + kEntryLane);
        if (S32(ctx.r4) <= 0) {
            ctx.r5 = 1;
        } else {
            ctx.f12 = Lfs(base, ctx.r10 + kKZero);
            if (ctx.f13 < ctx.f12) {
                ctx.r5 = U32(ctx.r4 - 1);
            } else {
                ctx.r5 = U32(ctx.r4 + 1);
                if (U32(ctx.r5) >= U32(ctx.r6)) ctx.r5 = U32(ctx.r4 - 1);
            }
        }
    }
    // The lane's centre across the slice: -((N - 1) x half - L) / N of the
    // width. A slice without lanes divides by zero.
    ctx.f0 = WordToSingle(ctx.r6);
    ctx.f13 = Lfs(base, ctx.r10 + kKOne);
    ctx.f13 = Fsubs(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r10 + kKHalf);
    ctx.f11 = WordToSingle(ctx.r5);
    ctx.f13 = Fnmsubs(ctx.f13, ctx.f12, ctx.f11);
    ctx.f13 = Fdivs(ctx.f13, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r7 + kSliceWidth);
    ctx.f13 = Fmuls(ctx.f12, ctx.f13);
    Stfs(base, ctx.r30 + kTarget, ctx.f13);
    ctx.r11 = PPC_LOAD_U32(ctx.r8 + kEntryLane);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    if (S32(ctx.r11) < S32(ctx.r5)) {
        ctx.r5 = ctx.r29;
        ctx.lr = ai_drivers::avoid_returns::kLaneLeft;
        AiPath_AvoidOnLeft(ctx, base);
    } else {
        ctx.r5 = ctx.r29;
        ctx.lr = ai_drivers::avoid_returns::kLaneRight;
        AiPath_AvoidOnRight(ctx, base);
    }
done:
    guest_frames::Close(ctx, base, kAvoidByLane, kAvoidByLaneGprs);
}

}  // namespace ai_guest
