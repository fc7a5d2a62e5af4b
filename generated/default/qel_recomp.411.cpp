// Translated functions: the suspension torques (sub_820AFBD8, a 256-byte
// frame holding its vectors at +80 to +175, the vehicle in r31, the wheel
// block in r30, the wheel's force accumulator in r29 and the wheel index in
// r28), the wheel loads (sub_820AFD30) and the wheel turning (sub_820AFDA8,
// a leaf converting through the words at r1 - 32 and r1 - 24). Scalar code:
// each clears the flush bits on entry.
#include <bit>
#include <cstdint>

#include "qel_pch.h"

#include "guest/fused_steps.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kStepLimit = 10676;       // 0x820029B4
constexpr int32_t kStepAboveSlope = 10680;  // 0x820029B8
constexpr int32_t kStepFloor = 10684;       // 0x820029BC
constexpr int32_t kStepBelowSlope = 10688;  // 0x820029C0
constexpr int32_t kTurnsPerAngle = 8100;    // 0x82001FA4
constexpr int32_t kFullTurn = 8104;         // 0x82001FA8
constexpr int32_t kWrapAbove = 8768;        // 0x82002240
constexpr int32_t kWrapBelow = 10692;       // 0x820029C4

}  // namespace

// sub_820AFBD8 Vehicle::SuspensionTorques(r3 vehicle): for each wheel on the
// ground, the reaction T of its longitudinal force into its force
// accumulator (along the ground normal) and its suspension force, and the
// torque of its upward force less the part along the contact normal, at
// the contact point, into the body. r3 = body + 128 after a grounded wheel.
PPC_FUNC_IMPL(__imp__sub_820AFBD8) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 48, std::bit_cast<uint64_t>(ctx.f31));  // stfd f31,-48(r1)
    PPC_STORE_U64(ctx.r1 - 40, ctx.r28);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 256;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r31 + 416;
    ctx.r29 = ctx.r31 + 2544;
    ctx.r28 = 0;
    do {
        ctx.r11 = PPC_LOAD_U8(ctx.r30 + 17);
        if (Low(ctx.r11) != 0) {  // cmplwi cr6,r11,0; beq cr6
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
            if (Low(ctx.r28) < 2) {  // cmplwi cr6,r28,2; bge cr6
                ctx.r4 = ctx.r30 + 144;
                ctx.r3 = ctx.r31 + 112;
                ctx.lr = 0x820AFC24;
                sub_82294608(ctx, base);
                ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
                ctx.f0 = Lfs(base, ctx.r30 + 284);
                ctx.f0 = Fmuls(ctx.f1, ctx.f0);
                ctx.f13 = Lfs(base, ctx.r10 + 1820);
                ctx.f0 = Fmuls(ctx.f13, ctx.f0);
                ctx.f31 = Fneg(ctx.f0);
            } else {
                ctx.r11 = kConstantsHigh;
                ctx.f0 = Lfs(base, ctx.r30 + 284);
                ctx.f13 = Lfs(base, ctx.r11 + kZero);
                if (ctx.f0 < ctx.f13)  // fcmpu cr6,f0,f13; bge cr6 (and unordered)
                    ctx.f12 = Lfs(base, ctx.r10 + 1824);
                else
                    ctx.f12 = Lfs(base, ctx.r10 + 1828);
                ctx.f31 = Fmuls(ctx.f12, ctx.f0);
            }
            ctx.f1 = ctx.f31;
            ctx.r4 = ctx.r31 + 96;
            ctx.r3 = ctx.r1 + 96;
            ctx.lr = 0x820AFC70;
            sub_82294430(ctx, base);
            ctx.r4 = ctx.r1 + 96;
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820AFC7C;
            sub_82294320(ctx, base);
            ctx.f0 = Lfs(base, ctx.r30 + 8);
            ctx.f0 = Fadds(ctx.f0, ctx.f31);
            Stfs(base, ctx.r30 + 8, ctx.f0);

            ctx.r11 = kConstantsHigh;
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
            ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
            PPC_STORE_U32(ctx.r1 + 80, ctx.r10);
            PPC_STORE_U32(ctx.r1 + 84, ctx.r9);
            PPC_STORE_U32(ctx.r1 + 88, ctx.r10);
            PPC_STORE_U32(ctx.r1 + 92, ctx.r10);
            ctx.f1 = Lfs(base, ctx.r30 + 8);
            ctx.r4 = ctx.r1 + 80;
            ctx.r3 = ctx.r1 + 128;
            ctx.lr = 0x820AFCB0;
            sub_82294430(ctx, base);
            ctx.r4 = ctx.r1 + 128;
            ctx.r3 = ctx.r30 + 112;
            ctx.lr = 0x820AFCBC;
            sub_82294608(ctx, base);
            ctx.r4 = ctx.r30 + 112;
            ctx.r3 = ctx.r1 + 144;
            ctx.lr = 0x820AFCC8;
            sub_82294430(ctx, base);
            ctx.f1 = Lfs(base, ctx.r30 + 8);
            ctx.r4 = ctx.r1 + 80;
            ctx.r3 = ctx.r1 + 160;
            ctx.lr = 0x820AFCD8;
            sub_82294430(ctx, base);
            ctx.r5 = ctx.r1 + 144;
            ctx.r4 = ctx.r1 + 160;
            ctx.r3 = ctx.r1 + 112;
            ctx.lr = 0x820AFCE8;
            sub_822942E0(ctx, base);
            ctx.r5 = ctx.r30 + 160;
            ctx.r4 = ctx.r1 + 112;
            ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
            ctx.lr = 0x820AFCF8;
            sub_820B69D8(ctx, base);
        }
        ctx.r28 = Low(ctx.r28) + 1;
        ctx.r30 = ctx.r30 + 368;
        ctx.r29 = ctx.r29 + 16;
    } while (Low(ctx.r28) < 4);  // cmplwi cr6,r28,4; blt cr6

    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.f31 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 48));
    ctx.r28 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820AFD30 Vehicle::WheelLoads(r3 vehicle): with no wheel on the ground
// the zero word into every load; otherwise a grounded wheel's suspension
// force, at least the zero word, and the zero word off the ground.
PPC_FUNC_IMPL(__imp__sub_820AFD30) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 348);
    ctx.r9 = ctx.r3 + 416;
    ctx.ctr = 4;
    if (Low(ctx.r10) == 0) {  // cmplwi cr6,r10,0; bne cr6
        ctx.r8 = PPC_LOAD_U32(ctx.r11 + kZero);
        do {
            PPC_STORE_U32(ctx.r9 + 280, ctx.r8);
            ctx.r9 = ctx.r9 + 368;
        } while (--ctx.ctr != 0);
        return;
    }
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    do {
        ctx.f13 = ctx.f0;
        ctx.r8 = PPC_LOAD_U8(ctx.r9 + 17);
        if (Low(ctx.r8) != 0) {  // cmplwi cr6,r8,0; beq cr6
            ctx.f12 = Lfs(base, ctx.r9 + 8);
            if (!(ctx.f0 > ctx.f12)) ctx.f13 = ctx.f12;  // fcmpu cr6,f0,f12; bgt cr6; fmr f13,f12
        }
        Stfs(base, ctx.r9 + 280, ctx.f13);
        ctx.r9 = ctx.r9 + 368;
    } while (--ctx.ctr != 0);
}

// sub_820AFDA8 Vehicle::TurnWheels(r3 vehicle): rotation += the shaped step
// -(wheel_speed x dt), whole turns taken off through a saturating word
// conversion, then one turn either way past the wrap limits.
PPC_FUNC_IMPL(__imp__sub_820AFDA8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r3 + 2352);
    ctx.r10 = ctx.r3 + 416;
    ctx.ctr = 4;
    do {
        ctx.f13 = Lfs(base, ctx.r10 + 248);
        ctx.f13 = Fmuls(ctx.f13, ctx.f0);
        ctx.f13 = Fneg(ctx.f13);
        ctx.f12 = Lfs(base, ctx.r11 + kStepLimit);
        if (ctx.f13 > ctx.f12) {  // fcmpu cr6,f13,f12; ble cr6
            ctx.f11 = Lfs(base, ctx.r11 + kStepAboveSlope);
            ctx.f13 = Fnmsubs(ctx.f13, ctx.f11, ctx.f12);  // fnmsubs
        } else {
            ctx.f11 = Lfs(base, ctx.r11 + kStepFloor);
            if (ctx.f11 > ctx.f13) {  // fcmpu cr6,f11,f13; ble cr6
                ctx.f10 = Lfs(base, ctx.r11 + kStepBelowSlope);
                ctx.f13 = Fmsubs(ctx.f13, ctx.f10, ctx.f12);
            }
        }
        ctx.f12 = Lfs(base, ctx.r10 + 28);
        ctx.f12 = Fadds(ctx.f12, ctx.f13);
        ctx.f11 = Lfs(base, ctx.r11 + kTurnsPerAngle);
        ctx.f11 = Fmuls(ctx.f12, ctx.f11);
        ctx.f11 = Fctiwz(ctx.f11);
        Stfiwx(base, ctx.r1 - 32, ctx.f11);
        ctx.r9 = PPC_LOAD_U32(ctx.r1 - 32);
        ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Low(ctx.r9))));  // extsw
        PPC_STORE_U64(ctx.r1 - 24, ctx.r9);
        ctx.f10 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 24));  // lfd f10,-24(r1)
        ctx.f10 = Fcfid(ctx.f10);
        ctx.f10 = Frsp(ctx.f10);
        ctx.f9 = Lfs(base, ctx.r11 + kFullTurn);
        ctx.f12 = Fnmsubs(ctx.f10, ctx.f9, ctx.f12);  // fnmsubs
        Stfs(base, ctx.r10 + 28, ctx.f12);
        ctx.f8 = Lfs(base, ctx.r11 + kWrapAbove);
        if (ctx.f12 > ctx.f8) {  // fcmpu cr6,f12,f8; ble cr6
            ctx.f7 = Fsubs(ctx.f12, ctx.f9);
            Stfs(base, ctx.r10 + 28, ctx.f7);
        } else {
            ctx.f8 = Lfs(base, ctx.r11 + kWrapBelow);
            if (ctx.f8 > ctx.f12) {  // fcmpu cr6,f8,f12; ble cr6
                ctx.f7 = Fadds(ctx.f12, ctx.f9);
                Stfs(base, ctx.r10 + 28, ctx.f7);
            }
        }
        ctx.r10 = ctx.r10 + 368;
    } while (--ctx.ctr != 0);
}
