// Translated functions: the results flow's screens that show the
// leaderboard rank (A8), wait for the panel (A9, A14), follow the upload's
// state (A10) and take the rank panel's confirm (B3). Each returns 0; the
// flow lists move through MenuList::SwitchScreen. The panel's rank, refresh
// and message steps are reached at marks (records/race_results.h) until
// their addresses are known.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_results.h"

namespace st = race_results::statics;
namespace fl = race_results::flow;
namespace ls = race_results::list;
namespace rq = race_results::request;
namespace rk = race_results::rank;
namespace mk = race_results::marks;
namespace f4 = race_results::fn4;
namespace ce = race_results::callee2;

using namespace ppc_ops;
using race_results_steps::CallAddress;
using race_results_steps::FlowPointer;
using race_results_steps::Missing;
using race_results_steps::PlayUi;
using race_results_steps::SwitchScreen;

namespace {

bool Enter(PPCContext& ctx, uint8_t* base, const char* step) {
    return race_results_steps::EnterScreen(ctx, base, step, true);
}
void Leave(PPCContext& ctx, uint8_t* base) { race_results_steps::LeaveScreen(ctx, base); }

// li r11,value; stw r11,offset(rN).
void Store(PPCContext& ctx, uint8_t* base, uint64_t record, uint32_t offset, uint32_t value) {
    ctx.r11 = value;
    PPC_STORE_U32(U32(record) + offset, U32(ctx.r11));
}

// The flow's message (+324) and panel kind (+328).
void Panel(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t kind) {
    Store(ctx, base, ctx.r31, fl::kMessage, message);
    Store(ctx, base, ctx.r31, fl::kPanelKind, kind);
}

}  // namespace

// sub_8221E5E8 ResultsFlow::ScreenA8(): with the request's +224 set and its
// +236 at 1 the player's rank is read: below 20 the panel shows it (with
// +228 set) or is refreshed (+228 clear), 20 or more leaves the panel; the
// leaderboard rows are filled. Then a request +232 set closes the panel
// with the failure message. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221E5E8) {
    if (!Enter(ctx, base, "screen A8")) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rq::kWord224);                    // lwz r11,224(r30)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + rq::kUpload);                     // lwz r10,236(r30)
    if (U32(ctx.r11) != 0 && U32(ctx.r10) == rk::kUploading) {              // cmpwi; beq / cmpwi r10,1; bne
        CallAddress(ctx, base, ce::kFindPlayerRank, f4::kScreenA8 + 0x34);  // bl Leaderboards::FindPlayerRank
        ctx.r29 = U32(ctx.r3);                                              // mr r29,r3
        if (U32(ctx.r29) < rk::kShown) {                                    // cmplwi r29,20; bge
            SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 11, ls::kNone, ls::kNone, f4::kScreenA8 + 0x54);
            Store(ctx, base, ctx.r31, fl::kUploaded, 1);                    // stw r11,316(r31)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rq::kWord228);            // lwz r11,228(r30)
            if (U32(ctx.r11) != 0) {                                        // cmpwi r11,0; beq
                Store(ctx, base, ctx.r31, fl::kMessage, rk::kRankMessage);  // stw r11,324(r31)
                Store(ctx, base, ctx.r31, fl::kPanelKindB4, rk::kRankKind);  // stw r11,332(r31)
                SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 4, 6, ls::kNone, f4::kScreenA8 + 0x90);
                CallAddress(ctx, base, mk::kShowRankPanel, f4::kScreenA8 + 0x98);  // bl ResultsFlow::ShowRankPanel
            } else {
                Panel(ctx, base, rk::kRefreshMessage, rk::kRefreshKind);
                SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 3, 6, 2, f4::kScreenA8 + 0xC0);
                Store(ctx, base, ctx.r30, rq::kUpload, rk::kRefreshed);     // stw r11,236(r30)
                CallAddress(ctx, base, mk::kRefreshPanel, f4::kScreenA8 + 0xD0);  // bl ResultsFlow::RefreshPanel
            }
        } else {
            Store(ctx, base, ctx.r30, rq::kUpload, rk::kLeft);              // stw r11,236(r30)
            SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 9, ls::kNone, ls::kNone, f4::kScreenA8 + 0xF0);
            Store(ctx, base, ctx.r31, fl::kUploaded, 1);                    // stw r11,316(r31)
            SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 0, 6, ls::kNone, f4::kScreenA8 + 0x110);
        }
        CallAddress(ctx, base, ce::kFillLeaderboardRows, f4::kScreenA8 + 0x118);  // bl FillLeaderboardRows
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rq::kWord232);                    // lwz r11,232(r30)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        Store(ctx, base, ctx.r30, rq::kUpload, rk::kLeft);                  // stw r11,236(r30)
        Store(ctx, base, ctx.r31, fl::kUploaded, 0);                        // stw r11,316(r31)
        Panel(ctx, base, race_results::online::kFailedMessage, race_results::online::kFailedKind);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 3, 6, 2, f4::kScreenA8 + 0x160);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 11, ls::kNone, ls::kNone, f4::kScreenA8 + 0x178);
    }
    Leave(ctx, base);
}

// sub_8221D898 ResultsFlow::ScreenA9(): once the panel is done (+340) both
// lists go to screen 0 at once and the panel is refreshed. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221D898) {
    if (!Enter(ctx, base, "screen A9")) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kPanelDone);                  // lwz r11,340(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 0, ls::kNone, ls::kNone, f4::kScreenA9 + 0x38);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 0, ls::kNone, ls::kNone, f4::kScreenA9 + 0x50);
        CallAddress(ctx, base, mk::kRefreshPanel, f4::kScreenA9 + 0x58);    // bl ResultsFlow::RefreshPanel
    }
    Leave(ctx, base);
}

// sub_8221D908 ResultsFlow::ScreenA10(): by the request's +236: 0 takes list
// A to screen 14 and list B through transition 6 to screen 4; 4 shows the
// stored message (52, kind 2) and refreshes the panel; others wait.
// Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221D908) {
    if (!Enter(ctx, base, "screen A10")) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rq::kUpload);                     // lwz r11,236(r30)
    if (U32(ctx.r11) == 0) {                                                // cmpwi r11,0; bne
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 14, ls::kNone, ls::kNone, f4::kScreenA10 + 0x3C);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 4, 6, ls::kNone, f4::kScreenA10 + 0x54);
    } else if (U32(ctx.r11) == rk::kStored) {                               // cmpwi r11,4; bne
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 11, ls::kNone, ls::kNone, f4::kScreenA10 + 0x74);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 3, 6, 2, f4::kScreenA10 + 0x8C);
        Panel(ctx, base, rk::kStoredMessage, rk::kStoredKind);
        CallAddress(ctx, base, mk::kRefreshPanel, f4::kScreenA10 + 0xA4);   // bl ResultsFlow::RefreshPanel
    }
    Leave(ctx, base);
}

// sub_8221D9D8 ResultsFlow::ScreenA14(): once the panel is done (+340) list
// A goes to screen 11 and list B through transition 2 to screen 3 with the
// prompt's message (51, kind 0); the panel is refreshed. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221D9D8) {
    if (!Enter(ctx, base, "screen A14")) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kPanelDone);                  // lwz r11,340(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 11, ls::kNone, ls::kNone, f4::kScreenA14 + 0x38);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 3, 2, ls::kNone, f4::kScreenA14 + 0x50);
        Panel(ctx, base, rk::kPromptMessage, rk::kPromptKind);
        CallAddress(ctx, base, mk::kRefreshPanel, f4::kScreenA14 + 0x68);   // bl ResultsFlow::RefreshPanel
    }
    Leave(ctx, base);
}

// sub_8221EAE8 ResultsFlow::ScreenB3(): the rank panel's confirm (sound 0):
// by the panel kind +328, 0, 2 and 3 clear +320 and take list A to screen
// 9, 1 shows the rank message and takes list A to screen 0; for 0 to 3
// list B then goes through transition 3 to screen 0. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221EAE8) {
    if (!Enter(ctx, base, "screen B3")) return;
    ctx.r3 = U32(ctx.r31 + fl::kInput);                                     // addi r3,r31,236
    CallAddress(ctx, base, ce::kInputRead, f4::kScreenB3 + 0x20);           // bl MenuInput::Read
    ctx.r3 = U32(ctx.r31 + fl::kInput);
    ctx.r4 = race_results::kConfirm;                                        // li r4,159
    CallAddress(ctx, base, ce::kInputState, f4::kScreenB3 + 0x30);          // bl MenuInput::State
    if (U32(ctx.r3) != 0) {                                                 // cmpwi r3,0; beq
        PlayUi(ctx, base, race_results::kSoundConfirm, f4::kScreenB3 + 0x3C);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kPanelKind);              // lwz r11,328(r31)
        if (U32(ctx.r11) <= 3) {                                            // cmplwi r11,3; bgt
            if (U32(ctx.r11) == 1) {                                        // cmpwi r11,1; bne
                CallAddress(ctx, base, mk::kShowRankMessage, f4::kScreenB3 + 0x58);  // bl ShowRankMessage
                SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 0, ls::kNone, ls::kNone, f4::kScreenB3 + 0x70);
            } else {
                Store(ctx, base, ctx.r31, fl::kEnumerating, 0);             // stw r11,320(r31)
                SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 9, ls::kNone, ls::kNone, f4::kScreenB3 + 0x90);
            }
            SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 0, 3, ls::kNone, f4::kScreenB3 + 0xA8);
        }
    }
    Leave(ctx, base);
}

// sub_8221E0FC ResultsFlow::InitPanel(r3 movie): field 21 gets the first
// category string (395), field 22 the choice 1 while the word at 0x82816680
// is 0, else 0; nodes 17 and 16 hidden; then class 0's icons and
// animation (ShowClassFirst on the flow record) and the ticker.
PPC_FUNC_IMPL(__imp__sub_8221E0FC) {
    namespace pn = race_results::panel;
    namespace ui = race_results_steps::ui;
    const uint32_t f = f4::kInitPanel;
    guest_frames::Open(ctx, base, race_results_steps::kScreenFrame, race_results_steps::kScreenSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    race_results_steps::SetText(ctx, base, ctx.r31, ui::kTopLevel, pn::kCategoryField, pn::kCategoryString, {},
                                f + 0x24);
    ctx.r11 = Lis(pn::kChoiceWord);                                         // lis r11,hi
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(pn::kChoiceWord)));            // lwz r11,lo(r11)
    ctx.r6 = U32(ctx.r11) == 0 ? 1 : 0;                                     // cntlzw; rlwinm r6,..,27,31,31
    race_results_steps::SetText(ctx, base, ctx.r31, ui::kTopLevel, pn::kChoiceField, U32(ctx.r6), {}, f + 0x48);
    for (uint32_t i = 0; i < 2; ++i)
        race_results_steps::NodeStep(ctx, base, ui::kHideNode, ctx.r31, ui::kTopLevel, pn::kHidden[i],
                                     f + 0x5C + 0x14 * i);
    ctx.r3 = race_results_steps::FlowPointer(ctx, base);                    // lis r11; lwz r3,lo(r11)
    CallAddress(ctx, base, race_results::fills::kFillPanelA, f + 0x90);     // bl ShowClassFirst
    CallAddress(ctx, base, race_results::fills::kFillPanelB, f + 0x94);     // bl SetTicker
    guest_frames::Close(ctx, base, race_results_steps::kScreenFrame, race_results_steps::kScreenSaved);
}
