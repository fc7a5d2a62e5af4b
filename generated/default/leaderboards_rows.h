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

}  // namespace leaderboards_rows
