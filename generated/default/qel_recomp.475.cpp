// Translated function: the aerodynamics (sub_820B2A48, a 240-byte frame with
// the forward and side drag vectors at +80 and +96, their sum at +112, the
// flipped ground normal at +128, the downforce at +144, its front and rear
// shares at +160 and +176 and the engine pulse at +192; the vehicle in r31,
// its car data in r30, the side drag in f31 across the vector calls).
// Scalar code: it clears the flush bits on entry.
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kDragScale = 10772;         // 0x82002A14
constexpr int32_t kForwardDragFactor = 7136;  // 0x82001BE0
constexpr int32_t kDownforceScale = 7140;     // 0x82001BE4
constexpr int32_t kPulseRate = 8692;          // 0x820021F4
constexpr int32_t kPulseBase = 8124;          // 0x82001FBC
constexpr int32_t kPulseStrength = 10792;     // 0x82002A28
constexpr int32_t kPulseFirst = 10788;        // 0x82002A24

}  // namespace

// sub_820B2A48 Vehicle::UpdateAero(r3 vehicle): drag along the ground's
// forward and side axes into force_total, downforce into the four wheel
// accumulators while moving forward, and the engine pulse's kick into the
// front wheels' accumulators on counts 0, 2 and 4 (remainder mod 4 0 or 2).
PPC_FUNC_IMPL(__imp__sub_820B2A48) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, 240, 2, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.r11 = kConstantsHigh;

    // The two drags.
    ctx.f0 = Lfs(base, ctx.r31 + 384);   // f
    ctx.f13 = Lfs(base, ctx.r31 + 392);  // s
    ctx.f12 = Lfs(base, ctx.r31 + 2404);
    ctx.f11 = Lfs(base, ctx.r30 + 1808);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);  // A
    ctx.f10 = Lfs(base, ctx.r11 + kDragScale);
    ctx.f9 = Lfs(base, ctx.r11 + kForwardDragFactor);
    ctx.f8 = Lfs(base, ctx.r11 + kZero);
    ctx.f7 = Fmuls(ctx.f0, ctx.f0);
    ctx.f6 = Lfs(base, ctx.r30 + 1800);
    ctx.f7 = Fmuls(ctx.f6, ctx.f7);
    ctx.f7 = Fmuls(ctx.f7, ctx.f12);
    ctx.f1 = Fmuls(ctx.f7, ctx.f10);
    if (ctx.f0 > ctx.f8) ctx.f1 = Fmuls(ctx.f1, ctx.f9);  // fcmpu cr6,f0,f8; ble cr6
    ctx.f7 = Fmuls(ctx.f13, ctx.f13);
    ctx.f6 = Lfs(base, ctx.r30 + 1804);
    ctx.f7 = Fmuls(ctx.f6, ctx.f7);
    ctx.f7 = Fmuls(ctx.f7, ctx.f12);
    ctx.f31 = Fmuls(ctx.f7, ctx.f10);
    if (ctx.f13 > ctx.f8) ctx.f31 = Fmuls(ctx.f31, ctx.f9);  // fcmpu cr6,f13,f8; ble cr6
    ctx.r4 = ctx.r31 + 112;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820B2AE0;
    sub_82294430(ctx, base);
    ctx.f1 = ctx.f31;
    ctx.r4 = ctx.r31 + 128;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820B2AF0;
    sub_82294430(ctx, base);
    ctx.r5 = ctx.r1 + 96;
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820B2B00;
    sub_822942A0(ctx, base);
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r31 + 2608;
    ctx.lr = 0x820B2B0C;
    sub_82294320(ctx, base);

    // The downforce, moving forward only.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + 384);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    if (!(ctx.f0 > ctx.f13)) goto pulse;  // fcmpu cr6,f0,f13; ble cr6
    ctx.f12 = Lfs(base, ctx.r31 + 96);
    ctx.f12 = Fneg(ctx.f12);
    Stfs(base, ctx.r1 + 128, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r31 + 100);
    ctx.f12 = Fneg(ctx.f12);
    Stfs(base, ctx.r1 + 132, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r31 + 104);
    ctx.f12 = Fneg(ctx.f12);
    Stfs(base, ctx.r1 + 136, ctx.f12);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 140, ctx.r10);
    ctx.f0 = Fmuls(ctx.f0, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r11 + kDownforceScale);
    ctx.f1 = Fmuls(ctx.f0, ctx.f12);
    ctx.r4 = ctx.r1 + 128;
    ctx.r3 = ctx.r1 + 144;
    ctx.lr = 0x820B2B64;
    sub_82294430(ctx, base);
    ctx.f1 = Lfs(base, ctx.r30 + 1812);
    ctx.r4 = ctx.r1 + 144;
    ctx.r3 = ctx.r1 + 160;
    ctx.lr = 0x820B2B74;
    sub_82294430(ctx, base);
    ctx.f1 = Lfs(base, ctx.r30 + 1816);
    ctx.r4 = ctx.r1 + 144;
    ctx.r3 = ctx.r1 + 176;
    ctx.lr = 0x820B2B84;
    sub_82294430(ctx, base);
    ctx.r4 = ctx.r1 + 160;
    ctx.r3 = ctx.r31 + 2560;
    ctx.lr = 0x820B2B90;
    sub_82294320(ctx, base);
    ctx.r4 = ctx.r1 + 160;
    ctx.r3 = ctx.r31 + 2544;
    ctx.lr = 0x820B2B9C;
    sub_82294320(ctx, base);
    ctx.r4 = ctx.r1 + 176;
    ctx.r3 = ctx.r31 + 2592;
    ctx.lr = 0x820B2BA8;
    sub_82294320(ctx, base);
    ctx.r4 = ctx.r1 + 176;
    ctx.r3 = ctx.r31 + 2576;
    ctx.lr = 0x820B2BB4;
    sub_82294320(ctx, base);

pulse:
    // The engine pulse: the phase grows with the engine speed.
    ctx.f1 = Lfs(base, ctx.r31 + 2228);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B2BC0;
    sub_820B00C8(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r30 + 1424);
    ctx.f0 = Frsp(Fdiv(ctx.f1, ctx.f0));  // fdiv; frsp: t
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    ctx.f12 = Lfs(base, ctx.r30 + 1552);
    ctx.f12 = Fsubs(ctx.f13, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r11 + kPulseRate);
    ctx.f10 = Lfs(base, ctx.r11 + kPulseBase);
    ctx.f12 = Fmadds(ctx.f12, ctx.f11, ctx.f10);  // m
    ctx.f10 = Lfs(base, ctx.r31 + 2228);
    ctx.f9 = Lfs(base, ctx.r31 + 2340);
    ctx.f9 = Fmadds(ctx.f10, ctx.f11, ctx.f9);
    Stfs(base, ctx.r31 + 2340, ctx.f9);
    ctx.f0 = Fmuls(ctx.f12, ctx.f0);  // p
    ctx.f12 = Lfs(base, ctx.r11 + kPulseStrength);
    ctx.f0 = Fmuls(ctx.f12, ctx.f0);  // q
    if (ctx.f9 < ctx.f13) goto epilogue;  // fcmpu cr6,f9,f13; blt cr6
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2344);
    // srawi r9,r10,2; addze r9,r9; slwi r9,r9,2; subf r9,r9,r10: n mod 4
    // with the sign of n.
    ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(ctx.r10) / 4 * 4));
    ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Low(ctx.r10) - Low(ctx.r9))));
    if (static_cast<int32_t>(ctx.r9) == 0) {  // cmpwi cr6,r9,0; beq cr6
        ctx.f12 = Lfs(base, ctx.r11 + kPulseFirst);
    } else if (static_cast<int32_t>(ctx.r9) == 2) {  // cmpwi cr6,r9,2; bne cr6
        ctx.f12 = Lfs(base, ctx.r11 + kPulseRate);
    } else {
        goto count;
    }
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 192, ctx.r9);
    Stfs(base, ctx.r1 + 196, ctx.f0);
    PPC_STORE_U32(ctx.r1 + 200, ctx.r9);
    PPC_STORE_U32(ctx.r1 + 204, ctx.r9);
    ctx.r4 = ctx.r1 + 192;
    ctx.r3 = ctx.r31 + 2544;
    ctx.lr = 0x820B2C70;
    sub_82294320(ctx, base);
    ctx.r4 = ctx.r1 + 192;
    ctx.r3 = ctx.r31 + 2560;
    ctx.lr = 0x820B2C7C;
    sub_82294320(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2344);
count:
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 2340, ctx.r9);
    if (static_cast<int32_t>(ctx.r10) >= 5) {  // cmpwi cr6,r10,5; blt cr6
        ctx.r10 = 0;
    } else {
        ctx.r10 = ctx.r10 + 1;
    }
    PPC_STORE_U32(ctx.r31 + 2344, ctx.r10);
epilogue:
    guest_frames::Close(ctx, base, 240, 2, 1);
}
