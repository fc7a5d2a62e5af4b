// Translated functions: the route's section tests. SliceTest and IsMainRoad
// answer 0 or 1 by the position's section kind, group and slice; SectionOutcode
// answers where a point lies against a section's bounding box widened by the
// title's margin CM, one bit per side. All three are leaves that keep no
// stack word.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kFileSections = 12;  // the file's section table
constexpr int32_t kKind = 2;           // a section's kind byte
constexpr int32_t kGroup = 3;          // a section's road group
constexpr int32_t kMin = 4;            // the box's low corner, f32 x, y, z
constexpr int32_t kMax = 16;           // its high corner
constexpr int32_t kSlices = 124;
constexpr int32_t kSliceSize = 84;
constexpr int32_t kMeshSection = 32;   // a slice's u16 mesh section
constexpr int32_t kSliceKind = 57;     // a slice's kind byte
// The title's words below 0x82000000 + 0x8000: CM (0x82002568).
constexpr int32_t kMargin = 9576;

// lwz r11,0(r3); lwz r11,12(r11); rlwinm r10,rN,2,14,29; lwzx r11,r11,r10.
void SectionNumbered(PPCContext& ctx, uint8_t* base, uint64_t number) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r10 = (number << 2) & 0x3FFFC;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
}

}  // namespace

// sub_820F8DE8 TrackRoute::SliceTest(r3 route, r4 position): r3 = 0 or 1.
PPC_FUNC_IMPL(__imp__sub_820F8DE8) {
    SectionNumbered(ctx, base, PPC_LOAD_U16(ctx.r4 + 0));
    ctx.r10 = PPC_LOAD_U8(ctx.r11 + kKind);
    ctx.r10 = ctx.r10 & 0xF;                                     // clrlwi r10,r10,28: K
    if (ctx.r10 == 0 || static_cast<uint32_t>(ctx.r10) > 4) {    // K 0, K 5 to 15
        ctx.r3 = 0;
        return;
    }
    ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r4 + 2))));
    ctx.r9 = ctx.r9 * kSliceSize;
    ctx.r9 = ctx.r9 + ctx.r11;                                   // the slice, less 124
    if (static_cast<uint32_t>(ctx.r10) <= 2) {                   // K 1, 2: the mesh section of slice 0
        ctx.r8 = PPC_LOAD_U16(ctx.r9 + kSlices + kMeshSection);
        ctx.r7 = PPC_LOAD_U16(ctx.r11 + kSlices + kMeshSection);
        ctx.r3 = static_cast<uint32_t>(ctx.r8) == static_cast<uint32_t>(ctx.r7) ? 1 : 0;
        return;
    }
    ctx.r8 = PPC_LOAD_U8(ctx.r9 + kSlices + kSliceKind);
    if (static_cast<uint32_t>(ctx.r10) == 3) {                   // K 3: any slice kind but 3
        ctx.r3 = static_cast<uint32_t>(ctx.r8) != 3 ? 1 : 0;
        return;
    }
    ctx.r3 = static_cast<uint32_t>(ctx.r8) == 4 ? 1 : 0;         // K 4: slice kind 4
}

// sub_820F8E98 TrackRoute::IsMainRoad(r3 route, r4 position): r3 = 0 for a
// section of kind 1 to 4 or of group 7, 8 or 29, else 1.
PPC_FUNC_IMPL(__imp__sub_820F8E98) {
    SectionNumbered(ctx, base, PPC_LOAD_U16(ctx.r4 + 0));
    ctx.r10 = PPC_LOAD_U8(ctx.r11 + kKind);
    ctx.r10 = ctx.r10 & 0xF;
    ctx.r10 = ctx.r10 - 1;                                       // addi r10,r10,-1
    if (static_cast<uint32_t>(ctx.r10) <= 3) {                   // cmplwi cr6,r10,3; ble cr6: K 1 to 4
        ctx.r3 = 0;
        return;
    }
    ctx.r9 = PPC_LOAD_U8(ctx.r11 + kGroup);                      // G
    if (static_cast<uint32_t>(ctx.r9) < 7) {
        ctx.r3 = 1;
        return;
    }
    if (static_cast<uint32_t>(ctx.r9) < 9 || static_cast<uint32_t>(ctx.r9) == 29) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = 1;
}

// sub_820F8EF0 TrackRoute::SectionOutcode(r3 route, r4 point, r5 section):
// r3 = 1 / 2 below / above the box in x, 4 / 8 in y, 16 / 32 in z, each
// bound widened by CM and rounded to single; a NaN sets no bit.
PPC_FUNC_IMPL(__imp__sub_820F8EF0) {
    EnterScalar(ctx);
    SectionNumbered(ctx, base, ctx.r5);
    ctx.r9 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r9 + kMargin);                        // m
    ctx.r3 = 0;
    // One axis: the low bound's bit when min - m > p, else the high bound's
    // when p > max + m.
    auto axis = [&](int32_t lane, uint64_t below, uint64_t above) {
        ctx.f13 = Lfs(base, ctx.r11 + kMin + lane);
        ctx.f12 = Lfs(base, ctx.r4 + lane);
        ctx.f13 = Fsubs(ctx.f13, ctx.f0);
        Fcmpu(ctx.cr6, ctx.f13, ctx.f12);
        if (ctx.cr6.gt) {
            ctx.r3 = ctx.r3 | below;                             // ori r3,r3,bit
            return;
        }
        ctx.f11 = Lfs(base, ctx.r11 + kMax + lane);
        ctx.f11 = Fadds(ctx.f11, ctx.f0);
        Fcmpu(ctx.cr6, ctx.f12, ctx.f11);
        if (ctx.cr6.gt) ctx.r3 = ctx.r3 | above;
    };
    axis(0, 1, 2);
    axis(4, 4, 8);
    axis(8, 16, 32);
}
