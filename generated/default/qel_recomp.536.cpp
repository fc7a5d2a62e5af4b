// Translated functions: lengths along the route and points at a distance.
//
// PathDistance walks from A to B along a list of sections and adds up the
// straight lengths between consecutive slice centres. Its 288-byte frame
// holds the working words: the current position at +80, the final walk's
// start at +84, the difference vector previous - new at +96 (w the C1 word),
// the previous point at +112, the new point at +128 (w C1) and the squared
// length of the last forward step at +144, backward step at +160 and
// crossing or final-walk step at +176, each in all four words. It keeps the
// route in r31, A in r30, B in r29, the path in r28, the entry count in r27,
// the last index in r26 and the total in f31; r3 is the route again on
// return. Each step of a walk moves the offset by one, normalises the
// position (TrackRoute::Normalize, no masks) and adds |previous - new|: the
// vector unit's three-lane dot with the flush bits set, then the root in
// double precision rounded to single, added in single precision.
//
// WalkDistance finds the point a distance back from the route's last index:
// the step constant comes off the distance index by index, then the point
// lies that far from index i towards index i - 1 (IndexPoint: FromIndex and
// SlicePoint).
//
// Mended alike in the native PathDistance: the stepping loops and the final
// walk test the positions they pass with track_route::LoopGuard and end on a
// repeat with one error line; the path is read within the list bound; a
// link whose section lies outside the route is no link. WalkDistance stops
// when a subtraction does not lower the distance or after slice_total + 1
// steps, with one error line (track_route/distance_bounds.h).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "track_route/distance_bounds.h"
#include "track_route/loop_guard.h"
#include "track_route/route_links.h"

using namespace ppc_ops;

namespace {

using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

constexpr int32_t kFileSections = 12;
constexpr int32_t kLinks = 28;    // link k: s16 section at +28 + 4k, s16 slice at +30 + 4k
constexpr int32_t kSlices = 124;  // slice o's centre x, y, z at +124 + 84 o
constexpr int32_t kSliceSize = 84;

// PathDistance's frame.
constexpr uint32_t kPathFrame = 288;
constexpr int32_t kCurrent = 80;
constexpr int32_t kWalkStart = 84;
constexpr int32_t kDifference = 96;
constexpr int32_t kPrevious = 112;
constexpr int32_t kNew = 128;
constexpr int32_t kForwardSquare = 144;
constexpr int32_t kBackSquare = 160;
constexpr int32_t kCrossSquare = 176;

// WalkDistance's and IndexPoint's frames.
constexpr uint32_t kWalkFrame = 176;
constexpr int32_t kIndexPoint = 80;      // P0
constexpr int32_t kDirection = 96;       // P1 - P0, unit
constexpr int32_t kPreviousIndex = 112;  // P1
constexpr uint32_t kIndexFrame = 112;
constexpr int32_t kIndexPosition = 80;

constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
constexpr int32_t kSliceTotal = 23316;                  // 0x826C5B14, the route's slice total
constexpr int32_t kIndexStep = 8128;                    // 0x82001FC0 off kConstantsHigh


// lwz r11,0(r31); lwz r11,12(r11); rlwinm r10,rN,2,14,29; lwzx: the record
// of section `number` (u16) in r10.
uint64_t SectionRecord(PPCContext& ctx, uint8_t* base, uint64_t number) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = Rlwinm(number, 2, 14, 29);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    return ctx.r10;
}

// The first of links 0 to 11 of the section record `section` whose section
// is `target`: its record's address in r9, or 0 without one. A link outside
// the route matches nothing (the mend).
uint64_t FirstLinkTo(PPCContext& ctx, uint8_t* base, uint64_t section, uint64_t target) {
    for (ctx.r8 = 0; S32(ctx.r8) < 12; ctx.r8 = ctx.r8 + 1) {
        ctx.r9 = static_cast<uint32_t>(section + kLinks + 4 * ctx.r8);
        ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r9 + 0));
        if (!track_route::LinkInRoute(base, static_cast<uint32_t>(ctx.r31), S32(ctx.r7))) continue;
        if (S32(ctx.r7) == S32(target)) return ctx.r9;
    }
    ctx.r9 = 0;
    return 0;
}

// The centre of the slice the position at r1 + `position` names, stored
// x, y, z at r1 + `to`.
void CentreTo(PPCContext& ctx, uint8_t* base, int32_t position, int32_t to) {
    SectionRecord(ctx, base, PPC_LOAD_U16(ctx.r1 + position + 0));
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r1 + position + 2));
    ctx.r9 = static_cast<uint32_t>(ctx.r9 * kSliceSize);
    ctx.r10 = static_cast<uint32_t>(ctx.r10 + ctx.r9);
    ctx.f0 = Lfs(base, ctx.r10 + kSlices + 0);
    ctx.f13 = Lfs(base, ctx.r10 + kSlices + 4);
    ctx.f12 = Lfs(base, ctx.r10 + kSlices + 8);
    Stfs(base, ctx.r1 + to + 0, ctx.f0);
    Stfs(base, ctx.r1 + to + 4, ctx.f13);
    Stfs(base, ctx.r1 + to + 8, ctx.f12);
}

// previous - new at +96; lvx, vmsum3fp128 and stvx of its square at
// r1 + `square` with the flush bits set; lfs, fsqrt, frsp, fadds into f31.
void AddLength(PPCContext& ctx, uint8_t* base, int32_t square) {
    ctx.f0 = Fsubs(Lfs(base, ctx.r1 + kPrevious + 0), Lfs(base, ctx.r1 + kNew + 0));
    ctx.f13 = Fsubs(Lfs(base, ctx.r1 + kPrevious + 4), Lfs(base, ctx.r1 + kNew + 4));
    ctx.f12 = Fsubs(Lfs(base, ctx.r1 + kPrevious + 8), Lfs(base, ctx.r1 + kNew + 8));
    Stfs(base, ctx.r1 + kDifference + 0, ctx.f0);
    Stfs(base, ctx.r1 + kDifference + 4, ctx.f13);
    Stfs(base, ctx.r1 + kDifference + 8, ctx.f12);
    ctx.r11 = static_cast<uint32_t>(ctx.r1 + kDifference);
    PPC_LOAD_V128(ctx.v[0], ctx.r11);
    EnterVector(ctx);
    Vmsum3fp(ctx.v[0], ctx.v[0], ctx.v[0]);
    ctx.r11 = static_cast<uint32_t>(ctx.r1 + square);
    PPC_STORE_V128(ctx.r11, ctx.v[0]);
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, ctx.r1 + square);
    ctx.f0 = Fsqrts(ctx.f0);
    ctx.f31 = Fadds(ctx.f31, ctx.f0);
}

// One step of a walk of the position at r1 + `position`: the offset moved
// by `delta`, Normalize, the new point, its length added, previous = new.
void StepOnce(PPCContext& ctx, uint8_t* base, int32_t position, int32_t delta, int32_t square,
              uint32_t return_address) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + position + 2));
    ctx.r11 = ctx.r11 + static_cast<uint64_t>(int64_t{delta});
    PPC_STORE_U16(ctx.r1 + position + 2, static_cast<uint16_t>(ctx.r11));
    ctx.r3 = ctx.r31;
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + position);
    ctx.r5 = 0;
    ctx.lr = return_address;
    sub_820F9FE8(ctx, base);  // TrackRoute::Normalize
    CentreTo(ctx, base, position, kNew);
    AddLength(ctx, base, square);
    CopyWords(ctx, base, ctx.r1 + kPrevious, ctx.r1 + kNew);
}

// The mended walk: the position word at r1 + `position` against the ones
// held before; on a repeat one error line, and true.
bool WalkRepeats(PPCContext& ctx, uint8_t* base, track_route::LoopGuard& guard, int32_t position,
                 int32_t target) {
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + position);
    if (!guard.Repeats(static_cast<uint32_t>(ctx.r11))) return false;
    track_route::ReportUnmetWalk(static_cast<uint32_t>(ctx.r1 + position), static_cast<uint32_t>(ctx.r11), target);
    return true;
}

}  // namespace

// sub_820FA9D0 TrackRoute::PathDistance(r3 route, r4 A, r5 B (positions,
// section high), r6 path of s16 sections, r7 its entry count): f1 the
// length.
PPC_FUNC_IMPL(__imp__sub_820FA9D0) {
    EnterScalar(ctx);
    Open(ctx, base, kPathFrame, 10, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = static_cast<uint32_t>(ctx.r4);
    ctx.r29 = static_cast<uint32_t>(ctx.r5);
    ctx.r28 = static_cast<uint32_t>(ctx.r6);
    ctx.r27 = static_cast<uint64_t>(int64_t{S32(ctx.r7)});
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r11 + kZero);  // the starting total
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r1 + kDifference + 12, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r1 + kNew + 12, static_cast<uint32_t>(ctx.r10));
    // mend: no entry past the bound is read
    ctx.r27 = static_cast<uint64_t>(
        int64_t{track_route::PathEntriesRead(static_cast<uint32_t>(ctx.r28), S32(ctx.r27))});

    // The last entry naming B's section; 0 when none does.
    ctx.r26 = 0;
    ctx.r10 = SignHalf(ctx.r29 >> 16);
    for (ctx.r11 = ctx.r27 - 1; S32(ctx.r11) >= 0; ctx.r11 = ctx.r11 - 1) {
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r28 + 2 * ctx.r11));
        if (S32(ctx.r9) == S32(ctx.r10)) {
            ctx.r26 = ctx.r11;
            break;
        }
    }

    PPC_STORE_U32(ctx.r1 + kCurrent, static_cast<uint32_t>(ctx.r30));
    for (ctx.r25 = 1; S32(ctx.r25) < S32(ctx.r27); ctx.r25 = ctx.r25 + 1) {
        ctx.r24 = SignHalf(PPC_LOAD_U16(ctx.r28 + 2 * ctx.r25));        // next
        ctx.r23 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 0));         // the section left
        CentreTo(ctx, base, kCurrent, kPrevious);
        ctx.r22 = SectionRecord(ctx, base, ctx.r24);
        if (FirstLinkTo(ctx, base, ctx.r22, ctx.r23) != 0) {
            ctx.r22 = SignHalf(PPC_LOAD_U16(ctx.r9 + 2));  // j: where next joins the section left
            track_route::LoopGuard ahead;
            for (;;) {
                ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 2));
                if (!(S32(ctx.r11) < S32(ctx.r22))) break;
                if (WalkRepeats(ctx, base, ahead, kCurrent, S32(ctx.r22))) break;
                StepOnce(ctx, base, kCurrent, 1, kForwardSquare, 0x820FAB2C);
            }
            track_route::LoopGuard back;
            for (;;) {
                ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 2));
                if (!(S32(ctx.r11) > S32(ctx.r22))) break;
                if (WalkRepeats(ctx, base, back, kCurrent, S32(ctx.r22))) break;
                StepOnce(ctx, base, kCurrent, -1, kBackSquare, 0x820FABB4);
            }
            if (FirstLinkTo(ctx, base, SectionRecord(ctx, base, ctx.r23), ctx.r24) != 0) {
                ctx.r11 = PPC_LOAD_U16(ctx.r9 + 2);
                PPC_STORE_U16(ctx.r1 + kCurrent + 0, static_cast<uint16_t>(ctx.r24));
                PPC_STORE_U16(ctx.r1 + kCurrent + 2, static_cast<uint16_t>(ctx.r11));
                CentreTo(ctx, base, kCurrent, kNew);
                AddLength(ctx, base, kCrossSquare);  // previous stays
            }
        }
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 0));
        if (S32(ctx.r11) == S32(SignHalf(ctx.r29 >> 16)) && S32(ctx.r25) == S32(ctx.r26)) break;
    }

    // The final walk, from the lower offset up to the higher.
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kCurrent + 2));
    ctx.r10 = SignHalf(ctx.r29);
    if (S32(ctx.r10) >= S32(ctx.r11)) {
        ctx.r9 = PPC_LOAD_U32(ctx.r1 + kCurrent);
        ctx.r22 = ctx.r10;  // the end's offset
    } else {
        ctx.r9 = ctx.r29;
        ctx.r22 = ctx.r11;
    }
    PPC_STORE_U32(ctx.r1 + kWalkStart, static_cast<uint32_t>(ctx.r9));
    CentreTo(ctx, base, kWalkStart, kPrevious);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kWalkStart + 2));
    if (S32(ctx.r11) != S32(ctx.r22)) {
        track_route::LoopGuard walk;
        do {
            if (WalkRepeats(ctx, base, walk, kWalkStart, S32(ctx.r22))) break;
            StepOnce(ctx, base, kWalkStart, 1, kCrossSquare, 0x820FAD18);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kWalkStart + 2));
        } while (S32(ctx.r11) != S32(ctx.r22));
    }
    ctx.f1 = ctx.f31;
    ctx.r3 = ctx.r31;
    Close(ctx, base, kPathFrame, 10, 1);
}

// sub_820F9DD0 TrackRoute::IndexPoint(r3 out, r4 point kind, r5 route
// index): the slice point of kind r4 at the index's position.
PPC_FUNC_IMPL(__imp__sub_820F9DD0) {
    Open(ctx, base, kIndexFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = ctx.r5;
    ctx.lr = 0x820F9DF0;
    sub_820AB498(ctx, base);  // TrackRoute::FromIndex
    PPC_STORE_U32(ctx.r1 + kIndexPosition, static_cast<uint32_t>(ctx.r3));
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = SignHalf(PPC_LOAD_U16(ctx.r1 + kIndexPosition + 0));
    ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r1 + kIndexPosition + 2));
    ctx.lr = 0x820F9E0C;
    sub_820F9768(ctx, base);  // TrackRoute::SlicePoint
    Close(ctx, base, kIndexFrame, 2);
}

// sub_820FA8F8 TrackRoute::WalkDistance(r3 out, r4 point kind, f1 distance
// D): out = P0 + D x the unit vector from P0 towards P1, P0 and P1 the
// points of indices i and i - 1, i the route's last index less one per step
// taken off D. out's fourth word is not written.
PPC_FUNC_IMPL(__imp__sub_820FA8F8) {
    EnterScalar(ctx);
    Open(ctx, base, kWalkFrame, 3, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.f31 = ctx.f1;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r1 + kIndexPoint + 12, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r1 + kDirection + 12, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r1 + kPreviousIndex + 12, static_cast<uint32_t>(ctx.r10));
    ctx.r10 = kRouteHigh;
    ctx.r10 = static_cast<uint64_t>(int64_t{S32(PPC_LOAD_U32(ctx.r10 + kSliceTotal))});
    ctx.r29 = static_cast<uint64_t>(int64_t{S32(ctx.r10) - 1});  // the last index
    ctx.f0 = Lfs(base, ctx.r11 + kIndexStep);
    const int64_t limit = track_route::WalkStepLimit(S32(ctx.r10));  // mend: the step bound
    for (int64_t steps = 0; ctx.f31 > ctx.f0; ++steps) {
        if (steps >= limit) {  // mend: >=, so that a limit of 0 or below stops the walk before its first step
            track_route::ReportOverlongWalk(ctx.f0, ctx.f31, steps, S32(ctx.r29));
            break;
        }
        ctx.f13 = Fsubs(ctx.f31, ctx.f0);
        if (!(ctx.f13 < ctx.f31)) {  // mend: a step that does not lower D
            track_route::ReportStalledWalk(ctx.f0, ctx.f31, S32(ctx.r29));
            break;
        }
        ctx.f31 = ctx.f13;
        ctx.r29 = static_cast<uint64_t>(int64_t{S32(ctx.r29) - 1});
    }
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + kIndexPoint);
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    ctx.lr = 0x820FA958;
    sub_820F9DD0(ctx, base);  // TrackRoute::IndexPoint: P0
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + kPreviousIndex);
    ctx.r4 = ctx.r30;
    ctx.r5 = static_cast<uint64_t>(int64_t{S32(ctx.r29) - 1});
    ctx.lr = 0x820FA96C;
    sub_820F9DD0(ctx, base);  // TrackRoute::IndexPoint: P1
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + kDirection);
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + kPreviousIndex);
    ctx.r5 = static_cast<uint32_t>(ctx.r1 + kIndexPoint);
    ctx.lr = 0x820FA980;
    sub_820F8FA0(ctx, base);  // TrackRoute::UnitDirection
    ctx.f0 = Lfs(base, ctx.r1 + kDirection + 0);
    ctx.f13 = Lfs(base, ctx.r1 + kDirection + 4);
    ctx.f12 = Lfs(base, ctx.r1 + kDirection + 8);
    ctx.f0 = Fadds(Fmuls(ctx.f0, ctx.f31), Lfs(base, ctx.r1 + kIndexPoint + 0));
    ctx.f13 = Fadds(Fmuls(ctx.f31, ctx.f13), Lfs(base, ctx.r1 + kIndexPoint + 4));
    ctx.f12 = Fadds(Fmuls(ctx.f31, ctx.f12), Lfs(base, ctx.r1 + kIndexPoint + 8));
    Stfs(base, ctx.r31 + 0, ctx.f0);
    Stfs(base, ctx.r31 + 4, ctx.f13);
    Stfs(base, ctx.r31 + 8, ctx.f12);
    Close(ctx, base, kWalkFrame, 3, 1);
}
