// Translated functions: the route's lanes. LanePoint places a point on lane
// r6 of the slice that the position at r5 names; LaneAt answers which lane of
// that slice a point lies on. Both are leaves that open no frame: their
// integer-to-float conversions go through the two doublewords below r1 (the
// lane count at r1 - 16; LanePoint's lane, and LaneAt's truncated product, at
// r1 - 8), which nothing reads afterwards. Mended alike in the natives: a
// section without slices has no slice to read (track_route/slice_guard.h).
#include "qel_pch.h"

#include <bit>

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "track_route/route_position.h"
#include "track_route/slice_guard.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kFileSections = 12;  // the file's section table
constexpr int32_t kSlices = 124;       // a section's first slice
constexpr int32_t kSliceSize = 84;
// A slice's fields, from the slice (the loads add kSlices to the slice less 124).
constexpr int32_t kX = 0;
constexpr int32_t kY = 4;
constexpr int32_t kZ = 8;
constexpr int32_t kWidth = 12;
constexpr int32_t kSideX = 36;
constexpr int32_t kSideZ = 40;
constexpr int32_t kLanes = 56;
// The title's words below 0x82000000 + 0x8000: CH (0x82001BE4).
constexpr int32_t kHalf = 7140;

// lwz r11,0(r3); lhz r10,0(r5); lwz r11,12(r11); rlwinm r10,r10,2,14,29;
// lha r9,2(r5); lwzx r11,r11,r10; mulli r9,r9,84; add r11,r11,r9: the
// slice the position names, less 124, in r11.
void SliceOfPosition(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r10 = PPC_LOAD_U16(ctx.r5 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = (ctx.r10 << 2) & 0x3FFFC;
    ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r5 + 2))));
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    ctx.r9 = ctx.r9 * kSliceSize;
    ctx.r11 = ctx.r11 + ctx.r9;
}

// The mended entry: lwz r11,0(r3); lwz r11,12(r11); lhz r10,0(r5); lwzx the
// position's section, whose lha slice count is 0 or less: no slice to read
// (track_route::HasSlices), one error line, true.
bool WithoutSlices(PPCContext& ctx, uint8_t* base, track_route::SliceReader reader) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = (PPC_LOAD_U16(ctx.r5 + 0) << 2) & 0x3FFFC;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    if (track_route::HasSlices(base, static_cast<uint32_t>(ctx.r11))) return false;
    track_route::ReportNoSlices(reader, static_cast<int16_t>(PPC_LOAD_U16(ctx.r5 + 0)),
                                track_route::SliceCountOf(base, static_cast<uint32_t>(ctx.r11)));
    return true;
}

// std rS,d(r1); lfd fD,d(r1); fcfid fD,fD: a 64-bit integer as a double.
double ConvertThroughStack(PPCContext& ctx, uint8_t* base, int32_t displacement, uint64_t value) {
    PPC_STORE_U64(ctx.r1 + displacement, value);
    return Fcfid(Lfd(base, ctx.r1 + displacement));
}

}  // namespace

// sub_820F8668 TrackRoute::LanePoint(r3 route, r4 out, r5 position, r6 lane):
// out = {side_x u + x, y, side_z u + z, C1} with u = width (l - (n - C1) CH) / n,
// l the lane clamped from above to n - 1 (a negative lane is kept).
// No result; r3 is left as it came.
PPC_FUNC_IMPL(__imp__sub_820F8668) {
    EnterScalar(ctx);
    if (WithoutSlices(ctx, base, track_route::SliceReader::kLanePoint)) return;  // mend: nothing written
    SliceOfPosition(ctx, base);
    ctx.r10 = PPC_LOAD_U8(ctx.r11 + kSlices + kLanes);
    ctx.r10 = ctx.r10 & 0xF;                                        // clrlwi r10,r10,28: n
    if (!(static_cast<int32_t>(ctx.r6) < static_cast<int32_t>(ctx.r10))) {  // cmpw cr6,r6,r10; blt cr6
        ctx.r6 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(ctx.r10) - 1));  // addi r6,r10,-1
    }
    ctx.r8 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(ctx.r6)));  // extsw r8,r6
    ctx.r7 = kConstantsHigh;
    ctx.f0 = ConvertThroughStack(ctx, base, -16, ctx.r10);
    ctx.f0 = Frsp(ctx.f0);                                          // f32(n)
    ctx.f13 = ConvertThroughStack(ctx, base, -8, ctx.r8);           // l, exactly
    ctx.f12 = Lfs(base, ctx.r7 + kOne);                             // C1
    ctx.f11 = Lfs(base, ctx.r7 + kHalf);                            // CH
    ctx.f10 = Fsubs(ctx.f0, ctx.f12);                               // a = n - C1
    ctx.f10 = Fnmsubs(ctx.f10, ctx.f11, ctx.f13);                   // b = l - a CH, one rounding
    ctx.f10 = Fdivs(ctx.f10, ctx.f0);                               // t = b / n
    ctx.f9 = Lfs(base, ctx.r11 + kSlices + kWidth);
    ctx.f10 = Fmuls(ctx.f10, ctx.f9);                               // u = t width
    ctx.f8 = Lfs(base, ctx.r11 + kSlices + kSideX);
    ctx.f7 = Lfs(base, ctx.r11 + kSlices + kX);
    ctx.f6 = Lfs(base, ctx.r11 + kSlices + kY);
    ctx.f5 = Lfs(base, ctx.r11 + kSlices + kSideZ);
    ctx.f4 = Lfs(base, ctx.r11 + kSlices + kZ);
    ctx.f8 = Fmadds(ctx.f8, ctx.f10, ctx.f7);                       // side_x u + x
    ctx.f5 = Fmadds(ctx.f5, ctx.f10, ctx.f4);                       // side_z u + z
    // Every input is read before the first store, so an output laid over the
    // slice gives the same words.
    Stfs(base, ctx.r4 + 0, ctx.f8);
    Stfs(base, ctx.r4 + 4, ctx.f6);
    Stfs(base, ctx.r4 + 12, ctx.f12);
    Stfs(base, ctx.r4 + 8, ctx.f5);
}

// sub_820F8920 TrackRoute::LaneAt(r3 route, r4 point, r5 position): r3 = the
// lane, 0 to n - 1, of the point's place across the slice (0 for fewer than
// two lanes, the point not read).
PPC_FUNC_IMPL(__imp__sub_820F8920) {
    EnterScalar(ctx);
    if (WithoutSlices(ctx, base, track_route::SliceReader::kLaneAt)) {  // mend: lane 0
        ctx.r3 = 0;
        return;
    }
    SliceOfPosition(ctx, base);
    ctx.r10 = PPC_LOAD_U8(ctx.r11 + kSlices + kLanes);
    ctx.r10 = ctx.r10 & 0xF;                                        // clrlwi r10,r10,28: n
    if (static_cast<int32_t>(ctx.r10) < 2) {                        // cmpwi cr6,r10,2; bge cr6
        ctx.r3 = 0;
        return;
    }
    ctx.f0 = Lfs(base, ctx.r4 + 0);                                 // P.x
    ctx.f13 = Lfs(base, ctx.r11 + kSlices + kX);
    ctx.f12 = Lfs(base, ctx.r4 + 8);                                // P.z
    ctx.f11 = Lfs(base, ctx.r11 + kSlices + kZ);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                // dx
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);                              // dz
    ctx.f10 = Lfs(base, ctx.r11 + kSlices + kSideX);
    ctx.f9 = Lfs(base, ctx.r11 + kSlices + kSideZ);
    ctx.f8 = Lfs(base, ctx.r11 + kSlices + kWidth);
    ctx.f10 = Fmuls(ctx.f10, ctx.f0);                               // side_x dx
    ctx.f10 = Fmadds(ctx.f12, ctx.f9, ctx.f10);                     // + dz side_z, one rounding
    ctx.f10 = Fdivs(ctx.f10, ctx.f8);
    ctx.r9 = kConstantsHigh;
    ctx.f7 = Lfs(base, ctx.r9 + kHalf);
    ctx.f10 = Fadds(ctx.f7, ctx.f10);                               // u = CH + s
    ctx.f6 = Lfs(base, ctx.r9 + kZero);                             // C0
    Fcmpu(ctx.cr6, ctx.f10, ctx.f6);
    if (!ctx.cr6.gt) {                                              // ble cr6 (and unordered)
        ctx.r3 = 0;
        return;
    }
    ctx.f5 = Lfs(base, ctx.r9 + kOne);                              // C1
    Fcmpu(ctx.cr6, ctx.f5, ctx.f10);
    if (!ctx.cr6.gt) {                                              // C1 > u is false
        ctx.r3 = ctx.r10 - 1;                                       // addi r3,r10,-1: n - 1
        return;
    }
    ctx.f4 = ConvertThroughStack(ctx, base, -16, ctx.r10);
    ctx.f4 = Frsp(ctx.f4);                                          // f32(n)
    ctx.f4 = Fmuls(ctx.f4, ctx.f10);                                // v = n u
    ctx.f4 = Fctiwz(ctx.f4);
    PPC_STORE_U64(ctx.r1 - 8, std::bit_cast<uint64_t>(ctx.f4));     // stfd f4,-8(r1)
    ctx.r3 = PPC_LOAD_U32(ctx.r1 - 4);                              // lwz r3,-4(r1)
}
