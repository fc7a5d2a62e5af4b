// The one rule by which every reader reaches the rows of the first view of
// the statistics results at statsRows.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

namespace leaderboards_rows {

using namespace ppc_ops;
namespace rows_st = leaderboards::statics;
namespace rows_res = leaderboards::browse::results;

// The rows of the first view of the results at statsRows: r10 their address,
// r9 their count. False when there are no results (statsRows 0).
// qel-fix: the title takes the first view's row count and rows from the
// reply as they stand: with no results it read the guest's page 0 as a reply,
// with a view count of 0 it followed a view array the platform never filled,
// and a row count above the 100 rows every read asks for walked past the
// buffer the enumerator's size was given for. No results, no views and rows
// above 100 are now no rows and 100 rows, for every reader of the rows.
inline bool FirstViewRows(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(rows_st::kStatsRows);                                       // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(rows_st::kStatsRows)));          // lwz r11,27348(r11)
    if (U32(ctx.r11) == 0) return false;
    ctx.r9 = 0;
    if (PPC_LOAD_U32(U32(ctx.r11 + rows_res::kViewCount)) == 0) return true;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + rows_res::kViews));                  // lwz r11,4(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11 + rows_res::kRowCount));                // lwz r9,8(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + rows_res::kRows));                   // lwz r10,12(r11)
    if (U32(ctx.r9) > leaderboards::browse::kRowsAsked) ctx.r9 = leaderboards::browse::kRowsAsked;
    return true;
}

// After an enumerator's creation answered 0: a buffer of the size it asked
// for (the word at r1 + size_slot) from operator new (at site) into
// statsRows, asyncBlock zeroed (site + 0x20) and the enumeration of the
// handle (the word at r1 + handle_slot) into the buffer on the block
// (site + 0x44); r3 its answer. False, nothing started, when operator new
// gave no buffer.
inline bool EnumerateIntoNewRows(PPCContext& ctx, uint8_t* base, uint32_t size_slot, uint32_t handle_slot,
                                 uint32_t site) {
    namespace br = leaderboards::browse;
    const auto store_rows = [&](uint64_t value) {
        ctx.r11 = Lis(rows_st::kStatsRows);                                   // lis r11,-32148
        PPC_STORE_U32(Join(ctx.r11, Low(rows_st::kStatsRows)), value);        // stw rN,27348(r11)
    };
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r1 + size_slot));                           // lwz r3,80(r1)
    ctx.lr = site + 4;
    sub_825A6880(ctx, base);                                                  // bl operator new
    // qel-fix: the title starts the enumeration into whatever operator new
    // gave; with no memory (0) the platform would fill the guest's page 0.
    // No buffer now leaves the read unstarted, as a failed creation does.
    if (U32(ctx.r3) == 0) return false;
    store_rows(ctx.r3);
    ctx.r5 = br::async::kBytes;                                               // li r5,28
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = Join(Lis(br::kAsyncBlock), Low(br::kAsyncBlock));                // lis r3,-32148; addi r3,r3,24704
    ctx.lr = site + 0x24;
    PPC_CALL_UNBUILT(site + 0x20, br::fn::kMemSet);                           // bl memset
    ctx.r11 = Lis(rows_st::kStatsRows);                                       // lis r11,-32148
    ctx.r7 = Join(Lis(br::kAsyncBlock), Low(br::kAsyncBlock));                // lis r7,-32148; addi r7,r7,24704
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r1 + size_slot));                           // lwz r5,80(r1)
    ctx.r4 = PPC_LOAD_U32(Join(ctx.r11, Low(rows_st::kStatsRows)));           // lwz r4,27348(r11)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r1 + handle_slot));                         // lwz r3,84(r1)
    ctx.lr = site + 0x48;
    PPC_CALL_UNBUILT(site + 0x44, br::fn::kEnumerate);                        // bl XEnumerate
    if (U32(ctx.r3) != br::async::kPending && U32(ctx.r3) != 0) {
        // qel-fix: an enumeration refused at its start left statsRows holding
        // a buffer nothing fills, which the results step and the screens then
        // read as rows. The buffer is freed and statsRows is 0 (no results);
        // one done at once (0) keeps its rows. The answer stays in r3.
        const uint64_t answer = ctx.r3;
        ctx.r11 = Lis(rows_st::kStatsRows);
        ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(rows_st::kStatsRows)));
        ctx.lr = site + 0x5C;
        PPC_CALL_UNBUILT(site + 0x58, leaderboards::fn::kFree);               // bl free
        store_rows(0);
        ctx.r3 = answer;
    }
    return true;
}

}  // namespace leaderboards_rows
