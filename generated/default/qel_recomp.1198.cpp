// Translated functions: the in-race dialog box's three transition steps on
// UI movie 14. Each gets the address of its own word (0 on its first call,
// when it does its set-up and sets the word to 1). The opening step sets the
// texts of the message code, plays the layout's opening animation with its
// nodes (and, for a question, sets up the question list), plays sound 5,
// then waits for the movie to be idle and starts the layout's idle loop. The
// closing step stops the idle loop, plays the closing animation and sound
// 5, waits, and makes the next layout the shown one. The move step moves the
// question highlight and lasts one tick. The opening step's part for message
// code 0 sits apart and closes the opening step's frame itself. Return
// addresses the title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/race_dialog.h"
#include "records/race_dialog_box.h"

PPC_FUNC(sub_8259D658);  // UiMovie::Child
PPC_FUNC(sub_8220BAC0);  // MenuList::Init
PPC_FUNC(sub_8220BC20);  // MenuList::GetSelection
PPC_FUNC(sub_8220BC28);  // MenuList::GetPreviousSelection
PPC_FUNC(sub_8220BC30);  // MenuList::SetSelection

namespace dl = race_dialog::dialog;
namespace bx = race_dialog::box;
namespace frames = race_dialog::box::frames;
namespace ui = race_results_steps::ui;

using namespace ppc_ops;
using race_results_steps::CallAddress;
using race_results_steps::FirstCall;
using race_results_steps::PlayNamed;
using race_results_steps::StopNamed;
using race_results_steps::UpdateMovie;

namespace {

namespace sites {
// In OpenStep.
inline constexpr uint32_t kOpenFind = 0x2C;
// In its part for code 0 and what follows it, from 0x82218C90.
inline constexpr uint32_t kQuestionText = 0x10, kMessageText = 0x20, kOpenPlay = 0x40, kHide = 0x54;
inline constexpr uint32_t kShowFind = 0x68, kShowChild = 0x74, kInit = 0xC0, kSetSelection = 0xCC;
inline constexpr uint32_t kOpenSound = 0x110, kOpenUpdate = 0x120, kOpenSelection = 0x140;
inline constexpr uint32_t kIdlePlay = 0x160, kIdleLoop = 0x16C;
// In CloseStep.
inline constexpr uint32_t kCloseFind = 0x2C, kCloseSelection = 0x54, kCloseStop = 0x64, kClosePlay = 0x78;
inline constexpr uint32_t kCloseSound = 0x88, kCloseUpdate = 0x98;
// In MoveStep.
inline constexpr uint32_t kMoveFind = 0x2C, kMovePrevious = 0x40, kMoveStop = 0x50, kMoveSelection = 0x5C;
inline constexpr uint32_t kMovePlay = 0x6C, kMoveLoop = 0x78, kMoveUpdate = 0x88;
}  // namespace sites

// The frame, r31 the step's word, r30 movie 14, r29 the status.
void EnterStep(PPCContext& ctx, uint8_t* base, uint32_t find_site) {
    guest_frames::Open(ctx, base, frames::kStep, frames::kStepSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = race_end_steps::FindMovie(ctx, base, bx::kMovie, frames::kMovieWord, find_site);
    ctx.r11 = Lis(dl::kStatus);                                               // lis r11,-32147
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11 + Low(dl::kStatus)));                  // lwz r29,-31492(r11)
}

void LeaveStep(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, frames::kStep, frames::kStepSaved); }

// lis r11; lwz r28,-31500(r11): the question list.
void LoadList(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(dl::kList);                                                 // lis r11,-32147
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r11 + Low(dl::kList)));                    // lwz r28,-31500(r11)
}

// mr r3,r28; bl the list's getter; addi rD,r3,2: the highlight animation of
// the list's selection (or previous selection).
uint32_t Highlight(PPCContext& ctx, uint8_t* base, PPCFunc* getter, uint32_t site) {
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    Call(ctx, base, getter, site);                                            // bl MenuList::Get...Selection
    return U32(ctx.r3 + bx::anim::kHighlight);                                // addi r..,r3,2
}

// li r3,5; bl Sounds::PlayUi.
void BoxSound(PPCContext& ctx, uint8_t* base, uint32_t site) {
    race_results_steps::PlayUi(ctx, base, bx::kSound, site);
}

// The question and the message text of a code with its string (code 7 with
// its number), and the question's starting item.
void SetTexts(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t at) {
    const bx::MessageText& text = bx::kTexts[code];
    ctx.r3 = text.string;                                                     // li r3,string
    if (code == bx::kNumberCode) ctx.r4 = bx::kNumber;                        // li r4,1340
    Call(ctx, base, &sub_82218838, at + sites::kQuestionText);                // bl RaceDialog::SetQuestionText
    ctx.r3 = text.string;                                                     // li r3,string
    if (code == bx::kNumberCode) ctx.r4 = bx::kNumber;                        // li r4,1340
    Call(ctx, base, &sub_82218918, at + sites::kMessageText);                 // bl RaceDialog::SetMessageText
    if (text.second_item) {
        ctx.r11 = 1;                                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r29) + dl::kStartItem, U32(ctx.r11));           // stw r11,28(r29)
    }
}

// Child 0 of node (0, 2), the confirm prompt, shown or hidden through its
// visible word.
void SetPromptVisible(PPCContext& ctx, uint8_t* base, uint32_t visible, uint32_t at) {
    ctx.r3 = race_results_steps::NodeStep(ctx, base, ui::kFindNode, ctx.r30, bx::node::kItem, bx::node::kMessage,
                                          at + sites::kShowFind);             // bl UiMovie::FindNode
    ctx.r4 = bx::node::kPrompt;                                               // li r4,0
    Call(ctx, base, &sub_8259D658, at + sites::kShowChild);                   // bl UiMovie::Child
    ctx.r11 = visible;                                                        // li r11,visible
    PPC_STORE_U32(U32(ctx.r3) + ui::kVisible, U32(ctx.r11));     // stw r11,80(r3)
}

// The question list set up: MenuList::Init(list, 2, 2, 1, 154, 153, 155,
// 156, 159, 158), then MenuList::SetSelection(list, status +28).
void SetUpList(PPCContext& ctx, uint8_t* base, uint32_t at) {
    namespace ls = bx::list_setup;
    LoadList(ctx, base);
    ctx.r11 = ls::kActions[4];                                                // li r11,159
    PPC_STORE_U32(U32(ctx.r1) + frames::kNinth, U32(ctx.r11));                // stw r11,84(r1)
    ctx.r11 = ls::kActions[5];                                                // li r11,158
    PPC_STORE_U32(U32(ctx.r1) + frames::kTenth, U32(ctx.r11));                // stw r11,92(r1)
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    ctx.r4 = ls::kItems;                                                      // li r4,2
    ctx.r5 = ls::kRows;                                                       // li r5,2
    ctx.r6 = ls::kWrap;                                                       // li r6,1
    ctx.r7 = ls::kActions[0];                                                 // li r7,154
    ctx.r8 = ls::kActions[1];                                                 // li r8,153
    ctx.r9 = ls::kActions[2];                                                 // li r9,155
    ctx.r10 = ls::kActions[3];                                                // li r10,156
    Call(ctx, base, &sub_8220BAC0, at + sites::kInit);                        // bl MenuList::Init
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + dl::kStartItem);                     // lwz r4,28(r29)
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    Call(ctx, base, &sub_8220BC30, at + sites::kSetSelection);                // bl MenuList::SetSelection
}

// What the opening step does on every call: the movie updated; while it
// plays the answer is 0; once idle the layout's loop starts (the selected
// item's highlight for a question, animation 0 for a wait) and the answer
// is 1. The frame is closed.
void OpenIdle(PPCContext& ctx, uint8_t* base) {
    const uint32_t at = bx::fn::kOpenStepStatus0;
    if (UpdateMovie(ctx, base, ctx.r30, at + sites::kOpenUpdate) != 0) {      // cmpwi cr6,r3,0; beq cr6
        ctx.r3 = 0;                                                           // li r3,0
        LeaveStep(ctx, base);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + dl::kLayout);                       // lwz r11,16(r29)
    bool loop = true;
    if (U32(ctx.r11) == bx::layout::kQuestion) {                              // cmpwi cr6,r11,1; bne cr6
        LoadList(ctx, base);
        ctx.r31 = Highlight(ctx, base, &sub_8220BC20, at + sites::kOpenSelection);
    } else if (U32(ctx.r11) == bx::layout::kWait) {                           // cmpwi cr6,r11,2; bne cr6
        ctx.r31 = bx::anim::kWaitLoop;                                        // li r31,0
    } else {
        loop = false;
    }
    if (loop) {
        PlayNamed(ctx, base, ctx.r30, U32(ctx.r31), at + sites::kIdlePlay);   // bl UiMovie::PlayNamed
        ctx.r4 = ctx.r31;                                                     // mr r4,r31
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        CallAddress(ctx, base, bx::callee::kLoopNamed, at + sites::kIdleLoop);  // bl UiMovie::LoopNamed
    }
    ctx.r3 = 1;                                                               // li r3,1
    LeaveStep(ctx, base);
}

// What the opening step does after the texts on its first call: the
// layout's opening animation and nodes, sound 5; then OpenIdle.
void OpenLayout(PPCContext& ctx, uint8_t* base) {
    const uint32_t at = bx::fn::kOpenStepStatus0;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + dl::kLayout);                       // lwz r11,16(r29)
    switch (U32(ctx.r11)) {                                                   // cmplwi cr6,r11,2; bgt cr6
    case bx::layout::kMessage:
        PlayNamed(ctx, base, ctx.r30, bx::anim::kOpenMessage, at + sites::kOpenPlay);
        race_results_steps::NodeStep(ctx, base, ui::kHideNode, ctx.r30, bx::node::kItem, bx::node::kWait,
                                     at + sites::kHide);                      // bl UiMovie::HideNode
        SetPromptVisible(ctx, base, 1, at);
        break;
    case bx::layout::kQuestion:
        PlayNamed(ctx, base, ctx.r30, bx::anim::kOpenQuestion, at + sites::kOpenPlay);
        SetUpList(ctx, base, at);
        break;
    case bx::layout::kWait:
        PlayNamed(ctx, base, ctx.r30, bx::anim::kOpenMessage, at + sites::kOpenPlay);
        race_results_steps::NodeStep(ctx, base, bx::callee::kShowNode, ctx.r30, bx::node::kItem, bx::node::kWait,
                                     at + sites::kHide);                      // bl UiMovie::ShowNode
        SetPromptVisible(ctx, base, 0, at);
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r29) + dl::kFrames, U32(ctx.r11));              // stw r11,24(r29)
        break;
    default:
        break;
    }
    BoxSound(ctx, base, at + sites::kOpenSound);
    OpenIdle(ctx, base);
}

}  // namespace

// sub_82218C10 RaceDialog::OpenStep(r3 word) -> r3: on the first call the
// word becomes 1, the message code's texts are set (codes 0 to 11, code 0
// through its part apart; 1, 4, 5, 6 and 8 also start the question on
// item 1), the shown layout's opening animation and nodes are set up and
// sound 5 plays. On every call the movie is updated: 0 while it plays, then
// the layout's idle loop and 1.
PPC_FUNC_IMPL(__imp__sub_82218C10) {
    EnterStep(ctx, base, bx::fn::kOpenStep + sites::kOpenFind);
    if (!FirstCall(ctx, base, ctx.r31)) {                                     // lwz r11,0(r31); cmpwi; bne
        OpenIdle(ctx, base);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + dl::kMessage);                      // lwz r11,12(r29)
    if (U32(ctx.r11) < bx::kTextCount) {                                      // cmplwi cr6,r11,11; bgt cr6
        // lis r12; addi r12,table; rlwinm r0,r11,2; lwzx r0,r12,r0; mtctr;
        // bctr: the code's case.
        if (U32(ctx.r11) == 0) {
            sub_82218C90(ctx, base);                                          // b: code 0's part, which closes this frame
            return;
        }
        SetTexts(ctx, base, U32(ctx.r11), bx::fn::kOpenStepStatus0);
    }
    OpenLayout(ctx, base);
}

// sub_82218C90 RaceDialog::OpenStepStatus0: the opening step's case for
// message code 0, in OpenStep's frame (r29 the status, r30 the movie, r31
// the word): string 62 as the question and the message, then the rest of
// the first call and the wait for the movie; returns from OpenStep.
PPC_FUNC_IMPL(__imp__sub_82218C90) {
    SetTexts(ctx, base, 0, bx::fn::kOpenStepStatus0);
    OpenLayout(ctx, base);
}

// sub_822186A8 RaceDialog::CloseStep(r3 word) -> r3: on the first call the
// word becomes 1 and the shown layout closes (message: animation 15;
// question: the selected item's highlight stopped, then 14; wait: loop 0
// stopped, then 15; any other layout no animation), then sound 5. On every
// call the movie is updated: 0 while it plays, then the next layout (+20)
// becomes the shown one (+16) and 1.
PPC_FUNC_IMPL(__imp__sub_822186A8) {
    const uint32_t at = bx::fn::kCloseStep;
    EnterStep(ctx, base, at + sites::kCloseFind);
    if (FirstCall(ctx, base, ctx.r31)) {                                      // lwz r11,0(r31); cmpwi; bne
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + dl::kLayout);                   // lwz r11,16(r29)
        switch (U32(ctx.r11)) {                                               // cmplwi cr6,r11,2; bgt cr6
        case bx::layout::kMessage:
            PlayNamed(ctx, base, ctx.r30, bx::anim::kCloseMessage, at + sites::kClosePlay);
            break;
        case bx::layout::kQuestion:
            LoadList(ctx, base);
            StopNamed(ctx, base, ctx.r30, Highlight(ctx, base, &sub_8220BC20, at + sites::kCloseSelection),
                      at + sites::kCloseStop);                                // bl UiMovie::StopNamed
            PlayNamed(ctx, base, ctx.r30, bx::anim::kCloseQuestion, at + sites::kClosePlay);
            break;
        case bx::layout::kWait:
            StopNamed(ctx, base, ctx.r30, bx::anim::kWaitLoop, at + sites::kCloseStop);
            PlayNamed(ctx, base, ctx.r30, bx::anim::kCloseMessage, at + sites::kClosePlay);
            break;
        default:
            break;
        }
        BoxSound(ctx, base, at + sites::kCloseSound);
    }
    if (UpdateMovie(ctx, base, ctx.r30, at + sites::kCloseUpdate) != 0) {     // cmpwi cr6,r3,0; beq cr6
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + dl::kNextLayout);               // lwz r11,20(r29)
        PPC_STORE_U32(U32(ctx.r29) + dl::kLayout, U32(ctx.r11));              // stw r11,16(r29)
        ctx.r3 = 1;                                                           // li r3,1
    }
    LeaveStep(ctx, base);
}

// sub_82218788 RaceDialog::MoveStep(r3 word) -> r3 1: on the first call the
// word becomes 1, the previous selection's highlight is stopped and the
// selection's played and looped; on every call the movie is updated once.
// The step lasts one tick whatever the movie does.
PPC_FUNC_IMPL(__imp__sub_82218788) {
    const uint32_t at = bx::fn::kMoveStep;
    EnterStep(ctx, base, at + sites::kMoveFind);
    if (FirstCall(ctx, base, ctx.r31)) {                                      // lwz r11,0(r31); cmpwi; bne
        LoadList(ctx, base);
        StopNamed(ctx, base, ctx.r30, Highlight(ctx, base, &sub_8220BC28, at + sites::kMovePrevious),
                  at + sites::kMoveStop);                                     // bl UiMovie::StopNamed
        ctx.r31 = Highlight(ctx, base, &sub_8220BC20, at + sites::kMoveSelection);
        PlayNamed(ctx, base, ctx.r30, U32(ctx.r31), at + sites::kMovePlay);   // bl UiMovie::PlayNamed
        ctx.r4 = ctx.r31;                                                     // mr r4,r31
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        CallAddress(ctx, base, bx::callee::kLoopNamed, at + sites::kMoveLoop);  // bl UiMovie::LoopNamed
    }
    UpdateMovie(ctx, base, ctx.r30, at + sites::kMoveUpdate);                 // bl UiMovie::Update
    ctx.r3 = 1;                                                               // li r3,1
    LeaveStep(ctx, base);
}
