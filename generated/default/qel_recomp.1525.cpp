// Translated functions: the race results screen's creation, opening and
// per-frame update. The record (360 bytes, pointer at 0x82814E10) runs two
// switch records side by side, the page's (+40) and the panel's (+208); the
// update runs their steps and draws the movies, the results' screen driver
// (qel_recomp.1535.cpp) runs their screens.
#include <cstdint>

#include <iterator>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"

namespace st = race_results::statics;
namespace fl = race_results::flow;
namespace ls = race_results::list;
namespace rq = race_results::request;
namespace rs = race_end_ui::results;
namespace fn = race_end_ui::fn;
namespace ce = race_end_ui::callee;
namespace c2 = race_results::callee2;
namespace c3 = race_results::callee3;
namespace ui = race_results_steps::ui;

using namespace ppc_ops;
using race_end_steps::FindMovie;
using race_end_steps::RunStep;
using race_end_steps::TakeBlock;
using race_results_steps::CallAddress;
using race_results_steps::SwitchScreen;
using race_results_steps::UpdateMovie;

namespace {

// r29 to r31 saved; the movie id word at 80(r1), MenuList::Init's ninth and
// tenth arguments at 84(r1) and 92(r1).
constexpr uint32_t kFrame = 128, kSaved = 3, kIdWord = 80, kNinth = 84, kTenth = 92;

// stw r0,offset(r31) for each offset (r0 holding `value`).
void StoreWords(PPCContext& ctx, uint8_t* base, const uint32_t* offsets, size_t count, uint32_t value) {
    ctx.r0 = value;                                                         // li r0,value
    for (size_t i = 0; i < count; ++i) PPC_STORE_U32(U32(ctx.r31) + offsets[i], U32(ctx.r0));
}

}  // namespace

// sub_8221BDD0 RaceResultsScreen::Create (ResultsFlow::Create)(): the
// 360-byte record from VirtualAlloc(0, 360, MEM_COMMIT, PAGE_READWRITE), its
// pointer stored; the results mode word 0; +340 = 1, +344 = +356 = 0.
PPC_FUNC_IMPL(__imp__sub_8221BDD0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    TakeBlock(ctx, base, fl::kBytes, st::kFlow, "results screen's record", fn::kResultsCreate + 0x20);
    ctx.r10 = 0;                                                            // li r10,0
    ctx.r9 = Lis(st::kKind);                                                // lis r9,hi
    PPC_STORE_U32(U32(ctx.r9 + Low(st::kKind)), U32(ctx.r10));              // stw r10,lo(r9)
    ctx.r8 = 1;                                                             // li r8,1
    PPC_STORE_U32(U32(ctx.r3) + fl::kPanelDone, U32(ctx.r8));               // stw r8,340(r3)
    PPC_STORE_U32(U32(ctx.r3) + fl::kCloseRequest, U32(ctx.r10));           // stw r10,344(r3)
    PPC_STORE_U32(U32(ctx.r3) + fl::kLeftOnline, U32(ctx.r10));             // stw r10,356(r3)
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_8221EC48 RaceResultsScreen::Open(r3 record, r4 source): the 24 bytes of
// the race's result copied and the time capped at 59:59.999; movies 17, 20,
// 21 and 14 found; in results modes 0 to 2 their poses reset, the page
// switched through steps 0 and 1 to screen 12 and the panel through step 5 to
// screen 5, otherwise the page at once to the menu; the menu's input, the
// replay slot list and the record's words set; in modes 0 to 2 the race time
// in milliseconds for the leaderboard and the panel words; the texts; in modes
// 0 to 2 the prompts hidden.
PPC_FUNC_IMPL(__imp__sub_8221EC48) {
    const uint32_t f = fn::kResultsOpen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    for (uint32_t k = 0; k < rs::kSourceBytes; k += 4) {                    // lwz r11,k(r4); stw r11,k(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r4 + k));
        PPC_STORE_U32(U32(ctx.r31 + k), U32(ctx.r11));
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kTime);                       // lwz r11,4(r31)
    ctx.r10 = (U32(ctx.r11) >> rs::kMinutesShift) & rs::kMinutesMask;       // rlwinm r10,r11,16,17,31
    if (U32(ctx.r10) > rs::kLastMinute) {                                   // cmplwi r10,59; ble
        ctx.r11 = (U32(ctx.r11) & rs::kSign) | rs::kCappedTime;             // rlwinm; oris; ori
        PPC_STORE_U32(U32(ctx.r31) + fl::kTime, U32(ctx.r11));              // stw r11,4(r31)
    }
    for (uint32_t i = 0; i < 4; ++i) {
        FindMovie(ctx, base, rs::kMovieIds[i], kIdWord, f + 0x60 + 0x14 * i);
        PPC_STORE_U32(U32(ctx.r31) + fl::kMovies[i], U32(ctx.r3));          // stw r3,24+4i(r31)
    }
    ctx.r30 = Lis(st::kKind);                                               // lis r30,hi
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r30 + Low(st::kKind)));                  // lwz r29,lo(r30)
    const bool full = U32(ctx.r29) <= rs::kLastFullMode;                    // cmplwi cr6,r29,2
    if (full) {                                                             // bgt cr6
        for (uint32_t i = 0; i < 4; ++i) {
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fl::kMovies[i]);           // lwz r3,24+4i(r31)
            CallAddress(ctx, base, ui::kResetPose, f + 0xC0 + 8 * i);       // bl UiMovie::ResetPose
        }
    }
    ctx.r4 = 0;                                                             // li r4,0
    ctx.r3 = U32(ctx.r31 + fl::kListA);                                     // addi r3,r31,40
    CallAddress(ctx, base, c2::kMenuListClear, f + 0xEC);                   // bl MenuList::Clear
    ctx.r4 = 0;                                                             // li r4,0
    ctx.r3 = U32(ctx.r31 + fl::kListB);                                     // addi r3,r31,208
    CallAddress(ctx, base, c2::kMenuListClear, f + 0xF8);                   // bl MenuList::Clear
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fl::kOpened, U32(ctx.r11));                // stw r11,336(r31)
    if (full) {
        ctx.r11 = rs::kOpeningMessage;                                      // li r11,44
        PPC_STORE_U32(U32(ctx.r31) + fl::kMessage, U32(ctx.r11));           // stw r11,324(r31)
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), rs::kOpeningScreen, rs::kOpeningStep,
                     rs::kOpeningQueued, f + 0x11C);
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), rs::kPanelScreen, rs::kPanelStep, ls::kNone, f + 0x130);
    } else {
        SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), 0, ls::kNone, ls::kNone, f + 0x144);
    }
    StoreWords(ctx, base, rs::kMenuCleared, std::size(rs::kMenuCleared), 0);
    ctx.r11 = rs::kMenuChoices;                                             // li r11,3
    PPC_STORE_U32(U32(ctx.r31) + rs::kMenuCount, U32(ctx.r11));             // stw r11,84(r31)
    ctx.r11 = 1;                                                            // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + rs::kMenuWrap, U32(ctx.r11));              // stw r11,88(r31)
    ctx.r11 = rs::kSlotActions[5];                                          // li r11,158
    PPC_STORE_U32(U32(ctx.r1) + kTenth, U32(ctx.r11));                      // stw r11,92(r1)
    ctx.r11 = rs::kSlotActions[4];                                          // li r11,159
    PPC_STORE_U32(U32(ctx.r1) + kNinth, U32(ctx.r11));                      // stw r11,84(r1)
    ctx.r3 = U32(ctx.r31 + fl::kSlots);                                     // addi r3,r31,136
    ctx.r4 = rs::kSlotCount;                                                // li r4,4
    ctx.r5 = rs::kSlotRows;                                                 // li r5,4
    ctx.r6 = rs::kSlotWrap;                                                 // li r6,1
    ctx.r7 = rs::kSlotActions[0];                                           // li r7,154
    ctx.r8 = rs::kSlotActions[1];                                           // li r8,153
    ctx.r9 = rs::kSlotActions[2];                                           // li r9,155
    ctx.r10 = rs::kSlotActions[3];                                          // li r10,156
    CallAddress(ctx, base, c3::kMenuListInit, f + 0x1B0);                   // bl MenuList::Init
    ctx.r10 = 1;                                                            // li r10,1
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + rs::kWord248, U32(ctx.r11));               // stw r11,248(r31)
    PPC_STORE_U32(U32(ctx.r31) + rs::kWord252, U32(ctx.r10));               // stw r10,252(r31)
    PPC_STORE_U32(U32(ctx.r31) + rs::kWord256, U32(ctx.r10));               // stw r10,256(r31)
    StoreWords(ctx, base, rs::kCleared, std::size(rs::kCleared), 0);
    if (full) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kTime);                   // lwz r11,4(r31)
        ctx.r10 = (U32(ctx.r11) >> 16) & 0x7FFFu;                           // rlwinm r10,r11,16,17,31
        ctx.r9 = (U32(ctx.r11) >> 10) & 0x3Fu;                              // rlwinm r9,r11,22,26,31
        ctx.r8 = U32(ctx.r11) & 0x3FFu;                                     // clrlwi r8,r11,22
        ctx.r10 = Mullw(ctx.r10, 60000);                                    // mulli r10,r10,-5536 (lis/ori)
        ctx.r9 = Mullw(ctx.r9, 1000);                                       // mulli r9,r9,1000
        ctx.r11 = U32(ctx.r10 + ctx.r9 + ctx.r8);                           // add; add
        ctx.r7 = Lis(st::kLeaderboardRequest);                              // lis r7,hi
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r7 + Low(st::kLeaderboardRequest)));  // lwz r7,lo(r7)
        PPC_STORE_U64(U32(ctx.r7) + rq::kCompareA, ctx.r11);                // std r11,200(r7): clrldi'd
        StoreWords(ctx, base, rs::kFullCleared, std::size(rs::kFullCleared), 0);
        ctx.r11 = rs::kNoPanel;                                             // li r11,3
        PPC_STORE_U32(U32(ctx.r31) + fl::kPanelResult, U32(ctx.r11));       // stw r11,348(r31)
    }
    ctx.r11 = 1;                                                            // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + fl::kPanelDone, U32(ctx.r11));             // stw r11,340(r31)
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    CallAddress(ctx, base, fn::kSetUpTexts, f + 0x2A0);                     // bl RaceResultsScreen::SetUpTexts
    if (full) CallAddress(ctx, base, race_results::fn2::kHideRankNodes, f + 0x2B0);  // bl HideRankNodes
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221EF60 RaceResultsScreen::Update(r3 record): the page's step (with
// none, movie 17 drawn while +336 is set), the dialog while the page waits on
// it, then the panel's step: with none, its movie drawn while +336 is set and
// a panel close request handled; a step below -1 ends at once.
PPC_FUNC_IMPL(__imp__sub_8221EF60) {
    const uint32_t f = fn::kResultsUpdate;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kListA + ls::kTransition);    // lwz r11,52(r31)
    if (S32(ctx.r11) < 0) {                                                 // cmpwi r11,0; bge
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + fl::kOpened);                 // lwz r10,336(r31)
        if (U32(ctx.r10) != 0) UpdateMovie(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + fl::kMovie17), f + 0x30);
    } else {
        RunStep(ctx, base, rs::kPageSteps, 8, U32(ctx.r11), fl::kListA, f + 0x50);
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kListA + ls::kScreen);        // lwz r11,40(r31)
    for (uint32_t screen : rs::kDialogScreens) {                            // cmpwi r11,3 .. 13; beq
        if (U32(ctx.r11) != screen) continue;
        CallAddress(ctx, base, ce::kDialogUpdate, f + 0x90);                // bl RaceDialog::Update
        break;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kListB + ls::kTransition);    // lwz r11,220(r31)
    if (S32(ctx.r11) >= 0) {                                                // cmpwi r11,0; blt
        RunStep(ctx, base, rs::kPanelSteps, 7, U32(ctx.r11), fl::kListB, f + 0xB0);
    } else if (U32(ctx.r11) != ls::kNone) {                                 // cmpwi r11,-1; beq
        ctx.r4 = 1;                                                         // li r4,1
        ctx.r3 = U32(ctx.r31 + fl::kListB);                                 // addi r3,r31,208
        CallAddress(ctx, base, ce::kClearSelection, f + 0xD4);              // bl MenuList::ClearSelection
    } else {
        if (PPC_LOAD_U32(U32(ctx.r31) + fl::kOpened) != 0) {                // lwz r10,336(r31); cmpwi
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + fl::kListB + ls::kScreen);  // lwz r10,208(r31)
            uint32_t movie = 0;
            if (U32(ctx.r10) == 1 || U32(ctx.r10) == 2) movie = fl::kMovie20;
            else if (U32(ctx.r10) == 3 || U32(ctx.r10) == 4) movie = fl::kMovie21;
            else if (U32(ctx.r10) == 5) movie = fl::kMovie14;
            if (movie != 0) UpdateMovie(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + movie), f + 0x120);
        }
        if (PPC_LOAD_U32(U32(ctx.r31) + fl::kCloseRequest) != 0) {          // lwz r11,344(r31); cmpwi
            ctx.r11 = Lis(st::kLeaderboardRequest);                         // lis r11,hi
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(st::kLeaderboardRequest)));  // lwz r11,lo(r11)
            ctx.r10 = rs::kClosing;                                         // li r10,3
            PPC_STORE_U32(U32(ctx.r11) + rq::kUpload, U32(ctx.r10));        // stw r10,236(r11)
            ctx.r10 = 0;                                                    // li r10,0
            PPC_STORE_U32(U32(ctx.r31) + fl::kCloseRequest, U32(ctx.r10));  // stw r10,344(r31)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kPanelResult);        // lwz r11,348(r31)
            if (U32(ctx.r11) <= rs::kNoPanel) {                             // cmplwi r11,3; bgt
                if (U32(ctx.r11) < rs::kNoPanel)
                    SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), 0, rs::kClosingSteps[U32(ctx.r11)],
                                 ls::kNone, f + 0x170);
                SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), rs::kParkedScreen, ls::kNone, ls::kNone,
                             f + 0x184);
            }
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
