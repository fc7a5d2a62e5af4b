// Translated function: the applied forces (sub_820B2CC0, a 352-byte frame
// with the turned wheel force at +80, the copy of the wheel's contact point
// at +96, the righting spin at +112, the tumble test's product at +128 and
// the cancelling force of the rest hold at +144; the vehicle in r31, the
// wheel block in r30, its force accumulator in r29, the wheel count in r28,
// the upright measure in f31 across the tumble test's calls). Scalar code:
// it clears the flush bits on entry.
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kGroundTilt = 10796;      // 0x82002A2C
constexpr int32_t kAirTilt = 10800;         // 0x82002A30
constexpr int32_t kTumbleTilt = 10804;      // 0x82002A34
constexpr int32_t kThrottleFloor = 7140;    // 0x82001BE4
constexpr uint32_t kNoGroundNormal = 0x82638280u;  // lis r11,-32156; addi r11,r11,-32128
constexpr uint32_t kZeroVector = 0x82953790u;      // lis r11,-32107; addi r11,r11,14224

// The body's angular velocity <- body_axis_y x ground_normal (r30 kept).
void Right(PPCContext& ctx, uint8_t* base, uint32_t cross_return, uint32_t set_return) {
    ctx.r5 = ctx.r31 + 96;
    ctx.r4 = ctx.r31 + 16;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = cross_return;
    sub_82294518(ctx, base);
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    ctx.lr = set_return;
    sub_820B7500(ctx, base);
}

}  // namespace

// sub_820B2CC0 Vehicle::ApplyForces(r3 vehicle): the centre of mass switched
// with wheels_on_ground, each wheel's force into the ground-frame sum and on
// the body at its contact point with the righting spin check after it, the
// total force (its horizontal part cancelled while at rest), the saved force
// and torque, the body's step over dt and its two status bits.
PPC_FUNC_IMPL(__imp__sub_820B2CC0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, 352, 4, 1);
    ctx.r31 = ctx.r3;
    ctx.f0 = Lfs(base, ctx.r31 + 48);
    ctx.f0 = Fmuls(ctx.f0, ctx.f0);
    Stfs(base, ctx.r31 + 2440, ctx.f0);

    // The centre of mass follows the wheels on the ground.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 348);
    ctx.r10 = PPC_LOAD_U8(ctx.r31 + 3132);
    if (Low(ctx.r11) != 0) {  // cmplwi cr6,r11,0; beq cr6
        if (Low(ctx.r10) != 0) {  // cmplwi cr6,r10,0; beq cr6
            ctx.r9 = 0;
            PPC_STORE_U8(ctx.r31 + 3132, static_cast<uint8_t>(ctx.r9));
            ctx.r4 = PPC_LOAD_U32(ctx.r31 + 272);
            ctx.r4 = ctx.r4 + 96;
            ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
            ctx.lr = 0x820B2D20;
            sub_820B67E0(ctx, base);
        }
    } else if (Low(ctx.r10) == 0) {  // cmplwi cr6,r10,0; bne cr6
        ctx.r9 = 1;
        PPC_STORE_U8(ctx.r31 + 3132, static_cast<uint8_t>(ctx.r9));
        ctx.r4 = PPC_LOAD_U32(ctx.r31 + 272);
        ctx.r4 = ctx.r4 + 112;
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
        ctx.lr = 0x820B2D44;
        sub_820B67E0(ctx, base);
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 368, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 372, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 376, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 380, ctx.r10);

    // The wheels.
    ctx.r30 = ctx.r31 + 416;
    ctx.r29 = ctx.r31 + 2544;
    ctx.r28 = 4;
    do {
        ctx.r5 = ctx.r29;
        ctx.r4 = ctx.r31 + 144;
        ctx.r3 = ctx.r1 + 80;
        ctx.lr = 0x820B2D7C;
        sub_82293998(ctx, base);
        for (int lane = 0; lane < 12; lane += 4) {
            ctx.f0 = Lfs(base, ctx.r31 + 368 + lane);
            ctx.f13 = Lfs(base, ctx.r1 + 80 + lane);
            ctx.f0 = Fadds(ctx.f0, ctx.f13);
            Stfs(base, ctx.r31 + 368 + lane, ctx.f0);
        }
        guest_frames::CopyWords(ctx, base, ctx.r1 + 96, ctx.r30 + 160);
        ctx.r5 = ctx.r1 + 96;
        ctx.r4 = ctx.r29;
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
        ctx.lr = 0x820B2DD4;
        sub_820B6968(ctx, base);

        // The spin check against the no-ground normal.
        ctx.r11 = kNoGroundNormal;
        ctx.r4 = ctx.r11;
        ctx.r3 = ctx.r31 + 16;
        ctx.lr = 0x820B2DE4;
        sub_82294170(ctx, base);
        ctx.r11 = kConstantsHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + 348);
        if (Low(ctx.r10) != 0) {  // cmplwi cr6,r10,0; beq cr6
            ctx.r9 = 0;
            PPC_STORE_U8(ctx.r31 + 3241, static_cast<uint8_t>(ctx.r9));
            ctx.f0 = Lfs(base, ctx.r11 + kGroundTilt);
            if (ctx.f0 > ctx.f1) Right(ctx, base, 0x820B2E10, 0x820B2E1C);  // fcmpu cr6,f0,f1; ble cr6
        } else {
            ctx.r10 = PPC_LOAD_U8(ctx.r31 + 3241);
            if (Low(ctx.r10) == 0) {  // cmplwi cr6,r10,0; bne cr6
                ctx.f0 = Lfs(base, ctx.r11 + kAirTilt);
                if (ctx.f0 > ctx.f1) {  // fcmpu cr6,f0,f1; ble cr6
                    Right(ctx, base, 0x820B2E48, 0x820B2E54);
                } else {
                    ctx.r9 = 1;
                    PPC_STORE_U8(ctx.r31 + 3241, static_cast<uint8_t>(ctx.r9));
                }
            } else {
                ctx.f0 = Lfs(base, ctx.r11 + kTumbleTilt);
                if (ctx.f0 > ctx.f1) {  // fcmpu cr6,f0,f1; ble cr6
                    ctx.f31 = ctx.f1;
                    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
                    ctx.r5 = ctx.r31 + 16;
                    ctx.r4 = ctx.r3 + 96;
                    ctx.r3 = ctx.r1 + 128;
                    ctx.lr = 0x820B2E90;
                    sub_82294518(ctx, base);
                    ctx.r11 = kNoGroundNormal;
                    ctx.r4 = ctx.r11;
                    ctx.r3 = ctx.r1 + 128;
                    ctx.lr = 0x820B2EA0;
                    sub_82294170(ctx, base);
                    if (ctx.f31 > ctx.f1) {  // fcmpu cr6,f31,f1; ble cr6
                        ctx.r11 = kZeroVector;
                        ctx.r4 = ctx.r11;
                        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
                        ctx.lr = 0x820B2EB8;
                        sub_820B7500(ctx, base);
                    }
                }
            }
        }
        ctx.r30 = ctx.r30 + 368;
        ctx.r29 = ctx.r29 + 16;
        ctx.r28 = ctx.r28 - 1;
    } while (Low(ctx.r28) != 0);  // cmpwi cr6,r28,0; bne cr6

    // The ground-frame terms.
    ctx.f0 = Lfs(base, ctx.r31 + 2976);
    ctx.f13 = Lfs(base, ctx.r31 + 376);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 80, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r31 + 2980);
    ctx.f13 = Lfs(base, ctx.r31 + 368);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 84, ctx.f0);

    // The total force, without its horizontal part while at rest.
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    guest_frames::CopyWords(ctx, base, ctx.r31 + 2464, ctx.r3 + 64);
    ctx.r4 = ctx.r31 + 2608;
    ctx.lr = 0x820B2F0C;
    sub_820B6958(ctx, base);
    ctx.r10 = PPC_LOAD_U8(ctx.r31 + 2928);
    if (Low(ctx.r10) != 0) {  // cmplwi cr6,r10,0; beq cr6
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
        ctx.r11 = kConstantsHigh;
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
        ctx.f0 = Lfs(base, ctx.r3 + 64);
        ctx.f0 = Fneg(ctx.f0);
        Stfs(base, ctx.r1 + 144, ctx.f0);
        PPC_STORE_U32(ctx.r1 + 148, ctx.r9);
        ctx.f0 = Lfs(base, ctx.r3 + 72);
        ctx.f0 = Fneg(ctx.f0);
        Stfs(base, ctx.r1 + 152, ctx.f0);
        PPC_STORE_U32(ctx.r1 + 156, ctx.r9);
        ctx.r4 = ctx.r1 + 144;
        ctx.lr = 0x820B2F58;
        sub_820B6958(ctx, base);
        ctx.r11 = kConstantsHigh;
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
        PPC_STORE_U32(ctx.r31 + 2464, ctx.r9);
        PPC_STORE_U32(ctx.r31 + 2472, ctx.r9);
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 336);
    guest_frames::CopyWords(ctx, base, ctx.r31 + 2480, ctx.r3 + 128);
    ctx.f1 = Lfs(base, ctx.r31 + 2352);
    ctx.lr = 0x820B2F90;
    sub_820B7658(ctx, base);

    // The status bits: driving, and on the ground.
    ctx.r11 = kConstantsHigh;
    ctx.r10 = 0;
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 2252);
    ctx.f13 = Lfs(base, ctx.r11 + kThrottleFloor);
    if (static_cast<int32_t>(ctx.r9) > 0) {  // cmpwi cr6,r9,0; ble cr6
        ctx.f0 = Lfs(base, ctx.r31 + 284);
        if (ctx.f0 > ctx.f13) ctx.r10 = 1;  // fcmpu cr6,f0,f13; ble cr6
    } else if (static_cast<int32_t>(ctx.r9) < 0) {  // bge cr6
        ctx.f0 = Lfs(base, ctx.r31 + 288);
        if (ctx.f0 > ctx.f13) ctx.r10 = 1;  // fcmpu cr6,f0,f13; ble cr6
    }
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 348);
    ctx.r9 = Low(ctx.r9) != 0 ? 2 : 0;  // cntlzw; rlwinm; xori: (r9 != 0) << 1
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + 336);
    ctx.r7 = PPC_LOAD_U32(ctx.r8 + 516);
    ctx.r7 = Low(ctx.r7) & ~3u;  // rlwinm r7,r7,0,0,29
    ctx.r7 = ctx.r7 | ctx.r10 | ctx.r9;
    PPC_STORE_U32(ctx.r8 + 516, ctx.r7);

    guest_frames::Close(ctx, base, 352, 4, 1);
}
