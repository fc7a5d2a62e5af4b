// Translated functions: the in-race dialog's message and question screens.
// The message screen counts the message's ticks, moves the device check on
// by itself after 45, and on a confirm closes the dialog or moves to the
// next step of the replay save; the question screen updates the question
// list, plays the highlight step when the selection moved and on a confirm
// acts on the item chosen for the question shown. Both answer 0. Return
// addresses the title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_dialog_steps.h"
#include "records/race_dialog.h"
#include "records/race_dialog_questions.h"
#include "records/save_status.h"

namespace dl = race_dialog::dialog;
namespace dq = race_dialog_questions;
namespace rds = race_dialog_steps;
namespace ss = save_status;

using namespace ppc_ops;
using race_results_steps::CallAddress;

namespace {

// r28 keeps the item chosen.
constexpr uint32_t kQuestionSaved = 4;

// li r3,cue; bl Sounds::PlayUi.
void PlayUi(PPCContext& ctx, uint8_t* base, uint32_t cue, uint32_t site) {
    ctx.r3 = cue;
    CallAddress(ctx, base, dq::callee::kPlayUi, site);
}

// mr r3,r29; bl MenuList::FirstActionFired: the confirm of this tick.
bool Confirmed(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = U32(ctx.r29);
    CallAddress(ctx, base, dq::callee::kFirstActionFired, site);
    return U32(ctx.r3) != 0;                                                // cmpwi r3,0; beq
}

// The device check's screen, after asking for a device: li r4,3; li r5,-1;
// li r6,-1; bl MenuList::SwitchScreen; li r3,0; bl SaveStatus::Call4.
void ToDeviceScreen(PPCContext& ctx, uint8_t* base, uint32_t site) {
    rds::GoTo(ctx, base, dq::screen::kDevice, site);
    rds::Ask(ctx, base, ss::kCall4, site + 8);
}

}  // namespace

// sub_82217E20 RaceDialog::MessageScreen(): screen 0.
PPC_FUNC_IMPL(__imp__sub_82217E20) {
    const uint32_t f = dq::fn::kMessageScreen;
    guest_frames::Open(ctx, base, dq::kFrame, dq::kSaved);
    rds::LoadRecords(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dl::kFrames);                     // lwz r11,24(r31)
    ctx.r11 = U32(ctx.r11 + 1);                                             // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r31) + dl::kFrames, U32(ctx.r11));                // stw r11,24(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + dl::kMessage);                    // lwz r10,12(r31)
    if (S32(ctx.r11) >= static_cast<int32_t>(dq::kDeviceCheckTicks) &&      // cmpwi r11,45; blt
        U32(ctx.r10) == dq::code::kDeviceCheck) {                           // cmpwi r10,3; bne
        ToDeviceScreen(ctx, base, f + 0x5C);
        return rds::Leave(ctx, base, dq::kSaved);
    }
    if (!Confirmed(ctx, base, f + 0x70)) return rds::Leave(ctx, base, dq::kSaved);
    PlayUi(ctx, base, 0, f + 0x7C);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dl::kMessage);                    // lwz r11,12(r31)
    switch (U32(ctx.r11)) {
    case dq::code::kNoDevice:
    case dq::code::kSaved:
    case dq::code::kNotice:
        rds::Close(ctx, base, f + 0xC4);
        break;
    case dq::code::kDeviceCheck:
        ToDeviceScreen(ctx, base, f + 0xDC);
        break;
    case dq::code::kNoRoom:
    case dq::code::kFailed:
        rds::Reopen(ctx, base, dq::screen::kQuestion, dq::code::kAskGiveUp, dq::layout::kQuestion, f + 0xF8);
        break;
    default:
        break;
    }
    rds::Leave(ctx, base, dq::kSaved);
}

// sub_82217F40 RaceDialog::QuestionScreen(): screen 1.
PPC_FUNC_IMPL(__imp__sub_82217F40) {
    const uint32_t f = dq::fn::kQuestionScreen;
    guest_frames::Open(ctx, base, dq::kFrame, kQuestionSaved);
    rds::LoadRecords(ctx, base);
    ctx.r3 = U32(ctx.r29);                                                  // mr r3,r29
    CallAddress(ctx, base, dq::callee::kListUpdate, f + 0x28);              // bl MenuList::Update
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + 24);                              // lwz r11,24(r29)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        rds::SwitchScreen(ctx, base, dq::screen::kQuestion, dq::step::kMove, dq::step::kNone, f + 0x44);
        PlayUi(ctx, base, 4, f + 0x4C);
        return rds::Leave(ctx, base, kQuestionSaved);
    }
    if (!Confirmed(ctx, base, f + 0x5C)) return rds::Leave(ctx, base, kQuestionSaved);
    ctx.r3 = U32(ctx.r29);                                                  // mr r3,r29
    CallAddress(ctx, base, dq::callee::kGetSelection, f + 0x6C);            // bl MenuList::GetSelection
    ctx.r28 = U32(ctx.r3);                                                  // mr r28,r3
    PlayUi(ctx, base, 0, f + 0x78);
    const bool first = U32(ctx.r28) == 0;                                   // cmpwi r28,0; bne
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dl::kMessage);                    // lwz r11,12(r31)
    switch (U32(ctx.r11)) {
    case dq::code::kAskNew:
        if (first) rds::GoTo(ctx, base, dq::screen::kRoom, f + 0xC0);
        else rds::Reopen(ctx, base, dq::screen::kQuestion, dq::code::kAskGiveUp, dq::layout::kQuestion, f + 0xD8);
        break;
    case dq::code::kAskDevice:
        if (first) ToDeviceScreen(ctx, base, f + 0xF8);
        else rds::Reopen(ctx, base, dq::screen::kQuestion, dq::code::kAskGiveUp, dq::layout::kQuestion, f + 0x118);
        break;
    case dq::code::kAskOverwrite:
        if (first) {
            rds::PrepareWait(ctx, base, dq::code::kSaveWait, f + 0x14C);
            rds::SetStatus(ctx, base, dl::kOverwrite, dq::overwrite::kNotStarted);  // li r11,0; stw r11,8(r31)
            // qel-fix: the title deleted the chosen replay here, before the new
            // one was written, so a failed write lost it; the wait writes the
            // new replay under the id first and removes the old one's own
            // file only after that write succeeded.
        } else {
            rds::Reopen(ctx, base, dq::screen::kQuestion, dq::code::kAskGiveUp, dq::layout::kQuestion, f + 0x17C);
        }
        break;
    case dq::code::kAskGiveUp:
        if (first) rds::Close(ctx, base, f + 0x19C);
        else rds::PrepareWait(ctx, base, dq::code::kRebuildWait, f + 0x1B8);
        break;
    case dq::code::kAskNoDevice:
        if (first) rds::Close(ctx, base, f + 0x1D4);
        else ToDeviceScreen(ctx, base, f + 0x1E8);
        break;
    case dq::code::kQuestion:
        rds::SetStatus(ctx, base, dl::kResult, first ? 1 : 0);              // li r11,1 / li r11,0; stw r11,0(r31)
        rds::Close(ctx, base, f + 0x210);
        break;
    default:
        break;
    }
    rds::Leave(ctx, base, kQuestionSaved);
}
