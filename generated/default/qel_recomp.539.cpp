// Translated functions: following a point along the route and the point of a
// route position. Follow keeps its working words in its 176-byte frame: the
// current position at +80 (s16 section, s16 offset), the best shoulder
// position at +84, the best squared distance at +88 (f32) and the branch
// counter at +92 (s32), whose address it hands to TakeBranch. NoteShoulder
// (128-byte frame) tests one position with LocateShoulder and keeps the
// nearest shoulder slice; Point normalises a copy of the position in its
// 112-byte frame at +80 and copies that slice's centre out. Follow's
// callees open their frames below its own: NoteShoulder's at r1 - 128,
// FullSearch's at r1 - 192.
//
// Mended alike in the native: a side link whose section lies outside the
// route ends the passes as a side without a link does
// (track_route::LinkInRoute).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "track_route/route_links.h"

using namespace ppc_ops;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr int32_t kFileSections = 12;  // the file's section table
constexpr int32_t kSlices = 124;       // a section's first slice
constexpr int32_t kSliceSize = 84;
constexpr int32_t kX = 0;
constexpr int32_t kY = 4;
constexpr int32_t kZ = 8;
constexpr int32_t kLinkNegativeSide = 28 + 4 * 6;  // link 6's section
constexpr int32_t kLinkPositiveSide = 28 + 4 * 8;  // link 8's section
// The title's words below 0x82000000 + 0x8000.
constexpr int32_t kFarDistance = 10260;   // 0x82002814: the first best squared distance
constexpr int32_t kHeightBound = 10764;   // 0x82002A0C: bound on a search result's squared height gap

constexpr uint32_t kFollowFrame = 176;
constexpr int32_t kCurrent = 80;
constexpr int32_t kBest = 84;
constexpr int32_t kBestDistance = 88;
constexpr int32_t kBranchCounter = 92;
constexpr uint32_t kNoteFrame = 128;
constexpr uint32_t kPointFrame = 112;
constexpr int32_t kPointCopy = 80;

constexpr int kPasses = 6;


// lwz r11,0(route); lwz r11,12(r11); lhz r10,0(pos); rlwinm r10,r10,2,14,29;
// lwzx r11,r11,r10: the section record of the position at `position`, in r11.
void SectionOf(PPCContext& ctx, uint8_t* base, uint64_t route, uint64_t position) {
    ctx.r11 = PPC_LOAD_U32(route + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = PPC_LOAD_U16(position + 0);
    ctx.r10 = Rlwinm(ctx.r10, 2, 14, 29);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
}

// The above, then lha r9,2(pos); mulli r9,r9,84; add r11,r11,r9: the slice
// of the position less 124, in r11, the position not normalised.
void SliceOf(PPCContext& ctx, uint8_t* base, uint64_t route, uint64_t position) {
    SectionOf(ctx, base, route, position);
    ctx.r9 = SignHalf(PPC_LOAD_U16(position + 2));
    ctx.r9 = ctx.r9 * kSliceSize;
    ctx.r11 = ctx.r11 + ctx.r9;
}

}  // namespace

// sub_820FA860 TrackRoute::Point(r3 route, r4 out, r5 position): out = the
// centre of the normalised copy's slice and the one word, unless Normalize
// answers 0 (then nothing is written). The position word is not changed.
PPC_FUNC_IMPL(__imp__sub_820FA860) {
    Open(ctx, base, kPointFrame, 2);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + 0);
    PPC_STORE_U32(ctx.r1 + kPointCopy, static_cast<uint32_t>(ctx.r11));
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + kPointCopy);
    ctx.r5 = 0;
    ctx.lr = 0x820FA888;
    sub_820F9FE8(ctx, base);  // TrackRoute::Normalize
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        SliceOf(ctx, base, ctx.r30, ctx.r1 + kPointCopy);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSlices + kX);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kSlices + kY);
        ctx.r8 = PPC_LOAD_U32(ctx.r11 + kSlices + kZ);
        ctx.r7 = kConstantsHigh;
        ctx.r7 = PPC_LOAD_U32(ctx.r7 + kOne);
        PPC_STORE_U32(ctx.r31 + 0, static_cast<uint32_t>(ctx.r10));
        PPC_STORE_U32(ctx.r31 + 4, static_cast<uint32_t>(ctx.r9));
        PPC_STORE_U32(ctx.r31 + 8, static_cast<uint32_t>(ctx.r8));
        PPC_STORE_U32(ctx.r31 + 12, static_cast<uint32_t>(ctx.r7));
    }
    Close(ctx, base, kPointFrame, 2);
}

// sub_820FB100 TrackRoute::NoteShoulder(r3 route, r4 point, r5 position, r6
// best position, r7 best squared distance): r3 = LocateShoulder's outcode
// for the position's slice (not normalised). For 3 and 4, beside the road
// band within the shoulder, the squared distance to the slice's centre
// d2 = dz dz + (dx dx + dy dy), each fused step rounded once, replaces the
// best when the best is strictly greater.
PPC_FUNC_IMPL(__imp__sub_820FB100) {
    Open(ctx, base, kNoteFrame, 5);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r5;
    ctx.r29 = ctx.r6;
    ctx.r28 = ctx.r7;
    SliceOf(ctx, base, ctx.r3, ctx.r5);
    ctx.r27 = static_cast<uint32_t>(ctx.r11 + kSlices);
    ctx.r6 = ctx.r27;
    ctx.lr = 0x820FB148;
    sub_820FB030(ctx, base);  // TrackRoute::LocateShoulder
    ctx.r11 = static_cast<uint32_t>(ctx.r3) - 3;
    if (static_cast<uint32_t>(ctx.r11) <= 1) {  // addi r11,r3,-3; cmplwi cr6,r11,1; bgt cr6
        EnterScalar(ctx);
        ctx.f0 = Lfs(base, ctx.r31 + 0);
        ctx.f13 = Lfs(base, ctx.r27 + kX);
        ctx.f12 = Lfs(base, ctx.r31 + 4);
        ctx.f11 = Lfs(base, ctx.r27 + kY);
        ctx.f10 = Lfs(base, ctx.r31 + 8);
        ctx.f9 = Lfs(base, ctx.r27 + kZ);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);            // dx
        ctx.f12 = Fsubs(ctx.f12, ctx.f11);          // dy
        ctx.f10 = Fsubs(ctx.f10, ctx.f9);           // dz
        ctx.f12 = Fmuls(ctx.f12, ctx.f12);          // dy dy
        ctx.f12 = Fmadds(ctx.f0, ctx.f0, ctx.f12);  // dx dx + dy dy, one rounding
        ctx.f12 = Fmadds(ctx.f10, ctx.f10, ctx.f12);  // dz dz + that, one rounding
        ctx.f8 = Lfs(base, ctx.r28 + 0);
        Fcmpu(ctx.cr6, ctx.f8, ctx.f12);
        if (ctx.cr6.gt) {  // ble cr6 (and unordered): a tie keeps the earlier
            ctx.r10 = PPC_LOAD_U32(ctx.r30 + 0);
            PPC_STORE_U32(ctx.r29 + 0, static_cast<uint32_t>(ctx.r10));
            Stfs(base, ctx.r28 + 0, ctx.f12);
        }
    }
    Close(ctx, base, kNoteFrame, 5);
}

// sub_820FB680 TrackRoute::Follow(r3 route, r4 position, r5 point, r6 the
// previous position): at most six passes from the position, each testing
// the current slice with NoteShoulder and stepping one slice ahead or back,
// to the section beside the starting one, or through the next branch that
// TakeBranch admits; a hit is written to the position. Without one the best
// shoulder slice is taken, else FullSearch's result when its squared height
// gap lies strictly below the title's bound; else the position stays.
PPC_FUNC_IMPL(__imp__sub_820FB680) {
    Open(ctx, base, kFollowFrame, 9);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
    PPC_STORE_U32(ctx.r1 + kCurrent, static_cast<uint32_t>(ctx.r11));
    ctx.r10 = 0xFFFFFFFFFFFFFFFFull;  // li r10,-1
    PPC_STORE_U16(ctx.r1 + kBest + 0, static_cast<uint16_t>(ctx.r10));
    PPC_STORE_U16(ctx.r1 + kBest + 2, static_cast<uint16_t>(ctx.r10));
    ctx.r9 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r9 + kFarDistance);
    Stfs(base, ctx.r1 + kBestDistance, ctx.f0);
    ctx.r24 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 0));  // S0
    ctx.r23 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 2));  // O0
    bool hit = false;
    if (S32(ctx.r24) >= 0 && S32(ctx.r23) >= 0) {
        ctx.r27 = 0;  // N, the net step count
        ctx.r26 = 0;  // B, the branch counter
        for (ctx.r25 = kPasses; static_cast<uint32_t>(ctx.r25) != 0; ctx.r25 = ctx.r25 - 1) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r29;
            ctx.r5 = static_cast<uint32_t>(ctx.r1 + kCurrent);
            ctx.r6 = static_cast<uint32_t>(ctx.r1 + kBest);
            ctx.r7 = static_cast<uint32_t>(ctx.r1 + kBestDistance);
            ctx.lr = 0x820FB700;
            sub_820FB100(ctx, base);  // TrackRoute::NoteShoulder
            ctx.r11 = static_cast<uint32_t>(ctx.r3);
            if (static_cast<uint32_t>(ctx.r11) == 0) {
                ctx.r10 = PPC_LOAD_U32(ctx.r1 + kCurrent);
                PPC_STORE_U32(ctx.r30 + 0, static_cast<uint32_t>(ctx.r10));
                hit = true;
                break;
            }
            if (static_cast<uint32_t>(ctx.r11) - 1 <= 1) {  // 1 ahead, 2 behind
                ctx.r9 = static_cast<uint32_t>(ctx.r11) == 1 ? 1 : 0xFFFFFFFFFFFFFFFFull;
                ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 2));
                ctx.r10 = ctx.r10 + ctx.r9;
                PPC_STORE_U16(ctx.r1 + kCurrent + 2, static_cast<uint16_t>(ctx.r10));
                ctx.r27 = ctx.r27 + ctx.r9;
                ctx.r3 = ctx.r31;
                ctx.r4 = static_cast<uint32_t>(ctx.r1 + kCurrent);
                ctx.r5 = 0;
                ctx.lr = 0x820FB760;
                sub_820F9FE8(ctx, base);  // TrackRoute::Normalize
                continue;
            }
            if (static_cast<uint32_t>(ctx.r11) - 3 > 3) break;  // not beside the road
            ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 0));
            if (S32(ctx.r10) == S32(ctx.r24)) {
                // Still in the starting section: across to the section beside.
                SectionOf(ctx, base, ctx.r31, ctx.r1 + kCurrent);
                const bool negative = static_cast<uint32_t>(ctx.r3) == 3 || static_cast<uint32_t>(ctx.r3) == 5;
                ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + (negative ? kLinkNegativeSide : kLinkPositiveSide)));
                // Mended: a link outside the route is no link (the title would
                // normalise it, and Normalize resets it to {0, 0}).
                if (!track_route::LinkInRoute(base, static_cast<uint32_t>(ctx.r31), S32(ctx.r9))) break;
                PPC_STORE_U16(ctx.r1 + kCurrent + 0, static_cast<uint16_t>(ctx.r9));
                ctx.r3 = ctx.r31;
                ctx.r4 = static_cast<uint32_t>(ctx.r1 + kCurrent);
                ctx.r5 = 0;
                ctx.lr = 0x820FB7B4;
                sub_820F9FE8(ctx, base);  // TrackRoute::Normalize
                continue;
            }
            // Left the starting section and still beside the road: back to
            // (S0, O0 + N) and out through the next branch.
            ctx.r26 = ctx.r26 + 1;
            ctx.r10 = ctx.r23 + ctx.r27;
            PPC_STORE_U16(ctx.r1 + kCurrent + 0, static_cast<uint16_t>(ctx.r24));
            PPC_STORE_U16(ctx.r1 + kCurrent + 2, static_cast<uint16_t>(ctx.r10));
            PPC_STORE_U32(ctx.r1 + kBranchCounter, static_cast<uint32_t>(ctx.r26));
            ctx.r3 = ctx.r31;
            ctx.r4 = static_cast<uint32_t>(ctx.r1 + kCurrent);
            ctx.r5 = static_cast<uint32_t>(ctx.r1 + kBranchCounter);
            ctx.lr = 0x820FB7F0;
            sub_820FA4A8(ctx, base);  // TrackRoute::TakeBranch
            if (static_cast<uint32_t>(ctx.r3) == 0) break;
        }
    }
    if (!hit) {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kBest + 0));
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kBest + 2));
        if (S32(ctx.r11) >= 0 && S32(ctx.r10) >= 0) {
            ctx.r11 = PPC_LOAD_U32(ctx.r1 + kBest);
            PPC_STORE_U32(ctx.r30 + 0, static_cast<uint32_t>(ctx.r11));
        } else {
            ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
            PPC_STORE_U32(ctx.r1 + kCurrent, static_cast<uint32_t>(ctx.r11));
            ctx.r3 = ctx.r31;
            ctx.r4 = static_cast<uint32_t>(ctx.r1 + kCurrent);
            ctx.r5 = ctx.r29;
            ctx.r6 = ctx.r24 & 0xFFFF;                 // clrlwi r6,r24,16
            ctx.r7 = PPC_LOAD_U16(ctx.r28 + 0);        // lhz r7,0(r28)
            ctx.lr = 0x820FB848;
            sub_820FB2B0(ctx, base);  // TrackRoute::FullSearch
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 0));
            ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 2));
            if (S32(ctx.r11) >= 0 && S32(ctx.r10) >= 0) {
                SliceOf(ctx, base, ctx.r31, ctx.r1 + kCurrent);
                EnterScalar(ctx);
                ctx.f0 = Lfs(base, ctx.r11 + kSlices + kY);
                ctx.f13 = Lfs(base, ctx.r29 + 4);
                ctx.f0 = Fsubs(ctx.f0, ctx.f13);   // slice y - Q.y
                ctx.f0 = Fmuls(ctx.f0, ctx.f0);
                ctx.r9 = kConstantsHigh;
                ctx.f12 = Lfs(base, ctx.r9 + kHeightBound);
                Fcmpu(ctx.cr6, ctx.f0, ctx.f12);
                if (ctx.cr6.lt) {  // bge cr6 (and unordered): at the bound rejected
                    ctx.r11 = PPC_LOAD_U32(ctx.r1 + kCurrent);
                    PPC_STORE_U32(ctx.r30 + 0, static_cast<uint32_t>(ctx.r11));
                }
            }
        }
    }
    Close(ctx, base, kFollowFrame, 9);
}
