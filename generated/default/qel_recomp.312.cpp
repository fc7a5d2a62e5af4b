// Translated functions: the shape base class's own virtual methods, which
// serve a plain shape as a sphere of the centre at +48 and the radius at +32
// (sub_820B95F8 to sub_820B9970). Translated only: the vector routines are
// called through their overrides.
#include <cmath>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;
using guest_frames::Open;
using guest_frames::Close;

namespace {

constexpr uint64_t kConstants = 0xFFFFFFFF82000000ull;  // lis r11,-32256
constexpr int32_t kLinearFactor = 0x21E8;               // S
constexpr int32_t kConstantFactor = 0x21F8;             // F
constexpr int32_t kRootNumerator = 0x1BE4;              // H
constexpr int32_t kLeastSquaredLength = 0x2B08;         // E

// Calls slot n of the shape in r3.
inline void CallSlot(PPCContext& ctx, uint8_t* base, int slot, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 4 * slot);
    ctx.ctr = ctx.r11;
    ctx.lr = return_address;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
}

}  // namespace

// sub_820B95F8 Shape::Contains(r3 shape, r4 point), frame 112: 1 when the
// squared distance from the centre is below the squared radius.
PPC_FUNC_IMPL(__imp__sub_820B95F8) {
    Open(ctx, base, 112, 1);
    ctx.r31 = ctx.r3;
    ctx.r5 = ctx.r31 + 48;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B9614;
    sub_822942E0(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B9620;
    sub_82294170(ctx, base);
    ctx.f0 = Lfs(base, ctx.r31 + 32);
    ctx.f0 = Fmuls(ctx.f0, ctx.f0);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
    ctx.r3 = ctx.cr6.lt ? 1 : 0;
    Close(ctx, base, 112, 1);
}

// sub_820B9650 Shape::Translate(r3 shape, r4 vector): Vec3::Add on the centre.
PPC_FUNC_IMPL(__imp__sub_820B9650) {
    ctx.r5 = ctx.r4;
    ctx.r3 = ctx.r3 + 48;
    ctx.r4 = ctx.r3;
    sub_82294028(ctx, base);
}

// sub_820B9680 Shape::IntersectSegment(r3 shape, r4 record, r5 start, r6
// end), frame 160 (f29 to f31 saved below the general registers): the roots
// of |A + tB|^2 = radius^2 for A = start - centre, B = end - start.
PPC_FUNC_IMPL(__imp__sub_820B9680) {
    Open(ctx, base, 160, 4);
    PPC_STORE_F64(ctx.r1 + 160 - 56, ctx.f29);
    PPC_STORE_F64(ctx.r1 + 160 - 64, ctx.f30);
    PPC_STORE_F64(ctx.r1 + 160 - 72, ctx.f31);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r5 = ctx.r31 + 48;
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r1 + 80;  // A
    ctx.lr = 0x820B96B8;
    sub_822942E0(ctx, base);
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r28;
    ctx.r3 = ctx.r1 + 96;  // B
    ctx.lr = 0x820B96C8;
    sub_822942E0(ctx, base);
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820B96D4;
    sub_82294170(ctx, base);
    ctx.f31 = ctx.f1;  // BB
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820B96E4;
    sub_82294170(ctx, base);
    ctx.r11 = kConstants;
    ctx.f0 = Lfs(base, ctx.r11 + kLinearFactor);
    ctx.f30 = Fmuls(ctx.f0, ctx.f1);  // b
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B96FC;
    sub_82294170(ctx, base);  // AA in f1
    ctx.f0 = Lfs(base, ctx.r31 + 32);
    ctx.f0 = Fnmsubs(ctx.f0, ctx.f0, ctx.f1);  // fnmsubs f0,f0,f0,f1: AA - r*r
    ctx.f0 = Fmuls(ctx.f0, ctx.f31);  // q
    ctx.r11 = kConstants;
    ctx.f13 = Lfs(base, ctx.r11 + kConstantFactor);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);  // k
    ctx.f1 = Fmsubs(ctx.f30, ctx.f30, ctx.f13);  // disc
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f12, ctx.f1);
    if (ctx.cr6.gt) {
        ctx.r3 = 0;
    } else {
        ctx.lr = 0x820B9744;
        sub_82293590(ctx, base);  // s in f1
        ctx.r11 = kConstants;
        ctx.f0 = Lfs(base, ctx.r11 + kLeastSquaredLength);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f31);
        if (ctx.cr6.gt) ctx.f31 = ctx.f0;
        ctx.f13 = Lfs(base, ctx.r11 + kRootNumerator);
        ctx.f13 = Fdivs(ctx.f13, ctx.f31);  // inv
        ctx.f12 = Fneg(ctx.f30);
        ctx.f12 = Fsubs(ctx.f12, ctx.f1);
        ctx.f12 = Fmuls(ctx.f12, ctx.f13);  // t1
        ctx.f11 = Fsubs(ctx.f1, ctx.f30);
        ctx.f11 = Fmuls(ctx.f11, ctx.f13);  // t2
        ctx.f10 = Lfs(base, ctx.r11 + kZero);
        ctx.f9 = Lfs(base, ctx.r11 + kOne);
        ctx.r3 = 0;
        Fcmpu(ctx.cr6, ctx.f12, ctx.f10);
        Fcmpu(ctx.cr7, ctx.f11, ctx.f10);
        const bool before = ctx.cr6.lt && ctx.cr7.lt;
        Fcmpu(ctx.cr6, ctx.f12, ctx.f9);
        Fcmpu(ctx.cr7, ctx.f11, ctx.f9);
        const bool after = ctx.cr6.gt && ctx.cr7.gt;
        if (!before && !after) {
            ctx.r10 = 0xFFFFFFFFFFFFFFFFull;  // li r10,-1
            PPC_STORE_U32(ctx.r30 + 0, ctx.r10);
            PPC_STORE_U32(ctx.r30 + 4, ctx.r10);
            Stfs(base, ctx.r30 + 8, ctx.f12);
            Stfs(base, ctx.r30 + 12, ctx.f11);
            ctx.r3 = 1;
        }
    }
    ctx.f29 = PPC_LOAD_F64(ctx.r1 + 160 - 56);
    ctx.f30 = PPC_LOAD_F64(ctx.r1 + 160 - 64);
    ctx.f31 = PPC_LOAD_F64(ctx.r1 + 160 - 72);
    Close(ctx, base, 160, 4);
}

// sub_820B97C0 Shape::Center(r3 shape): addi r3,r3,48.
PPC_FUNC_IMPL(__imp__sub_820B97C0) { ctx.r3 = ctx.r3 + 48; }

// sub_820B97C8 Shape::SetCenter(r3 shape, r4 vector): the four words.
PPC_FUNC_IMPL(__imp__sub_820B97C8) {
    ctx.r3 = ctx.r3 + 48;
    for (int word = 0; word < 16; word += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + word);
        PPC_STORE_U32(ctx.r3 + word, ctx.r11);
    }
}

// sub_820B97D0 Shape::SetRadius(r3 shape, f1 radius): stfs f1,32(r3).
PPC_FUNC_IMPL(__imp__sub_820B97D0) {
    EnterScalar(ctx);
    Stfs(base, ctx.r3 + 32, ctx.f1);
}

// sub_820B97D8 Shape::Place(r3 destination, r4 matrix, r5 source), frame
// 144: the transformed centre at frame +80, the rows at +96, +112, +128.
PPC_FUNC_IMPL(__imp__sub_820B97D8) {
    Open(ctx, base, 144, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r5 = ctx.r5 + 48;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B97FC;
    sub_822938F0(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 48;
    ctx.lr = 0x820B9808;
    sub_822940E0(ctx, base);
    for (int k = 0; k < 3; ++k) {
        ctx.r11 = kConstants;
        ctx.r7 = PPC_LOAD_U32(ctx.r11 + kZero);
        for (int lane = 0; lane < 3; ++lane) {
            ctx.r10 = PPC_LOAD_U32(ctx.r30 + 16 * k + 4 * lane);
            PPC_STORE_U32(ctx.r1 + 96 + 16 * k + 4 * lane, ctx.r10);
        }
        PPC_STORE_U32(ctx.r1 + 96 + 16 * k + 12, ctx.r7);
        ctx.r4 = ctx.r1 + 96 + 16 * k;
        ctx.r3 = ctx.r31 + 64 + 16 * k;
        ctx.lr = 0x820B9840 + 36 * k;
        sub_822940E0(ctx, base);
    }
    Close(ctx, base, 144, 2);
}

// sub_820B98B0 Shape::CopyCache(r3 shape, r4 source), frame 128: both kinds
// asked and not used, then the source's cache words through slots 21 and 20
// for this shape's count (slot 19).
PPC_FUNC_IMPL(__imp__sub_820B98B0) {
    Open(ctx, base, 128, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    CallSlot(ctx, base, 4, 0x820B98D4);
    ctx.r3 = ctx.r30;
    CallSlot(ctx, base, 4, 0x820B98E4);
    ctx.r3 = ctx.r31;
    CallSlot(ctx, base, 19, 0x820B98F4);
    ctx.r28 = static_cast<uint32_t>(ctx.r3);  // n
    ctx.r29 = 0;
    while (static_cast<uint32_t>(ctx.r29) < static_cast<uint32_t>(ctx.r28)) {  // cmplw
        ctx.r4 = ctx.r29;
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, 21, 0x820B9914);
        ctx.r5 = ctx.r3;
        ctx.r4 = ctx.r29;
        ctx.r3 = ctx.r31;
        CallSlot(ctx, base, 20, 0x820B992C);
        ctx.r29 = static_cast<uint32_t>(ctx.r29 + 1);
    }
    Close(ctx, base, 128, 4);
}

// sub_820B9950 Shape::DefaultCenterAddress: r3 = 0x82953790.
PPC_FUNC_IMPL(__imp__sub_820B9950) { ctx.r3 = 0xFFFFFFFF82953790ull & 0xFFFFFFFFull; }

// sub_820B9960 Shape::StaticRecordAddress: r3 = 0x826C2DA0.
PPC_FUNC_IMPL(__imp__sub_820B9960) { ctx.r3 = 0x826C2DA0ull; }

// sub_820B9970 Shape::Transform(r3 shape, r4 transform), frame 112: the
// centre through Transform::Apply at frame +80, copied back.
PPC_FUNC_IMPL(__imp__sub_820B9970) {
    Open(ctx, base, 112, 1);
    ctx.r31 = ctx.r3;
    ctx.r5 = ctx.r31 + 48;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B9990;
    sub_82293F68(ctx, base);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r31 + 48;
    ctx.lr = 0x820B999C;
    sub_822940E0(ctx, base);
    Close(ctx, base, 112, 1);
}
