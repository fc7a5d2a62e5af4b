// Translated function: how far a point lies between a slice's cross-section
// line and the next slice's. It reads the course's route record at
// 0x826C5B10 itself. In its 176-byte frame it keeps four vectors {x, y, z,
// C1}: at +80 and +96 the two operands of each dot product, at +112 the
// point's foot on slice k's line (Q0) and at +128 its foot on the next line
// (Q1); each dot product's lane 0 is stored at +144 and loaded back. The dot
// products run on the vector unit with the flush bits set, everything else
// as scalar single-precision steps with them clear. The next line is slice
// k + 1 of the same section, or past its last slice slice 0 of the section
// TrackRoute::Link answers for link 0.
#include "qel_pch.h"
#include "ppc_int_ops.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
constexpr int32_t kRouteRecord = 23312;                 // 0x826C5B10, the route record
constexpr int32_t kFileSections = 12;
constexpr int32_t kSlices = 124;
constexpr uint32_t kFrame = 176;
constexpr int32_t kLeft = 80;    // a dot product's first operand
constexpr int32_t kRight = 96;   // its second
constexpr int32_t kFoot0 = 112;  // Q0
constexpr int32_t kFoot1 = 128;  // Q1
constexpr int32_t kDot = 144;    // a dot product's lane 0


// stfs x, y, z at r1 + at and the C1 word in r12 at +12.
void StoreVector(PPCContext& ctx, uint8_t* base, int32_t at, double x, double y, double z) {
    Stfs(base, ctx.r1 + at + 0, x);
    Stfs(base, ctx.r1 + at + 4, y);
    Stfs(base, ctx.r1 + at + 8, z);
    PPC_STORE_U32(ctx.r1 + at + 12, static_cast<uint32_t>(ctx.r12));
}

// lvx v0,+80; lvx v1,+96; vmsum3fp128 v0,v0,v1; stvewx v0,+144; lfs fD,+144:
// the dot product of the two operands with the flush bits set, then scalar.
double Dot(PPCContext& ctx, uint8_t* base) {
    PPC_LOAD_V128(ctx.v[0], ctx.r1 + kLeft);
    PPC_LOAD_V128(ctx.v[1], ctx.r1 + kRight);
    EnterVector(ctx);
    Vmsum3fp(ctx.v[0], ctx.v[0], ctx.v[1]);
    PPC_STORE_U32(ctx.r1 + kDot, VWord(ctx.v[0], 0));
    EnterScalar(ctx);
    return Lfs(base, ctx.r1 + kDot);
}

// The foot of the point r30 on the cross-section line of slice r10 of the
// section in r9 with n in r8, stored at `foot`: d = P - A at +80, e = B - A
// at +96, t = dot(d, e) / dot(e, e) in f0, Q = f32(t e) + A.
void Foot(PPCContext& ctx, uint8_t* base, int32_t foot) {
    ctx.r7 = static_cast<uint32_t>(ctx.r10 * 12);
    ctx.r6 = static_cast<uint32_t>(ctx.r8 * 84);
    ctx.r5 = static_cast<uint32_t>(ctx.r8 * 96);
    ctx.r6 = static_cast<uint32_t>(ctx.r6 + ctx.r9 + ctx.r7);  // edge_a k, less 124
    ctx.r5 = static_cast<uint32_t>(ctx.r5 + ctx.r9 + ctx.r7);  // edge_b k, less 124
    ctx.f13 = Lfs(base, ctx.r6 + kSlices + 0);                 // A
    ctx.f12 = Lfs(base, ctx.r6 + kSlices + 4);
    ctx.f11 = Lfs(base, ctx.r6 + kSlices + 8);
    ctx.f10 = Lfs(base, ctx.r5 + kSlices + 0);                 // B
    ctx.f9 = Lfs(base, ctx.r5 + kSlices + 4);
    ctx.f8 = Lfs(base, ctx.r5 + kSlices + 8);
    ctx.f7 = Lfs(base, ctx.r30 + 0);                           // P
    ctx.f6 = Lfs(base, ctx.r30 + 4);
    ctx.f5 = Lfs(base, ctx.r30 + 8);
    ctx.f10 = Fsubs(ctx.f10, ctx.f13);
    ctx.f9 = Fsubs(ctx.f9, ctx.f12);
    ctx.f8 = Fsubs(ctx.f8, ctx.f11);
    ctx.f7 = Fsubs(ctx.f7, ctx.f13);
    ctx.f6 = Fsubs(ctx.f6, ctx.f12);
    ctx.f5 = Fsubs(ctx.f5, ctx.f11);
    StoreVector(ctx, base, kLeft, ctx.f7, ctx.f6, ctx.f5);
    StoreVector(ctx, base, kRight, ctx.f10, ctx.f9, ctx.f8);
    ctx.f4 = Dot(ctx, base);  // dot(d, e)
    StoreVector(ctx, base, kLeft, ctx.f10, ctx.f9, ctx.f8);
    ctx.f3 = Dot(ctx, base);  // dot(e, e)
    ctx.f0 = Fdivs(ctx.f4, ctx.f3);
    ctx.f10 = Fmuls(ctx.f0, ctx.f10);
    ctx.f9 = Fmuls(ctx.f0, ctx.f9);
    ctx.f8 = Fmuls(ctx.f0, ctx.f8);
    ctx.f10 = Fadds(ctx.f10, ctx.f13);
    ctx.f9 = Fadds(ctx.f9, ctx.f12);
    ctx.f8 = Fadds(ctx.f8, ctx.f11);
    StoreVector(ctx, base, foot, ctx.f10, ctx.f9, ctx.f8);
}

// rlwinm r9,rN,2,14,29; lwzx r9,r11,r9; lha r8,0(r9): section rN (u16) in
// r9, its slice count in r8.
void SectionAt(PPCContext& ctx, uint8_t* base, uint64_t number) {
    ctx.r9 = static_cast<uint32_t>((number & 0xFFFF) << 2);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + ctx.r9);
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r9 + 0));
}

}  // namespace

// sub_820F9B48 TrackRoute::SliceFraction(r3 position, r4 point): f1 the
// fraction, 0 on slice k's cross-section line and 1 on the next one's.
PPC_FUNC_IMPL(__imp__sub_820F9B48) {
    EnterScalar(ctx);
    Open(ctx, base, kFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r12 = kConstantsHigh;
    ctx.r12 = PPC_LOAD_U32(ctx.r12 + kOne);  // C1, every vector's fourth word
    ctx.r11 = kRouteHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteRecord);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    SectionAt(ctx, base, PPC_LOAD_U16(ctx.r31 + 0));
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + 2));  // k
    Foot(ctx, base, kFoot0);
    ctx.r10 = ctx.r10 + 1;
    if (static_cast<int32_t>(ctx.r10) >= static_cast<int32_t>(ctx.r8)) {
        // Past the section's last slice: slice 0 of the section link 0 leads to.
        ctx.r3 = kRouteHigh + kRouteRecord;
        ctx.r4 = PPC_LOAD_U16(ctx.r31 + 0);
        ctx.r5 = 0;
        ctx.lr = 0x820F9C34;
        sub_820F89F0(ctx, base);  // TrackRoute::Link
        ctx.r12 = kConstantsHigh;
        ctx.r12 = PPC_LOAD_U32(ctx.r12 + kOne);
        ctx.r11 = kRouteHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteRecord);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
        SectionAt(ctx, base, ctx.r3);
        ctx.r10 = 0;
    }
    Foot(ctx, base, kFoot1);
    // u = P - Q0 at +80, w = Q1 - Q0 at +96; dot(u, w) / dot(w, w).
    ctx.f13 = Lfs(base, ctx.r1 + kFoot0 + 0);
    ctx.f12 = Lfs(base, ctx.r1 + kFoot0 + 4);
    ctx.f11 = Lfs(base, ctx.r1 + kFoot0 + 8);
    ctx.f10 = Fsubs(Lfs(base, ctx.r1 + kFoot1 + 0), ctx.f13);
    ctx.f9 = Fsubs(Lfs(base, ctx.r1 + kFoot1 + 4), ctx.f12);
    ctx.f8 = Fsubs(Lfs(base, ctx.r1 + kFoot1 + 8), ctx.f11);
    ctx.f7 = Fsubs(Lfs(base, ctx.r30 + 0), ctx.f13);
    ctx.f6 = Fsubs(Lfs(base, ctx.r30 + 4), ctx.f12);
    ctx.f5 = Fsubs(Lfs(base, ctx.r30 + 8), ctx.f11);
    StoreVector(ctx, base, kLeft, ctx.f7, ctx.f6, ctx.f5);
    StoreVector(ctx, base, kRight, ctx.f10, ctx.f9, ctx.f8);
    ctx.f4 = Dot(ctx, base);
    StoreVector(ctx, base, kLeft, ctx.f10, ctx.f9, ctx.f8);
    ctx.f3 = Dot(ctx, base);
    ctx.f1 = Fdivs(ctx.f4, ctx.f3);
    Close(ctx, base, kFrame, 2);
}
