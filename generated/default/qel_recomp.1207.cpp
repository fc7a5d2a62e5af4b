// Translated functions: the title's narrow string's growth, _Grow and _Copy,
// and the character allocator beneath them.
#include "guest_frames.h"
#include "guest_string_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

namespace {

using guest_string::kBufferOffset;
using guest_string::kCapacityOffset;
using guest_string::kNpos;
using guest_string::kSizeOffset;
using ppc_ops::U32;

constexpr uint32_t kAllocateFrame = 96;
constexpr uint32_t kCopyFrame = 144;
constexpr uint32_t kGrowFrame = 112;
// The capacity's low bits a new buffer always has set: 16n - 1 characters.
constexpr uint32_t kAllocMask = 15;
// mulhwu by this, then srwi 1: an unsigned division by 3.
constexpr uint32_t kThirdMagic = 0xAAAAAAABu;

}  // namespace

// std::allocator<char>::allocate(size_t count) (0x820912B0): r3 = the
// allocator (not read), r4 = count -> r3 = a block of count bytes from the
// title's operator new.
PPC_FUNC_IMPL(__imp__sub_820912B0) {
    guest_frames::Open(ctx, base, kAllocateFrame, 0);
    ctx.r3 = ctx.r4;  // mr r3,r4
    ctx.lr = 0x820912D4;
    sub_825A6880(ctx, base);  // operator new
    guest_frames::Close(ctx, base, kAllocateFrame, 0);
}

// std::string::_Copy(size_t new_size, size_t old_length) (0x82091458): r3 =
// the string, r4 = new size, r5 = the characters to keep. The new capacity is
// the new size with its low four bits set, or half as much again as the old
// capacity when that is more (and does not pass npos - 1); a block of one more
// byte takes the kept characters, the old buffer goes through _Tidy, and the
// string ends at the kept characters in the new block.
PPC_FUNC_IMPL(__imp__sub_82091458) {
    guest_string::Enter(ctx, base, kCopyFrame, 5);
    ctx.r11 = U32(ctx.r30) | kAllocMask;                   // ori r11,r30,15
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + kCapacityOffset);     // lwz r10,24(r31)
    if (U32(ctx.r11) == kNpos) {                           // cmpwi r11,-1
        ctx.r11 = U32(ctx.r30);
    } else {
        ctx.r9 = ppc_ops::Srw(ctx.r10, 1);                      // srwi r9,r10,1
        ctx.r8 = ppc_ops::Srw(ppc_ops::Mulhwu(ctx.r11, kThirdMagic), 1);  // r11 / 3
        if (U32(ctx.r8) < U32(ctx.r9)) {
            ctx.r7 = U32(0xFFFFFFFEu - U32(ctx.r9));            // li r7,-2; subf r7,r9,r7
            if (U32(ctx.r10) <= U32(ctx.r7)) ctx.r11 = U32(ctx.r10 + ctx.r9);
        }
    }
    ctx.r28 = U32(ctx.r11);
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.r4 = U32(ctx.r28 + 1);
    ctx.lr = 0x820914B8;
    sub_820912B0(ctx, base);  // allocator<char>::allocate
    ctx.r27 = U32(ctx.r3);
    if (U32(ctx.r27) == 0) {
        // The title's operator new raises its allocation failure instead of
        // answering 0, and the handler _Copy has for it is not built.
        guest_string::EndTitle(U32(ctx.r31), "std::string::_Copy",
                               fmt::format("an allocation failure ({} bytes)", U32(ctx.r28 + 1)), 0x820914B4);
    }
    if (U32(ctx.r29) != 0) {
        ctx.r3 = U32(ctx.r27);
        ctx.r4 = U32(ctx.r28 + 1);
        ctx.r5 = guest_string::DataAddress(base, U32(ctx.r31));
        ctx.r6 = U32(ctx.r29);
        ctx.lr = 0x820914F0;
        sub_825A7270(ctx, base);  // memcpy_s
    }
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.r4 = 1;
    ctx.r5 = 0;
    ctx.lr = 0x82091500;
    sub_82091328(ctx, base);  // _Tidy(true, 0)
    PPC_STORE_U32(ctx.r31 + kBufferOffset, ctx.r27);
    PPC_STORE_U32(ctx.r31 + kCapacityOffset, ctx.r28);
    PPC_STORE_U32(ctx.r31 + kSizeOffset, ctx.r29);
    ctx.r11 = 0;
    PPC_STORE_U8(ctx.r27 + ctx.r29, ctx.r11);  // stbx r11,r27,r29
    guest_frames::Close(ctx, base, kCopyFrame, 5);
}

// bool std::string::_Grow(size_t new_size, bool trim) (0x82091540): r3 = the
// string, r4 = new size; trim (r5) is not read, as every caller passes false.
// A capacity below the new size goes through _Copy keeping the size; a new
// size of 0 empties the string in place. r3 = whether the new size is above
// 0. npos is the title's length error.
PPC_FUNC_IMPL(__imp__sub_82091540) {
    guest_string::Enter(ctx, base, kGrowFrame, 2);
    if (U32(ctx.r30) == kNpos) {
        guest_string::EndTitle(U32(ctx.r31), "std::string::_Grow", "its length error", 0x82091568);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kCapacityOffset);
    if (U32(ctx.r11) < U32(ctx.r30)) {
        ctx.r3 = U32(ctx.r31);
        ctx.r4 = U32(ctx.r30);
        ctx.r5 = PPC_LOAD_U32(ctx.r31 + kSizeOffset);
        ctx.lr = 0x820915A0;
        sub_82091458(ctx, base);  // _Copy(new_size, size)
    } else if (U32(ctx.r30) == 0) {
        guest_string::EndAt(base, U32(ctx.r31), 0);
    }
    ctx.r3 = U32(ctx.r30) != 0 ? 1 : 0;
    guest_frames::Close(ctx, base, kGrowFrame, 2);
}
