// Translated functions: the surface wear factor under a wheel
// (sub_820B0610, a leaf) and the tyre wear (sub_820B39C8, a 112-byte frame
// holding the four rates at +80 to +95, the vehicle in r31, the wheel block
// in r30, the wheel index in r29, one and zero in f31 and f30). Scalar code:
// each clears the flush bits on entry.
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "surface_record_word.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kRateScale = 10820;       // 0x82002A44
constexpr int32_t kRateFinalScale = 8124;   // 0x82001FBC
constexpr int32_t kRateLimit = 8708;        // 0x82002204
constexpr int32_t kModeTwoFactor = 10652;   // 0x8200299C
constexpr int32_t kModeOneFactor = 10656;   // 0x820029A0
constexpr int32_t kShareScale = 10600;      // 0x82002968
constexpr int32_t kAxleWearScale = 7140;    // 0x82001BE4
constexpr int32_t kBrakeGripFactor = 10816; // 0x82002A40

}  // namespace

// sub_820B0610 Vehicle::SurfaceValue16(r3 vehicle, r4 wheel) -> f1: the
// record of the wheel's surface kind in the table at +2668 (axle 1 from
// wheel 2 on), its wear factor word at +16, or the one word without a record
// or before the table is filled; the word into the wheel's +188.
PPC_FUNC_IMPL(__imp__sub_820B0610) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = ctx.r11 + kOne;
    surface_record::FieldAddress(ctx, base, 16);
    ctx.r10 = PPC_LOAD_U32(ctx.r10);
    PPC_STORE_U32(ctx.r8 + 604, ctx.r10);
    ctx.f1 = Lfs(base, ctx.r8 + 604);
}

// sub_820B39C8 Vehicle::UpdateTireWear(r3 vehicle): with a wear mode, each
// unworn wheel's rate from slip speed, load and surface (clamped, then the
// mode's factor) into the frame, the scaled sum added to every wheel's wear
// (at most one); without, every wear zero. Then each axle's wear_grip from
// the blended grip level, the brake option and the axle's worn fourth power.
PPC_FUNC_IMPL(__imp__sub_820B39C8) {
    EnterScalar(ctx);
    // The 112-byte frame holds the four rates at +80 and room for one saved
    // register above them: the others the function works in are kept for
    // the caller outside guest memory.
    const uint64_t saved_r29 = ctx.r29, saved_r30 = ctx.r30;
    const double saved_f30 = ctx.f30, saved_f31 = ctx.f31;
    guest_frames::Open(ctx, base, 112, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r11 + kOne);
    ctx.f30 = Lfs(base, ctx.r11 + kZero);

    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2496);
    if (Low(ctx.r10) != 0) {  // cmplwi cr6,r10,0; beq cr6
        ctx.r9 = 0;
        PPC_STORE_U32(ctx.r1 + 80, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 84, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 88, ctx.r9);
        PPC_STORE_U32(ctx.r1 + 92, ctx.r9);
        ctx.r30 = ctx.r31 + 416;
        ctx.r29 = 0;
        do {
            ctx.f0 = Lfs(base, ctx.r30 + 292);
            if (ctx.f31 > ctx.f0) {  // fcmpu cr6,f31,f0; ble cr6
                ctx.r4 = ctx.r29;
                ctx.r3 = ctx.r31;
                ctx.lr = 0x820B3A38;
                sub_820B0610(ctx, base);
                ctx.r11 = kConstantsHigh;
                ctx.r9 = Low(ctx.r29 << 2);
                ctx.r9 = Low(ctx.r31 + ctx.r9);
                ctx.r10 = PPC_LOAD_U32(ctx.r9 + 2160);
                ctx.f0 = Lfs(base, ctx.r30 + 356);
                ctx.f13 = Lfs(base, ctx.r30 + 280);
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                ctx.f13 = Lfs(base, ctx.r11 + kRateScale);
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                ctx.f13 = Lfs(base, ctx.r31 + 2436);
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                ctx.f13 = Lfs(base, ctx.r31 + 2352);
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                ctx.f13 = Lfs(base, ctx.r10 + 180);
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                ctx.f0 = Fmuls(ctx.f0, ctx.f1);
                ctx.f13 = Lfs(base, ctx.r11 + kRateFinalScale);
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                ctx.f12 = Lfs(base, ctx.r11 + kRateLimit);
                if (ctx.f30 > ctx.f0)  // fcmpu cr6,f30,f0; ble cr6
                    ctx.f0 = ctx.f30;
                else if (ctx.f12 < ctx.f0)  // fcmpu cr6,f12,f0; bge cr6
                    ctx.f0 = ctx.f12;
                ctx.r8 = PPC_LOAD_U32(ctx.r31 + 2496);
                if (Low(ctx.r8) == 2) {  // cmplwi cr6,r8,2; bne cr6
                    ctx.f13 = Lfs(base, ctx.r11 + kModeTwoFactor);
                    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                } else if (Low(ctx.r8) == 1) {  // cmplwi cr6,r8,1; bne cr6
                    ctx.f13 = Lfs(base, ctx.r11 + kModeOneFactor);
                    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                }
                ctx.r9 = Low(ctx.r29 << 2);
                ctx.r9 = Low(ctx.r1 + ctx.r9);
                Stfs(base, ctx.r9 + 80, ctx.f0);
            }
            ctx.r29 = Low(ctx.r29) + 1;
            ctx.r30 = ctx.r30 + 368;
        } while (Low(ctx.r29) < 4);  // cmplwi cr6,r29,4; blt cr6

        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r1 + 80);
        ctx.f0 = Fadds(ctx.f0, ctx.f30);
        ctx.f13 = Lfs(base, ctx.r1 + 84);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r1 + 88);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r1 + 92);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r11 + kShareScale);
        ctx.f0 = Fmuls(ctx.f13, ctx.f0);
        ctx.r10 = ctx.r31 + 416;
        ctx.ctr = 4;
        do {
            ctx.f13 = Lfs(base, ctx.r10 + 292);
            ctx.f13 = Fadds(ctx.f13, ctx.f0);
            Stfs(base, ctx.r10 + 292, ctx.f13);
            if (ctx.f13 > ctx.f31) Stfs(base, ctx.r10 + 292, ctx.f31);  // fcmpu cr6,f13,f31; ble cr6
            ctx.r10 = ctx.r10 + 368;
        } while (--ctx.ctr != 0);
    } else {
        ctx.r10 = ctx.r31 + 416;
        ctx.ctr = 4;
        do {
            Stfs(base, ctx.r10 + 292, ctx.f30);
            ctx.r10 = ctx.r10 + 368;
        } while (--ctx.ctr != 0);
    }

    // The grip factor of each axle, by its first wheel's links.
    ctx.r29 = 0;
    do {
        ctx.r9 = Low(ctx.r29 << 2);
        ctx.r9 = Low(ctx.r31 + ctx.r9);
        ctx.r10 = PPC_LOAD_U32(ctx.r9 + 2160);
        ctx.r8 = PPC_LOAD_U32(ctx.r9 + 2144);
        ctx.r7 = Low(ctx.r29) * 368;  // mulli r7,r29,368
        ctx.r7 = Low(ctx.r31 + ctx.r7);
        ctx.f0 = Lfs(base, ctx.r7 + 708);
        ctx.f13 = Lfs(base, ctx.r7 + 1076);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r31 + 2628);
        ctx.f12 = Fsubs(ctx.f31, ctx.f13);
        ctx.f11 = Lfs(base, ctx.r10 + 188);
        ctx.f10 = Lfs(base, ctx.r10 + 192);
        ctx.f10 = Fmuls(ctx.f10, ctx.f13);
        ctx.f12 = Fmadds(ctx.f12, ctx.f11, ctx.f10);
        ctx.r11 = kConstantsHigh;
        ctx.f11 = Lfs(base, ctx.r11 + kAxleWearScale);
        ctx.f0 = Fmuls(ctx.f0, ctx.f11);
        ctx.f11 = Fmuls(ctx.f0, ctx.f0);
        ctx.f10 = Fmuls(ctx.f0, ctx.f0);
        ctx.f11 = Fmuls(ctx.f11, ctx.f10);
        ctx.r6 = PPC_LOAD_U8(ctx.r31 + 2625);
        if (Low(ctx.r6) != 0) ctx.f11 = ctx.f30;  // cmplwi cr6,r6,0; beq cr6; fmr f11,f30
        Stfs(base, ctx.r8 + 96, ctx.f12);
        ctx.r6 = PPC_LOAD_U8(ctx.r31 + 2383);
        if (Low(ctx.r6) != 0) {  // cmplwi cr6,r6,0; beq cr6
            ctx.f10 = Lfs(base, ctx.r31 + 292);
            if (ctx.f10 > ctx.f31) {  // fcmpu cr6,f10,f31; ble cr6
                ctx.f9 = Lfs(base, ctx.r11 + kBrakeGripFactor);
                ctx.f12 = Fmuls(ctx.f12, ctx.f9);
                Stfs(base, ctx.r8 + 96, ctx.f12);
            }
        }
        ctx.f10 = Lfs(base, ctx.r10 + 184);
        ctx.f10 = Fnmsubs(ctx.f10, ctx.f11, ctx.f31);
        ctx.f12 = Fmuls(ctx.f12, ctx.f10);
        Stfs(base, ctx.r8 + 96, ctx.f12);
        ctx.r29 = Low(ctx.r29) + 2;
    } while (Low(ctx.r29) < 4);  // cmplwi cr6,r29,4; blt cr6

    ctx.f30 = saved_f30, ctx.f31 = saved_f31;
    ctx.r29 = saved_r29, ctx.r30 = saved_r30;
    guest_frames::Close(ctx, base, 112, 1);
}
