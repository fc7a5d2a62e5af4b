// Translated functions: a wheel's byte order (sub_820CB588) and its colour
// pair's (sub_820CB530). The title exchanges bytes pairwise through r11 and
// r10 (lbz, lbz, stb, stb), the outer pair of a word first.
#include "qel_pch.h"

#include "guest_frames.h"

namespace {

// Wheel::Swap's frame: 96 bytes, r31 saved.
constexpr uint32_t kWheelFrame = 96;

// lbz r11,a(rX); lbz r10,b(rX); stb r10,a(rX); stb r11,b(rX).
void ExchangeBytes(PPCContext& ctx, uint8_t* base, uint64_t at, int32_t a, int32_t b) {
    ctx.r11 = PPC_LOAD_U8(at + a);
    ctx.r10 = PPC_LOAD_U8(at + b);
    PPC_STORE_U8(at + a, ctx.r10);
    PPC_STORE_U8(at + b, ctx.r11);
}

// A word at `offset`: bytes 0 and 3, then 1 and 2.
void ReverseWordBytes(PPCContext& ctx, uint8_t* base, uint64_t at, int32_t offset) {
    ExchangeBytes(ctx, base, at, offset + 0, offset + 3);
    ExchangeBytes(ctx, base, at, offset + 1, offset + 2);
}

}  // namespace

// sub_820CB530 Wheel::SwapColor(r3 colour pair): the 16-bit fields at +0 and
// +4, then the word at +8. r3 is left as it came.
PPC_FUNC_IMPL(__imp__sub_820CB530) {
    ExchangeBytes(ctx, base, ctx.r3, 0, 1);
    ExchangeBytes(ctx, base, ctx.r3, 4, 5);
    ReverseWordBytes(ctx, base, ctx.r3, 8);
}

// sub_820CB588 Wheel::Swap(r3 wheel): the colour pairs at +8 and +20, then
// the words +32 to +44. r3 is left at the wheel + 20, the second pair.
PPC_FUNC_IMPL(__imp__sub_820CB588) {
    guest_frames::Open(ctx, base, kWheelFrame, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = ctx.r3 + 8;
    ctx.lr = 0x820CB5A4;
    sub_820CB530(ctx, base);
    ctx.r3 = ctx.r31 + 20;
    ctx.lr = 0x820CB5AC;
    sub_820CB530(ctx, base);
    ReverseWordBytes(ctx, base, ctx.r31, 32);
    ReverseWordBytes(ctx, base, ctx.r31, 36);
    ReverseWordBytes(ctx, base, ctx.r31, 40);
    ReverseWordBytes(ctx, base, ctx.r31, 44);
    guest_frames::Close(ctx, base, kWheelFrame, 1);
}
