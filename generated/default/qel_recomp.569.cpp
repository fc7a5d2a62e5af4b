// Translated function without a guest address (ai_others_guest.h):
// AiDriver::CompareWith, one comparison of two racers, which the table
// update runs for every pair: A's record of B from the distance along the
// route, then B's record of A as its mirror, and the pass timers of a shared
// lane. The gap and the overlap are passed on by address in the frame's
// words +80 and +84.
#include "ai_drivers/others.h"
#include "ai_others_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

// AiDriver::Of, Vehicle::Identity and TrackRoute::Distance.
PPC_FUNC(sub_82139728);
PPC_FUNC(sub_820C0168);
PPC_FUNC(sub_820F9278);

namespace {

using namespace ai_drivers::others_frames;

// The driver record's fields and an AiOther's.
constexpr int32_t kSlot = 0, kLane = 8, kFlags = 16, kSpeedKmh = 100, kHalfLength = 124, kAlongOffset = 156,
                  kVehicle = 160, kOthers = 172;
constexpr int32_t kOtherSize = 40, kGap = 0, kClosingRate = 4, kGapStep = 8, kReactionScale = 12, kOtherSpeed = 16,
                  kContactTime = 20, kRelation = 24, kMeetEntry = 26, kReactionFlags = 28, kPassTimer = 30,
                  kBothMarked = 32, kByte33 = 33, kRelationFlags = 34, kHalf36 = 36;
constexpr int32_t kTrackPositionWord = 4;  // the route position in the track position record

// Words of the constant page (lis r11,-32256).
constexpr int32_t kKZero = 0x0A34, kKOne = 0x0A30, kKNoContact = 0x1BE0, kKFarGap = 0x27A4, kKOverlapScale = 0x1070;
// lis r3,-32660; addi r3,r3,23312: the route word 0x826C5B10.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteLow = 23312;

constexpr uint32_t kFrameGprs = kCompareWithSaved / 8;

// The record at r3 cleared, through r10 and r11; r3 kept.
void ClearRecord(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKFarGap);
    PPC_STORE_U32(ctx.r3 + kGap, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKZero);
    PPC_STORE_U32(ctx.r3 + kClosingRate, ctx.r10);
    PPC_STORE_U32(ctx.r3 + kGapStep, ctx.r10);
    PPC_STORE_U32(ctx.r3 + kOtherSpeed, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKOne);
    PPC_STORE_U32(ctx.r3 + kReactionScale, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKNoContact);
    PPC_STORE_U32(ctx.r3 + kContactTime, ctx.r10);
    ctx.r10 = 0;
    PPC_STORE_U16(ctx.r3 + kRelation, static_cast<uint16_t>(ctx.r10));
    PPC_STORE_U16(ctx.r3 + kReactionFlags, static_cast<uint16_t>(ctx.r10));
    PPC_STORE_U16(ctx.r3 + kPassTimer, static_cast<uint16_t>(ctx.r10));
    PPC_STORE_U8(ctx.r3 + kBothMarked, static_cast<uint8_t>(ctx.r10));
    PPC_STORE_U8(ctx.r3 + kByte33, static_cast<uint8_t>(ctx.r10));
    PPC_STORE_U16(ctx.r3 + kRelationFlags, static_cast<uint16_t>(ctx.r10));
    PPC_STORE_U16(ctx.r3 + kHalf36, static_cast<uint16_t>(ctx.r10));
    ctx.r10 = ~0ull;  // li r10,-1
    PPC_STORE_U16(ctx.r3 + kMeetEntry, static_cast<uint16_t>(ctx.r10));
}

// r(dest) = driver + 172 + 40 x the slot at `slot_word`: lwz, mulli, add.
uint64_t RecordFor(PPCContext& __restrict ctx, uint8_t* base, uint64_t driver, uint64_t slot_word) {
    ctx.r11 = PPC_LOAD_U32(slot_word + 0);
    ctx.r11 = ctx.r11 * kOtherSize;
    ctx.r11 = ctx.r11 + kOthers;
    return driver + ctx.r11;
}

namespace kr = ai_drivers::others_returns;

}  // namespace

namespace ai_guest {

// AiDriver::CompareWith(r3 driver A, r4 address of B's slot). r3 = the last
// record written: B's record of A, or the record cleared.
void AiDriver_CompareWith(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kCompareWith, kFrameGprs);
    ctx.r31 = ctx.r3;  // A
    ctx.r30 = ctx.r4;  // B's slot word
    ctx.r3 = ctx.r4;
    ctx.lr = kr::kCompareOf;
    sub_82139728(ctx, base);                           // AiDriver::Of
    ctx.r29 = ctx.r3;                                  // B
    ctx.r28 = RecordFor(ctx, base, ctx.r31, ctx.r30);  // A's record of B
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + kVehicle);
    if (U32(ctx.r11) == 0) {
        ctx.r3 = ctx.r28;
        ClearRecord(ctx, base);
        guest_frames::Close(ctx, base, kCompareWith, kFrameGprs);
        return;
    }
    // qel-fix: the title went on with a carless first driver and read the
    // track position of a car at 0; lwz r11,160(r31); cmplwi; bne clears
    // B's record of A instead, the mirror of the rule for a carless B.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    if (U32(ctx.r11) == 0) {
        ctx.r3 = RecordFor(ctx, base, ctx.r29, ctx.r31);
        ClearRecord(ctx, base);
        guest_frames::Close(ctx, base, kCompareWith, kFrameGprs);
        return;
    }
    ctx.r3 = ctx.r11;
    ctx.lr = kr::kCompareIdentityA;
    sub_820C0168(ctx, base);  // Vehicle::Identity of A's car
    ctx.r27 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r29 + kVehicle);
    ctx.lr = kr::kCompareIdentityB;
    sub_820C0168(ctx, base);  // and of B's
    ctx.r5 = ctx.r27 + kTrackPositionWord;
    ctx.r4 = ctx.r3 + kTrackPositionWord;
    ctx.r3 = kGlobalsHigh + kRouteLow;
    ctx.lr = kr::kCompareDistance;
    sub_820F9278(ctx, base);  // TrackRoute::Distance(route, B's position, A's): f1
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + kSpeedKmh);
    PPC_STORE_U32(ctx.r28 + kOtherSpeed, ctx.r11);
    ctx.f0 = Lfs(base, ctx.r31 + kAlongOffset);
    ctx.f0 = Fadds(ctx.f1, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r29 + kAlongOffset);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r1 + kGapWord, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r31 + kHalfLength);
    ctx.f13 = Lfs(base, ctx.r29 + kHalfLength);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kKOverlapScale);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    Stfs(base, ctx.r1 + kOverlapWord, ctx.f0);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
    ctx.r10 = PPC_LOAD_U32(ctx.r29 + kFlags);
    ctx.r11 = ctx.r11 & ctx.r10;
    ctx.r11 = Rlwinm(ctx.r11, 30, 31, 31);  // both driving (0x4) as 0 or 1
    PPC_STORE_U8(ctx.r28 + kBothMarked, static_cast<uint8_t>(ctx.r11));
    ctx.r11 = 0;
    PPC_STORE_U8(ctx.r28 + kByte33, static_cast<uint8_t>(ctx.r11));
    ctx.r3 = ctx.r28;
    ctx.r4 = ctx.r1 + kGapWord;
    ctx.r5 = ctx.r1 + kOverlapWord;
    ctx.lr = kr::kCompareUpdate;
    AiOther_Update(ctx, base);
    ctx.r27 = RecordFor(ctx, base, ctx.r29, ctx.r31);  // B's record of A
    ctx.r3 = ctx.r27;
    ctx.r4 = ctx.r28;
    ctx.r5 = ctx.r31 + kSpeedKmh;
    ctx.lr = kr::kCompareMirror;
    AiOther_Mirror(ctx, base);
    ctx.r11 = PPC_LOAD_U16(ctx.r31 + kLane);
    ctx.r10 = PPC_LOAD_U16(ctx.r29 + kLane);
    if (U32(ctx.r11) == U32(ctx.r10)) {
        ctx.r3 = ctx.r28;
        ctx.r4 = ctx.r30;
        ctx.r5 = ctx.r1 + kOverlapWord;
        ctx.lr = kr::kCompareTimerA;
        AiOther_UpdateTimer(ctx, base);
        ctx.r3 = ctx.r27;
        ctx.r4 = ctx.r31 + kSlot;
        ctx.r5 = ctx.r1 + kOverlapWord;
        ctx.lr = kr::kCompareTimerB;
        AiOther_UpdateTimer(ctx, base);
    }
    guest_frames::Close(ctx, base, kCompareWith, kFrameGprs);
}

}  // namespace ai_guest
