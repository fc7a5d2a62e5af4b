// Translated functions: the results flow's transitions. Each takes the
// address of its started flag (its flow list's lock word), starts its
// animations on the first call, updates its movie on every call and reports
// 1 when done: at once, or when the movie's update reports it idle.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_results.h"

namespace fl = race_results::flow;
namespace sr = race_results::stored;
namespace f3 = race_results::fn3;
namespace c3 = race_results::callee3;
namespace ui = race_results_steps::ui;

using namespace ppc_ops;
using race_results_steps::CallAddress;
using race_results_steps::Done;
using race_results_steps::kDone;
using race_results_steps::kNothing;
using race_results_steps::FirstCall;
using race_results_steps::LoopLast;
using race_results_steps::NodeStep;
using race_results_steps::PlayNamed;
using race_results_steps::PlayUi;
using race_results_steps::SetText;
using race_results_steps::StopNamed;

namespace {

// The conversion doubleword at 80(r1) of the transitions' frame.
constexpr uint32_t kConversion = 80;

// A transition of the flow: its block the flow record.
template <typename First, typename Idle>
void Transition(PPCContext& ctx, uint8_t* base, uint32_t movie, Done done, uint32_t function, const char* step,
                First first, Idle idle) {
    race_results_steps::Transition(ctx, base, race_results::statics::kFlow, movie, done, function, step, first, idle);
}

// addi r3,r31,136; bl MenuList::GetSelection: the selected slot.
uint32_t Selection(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = U32(ctx.r31 + fl::kSlots);
    CallAddress(ctx, base, c3::kGetSelection, site);
    return U32(ctx.r3);
}

// lwz r11,128(node); lwz r3,8*k(r11)... : child k of a node's child table.
uint32_t Child(uint8_t* base, uint32_t node, uint32_t k) {
    return PPC_LOAD_U32(node + race_results::kNodeChildren + race_results::kNodeChildBytes * k);
}

// Plays n and moves it to the loop list.
void PlayLooped(PPCContext& ctx, uint8_t* base, uint32_t n, uint32_t site) {
    PlayNamed(ctx, base, ctx.r29, n, site);
    LoopLast(ctx, base, ctx.r29, site + 8);
}

// mr r3,movie; mr r4,node; li r5,id; r6 the argument; bl UiMovie::SetNodeText.
void SetNodeText(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t id, uint32_t argument, uint32_t site) {
    ctx.r3 = U32(ctx.r29);
    ctx.r4 = node;
    ctx.r5 = id;
    ctx.r6 = argument;
    CallAddress(ctx, base, ui::kSetNodeText, site);
}

// The menu input's choice, the first word at +236.
uint32_t Choice(PPCContext& ctx, uint8_t* base) { return PPC_LOAD_U32(U32(ctx.r31) + fl::kInput); }

void Store(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t value) {
    ctx.r11 = value;                                                        // li r11,value
    PPC_STORE_U32(U32(ctx.r31) + offset, U32(ctx.r11));                     // stw r11,offset(r31)
}


}  // namespace

// sub_8221C438 ResultsFlow::TransitionA0(r3 flag): movie 17's animations
// stopped, 123 played and the drivers' movie updates enabled (+336 = 1);
// when idle 124, 0, 68 and 47 played and looped.
PPC_FUNC_IMPL(__imp__sub_8221C438) {
    const uint32_t f = f3::kTransitionA0;
    Transition(
        ctx, base, fl::kMovie17, Done::kWhenIdle, f, "transition A0",
        [&] {
            ctx.r3 = U32(ctx.r29);
            CallAddress(ctx, base, c3::kStopAll, f + 0x30);                 // bl UiMovie::StopAll
            PlayNamed(ctx, base, ctx.r29, 123, f + 0x48);
            Store(ctx, base, fl::kOpened, 1);
        },
        [&] {
            constexpr uint32_t kLoops[4] = {124, 0, 68, 47};
            for (uint32_t i = 0; i < 4; ++i) PlayLooped(ctx, base, kLoops[i], f + 0x120 + 0x20 * i);
            return true;
        });
}

// sub_8221C550 ResultsFlow::TransitionA1(r3 flag): 7 played and looped;
// done at once.
PPC_FUNC_IMPL(__imp__sub_8221C550) {
    const uint32_t f = f3::kTransitionA1;
    Transition(ctx, base, fl::kMovie17, Done::kAtOnce, f, "transition A1",
               [&] { PlayLooped(ctx, base, 7, f + 0x40); }, kDone);
}

// sub_8221C5D8 ResultsFlow::TransitionA2(r3 flag): done when movie 17 is
// idle.
PPC_FUNC_IMPL(__imp__sub_8221C5D8) {
    Transition(ctx, base, fl::kMovie17, Done::kWhenIdle, f3::kTransitionA2, "transition A2", kNothing, kDone);
}

// sub_8221EB98 ResultsFlow::TransitionA4(r3 flag): 126 played and the slot
// list set up; when idle the selected slot's animation (slot + 72) played
// and looped.
PPC_FUNC_IMPL(__imp__sub_8221EB98) {
    const uint32_t f = f3::kTransitionA4;
    Transition(
        ctx, base, fl::kMovie17, Done::kWhenIdle, f, "transition A4",
        [&] {
            PlayNamed(ctx, base, ctx.r29, 126, f + 0x40);
            CallAddress(ctx, base, f3::kSetUpSlotList, f + 0x48);           // bl ResultsFlow::SetUpSlotList
        },
        [&] {
            PlayLooped(ctx, base, U32(Selection(ctx, base, f + 0x120) + 72), f + 0x130);
            return true;
        });
}

// sub_8221C628 ResultsFlow::TransitionA5(r3 flag): the selected slot's
// animation stopped and 127 played; done when idle.
PPC_FUNC_IMPL(__imp__sub_8221C628) {
    const uint32_t f = f3::kTransitionA5;
    Transition(
        ctx, base, fl::kMovie17, Done::kWhenIdle, f, "transition A5",
        [&] {
            StopNamed(ctx, base, ctx.r29, U32(Selection(ctx, base, f + 0x40) + 72), f + 0x50);
            PlayNamed(ctx, base, ctx.r29, 127, f + 0x68);
        },
        kDone);
}

// sub_8221DD78 ResultsFlow::TransitionA6(r3 flag): the slot move: the
// previous slot's animation stopped, the selected one's played and looped,
// its record shown; with the list's mode word 0 the scroll direction
// names the arrow row's slot number (up: the top record's, down: the one
// nine rows further) and plays its animation, otherwise the highlight bar
// moves to the selected row; a scroll stops 95 and 94 and refreshes the
// slot names. Done at once.
PPC_FUNC_IMPL(__imp__sub_8221DD78) {
    const uint32_t f = f3::kTransitionA6;
    Transition(
        ctx, base, fl::kMovie17, Done::kAtOnce, f, "transition A6",
        [&] {
            ctx.r28 = Selection(ctx, base, f + 0x40);                       // mr r28,r3
            ctx.r3 = U32(ctx.r31 + fl::kSlots);
            CallAddress(ctx, base, c3::kGetPreviousSelection, f + 0x4C);    // bl MenuList::GetPreviousSelection
            ctx.r27 = U32(ctx.r3);                                          // mr r27,r3
            const uint32_t top = PPC_LOAD_U32(U32(ctx.r31) + fl::kSlots + 4);     // lwz r11,140(r31)
            const uint32_t before = PPC_LOAD_U32(U32(ctx.r31) + fl::kSlots + 8);  // lwz r10,144(r31)
            ctx.r11 = PPC_LOAD_U32(sr::kBuffers);                           // lwz r11,lo(r11)
            const uint32_t records = PPC_LOAD_U32(U32(ctx.r11) + sr::kArray);     // lwz r26,12(r11)
            StopNamed(ctx, base, ctx.r29, U32(ctx.r27 + 72), f + 0x70);
            PlayLooped(ctx, base, U32(ctx.r28 + 72), f + 0x84);
            ctx.r3 = U32(records + (top + U32(ctx.r28)) * sr::kBytes);      // add; mulli; add r3
            CallAddress(ctx, base, race_results::fn2::kShowRecord, f + 0xA4);  // bl ResultsFlow::ShowRecord
            StopNamed(ctx, base, ctx.r29, 82, f + 0xB4);
            StopNamed(ctx, base, ctx.r29, 83, f + 0xC4);
            const uint32_t top_record = U32(records + top * sr::kBytes);
            const uint32_t group =
                NodeStep(ctx, base, ui::kFindNode, ctx.r29, sr::kItem, sr::kSlotsNode, f + 0xDC);
            if (PPC_LOAD_U32(U32(ctx.r31) + fl::kSlots + 32) == 0) {        // lwz r11,168(r31); cmpwi; bne
                const int32_t d = static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r31) + fl::kSlots + 24));  // +160
                if (d != 0) {
                    const bool up = d < 0;
                    const uint32_t node = Child(base, group, up ? 15 : 14);
                    const uint32_t number = PPC_LOAD_U32(top_record + (up ? sr::kSlot : 352));
                    SetNodeText(ctx, base, node, 471, number, f + 0x118);
                    PlayNamed(ctx, base, ctx.r29, up ? 82 : 83, f + 0x130);
                }
            } else {
                ctx.r10 = Mulli(ctx.r28, sr::kRowStep);                     // mulli r10,r28,40
                ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kConversion, ctx.r10);  // extsw; std; lfd; fcfid; frsp
                Stfs(base, Child(base, group, 0) + race_results::kNodeFloat16, ctx.f0);  // stfs f0,16(r11)
            }
            if (top != before) {                                            // subf. r11,r10,r11; beq
                StopNamed(ctx, base, ctx.r29, 95, f + 0x170);
                StopNamed(ctx, base, ctx.r29, 94, f + 0x180);
                CallAddress(ctx, base, c3::kRefreshSlotNames, f + 0x188);   // bl (the slot names)
            }
        },
        kDone);
}

// sub_8221C6C8 ResultsFlow::TransitionB0(r3 flag): movie 20's texts (the
// two choices' strings 2 and 3, the message +324), 5 played, the panel
// busy (+340 = 0, +348 = 0) and sound 5; when idle 1 and 2 stopped and the
// choice's animation (choice + 1) played and looped.
PPC_FUNC_IMPL(__imp__sub_8221C6C8) {
    const uint32_t f = race_results::fn3::kTransitionB0;
    Transition(
        ctx, base, fl::kMovie20, Done::kWhenIdle, f, "transition B0",
        [&] {
            SetText(ctx, base, ctx.r29, 1, 3, 2, {}, f + 0x44);
            SetText(ctx, base, ctx.r29, 1, 4, 3, {}, f + 0x5C);
            SetText(ctx, base, ctx.r29, ui::kTopLevel, 0, PPC_LOAD_U32(U32(ctx.r31) + fl::kMessage), {}, f + 0x74);
            PlayNamed(ctx, base, ctx.r29, 5, f + 0x8C);
            Store(ctx, base, fl::kPanelDone, 0);
            Store(ctx, base, fl::kPanelResult, 0);
            PlayUi(ctx, base, race_results::kSoundPanel, f + 0xA0);
        },
        [&] {
            StopNamed(ctx, base, ctx.r29, 1, f + 0x120);
            StopNamed(ctx, base, ctx.r29, 2, f + 0x130);
            PlayLooped(ctx, base, U32(Choice(ctx, base) + 1), f + 0x140);
            return true;
        });
}

// sub_8221CAB8 ResultsFlow::TransitionB2(r3 flag): movie 21's message
// (+324), 2 played, the panel busy (+340 = 0) showing panel 1 (+348 = 1),
// sound 5; done when idle.
PPC_FUNC_IMPL(__imp__sub_8221CAB8) {
    const uint32_t f = race_results::fn3::kTransitionB2;
    Transition(
        ctx, base, fl::kMovie21, Done::kWhenIdle, f, "transition B2",
        [&] {
            SetText(ctx, base, ctx.r29, ui::kTopLevel, 1, PPC_LOAD_U32(U32(ctx.r31) + fl::kMessage), {}, f + 0x44);
            PlayNamed(ctx, base, ctx.r29, 2, f + 0x5C);
            Store(ctx, base, fl::kPanelDone, 0);
            Store(ctx, base, fl::kPanelResult, 1);
            PlayUi(ctx, base, race_results::kSoundPanel, f + 0x70);
        },
        kDone);
}

// sub_8221CB50 ResultsFlow::TransitionB3(r3 flag): 3 played, sound 5; when
// idle the panel is closed (+348 = 3) and the main flow may go on (+340 =
// 1).
PPC_FUNC_IMPL(__imp__sub_8221CB50) {
    const uint32_t f = race_results::fn3::kTransitionB3;
    Transition(
        ctx, base, fl::kMovie21, Done::kWhenIdle, f, "transition B3",
        [&] {
            PlayNamed(ctx, base, ctx.r29, 3, f + 0x40);
            PlayUi(ctx, base, race_results::kSoundPanel, f + 0x48);
        },
        [&] {
            Store(ctx, base, fl::kPanelResult, 3);
            Store(ctx, base, fl::kPanelDone, 1);
            return true;
        });
}

// sub_8221C888 ResultsFlow::TransitionB4(r3 flag): movie 20's 1 and 2
// stopped and the choice's animation played and looped; done at once.
PPC_FUNC_IMPL(__imp__sub_8221C888) {
    const uint32_t f = race_results::fn3::kTransitionB4;
    Transition(
        ctx, base, fl::kMovie20, Done::kAtOnce, f, "transition B4",
        [&] {
            StopNamed(ctx, base, ctx.r29, 1, f + 0x40);
            StopNamed(ctx, base, ctx.r29, 2, f + 0x50);
            PlayLooped(ctx, base, U32(Choice(ctx, base) + 1), f + 0x60);
        },
        kDone);
}

// sub_8221C920 ResultsFlow::TransitionB5(r3 flag): the rank panel of movie
// 14: node (0, 2)'s child 1 gets the message +324 and child 0 is hidden; 13
// played, 0 stopped and played looped; panel 2 shown (+348 = 2, +340 = 0);
// sound 5; done when idle.
PPC_FUNC_IMPL(__imp__sub_8221C920) {
    const uint32_t f = race_results::fn3::kTransitionB5;
    Transition(
        ctx, base, fl::kMovie14, Done::kWhenIdle, f, "transition B5",
        [&] {
            const uint32_t group = NodeStep(ctx, base, ui::kFindNode, ctx.r29, 0, 2, f + 0x40);
            ctx.r28 = group;                                                // mr r28,r3
            SetNodeText(ctx, base, Child(base, U32(ctx.r28), 1), PPC_LOAD_U32(U32(ctx.r31) + fl::kMessage), 0,
                        f + 0x5C);
            ctx.r11 = 0;                                                    // li r11,0
            PPC_STORE_U32(Child(base, U32(ctx.r28), 0) + ui::kVisible, U32(ctx.r11));  // stw r11,80(r10)
            PlayNamed(ctx, base, ctx.r29, 13, f + 0x7C);
            StopNamed(ctx, base, ctx.r29, 0, f + 0x8C);
            PlayLooped(ctx, base, 0, f + 0x9C);
            Store(ctx, base, fl::kPanelResult, 2);
            Store(ctx, base, fl::kPanelDone, 0);
            PlayUi(ctx, base, race_results::kSoundPanel, f + 0xBC);
        },
        kDone);
}

namespace {

namespace pg = race_results::pages;

// mr r3,r29; li r4,2; li r5,0; li r6,967+page; bl UiMovie::SetText; then
// UiMovie::ResetTextScroll (m17, 2, 0): the page's title.
void PageTitle(PPCContext& ctx, uint8_t* base, uint32_t page, uint32_t site) {
    SetText(ctx, base, ctx.r29, pg::kTitleItem, pg::kTitleField, U32(pg::kTitles + page), {}, site);
    NodeStep(ctx, base, pg::kResetTextScroll, ctx.r29, pg::kTitleItem, pg::kTitleField, site + 0x14);
}

// li r3,value; bl RaceResultsScreen::SetHighlightY: the page wrap sets the
// highlight's height.
void PageWrap(PPCContext& ctx, uint8_t* base, uint32_t value, uint32_t site) {
    ctx.r3 = value;
    CallAddress(ctx, base, race_results::fills::kPageWrap, site);
}

}  // namespace

// sub_8221DB48 ResultsFlow::TransitionA3(r3 flag): the page change. p = +68
// the page shown, q = +72 the page before: 17, 18 and q + 7 stopped, p + 7
// played and looped; from page 3 to 0 the page wraps with 0, from 0 to 3
// with 120, otherwise the step +76 plays 17 (-1) or 18 (1); the page's
// title written. Done at once.
PPC_FUNC_IMPL(__imp__sub_8221DB48) {
    const uint32_t f = race_results::fn4::kTransitionA3;
    Transition(
        ctx, base, fl::kMovie17, Done::kAtOnce, f, "transition A3",
        [&] {
            ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + fl::kPage);               // lwz r28,68(r31)
            ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + fl::kPageBefore);         // lwz r27,72(r31)
            StopNamed(ctx, base, ctx.r29, pg::kStepBack, f + 0x40);
            StopNamed(ctx, base, ctx.r29, pg::kStepOn, f + 0x50);
            StopNamed(ctx, base, ctx.r29, U32(ctx.r27 + pg::kFirstPage), f + 0x60);
            PlayLooped(ctx, base, U32(ctx.r28 + pg::kFirstPage), f + 0x80);
            if (U32(ctx.r28) == 0 && U32(ctx.r27) == pg::kLast) {           // cmpwi r28,0; bne / cmpwi r27,3
                PageWrap(ctx, base, pg::kWrapToFirst, f + 0xA8);
            } else if (U32(ctx.r27) == 0 && U32(ctx.r28) == pg::kLast) {    // cmpwi r27,0; bne / cmpwi r28,3
                PageWrap(ctx, base, pg::kWrapToLast, f + 0xC0);
            } else {
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kPageStep);       // lwz r11,76(r31)
                if (U32(ctx.r11) == 0xFFFFFFFFu) {                          // cmpwi r11,-1; bne
                    PlayNamed(ctx, base, ctx.r29, pg::kStepBack, f + 0xE8);
                } else if (U32(ctx.r11) == 1) {                             // cmpwi r11,1; bne
                    PlayNamed(ctx, base, ctx.r29, pg::kStepOn, f + 0x108);
                }
            }
            PageTitle(ctx, base, U32(ctx.r28), f + 0x128);
        },
        kDone);
}

// sub_8221DC88 ResultsFlow::TransitionA7(r3 flag): the change to page 3:
// +72 = +68, +68 = 3; 17, 18 and the pages' 7 to 10 stopped, 10 played and
// looped, the page wrapped with 120 and page 3's title written. Done at
// once.
PPC_FUNC_IMPL(__imp__sub_8221DC88) {
    const uint32_t f = race_results::fn4::kTransitionA7;
    Transition(
        ctx, base, fl::kMovie17, Done::kAtOnce, f, "transition A7",
        [&] {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kPage);               // lwz r11,68(r31)
            PPC_STORE_U32(U32(ctx.r31) + fl::kPageBefore, U32(ctx.r11));    // stw r11,72(r31)
            Store(ctx, base, fl::kPage, pg::kLast);
            constexpr uint32_t kStopped[6] = {pg::kStepBack, pg::kStepOn, 7, 8, 9, 10};
            for (uint32_t i = 0; i < 6; ++i) StopNamed(ctx, base, ctx.r29, kStopped[i], f + 0x50 + 0x10 * i);
            PlayLooped(ctx, base, pg::kFirstPage + pg::kLast, f + 0xB8);
            PageWrap(ctx, base, pg::kWrapToLast, f + 0xD0);
            PageTitle(ctx, base, pg::kLast, f + 0xD8);
        },
        kDone);
}
