// Translated functions: the table-83 record's byte order (sub_820CB658) and
// the part entries' (sub_820CB6C8 for 28 bytes, sub_820CB7E8 for 36).
#include "qel_pch.h"

#include "guest_frames.h"

namespace {

// AeroPart::Swap36's frame: 96 bytes, r31 saved.
constexpr uint32_t kSwap36Frame = 96;

// lbz r11,a(r3); lbz r10,b(r3); stb r10,a(r3); stb r11,b(r3).
void ExchangeBytes(PPCContext& ctx, uint8_t* base, int32_t a, int32_t b) {
    ctx.r11 = PPC_LOAD_U8(ctx.r3 + a);
    ctx.r10 = PPC_LOAD_U8(ctx.r3 + b);
    PPC_STORE_U8(ctx.r3 + a, ctx.r10);
    PPC_STORE_U8(ctx.r3 + b, ctx.r11);
}

// addi r11,r31,offset; lwbrx r10,0,r11; stw r10,offset(r31).
void ReverseWordAtR31(PPCContext& ctx, uint8_t* base, int32_t offset) {
    ctx.r11 = ctx.r31 + offset;
    ctx.r10 = __builtin_bswap32(PPC_LOAD_U32(ctx.r11));
    PPC_STORE_U32(ctx.r31 + offset, ctx.r10);
}

}  // namespace

// sub_820CB658 Params::SwapTable83Record(r3 record): ten words in a counted
// loop, lwbrx then stw through r11. r3 is left as it came; r11 ends one past
// the record.
PPC_FUNC_IMPL(__imp__sub_820CB658) {
    ctx.r11 = ctx.r3;
    ctx.r10 = 10;
    ctx.ctr = ctx.r10;
    do {
        ctx.r9 = __builtin_bswap32(PPC_LOAD_U32(ctx.r11));
        PPC_STORE_U32(ctx.r11 + 0, ctx.r9);
        ctx.r11 = ctx.r11 + 4;
        ctx.ctr = ctx.ctr - 1;
    } while (static_cast<uint32_t>(ctx.ctr) != 0);
}

// sub_820CB6C8 AeroPart::Swap(r3 entry): the seven words +0 to +24, each by
// byte exchanges, bytes 0 and 3 then 1 and 2. r3 is left as it came.
PPC_FUNC_IMPL(__imp__sub_820CB6C8) {
    for (int32_t word = 0; word < 28; word += 4) {
        ExchangeBytes(ctx, base, word + 0, word + 3);
        ExchangeBytes(ctx, base, word + 1, word + 2);
    }
}

// sub_820CB7E8 AeroPart::Swap36(r3 entry): AeroPart::Swap on the entry, then
// the words +28 and +32. r3 is left as it came.
PPC_FUNC_IMPL(__imp__sub_820CB7E8) {
    guest_frames::Open(ctx, base, kSwap36Frame, 1);
    ctx.r31 = ctx.r3;
    ctx.lr = 0x820CB800;
    sub_820CB6C8(ctx, base);
    ReverseWordAtR31(ctx, base, 28);
    ReverseWordAtR31(ctx, base, 32);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kSwap36Frame, 1);
}
