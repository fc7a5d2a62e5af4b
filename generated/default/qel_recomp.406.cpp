// Translated function: the wheel axes of the vehicle step (sub_820B1B00
// Vehicle::UpdateWheelAxes). Scalar code that clears the flush bits on entry;
// the arm angles through the title's atan2, the turned axes through SinCos
// and the vector library, the orientation through Quaternion::FromAxisAngle.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000: the toe weights.
constexpr int32_t kToeArmA = 0x29F8;
constexpr int32_t kToeArmB = 0x1FBC;
constexpr int32_t kToeFront = 0x29FC;
constexpr int32_t kToeRear = 0x29F4;
// lis r11,-32156 / addi r11,r11,-32144: the tilt axis at 0x82638270.
constexpr uint64_t kAxisPageHigh = 0xFFFFFFFF82640000ull;
constexpr int32_t kAxisVectorLow = -32144;

// f1 = atan2(travel, mount_z) of the wheel block at r29, rounded; mount_z
// negated for the second wheel of an axle.
void ArmAngle(PPCContext& ctx, uint8_t* base, bool mirrored, uint32_t return_address) {
    ctx.f1 = Lfs(base, Low(ctx.r29) + 0);
    ctx.f2 = Lfs(base, Low(ctx.r29) + 24);
    if (mirrored) ctx.f2 = Fneg(ctx.f2);
    ctx.lr = return_address;
    sub_825A8770(ctx, base);
    ctx.f1 = Frsp(ctx.f1);
}

// bl Vec4::Scaled (r3 to, r4 from, f1 the scale already loaded).
void Scaled(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t return_address) {
    ctx.r4 = from;
    ctx.r3 = to;
    ctx.lr = return_address;
    sub_82294430(ctx, base);
}

// bl Vec3::Sum (r3 to, r4 r1 + 112, r5 r1 + 128): the two scaled axes added.
void SumScaled(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t return_address) {
    ctx.r5 = Low(ctx.r1) + 128u;
    ctx.r4 = Low(ctx.r1) + 112u;
    ctx.r3 = to;
    ctx.lr = return_address;
    sub_822942A0(ctx, base);
}

// The axes of the wheel block at r29 turned by f1 from the ground frame at
// r31 + 112 and r31 + 128: sine and cosine at r1 + 80 and r1 + 84, the scaled
// axes at r1 + 112 and r1 + 128, the lateral sum at r1 + 96.
void TurnAxes(PPCContext& ctx, uint8_t* base, uint32_t return_base) {
    ctx.r5 = Low(ctx.r1) + 84u;
    ctx.r4 = Low(ctx.r1) + 80u;
    ctx.lr = return_base;
    sub_820B0E10(ctx, base);
    ctx.f1 = Lfs(base, Low(ctx.r1) + 84);
    Scaled(ctx, base, Low(ctx.r1) + 112u, Low(ctx.r31) + 112u, return_base + 16);
    ctx.f0 = Lfs(base, Low(ctx.r1) + 80);
    ctx.f1 = Fneg(ctx.f0);
    Scaled(ctx, base, Low(ctx.r1) + 128u, Low(ctx.r31) + 128u, return_base + 36);
    SumScaled(ctx, base, Low(ctx.r29) + 144u, return_base + 52);
    ctx.f1 = Lfs(base, Low(ctx.r1) + 80);
    Scaled(ctx, base, Low(ctx.r1) + 112u, Low(ctx.r31) + 112u, return_base + 68);
    ctx.f1 = Lfs(base, Low(ctx.r1) + 84);
    Scaled(ctx, base, Low(ctx.r1) + 128u, Low(ctx.r31) + 128u, return_base + 84);
    SumScaled(ctx, base, Low(ctx.r1) + 96u, return_base + 100);
    ctx.r4 = Low(ctx.r1) + 96u;
    ctx.r3 = Low(ctx.r29) + 128u;
    ctx.lr = return_base + 112;
    sub_822940E0(ctx, base);
}

}  // namespace

// sub_820B1B00 Vehicle::UpdateWheelAxes(r3 vehicle): r31 = vehicle, r30 =
// car data, r29 = the wheel block, r28 = its axle parameters, r27 = the
// wheel; f31 and f30 hold arm angles and then the rear steering angle.
PPC_FUNC_IMPL(__imp__sub_820B1B00) {
    guest_frames::Open(ctx, base, 256, 5, 2);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + 272);

    // Front toe.
    ctx.r29 = Low(ctx.r31) + 416u;
    ArmAngle(ctx, base, false, 0x820B1B3C);
    ctx.f31 = ctx.f1;
    ctx.r29 = Low(ctx.r31) + 784u;
    ArmAngle(ctx, base, true, 0x820B1B58);
    ctx.f30 = ctx.f1;
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, Low(ctx.r11) + kToeArmA);
    ctx.f0 = Fmuls(ctx.f31, ctx.f0);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 704);
    ctx.f12 = Lfs(base, Low(ctx.r11) + kToeFront);
    ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
    ctx.f11 = Lfs(base, Low(ctx.r30) + 548);
    ctx.f0 = Fadds(ctx.f0, ctx.f11);
    Stfs(base, Low(ctx.r31) + 452, ctx.f0);
    ctx.f0 = Lfs(base, Low(ctx.r11) + kToeArmB);
    ctx.f0 = Fmuls(ctx.f30, ctx.f0);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 1072);
    ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f11);
    Stfs(base, Low(ctx.r31) + 820, ctx.f0);

    ctx.f0 = Lfs(base, Low(ctx.r31) + 308);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 452);
    ctx.f1 = Fadds(ctx.f0, ctx.f13);
    ctx.r29 = Low(ctx.r31) + 416u;
    TurnAxes(ctx, base, 0x820B1BC8);
    ctx.f0 = Lfs(base, Low(ctx.r31) + 312);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 820);
    ctx.f1 = Fadds(ctx.f0, ctx.f13);
    ctx.r29 = Low(ctx.r31) + 784u;
    TurnAxes(ctx, base, 0x820B1C48);

    // The rear steering angle and the rear axle block's copies.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, Low(ctx.r11) + kZero);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 304);
    ctx.f31 = Fmuls(ctx.f0, ctx.f13);
    ctx.r4 = Low(ctx.r31) + 112u;
    ctx.r3 = Low(ctx.r31) + 2080u;
    ctx.lr = 0x820B1CD0;
    sub_822940E0(ctx, base);
    ctx.r4 = Low(ctx.r31) + 128u;
    ctx.r3 = Low(ctx.r31) + 2064u;
    ctx.lr = 0x820B1CDC;
    sub_822940E0(ctx, base);

    // Rear toe.
    ctx.r29 = Low(ctx.r31) + 1152u;
    ArmAngle(ctx, base, false, 0x820B1CF0);
    ctx.f30 = ctx.f1;
    ctx.r29 = Low(ctx.r31) + 1520u;
    ArmAngle(ctx, base, true, 0x820B1D0C);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, Low(ctx.r31) + 1440);
    ctx.f13 = Lfs(base, Low(ctx.r11) + kToeRear);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, Low(ctx.r11) + kToeArmB);
    ctx.f0 = Fmsubs(ctx.f30, ctx.f12, ctx.f0);
    ctx.f11 = Lfs(base, Low(ctx.r30) + 820);
    ctx.f0 = Fadds(ctx.f0, ctx.f11);
    Stfs(base, Low(ctx.r31) + 1188, ctx.f0);
    ctx.f0 = Lfs(base, Low(ctx.r31) + 1808);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, Low(ctx.r11) + kToeArmA);
    ctx.f0 = Fmsubs(ctx.f1, ctx.f12, ctx.f0);
    ctx.f0 = Fsubs(ctx.f0, ctx.f11);
    Stfs(base, Low(ctx.r31) + 1556, ctx.f0);

    ctx.f0 = Lfs(base, Low(ctx.r31) + 1188);
    ctx.f1 = Fadds(ctx.f0, ctx.f31);
    ctx.r29 = Low(ctx.r31) + 1152u;
    TurnAxes(ctx, base, 0x820B1D74);
    ctx.f0 = Lfs(base, Low(ctx.r31) + 1556);
    ctx.f1 = Fadds(ctx.f0, ctx.f31);
    ctx.r29 = Low(ctx.r31) + 1520u;
    TurnAxes(ctx, base, 0x820B1DF4);

    // Each wheel: the contact velocity and its components, camber and the
    // orientation about the tilt axis.
    for (ctx.r27 = 0; Low(ctx.r27) < 4; ctx.r27 = Low(ctx.r27) + 1u) {
        const bool odd = (Low(ctx.r27) & 1u) != 0;
        const uint32_t step = 0x70u * Low(ctx.r27);
        ctx.r11 = Low(ctx.r27) * 368u;
        ctx.r11 = Low(ctx.r11) + Low(ctx.r31);
        ctx.r29 = Low(ctx.r11) + 416u;
        ctx.r11 = Low(ctx.r27) << 2;
        ctx.r11 = Low(ctx.r11) + Low(ctx.r31);
        ctx.r28 = PPC_LOAD_U32(Low(ctx.r11) + 2160);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r29) + 320);
        PPC_STORE_U32(Low(ctx.r29) + 324, ctx.r10);
        ctx.r5 = Low(ctx.r29) + 160u;
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 336);
        ctx.r3 = Low(ctx.r1) + 128u;
        ctx.lr = 0x820B1E9C + step;
        sub_820B68C0(ctx, base);
        ctx.r4 = Low(ctx.r1) + 128u;
        ctx.r3 = Low(ctx.r29) + 336u;
        ctx.lr = 0x820B1EA8 + step;
        sub_822940E0(ctx, base);
        ctx.r4 = Low(ctx.r29) + 144u;
        ctx.r3 = Low(ctx.r29) + 336u;
        ctx.lr = 0x820B1EB4 + step;
        sub_82294608(ctx, base);
        Stfs(base, Low(ctx.r29) + 320, ctx.f1);
        ctx.r4 = Low(ctx.r29) + 128u;
        ctx.r3 = Low(ctx.r29) + 336u;
        ctx.lr = 0x820B1EC4 + step;
        sub_82294608(ctx, base);
        Stfs(base, Low(ctx.r29) + 328, ctx.f1);
        ArmAngle(ctx, base, odd, 0x820B1ED8 + step);
        ctx.f13 = Lfs(base, Low(ctx.r28) + 48);
        ctx.f12 = Lfs(base, Low(ctx.r28) + 204);
        ctx.f0 = Fmsubs(ctx.f1, ctx.f13, ctx.f12);
        if (!odd) ctx.f0 = Fneg(ctx.f0);
        Stfs(base, Low(ctx.r29) + 32, ctx.f0);
        ctx.f12 = Lfs(base, Low(ctx.r28) + 208);
        ctx.f1 = Fmsubs(ctx.f1, ctx.f13, ctx.f12);
        if (!odd) ctx.f1 = Fneg(ctx.f1);
        ctx.r11 = kAxisPageHigh;
        ctx.r4 = Low(ctx.r11) + kAxisVectorLow;
        ctx.r3 = Low(ctx.r29) + 48u;
        ctx.lr = 0x820B1F0C + step;
        sub_82293E68(ctx, base);
    }
    guest_frames::Close(ctx, base, 256, 5, 2);
}
