// Translated functions: the save and load screen's player pick (command 7 of
// the title mode): the notice opened, the four players' pads asked each tick
// until one presses (player 0 its confirm or back action, players 1 to 3
// action 152), and the player reported.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_flows.h"
#include "records/saves.h"
#include "save_load_flow_steps.h"

namespace fl = save_load_flows;
namespace fs = save_load_flow_steps;
namespace pr = save_load_screen::params;
namespace pd = save_load_flows::pads;

using namespace ppc_ops;

namespace {

// Whether `player`'s pad, when its entry is active, fired `action`: the
// mapper's virtual query at +40 (r3 mapper, r4 action), its answer a byte.
bool Fired(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t action, uint32_t site) {
    ctx.r11 = Lis(pd::kPlayerPads);                                     // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(pd::kPlayerPads));                      // addi r11,r11,-21596
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + 4 * player);                  // lwz r10,4i(r11)
    ctx.r9 = Lis(pd::kEntries);                                         // lis r9,-32148
    ctx.r9 = Join(ctx.r9, Low(pd::kEntries));                           // addi r9,r9,-21632
    ctx.r28 = U32(ctx.r9 + U32(ctx.r10) * pd::kEntryBytes);             // rlwinm r10,r10,3,0,28; add r28
    if (PPC_LOAD_U32(U32(ctx.r28) + 4) == pd::kInactive) return false;  // lwz r11,4(r28); cmpwi r11,1; beq
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r28));                                // lwz r3,0(r28)
    ctx.r4 = action;                                                    // li r4,action
    guest_frames::CallSlot(ctx, base, pd::kFiredSlot, site);            // lwz; lwz r11,40(r11); bctrl
    return (ctx.r3 & 0xFF) != 0;                                        // clrlwi. r11,r3,24
}

}  // namespace

// sub_821A2138 PickPlayerFlow::Open: +28 = 0; code 0; the question layout
// shown; step 24 entered through the notice; +4 = 1; the list set up; +56 =
// 1.
PPC_FUNC_IMPL(__imp__sub_821A2138) {
    guest_frames::Open(ctx, base, fs::kFrame, fs::kSaved);
    fs::LoadRecords(ctx, base);
    fs::SetParam(ctx, base, pr::kAbort, 0);
    fs::SetParam(ctx, base, pr::kMessageCode, 0);
    fs::SetParam(ctx, base, pr::kLayoutShown, fl::layout::kQuestion);
    fs::MoveTo(ctx, base, fl::step::kPickWait, fl::transition::kOpenNotice);
    fs::SetParam(ctx, base, pr::kResult, 1);
    fs::ListSetUp(ctx, base, fl::fn::kPickOpen + 0x7C);
    fs::SetParam(ctx, base, pr::kConfirmShown, 1);
    guest_frames::Close(ctx, base, fs::kFrame, fs::kSaved);
}

// sub_821A4AC0 PickPlayerFlow::Wait (step 24; r3 queue): the first of player
// 0 (159, then 158) and players 1, 2, 3 (152) whose active pad fired: +52 =
// the player and the notice closed towards step 25; without one nothing.
PPC_FUNC_IMPL(__imp__sub_821A4AC0) {
    fs::RunStep(ctx, base, [&] {
        uint32_t player = pd::kPlayers;
        if (Fired(ctx, base, 0, pd::kConfirm, fl::fn::kPickWait + 0x48) ||
            Fired(ctx, base, 0, pd::kBack, fl::fn::kPickWait + 0x7C)) {
            player = 0;
        } else {
            for (uint32_t other = 1; other < pd::kPlayers; ++other) {
                if (Fired(ctx, base, other, pd::kOther, fl::fn::kPickWait + 0x7C + 0x34 * other)) {
                    player = other;
                    break;
                }
            }
        }
        if (player == pd::kPlayers) return;
        fs::SetParam(ctx, base, pr::kAnsweringPlayer, player);
        fs::MoveTo(ctx, base, fl::step::kPickFinish, fl::transition::kClose);
    });
}

// sub_821A4FD8 PickPlayerFlow::Finish (step 25; r3 queue): message 16; the
// pending state 9.
PPC_FUNC_IMPL(__imp__sub_821A4FD8) {
    fs::RunStep(ctx, base, [&] { fs::Finish(ctx, base, true, fl::result::kPicked); });
}
