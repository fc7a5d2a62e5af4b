// Translated functions: the race tally's nine transition steps over movie 6
// and its texts: the three pages filled when it opens, and the two record
// panels that scroll past each other as each record is revealed.
#include <cstdint>
#include <utility>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_tally.h"

PPC_FUNC(sub_82219D00);  // RaceTally::ShowRecord

namespace rt = race_tally;
namespace ui = race_results_steps::ui;

using namespace ppc_ops;
using race_results_steps::CallAddress;
using race_results_steps::Done;
using race_results_steps::kDone;
using race_results_steps::NodeStep;
using race_results_steps::SetText;
using race_results_steps::Transition;

namespace {

// mr r3,r29; li r4,-1; li r5,animation; (li r6..r9,0); bl `function`: an
// item animation of the movie itself played, looped or stopped.
void ItemAnimation(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t animation, uint32_t site) {
    ctx.r3 = U32(ctx.r29);
    ctx.r4 = SignWord(ui::kTopLevel);
    ctx.r5 = animation;
    if (function == rt::callee::kPlay) ctx.r6 = ctx.r7 = ctx.r8 = ctx.r9 = 0;
    CallAddress(ctx, base, function, site);
}
void Play(PPCContext& ctx, uint8_t* base, uint32_t animation, uint32_t site) {
    ItemAnimation(ctx, base, rt::callee::kPlay, animation, site);
}
void Loop(PPCContext& ctx, uint8_t* base, uint32_t animation, uint32_t site) {
    ItemAnimation(ctx, base, rt::callee::kLoop, animation, site);
}
void Stop(PPCContext& ctx, uint8_t* base, uint32_t animation, uint32_t site) {
    ItemAnimation(ctx, base, rt::callee::kStop, animation, site);
}

// lwz r11,0(r31); cmplwi cr6,r11,2; bgt cr6: the kind's own animations only
// for kinds 0 to 2; the kind in r11.
bool KindPlays(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rt::kKind));
    return U32(ctx.r11) < rt::kKinds;
}

// A step that waits for the movie to be idle, `first` on its first call.
template <typename First>
void IdleStep(PPCContext& ctx, uint8_t* base, uint32_t function, const char* name, First first) {
    Transition(ctx, base, rt::kPointer, rt::kMovie, Done::kWhenIdle, function, name, first, kDone);
}

// Texts: r30 the movie.
void Label(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t field, uint32_t id, uint32_t site) {
    SetText(ctx, base, ctx.r30, item, field, id, {}, site);
}
// mr r3,r30; li r4,item; li r5,field; mr r6,number; bl UiMovie::SetTextFormatted.
void Number(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t field, uint32_t number, uint32_t site) {
    ctx.r3 = U32(ctx.r30);
    ctx.r4 = SignWord(item);
    ctx.r5 = SignWord(field);
    ctx.r6 = SignWord(number);
    CallAddress(ctx, base, rt::callee::kSetTextFormatted, site);
}
// A text with one float argument (f1).
void FloatText(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t field, uint32_t id, double value,
               uint32_t site) {
    ctx.f1 = value;
    SetText(ctx, base, ctx.r30, item, field, id, {}, site);
}

// Every member n of group (item, field): the fields first + n of the item
// while n is below the group's count, each given `id` (+ n when `counting`).
void Group(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t field, uint32_t id, bool counting,
           uint32_t site) {
    NodeStep(ctx, base, ui::kFindNode, ctx.r30, item, field, site);
    ctx.r29 = U32(ctx.r3);                                                  // mr r29,r3
    ctx.r28 = 0;                                                            // li r28,0
    while (S32(ctx.r28) < S32(PPC_LOAD_U32(U32(ctx.r29 + rt::node::kCount)))) {  // lwz r11,104(r29); cmpw
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29 + rt::node::kFirst));            // lwz r11,100(r29)
        Label(ctx, base, item, U32(ctx.r11 + ctx.r28), counting ? U32(id + ctx.r28) : id, site + 0x28);
        ctx.r28 = U32(ctx.r28 + 1);                                         // addi r28,r28,1
    }
}

// The scaled value of record j: K × value in double precision, rounded to
// single (lfd f0,K; lfs f13,value; fmul f0,f0,f13; frsp f1,f0).
double Scaled(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t j) {
    ctx.r11 = Lis(rt::words::kScale);
    ctx.f0 = Lfd(base, U32(ctx.r11 + Low(rt::words::kScale)));
    ctx.f13 = Lfs(base, U32(record + rt::RecordValue(j)));
    ctx.f0 = Fmul(ctx.f0, ctx.f13);
    return Frsp(ctx.f0);
}

// The record panel's nine slots for record j with `total`: `label`,
// `scaled` and `number` write one slot each.
template <typename LabelAt, typename ScaledAt, typename NumberAt>
void Panel(LabelAt label, ScaledAt scaled, NumberAt number) {
    label(10u, rt::text::kPanelA);
    label(11u, rt::text::kPanelB);
    label(12u, rt::text::kPanelC);
    label(4u, rt::text::kPanelD);
    label(5u, rt::text::kUnit);
    label(6u, rt::text::kUnit);
    scaled(7u);
    number(8u, true);
    number(9u, false);
}

// The panel of item 9 (fields of the item) for record j with `total`.
void ItemPanel(PPCContext& ctx, uint8_t* base, uint32_t j, uint32_t total, uint32_t site) {
    const uint32_t record = U32(ctx.r31);
    Panel([&](uint32_t slot, uint32_t id) { Label(ctx, base, rt::node::kRecordPanel, slot, id, site); },
          [&](uint32_t slot) {
              FloatText(ctx, base, rt::node::kRecordPanel, slot, rt::text::kScaled, Scaled(ctx, base, record, j),
                        site + 0x40);
          },
          [&](uint32_t slot, bool own) {
              const uint32_t n = own ? PPC_LOAD_U32(record + rt::RecordNumber(j)) : total;
              Number(ctx, base, rt::node::kRecordPanel, slot, n, site + 0x60);
          });
}

// The panel of the children of node (10, field) for record j with `total`:
// the node found first, each slot its child (UiMovie::Child) found anew.
void NodePanel(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t j, uint32_t total, uint32_t site) {
    const uint32_t record = U32(ctx.r31);
    NodeStep(ctx, base, ui::kFindNode, ctx.r30, rt::node::kPanels, field, site);
    ctx.r29 = U32(ctx.r3);                                                  // mr r29,r3
    const auto child = [&](uint32_t slot, uint32_t at) {
        ctx.r3 = U32(ctx.r29);                                              // mr r3,r29
        ctx.r4 = slot;                                                      // li r4,slot
        CallAddress(ctx, base, rt::callee::kChild, at);                     // bl UiMovie::Child
        ctx.r4 = U32(ctx.r3);                                               // mr r4,r3
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
    };
    Panel(
        [&](uint32_t slot, uint32_t id) {
            child(slot, site + 0x10);
            ctx.r5 = id;                                                    // li r5,id
            CallAddress(ctx, base, ui::kSetNodeText, site + 0x20);          // bl UiMovie::SetNodeText
        },
        [&](uint32_t slot) {
            child(slot, site + 0x30);
            ctx.r5 = rt::text::kScaled;                                     // li r5,2052
            ctx.f1 = Scaled(ctx, base, record, j);
            CallAddress(ctx, base, ui::kSetNodeText, site + 0x48);          // bl UiMovie::SetNodeText
        },
        [&](uint32_t slot, bool own) {
            child(slot, site + 0x58);
            ctx.r5 = SignWord(own ? PPC_LOAD_U32(record + rt::RecordNumber(j)) : total);
            CallAddress(ctx, base, rt::callee::kSetNodeTextFormatted, site + 0x64);  // bl SetNodeTextFormatted
        });
}

// A total shown on a page: 0 when the sum is negative.
uint32_t Shown(uint32_t sum) { return static_cast<int32_t>(sum) < 0 ? 0u : sum; }

// SetUpPanels and ShowRecord: r28 to r31 saved (the group walk, the movie,
// the record).
constexpr uint32_t kTextFrame = 128, kTextSaved = 4;

}  // namespace

// sub_82219210 RaceTally::IntroStep: the kind's intro (0-2) played; done once
// movie 6 is idle.
PPC_FUNC_IMPL(__imp__sub_82219210) {
    const uint32_t f = rt::fn::kIntroStep;
    IdleStep(ctx, base, f, "the race tally's intro step", [&] {
        if (KindPlays(ctx, base)) Play(ctx, base, U32(ctx.r11), f + 0x40);
    });
}

// sub_822192B0 RaceTally::FirstPageStep: animation 3 and the kind's first
// page (11 + kind) played and looped; done at once.
PPC_FUNC_IMPL(__imp__sub_822192B0) {
    const uint32_t f = rt::fn::kFirstPageStep;
    Transition(
        ctx, base, rt::kPointer, rt::kMovie, Done::kAtOnce, f, "the race tally's first page step",
        [&] {
            Play(ctx, base, rt::anim::kLoop, f + 0x44);
            Loop(ctx, base, rt::anim::kLoop, f + 0x54);
            if (KindPlays(ctx, base)) {
                Play(ctx, base, U32(ctx.r11 + rt::anim::kFirstPage), f + 0x78);
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rt::kKind));           // lwz r11,0(r31)
                Loop(ctx, base, U32(ctx.r11 + rt::anim::kFirstPage), f + 0x8C);
            }
        },
        kDone);
}

// sub_822195C0 RaceTally::FirstToSecondStep: the first page's loop stopped,
// animation 7 played; done when idle.
PPC_FUNC_IMPL(__imp__sub_822195C0) {
    const uint32_t f = rt::fn::kFirstToSecondStep;
    IdleStep(ctx, base, f, "the race tally's second page step", [&] {
        if (KindPlays(ctx, base)) Stop(ctx, base, U32(ctx.r11 + rt::anim::kFirstPage), f + 0x4C);
        Play(ctx, base, rt::anim::kFirstToSecond, f + 0x64);
    });
}

// sub_82219678 RaceTally::FirstToRecordsStep: the first page's loop stopped,
// animation 8 played; done when idle.
PPC_FUNC_IMPL(__imp__sub_82219678) {
    const uint32_t f = rt::fn::kFirstToRecordsStep;
    IdleStep(ctx, base, f, "the race tally's record page step", [&] {
        if (KindPlays(ctx, base)) Stop(ctx, base, U32(ctx.r11 + rt::anim::kFirstPage), f + 0x4C);
        Play(ctx, base, rt::anim::kFirstToRecords, f + 0x64);
    });
}

// sub_82219730 RaceTally::SecondToRecordsStep: animation 9; done when idle.
PPC_FUNC_IMPL(__imp__sub_82219730) {
    const uint32_t f = rt::fn::kSecondToRecordsStep;
    IdleStep(ctx, base, f, "the race tally's second to record page step",
             [&] { Play(ctx, base, rt::anim::kSecondToRecords, f + 0x40); });
}

// sub_8221A110 RaceTally::NextRecordStep: animation 10 played, the next
// record shown and counted; once idle the scroll nodes' floats (+68 of
// (-1, 9) and (-1, 10)) set from the title's words, and done.
PPC_FUNC_IMPL(__imp__sub_8221A110) {
    const uint32_t f = rt::fn::kNextRecordStep;
    Transition(
        ctx, base, rt::kPointer, rt::kMovie, Done::kWhenIdle, f, "the race tally's next record step",
        [&] {
            Play(ctx, base, rt::anim::kNextRecord, f + 0x40);
            ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
            Call(ctx, base, &sub_82219D00, f + 0x48);                       // bl RaceTally::ShowRecord
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rt::kShown));              // lwz r11,172(r31)
            ctx.r11 = U32(ctx.r11 + 1);                                     // addi r11,r11,1
            PPC_STORE_U32(U32(ctx.r31 + rt::kShown), U32(ctx.r11));         // stw r11,172(r31)
        },
        [&] {
            for (const auto [field, word] : {std::pair{rt::node::kScrollA, rt::words::kScrollA},
                                             std::pair{rt::node::kScrollB, rt::words::kScrollB}}) {
                NodeStep(ctx, base, ui::kFindNode, ctx.r29, ui::kTopLevel, field, f + 0x80);
                ctx.r11 = Lis(word);                                        // lis r11,-32256
                ctx.f0 = Lfs(base, U32(ctx.r11 + Low(word)));               // lfs f0,lo(r11)
                Stfs(base, U32(ctx.r3 + rt::node::kScrollWord), ctx.f0);    // stfs f0,68(r3)
            }
            return true;
        });
}

// sub_822193D8 RaceTally::FirstToEndStep: animation 3 and the first page's
// loop stopped, animation 4 played; done when idle.
PPC_FUNC_IMPL(__imp__sub_822193D8) {
    const uint32_t f = rt::fn::kFirstToEndStep;
    IdleStep(ctx, base, f, "the race tally's first page end step", [&] {
        Stop(ctx, base, rt::anim::kLoop, f + 0x40);
        if (KindPlays(ctx, base)) Stop(ctx, base, U32(ctx.r11 + rt::anim::kFirstPage), f + 0x60);
        Play(ctx, base, rt::anim::kFirstToEnd, f + 0x78);
    });
}

// sub_822194A0 RaceTally::SecondToEndStep: animation 3 stopped, 5 played.
PPC_FUNC_IMPL(__imp__sub_822194A0) {
    const uint32_t f = rt::fn::kSecondToEndStep;
    IdleStep(ctx, base, f, "the race tally's second page end step", [&] {
        Stop(ctx, base, rt::anim::kLoop, f + 0x40);
        Play(ctx, base, rt::anim::kSecondToEnd, f + 0x58);
    });
}

// sub_82219530 RaceTally::RecordsToEndStep: animation 3 stopped, 6 played.
PPC_FUNC_IMPL(__imp__sub_82219530) {
    const uint32_t f = rt::fn::kRecordsToEndStep;
    IdleStep(ctx, base, f, "the race tally's record page end step", [&] {
        Stop(ctx, base, rt::anim::kLoop, f + 0x40);
        Play(ctx, base, rt::anim::kRecordsToEnd, f + 0x58);
    });
}

// sub_822197A8 RaceTally::SetUpPanels(r3 record): the first page (item 7),
// the second (item 8) and record 0's panel (item 9). T1 = +164 + +16, T2 =
// T1 + +20, T3 = T2 + record 0's number, each shown as 0 when negative.
PPC_FUNC_IMPL(__imp__sub_822197A8) {
    const uint32_t f = rt::fn::kSetUpPanels;
    guest_frames::Open(ctx, base, kTextFrame, kTextSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + rt::kMovie));                      // lwz r30,180(r31)
    const auto word = [&](uint32_t at) { return PPC_LOAD_U32(U32(ctx.r31 + at)); };
    const uint32_t t1 = U32(word(rt::kBonus) + word(rt::kBase));            // add
    const uint32_t t2 = U32(t1 + word(rt::kSecond));                        // add
    const uint32_t t3 = U32(t2 + word(rt::RecordNumber(0)));                // add
    namespace nd = rt::node;
    Group(ctx, base, nd::kFirstPage, 0, rt::text::kFirstLabels, true, f + 0x40);
    Group(ctx, base, nd::kFirstPage, 2, rt::text::kUnit, false, f + 0x90);
    Number(ctx, base, nd::kFirstPage, 8, word(rt::kFirstA), f + 0xE0);
    Number(ctx, base, nd::kFirstPage, 9, word(rt::kFirstB), f + 0xF4);
    FloatText(ctx, base, nd::kFirstPage, 10, rt::text::kFirstValue, Lfs(base, U32(ctx.r31 + rt::kFirstValue)),
              f + 0x10C);
    Number(ctx, base, nd::kFirstPage, 11, word(rt::kBase), f + 0x120);
    Number(ctx, base, nd::kFirstPage, 12, Shown(t1), f + 0x13C);
    Label(ctx, base, nd::kSecondPage, 5, rt::text::kSecondLabel, f + 0x150);
    Group(ctx, base, nd::kSecondPage, 3, rt::text::kUnit, false, f + 0x160);
    Number(ctx, base, nd::kSecondPage, 6, word(rt::kSecond), f + 0x1B0);
    Number(ctx, base, nd::kSecondPage, 7, Shown(t2), f + 0x1CC);
    ItemPanel(ctx, base, 0, Shown(t3), f + 0x1E0);
    guest_frames::Close(ctx, base, kTextFrame, kTextSaved);
}

// sub_82219D00 RaceTally::ShowRecord(r3 record): with k records revealed,
// panel (10, 0) record k with the running total, panel (10, 1) and item 9
// record k + 1 with the total and that record's number; then the number
// added to the running total (never clamped).
PPC_FUNC_IMPL(__imp__sub_82219D00) {
    const uint32_t f = rt::fn::kShowRecord;
    guest_frames::Open(ctx, base, kTextFrame, kTextSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + rt::kMovie));                      // lwz r30,180(r31)
    const uint32_t k = PPC_LOAD_U32(U32(ctx.r31 + rt::kShown));             // lwz r28,172(r31)
    const uint32_t total = PPC_LOAD_U32(U32(ctx.r31 + rt::kTotal));         // lwz r11,168(r31)
    const uint32_t next = U32(total + PPC_LOAD_U32(U32(ctx.r31 + rt::RecordNumber(k + 1))));
    NodePanel(ctx, base, 0, k, total, f + 0x40);
    NodePanel(ctx, base, 1, k + 1, next, f + 0x140);
    ItemPanel(ctx, base, k + 1, next, f + 0x240);
    PPC_STORE_U32(U32(ctx.r31 + rt::kTotal), next);                         // stw r11,168(r31)
    guest_frames::Close(ctx, base, kTextFrame, kTextSaved);
}
