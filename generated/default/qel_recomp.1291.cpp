// Translated functions: the title's narrow string's release of its heap
// buffer.
#include "qel_pch.h"

namespace {

// The object: +4 the inline characters or the heap buffer's address, +20 the
// size, +24 the capacity (15 while the characters are inline).
constexpr uint32_t kInline = 4;
constexpr uint32_t kSize = 20;
constexpr uint32_t kCapacity = 24;
constexpr uint32_t kInlineBytes = 16;
constexpr uint32_t kInlineCapacity = 15;
constexpr uint32_t kFrame = 112;

}  // namespace

// std::string::_Tidy(bool built, size_t new_size) (0x82091328): r3 = the
// string, r4 = built (its low byte), r5 = new size. With built set and a heap
// buffer, the first new_size characters go back into the inline buffer
// (memcpy_s with a destination size of 16) and the buffer is freed through
// operator delete; r3 is then the freed buffer's address. Either way the
// capacity becomes 15, the size new_size and the byte at +4 + new_size 0.
PPC_FUNC_IMPL(__imp__sub_82091328) {
    const uint64_t lr = ctx.lr;
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    const uint32_t str = static_cast<uint32_t>(ctx.r3);     // mr r31,r3
    const uint32_t new_size = static_cast<uint32_t>(ctx.r5);  // mr r30,r5
    if ((ctx.r4 & 0xFF) != 0 && PPC_LOAD_U32(str + kCapacity) >= kInlineBytes) {
        ctx.r1 = caller_r1 - kFrame;  // stwu r1,-112(r1)
        PPC_STORE_U32(ctx.r1, caller_r1);
        const uint32_t buffer = PPC_LOAD_U32(str + kInline);  // lwz r29,4(r31)
        if (new_size != 0) {
            ctx.r3 = str + kInline;
            ctx.r4 = kInlineBytes;
            ctx.r5 = buffer;
            ctx.r6 = new_size;
            ctx.lr = 0x82091370;
            sub_825A7270(ctx, base);  // memcpy_s
        }
        ctx.r3 = buffer;
        ctx.lr = 0x82091378;
        sub_825A70E8(ctx, base);  // operator delete
        ctx.r3 = buffer;
        ctx.r1 = caller_r1;
    } else {
        ctx.r3 = str;
    }
    PPC_STORE_U32(str + kCapacity, kInlineCapacity);
    PPC_STORE_U32(str + kSize, new_size);
    PPC_STORE_U8(str + kInline + new_size, 0);
    ctx.lr = lr;
}
