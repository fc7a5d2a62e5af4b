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
// The packed time's fields and the longest time shown.
inline constexpr uint32_t kMinutesMask = 0x7FFF0000u, kMostMinutes = 0x3B0000u, kLongest = 0x3BEFE7u;

// The picture of node (-1, field) of the movie in r30.
void Show(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t picture, uint32_t site) {
    ctx.r29 = picture;                                                      // addi r29,rN,1
    const uint32_t node = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, field, site);
    PPC_STORE_U32(node + nd::kPicture, U32(ctx.r29));                       // stw r29,108(r3)
}

uint32_t Remainder10(uint64_t n) { return U32(n - Divw(n, 10) * 10); }  // divw; mulli; subf

}  // namespace

// sub_82214A50 HudPanel::ShowDecimal(r3 panel, f1 v).
PPC_FUNC_IMPL(__imp__sub_82214A50) {
    guest_frames::Open(ctx, base, kFrame, kSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = Lis(w::kZero);                                                // lis r11,-32256
    ctx.f0 = Lfs(base, U32(ctx.r11 + Low(w::kZero)));                       // lfs f0,2612(r11)
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                         // fcmpu cr6,f1,f0
    ctx.f31 = ctx.cr6.lt ? ctx.f0 : ctx.f1;                                 // bge cr6; fmr f31
    ctx.r10 = Lis(w::kDecimalTop);                                          // lis r10,-32255
    ctx.f0 = Lfs(base, U32(ctx.r10 + Low(w::kDecimalTop)));                 // lfs f0,-2240(r10)
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                        // fcmpu cr6,f31,f0
    if (ctx.cr6.gt) ctx.f31 = ctx.f0;                                       // ble cr6; fmr f31,f0
    ctx.r28 = hws::Truncate(ctx, base, ctx.f31);                            // fctiwz; stfd; lwz r28
    ctx.f0 = Fmuls(ctx.f31, Lfs(base, w::kTenths));                         // lfs f13; fmuls f0,f31,f13
    ctx.r27 = Remainder10(hws::Truncate(ctx, base, ctx.f0));                // tenths
    ctx.f0 = Fmuls(ctx.f31, Lfs(base, w::kHundredths));                     // lfs f13; fmuls f0,f31,f13
    ctx.r11 = Remainder10(hws::Truncate(ctx, base, ctx.f0));                // hundredths
    if (static_cast<int32_t>(ctx.r11) > 0) {                                // cmpwi r11,0; ble
        ctx.r27 = U32(ctx.r27 + 1);                                         // addi r27,r27,1
        if (U32(ctx.r27) == 10) {                                           // cmpwi r27,10; bne
            ctx.r27 = 0;                                                    // li r27,0
            ctx.r28 = U32(ctx.r28 + 1);                                     // addi r28,r28,1
        }
    }
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie13);                     // lwz r30,624(r31)
    Show(ctx, base, kTenthsField, U32(ctx.r27 + 1), kShowDecimal + 0xA4);
    Show(ctx, base, kOnesField, U32(Remainder10(ctx.r28) + 1), kShowDecimal + 0xC8);
    ctx.r28 = Divw(ctx.r28, 10);                                            // divw r28,r28,r10
    ctx.r27 = Remainder10(ctx.r28);                                         // the tens digit
    uint32_t picture;
    if (U32(ctx.r27) != 0) {                                                // cmpwi r27,0; beq
        picture = U32(ctx.r27 + 1);
    } else {
        const uint32_t limit = hws::DigitLimit(ctx, base, 1);
        picture = static_cast<int32_t>(ctx.r28) >= static_cast<int32_t>(limit) ? 1u : 0u;  // cmpw; blt
    }
    Show(ctx, base, kTensField, picture, kShowDecimal + 0x120);
    guest_frames::Close(ctx, base, kFrame, kSaved, 1);
}

// sub_82213750 HudPanel::ShowTime(r3 panel, r4 time): the packed time at r4
// as mm:ss.ttt in movie 13.
PPC_FUNC_IMPL(__imp__sub_82213750) {
    guest_frames::Open(ctx, base, kFrame, kTimeSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r4));                                    // lwz r28,0(r4)
    if ((U32(ctx.r28) & kMinutesMask) > kMostMinutes)                       // rlwinm; cmplwi; ble
        ctx.r28 = (U32(ctx.r28) & 0x80000000u) | kLongest;                  // rlwinm r28,r28,0,0,0; ori; oris
    uint32_t minutes = (U32(ctx.r28) >> 16) & 0x7FFFu;                      // rlwinm r11,r28,16,17,31
    if (minutes > 59) minutes = 59;                                         // cmplwi r11,59; ble; li r11,59
    uint32_t seconds = (U32(ctx.r28) >> 10) & 0x3Fu;                        // rlwinm r10,r28,22,26,31
    if (seconds > 59) seconds = 59;
    uint32_t millis = U32(ctx.r28) & 0x3FFu;                                // clrlwi r9,r28,22
    if (millis > 999) millis = 999;
    const uint32_t digits[7] = {minutes / 10 % 10, minutes % 10, seconds / 10, seconds % 10,
                                millis / 100, millis / 10 % 10, millis % 10};  // divwu; mulli; subf
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie13);                     // lwz r30,624(r31)
    for (uint32_t i = 0; i < 7; ++i) Show(ctx, base, kTimeFields[i], digits[i] + 1, kShowTime + 0x90 + 0x18 * i);
    guest_frames::Close(ctx, base, kFrame, kTimeSaved);
}
