// Translated functions: the leaderboard request's choice word, taken from
// the profile value the first time it is asked for, and the empty entry.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

using namespace ppc_ops;
namespace st = leaderboards::statics;
namespace rq = leaderboards::request;

static_assert(Built(st::kProfileChoice) == st::kProfileChoice);

// sub_82291478 Leaderboards::GetChoice() -> r3: the object's +220, taken
// from the profile value at 0x826C7288 while it is -1. A leaf.
PPC_FUNC_IMPL(__imp__sub_82291478) {
    ctx.r11 = Lis(st::kRequest);                                              // lis r11,-32127
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kRequest)));                 // lwz r11,28220(r11)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + rq::kChoice));                        // lwz r3,220(r11)
    if (static_cast<int32_t>(ctx.r3) != -1) return;                           // cmpwi cr6,r3,-1; bnelr cr6
    ctx.r10 = Lis(st::kProfileChoice);                                        // lis r10,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r10, Low(st::kProfileChoice)));            // lwz r3,29320(r10)
    PPC_STORE_U32(U32(ctx.r11 + rq::kChoice), ctx.r3);                        // stw r3,220(r11)
}

// sub_822927A8 Leaderboards::Empty(): returns at once.
PPC_FUNC_IMPL(__imp__sub_822927A8) {
    (void)ctx;
    (void)base;                                                               // blr
}
