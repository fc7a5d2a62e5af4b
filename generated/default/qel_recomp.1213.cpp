// Translated functions: the in-race dialog's open operations. Each fills the
// dialog's status, sets the text of its first message or question and
// starts the opening step in front of the screen that waits for the answer;
// each ends with the dialog open and no close request. The replay save also
// copies the race's replay descriptor and image into the save buffers.
// Return addresses the title's layout does not fix are chosen inside each
// function.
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
namespace bf = save_status::buffers;

using namespace ppc_ops;
using race_results_steps::CallAddress;

namespace {

static_assert(Built(bf::kPointer) == bf::kPointer);

// The replay save keeps its descriptor in r28 and its image in r27.
constexpr uint32_t kReplayFrame = 144, kReplaySaved = 5;

// li r3,id; bl RaceDialog::SetMessageText / SetQuestionText.
void SetText(PPCContext& ctx, uint8_t* base, uint32_t setter, uint32_t id, uint32_t site) {
    ctx.r3 = id;
    CallAddress(ctx, base, setter, site);
}

// The question list set up with `items` items in as many rows, wrapping,
// the four movement actions, confirm and back: mr r3,r29; li r4..r10; li
// r11,159; stw r11,84(r1); li r11,158; stw r11,92(r1); bl MenuList::Init.
void InitList(PPCContext& ctx, uint8_t* base, uint32_t items, uint32_t site) {
    ctx.r3 = U32(ctx.r29);
    ctx.r4 = items;
    ctx.r5 = items;
    ctx.r6 = 1;
    ctx.r7 = dq::list::kNext;
    ctx.r8 = dq::list::kPrevious;
    ctx.r9 = dq::list::kLeft;
    ctx.r10 = dq::list::kRight;
    ctx.r11 = dq::list::kConfirm;
    PPC_STORE_U32(U32(ctx.r1) + dq::list::kNinthArgument, U32(ctx.r11));
    ctx.r11 = dq::list::kBack;
    PPC_STORE_U32(U32(ctx.r1) + dq::list::kTenthArgument, U32(ctx.r11));
    CallAddress(ctx, base, dq::callee::kListInit, site);
}

// li r11,1; stw r11,32(r31); li r10,0; stw r10,36(r31): open, no close request.
void MarkOpen(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 1;
    ctx.r10 = 0;
    PPC_STORE_U32(U32(ctx.r31) + dl::kOpen, U32(ctx.r11));
    PPC_STORE_U32(U32(ctx.r31) + dl::kCloseRequest, U32(ctx.r10));
}

// The shown layout, the opening step in front of `screen`, the question
// list of `items`, result 0, open: the tail both list-making opens share
// (sites from `site`).
void OpenWithList(PPCContext& ctx, uint8_t* base, uint32_t layout, uint32_t screen, uint32_t items, uint32_t site) {
    rds::SetStatus(ctx, base, dl::kLayout, layout);                         // li r11,layout; stw r11,16(r31)
    rds::SwitchScreen(ctx, base, screen, dq::step::kOpen, dq::step::kNone, site);
    InitList(ctx, base, items, site + 0x34);
    rds::SetStatus(ctx, base, dl::kResult, 0);                              // li r11,0; stw r11,0(r31)
    MarkOpen(ctx, base);
}

}  // namespace

// sub_822189B8 RaceDialog::OpenDeviceCheck(): with a device state, message 3
// (text 70) counting from 0; with none, message 2 (text 69). The message
// layout opens on screen 0 with a one-item list; result 0.
PPC_FUNC_IMPL(__imp__sub_822189B8) {
    const uint32_t f = dq::fn::kOpenDeviceCheck;
    guest_frames::Open(ctx, base, dq::kFrame, dq::kSaved);
    rds::LoadRecords(ctx, base);
    rds::Ask(ctx, base, ss::kDeviceState, f + 0x2C);                        // li r3,0; bl SaveStatus::DeviceState
    if (U32(ctx.r3) != 0) {                                                 // cmpwi r3,0; beq
        SetText(ctx, base, dq::callee::kSetMessageText, dq::text::kDeviceCheck, f + 0x38);
        rds::SetStatus(ctx, base, dl::kMessage, dq::code::kDeviceCheck);    // li r11,3; stw r11,12(r31)
        rds::SetStatus(ctx, base, dl::kFrames, 0);                          // li r11,0; stw r11,24(r31)
    } else {
        SetText(ctx, base, dq::callee::kSetMessageText, dq::text::kNoDevice, f + 0x54);
        rds::SetStatus(ctx, base, dl::kMessage, dq::code::kNoDevice);       // li r11,2; stw r11,12(r31)
    }
    OpenWithList(ctx, base, dq::layout::kMessage, dq::screen::kMessage, 1, f + 0x78);
    guest_frames::Close(ctx, base, dq::kFrame, dq::kSaved);
}

// sub_82218AB0 RaceDialog::OpenNotice(): message 12 (text 98) in the
// message layout, opening on screen 0.
PPC_FUNC_IMPL(__imp__sub_82218AB0) {
    const uint32_t f = dq::fn::kOpenNotice;
    guest_frames::Open(ctx, base, dq::kFrame, dq::kSaved);
    rds::LoadRecords(ctx, base);
    SetText(ctx, base, dq::callee::kSetMessageText, dq::text::kNotice, f + 0x24);
    rds::SetStatus(ctx, base, dl::kMessage, dq::code::kNotice);             // li r11,12; stw r11,12(r31)
    rds::SetStatus(ctx, base, dl::kLayout, dq::layout::kMessage);           // li r11,0; stw r11,16(r31)
    rds::SwitchScreen(ctx, base, dq::screen::kMessage, dq::step::kOpen, dq::step::kNone, f + 0x48);
    MarkOpen(ctx, base);
    guest_frames::Close(ctx, base, dq::kFrame, dq::kSaved);
}

// sub_82218B30 RaceDialog::OpenQuestion(r3 kind, r4 player slot): slot 0 or
// 1 answers on that player's pad (any other keeps the list's slot); kinds
// 0-5 set question text 1954 + kind, any other keeps the text shown last.
// Message 13 in the question layout, starting on item 1, opening on screen 1.
PPC_FUNC_IMPL(__imp__sub_82218B30) {
    const uint32_t f = dq::fn::kOpenQuestion;
    guest_frames::Open(ctx, base, dq::kFrame, dq::kSaved);
    rds::LoadRecords(ctx, base);
    if (U32(ctx.r4) == 1) {                                                 // cmpwi r4,1; bne
        ctx.r11 = 1;                                                        // li r11,1
        PPC_STORE_U32(U32(ctx.r29) + dl::kListPadSlot, U32(ctx.r11));       // stw r11,60(r29)
    } else if (U32(ctx.r4) == 0) {                                          // cmpwi r4,0; bne
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r29) + dl::kListPadSlot, U32(ctx.r11));       // stw r11,60(r29)
    }
    if (U32(ctx.r3) < dq::text::kQuestionKinds) {                           // cmplwi r3,5; bgt
        ctx.r3 = U32(ctx.r3 + dq::text::kFirstQuestion);                    // addi r3,r3,1954
        CallAddress(ctx, base, dq::callee::kSetQuestionText, f + 0x58);     // bl RaceDialog::SetQuestionText
    }
    rds::SetStatus(ctx, base, dl::kMessage, dq::code::kQuestion);           // li r11,13; stw r11,12(r31)
    rds::SetStatus(ctx, base, dl::kLayout, dq::layout::kQuestion);          // li r11,1; stw r11,16(r31)
    rds::SetStatus(ctx, base, dl::kStartItem, 1);                           // stw r11,28(r31)
    rds::SwitchScreen(ctx, base, dq::screen::kQuestion, dq::step::kOpen, dq::step::kNone, f + 0x88);
    MarkOpen(ctx, base);
    guest_frames::Close(ctx, base, dq::kFrame, dq::kSaved);
}

// sub_82218FF8 RaceDialog::FillSaveBuffers(r3 descriptor, r4 image): the 36
// bytes of the descriptor into the save buffers' descriptor, then the image
// into their image buffer.
PPC_FUNC_IMPL(__imp__sub_82218FF8) {
    const uint32_t f = dq::fn::kFillSaveBuffers;
    guest_frames::Open(ctx, base, dq::kFrame, dq::kSaved);
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r4 = U32(ctx.r3);                                                   // mr r4,r3
    ctx.r11 = Lis(bf::kPointer);                                            // lis r11,-32127
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11 + Low(bf::kPointer)));               // lwz r31,25072(r11)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + bf::kDescriptor);                  // lwz r3,8(r31)
    ctx.r5 = bf::kDescriptorBytes;                                          // li r5,36
    CallAddress(ctx, base, dq::callee::kMemcpy, f + 0x30);                  // bl memcpy
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + bf::kImage);                       // lwz r3,4(r31)
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    CallAddress(ctx, base, dq::callee::kImageCopy, f + 0x40);               // bl SaveImage::Copy
    guest_frames::Close(ctx, base, dq::kFrame, dq::kSaved);
}

// sub_82219058 RaceDialog::OpenReplaySave(r3 replay id, r4 descriptor, r5
// image): id 0 asks question 1 (text 75), a replay's id question 5 (text
// 77); the question layout opens on screen 1 with a two-item list, result
// 0; then the race's replay goes into the save buffers.
PPC_FUNC_IMPL(__imp__sub_82219058) {
    const uint32_t f = dq::fn::kOpenReplaySave;
    guest_frames::Open(ctx, base, kReplayFrame, kReplaySaved);
    ctx.r28 = U32(ctx.r4);                                                  // mr r28,r4
    ctx.r27 = U32(ctx.r5);                                                  // mr r27,r5
    rds::LoadRecords(ctx, base);
    PPC_STORE_U32(U32(ctx.r31) + dl::kReplayId, U32(ctx.r3));               // stw r3,4(r31)
    if (U32(ctx.r3) != 0) {                                                 // cmpwi r3,0; beq
        SetText(ctx, base, dq::callee::kSetQuestionText, dq::text::kAskOverwrite, f + 0x3C);
        rds::SetStatus(ctx, base, dl::kMessage, dq::code::kAskOverwrite);   // li r11,5; stw r11,12(r31)
    } else {
        SetText(ctx, base, dq::callee::kSetQuestionText, dq::text::kAskNew, f + 0x50);
        rds::SetStatus(ctx, base, dl::kMessage, dq::code::kAskNew);         // li r11,1; stw r11,12(r31)
    }
    OpenWithList(ctx, base, dq::layout::kQuestion, dq::screen::kQuestion, 2, f + 0x74);
    ctx.r3 = U32(ctx.r28);                                                  // mr r3,r28
    ctx.r4 = U32(ctx.r27);                                                  // mr r4,r27
    CallAddress(ctx, base, dq::fn::kFillSaveBuffers, f + 0xCC);             // bl RaceDialog::FillSaveBuffers
    guest_frames::Close(ctx, base, kReplayFrame, kReplaySaved);
}
