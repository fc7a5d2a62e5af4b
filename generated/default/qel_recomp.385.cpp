// Translated function: the vehicle's state from its rigid body
// (sub_820B13C8). A 368-byte frame keeps r28 to r31 below the LR word; its
// bytes +80 to +287 hold the temporaries: the axis row at +80, the four local
// wheel points at +96, their world images at +160, the body position P at
// +224 and -P at +240, and the two axles' mount sums at +256 and +272.
// Scalar code: the flush bits are cleared on entry; the first track width is
// taken after the draw matrix's products, which leave them set.
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kHalfFactor = 7140;  // 0x82001BE4

using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

// One pass over the wheels: the local points at r1 + 96 from wheel_contact
// (y raised by the suspension travel when `travel`), z and mount_z from
// half_track; their world images at r1 + 160; then copied to the wheel field.
void WheelPass(PPCContext& ctx, uint8_t* base, bool travel, int32_t field, uint32_t return_address) {
    ctx.r28 = 0;
    do {
        ctx.r11 = static_cast<uint32_t>(ctx.r28) * 96;
        ctx.r5 = ctx.r29 + ctx.r11;
        ctx.r11 = static_cast<uint32_t>(ctx.r28) * 16;
        ctx.r7 = ctx.r1 + 96 + ctx.r11;
        ctx.r11 = static_cast<uint32_t>(ctx.r28) * 368;
        ctx.r6 = ctx.r31 + 416 + ctx.r11;
        CopyWords(ctx, base, ctx.r7, ctx.r5 + 896);
        if (travel) {
            ctx.f0 = Lfs(base, ctx.r7 + 4);
            ctx.f13 = Lfs(base, ctx.r6 + 0);
            ctx.f0 = Fadds(ctx.f0, ctx.f13);
            Stfs(base, ctx.r7 + 4, ctx.f0);
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r5 + 912);
        PPC_STORE_U32(ctx.r6 + 24, static_cast<uint32_t>(ctx.r11));
        PPC_STORE_U32(ctx.r7 + 8, static_cast<uint32_t>(ctx.r11));
        ctx.r28 = static_cast<uint32_t>(ctx.r28) + 1;
    } while (static_cast<uint32_t>(ctx.r28) < 4);
    ctx.r28 = 0;
    do {
        ctx.r11 = static_cast<uint32_t>(ctx.r28) * 16;
        ctx.r5 = ctx.r1 + 96 + ctx.r11;
        ctx.r4 = ctx.r31 + 208;
        ctx.r3 = ctx.r1 + 160 + ctx.r11;
        ctx.lr = return_address;
        sub_822938F0(ctx, base);  // Matrix::TransformPoint
        ctx.r28 = static_cast<uint32_t>(ctx.r28) + 1;
    } while (static_cast<uint32_t>(ctx.r28) < 4);
    ctx.r28 = 0;
    do {
        ctx.r11 = static_cast<uint32_t>(ctx.r28) * 16;
        ctx.r7 = ctx.r1 + 160 + ctx.r11;
        ctx.r11 = static_cast<uint32_t>(ctx.r28) * 368;
        ctx.r6 = ctx.r31 + 416 + field + ctx.r11;
        CopyWords(ctx, base, ctx.r6, ctx.r7);
        ctx.r28 = static_cast<uint32_t>(ctx.r28) + 1;
    } while (static_cast<uint32_t>(ctx.r28) < 4);
}

// track_width = mount_z of the axle's first wheel less its second's; centre
// = (the two mount positions summed in the frame) x the half factor.
void AxleFromWheels(PPCContext& ctx, uint8_t* base, int32_t axle, int32_t first_wheel, int32_t sum,
                    uint32_t sum_return, uint32_t scale_return) {
    const int32_t first = 416 + 368 * first_wheel;
    const int32_t second = first + 368;
    ctx.f0 = Lfs(base, ctx.r31 + first + 24);
    ctx.f13 = Lfs(base, ctx.r31 + second + 24);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + axle + 104, ctx.f0);
    ctx.r5 = ctx.r31 + second + 64;
    ctx.r4 = ctx.r31 + first + 64;
    ctx.r3 = ctx.r1 + sum;
    ctx.lr = sum_return;
    sub_822942A0(ctx, base);  // Vec3::Sum
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kHalfFactor);
    ctx.r4 = ctx.r1 + sum;
    ctx.r3 = ctx.r31 + axle;
    ctx.lr = scale_return;
    sub_82294430(ctx, base);  // Vec4::Scaled
}

}  // namespace

// sub_820B13C8 Vehicle::SyncFromBody(r3 vehicle): the body's axes, speed,
// angular velocity and matrix; the wheels' hubs and mounts in the world; the
// draw matrix = body_matrix x translate(-P) x offset_matrix x translate(P),
// its address at body +12; the axles' track widths and centres. Leaves f1 =
// the half factor and r3 = vehicle + 2016.
PPC_FUNC_IMPL(__imp__sub_820B13C8) {
    EnterScalar(ctx);
    Open(ctx, base, 368, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 336);
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + 272);

    // The body's axes: rows 0 to 2 of its matrix, w = zero, through r1 + 80.
    ctx.r7 = kConstantsHigh;
    for (int32_t row = 0; row < 48; row += 16) {
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + 288 + row);
        PPC_STORE_U32(ctx.r1 + 80, static_cast<uint32_t>(ctx.r11));
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + 292 + row);
        PPC_STORE_U32(ctx.r1 + 84, static_cast<uint32_t>(ctx.r11));
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + 296 + row);
        PPC_STORE_U32(ctx.r1 + 88, static_cast<uint32_t>(ctx.r11));
        ctx.r11 = PPC_LOAD_U32(ctx.r7 + kZero);
        PPC_STORE_U32(ctx.r1 + 92, static_cast<uint32_t>(ctx.r11));
        CopyWords(ctx, base, ctx.r31 + row, ctx.r1 + 80);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 160);
    PPC_STORE_U32(ctx.r31 + 48, static_cast<uint32_t>(ctx.r11));
    CopyWords(ctx, base, ctx.r31 + 64, ctx.r30 + 96);
    ctx.r4 = ctx.r30 + 288;
    ctx.r3 = ctx.r31 + 208;
    ctx.lr = 0x820B14A0;
    sub_820AFB78(ctx, base);  // Matrix::CopyRows

    WheelPass(ctx, base, true, 80, 0x820B1558);
    WheelPass(ctx, base, false, 64, 0x820B1630);

    // P and -P (every word's sign bit flipped).
    CopyWords(ctx, base, ctx.r1 + 224, ctx.r30 + 208);
    for (int32_t lane = 0; lane < 16; lane += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + 224 + lane);
        ctx.r11 = static_cast<uint32_t>(ctx.r11) ^ 0x80000000u;  // xoris r11,r11,32768
        PPC_STORE_U32(ctx.r1 + 240 + lane, static_cast<uint32_t>(ctx.r11));
    }
    ctx.r5 = ctx.r1 + 240;
    ctx.r4 = ctx.r31 + 208;
    ctx.r3 = ctx.r31 + 3312;
    ctx.lr = 0x820B16D8;
    sub_820B0D68(ctx, base);  // Matrix::MultiplyTranslation
    ctx.r5 = ctx.r31 + 3248;
    ctx.r4 = ctx.r31 + 3312;
    ctx.r3 = ctx.r31 + 3312;
    ctx.lr = 0x820B16EC;
    sub_8209BD50(ctx, base);  // Matrix::Multiply
    ctx.r5 = ctx.r1 + 224;
    ctx.r4 = ctx.r31 + 3312;
    ctx.r3 = ctx.r31 + 3312;
    ctx.lr = 0x820B1700;
    sub_820B0D68(ctx, base);
    ctx.r11 = ctx.r31 + 3312;
    PPC_STORE_U32(ctx.r30 + 12, static_cast<uint32_t>(ctx.r11));

    AxleFromWheels(ctx, base, 1888, 0, 256, 0x820B1734, 0x820B1748);
    AxleFromWheels(ctx, base, 2016, 2, 272, 0x820B1774, 0x820B1788);

    Close(ctx, base, 368, 4);
}
