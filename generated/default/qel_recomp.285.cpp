// Translated functions: the vehicle record's accessors, the wheels' slip and
// the title's quaternion to matrix conversion (sub_820C0140 to sub_820C0590).
#include <bit>
#include <cmath>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
constexpr uint64_t kDataHigh = 0xFFFFFFFF82000000ull;  // lis r11,-32256
}  // namespace

// sub_820C0140 Vehicle::Float2224(r3 vehicle): f1 = the f32 at +2224.
PPC_FUNC_IMPL(__imp__sub_820C0140) {
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, Low(ctx.r3) + 2224);
}

// sub_820C0148 Vehicle::Speed(r3 vehicle): f1 = the f32 at +48.
PPC_FUNC_IMPL(__imp__sub_820C0148) {
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, Low(ctx.r3) + 48);
}

// sub_820C0150 Vehicle::GetDistancePerFrame(r3 vehicle): f1 = K(0x820029EC) * speed.
PPC_FUNC_IMPL(__imp__sub_820C0150) {
    EnterScalar(ctx);
    ctx.r11 = kDataHigh;
    ctx.f0 = Lfs(base, Low(ctx.r3) + 48);
    ctx.f13 = Lfs(base, Low(ctx.r11) + 0x29EC);
    ctx.f1 = Fmuls(ctx.f13, ctx.f0);
}

// sub_820C0168 Vehicle::Identity(r3 vehicle): addi r3,r3,5232.
PPC_FUNC_IMPL(__imp__sub_820C0168) { ctx.r3 = ctx.r3 + 5232; }

// sub_820C0170 Vehicle::WheelContact(r3 vehicle, r4 wheel): r3 + 5328 + 96 * r4.
PPC_FUNC_IMPL(__imp__sub_820C0170) {
    ctx.r11 = ctx.r4 * 96;  // mulli r11,r4,96
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = ctx.r11 + 5328;
}

// sub_820C0180 Vehicle::WheelSlip(r3 vehicle, r4 wheel, f1 scale): the contact
// patch's sliding speed when it exceeds scale * K(0x82002BD8), else the zero word.
PPC_FUNC_IMPL(__imp__sub_820C0180) {
    EnterScalar(ctx);
    ctx.r11 = kDataHigh;
    ctx.r10 = Low(ctx.r4 * 368);
    ctx.r10 = Low(ctx.r10 + ctx.r3);  // the wheel's block
    ctx.r9 = PPC_LOAD_U8(ctx.r10 + 433);
    if (ctx.r9 == 0) {
        ctx.f1 = Lfs(base, Low(ctx.r11) + 2612);
        return;
    }
    // The spin: spin factor * the wheel record's scale.
    ctx.r8 = ctx.r4 << 2;
    ctx.r8 = Low(ctx.r8 + ctx.r3);
    ctx.r8 = PPC_LOAD_U32(ctx.r8 + 2160);
    ctx.f13 = Lfs(base, ctx.r10 + 664);
    ctx.f12 = Lfs(base, ctx.r8 + 52);
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);
    // The arm from the body's centre of mass to the contact point.
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r3) + 336);
    ctx.f0 = Lfs(base, ctx.r10 + 480);
    ctx.f12 = Lfs(base, ctx.r7 + 16);
    ctx.f0 = Fsubs(ctx.f0, ctx.f12);  // rx
    ctx.f11 = Lfs(base, ctx.r10 + 484);
    ctx.f12 = Lfs(base, ctx.r7 + 20);
    ctx.f11 = Fsubs(ctx.f11, ctx.f12);  // ry
    ctx.f10 = Lfs(base, ctx.r10 + 488);
    ctx.f12 = Lfs(base, ctx.r7 + 24);
    ctx.f10 = Fsubs(ctx.f10, ctx.f12);  // rz
    // omega x arm, then the body's velocity added.
    ctx.f9 = Lfs(base, ctx.r7 + 96);
    ctx.f8 = Lfs(base, ctx.r7 + 100);
    ctx.f7 = Lfs(base, ctx.r7 + 104);
    ctx.f6 = Fmuls(ctx.f11, ctx.f7);
    ctx.f6 = Fmsubs(ctx.f10, ctx.f8, ctx.f6);  // cx
    ctx.f5 = Fmuls(ctx.f10, ctx.f9);
    ctx.f5 = Fmsubs(ctx.f0, ctx.f7, ctx.f5);  // cy
    ctx.f4 = Fmuls(ctx.f0, ctx.f8);
    ctx.f4 = Fmsubs(ctx.f9, ctx.f11, ctx.f4);  // cz
    ctx.f12 = Lfs(base, ctx.r7 + 32);
    ctx.f6 = Fadds(ctx.f12, ctx.f6);
    ctx.f12 = Lfs(base, ctx.r7 + 36);
    ctx.f5 = Fadds(ctx.f12, ctx.f5);
    ctx.f12 = Lfs(base, ctx.r7 + 40);
    ctx.f4 = Fadds(ctx.f12, ctx.f4);
    VSetLane(ctx.v[0], 0, static_cast<float>(ctx.f6));
    VSetLane(ctx.v[0], 1, static_cast<float>(ctx.f5));
    VSetLane(ctx.v[0], 2, static_cast<float>(ctx.f4));
    VSetLane(ctx.v[0], 3, 0.0f);
    LoadUnaligned(base, ctx.v[1], ctx.r10 + 560);  // the first slip axis
    LoadUnaligned(base, ctx.v[2], ctx.r10 + 544);  // the second slip axis
    ::guest::SetFlushMode(ctx);
    QEL_FP_FENCE();
    Vmsum3fp(ctx.v[1], ctx.v[0], ctx.v[1]);
    Vmsum3fp(ctx.v[2], ctx.v[0], ctx.v[2]);
    QEL_FP_FENCE();
    ::guest::ClearFlushMode(ctx);
    QEL_FP_FENCE();
    ctx.f0 = static_cast<double>(VLane(ctx.v[1], 0));  // a
    ctx.f12 = static_cast<double>(VLane(ctx.v[2], 0)); // b
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                    // a - spin
    // The vector (a - spin, K - K, b - K) dotted with itself.
    ctx.f11 = Lfs(base, Low(ctx.r11) + 2612);
    ctx.f10 = Fsubs(ctx.f11, ctx.f11);
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);
    VSetLane(ctx.v[3], 0, static_cast<float>(ctx.f0));
    VSetLane(ctx.v[3], 1, static_cast<float>(ctx.f10));
    VSetLane(ctx.v[3], 2, static_cast<float>(ctx.f12));
    VSetLane(ctx.v[3], 3, 0.0f);
    ::guest::SetFlushMode(ctx);
    QEL_FP_FENCE();
    Vmsum3fp(ctx.v[3], ctx.v[3], ctx.v[3]);
    QEL_FP_FENCE();
    ::guest::ClearFlushMode(ctx);
    QEL_FP_FENCE();
    ctx.f0 = static_cast<double>(VLane(ctx.v[3], 0));
    ctx.f0 = Fsqrts(ctx.f0);  // the slip
    ctx.f12 = Lfs(base, Low(ctx.r11) + 0x2BD8);
    ctx.f12 = Fmuls(ctx.f1, ctx.f12);  // the threshold
    Fcmpu(ctx.cr6, ctx.f12, ctx.f0);
    ctx.f1 = ctx.cr6.lt ? ctx.f0 : ctx.f11;
}

// sub_820C0290 Vehicle::MaxWheelSlip(r3 vehicle, f1 scale): the greatest of
// the zero word and the four wheels' slips.
PPC_FUNC_IMPL(__imp__sub_820C0290) {
    EnterScalar(ctx);
    const uint64_t saved_r30 = ctx.r30, saved_r31 = ctx.r31;  // the register save
    const double saved_f30 = ctx.f30, saved_f31 = ctx.f31;
    ctx.r31 = ctx.r3;
    ctx.f31 = ctx.f1;
    ctx.r11 = kDataHigh;
    ctx.f30 = Lfs(base, Low(ctx.r11) + 2612);
    for (ctx.r30 = 0; ctx.r30 < 4; ctx.r30 = ctx.r30 + 1) {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.f1 = ctx.f31;
        sub_820C0180(ctx, base);
        Fcmpu(ctx.cr6, ctx.f1, ctx.f30);
        if (ctx.cr6.gt) ctx.f30 = ctx.f1;
    }
    ctx.f1 = ctx.f30;
    ctx.r30 = saved_r30, ctx.r31 = saved_r31;
    ctx.f30 = saved_f30, ctx.f31 = saved_f31;
}

// sub_820C0450 Vehicle::SetObjectHalf114(r3 vehicle, r4 value): the +344
// object's 16-bit word at +114, when there is an object; r3 = the object.
PPC_FUNC_IMPL(__imp__sub_820C0450) {
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r3) + 344);
    if (Low(ctx.r3) == 0) return;
    sub_820B99C8(ctx, base);  // b Object::SetHalf114
}

// sub_820C0468 Vehicle::Get(r3 index): the vehicle table's record, 0 while there is no table.
PPC_FUNC_IMPL(__imp__sub_820C0468) {
    ctx.r11 = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + 0x2E34);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = Low(Low(ctx.r3) * 6272u);  // mulli, kept to the 32-bit address
    ctx.r3 = Low(ctx.r10 + ctx.r11);
}

// sub_820C0490 Quaternion::ToMatrix3(r3 out, r4 q): the rotation rows of q
// scaled by K(0x820021E8) over its squared norm.
PPC_FUNC_IMPL(__imp__sub_820C0490) {
    EnterScalar(ctx);
    const double saved_f28 = ctx.f28, saved_f29 = ctx.f29, saved_f30 = ctx.f30, saved_f31 = ctx.f31;  // the register save
    ctx.r11 = kDataHigh;
    PPC_LOAD_V128(ctx.v[0], ctx.r4);  // lvx: the aligned 16 bytes
    ::guest::SetFlushMode(ctx);
    QEL_FP_FENCE();
    Vmsum4fp(ctx.v[0], ctx.v[0], ctx.v[0]);
    QEL_FP_FENCE();
    ::guest::ClearFlushMode(ctx);
    QEL_FP_FENCE();
    ctx.f0 = SingleBitsToDouble(VWord(ctx.v[0], 0));  // n
    ctx.f13 = Lfs(base, Low(ctx.r11) + 0x21E8);
    ctx.f13 = Fdivs(ctx.f13, ctx.f0);  // f
    ctx.f12 = Lfs(base, Low(ctx.r4) + 0);   // x
    ctx.f11 = Lfs(base, Low(ctx.r4) + 4);   // y
    ctx.f10 = Lfs(base, Low(ctx.r4) + 8);   // z
    ctx.f9 = Lfs(base, Low(ctx.r4) + 12);   // w
    ctx.f8 = Lfs(base, Low(ctx.r11) + 2608);  // one
    ctx.f7 = Fmuls(ctx.f13, ctx.f12);  // xs
    ctx.f6 = Fmuls(ctx.f13, ctx.f11);  // ys
    ctx.f5 = Fmuls(ctx.f13, ctx.f10);  // zs
    ctx.f4 = Fmuls(ctx.f10, ctx.f5);   // z zs
    ctx.f3 = Fmuls(ctx.f11, ctx.f6);   // y ys
    ctx.f2 = Fmuls(ctx.f12, ctx.f7);   // x xs
    ctx.f0 = Fmuls(ctx.f12, ctx.f6);   // x ys
    ctx.f13 = Fmuls(ctx.f9, ctx.f5);   // w zs
    ctx.f31 = Fmuls(ctx.f12, ctx.f5);   // x zs
    ctx.f30 = Fmuls(ctx.f9, ctx.f6);   // w ys
    ctx.f29 = Fmuls(ctx.f11, ctx.f5);  // y zs
    ctx.f28 = Fmuls(ctx.f9, ctx.f7);   // w xs
    const double m00 = Fsubs(ctx.f8, Fadds(ctx.f4, ctx.f3));
    const double m01 = Fadds(ctx.f0, ctx.f13);
    const double m02 = Fsubs(ctx.f31, ctx.f30);
    const double m10 = Fsubs(ctx.f0, ctx.f13);
    const double m11 = Fsubs(ctx.f8, Fadds(ctx.f4, ctx.f2));
    const double m12 = Fadds(ctx.f29, ctx.f28);
    const double m20 = Fadds(ctx.f31, ctx.f30);
    const double m21 = Fsubs(ctx.f29, ctx.f28);
    const double m22 = Fsubs(ctx.f8, Fadds(ctx.f2, ctx.f3));
    Stfs(base, Low(ctx.r3) + 0, m00);
    Stfs(base, Low(ctx.r3) + 4, m01);
    Stfs(base, Low(ctx.r3) + 8, m02);
    Stfs(base, Low(ctx.r3) + 16, m10);
    Stfs(base, Low(ctx.r3) + 20, m11);
    Stfs(base, Low(ctx.r3) + 24, m12);
    Stfs(base, Low(ctx.r3) + 32, m20);
    Stfs(base, Low(ctx.r3) + 36, m21);
    Stfs(base, Low(ctx.r3) + 40, m22);
    ctx.f28 = saved_f28, ctx.f29 = saved_f29, ctx.f30 = saved_f30, ctx.f31 = saved_f31;
}

// sub_820C0550 Quaternion::ToMatrix(r3 out, r4 q): the three rows, then the
// fourth row (zero, zero, zero, one).
PPC_FUNC_IMPL(__imp__sub_820C0550) {
    const uint64_t saved_r31 = ctx.r31;
    ctx.r31 = ctx.r3;
    sub_820C0490(ctx, base);
    ctx.r11 = kDataHigh;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + 2612);
    PPC_STORE_U32(Low(ctx.r31) + 56, ctx.r10);
    PPC_STORE_U32(Low(ctx.r31) + 52, ctx.r10);
    PPC_STORE_U32(Low(ctx.r31) + 48, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + 2608);
    PPC_STORE_U32(Low(ctx.r31) + 60, ctx.r10);
    ctx.r3 = ctx.r31;
    ctx.r31 = saved_r31;
}

// sub_820C0590 Vehicle::SpeedRecord(r3 out, r4 vehicle): out +0 = K(0x820029E0)
// * speed, out +4 and +6 = the vehicle's 16-bit words at +5236 and +5238.
PPC_FUNC_IMPL(__imp__sub_820C0590) {
    EnterScalar(ctx);
    ctx.r11 = kDataHigh;
    ctx.f0 = Lfs(base, Low(ctx.r11) + 0x29E0);
    ctx.f13 = Lfs(base, Low(ctx.r4) + 48);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    Stfs(base, Low(ctx.r3) + 0, ctx.f0);
    ctx.r10 = PPC_LOAD_U16(Low(ctx.r4) + 5236);
    PPC_STORE_U16(Low(ctx.r3) + 4, ctx.r10);
    ctx.r10 = PPC_LOAD_U16(Low(ctx.r4) + 5238);
    PPC_STORE_U16(Low(ctx.r3) + 6, ctx.r10);
}
