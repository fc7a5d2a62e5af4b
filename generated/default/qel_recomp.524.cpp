// Translated functions: the route's slice points. SlicePoint reads the
// course's route record at 0x826C5B10 itself (its file, the file's section
// table), finds section r5 (an unsigned 16-bit index) and slice r6 in it, and
// writes one of seventeen points at r3: the centre P0, the cross-section ends
// P1 (edge_a) and P2 (edge_b), a scaled centre, or a point a title distance
// from one of them towards another. Types above 16 return before anything is
// read or written. In its 416-byte frame it keeps P2, P1 and P0 as {x, y, z,
// W} at +80, +96 and +112 and gives each direction its own output record
// from +128 (type t at +128 + 16 (t - 5)); the directions' temporaries lie
// below its r1. Type 0's store sits apart (SlicePointCase0) and closes this
// frame itself. Mended alike in the native: a section without slices has
// no points to read (track_route/slice_guard.h).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "track_route/slice_guard.h"

using namespace ppc_ops;

namespace {

using guest_frames::Open;
using guest_frames::Close;

constexpr uint32_t kFrame = 416;
constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
constexpr int32_t kRouteRecord = 23312;                 // 0x826C5B10, the route record
constexpr int32_t kFileSections = 12;                   // the file's section table
constexpr int32_t kSlices = 124;                        // a section's first slice
constexpr int32_t kSliceSize = 84;
constexpr int32_t kEdgeSize = 12;
// The frame's point records and the first direction record.
constexpr int32_t kP2 = 80;
constexpr int32_t kP1 = 96;
constexpr int32_t kP0 = 112;
constexpr int32_t kDirections = 128;
// The title's words below 0x82000000 + 0x8000: K4, D1 to D6.
constexpr int32_t kK4 = 7140;  // 0x82001BE4
constexpr int32_t kD1 = 8676;  // 0x820021E4
constexpr int32_t kD2 = 10152;  // 0x820027A8
constexpr int32_t kD3 = 10708;  // 0x820029D4
constexpr int32_t kD4 = 8680;  // 0x820021E8
constexpr int32_t kD5 = 9844;  // 0x82002674
constexpr int32_t kD6 = 8692;  // 0x820021F4

// stfs of three registers at r31 +0, +4, +8, then the epilogue.
void StoreAndClose(PPCContext& ctx, uint8_t* base, double x, double y, double z) {
    Stfs(base, ctx.r31 + 0, x);
    Stfs(base, ctx.r31 + 4, y);
    Stfs(base, ctx.r31 + 8, z);
    Close(ctx, base, kFrame, 1);
}

// One direction case: u = UnitDirection(a, b) into its own record, then each
// lane (D u) + P, the product and the sum rounded apart, stored at r31.
void OffsetCase(PPCContext& ctx, uint8_t* base, int32_t record, int32_t a, int32_t b, int32_t distance,
                int32_t addend, uint32_t return_address) {
    ctx.r3 = ctx.r1 + record;
    ctx.r4 = ctx.r1 + a;
    ctx.r5 = ctx.r1 + b;
    ctx.lr = return_address;
    sub_820F8FA0(ctx, base);  // TrackRoute::UnitDirection
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + distance);
    ctx.f13 = Lfs(base, ctx.r1 + record + 0);
    ctx.f12 = Lfs(base, ctx.r1 + record + 4);
    ctx.f11 = Lfs(base, ctx.r1 + record + 8);
    ctx.f10 = Lfs(base, ctx.r1 + addend + 0);
    ctx.f9 = Lfs(base, ctx.r1 + addend + 4);
    ctx.f8 = Lfs(base, ctx.r1 + addend + 8);
    ctx.f13 = Fmuls(ctx.f0, ctx.f13);
    ctx.f12 = Fmuls(ctx.f0, ctx.f12);
    ctx.f11 = Fmuls(ctx.f0, ctx.f11);
    ctx.f13 = Fadds(ctx.f13, ctx.f10);
    ctx.f12 = Fadds(ctx.f12, ctx.f9);
    ctx.f11 = Fadds(ctx.f11, ctx.f8);
    StoreAndClose(ctx, base, ctx.f13, ctx.f12, ctx.f11);
}

}  // namespace

// sub_820F9768 TrackRoute::SlicePoint(r3 out, r4 type, r5 section, r6 slice):
// no result; r3 is left as the last step set it.
PPC_FUNC_IMPL(__imp__sub_820F9768) {
    EnterScalar(ctx);
    if (static_cast<uint32_t>(ctx.r4) > 16) return;  // cmplwi cr6,r4,16; bgtlr cr6
    Open(ctx, base, kFrame, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kRouteHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteRecord);  // the file
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = (ctx.r5 & 0xFFFF) << 2;                // rlwinm r10,r5,2,14,29
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + ctx.r10);       // lwzx: the section
    ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r10 + 0))));  // lha: n
    if (!track_route::HasSlices(base, static_cast<uint32_t>(ctx.r10))) {  // mend: no slice, nothing written
        track_route::ReportNoSlices(track_route::SliceReader::kSlicePoint, static_cast<int16_t>(ctx.r5),
                                    static_cast<int32_t>(ctx.r9));
        Close(ctx, base, kFrame, 1);
        return;
    }
    ctx.r8 = ctx.r6 * kSliceSize;                    // mulli r8,r6,84
    ctx.r6 = ctx.r6 * kEdgeSize;                     // mulli r6,r6,12
    ctx.r7 = ctx.r9 * kSliceSize;                    // mulli r7,r9,84
    ctx.r9 = ctx.r9 * 96;                            // mulli r9,r9,96
    ctx.r8 = ctx.r8 + ctx.r10;                       // slice j, less 124
    ctx.r7 = ctx.r7 + ctx.r10;
    ctx.r7 = ctx.r7 + ctx.r6;                        // edge_a entry j, less 124
    ctx.r9 = ctx.r9 + ctx.r10;
    ctx.r9 = ctx.r9 + ctx.r6;                        // edge_b entry j, less 124
    ctx.f13 = Lfs(base, ctx.r8 + kSlices + 0);       // P0
    ctx.f12 = Lfs(base, ctx.r8 + kSlices + 4);
    ctx.f11 = Lfs(base, ctx.r8 + kSlices + 8);
    ctx.f10 = Lfs(base, ctx.r7 + kSlices + 0);       // P1
    ctx.f9 = Lfs(base, ctx.r7 + kSlices + 4);
    ctx.f8 = Lfs(base, ctx.r7 + kSlices + 8);
    ctx.f7 = Lfs(base, ctx.r9 + kSlices + 0);        // P2
    ctx.f6 = Lfs(base, ctx.r9 + kSlices + 4);
    ctx.f5 = Lfs(base, ctx.r9 + kSlices + 8);
    ctx.r11 = kConstantsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kOne);          // W
    Stfs(base, ctx.r1 + kP2 + 0, ctx.f7);
    Stfs(base, ctx.r1 + kP2 + 4, ctx.f6);
    Stfs(base, ctx.r1 + kP2 + 8, ctx.f5);
    PPC_STORE_U32(ctx.r1 + kP2 + 12, ctx.r11);
    Stfs(base, ctx.r1 + kP1 + 0, ctx.f10);
    Stfs(base, ctx.r1 + kP1 + 4, ctx.f9);
    Stfs(base, ctx.r1 + kP1 + 8, ctx.f8);
    PPC_STORE_U32(ctx.r1 + kP1 + 12, ctx.r11);
    Stfs(base, ctx.r1 + kP0 + 0, ctx.f13);
    Stfs(base, ctx.r1 + kP0 + 4, ctx.f12);
    Stfs(base, ctx.r1 + kP0 + 8, ctx.f11);
    PPC_STORE_U32(ctx.r1 + kP0 + 12, ctx.r11);
    // mtctr; bctr through the seventeen cases.
    switch (static_cast<uint32_t>(ctx.r4)) {
    case 0:
        sub_820F985C(ctx, base);  // b: type 0's store, which closes this frame
        return;
    case 1:
        StoreAndClose(ctx, base, ctx.f10, ctx.f9, ctx.f8);
        return;
    case 2:
        StoreAndClose(ctx, base, ctx.f7, ctx.f6, ctx.f5);
        return;
    case 3:
        StoreAndClose(ctx, base, ctx.f13, ctx.f12, ctx.f11);
        return;
    case 4:
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kK4);
        ctx.f13 = Fadds(ctx.f13, ctx.f13);
        ctx.f12 = Fadds(ctx.f12, ctx.f12);
        ctx.f11 = Fadds(ctx.f11, ctx.f11);
        ctx.f13 = Fmuls(ctx.f13, ctx.f0);
        ctx.f12 = Fmuls(ctx.f12, ctx.f0);
        ctx.f11 = Fmuls(ctx.f11, ctx.f0);
        StoreAndClose(ctx, base, ctx.f13, ctx.f12, ctx.f11);
        return;
    case 5: OffsetCase(ctx, base, kDirections + 0, kP2, kP1, kD1, kP1, 0x820F9880); return;
    case 6: OffsetCase(ctx, base, kDirections + 16, kP1, kP2, kD1, kP2, 0x820F98C8); return;
    case 7: OffsetCase(ctx, base, kDirections + 32, kP1, kP0, kD2, kP0, 0x820F9910); return;
    case 8: OffsetCase(ctx, base, kDirections + 48, kP2, kP0, kD2, kP0, 0x820F9958); return;
    case 9: OffsetCase(ctx, base, kDirections + 64, kP2, kP1, kD3, kP1, 0x820F99A0); return;
    case 10: OffsetCase(ctx, base, kDirections + 80, kP1, kP2, kD3, kP2, 0x820F99E8); return;
    case 11: OffsetCase(ctx, base, kDirections + 96, kP2, kP1, kD4, kP1, 0x820F9A30); return;
    case 12: OffsetCase(ctx, base, kDirections + 112, kP1, kP2, kD4, kP2, 0x820F9A78); return;
    case 13: OffsetCase(ctx, base, kDirections + 128, kP1, kP0, kD5, kP0, 0x820F9AC0); return;
    case 14: OffsetCase(ctx, base, kDirections + 144, kP2, kP0, kD5, kP0, 0x820F9B08); return;
    case 15: OffsetCase(ctx, base, kDirections + 160, kP1, kP0, kD6, kP0, 0x820F9B50); return;
    default: OffsetCase(ctx, base, kDirections + 176, kP2, kP0, kD6, kP0, 0x820F9B98); return;  // 16
    }
}

// sub_820F985C TrackRoute::SlicePointCase0: in SlicePoint's frame, with P0 in
// f13, f12, f11 and the output in r31; stores P0 and returns from SlicePoint.
PPC_FUNC_IMPL(__imp__sub_820F985C) {
    StoreAndClose(ctx, base, ctx.f13, ctx.f12, ctx.f11);
}
