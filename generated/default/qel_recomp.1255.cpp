// Translated functions: the race tally of movie 6 (212 bytes, pointer at
// 0x826D8500): its block taken with the race UI and given back with it, its
// opening from the race state's 168 bytes, its screen run and its
// per-frame update, and its five screens. The steps and the texts are in
// qel_recomp.1256.cpp.
#include <cstdint>

#include "guest/indirect_call.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/race_results.h"
#include "records/race_tally.h"

PPC_FUNC(sub_822197A8);  // RaceTally::SetUpPanels

namespace rt = race_tally;
namespace ls = race_results::list;
namespace ui = race_results_steps::ui;
namespace c2 = race_results::callee2;

using namespace ppc_ops;
using race_results_steps::CallAddress;
using race_results_steps::NodeStep;
using race_results_steps::PadPressed;
using race_results_steps::PlayUi;
using race_results_steps::SwitchScreen;

namespace {

// Open and the screens: r31 saved; the movie id word at 80(r1).
constexpr uint32_t kFrame = 112, kSaved = 1, kIdWord = 80;

// The first page's choice: the record page when record 0's value is above
// the title's threshold (false when either is not a number).
bool RecordPageFollows(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(rt::words::kThreshold);                                   // lis r11,-32256
    ctx.f0 = Lfs(base, U32(ctx.r11 + Low(rt::words::kThreshold)));          // lfs f0,2612(r11)
    ctx.f13 = Lfs(base, U32(ctx.r31 + rt::RecordValue(0)));                 // lfs f13,24(r31)
    return ctx.f13 > ctx.f0;                                                // fcmpu cr6,f13,f0; ble cr6
}

// Action 159, else 158, of player 0's pad; on either the advance sound.
bool Advanced(PPCContext& ctx, uint8_t* base, uint32_t function) {
    bool pressed = PadPressed(ctx, base, 0, rt::kSelect, function + 0x3C);
    if (!pressed) pressed = PadPressed(ctx, base, 0, rt::kBack, function + 0x6C);
    if (pressed) PlayUi(ctx, base, rt::kAdvanceCue, function + 0x78);
    return pressed;
}

void Switch(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t step, uint32_t site) {
    SwitchScreen(ctx, base, U32(ctx.r31 + rt::kSwitch), screen, step, ls::kNone, site);
}

// A screen's frame: r31 the record; the screen answers 0.
template <typename Body>
void Screen(PPCContext& ctx, uint8_t* base, Body body) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    body();
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_82219138 RaceMenus::AllocBuffer: the tally's 212-byte record taken
// from VirtualAlloc (commit, read-write) and its address kept at 0x826D8500.
PPC_FUNC_IMPL(__imp__sub_82219138) {
    guest_frames::Open(ctx, base, kFrame, 0);
    race_end_steps::TakeBlock(ctx, base, rt::kRecordBytes, rt::kPointer, "race tally's record",
                              rt::fn::kAllocBuffer + 0x1C);
    guest_frames::Close(ctx, base, kFrame, 0);
}

// sub_82219170 RaceMenus::FreeBuffer: a record kept at 0x826D8500 given back
// (VirtualFree, size 0, release) and the pointer cleared; none, nothing.
PPC_FUNC_IMPL(__imp__sub_82219170) {
    ctx.r11 = Lis(rt::kPointer);                                            // lis r11,-32147
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Low(rt::kPointer)));                // lwz r3,-31488(r11)
    if (U32(ctx.r3) == 0) return;                                           // cmpwi cr6,r3,0; beqlr cr6
    guest_frames::Open(ctx, base, kFrame, 0);
    ctx.r5 = rt::callee::kRelease;                                          // lis r5,0; ori r5,r5,32768
    ctx.r4 = 0;                                                             // li r4,0
    CallAddress(ctx, base, rt::callee::kVirtualFree, rt::fn::kFreeBuffer + 0x2C);  // bl VirtualFree
    ctx.r11 = Lis(rt::kPointer);                                            // lis r11,-32147
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(ctx.r11 + Low(rt::kPointer)), U32(ctx.r10));          // stw r10,-31488(r11)
    guest_frames::Close(ctx, base, kFrame, 0);
}

// sub_8221A1F0 DayReport::Open (RaceTally::Open)(r3 record, r4 source): the
// source's 168 bytes copied; movie 6 found, kept at +180 and its pose reset;
// the switch record cleared and switched through step 0 to screen 0; the
// texts filled; the running total +16 + +20 + +164 + record 0's number (0
// when negative) and no record revealed; a kind 0-2 written to +108 of node
// (-1, 11).
PPC_FUNC_IMPL(__imp__sub_8221A1F0) {
    const uint32_t f = rt::fn::kOpen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    for (uint32_t k = 0; k < rt::kSourceBytes; k += 4) {                    // lwz r11,k(r4); stw r11,k(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r4 + k));
        PPC_STORE_U32(U32(ctx.r31 + k), U32(ctx.r11));
    }
    race_end_steps::FindMovie(ctx, base, rt::kMovieId, kIdWord, f + 0x3C);
    PPC_STORE_U32(U32(ctx.r31 + rt::kMovie), U32(ctx.r3));                  // stw r3,180(r31)
    CallAddress(ctx, base, ui::kResetPose, f + 0x48);                       // bl UiMovie::ResetPose
    ctx.r4 = 1;                                                             // li r4,1
    ctx.r3 = U32(ctx.r31 + rt::kSwitch);                                    // addi r3,r31,184
    CallAddress(ctx, base, c2::kMenuListClear, f + 0x54);                   // bl MenuList::Clear
    Switch(ctx, base, 0, 0, f + 0x68);
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_822197A8, f + 0x70);                               // bl RaceTally::SetUpPanels
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rt::kBase));                       // lwz r11,16(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + rt::kSecond));                     // lwz r10,20(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31 + rt::kBonus));                       // lwz r9,164(r31)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r31 + rt::RecordNumber(0)));              // lwz r8,28(r31)
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                       // add r11,r11,r10
    ctx.r11 = U32(ctx.r11 + ctx.r9);                                        // add r11,r11,r9
    ctx.r11 = U32(ctx.r11 + ctx.r8);                                        // add r11,r11,r8
    if (S32(ctx.r11) < 0) ctx.r11 = 0;                                      // cmpwi cr6,r11,0; bge cr6; li r11,0
    PPC_STORE_U32(U32(ctx.r31 + rt::kTotal), U32(ctx.r11));                 // stw r11,168(r31)
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(ctx.r31 + rt::kShown), U32(ctx.r10));                 // stw r10,172(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rt::kKind));                       // lwz r11,0(r31)
    if (U32(ctx.r11) < rt::kKinds) {                                        // cmplwi cr6,r11,2; bgt cr6
        NodeStep(ctx, base, ui::kFindNode, PPC_LOAD_U32(U32(ctx.r31 + rt::kMovie)), ui::kTopLevel,
                 rt::node::kKindNode, f + 0xC4);                            // bl UiMovie::FindNode
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rt::kKind));                   // lwz r11,0(r31)
        PPC_STORE_U32(U32(ctx.r3 + rt::node::kKindWord), U32(ctx.r11));     // stw r11,108(r3)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221A090 DayReport::Update (RaceTally::RunScreen)(r3 record) -> r3: 0
// while a step runs (no screen), else the current screen's answer.
PPC_FUNC_IMPL(__imp__sub_8221A090) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + rt::kSwitch + ls::kScreen));        // lwz r11,184(r3)
    if (U32(ctx.r11) == ls::kNone) {                                        // cmpwi cr6,r11,-1; bne cr6
        ctx.r3 = 0;                                                         // li r3,0
        return;                                                             // blr
    }
    guest_frames::Open(ctx, base, kFrame, 0);
    // slwi; lwzx; mtctr; bctrl. A screen past the table goes to the resolver
    // as the unknown target 0, which fails loudly.
    const uint32_t count = sizeof(rt::fn::kScreens) / sizeof(rt::fn::kScreens[0]);
    const uint32_t target = U32(ctx.r11) < count ? rt::fn::kScreens[U32(ctx.r11)] : 0u;
    ctx.r11 = target;
    ctx.ctr = target;
    ctx.lr = rt::fn::kRunScreen + 0x3C;
    guest::CallIndirect(ctx, base, target);                                 // bctrl
    guest_frames::Close(ctx, base, kFrame, 0);
}

// sub_8221A2F8 DayReport::Draw (RaceTally::Update)(r3 record): with no step
// running movie 6 drawn, otherwise the step run with its start word (+208)
// and its answer handed to MenuList::ClearSelection.
PPC_FUNC_IMPL(__imp__sub_8221A2F8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    race_end_steps::StepOrDraw(ctx, base, rt::fn::kSteps, sizeof(rt::fn::kSteps) / sizeof(rt::fn::kSteps[0]),
                               rt::kSwitch, rt::kMovie, rt::fn::kUpdate + 0x30);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822191D0 RaceTally::IntroScreen(r3 record): on to the first page
// through step 1.
PPC_FUNC_IMPL(__imp__sub_822191D0) {
    Screen(ctx, base, [&] { Switch(ctx, base, 1, 1, rt::fn::kIntroScreen + 0x24); });
}

// sub_82219A78 RaceTally::FirstPage(r3 record): on action 159 or 158 the
// second page (+20 above 0, step 2), else the record page (record 0's value
// above the threshold, step 3), else the end (step 6).
PPC_FUNC_IMPL(__imp__sub_82219A78) {
    const uint32_t f = rt::fn::kFirstPage;
    Screen(ctx, base, [&] {
        if (!Advanced(ctx, base, f)) return;
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rt::kSecond));                 // lwz r11,20(r31)
        if (S32(ctx.r11) > 0) {                                             // cmpwi cr6,r11,0; ble cr6
            Switch(ctx, base, 2, 2, f + 0x98);
        } else if (RecordPageFollows(ctx, base)) {
            Switch(ctx, base, 3, 3, f + 0xC0);
        } else {
            Switch(ctx, base, 4, 6, f + 0xD4);
        }
    });
}

// sub_82219B60 RaceTally::SecondPage(r3 record): on action 159 or 158 the
// record page (step 4) or the end (step 7), by record 0's value.
PPC_FUNC_IMPL(__imp__sub_82219B60) {
    const uint32_t f = rt::fn::kSecondPage;
    Screen(ctx, base, [&] {
        if (!Advanced(ctx, base, f)) return;
        if (RecordPageFollows(ctx, base)) {
            Switch(ctx, base, 3, 4, f + 0xA4);
        } else {
            Switch(ctx, base, 4, 7, f + 0xB8);
        }
    });
}

// sub_82219C30 RaceTally::RecordPage(r3 record): on action 159 or 158 the
// next record (step 5) while +160 is above +172, else the end (step 8).
PPC_FUNC_IMPL(__imp__sub_82219C30) {
    const uint32_t f = rt::fn::kRecordPage;
    Screen(ctx, base, [&] {
        if (!Advanced(ctx, base, f)) return;
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rt::kCount));                  // lwz r11,160(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + rt::kShown));                  // lwz r10,172(r31)
        if (S32(ctx.r11) > S32(ctx.r10)) {                                  // cmpw cr6,r11,r10; ble cr6
            Switch(ctx, base, 3, 5, f + 0x9C);
        } else {
            Switch(ctx, base, 4, 8, f + 0xB0);
        }
    });
}
