// Translated functions: the platform library's statistics-read wrappers,
// which pass the title's arguments on to the runtime's enumerator creation
// and enumeration.
#include <cstdint>

#include "kivo/stats_imports.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;
namespace ks = kivo::kernel::stats;

namespace {

// mr r10,r9; mr r9,r8; mr r8,r7; mr r7,r6; mr r6,r5: the rows, the
// stats specs, the stats spec, the size and handle words one register
// up, to make room for the kind and the pivot.
void ShiftCreateArguments(PPCContext& ctx) {
    ctx.r10 = ctx.r9;                                                         // mr r10,r9
    ctx.r9 = ctx.r8;                                                          // mr r9,r8
    ctx.r8 = ctx.r7;                                                          // mr r8,r7
    ctx.r7 = ctx.r6;                                                          // mr r7,r6
    ctx.r6 = ctx.r5;                                                          // mr r6,r5
}

}  // namespace

// sub_822951A8 XUserCreateStatsEnumeratorByRank(r3 title, r4 first rank, r5
// rows, r6 stats specs, r7 stats spec, r8 size word, r9 handle word)
// -> r3: the creation by rank (kind 1, the rank's low word as the pivot).
PPC_FUNC_IMPL(__imp__sub_822951A8) {
    ShiftCreateArguments(ctx);
    ctx.r5 = U32(ctx.r4);                                                     // clrldi r5,r4,32
    ctx.r4 = ks::kByRank;                                                     // li r4,1
    __imp__XamUserCreateStatsEnumerator(ctx, base);                           // b XamUserCreateStatsEnumerator
}

// sub_82295208 XUserCreateStatsEnumeratorByXuid(r3 title, r4 XUID, r5 rows,
// r6 stats specs, r7 stats spec, r8 size word, r9 handle word) -> r3:
// the creation around a player (kind 0, the 64-bit XUID as the pivot).
PPC_FUNC_IMPL(__imp__sub_82295208) {
    ShiftCreateArguments(ctx);
    ctx.r5 = ctx.r4;                                                          // mr r5,r4
    ctx.r4 = ks::kAroundXuid;                                                 // li r4,0
    __imp__XamUserCreateStatsEnumerator(ctx, base);                           // b XamUserCreateStatsEnumerator
}

// sub_82295D30 XEnumerate(r3 handle, r4 buffer, r5 size, r6 item count word,
// r7 overlapped block) -> r3: XamEnumerate with flags 0.
PPC_FUNC_IMPL(__imp__sub_82295D30) {
    ctx.r8 = ctx.r7;                                                          // mr r8,r7
    ctx.r7 = ctx.r6;                                                          // mr r7,r6
    ctx.r6 = ctx.r5;                                                          // mr r6,r5
    ctx.r5 = ctx.r4;                                                          // mr r5,r4
    ctx.r4 = 0;                                                               // li r4,0
    __imp__XamEnumerate(ctx, base);                                           // b XamEnumerate
}
