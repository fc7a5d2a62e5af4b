// Translated functions: the results flow's screens that wait on the in-race
// menus' dialog (A5, A13), the online screens that upload the time and read
// the leaderboard (A6, A12) and the online panel's choice (B1). Each screen
// returns 0; the flow lists move through MenuList::SwitchScreen.
//
// qel-fix: the leaderboard enumeration screen A12 polled the online layer's
// state each tick with no limit, so a request that never reached done,
// failed or ended held the results forever. A wait of 30 s of logic ticks is
// now taken as the failed state (one warning line); the count restarts with
// each enumeration.
#include <cstdint>

#include "base/log.h"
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
namespace rw = race_results::rows;
namespace on = race_results::online;
namespace fn = race_results::fn2;
namespace ce = race_results::callee2;

using namespace ppc_ops;
using race_results_steps::CallAddress;
using race_results_steps::FlowPointer;
using race_results_steps::Missing;
using race_results_steps::PlayUi;
using race_results_steps::SwitchScreen;

namespace {

// li r3,message; bl Leaderboards::OnOnlineMessage.
void OnlineMessage(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t site) {
    ctx.r3 = message;
    CallAddress(ctx, base, ce::kOnOnlineMessage, site);
}

// The upload path the screens share (A6 when its values differ, A12 on a
// failed enumeration): message 4111, the request's +160 = 1, list A to
// screen 8 at once and the flow's +316 = 1; A6 also clears the request's
// +236 (clear_upload).
void BeginUpload(PPCContext& ctx, uint8_t* base, bool clear_upload, uint32_t function) {
    OnlineMessage(ctx, base, on::kUploadMessage, function + 0x30);
    ctx.r11 = 1;                                                            // li r11,1
    PPC_STORE_U32(U32(ctx.r30) + rq::kWord160, U32(ctx.r11));               // stw r11,160(r30)
    if (clear_upload) {
        ctx.r10 = 0;                                                        // li r10,0
        PPC_STORE_U32(U32(ctx.r30) + rq::kUpload, U32(ctx.r10));            // stw r10,236(r30)
    }
    SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 8, ls::kNone, ls::kNone, function + 0x50);
    ctx.r11 = 1;                                                            // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + fl::kUploaded, U32(ctx.r11));              // stw r11,316(r31)
}

bool Enter(PPCContext& ctx, uint8_t* base, const char* step, bool request) {
    return race_results_steps::EnterScreen(ctx, base, step, request);
}
void Leave(PPCContext& ctx, uint8_t* base) { race_results_steps::LeaveScreen(ctx, base); }

// The ticks the pending enumeration has waited (host-side: the title keeps
// no such count).
uint32_t g_enumeration_ticks = 0;

}  // namespace

// sub_8221C2B8 ResultsFlow::ScreenA5(): the in-race menus' dialog polled; an
// answer frees the save status buffers and takes list A through transition
// 5 to screen 0. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221C2B8) {
    if (!Enter(ctx, base, "screen A5", false)) return;
    CallAddress(ctx, base, ce::kSwitchSubScreen, fn::kScreenA5 + 0x10);     // bl RaceMenus::SwitchSubScreen
    if (U32(ctx.r3) != 0) {                                                 // cmpwi r3,0; beq
        CallAddress(ctx, base, ce::kFreeBuffers, fn::kScreenA5 + 0x1C);     // bl SaveStatus::FreeBuffers
        ctx.r31 = FlowPointer(ctx, base);                                   // lis r11; lwz r31,lo(r11)
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 0, 5, ls::kNone, fn::kScreenA5 + 0x3C);
    }
    Leave(ctx, base);
}

// sub_8221C308 ResultsFlow::ScreenA13(): the dialog's answer 1 takes list A
// to screen 1, 2 to screen 0, at once; other answers nothing. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221C308) {
    if (!Enter(ctx, base, "screen A13", false)) return;
    CallAddress(ctx, base, ce::kSwitchSubScreen, fn::kScreenA13 + 0x10);    // bl RaceMenus::SwitchSubScreen
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    if (U32(ctx.r30) == 1 || U32(ctx.r30) == 2) {                           // cmpwi r30,1; beq / cmpwi r30,2; bne
        ctx.r31 = FlowPointer(ctx, base);                                   // lis r11; lwz r31,lo(r11)
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), U32(ctx.r30) == 1 ? 1 : 0, ls::kNone, ls::kNone,
                     fn::kScreenA13 + 0x38);
    }
    Leave(ctx, base);
}

// sub_8221E510 ResultsFlow::ScreenA6(): with the request's u64 +200 below
// its +208 the upload begins (message 4111, +160 = 1, +236 = 0, list A to
// screen 8, +316 = 1); otherwise +316 = 0, list A to screen 9, list B
// through transition 6 to screen 0 and the leaderboard rows filled.
// Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221E510) {
    if (!Enter(ctx, base, "screen A6", true)) return;
    ctx.r10 = PPC_LOAD_U64(U32(ctx.r30) + rq::kCompareA);                   // ld r10,200(r30)
    ctx.r9 = PPC_LOAD_U64(U32(ctx.r30) + rq::kCompareB);                    // ld r9,208(r30)
    if (ctx.r10 < ctx.r9) {                                                 // cmpld r10,r9; bge
        BeginUpload(ctx, base, true, fn::kScreenA6);
    } else {
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + fl::kUploaded, U32(ctx.r11));          // stw r11,316(r31)
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 9, ls::kNone, ls::kNone, fn::kScreenA6 + 0x88);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 0, 6, ls::kNone, fn::kScreenA6 + 0xA0);
        CallAddress(ctx, base, ce::kFillLeaderboardRows, fn::kScreenA6 + 0xA8);  // bl FillLeaderboardRows
    }
    Leave(ctx, base);
}

// sub_8221BE90 ResultsFlow::ScreenA12(): the enumeration started once (the
// request not busy and +320 clear: message 4112, BeginEnumerate(request, 0,
// request's u64 +168), +320 = 1), then its state polled: 2 reads the rank
// and goes to screen 6, 3 begins the upload, above 3 shows the failure
// panel; 0 and 1 wait. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221BE90) {
    if (!Enter(ctx, base, "screen A12", true)) return;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rq::kBusy);                       // lwz r11,144(r30)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + fl::kEnumerating);                // lwz r10,320(r31)
    if (U32(ctx.r11) == 0 && U32(ctx.r10) == 0) {                           // cmpwi; bne / cmpwi; bne
        OnlineMessage(ctx, base, on::kEnumerateMessage, fn::kScreenA12 + 0x38);
        ctx.r5 = PPC_LOAD_U64(U32(ctx.r30) + rq::kArgument);                // ld r5,168(r30)
        ctx.r4 = 0;                                                         // li r4,0
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        CallAddress(ctx, base, ce::kBeginEnumerate, fn::kScreenA12 + 0x48);  // bl Leaderboards::BeginEnumerate
        ctx.r11 = 1;                                                        // li r11,1
        PPC_STORE_U32(U32(ctx.r31) + fl::kEnumerating, U32(ctx.r11));       // stw r11,320(r31)
        g_enumeration_ticks = 0;                                            // qel-fix: the wait counts afresh
    }
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r30) + rq::kState);                      // lwz r29,180(r30)
    if (U32(ctx.r29) < on::kDone) {                                         // cmplwi r29,2; blt: wait
        // qel-fix: a wait past the bound is taken as the failed state.
        if (++g_enumeration_ticks < on::kEnumerationTicks) return Leave(ctx, base);
        base::Log(base::LogLevel::kWarning,
                  "race results: the leaderboard enumeration did not end in {} s; taken as failed",
                  on::kEnumerationTicks / on::kTicksPerSecond);
        ctx.r29 = on::kFailed;
    }
    g_enumeration_ticks = 0;
    if (U32(ctx.r29) == on::kDone) {                                        // cmplwi r29,2; bne
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 6, ls::kNone, ls::kNone, fn::kScreenA12 + 0x8C);
        CallAddress(ctx, base, ce::kFindPlayerRank, fn::kScreenA12 + 0x94);  // bl Leaderboards::FindPlayerRank
        PPC_STORE_U32(U32(ctx.r31) + fl::kRank, U32(ctx.r3));               // stw r3,308(r31)
        ctx.r11 = Lis(st::kLeaderboard);                                    // lis r11,hi
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(st::kLeaderboard)));       // lwz r11,lo(r11)
        ctx.r10 = ls::kNone;                                                // li r10,-1
        if (U32(ctx.r11) != 0) {                                            // cmpwi r11,0; beq
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rw::kRecord);             // lwz r11,4(r11)
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + rw::kRecordWord);         // lwz r10,8(r11)
        }
        PPC_STORE_U32(U32(ctx.r31) + fl::kReadWord, U32(ctx.r10));          // stw r10,312(r31)
    } else if (U32(ctx.r29) == on::kFailed) {                               // cmplwi r29,3; bne
        BeginUpload(ctx, base, false, fn::kScreenA12 + 0x80);
    } else {
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 11, ls::kNone, ls::kNone, fn::kScreenA12 + 0x110);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 3, 6, 2, fn::kScreenA12 + 0x128);
        ctx.r11 = on::kFailedMessage;                                       // li r11,57
        PPC_STORE_U32(U32(ctx.r31) + fl::kMessage, U32(ctx.r11));           // stw r11,324(r31)
        ctx.r11 = on::kFailedKind;                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r31) + fl::kPanelKind, U32(ctx.r11));         // stw r11,328(r31)
    }
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fl::kEnumerating, U32(ctx.r11));           // stw r11,320(r31)
    Leave(ctx, base);
}

// sub_8221E980 ResultsFlow::ScreenB1(): the online panel's input. Confirm
// (sound 0) with the request's +236 at 0 takes list A to screen 11 and list
// B through transition 1 to screen 2 with message 50 and panel kind 2; at 1
// it leaves. Back (sound 2) leaves: +320 = 0, list A to screen 9, list B
// through transition 1 to screen 0, the request's +236 = 3, +356 = 1. Then a
// request at +244 plays sound 4 and takes list B through transition 4 to
// screen 1. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221E980) {
    if (!Enter(ctx, base, "screen B1", true)) return;
    ctx.r3 = U32(ctx.r31 + fl::kInput);                                     // addi r3,r31,236
    CallAddress(ctx, base, ce::kInputRead, fn::kScreenB1 + 0x20);           // bl MenuInput::Read
    ctx.r29 = 0;                                                            // li r29,0: leave
    ctx.r3 = U32(ctx.r31 + fl::kInput);
    ctx.r4 = race_results::kConfirm;                                        // li r4,159
    CallAddress(ctx, base, ce::kInputState, fn::kScreenB1 + 0x34);          // bl MenuInput::State
    if (U32(ctx.r3) != 0) {                                                 // cmpwi r3,0; beq
        PlayUi(ctx, base, race_results::kSoundConfirm, fn::kScreenB1 + 0x44);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rq::kUpload);                 // lwz r11,236(r30)
        if (U32(ctx.r11) == 0) {                                            // cmpwi r11,0; bne
            SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 11, ls::kNone, ls::kNone, fn::kScreenB1 + 0x64);
            SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 2, 1, ls::kNone, fn::kScreenB1 + 0x7C);
            ctx.r11 = 50;                                                   // li r11,50
            PPC_STORE_U32(U32(ctx.r31) + fl::kMessage, U32(ctx.r11));       // stw r11,324(r31)
            ctx.r11 = 2;                                                    // li r11,2
            PPC_STORE_U32(U32(ctx.r31) + fl::kPanelKindB4, U32(ctx.r11));   // stw r11,332(r31)
        } else if (U32(ctx.r11) == 1) {                                     // cmpwi r11,1; bne
            ctx.r29 = 1;
        }
    } else {
        ctx.r3 = U32(ctx.r31 + fl::kInput);
        ctx.r4 = race_results::kBack;                                       // li r4,158
        CallAddress(ctx, base, ce::kInputState, fn::kScreenB1 + 0xA8);      // bl MenuInput::State
        if (U32(ctx.r3) != 0) {                                             // cmpwi r3,0; beq
            PlayUi(ctx, base, race_results::kSoundBack, fn::kScreenB1 + 0xB8);
            ctx.r29 = 1;
        }
    }
    if (U32(ctx.r29) != 0) {                                                // the leave path
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + fl::kEnumerating, U32(ctx.r11));       // stw r11,320(r31)
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 9, ls::kNone, ls::kNone, fn::kScreenB1 + 0xDC);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 0, 1, ls::kNone, fn::kScreenB1 + 0xF4);
        ctx.r11 = 3;                                                        // li r11,3
        PPC_STORE_U32(U32(ctx.r30) + rq::kUpload, U32(ctx.r11));            // stw r11,236(r30)
        ctx.r11 = 1;                                                        // li r11,1
        PPC_STORE_U32(U32(ctx.r31) + fl::kLeftOnline, U32(ctx.r11));        // stw r11,356(r31)
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kPanelRequest);               // lwz r11,244(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        PlayUi(ctx, base, race_results::kSoundMove, fn::kScreenB1 + 0x118);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 1, 4, ls::kNone, fn::kScreenB1 + 0x130);
    }
    Leave(ctx, base);
}
