// Translated functions: the panel's one-decimal readout and race time in
// movie 13. The decimal is clamped into its range and rounded up to the next
// tenth when any hundredths are left; the time shows minutes, seconds and
// milliseconds with their leading zeros, at most 59:59.999.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

namespace hws = hud_widget_steps;
namespace p = race_hud::panel;
namespace nd = race_hud::node;
namespace w = race_hud::words;

using namespace ppc_ops;

namespace {

inline constexpr uint32_t kShowDecimal = 0x82214A50u, kShowTime = 0x82213750u;
// r27 to r31 (ShowTime: r28 to r31) and f31 saved; the conversion
// doubleword at 80(r1).
constexpr uint32_t kFrame = 160, kSaved = 5, kTimeSaved = 4;

// The fields of movie 13 (item -1) the readouts write.
inline constexpr uint32_t kTenthsField = 11, kOnesField = 10, kTensField = 9;
inline constexpr uint32_t kTimeFields[7] = {14, 15, 16, 17, 18, 19, 20};

}  // namespace

// sub_82214A50 HudPanel::ShowDecimal(r3 panel, f1 v).
PPC_FUNC_IMPL(__imp__sub_82214A50) {
    guest_frames::Open(ctx, base, kFrame, kSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    hws::DecimalParts(ctx, base);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie13);                     // lwz r30,624(r31)
    hws::ShowPicture(ctx, base, kTenthsField, U32(ctx.r27 + 1), kShowDecimal + 0xA4);
    hws::ShowPicture(ctx, base, kOnesField, U32(hws::Remainder10(ctx.r28) + 1), kShowDecimal + 0xC8);
    const uint32_t picture = hws::TensPicture(ctx, base);
    hws::ShowPicture(ctx, base, kTensField, picture, kShowDecimal + 0x120);
    guest_frames::Close(ctx, base, kFrame, kSaved, 1);
}

// sub_82213750 HudPanel::ShowTime(r3 panel, r4 time): the packed time at r4
// as mm:ss.ttt in movie 13.
PPC_FUNC_IMPL(__imp__sub_82213750) {
    guest_frames::Open(ctx, base, kFrame, kTimeSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r4));                                    // lwz r28,0(r4)
    const auto [minutes, seconds, millis] = hws::ClampedTime(ctx);
    const uint32_t digits[7] = {minutes / 10 % 10, minutes % 10, seconds / 10, seconds % 10,
                                millis / 100, millis / 10 % 10, millis % 10};  // divwu; mulli; subf
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie13);                     // lwz r30,624(r31)
    for (uint32_t i = 0; i < 7; ++i)
        hws::ShowPicture(ctx, base, kTimeFields[i], digits[i] + 1, kShowTime + 0x90 + 0x18 * i);
    guest_frames::Close(ctx, base, kFrame, kTimeSaved);
}
