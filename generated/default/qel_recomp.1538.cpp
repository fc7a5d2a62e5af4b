// Translated functions: the end banner (its opening on movie 8, its three
// transitions and its waiting screen) and the race summary (its texts in
// item 5 of its movie, its first transition and its screen). A transition
// takes the address of its started flag, starts its animations on the first
// call and reports 1 when done; a screen returns 0.
//
// qel-fix: the banner's and the summary's blocks come from VirtualAlloc; a
// failed allocation leaves their pointers 0, and each step here then wrote
// the block's words at the bottom of guest memory. With the pointer 0 each
// step does nothing (0 in r3) and one error line says so.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_data.h"
#include "records/race_results.h"

namespace st = race_results::statics;
namespace ls = race_results::list;
namespace bn = race_results::banner;
namespace sm = race_results::summary;
namespace en = race_results::ending;
namespace fn = race_results::fn2;
namespace ce = race_results::callee2;
namespace ui = race_results_steps::ui;
namespace rd = race_data;

using namespace ppc_ops;
using race_results_steps::CallAddress;
using race_results_steps::Done;
using race_results_steps::kDone;
using race_results_steps::LoopLast;
using race_results_steps::Missing;
using race_results_steps::NodeStep;
using race_results_steps::PadPressed;
using race_results_steps::PlayNamed;
using race_results_steps::PlayUi;
using race_results_steps::SetText;
using race_results_steps::StopNamed;
using race_results_steps::Transition;
using race_results_steps::SwitchScreen;

namespace {

// r29 to r31 saved; the movie id word at 80(r1).
constexpr uint32_t kFrame = 112, kSaved = 3, kIdWord = 80;
// Screen 0 copies the stage record to 80(r1).
constexpr uint32_t kStageFrame = 192, kStageAt = 80;

// lis r11,hi; lwz r31,lo(r11): a block's pointer.
uint32_t Block(PPCContext& ctx, uint8_t* base, uint32_t pointer) {
    ctx.r11 = Lis(pointer);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11 + Low(pointer)));
    return U32(ctx.r31);
}

// The animation Transition0 plays for the kinds a and k (none: -1).
uint32_t OpeningAnimation(uint32_t a, uint32_t k) {
    if (a > 2) return ls::kNone;
    if (k == 2) return 5;
    if (k == 0) return a;
    if (k == 1) return a == 0 ? 3 : a == 1 ? 4 : 2;
    return ls::kNone;
}

// The animation Transition1 loops after animation 6 (none: -1).
uint32_t LoopAnimation(uint32_t a, uint32_t k) {
    constexpr uint32_t kByA[2][3] = {{8, 9, 10}, {11, 12, 10}};
    if (k == 2) return 13;
    if (k > 2 || a > 2) return ls::kNone;
    return kByA[k][a];
}

}  // namespace

// sub_82220050 RaceResultsScreen::OpenMovie8(r3 banner, r4 a, r5 k): the
// kinds stored, movie 8 found and its pose restored, the flow list cleared
// and switched through transitions 0 and 1 to screen 0, the timer's count
// and flag cleared.
PPC_FUNC_IMPL(__imp__sub_82220050) {
    if (Missing(ctx, U32(ctx.r3), "the end banner's opening")) return;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    PPC_STORE_U32(U32(ctx.r31) + bn::kA, U32(ctx.r4));                      // stw r4,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + bn::kK, U32(ctx.r5));                      // stw r5,4(r31)
    ctx.r11 = en::kMovie8;                                                  // li r11,8
    PPC_STORE_U32(U32(ctx.r1) + kIdWord, U32(ctx.r11));                     // stw r11,80(r1)
    ctx.r4 = U32(ctx.r1) + kIdWord;                                         // addi r4,r1,80
    ctx.r3 = U32(Lis(ui::kMovieTable) + Low(ui::kMovieTable));              // lis r3; addi r3,r3,lo
    CallAddress(ctx, base, ui::kFindMovie, fn::kOpenMovie8 + 0x34);         // bl UiMovies::Find
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3));                                     // lwz r3,0(r3)
    PPC_STORE_U32(U32(ctx.r31) + bn::kMovie, U32(ctx.r3));                  // stw r3,8(r31)
    CallAddress(ctx, base, ui::kResetPose, fn::kOpenMovie8 + 0x40);         // bl UiMovie::ResetPose
    ctx.r3 = U32(ctx.r31 + bn::kList);                                      // addi r3,r31,12
    ctx.r4 = 0;                                                             // li r4,0
    CallAddress(ctx, base, ce::kMenuListClear, fn::kOpenMovie8 + 0x4C);     // bl MenuList::Clear
    SwitchScreen(ctx, base, U32(ctx.r31 + bn::kList), 0, 0, 1, fn::kOpenMovie8 + 0x60);
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(st::kBannerTicks, U32(ctx.r11));                          // stw r11,lo(r10)
    PPC_STORE_U32(st::kBannerTimed, U32(ctx.r11));                          // stw r11,lo(r9)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221FAC8 EndBanner::Transition0(r3 flag): on the first call node
// (-1, 0) of movie 8 shown (k 0 and 2) or hidden (k 1) and the kinds'
// opening animation played; done when the movie is idle.
PPC_FUNC_IMPL(__imp__sub_8221FAC8) {
    const uint32_t f = fn::kBannerTransition0;
    Transition(
        ctx, base, st::kBanner, bn::kMovie, Done::kWhenIdle, f, "the end banner's transition 0",
        [&] {
            const uint32_t a = PPC_LOAD_U32(U32(ctx.r31) + bn::kA);         // lwz r10,0(r31)
            const uint32_t k = PPC_LOAD_U32(U32(ctx.r31) + bn::kK);         // lwz r9,4(r31)
            const uint32_t node = NodeStep(ctx, base, ui::kFindNode, ctx.r29, ui::kTopLevel, 0, f + 0x40);
            if (k <= 2) {                                                   // cmplwi r9,2; bgt
                ctx.r11 = k == 1 ? 0 : 1;                                   // li r11,0 / 1
                PPC_STORE_U32(node + ui::kVisible, U32(ctx.r11));           // stw r11,80(r3)
            }
            const uint32_t animation = OpeningAnimation(a, k);
            if (animation != ls::kNone) PlayNamed(ctx, base, ctx.r29, animation, f + 0xD0);
        },
        kDone);
}

// sub_8221FBE8 EndBanner::Transition1(r3 flag): on the first call
// animation 6 and the kinds' second animation played and looped; every call
// updates movie 8; done at once.
PPC_FUNC_IMPL(__imp__sub_8221FBE8) {
    const uint32_t f = fn::kBannerTransition1;
    Transition(
        ctx, base, st::kBanner, bn::kMovie, Done::kAtOnce, f, "the end banner's transition 1",
        [&] {
            PlayNamed(ctx, base, ctx.r29, 6, f + 0x44);
            LoopLast(ctx, base, ctx.r29, f + 0x4C);
            const uint32_t animation =
                LoopAnimation(PPC_LOAD_U32(U32(ctx.r31) + bn::kA), PPC_LOAD_U32(U32(ctx.r31) + bn::kK));
            if (animation != ls::kNone) {
                PlayNamed(ctx, base, ctx.r29, animation, f + 0x140);
                LoopLast(ctx, base, ctx.r29, f + 0x148);
            }
        },
        kDone);
}

// sub_8221FD98 EndBanner::Transition2(r3 flag): on the first call the
// named animations 8, 9, 10, 6, 11, 12 and 13 stopped and 7 played; done
// when movie 8 is idle.
PPC_FUNC_IMPL(__imp__sub_8221FD98) {
    const uint32_t f = fn::kBannerTransition2;
    Transition(
        ctx, base, st::kBanner, bn::kMovie, Done::kWhenIdle, f, "the end banner's transition 2",
        [&] {
            constexpr uint32_t kStopped[7] = {8, 9, 10, 6, 11, 12, 13};
            for (uint32_t i = 0; i < 7; ++i) StopNamed(ctx, base, ctx.r29, kStopped[i], f + 0x3C + 0xC * i);
            PlayNamed(ctx, base, ctx.r29, 7, f + 0xBC);
        },
        kDone);
}

// sub_8221FE70 EndBanner::Screen0(): by button (race modes other than 6,
// or a stage whose word +0 is 1: pads 0 and 1, confirm then back each, a
// pad in state 1 skipped; a press plays sound 0) or, in race mode 6, by the
// timer (with the flag at 0x82814E24 set the count rises each tick and
// passes 210 on the 211th); then the flow list through transition 2 to
// screen 1. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221FE70) {
    guest_frames::Open(ctx, base, kStageFrame, kSaved);
    if (Missing(ctx, Block(ctx, base, st::kBanner), "the end banner's screen"))
        return guest_frames::Close(ctx, base, kStageFrame, kSaved);
    ctx.r30 = PPC_LOAD_U32(rd::kPointer);                                   // lwz r30,lo(r11): the race data
    ctx.r5 = ls::kNone;                                                     // li r5,-1
    ctx.r4 = U32(ctx.r30 + rd::kStages);                                    // addis r4,r30,6; addi r4,r4,-1760
    ctx.r3 = U32(ctx.r1) + kStageAt;                                        // addi r3,r1,80
    CallAddress(ctx, base, ce::kStagesCopy, race_results::fn::kBannerScreen0 + 0x2C);  // bl Stages::Copy
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rd::kSetupOrigin);                // lwz r11,... (670448)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + kStageAt);                         // lwz r10,80(r1)
    bool advance = false;
    if (U32(ctx.r11) != en::kTimedMode || U32(ctx.r10) == en::kStageByButton) {
        const uint32_t buttons[2] = {race_results::kConfirm, race_results::kBack};
        for (uint32_t player = 0; player < 2 && !advance; ++player)
            for (uint32_t b = 0; b < 2 && !advance; ++b)
                advance = PadPressed(ctx, base, player, buttons[b],
                                     race_results::fn::kBannerScreen0 + 0x60 + 0x30 * (2 * player + b));
        if (advance) PlayUi(ctx, base, race_results::kSoundConfirm, race_results::fn::kBannerScreen0 + 0x128);
    } else if (PPC_LOAD_U32(st::kBannerTimed) == 1) {                       // lwz r11,lo(r9); cmpwi r11,1; bne
        ctx.r11 = U32(PPC_LOAD_U32(st::kBannerTicks) + 1);                  // lwz r11; addi r11,r11,1
        PPC_STORE_U32(st::kBannerTicks, U32(ctx.r11));                      // stw r11,lo(r10)
        advance = U32(ctx.r11) > en::kTimerTicks;                           // cmplwi r11,210; ble
    }
    if (advance) {
        ctx.r31 = PPC_LOAD_U32(st::kBanner);                                // lwz r31,lo(r11)
        SwitchScreen(ctx, base, U32(ctx.r31 + bn::kList), 1, 2, ls::kNone, race_results::fn::kBannerScreen0 + 0x148);
    }
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kStageFrame, kSaved);
}

// sub_8221F628 RaceSummary::FillTexts(r3 summary): item 5 of its movie:
// the labels, the time (60 minutes or more shown as 59:59.999, the sign
// kept), the category, the car's name and the place.
PPC_FUNC_IMPL(__imp__sub_8221F628) {
    if (Missing(ctx, U32(ctx.r3), "the race summary's texts")) return;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + sm::kMovie);                      // lwz r30,20(r31)
    for (uint32_t i = 0; i < 4; ++i)
        SetText(ctx, base, ctx.r30, en::kItem, 2 + i, en::kLabels[i], {}, fn::kSummaryFillTexts + 0x30 + 0x18 * i);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kTime);                       // lwz r11,4(r31)
    if ((U32(ctx.r11) & 0x7FFF0000u) >= 0x3B0001u)                          // rlwinm r10,r11,0,1,15; cmplwi; blt
        ctx.r11 = (U32(ctx.r11) & 0x80000000u) | 0x3BEFE7u;                 // rlwinm r11,r11,0,0,0; oris; ori
    SetText(ctx, base, ctx.r30, en::kItem, 6, en::kTimeString,
            {(U32(ctx.r11) >> 16) & 0x7FFFu, (U32(ctx.r11) >> 10) & 0x3Fu, U32(ctx.r11) & 0x3FFu},
            fn::kSummaryFillTexts + 0xB8);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kCategory);                   // lwz r11,8(r31)
    // qel-fix: a category past the eleven strings read the word after the
    // table as a string id; such a category leaves the field as it was.
    if (U32(ctx.r11) < 11)                                                  // cmplwi r11,10; bgt
        SetText(ctx, base, ctx.r30, en::kItem, 7, en::kCategories[U32(ctx.r11)], {}, fn::kSummaryFillTexts + 0xE0);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kModel);                      // lwz r11,12(r31)
    SetText(ctx, base, ctx.r30, en::kItem, 8, U32(ctx.r11 + en::kCarNames), {}, fn::kSummaryFillTexts + 0xFC);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kPlace);                      // lwz r11,16(r31)
    const uint32_t place = U32(ctx.r11);
    const uint32_t site = fn::kSummaryFillTexts + 0x12C;
    if (place < 3) {                                                        // cmplwi r11,10; bgt: the table
        SetText(ctx, base, ctx.r30, en::kItem, 9, en::kPlaces[place], {}, site);
    } else if (place <= en::kLastNumbered) {
        SetText(ctx, base, ctx.r30, en::kItem, 9, en::kPlaceNumbered, {U32(place + 1)}, site);
    } else if (place == en::kLastPlace) {
        SetText(ctx, base, ctx.r30, en::kItem, 9, en::kPlaceLast, {}, site);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221F428 RaceSummary::Transition0(r3 flag): on the first call
// animation 3 of the summary's movie (2 when the flag word +0 is set);
// done when the movie is idle.
PPC_FUNC_IMPL(__imp__sub_8221F428) {
    const uint32_t f = fn::kSummaryTransition0;
    Transition(
        ctx, base, st::kSummary, sm::kMovie, Done::kWhenIdle, f, "the race summary's transition 0",
        [&] {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kFlag);               // lwz r11,0(r31)
            PlayNamed(ctx, base, ctx.r29, U32(ctx.r11) == 0 ? 3 : 2, f + 0x48);
        },
        kDone);
}

// sub_8221F870 RaceSummary::Screen0(): pad 0 asked for confirm and then
// back (skipped in state 1); a press plays sound 0 and takes the summary's
// flow list through transition 2 to screen 1. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221F870) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    if (Missing(ctx, Block(ctx, base, st::kSummary), "the race summary's screen"))
        return guest_frames::Close(ctx, base, kFrame, kSaved);
    bool pressed = PadPressed(ctx, base, 0, race_results::kConfirm, fn::kSummaryScreen0 + 0x40);
    if (!pressed) pressed = PadPressed(ctx, base, 0, race_results::kBack, fn::kSummaryScreen0 + 0x70);
    if (pressed) {
        PlayUi(ctx, base, race_results::kSoundConfirm, fn::kSummaryScreen0 + 0x80);
        ctx.r31 = PPC_LOAD_U32(st::kSummary);                               // lwz r31,lo(r11)
        SwitchScreen(ctx, base, U32(ctx.r31 + sm::kList), 1, 2, ls::kNone, fn::kSummaryScreen0 + 0x98);
    }
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
