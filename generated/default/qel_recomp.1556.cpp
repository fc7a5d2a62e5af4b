// Translated function: the platform library's string comparison, byte by
// byte as unsigned characters up to the first difference or the end of the
// first string.
#include <cstdint>

#include "base/log.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

inline constexpr uint64_t kWindowEnd = uint64_t{1} << 32;

// lbz rD,0(rA) for a string position; a position at or past 2^32 reads as
// the end of the string, once noted.
uint64_t CharacterAt(uint8_t* base, uint64_t position, bool& ran_out) {
    if (position >= kWindowEnd) {
        ran_out = true;
        return 0;
    }
    return PPC_LOAD_U8(static_cast<uint32_t>(position));
}

}  // namespace

// sub_82296130, the platform library's string comparison (r3 first string,
// r4 second) -> r3: 0 when they are equal, else the first differing
// character of the first less that of the second (so negative when the
// first sorts first), characters taken as 0 to 255. A leaf.
// qel-fix: the library reads on past the top of guest memory; here a string
// that runs to the end of the window without its zero ends there (as if a
// zero followed), with one error line, so the answer stays defined and no
// read leaves the window.
PPC_FUNC_IMPL(__imp__sub_82296130) {
    const uint32_t first = U32(ctx.r3), second = U32(ctx.r4);
    bool ran_out = false;
    ctx.r11 = first;                                                          // mr r11,r3
    ctx.r10 = second;                                                         // mr r10,r4
    for (;;) {
        ctx.r9 = CharacterAt(base, ctx.r11, ran_out);                         // lbz r9,0(r11)
        ctx.r8 = CharacterAt(base, ctx.r10, ran_out);                         // lbz r8,0(r10)
        ctx.r3 = ctx.r9 - ctx.r8;                                             // subf. r3,r8,r9
        if (ctx.r3 != 0 || ctx.r9 == 0) break;                                // bnelr; cmpwi r9,0; beqlr
        ctx.r11 = ctx.r11 + 1;                                                // addi r11,r11,1
        ctx.r10 = ctx.r10 + 1;                                                // addi r10,r10,1
    }
    if (ran_out)
        base::Log(base::LogLevel::kError,
                  "string comparison: a string from {:#010x} or {:#010x} runs to the end of guest memory; it ends there",
                  first, second);
}
