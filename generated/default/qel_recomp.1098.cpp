// Translated function: Glow::SetFromSpeed, the glow's speed mapping. The
// speed in km/h gives t = (s - floor) x scale, clamped to [ZERO, ONE] (a NaN
// stays), and three values go to the glow's own setters through its class
// table, each slot read afresh before its call: slot 2 (+8436) takes
// -(t x fade - ONE), slot 6 (+8452) t x gain + strength, slot 8 (+8460)
// t x gain + history weight. Each value is one fused step rounded once to
// single, by the fused primitive the native side shares (the library's
// rule: ppc_ops::LibraryFmadds and LibraryFnmsubs against
// vector_library::FmaF), the first negated after its rounding.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/glow.h"
#include "title_word_loads.h"

namespace glow = post_effects::glow;
namespace speed = post_effects::glow::speed;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {
static_assert(speed::kCallSlots[0] == 2 && speed::kCallSlots[1] == 6 && speed::kCallSlots[2] == 8);
}  // namespace

// sub_82133878 Glow::SetFromSpeed(r3 glow, f1 speed in km/h). r31 the glow,
// f31 t across the calls; 112-byte frame.
PPC_FUNC_IMPL(__imp__sub_82133878) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, speed::kFrame, speed::kSavedGprs, speed::kSavedFprs);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.f0 = LoadK(ctx, base, speed::kSpeedFloor);                      // lis r11,-32256; lfs f0,11320(r11)
    ctx.f0 = Fsubs(ctx.f1, ctx.f0);                                     // fsubs f0,f1,f0
    ctx.f13 = LoadK(ctx, base, speed::kSpeedScale);                     // lis r11,-32255; lfs f13,-30652(r11)
    ctx.f31 = Fmuls(ctx.f0, ctx.f13);                                   // fmuls f31,f0,f13
    ctx.f0 = LoadK(ctx, base, speed::kZero);                            // lis r11,-32256; lfs f0,2612(r11)
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                    // fcmpu cr6,f31,f0
    if (ctx.cr6.lt) {                                                   // bge cr6,.upper
        ctx.f31 = ctx.f0;                                               // fmr f31,f0
    } else {                                                            // b .calls
        ctx.f0 = LoadK(ctx, base, speed::kOne);                         // .upper: lis r11,-32255; lfs f0,-30676(r11)
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                // fcmpu cr6,f31,f0
        if (ctx.cr6.gt) ctx.f31 = ctx.f0;                               // ble cr6,.calls; fmr f31,f0
    }

    // .calls: slot 2 with -(t x fade - ONE).
    ctx.f13 = LoadK(ctx, base, speed::kOne);                            // lis r11,-32255; lfs f13,-30676(r11)
    ctx.f0 = LoadK(ctx, base, speed::kFadeScale);                       // lis r11,-32256; lfs f0,10852(r11)
    ctx.f1 = LibraryFnmsubs(ctx.f31, ctx.f0, ctx.f13);                  // fnmsubs f1,f31,f0,f13
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::CallSlot(ctx, base, speed::kCallSlots[0], speed::kReturnPoints[0]);  // lwz; lwz r11,8(r11); mtctr; bctrl

    // Slot 6 (the strength) with t x gain + its base.
    ctx.f13 = LoadK(ctx, base, speed::kStrengthBase);                   // lis r11,-32255; lfs f13,-30672(r11)
    ctx.f0 = LoadK(ctx, base, speed::kStrengthScale);                   // lis r11,-32256; lfs f0,9588(r11)
    ctx.f1 = LibraryFmadds(ctx.f31, ctx.f0, ctx.f13);                   // fmadds f1,f31,f0,f13
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::CallSlot(ctx, base, speed::kCallSlots[1], speed::kReturnPoints[1]);  // lwz; lwz r11,24(r11); mtctr; bctrl

    // Slot 8 (the history weight) with t x gain + its base.
    ctx.f13 = LoadK(ctx, base, speed::kHistoryBase);                    // lis r11,-32255; lfs f13,-30668(r11)
    ctx.f0 = LoadK(ctx, base, speed::kHistoryScale);                    // lis r11,-32255; lfs f0,-30656(r11)
    ctx.f1 = LibraryFmadds(ctx.f31, ctx.f0, ctx.f13);                   // fmadds f1,f31,f0,f13
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::CallSlot(ctx, base, speed::kCallSlots[2], speed::kReturnPoints[2]);  // lwz; lwz r11,32(r11); mtctr; bctrl

    guest_frames::Close(ctx, base, speed::kFrame, speed::kSavedGprs, speed::kSavedFprs);
}
