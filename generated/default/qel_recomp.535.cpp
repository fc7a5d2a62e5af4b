// Translated functions: the distance between two route positions in slice
// lengths. Distance takes the offsets' difference on one section; across
// sections it starts an accumulator in its frame (+80) at spacing x B's
// offset and asks LinkDistance for a chain of at most three links from B
// back to A. LinkDistance keeps the route in r31, A in r30, B in r29 (a
// position, or in the nested calls a link record used as one), the
// accumulator's address in r28 and the depth in r27; a hop's trial value t
// lies at its frame +80, which the nested call updates in place.
//
// A link's crossing step: +1 for links 0 to 2, -1 for 3 to 5, 0 for the side
// links 6 to 11. Every search runs from link 0 to link 11.
//
// Mended alike in the native: a link whose section lies outside the route is
// no link (track_route::LinkInRoute): it matches no section, and no hop
// follows it.
#include "qel_pch.h"

#include <bit>

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "track_route/route_links.h"

using namespace ppc_ops;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr uint32_t kDistanceFrame = 112;
constexpr uint32_t kLinkFrame = 192;
constexpr int32_t kAccumulator = 80;  // Distance's accumulator; LinkDistance's t
constexpr int32_t kFileSliceLength = 8;
constexpr int32_t kFileSections = 12;
constexpr int32_t kLinks = 28;  // link k: s16 section at +28 + 4k, s16 slice at +30 + 4k
constexpr uint64_t kNoChainHigh = 0xFFFFFFFF82000000ull;  // lis r11,-32256
constexpr int32_t kNoChain = 10260;                       // 0x82002814, the distance without a chain
constexpr uint32_t kLinkDepth = 2;


// extsw; std; lfd; fcfid; frsp: a 32-bit integer as a single.
double ToSingle(uint64_t value) {
    return Frsp(Fcfid(std::bit_cast<double>(static_cast<int64_t>(S32(value)))));
}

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
// is `target` (sign-extended), -1 without one; a link outside the route
// matches nothing (the mend). The index in r9.
int32_t FirstLinkTo(PPCContext& ctx, uint8_t* base, uint64_t section, uint64_t target) {
    for (ctx.r9 = 0; S32(ctx.r9) < 12; ctx.r9 = ctx.r9 + 1) {
        ctx.r8 = SignHalf(PPC_LOAD_U16(section + kLinks + 4 * ctx.r9));
        if (!track_route::LinkInRoute(base, static_cast<uint32_t>(ctx.r31), S32(ctx.r8))) continue;
        if (S32(ctx.r8) == S32(target)) return S32(ctx.r9);
    }
    ctx.r9 = static_cast<uint64_t>(int64_t{-1});
    return -1;
}

int32_t CrossingStep(int32_t link) { return link < 3 ? 1 : link < 6 ? -1 : 0; }

// lha of link `link`'s slice in the section record `section`.
uint64_t LinkSlice(PPCContext& ctx, uint8_t* base, uint64_t section, int32_t link) {
    return SignHalf(PPC_LOAD_U16(section + kLinks + 4 * static_cast<uint32_t>(link) + 2));
}

}  // namespace

// sub_820F8720 TrackRoute::LinkDistance(r3 route, r4 A, r5 B, r6 address of
// the f32 accumulator, r7 depth): r3 1 with the accumulator gaining the
// chain's length when a chain is found, else 0.
PPC_FUNC_IMPL(__imp__sub_820F8720) {
    EnterScalar(ctx);
    Open(ctx, base, kLinkFrame, 11);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ctx.r26 = SectionRecord(ctx, base, PPC_LOAD_U16(ctx.r29 + 0));  // B's section
    ctx.r25 = SignHalf(PPC_LOAD_U16(ctx.r30 + 0));                   // A.section
    ctx.r24 = SignHalf(PPC_LOAD_U16(ctx.r29 + 0));                   // B.section
    const int32_t g = FirstLinkTo(ctx, base, ctx.r26, ctx.r25);
    if (g >= 0) {
        ctx.r23 = static_cast<uint32_t>(g);
        ctx.r22 = SectionRecord(ctx, base, ctx.r25);  // A's section
        const int32_t f = FirstLinkTo(ctx, base, ctx.r22, ctx.r24);
        if (f < 0) {
            ctx.r3 = 0;  // B lists A but A not B: no longer chain is tried
        } else {
            ctx.r11 = static_cast<uint64_t>(int64_t{CrossingStep(f)});
            ctx.r11 = ctx.r11 + LinkSlice(ctx, base, ctx.r26, S32(ctx.r23));
            ctx.r11 = ctx.r11 - LinkSlice(ctx, base, ctx.r22, f);
            ctx.r11 = ctx.r11 - SignHalf(PPC_LOAD_U16(ctx.r30 + 2));
            ctx.f0 = ToSingle(ctx.r11);
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + 0);
            ctx.f13 = Lfs(base, ctx.r10 + kFileSliceLength);
            ctx.f12 = Lfs(base, ctx.r28 + 0);
            ctx.f0 = Fmadds(ctx.f13, ctx.f0, ctx.f12);
            Stfs(base, ctx.r28 + 0, ctx.f0);
            ctx.r3 = 1;
        }
    } else if (S32(ctx.r27) < 1) {
        ctx.r3 = 0;
    } else {
        ctx.r3 = 0;
        for (ctx.r23 = 0; S32(ctx.r23) < 12; ctx.r23 = ctx.r23 + 1) {
            ctx.r21 = SignHalf(PPC_LOAD_U16(ctx.r26 + kLinks + 4 * ctx.r23));  // M
            if (!track_route::LinkInRoute(base, static_cast<uint32_t>(ctx.r31), S32(ctx.r21))) continue;
            if (S32(ctx.r21) == S32(ctx.r24)) continue;
            ctx.r22 = SectionRecord(ctx, base, ctx.r21);
            const int32_t h = FirstLinkTo(ctx, base, ctx.r22, ctx.r24);
            if (h < 0) continue;
            // t = fma(spacing, e + B.link[i].slice - B.link[h].slice, acc):
            // B's own link h, as the title reads it.
            ctx.r11 = static_cast<uint64_t>(int64_t{CrossingStep(h)});
            ctx.r11 = ctx.r11 + LinkSlice(ctx, base, ctx.r26, S32(ctx.r23));
            ctx.r11 = ctx.r11 - LinkSlice(ctx, base, ctx.r26, h);
            ctx.f0 = ToSingle(ctx.r11);
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + 0);
            ctx.f13 = Lfs(base, ctx.r10 + kFileSliceLength);
            ctx.f12 = Lfs(base, ctx.r28 + 0);
            ctx.f0 = Fmadds(ctx.f13, ctx.f0, ctx.f12);
            Stfs(base, ctx.r1 + kAccumulator, ctx.f0);
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = static_cast<uint32_t>(ctx.r26 + kLinks + 4 * ctx.r23);  // link i as the position {M, slice}
            ctx.r6 = static_cast<uint32_t>(ctx.r1 + kAccumulator);
            ctx.r7 = static_cast<uint64_t>(int64_t{S32(ctx.r27) - 1});
            ctx.lr = 0x820F8928;
            sub_820F8720(ctx, base);  // TrackRoute::LinkDistance
            if (static_cast<uint32_t>(ctx.r3) != 0) {
                ctx.f0 = Lfs(base, ctx.r1 + kAccumulator);
                Stfs(base, ctx.r28 + 0, ctx.f0);
                ctx.r3 = 1;
                break;
            }
            ctx.r3 = 0;
        }
    }
    Close(ctx, base, kLinkFrame, 11);
}

// sub_820F9278 TrackRoute::Distance(r3 route, r4 A, r5 B): f1 the distance
// from A to B. On one section r3 keeps the route; across sections r3 is
// LinkDistance's answer, 1 when a chain joins them.
PPC_FUNC_IMPL(__imp__sub_820F9278) {
    EnterScalar(ctx);
    Open(ctx, base, kDistanceFrame, 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.f13 = Lfs(base, ctx.r11 + kFileSliceLength);  // spacing
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r4 + 0));
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r5 + 0));
    if (S32(ctx.r10) == S32(ctx.r9)) {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r4 + 2));
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r5 + 2));
        ctx.r9 = ctx.r9 - ctx.r10;
        ctx.f0 = ToSingle(ctx.r9);
        ctx.f1 = Fmuls(ctx.f13, ctx.f0);
    } else {
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r5 + 2));
        ctx.f0 = ToSingle(ctx.r9);
        ctx.f0 = Fmuls(ctx.f13, ctx.f0);
        Stfs(base, ctx.r1 + kAccumulator, ctx.f0);
        ctx.r6 = static_cast<uint32_t>(ctx.r1 + kAccumulator);
        ctx.r7 = kLinkDepth;
        ctx.lr = 0x820F92E4;
        sub_820F8720(ctx, base);  // TrackRoute::LinkDistance
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            ctx.f1 = Lfs(base, ctx.r1 + kAccumulator);
        } else {
            ctx.r11 = kNoChainHigh;
            ctx.f1 = Lfs(base, ctx.r11 + kNoChain);
        }
    }
    Close(ctx, base, kDistanceFrame, 0);
}
