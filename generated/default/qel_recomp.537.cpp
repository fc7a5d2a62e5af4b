// Translated functions: locating a point against one slice of the route.
// AlongSlice tests the along-route direction (0 on, 1 ahead, 2 behind) and
// leaves the neighbouring position it considered at r1 + 80 / + 82 of its
// 128-byte frame; Locate (112-byte frame) adds the shoulder tests (5, 6),
// LocateShoulder (112-byte frame) also the road band tests (3, 4); LocateAt
// is a leaf that finds the position's slice and branches to LocateShoulder;
// OnSlice (128-byte frame) asks SectionOutcode and Locate and scores the
// fit. Every step in single precision, the fused steps rounded once.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr uint32_t kAlongFrame = 128;
constexpr uint32_t kLocateFrame = 112;
constexpr uint32_t kOnSliceFrame = 128;
constexpr int32_t kNeighbour = 80;  // AlongSlice's s16 section, s16 offset

constexpr int32_t kFileSliceLength = 8;
constexpr int32_t kFileSections = 12;
constexpr int32_t kKind = 2;  // a section's kind byte
constexpr int32_t kSlices = 124;
constexpr int32_t kSliceSize = 84;
// A slice's words.
constexpr int32_t kX = 0, kY = 4, kZ = 8;
constexpr int32_t kWidth = 12;
constexpr int32_t kShoulderNeg = 16;
constexpr int32_t kShoulderPos = 20;
constexpr int32_t kSideX = 36, kSideZ = 40;
constexpr int32_t kAheadX = 44, kAheadZ = 48;
// The title's words below 0x82000000 + 0x8000: C0 (0x82000A34) is kZero.
constexpr int32_t kBandFactor = 7140;     // 0x82001BE4, CH
constexpr int32_t kKindTerm = 8152;       // 0x82001FD8
constexpr int32_t kHeightFloor = 26692;   // 0x82006844


// lwz r11,0(rRoute); lhz r10,0(rPos); lwz r11,12(r11); rlwinm r10,r10,2,14,29;
// lwzx r11,r11,r10: the position's section record in r11.
void PositionSection(PPCContext& ctx, uint8_t* base, uint64_t route, uint64_t position) {
    ctx.r11 = PPC_LOAD_U32(route + 0);
    ctx.r10 = PPC_LOAD_U16(position + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = Rlwinm(ctx.r10, 2, 14, 29);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
}

// ... lha r10,2(rPos); mulli r10,r10,84; add r11,r11,r10; addi r11,r11,124:
// the position's slice in r11.
void PositionSlice(PPCContext& ctx, uint8_t* base, uint64_t route, uint64_t position) {
    PositionSection(ctx, base, route, position);
    ctx.r10 = SignHalf(PPC_LOAD_U16(position + 2));
    ctx.r10 = ctx.r10 * kSliceSize;
    ctx.r11 = ctx.r11 + ctx.r10;
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + kSlices);
}

// The point in rPoint across the slice in rSlice: f0 = K = width x CH,
// f11 = fma(dz, side_z, dx x side_x); then 5 when -shoulder_neg - K > across,
// 6 when shoulder_pos + K < across, else 0 in r3.
void ShoulderTests(PPCContext& ctx, uint8_t* base, uint64_t point, uint64_t slice) {
    ctx.r9 = kConstantsHigh;
    ctx.f0 = Lfs(base, slice + kWidth);
    ctx.f13 = Lfs(base, ctx.r9 + kBandFactor);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);  // K
    ctx.f13 = Lfs(base, point + 0);
    ctx.f12 = Lfs(base, slice + kX);
    ctx.f13 = Fsubs(ctx.f13, ctx.f12);  // dx
    ctx.f12 = Lfs(base, point + 8);
    ctx.f11 = Lfs(base, slice + kZ);
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);  // dz
    ctx.f11 = Lfs(base, slice + kSideX);
    ctx.f11 = Fmuls(ctx.f13, ctx.f11);
    ctx.f10 = Lfs(base, slice + kSideZ);
    ctx.f11 = Fmadds(ctx.f12, ctx.f10, ctx.f11);  // across
    ctx.f10 = Lfs(base, slice + kShoulderNeg);
    ctx.f10 = Fneg(ctx.f10);
    ctx.f10 = Fsubs(ctx.f10, ctx.f0);
    Fcmpu(ctx.cr6, ctx.f10, ctx.f11);
    if (ctx.cr6.gt) {
        ctx.r3 = 5;
        return;
    }
    ctx.f9 = Lfs(base, slice + kShoulderPos);
    ctx.f9 = Fadds(ctx.f9, ctx.f0);
    Fcmpu(ctx.cr6, ctx.f9, ctx.f11);
    ctx.r3 = ctx.cr6.lt ? 6 : 0;
}

// Locate's and LocateShoulder's common opening: the frame, r31 route, r30
// point, r29 position, r28 slice, and AlongSlice's answer in r3.
void OpenAndAlong(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    Open(ctx, base, kLocateFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.lr = return_address;
    sub_820FAE78(ctx, base);  // TrackRoute::AlongSlice
}

}  // namespace

// sub_820FAE78 TrackRoute::AlongSlice(r3 route, r4 point, r5 position, r6 the
// position's slice): r3 0 when along lies within +-slice_length (or is NaN),
// else the position with offset + 1 at r1 + 80 and 2 below C0, or that
// position normalised and 1.
PPC_FUNC_IMPL(__imp__sub_820FAE78) {
    Open(ctx, base, kAlongFrame, 1);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.f0 = Lfs(base, ctx.r4 + 0);
    ctx.f13 = Lfs(base, ctx.r6 + kX);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);  // dx
    ctx.f12 = Lfs(base, ctx.r4 + 8);
    ctx.f11 = Lfs(base, ctx.r6 + kZ);
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);  // dz
    ctx.f13 = Lfs(base, ctx.r6 + kAheadX);
    ctx.f13 = Fmuls(ctx.f0, ctx.f13);
    ctx.f11 = Lfs(base, ctx.r6 + kAheadZ);
    ctx.f0 = Fmadds(ctx.f12, ctx.f11, ctx.f13);  // along
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.f13 = Lfs(base, ctx.r11 + kFileSliceLength);
    ctx.f12 = Fneg(ctx.f13);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f12);
    bool off = ctx.cr6.lt;  // blt cr6: behind -slice_length
    if (!off) {
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
        off = ctx.cr6.gt;  // bgt cr6: beyond slice_length
    }
    if (!off) {
        ctx.r3 = 0;
        Close(ctx, base, kAlongFrame, 1);
        return;
    }
    ctx.r10 = PPC_LOAD_U16(ctx.r5 + 0);
    PPC_STORE_U16(ctx.r1 + kNeighbour + 0, static_cast<uint16_t>(ctx.r10));
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r5 + 2));
    ctx.r10 = ctx.r10 + 1;
    PPC_STORE_U16(ctx.r1 + kNeighbour + 2, static_cast<uint16_t>(ctx.r10));
    ctx.r9 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r9 + kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    if (ctx.cr6.lt) {
        ctx.r3 = 2;
    } else {
        ctx.r3 = ctx.r31;
        ctx.r4 = static_cast<uint32_t>(ctx.r1 + kNeighbour);
        ctx.r5 = 0;
        ctx.lr = 0x820FAF5C;
        sub_820F9FE8(ctx, base);  // TrackRoute::Normalize, whatever it answers
        ctx.r3 = 1;
    }
    Close(ctx, base, kAlongFrame, 1);
}

// sub_820FAF88 TrackRoute::Locate(r3 route, r4 point, r5 position, r6 the
// position's slice): r3 AlongSlice's 1 or 2, else 5 or 6 beyond a shoulder,
// else 0.
PPC_FUNC_IMPL(__imp__sub_820FAF88) {
    OpenAndAlong(ctx, base, 0x820FAFB0);
    if (static_cast<uint32_t>(ctx.r3) == 0) {
        EnterScalar(ctx);
        ShoulderTests(ctx, base, ctx.r30, ctx.r28);
    }
    Close(ctx, base, kLocateFrame, 4);
}

// sub_820FB030 TrackRoute::LocateShoulder(r3 route, r4 point, r5 position,
// r6 the position's slice): r3 Locate's answer, or where it is 0, 3 or 4
// beside the road band D = K + CH.
PPC_FUNC_IMPL(__imp__sub_820FB030) {
    OpenAndAlong(ctx, base, 0x820FB058);
    if (static_cast<uint32_t>(ctx.r3) == 0) {
        EnterScalar(ctx);
        ShoulderTests(ctx, base, ctx.r30, ctx.r28);
        if (static_cast<uint32_t>(ctx.r3) == 0) {
            ctx.f13 = Lfs(base, ctx.r9 + kBandFactor);
            ctx.f13 = Fadds(ctx.f0, ctx.f13);  // D
            ctx.f12 = Fneg(ctx.f13);
            Fcmpu(ctx.cr6, ctx.f12, ctx.f11);
            if (ctx.cr6.gt) {
                ctx.r3 = 3;
            } else {
                Fcmpu(ctx.cr6, ctx.f13, ctx.f11);
                if (ctx.cr6.lt) ctx.r3 = 4;
            }
        }
    }
    Close(ctx, base, kLocateFrame, 4);
}

// sub_820FB888 TrackRoute::LocateAt(r3 route, r4 point, r5 position): the
// position's slice in r6, then a branch to LocateShoulder (no frame).
PPC_FUNC_IMPL(__imp__sub_820FB888) {
    PositionSlice(ctx, base, ctx.r3, ctx.r5);
    ctx.r6 = ctx.r11;
    sub_820FB030(ctx, base);  // b TrackRoute::LocateShoulder
}

// sub_820FB1B8 TrackRoute::OnSlice(r3 route, r4 point, r5 position, r6 score
// address or 0): r3 1 when the point lies in the section's box and Locate
// answers 0 (the fit score stored at r6 unless it is 0), else 0.
PPC_FUNC_IMPL(__imp__sub_820FB1B8) {
    Open(ctx, base, kOnSliceFrame, 5);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r5 = PPC_LOAD_U16(ctx.r29 + 0);
    ctx.lr = 0x820FB1E4;
    sub_820F8EF0(ctx, base);  // TrackRoute::SectionOutcode
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r3 = 0;
        Close(ctx, base, kOnSliceFrame, 5);
        return;
    }
    PositionSlice(ctx, base, ctx.r31, ctx.r29);
    ctx.r27 = ctx.r11;
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    ctx.r6 = ctx.r27;
    ctx.lr = 0x820FB220;
    sub_820FAF88(ctx, base);  // TrackRoute::Locate
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r3 = 0;
    } else if (static_cast<uint32_t>(ctx.r28) == 0) {
        ctx.r3 = 1;
    } else {
        EnterScalar(ctx);
        ctx.r9 = kConstantsHigh;
        // The height term: (Q.y - y)^2, the floor's replacement below it,
        // plus the kind term for section kinds 1 to 4.
        ctx.f0 = Lfs(base, ctx.r30 + 4);
        ctx.f13 = Lfs(base, ctx.r27 + kY);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        ctx.f0 = Fmuls(ctx.f0, ctx.f0);
        ctx.f13 = Lfs(base, ctx.r9 + kHeightFloor);
        Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
        if (ctx.cr6.gt) ctx.f0 = Lfs(base, ctx.r9 + kZero);
        PositionSection(ctx, base, ctx.r31, ctx.r29);
        ctx.r10 = PPC_LOAD_U8(ctx.r11 + kKind);
        ctx.r10 = Rlwinm(ctx.r10, 0, 28, 31);
        ctx.r10 = ctx.r10 + static_cast<uint64_t>(int64_t{-1});
        if (static_cast<uint32_t>(ctx.r10) <= 3) {  // cmplwi cr6,r10,3; kinds 1 to 4
            ctx.f13 = Lfs(base, ctx.r9 + kKindTerm);
            ctx.f0 = Fadds(ctx.f0, ctx.f13);
        }
        // The plane term fma(dx, dx, dz dz), and the sum stored.
        ctx.f13 = Lfs(base, ctx.r30 + 0);
        ctx.f12 = Lfs(base, ctx.r27 + kX);
        ctx.f13 = Fsubs(ctx.f13, ctx.f12);
        ctx.f12 = Lfs(base, ctx.r30 + 8);
        ctx.f11 = Lfs(base, ctx.r27 + kZ);
        ctx.f12 = Fsubs(ctx.f12, ctx.f11);
        ctx.f12 = Fmuls(ctx.f12, ctx.f12);
        ctx.f13 = Fmadds(ctx.f13, ctx.f13, ctx.f12);
        ctx.f0 = Fadds(ctx.f13, ctx.f0);
        Stfs(base, ctx.r28 + 0, ctx.f0);
        ctx.r3 = 1;
    }
    Close(ctx, base, kOnSliceFrame, 5);
}
