// Translated function: a leaderboard row's time split into minutes, seconds
// and milliseconds. The rows are those of the leaderboard object at the
// pointer 0x826C6AD4; no object, or a time of 0, writes nothing; an hour or
// more shows 59:59.999. The divisions are unsigned 64-bit.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_results.h"

namespace st = race_results::statics;
namespace rw = race_results::rows;

using namespace ppc_ops;

// sub_8221D808 ResultsFlow::RowTime(r3 row, r4 minutes, r5 seconds, r6
// milliseconds): words written through r4 to r6.
PPC_FUNC_IMPL(__imp__sub_8221D808) {
    ctx.r11 = Lis(st::kLeaderboard);                                        // lis r11,hi
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(st::kLeaderboard)));           // lwz r11,lo(r11)
    ctx.r10 = 0;                                                            // li r10,0
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rw::kRecord);                 // lwz r11,4(r11)
        ctx.r9 = Mulli(ctx.r3, rw::kRowBytes);                              // mulli r9,r3,48
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rw::kRows);                   // lwz r11,12(r11)
        ctx.r11 = U32(ctx.r9 + ctx.r11);                                    // add r11,r9,r11
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rw::kRowTime);                // lwz r11,44(r11)
        ctx.r10 = PPC_LOAD_U64(U32(ctx.r11) + rw::kTime);                   // ld r10,16(r11)
    }
    if (ctx.r10 == 0) return;                                               // cmpldi r10,0; beqlr
    ctx.r9 = 1000;                                                          // li r9,1000
    ctx.r8 = ctx.r10 / ctx.r9;                                              // divdu r8,r10,r9
    ctx.r7 = ctx.r10 - ctx.r8 * ctx.r9;                                     // mulld r7,r8,r9; subf r7,r7,r10
    PPC_STORE_U32(U32(ctx.r6), U32(ctx.r7));                                // stw r7,0(r6)
    ctx.r9 = 60;                                                            // li r9,60
    ctx.r7 = ctx.r8 / ctx.r9;                                               // divdu r7,r8,r9
    ctx.r8 = ctx.r8 - ctx.r7 * ctx.r9;                                      // mulld r11,r7,r9; subf r8,r11,r8
    PPC_STORE_U32(U32(ctx.r5), U32(ctx.r8));                                // stw r8,0(r5)
    ctx.r9 = 60000;                                                         // lis r9,0; ori r9,r9,60000
    ctx.r11 = ctx.r10 / ctx.r9;                                             // divdu r11,r10,r9
    PPC_STORE_U32(U32(ctx.r4), U32(ctx.r11));                               // stw r11,0(r4)
    if (ctx.r11 < 60) return;                                               // cmpldi r11,60; bltlr
    ctx.r11 = 59;                                                           // li r11,59
    PPC_STORE_U32(U32(ctx.r4), U32(ctx.r11));                               // stw r11,0(r4)
    PPC_STORE_U32(U32(ctx.r5), U32(ctx.r11));                               // stw r11,0(r5)
    ctx.r11 = 999;                                                          // li r11,999
    PPC_STORE_U32(U32(ctx.r6), U32(ctx.r11));                               // stw r11,0(r6)
}
