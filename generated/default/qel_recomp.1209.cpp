// Translated functions: the title's narrow string's constructors. Each starts
// the object as _Tidy(false, 0) leaves it (capacity 15, size 0, the zero at
// +4: the title's stores, inline) and the others then assign.
#include "guest_frames.h"
#include "guest_string_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

namespace {

using guest_string::kBufferOffset;
using guest_string::kCapacityOffset;
using guest_string::kSizeOffset;
using ppc_ops::U32;

constexpr uint32_t kConstructFrame = 96;

// li r11,15; li r10,0; stw r11,24(r3); stw r10,20(r3); stb r10,4(r3).
void StartEmpty(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = std_string::kInlineCapacity;
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r3 + kCapacityOffset, ctx.r11);
    PPC_STORE_U32(ctx.r3 + kSizeOffset, ctx.r10);
    PPC_STORE_U8(ctx.r3 + kBufferOffset, ctx.r10);
}

// string(const char* text) and its allocator twin: r3 = the string, r4 =
// text. The text's length is counted up to its zero byte, then
// assign(text, length) is called, returning at `after`. r3 = the string.
void ConstructFromText(PPCContext& ctx, uint8_t* base, uint32_t after) {
    guest_string::Enter(ctx, base, kConstructFrame, 1);
    StartEmpty(ctx, base);
    ctx.r11 = ctx.r4;  // mr r11,r4
    do {
        ctx.r10 = PPC_LOAD_U8(ctx.r11);  // lbz r10,0(r11)
        ctx.r11 = U32(ctx.r11 + 1);      // addi r11,r11,1
    } while (U32(ctx.r10) != 0);
    ctx.r5 = U32(ctx.r11 - ctx.r4 - 1);  // subf r11,r4,r11; addi r5,r11,-1
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.lr = after;
    sub_82091808(ctx, base);  // assign(const char*, size_t)
    guest_string::LeaveWithString(ctx, base, kConstructFrame, 1);
}

}  // namespace

// std::string::string() (0x825929E8): r3 = the string, left empty and inline;
// the word at +0 is not touched.
PPC_FUNC_IMPL(__imp__sub_825929E8) { StartEmpty(ctx, base); }

// std::string::string(const char* text) (0x825931D0).
PPC_FUNC_IMPL(__imp__sub_825931D0) { ConstructFromText(ctx, base, 0x82593220); }

// std::string::string(const char* text, const allocator&) (0x82593248): the
// allocator (r5) is not read.
PPC_FUNC_IMPL(__imp__sub_82593248) { ConstructFromText(ctx, base, 0x82593298); }

// std::string::string(const string& other, size_t offset, size_t count)
// (0x82593040): r3 = the string, r4 = other, r5 = offset, r6 = count, passed
// on to assign(other, offset, count). r3 = the string.
PPC_FUNC_IMPL(__imp__sub_82593040) {
    guest_string::Enter(ctx, base, kConstructFrame, 1);
    StartEmpty(ctx, base);
    ctx.lr = 0x82593070;
    sub_82091720(ctx, base);  // assign(const string&, size_t, size_t)
    guest_string::LeaveWithString(ctx, base, kConstructFrame, 1);
}
