// Translated function: the panel's message watch. Each tick the race rules'
// message number is compared with the one the panel shows; a new number is
// kept and handed to movie 10's message step.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

namespace p = race_hud::panel;
namespace su = race_hud::setup;
namespace fn = race_hud::fn;

using namespace ppc_ops;

// sub_82214238 HudPanel::WatchMessage(r3 panel) (SyncProgressWord): m = word
// +7240 of the race rules record; when it differs from +460, +460 = m and the
// message step runs with (panel, m) as a tail call.
PPC_FUNC_IMPL(__imp__sub_82214238) {
    ctx.r11 = Lis(su::kRulesPointer);                                       // lis r11,-32147
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(su::kRulesPointer)));          // lwz r11,-32024(r11)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + su::kRulesMessage);                // lwz r4,7240(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + p::kMessage);                      // lwz r10,460(r3)
    if (U32(ctx.r4) == U32(ctx.r10)) return;                                // cmpw r4,r10; beqlr
    PPC_STORE_U32(U32(ctx.r3) + p::kMessage, U32(ctx.r4));                  // stw r4,460(r3)
    PPC_CALL_UNBUILT(fn::kWatchMessage + 0x1C, race_hud::marks::kShowMessage);  // b HudPanel::ShowMessage
}
