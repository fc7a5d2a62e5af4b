// The steps the save and load screen's flows share: the records' pointers,
// the moves between steps (move, jump, reopen, exit), the opening's list
// set-up, the confirm of a question or message step, the tick counter, the
// save status calls for a player, the text setters and the result message.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/message_tables.h"
#include "records/save_load_flows.h"
#include "records/saves.h"

PPC_FUNC(sub_821103F0);  // Sounds::PlayUi
PPC_FUNC(sub_8220BAC0);  // MenuList::Init
PPC_FUNC(sub_8220C1E0);  // MenuList::Update
PPC_FUNC(sub_8220BC20);  // MenuList::GetSelection
PPC_FUNC(sub_8220BD50);  // MenuList::FirstActionFired
PPC_FUNC(sub_8228F9B0);  // SaveStatus::Call4
PPC_FUNC(sub_8228F9E8);  // SaveStatus::DeviceState
PPC_FUNC(sub_8228FA20);  // SaveStatus::Call44
PPC_FUNC(sub_8228FA58);  // SaveStatus::Call48
PPC_FUNC(sub_8228FA90);  // SaveStatus::Call8
PPC_FUNC(sub_8228FAC8);  // SaveStatus::Call32
PPC_FUNC(sub_8228FB00);  // SaveStatus::SaveSystemData
PPC_FUNC(sub_8228FBC0);  // SaveStatus::LoadSystemData
PPC_FUNC(sub_8228FC50);  // SaveStatus::CheckRoom
PPC_FUNC(sub_8228FD50);  // SaveStatus::FindSystemSave
PPC_FUNC(sub_825A7410);  // memcpy

namespace save_load_flow_steps {

namespace fl = save_load_flows;
namespace st = save_load_screen::step;
namespace pr = save_load_screen::params;
using ppc_ops::Join;
using ppc_ops::Lis;
using ppc_ops::Low;
using ppc_ops::U32;

// A step's frame: r31 the parameters, r30 the step record, r29 the queue
// (or the player), r28 spare.
inline constexpr uint32_t kFrame = 112;
inline constexpr unsigned kSaved = 4;

// lis r11,hi; lwz r31,lo(r11): the parameter record.
inline void LoadParams(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(save_load_screen::statics::kParams);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11) + Low(save_load_screen::statics::kParams));
}
// lis r11,hi; lwz r30,lo(r11): the step record.
inline void LoadStep(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(save_load_screen::statics::kStep);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11) + Low(save_load_screen::statics::kStep));
}
// The records into r31 and r30 (the frame is open).
inline void LoadRecords(PPCContext& ctx, uint8_t* base) {
    LoadParams(ctx, base);
    LoadStep(ctx, base);
}

inline uint32_t Param(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    return PPC_LOAD_U32(U32(ctx.r31) + offset);  // lwz rN,offset(r31)
}
inline void SetParam(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t value) {
    ctx.r11 = value;                                     // li r11,value
    PPC_STORE_U32(U32(ctx.r31) + offset, U32(ctx.r11));  // stw r11,offset(r31)
}

// Move to step X with transition T and queued Q: +12 = T, +16 = Q, +4 = X,
// +0 = -1 (r30 the step record).
inline void MoveTo(PPCContext& ctx, uint8_t* base, uint32_t next, uint32_t transition,
                   uint32_t queued = fl::transition::kNone) {
    ctx.r11 = transition;                                      // li r11,T
    PPC_STORE_U32(U32(ctx.r30) + st::kPlaying, U32(ctx.r11));  // stw r11,12(r30)
    ctx.r10 = queued;                                          // li r10,Q
    PPC_STORE_U32(U32(ctx.r30) + st::kQueued, U32(ctx.r10));   // stw r10,16(r30)
    ctx.r9 = next;                                             // li r9,X
    PPC_STORE_U32(U32(ctx.r30) + st::kNext, U32(ctx.r9));      // stw r9,4(r30)
    ctx.r8 = fl::step::kNone;                                  // li r8,-1
    PPC_STORE_U32(U32(ctx.r30) + st::kCurrent, U32(ctx.r8));   // stw r8,0(r30)
}

// Jump to step X: +0 = X, +12 = +16 = -1.
inline void Jump(PPCContext& ctx, uint8_t* base, uint32_t next) {
    ctx.r11 = next;                                            // li r11,X
    PPC_STORE_U32(U32(ctx.r30) + st::kCurrent, U32(ctx.r11));  // stw r11,0(r30)
    ctx.r10 = fl::transition::kNone;                           // li r10,-1
    PPC_STORE_U32(U32(ctx.r30) + st::kPlaying, U32(ctx.r10));  // stw r10,12(r30)
    PPC_STORE_U32(U32(ctx.r30) + st::kQueued, U32(ctx.r10));   // stw r10,16(r30)
}

// Reopen with code K and layout L at step X through the flow's opening O:
// the close queued before O; +12 = K, +20 = L.
inline void Reopen(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t layout, uint32_t next, uint32_t open) {
    MoveTo(ctx, base, next, fl::transition::kClose, open);
    SetParam(ctx, base, pr::kMessageCode, code);
    SetParam(ctx, base, pr::kLayoutNext, layout);
}

// Exit: the close, then the flow's exit step.
inline void Exit(PPCContext& ctx, uint8_t* base, uint32_t exit) { MoveTo(ctx, base, exit, fl::transition::kClose); }

// bl target, for a callee reached by its guest address.
using race_results_steps::CallAddress;

// li r3,id; bl SaveLoadScreen::SetMessageText / SetQuestionText.
inline void MessageText(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    ctx.r3 = id;
    CallAddress(ctx, base, fl::callee::kSetMessageText, site);
}
inline void QuestionText(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    ctx.r3 = id;
    CallAddress(ctx, base, fl::callee::kSetQuestionText, site);
}

// li r3,cue; bl Sounds::PlayUi.
inline void PlayUi(PPCContext& ctx, uint8_t* base, uint32_t cue, uint32_t site) {
    ctx.r3 = cue;
    ppc_ops::Call(ctx, base, &sub_821103F0, site);
}

// The opening's list set-up: MenuList::Init(list, 1, 1, 0, 154, 153, 155,
// 156, 159, 158), the last two in the frame's argument words.
inline void ListSetUp(PPCContext& ctx, uint8_t* base, uint32_t site) {
    namespace ls = fl::list_setup;
    ctx.r11 = ls::kFirst;                                                         // li r11,159
    PPC_STORE_U32(U32(ctx.r1) + ls::kNinthArgument, U32(ctx.r11));                // stw r11,84(r1)
    ctx.r11 = ls::kSecond;                                                        // li r11,158
    PPC_STORE_U32(U32(ctx.r1) + ls::kTenthArgument, U32(ctx.r11));                // stw r11,92(r1)
    ctx.r11 = Lis(save_load_screen::statics::kList);                              // lis r11,hi
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(save_load_screen::statics::kList));  // lwz r3,lo(r11)
    ctx.r4 = ls::kCount;                                                          // li r4,1
    ctx.r5 = ls::kRows;                                                           // li r5,1
    ctx.r6 = ls::kWrap;                                                           // li r6,0
    ctx.r7 = ls::kNext;                                                           // li r7,154
    ctx.r8 = ls::kPrevious;                                                       // li r8,153
    ctx.r9 = ls::kLeft;                                                           // li r9,155
    ctx.r10 = ls::kRight;                                                         // li r10,156
    ppc_ops::Call(ctx, base, &sub_8220BAC0, site);                                // bl MenuList::Init
}

// lis r11,hi; lwz r3,lo(r11): the screen's list.
inline void LoadList(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(save_load_screen::statics::kList);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + Low(save_load_screen::statics::kList));
}

// The confirm of a message step: MenuList::FirstActionFired(list); when it
// fired, Sounds::PlayUi(0). True when it fired.
inline bool Confirmed(PPCContext& ctx, uint8_t* base, uint32_t site) {
    LoadList(ctx, base);
    ppc_ops::Call(ctx, base, &sub_8220BD50, site);  // bl MenuList::FirstActionFired
    if ((ctx.r3 & 0xFF) == 0) return false;         // clrlwi. r11,r3,24; beq
    PlayUi(ctx, base, fl::kSoundConfirm, site + 8);
    return true;
}

// The head of a question step: MenuList::Update(list), then the confirm;
// the selected item in r28 when it fired.
inline bool QuestionConfirmed(PPCContext& ctx, uint8_t* base, uint32_t site) {
    LoadList(ctx, base);
    ppc_ops::Call(ctx, base, &sub_8220C1E0, site);  // bl MenuList::Update
    if (!Confirmed(ctx, base, site + 12)) return false;
    LoadList(ctx, base);
    ppc_ops::Call(ctx, base, &sub_8220BC20, site + 28);  // bl MenuList::GetSelection
    ctx.r28 = U32(ctx.r3);                               // mr r28,r3
    return true;
}

// The tail of a question step: a row moved in the last update plays sound 4
// and moves to the same step with the highlight's transition.
inline void QuestionMoved(PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t site) {
    LoadList(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + fl::kListRowStep);  // lwz r11,24(r3)
    if (U32(ctx.r11) == 0) return;                           // cmpwi r11,0; beq
    PlayUi(ctx, base, fl::kSoundMove, site);
    MoveTo(ctx, base, self, fl::transition::kMove);
}

// The tick counter +24 counted up by one; its new value.
inline uint32_t CountTick(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pr::kTicks);       // lwz r11,24(r31)
    ctx.r11 = U32(ctx.r11 + 1);                              // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r31) + pr::kTicks, U32(ctx.r11));  // stw r11,24(r31)
    return U32(ctx.r11);
}

// li r3,player (or mr r3,rN); bl SaveStatus::...: the answer.
inline uint32_t Status(PPCContext& ctx, uint8_t* base, PPCFunc* query, uint32_t player, uint32_t site) {
    ctx.r3 = player;
    ppc_ops::Call(ctx, base, query, site);
    return U32(ctx.r3);
}

// The result message (parameters 0, 0) appended to the game message queue
// r29, then the pending state 9.
inline void Finish(PPCContext& ctx, uint8_t* base, bool post, uint32_t message) {
    if (post) game_core::PostMessage(base, U32(ctx.r29), message, 0, 0);
    SetParam(ctx, base, pr::kPendingState, save_load_screen::state::kIdle);
}

// Jump to the device wait `next` and SaveStatus::Call4(player): the device
// selection starts.
inline void SelectDevice(PPCContext& ctx, uint8_t* base, uint32_t next, uint32_t player, uint32_t site) {
    Jump(ctx, base, next);
    Status(ctx, base, &sub_8228F9B0, player, site);  // bl SaveStatus::Call4
}

// The head of a message step: +24 counted; code `auto_code` from 45 ticks
// starts the device selection (jump `device_wait`) without asking the
// confirm. True when the step goes on to its confirm.
inline bool MessageHead(PPCContext& ctx, uint8_t* base, uint32_t auto_code, uint32_t device_wait, uint32_t player,
                        uint32_t site) {
    const uint32_t ticks = CountTick(ctx, base);
    if (Param(ctx, base, pr::kMessageCode) == auto_code &&
        ppc_ops::S32(ticks) >= static_cast<int32_t>(fl::kMessageTicks)) {
        SelectDevice(ctx, base, device_wait, player, site);
        return false;
    }
    return true;
}

// One move of a device wait or a failed load's check: reopen `code` in
// `layout` at `step`.
struct Reopening {
    uint32_t code, layout, step;
};

// A device wait: nothing while the selection runs (state 4); then no device
// chosen reopens `none`, a device `chosen` (with +24 = 0 when `count`).
inline void DeviceWait(PPCContext& ctx, uint8_t* base, uint32_t player, Reopening none, Reopening chosen, bool count,
                       uint32_t open, uint32_t site) {
    if (Status(ctx, base, &sub_8228F9E8, player, site) == fl::slot::kSelecting) return;  // bl SaveStatus::DeviceState
    if (Status(ctx, base, &sub_8228FA90, player, site + 0x14) == 0) {                    // bl SaveStatus::Call8
        Reopen(ctx, base, none.code, none.layout, none.step, open);
        return;
    }
    if (count) SetParam(ctx, base, pr::kTicks, 0);
    Reopen(ctx, base, chosen.code, chosen.layout, chosen.step, open);
}

// A failed load's check: the player's system save looked for: 3 (missing)
// acknowledged and `missing_or_good`; 7 (good) the same; 8 (damaged)
// `damaged`; 4 again next tick.
inline void CheckFailedLoad(PPCContext& ctx, uint8_t* base, uint32_t player, Reopening missing_or_good,
                            Reopening damaged, uint32_t open, uint32_t site) {
    switch (Status(ctx, base, &sub_8228FD50, player, site)) {  // bl SaveStatus::FindSystemSave
        case fl::slot::kNotFound:
            Status(ctx, base, &sub_8228FA58, player, site + 0x18);  // bl SaveStatus::Call48
            Reopen(ctx, base, missing_or_good.code, missing_or_good.layout, missing_or_good.step, open);
            break;
        case fl::slot::kFoundGood:
            Reopen(ctx, base, missing_or_good.code, missing_or_good.layout, missing_or_good.step, open);
            break;
        case fl::slot::kFoundDamaged:
            Reopen(ctx, base, damaged.code, damaged.layout, damaged.step, open);
            break;
        default:
            break;
    }
}

// The game mode id.
inline uint32_t GameMode(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(save_load_screen::kGameModeWord);
    return PPC_LOAD_U32(U32(ctx.r11) + Low(save_load_screen::kGameModeWord));
}

// mr r3,to; mr r4,from; lis r5; ori r5,bytes; bl memcpy.
inline void Copy(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t bytes, uint32_t site) {
    ctx.r3 = to;
    ctx.r4 = from;
    ctx.r5 = bytes;
    ppc_ops::Call(ctx, base, &sub_825A7410, site);
}

// A step's frame around its body: r31 the parameters, r30 the step record,
// r29 the queue (r3).
template <typename Body>
inline void RunStep(PPCContext& ctx, uint8_t* base, Body&& body) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r29 = U32(ctx.r3);  // mr r29,r3
    LoadRecords(ctx, base);
    body();
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace save_load_flow_steps
