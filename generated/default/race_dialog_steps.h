// The steps the in-race dialog's screens and open operations share: the
// three records' pointers, the switches among screens (at once, through the
// closing and opening steps, to the finished screen, into a wait) and the
// calls of the save-status queries for player 0.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_dialog.h"
#include "records/race_dialog_questions.h"

namespace race_dialog_steps {

namespace dl = race_dialog::dialog;
namespace dq = race_dialog_questions;
using ppc_ops::U32;
using race_results_steps::CallAddress;

static_assert(ppc_ops::Built(dl::kList) == dl::kList && ppc_ops::Built(dl::kSwitch) == dl::kSwitch &&
              ppc_ops::Built(dl::kStatus) == dl::kStatus);

// lis r11,-32146; lwz r31,-31492(r11): the status; lwz r30,-31496(r11): the
// switch record; lwz r29,-31500(r11): the question list.
inline void LoadRecords(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = ppc_ops::Lis(dl::kStatus);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(dl::kStatus)));
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(dl::kSwitch)));
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(dl::kList)));
}

// mr r3,r30; li r4,screen; li r5,step; li r6,queued; bl MenuList::SwitchScreen.
inline void SwitchScreen(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t step, uint32_t queued,
                         uint32_t site) {
    ctx.r3 = U32(ctx.r30);
    ctx.r4 = ppc_ops::SignWord(screen);
    ctx.r5 = ppc_ops::SignWord(step);
    ctx.r6 = ppc_ops::SignWord(queued);
    CallAddress(ctx, base, dq::callee::kSwitchScreen, site);
}

// The screen entered at once.
inline void GoTo(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t site) {
    SwitchScreen(ctx, base, screen, dq::step::kNone, dq::step::kNone, site);
}

// li r11,value; stw r11,offset(r31).
inline void SetStatus(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t value) {
    ctx.r11 = ppc_ops::SignWord(value);
    PPC_STORE_U32(U32(ctx.r31) + offset, U32(ctx.r11));
}

// The box closes, takes the layout and text of `code` and opens again on
// `screen`.
inline void Reopen(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t code, uint32_t layout, uint32_t site) {
    SwitchScreen(ctx, base, screen, dq::step::kClose, dq::step::kOpen, site);
    SetStatus(ctx, base, dl::kMessage, code);
    SetStatus(ctx, base, dl::kNextLayout, layout);
}

// The box closes and the finished screen answers.
inline void Close(PPCContext& ctx, uint8_t* base, uint32_t site) {
    SwitchScreen(ctx, base, dq::screen::kFinished, dq::step::kClose, dq::step::kNone, site);
}

// The wait of `code`, its count from 0: li r11,0; stw r11,24(r31); the
// switch through the closing and opening steps; the code and the wait
// layout.
inline void PrepareWait(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t site) {
    SetStatus(ctx, base, dl::kFrames, 0);
    SwitchScreen(ctx, base, dq::screen::kWait, dq::step::kClose, dq::step::kOpen, site);
    SetStatus(ctx, base, dl::kMessage, code);
    SetStatus(ctx, base, dl::kNextLayout, dq::layout::kWait);
}

// li r3,argument; bl `query`: its answer.
inline uint32_t Ask(PPCContext& ctx, uint8_t* base, uint32_t query, uint32_t site, uint32_t argument = 0) {
    ctx.r3 = argument;
    CallAddress(ctx, base, query, site);
    return U32(ctx.r3);
}

// A screen's end: li r3,0 and the frame of `saved` registers closed.
inline void Leave(PPCContext& ctx, uint8_t* base, unsigned saved) {
    ctx.r3 = 0;
    guest_frames::Close(ctx, base, dq::kFrame, saved);
}

}  // namespace race_dialog_steps
