// Translated functions: the results flow's screen driver and its release,
// the release of the end banner's and the race summary's blocks, the
// summary's allocation and the end banner's screen driver.
// The driver reads both flow lists' current screens, serves a restart
// request (which takes effect on the screens from the next tick), then runs
// list B's screen handler and list A's, returning list A's result. The
// movies' animations are stopped when the race leaves the results, and the
// record is released with the race's UI.
//
// qel-fix: the flow record comes from VirtualAlloc when the race's UI is
// built; a failed allocation leaves its pointer 0, and every step here then
// wrote the record's words at the bottom of guest memory. With the pointer 0
// each step now does nothing (the driver reports 0) and one error line says
// so.
#include <cstdint>

#include "guest/indirect_call.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_results.h"

PPC_FUNC(sub_8211DFF8);  // UiMovie::StopAll
PPC_FUNC(sub_82295330);  // VirtualFree
PPC_FUNC(sub_82295398);  // VirtualAlloc

namespace st = race_results::statics;
namespace fl = race_results::flow;
namespace ls = race_results::list;
namespace rq = race_results::request;
namespace rs = race_results::restart;
namespace fn = race_results::fn;

using namespace ppc_ops;
using race_results_steps::FlowPointer;
using race_results_steps::Missing;
using race_results_steps::NoRecord;
using race_results_steps::SwitchScreen;

namespace {

// r30 and r31 saved (r29 too in the driver).
constexpr uint32_t kFrame = 112;

namespace sites {
inline constexpr uint32_t kRestartA = 0x4C, kRestartB = 0x64, kScreenB = 0x9C, kScreenA = 0xC4;
inline constexpr uint32_t kStopAll = 0x24;
inline constexpr uint32_t kRelease = 0x28, kAllocate = 0x24, kBannerScreen = 0x34;
inline constexpr uint32_t kSwitchB4 = 0x30;
}  // namespace sites

// slwi r11,screen,2; lwzx r11,table; mtctr r11; bctrl: a screen's handler.
// qel-fix: a screen number past its table read a word beyond it and called
// whatever that held; it now goes to the resolver as the unknown target 0,
// which fails loudly.
void RunHandler(PPCContext& ctx, uint8_t* base, const uint32_t* table, uint32_t count, uint32_t screen,
                uint32_t site) {
    const uint32_t target = screen < count ? table[screen] : 0u;
    ctx.r11 = target;
    ctx.ctr = target;
    ctx.lr = site;
    guest::CallIndirect(ctx, base, target);
}

// lis r11,hi; lwz r3,lo(r11); cmpwi r3,0; beqlr; VirtualFree(r3, 0,
// MEM_RELEASE); the pointer cleared.
void ReleaseAt(PPCContext& ctx, uint8_t* base, uint32_t pointer, uint32_t site) {
    ctx.r11 = Lis(pointer);                                                 // lis r11,hi
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Low(pointer)));                     // lwz r3,lo(r11)
    if (U32(ctx.r3) == 0) return;                                           // cmpwi r3,0; beqlr
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r5 = race_results::kMemRelease;                                     // li r5,0; ori r5,r5,32768
    ctx.r4 = 0;                                                             // li r4,0
    Call(ctx, base, &sub_82295330, site);                                   // bl VirtualFree
    ctx.r11 = Lis(pointer);                                                 // lis r11,hi
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(ctx.r11 + Low(pointer)), U32(ctx.r10));               // stw r10,lo(r11)
    guest_frames::Close(ctx, base, kFrame, 1);
}

}  // namespace

// sub_8221F1E8 RaceResultsScreen::Choice (ResultsFlow::RunScreens)(r3 flow):
// the screens of both lists as they were at entry; list A's handler's
// result, 0 when list A has no screen.
PPC_FUNC_IMPL(__imp__sub_8221F1E8) {
    if (Missing(ctx, U32(ctx.r3), "the screen driver")) return;  // qel-fix: no record (top of this file)
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + fl::kListA + ls::kScreen);        // lwz r30,40(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fl::kListB + ls::kScreen);        // lwz r29,208(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kRestart);                    // lwz r11,352(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        ctx.r11 = rs::kMessage;                                             // li r11,44
        PPC_STORE_U32(U32(ctx.r31) + fl::kMessage, U32(ctx.r11));           // stw r11,324(r31)
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), rs::kScreenA, ls::kNone, ls::kNone,
                     fn::kRunScreens + sites::kRestartA);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), rs::kScreenB, rs::kTransitionB, ls::kNone,
                     fn::kRunScreens + sites::kRestartB);
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + fl::kRestart, U32(ctx.r11));           // stw r11,352(r31)
        PPC_STORE_U32(U32(ctx.r31) + fl::kEnumerating, U32(ctx.r11));       // stw r11,320(r31)
    }
    if (U32(ctx.r29) != ls::kNone)                                          // cmpwi r29,-1; beq
        RunHandler(ctx, base, race_results::kScreensB, 6, U32(ctx.r29), fn::kRunScreens + sites::kScreenB);
    if (U32(ctx.r30) != ls::kNone) {                                        // cmpwi r30,-1; beq
        RunHandler(ctx, base, race_results::kScreensA, 15, U32(ctx.r30), fn::kRunScreens + sites::kScreenA);
    } else {
        ctx.r3 = 0;                                                         // li r3,0
    }
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_8221C168 RaceResultsScreen::StopMovies (ResultsFlow::StopMovies)():
// every animation of the four movies stopped, a movie word of 0 skipped.
PPC_FUNC_IMPL(__imp__sub_8221C168) {
    if (FlowPointer(ctx, base) == 0) {  // qel-fix: no record (see the top of this file)
        NoRecord("stopping the movies");
        return;
    }
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = FlowPointer(ctx, base);                                       // lis r11; lwz r31,lo(r11)
    ctx.r30 = 0;                                                            // li r30,0
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fl::kMovie17 + U32(ctx.r30));  // lwzx r3,r31,r30 (+24)
        if (U32(ctx.r3) != 0)                                               // cmpwi r3,0; beq
            Call(ctx, base, &sub_8211DFF8, fn::kStopMovies + sites::kStopAll);
        ctx.r30 = U32(ctx.r30 + 4);                                         // addi r30,r30,4
    } while (U32(ctx.r30) < 16);                                            // cmplwi r30,16; blt
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_8221BE30 ResultsFlow::Free(): a record there is released
// (VirtualFree(record, 0, MEM_RELEASE)) and its pointer cleared; none, nothing.
PPC_FUNC_IMPL(__imp__sub_8221BE30) { ReleaseAt(ctx, base, st::kFlow, fn::kFree + sites::kRelease); }

// sub_8221FA68 EndBanner::Free(): the same for the end banner's block.
PPC_FUNC_IMPL(__imp__sub_8221FA68) { ReleaseAt(ctx, base, st::kBanner, fn::kBannerFree + sites::kRelease); }

// sub_8221F3C8 RaceSummary::Free(): the same for the race summary's block.
PPC_FUNC_IMPL(__imp__sub_8221F3C8) { ReleaseAt(ctx, base, st::kSummary, fn::kSummaryFree + sites::kRelease); }

// sub_8221F390 RaceSummary::Create(): the 52-byte block from
// VirtualAlloc(0, 52, MEM_COMMIT, PAGE_READWRITE), its pointer stored (0 when
// the allocation fails, which one error line reports).
PPC_FUNC_IMPL(__imp__sub_8221F390) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r6 = race_results::kReadWrite;                                      // li r6,4
    ctx.r5 = race_results::kMemCommit;                                      // li r5,4096
    ctx.r4 = race_results::summary::kBytes;                                 // li r4,52
    ctx.r3 = 0;                                                             // li r3,0
    Call(ctx, base, &sub_82295398, fn::kSummaryCreate + sites::kAllocate);  // bl VirtualAlloc
    ctx.r11 = Lis(st::kSummary);                                            // lis r11,hi
    PPC_STORE_U32(U32(ctx.r11 + Low(st::kSummary)), U32(ctx.r3));           // stw r3,lo(r11)
    if (U32(ctx.r3) == 0) NoRecord("the race summary's creation");          // qel-fix: reported once
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8221FFF0 RaceResultsScreen::UpdateMovie8 (EndBanner::RunScreens)(r3
// banner): the handler of the banner list's screen (+12): screen 0
// EndBanner::Screen0, screen 1 the finished slot (1); no screen, 0.
PPC_FUNC_IMPL(__imp__sub_8221FFF0) {
    if (Missing(ctx, U32(ctx.r3), "the end banner's screen driver")) return;  // qel-fix: no block (top of this file)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + race_results::banner::kList + ls::kScreen);  // lwz r11,12(r3)
    if (U32(ctx.r11) == ls::kNone) {                                        // cmpwi r11,-1; bne
        ctx.r3 = 0;                                                         // li r3,0
        return;                                                             // blr
    }
    guest_frames::Open(ctx, base, kFrame, 1);
    RunHandler(ctx, base, race_results::kBannerScreens, 2, U32(ctx.r11), fn::kBannerRunScreens + sites::kBannerScreen);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8221C1E0 ResultsFlow::ScreenA1(): the result kind by the page shown:
// page 0 kind 1, page 1 kind 2 (each clearing the request's +240), page 3
// kind 3 with +240 = 1, any other page kind 3 with +240 left. Returns the
// kind, which the results poll hands to the race state.
PPC_FUNC_IMPL(__imp__sub_8221C1E0) {
    ctx.r10 = FlowPointer(ctx, base);                                       // lis r11; lwz r10,lo(r11)
    if (Missing(ctx, U32(ctx.r10), "screen A1")) return;  // qel-fix: no record (top of this file)
    ctx.r9 = Lis(st::kLeaderboardRequest);                                  // lis r9,hi
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9 + Low(st::kLeaderboardRequest)));      // lwz r9,lo(r9)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + fl::kPage);                       // lwz r11,68(r10)
    ctx.r8 = 3;                                                             // li r8,3
    if (U32(ctx.r11) == 0 || U32(ctx.r11) == 1) {                           // cmplwi r11,1; bgt
        ctx.r8 = U32(ctx.r11 + 1);                                          // addi r8,r11,1
        ctx.r7 = 0;                                                         // li r7,0
        PPC_STORE_U32(U32(ctx.r9) + rq::kPageWord, U32(ctx.r7));            // stw r7,240(r9)
    } else if (U32(ctx.r11) == 3) {                                         // cmpwi r11,3; bne
        ctx.r7 = 1;                                                         // li r7,1
        PPC_STORE_U32(U32(ctx.r9) + rq::kPageWord, U32(ctx.r7));            // stw r7,240(r9)
    }
    ctx.r11 = Lis(st::kKind);                                               // lis r11,hi
    PPC_STORE_U32(U32(ctx.r11 + Low(st::kKind)), U32(ctx.r8));              // stw r8,lo(r11)
    // qel-fix: answering 0 here left the results screen running for ever: the
    // race state leaves the results only on the poll's 1, 2 or 3.
    ctx.r3 = ctx.r8;                                                        // mr r3,r8
}

// sub_8221C3F0 ResultsFlow::ScreenB4(): with the panel kind +332 at 1, list
// B through transition 0 to screen 1. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221C3F0) {
    ctx.r3 = FlowPointer(ctx, base);                                        // lis r11; lwz r3,lo(r11)
    if (Missing(ctx, U32(ctx.r3), "screen B4")) return;  // qel-fix: no record (top of this file)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + fl::kPanelKindB4);                 // lwz r11,332(r3)
    if (U32(ctx.r11) == 1) {                                                // cmpwi r11,1; bne
        guest_frames::Open(ctx, base, kFrame, 1);
        SwitchScreen(ctx, base, U32(ctx.r3 + fl::kListB), 1, 0, ls::kNone, fn::kScreenB4 + sites::kSwitchB4);
        guest_frames::Close(ctx, base, kFrame, 1);
    }
    ctx.r3 = 0;                                                             // li r3,0
}
