// Translated functions: a racer's control input cleared (sub_820C96E8
// CarInput::Clear) and the packed race time of a tick count (sub_82101760
// RaceTime::FromTicks). Integer leaves; like every function behind the
// drivers' switch they enter with the flush bits cleared, so that a caller
// sees the same mode after either form.
#include "qel_pch.h"

#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// The reciprocals the divisions by 1,800 and by 30 multiply by: the high
// word of n * m, shifted right by 10 and by 4, is n / 1,800 and n / 30 for
// every unsigned word n.
constexpr uint64_t kPerMinute = 0x91A2B3C5u;
constexpr uint64_t kPerSecond = 0x88888889u;

}  // namespace

// sub_820C96E8 CarInput::Clear(r3 input): the flag word, the 16-bit words
// +4 to +12 and the bytes +14 to +17 zeroed; r3 kept.
PPC_FUNC_IMPL(__imp__sub_820C96E8) {
    EnterScalar(ctx);
    ctx.r11 = 0;                        // li r11,0
    PPC_STORE_U32(ctx.r3 + 0, ctx.r11); // stw r11,0(r3)
    PPC_STORE_U16(ctx.r3 + 4, ctx.r11); // sth r11,4(r3)
    PPC_STORE_U16(ctx.r3 + 6, ctx.r11);
    PPC_STORE_U16(ctx.r3 + 8, ctx.r11);
    PPC_STORE_U16(ctx.r3 + 10, ctx.r11);
    PPC_STORE_U16(ctx.r3 + 12, ctx.r11);
    PPC_STORE_U8(ctx.r3 + 14, ctx.r11); // stb r11,14(r3)
    PPC_STORE_U8(ctx.r3 + 15, ctx.r11);
    PPC_STORE_U8(ctx.r3 + 16, ctx.r11);
    PPC_STORE_U8(ctx.r3 + 17, ctx.r11);
}

// sub_82101760 RaceTime::FromTicks(r3 ticks) -> r3: the sign of the ticks in
// bit 31, then of |ticks| the minutes (15 bits) at 16, the seconds (6 bits)
// at 10 and the milliseconds (10 bits) at 0, each field taken from what the
// masked field before it leaves.
PPC_FUNC_IMPL(__imp__sub_82101760) {
    EnterScalar(ctx);
    uint8_t carry = 0;
    ctx.r11 = Srawi(ctx.r3, 31, carry);              // srawi r11,r3,31
    ctx.r10 = ctx.r3 ^ ctx.r11;                      // xor r10,r3,r11
    ctx.r10 = ctx.r10 - ctx.r11;                     // subf r10,r11,r10: |ticks|
    ctx.r9 = Mulhwu(ctx.r10, kPerMinute);            // mulhwu r9,r10,r9
    ctx.r9 = Rlwinm(ctx.r9, 22, 17, 31);             // the minutes: srwi 10, then 15 bits
    ctx.r8 = Mulli(ctx.r9, 1800);                    // mulli r8,r9,1800
    ctx.r10 = ctx.r10 - ctx.r8;                      // subf r10,r8,r10
    ctx.r8 = Mulhwu(ctx.r10, kPerSecond);            // mulhwu r8,r10,r7
    ctx.r8 = Rlwinm(ctx.r8, 28, 26, 31);             // the seconds: srwi 4, then 6 bits
    ctx.r7 = Mulli(ctx.r8, 30);                      // mulli r7,r8,30
    ctx.r7 = ctx.r10 - ctx.r7;                       // subf r7,r7,r10: the ticks left
    ctx.r7 = Mulli(ctx.r7, 1000);                    // mulli r7,r7,1000
    ctx.r7 = Mulhwu(ctx.r7, kPerSecond);             // mulhwu r7,r7,r6
    ctx.r7 = Rlwinm(ctx.r7, 28, 22, 31);             // the milliseconds: srwi 4, then 10 bits
    ctx.r3 = Rlwinm(ctx.r3, 0, 0, 0);                // rlwinm r3,r3,0,0,0: the sign
    ctx.r3 = Rlwimi(ctx.r3, ctx.r9, 16, 1, 15);      // rlwimi r3,r9,16,1,15
    ctx.r3 = Rlwimi(ctx.r3, ctx.r8, 10, 16, 21);     // rlwimi r3,r8,10,16,21
    ctx.r3 = ctx.r3 | ctx.r7;                        // or r3,r3,r7
}
