// The graphics library's header-to-data link and surface copy with
// conversion. Neither has a translated body: these overrides always run
// natively. A request outside what they know (a header that is no texture,
// another pair of formats) is no call this project serves, and fails loudly
// as an unbuilt callee does.
#include "graphics/resources/texture_data.h"
#include "guest/unresolved_call.h"
#include "qel_pch.h"

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kLink = 0x8235A9F8u;
constexpr uint32_t kCopy = 0x8235AAC0u;

// The low word of an argument slot past the eighth, on the caller's stack.
uint32_t StackArgument(const PPCContext& ctx, const uint8_t* base, uint32_t offset) {
    return guest::load_be<uint32_t>(base, Low(ctx.r1) + offset);
}

}  // namespace

// VOID (r3 header, r4 data address).
extern "C" void sub_8235A9F8(PPCContext& ctx, uint8_t* base) {
    if (!graphics::LinkTextureData(base, Low(ctx.r3), Low(ctx.r4))) guest::FailUnresolvedCall(Low(ctx.lr) - 4, kLink);
}

// (r3 destination, r4 its pitch in bytes, r5 width, r6 height, r7
// destination format, r8, r9 source, r10 its pitch in bytes; stack: +84
// source format, +92, +100; f1). r8, the words at +92 and +100 (the title
// passes 0, 0 and 1) and f1 are accepted and not used.
extern "C" void sub_8235AAC0(PPCContext& ctx, uint8_t* base) {
    if (!graphics::ConvertSurface(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7), Low(ctx.r9),
                                  Low(ctx.r10), StackArgument(ctx, base, 84))) {
        guest::FailUnresolvedCall(Low(ctx.lr) - 4, kCopy);
    }
}
