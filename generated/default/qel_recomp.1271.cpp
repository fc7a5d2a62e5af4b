// Translated function: the standard library's pointer list's size increment
// (PtrList {+0 a word left alone, +4 head node, +8 count}). PtrList::Insert
// carries the same steps inline in both its forms (qel_recomp.2.cpp,
// src/std_list/); this is the function itself, for the title's other callers.
#include <fmt/format.h>

#include "guest_string_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

namespace {

using ppc_ops::U32;

constexpr uint32_t kCountOffset = 8;
// The element count the list may not pass (its max_size).
constexpr uint32_t kMaxCount = 0x3FFFFFFFu;

}  // namespace

// PtrList::IncSize(size_t count) (0x820958B8): r3 = the list, r4 = the
// elements added. The count at +8 rises by r4 when the list has room for them
// (max_size - count >= r4); otherwise the library raises its length error,
// whose handling is not built: the title ends with a line naming the list.
// Nothing else is read or written; r3 comes back as it came.
PPC_FUNC_IMPL(__imp__sub_820958B8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kCountOffset);  // lwz r11,8(r3)
    ctx.r10 = kMaxCount;                            // lis r10,16383; ori r10,r10,65535
    ctx.r10 = U32(ctx.r10 - ctx.r11);               // subf r10,r11,r10
    if (U32(ctx.r10) < U32(ctx.r4)) {               // cmplw cr6,r10,r4; blt cr6: the length error
        guest_string::EndTitleWith(
            fmt::format("PtrList 0x{:08X}: PtrList::IncSize raises its length error ({} elements onto {}, called from "
                        "0x{:08X}); ending the title",
                        U32(ctx.r3), U32(ctx.r4), U32(ctx.r11), U32(ctx.lr) - 4));
    }
    ctx.r11 = U32(ctx.r11 + ctx.r4);                // add r11,r11,r4
    PPC_STORE_U32(ctx.r3 + kCountOffset, ctx.r11);  // stw r11,8(r3)
}
