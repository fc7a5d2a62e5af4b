// Translated functions without a guest address (ai_corner_steer_guest.h):
// steering out of a corner of kind 3, AiDriver::SteerOutOfCorner, by the
// room on the corner's outer side, AiDriver::SteerByRoom.
#include "qel_pch.h"

#include "ai_corner_steer_guest.h"
#include "ai_drivers/corner_steer.h"
#include "ai_steer_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace csf = ai_drivers::corner_steer_frames;

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kRoomGain = 7140;    // 0x82001BE4
constexpr int32_t kLeastSpeed = 9576;  // 0x82002568

// The driver record's fields, its path's and the ring's (driver + 528).
constexpr int32_t kSpeedKmh = 100, kYawTerm = 104, kCrossHalfWidth = 116, kReach = 128, kLateralOffset = 144;
constexpr int32_t kEntryCount = 5648, kHeadIndex = 5650, kRing = 528;
constexpr int32_t kTargetSpeed = 6088, kCourseError = 6112, kTargetAngle = 6116;
constexpr int32_t kSteerAccumulator = 6136, kThrottleDemand = 6140;
constexpr int32_t kRingEntries = 80;
constexpr int32_t kLowBound = 40, kHighBound = 44, kSliceRecord = 52;  // a path entry's
constexpr int32_t kTurnSign = 16;                                      // a corner's

// The return addresses of the calls, inside their callers.
constexpr uint32_t kOutAccumulate = 0x82160D44u;
constexpr uint32_t kOutSteerByRoom = 0x82160D5Cu;
constexpr uint32_t kRoomAccumulateNone = 0x82160E38u;
constexpr uint32_t kRoomAccumulateOutward = 0x82160E9Cu;

// SteerOutOfCorner's frame: the return address at -8, r31 and r30 at -24 and
// -32, below the room word (+80, the caller's r1 - 16) and its pad word.
constexpr uint32_t kOutSize = csf::kSteerOutOfCorner;
constexpr int32_t kOutFirstSave = -static_cast<int32_t>(csf::kSteerOutOfCornerSavesBelow);

void OpenOut(PPCContext& ctx, uint8_t* base) {
    ctx.r12 = ctx.lr;                                  // mflr r12
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);                // stw r12,-8(r1)
    PPC_STORE_U64(ctx.r1 + kOutFirstSave, ctx.r31);    // std r31,-24(r1)
    PPC_STORE_U64(ctx.r1 + kOutFirstSave - 8, ctx.r30);// std r30,-32(r1)
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - kOutSize;                     // stwu r1,-96(r1)
    PPC_STORE_U32(ctx.r1, caller_r1);
}

void CloseOut(PPCContext& ctx, uint8_t* base) {
    ctx.r1 = ctx.r1 + kOutSize;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 + kOutFirstSave);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 + kOutFirstSave - 8);
}

}  // namespace

namespace ai_guest {

// AiDriver::SteerOutOfCorner(r3 driver, r4 corner): r31 driver, r30 corner;
// the room word at r1 + 80. r3 as the last callee leaves it (SteerByRoom's 0
// or 1, or AccumulateSteer's).
void AiDriver_SteerOutOfCorner(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    OpenOut(ctx, base);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Stfs(base, ctx.r1 + csf::kRoomWord, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r31 + kSpeedKmh);
    ctx.f12 = Lfs(base, ctx.r11 + kLeastSpeed);
    if (!(ctx.f13 > ctx.f12)) {
        ctx.lr = kOutAccumulate;
        AiDriver_AccumulateSteer(ctx, base);
        CloseOut(ctx, base);
        return;
    }
    ctx.r5 = ctx.r1 + csf::kRoomWord;
    ctx.lr = kOutSteerByRoom;
    AiDriver_SteerByRoom(ctx, base);
    if (U32(ctx.r3) == 0) {
        CloseOut(ctx, base);
        return;
    }

    // Whether to coast: nd = -turnSign signs the angles outward.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r30 + kTurnSign);
    ctx.f13 = Lfs(base, ctx.r31 + kTargetAngle);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    ctx.f0 = Fneg(ctx.f0);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);
    ctx.f11 = Lfs(base, ctx.r31 + kTargetSpeed);
    ctx.f10 = Lfs(base, ctx.r31 + kSpeedKmh);
    bool coast = false;
    if (ctx.f13 < ctx.f12) {
        if (ctx.f11 < ctx.f10) {
            coast = true;
        } else {
            ctx.f9 = Lfs(base, ctx.r31 + kLateralOffset);
            ctx.f9 = Fmuls(ctx.f9, ctx.f0);
            if (ctx.f9 < ctx.f12) {
                ctx.f9 = Lfs(base, ctx.r31 + kYawTerm);
                ctx.f9 = Fmuls(ctx.f9, ctx.f0);
                coast = ctx.f9 < ctx.f12;
            }
        }
    } else if (ctx.f11 < ctx.f10) {
        ctx.f9 = Lfs(base, ctx.r31 + kCourseError);
        ctx.f9 = Fmuls(ctx.f9, ctx.f0);
        coast = !(ctx.f9 < ctx.f12);
    }
    if (coast) Stfs(base, ctx.r31 + kThrottleDemand, ctx.f12);
    CloseOut(ctx, base);
}

// AiDriver::SteerByRoom(r3 driver, r4 corner, r5 address of the room): r3 =
// 1 when the room exceeds the car's cross half-width, else 0. Saves no
// register: each call is its last step before the result.
void AiDriver_SteerByRoom(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, csf::kSteerByRoom, 0);
    bool room = false;
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r3 + kEntryCount));
    if (S32(ctx.r11) >= 2) {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r3 + kHeadIndex));
        ctx.r11 = ctx.r11 + 1;
        ctx.r10 = SignWord(static_cast<uint32_t>(S32(ctx.r11) / kRingEntries));  // divw
        ctx.r10 = ctx.r10 * kRingEntries;
        ctx.r10 = ctx.r11 - ctx.r10;
        ctx.r10 = Rlwinm(ctx.r10, 6, 0, 25);
        ctx.r10 = ctx.r10 + ctx.r3;
        ctx.r9 = PPC_LOAD_U32(ctx.r10 + kRing + kSliceRecord);
        room = U32(ctx.r9) != 0;
    }
    if (room) {
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r4 + kTurnSign);
        ctx.f13 = Lfs(base, ctx.r11 + kZero);
        ctx.f12 = Lfs(base, ctx.r3 + kLateralOffset);
        if (ctx.f0 < ctx.f13) {
            ctx.f11 = Lfs(base, ctx.r10 + kRing + kLowBound);
            ctx.f0 = Fsubs(ctx.f12, ctx.f11);
        } else {
            ctx.f11 = Lfs(base, ctx.r10 + kRing + kHighBound);
            ctx.f0 = Fsubs(ctx.f11, ctx.f12);
        }
        Stfs(base, ctx.r5, ctx.f0);
        ctx.f13 = Lfs(base, ctx.r3 + kCrossHalfWidth);
        room = ctx.f0 > ctx.f13;
    }
    if (!room) {
        ctx.lr = kRoomAccumulateNone;
        AiDriver_AccumulateSteer(ctx, base);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, csf::kSteerByRoom, 0);
        return;
    }

    ctx.f12 = Lfs(base, ctx.r3 + kTargetAngle);
    ctx.f11 = Lfs(base, ctx.r4 + kTurnSign);
    ctx.f10 = Lfs(base, ctx.r11 + kZero);
    ctx.f11 = Fmuls(ctx.f12, ctx.f11);
    if (!(ctx.f11 > ctx.f10)) {
        // The target angle points toward the outside of the corner.
        ctx.lr = kRoomAccumulateOutward;
        AiDriver_AccumulateSteer(ctx, base);
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, csf::kSteerByRoom, 0);
        return;
    }
    ctx.f11 = Lfs(base, ctx.r11 + kRoomGain);
    ctx.f10 = Lfs(base, ctx.r3 + kSteerAccumulator);
    ctx.f9 = Lfs(base, ctx.r3 + kCourseError);
    ctx.f11 = Fmuls(ctx.f11, ctx.f12);  // u
    ctx.f10 = Fadds(ctx.f10, ctx.f9);
    ctx.f10 = Fadds(ctx.f11, ctx.f10);
    Stfs(base, ctx.r3 + kSteerAccumulator, ctx.f10);
    ctx.f9 = Lfs(base, ctx.r3 + kReach);
    if (ctx.f9 > ctx.f0) {
        // Within the car's reach the share grows as the room shrinks.
        ctx.f8 = Lfs(base, ctx.r11 + kOne);
        ctx.f7 = Fdivs(ctx.f0, ctx.f9);
        ctx.f8 = Fsubs(ctx.f8, ctx.f7);
        ctx.f10 = Fmadds(ctx.f8, ctx.f11, ctx.f10);
        Stfs(base, ctx.r3 + kSteerAccumulator, ctx.f10);
    }
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, csf::kSteerByRoom, 0);
}

}  // namespace ai_guest
