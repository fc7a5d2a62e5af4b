// Translated functions: the save and load screen's four text-opening
// transitions (the save, load, replay and two-player flows' texts) and their
// code-0 entries, which the transitions' jump tables reach as functions of
// their own. On the first call each sets the message code's texts from its
// flow's column (question and message text alike, with the number 240 or the
// player's name where the column says) and the question's first item, opens
// the shown layout (the question with its list, the message with its prompt,
// the wait with its indicator) and plays sound 5; every call updates the
// movie, and once it is idle the question's highlight or the wait's
// indicator is looped and the transition answers 1.
//
// A code-0 entry runs inside its transition's frame (r31 the phase word, r30
// the movie) and ends with the transition's epilogue.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_dialog.h"
#include "records/saves.h"
#include "save_load_dialog_steps.h"

PPC_FUNC(sub_8211AC00);  // UiMovie::ShowNode
PPC_FUNC(sub_8211AC48);  // UiMovie::HideNode
PPC_FUNC(sub_8220BAC0);  // MenuList::Init
PPC_FUNC(sub_8220BC30);  // MenuList::SetSelection
PPC_FUNC(sub_8228F7D0);  // SaveStatus::PlayerName
PPC_FUNC(sub_821A51C8);  // SaveLoadScreen::SetQuestionText
PPC_FUNC(sub_821A52C0);  // SaveLoadScreen::SetMessageText
PPC_FUNC(sub_821A56E8);  // SaveLoadScreen::OpenStepSaveCode0
PPC_FUNC(sub_821A5A00);  // SaveLoadScreen::OpenStepLoadCode0
PPC_FUNC(sub_821A5D7C);  // SaveLoadScreen::OpenStepReplayCode0
PPC_FUNC(sub_821A60B4);  // SaveLoadScreen::OpenStepPlayersCode0

namespace sl = save_load_screen;
namespace pr = save_load_screen::params;
namespace dl = save_load_dialog;
namespace fr = save_load_dialog::frames;
namespace nd = save_load_dialog::node;
namespace lst = save_load_dialog::list;
namespace steps = save_load_dialog_steps;

using namespace ppc_ops;

namespace {

using steps::EnterTransition;
using steps::FirstCall;
using steps::LeaveTransition;

// The texts of one code: the argument in r4 (the number, or the player's
// name in a cleared 16-byte buffer of the frame), the question and the
// message text, then the first item where the column gives one.
void SetTexts(PPCContext& ctx, uint8_t* base, const dl::Text& text, uint32_t fn) {
    if (text.id == dl::kNoText) return;
    if (text.argument == dl::Argument::kPlayerName) {
        const uint32_t buffer = U32(ctx.r1) + fr::kNameBuffer;
        ctx.r11 = 0;                                                        // li r11,0
        for (uint32_t k = 0; k < 16; k += 4) PPC_STORE_U32(buffer + k, U32(ctx.r11));  // stw r11,96+k(r1)
        ctx.r4 = buffer;                                                    // addi r4,r1,96
        ctx.r3 = PPC_LOAD_U32(steps::Params(base) + pr::kPlayer);           // lwz r3,44(r11)
        Call(ctx, base, &sub_8228F7D0, fn + 0x1A0);                         // bl SaveStatus::PlayerName
    }
    const auto argument = [&] {
        if (text.argument == dl::Argument::kRoomNumber) ctx.r4 = dl::strings::kRoomNumber;  // li r4,240
        else if (text.argument == dl::Argument::kPlayerName) ctx.r4 = U32(ctx.r1) + fr::kNameBuffer;
        ctx.r3 = static_cast<uint32_t>(text.id);                            // li r3,id
    };
    argument();
    Call(ctx, base, &sub_821A51C8, fn + 0x1B0);                             // bl SaveLoadScreen::SetQuestionText
    argument();
    Call(ctx, base, &sub_821A52C0, fn + 0x1BC);                             // bl SaveLoadScreen::SetMessageText
    if (text.start != dl::kKeep) {
        ctx.r11 = static_cast<uint32_t>(text.start);                        // li r11,start
        PPC_STORE_U32(steps::Params(base) + pr::kFirstItem, U32(ctx.r11));  // stw r11,48(r10)
    }
}

// The first call's layout step, by the shown layout, then sound 5; every
// call's movie update and the ending loops. r3 the answer; the epilogue.
void OpenAndRun(PPCContext& ctx, uint8_t* base, uint32_t fn) {
    uint32_t params = steps::Params(base);
    switch (PPC_LOAD_U32(params + pr::kLayoutShown)) {                      // lwz r11,16(r11)
    case dl::layout::kQuestion: {
        steps::PlayNamed(ctx, base, U32(ctx.r30), dl::anim::kOpenQuestion, fn + 0x200);
        // MenuList::Init(list, 2, 2, 1, 154, 153, 155, 156, 159, 158).
        ctx.r11 = lst::kFirst;                                              // li r11,159
        PPC_STORE_U32(U32(ctx.r1) + fr::kFirstAction, U32(ctx.r11));        // stw r11,84(r1)
        ctx.r11 = lst::kSecond;                                             // li r11,158
        PPC_STORE_U32(U32(ctx.r1) + fr::kSecondAction, U32(ctx.r11));       // stw r11,92(r1)
        ctx.r10 = lst::kSidePlus;
        ctx.r9 = lst::kSideMinus;
        ctx.r8 = lst::kPrevious;
        ctx.r7 = lst::kNext;
        ctx.r6 = lst::kQuestionWrap;
        ctx.r5 = lst::kQuestionRows;
        ctx.r4 = lst::kQuestionCount;
        ctx.r3 = PPC_LOAD_U32(sl::statics::kList);                          // lwz r3,-31664(r11)
        Call(ctx, base, &sub_8220BAC0, fn + 0x240);                         // bl MenuList::Init
        params = steps::Params(base);
        ctx.r4 = PPC_LOAD_U32(params + pr::kFirstItem);                     // lwz r4,48(r11)
        ctx.r3 = PPC_LOAD_U32(sl::statics::kList);
        Call(ctx, base, &sub_8220BC30, fn + 0x254);                         // bl MenuList::SetSelection
        ctx.r11 = 1;
        PPC_STORE_U32(steps::Params(base) + pr::kConfirmShown, U32(ctx.r11));  // stw r11,56(r10)
        break;
    }
    case dl::layout::kMessage:
    case dl::layout::kWait: {
        const bool wait = PPC_LOAD_U32(params + pr::kLayoutShown) == dl::layout::kWait;
        steps::PlayNamed(ctx, base, U32(ctx.r30), dl::anim::kOpenMessage, fn + 0x270);
        ctx.r5 = nd::kWaitField;
        ctx.r4 = nd::kItem;
        ctx.r3 = ctx.r30;
        Call(ctx, base, wait ? &sub_8211AC00 : &sub_8211AC48, fn + 0x284);  // bl UiMovie::ShowNode / HideNode
        steps::FindNode(ctx, base, U32(ctx.r30), nd::kItem, nd::kMessageField, fn + 0x294);
        steps::Child(ctx, base, nd::kPrompt, fn + 0x2A0);
        steps::SetVisible(ctx, base, wait ? 0 : 1);
        params = steps::Params(base);
        if (wait) PPC_STORE_U32(params + pr::kTicks, 0);                    // stw r9,24(r11)
        PPC_STORE_U32(params + pr::kConfirmShown, wait ? 0 : 1);            // stw r10,56(r11)
        break;
    }
    default:
        break;
    }
    steps::PlayUi(ctx, base, dl::sound::kOpenClose, fn + 0x2C0);
}

// Every call: r3 = UiMovie::Update(movie, 0); 0 while it runs; when idle the
// loops of the shown layout and 1.
void RunToEnd(PPCContext& ctx, uint8_t* base, uint32_t fn) {
    steps::UpdateMovie(ctx, base, U32(ctx.r30), fn + 0x2D0);
    if (U32(ctx.r3) != 0) {                                                 // cmpwi cr6,r3,0; beq cr6
        ctx.r3 = 0;                                                         // li r3,0
        return;
    }
    const uint32_t shown = PPC_LOAD_U32(steps::Params(base) + pr::kLayoutShown);
    if (shown == dl::layout::kQuestion) {
        steps::Selection(ctx, base, fn + 0x2F0);
        ctx.r29 = dl::anim::kFirstItem + U32(ctx.r3);                       // addi r29,r3,2
        steps::PlayNamed(ctx, base, U32(ctx.r30), U32(ctx.r29), fn + 0x310);
        steps::LoopNamed(ctx, base, U32(ctx.r30), U32(ctx.r29), fn + 0x31C);
    } else if (shown == dl::layout::kWait) {
        steps::PlayNamed(ctx, base, U32(ctx.r30), dl::anim::kWaitLoop, fn + 0x33C);
        steps::LoopNamed(ctx, base, U32(ctx.r30), dl::anim::kWaitLoop, fn + 0x348);
    }
    ctx.r3 = 1;                                                             // li r3,1
}

// A text-opening transition: on the first call code 0 goes to its own entry,
// the others set their column's texts here.
template <size_t kCount>
void OpenStep(PPCContext& ctx, uint8_t* base, uint32_t fn, const std::array<dl::Text, kCount>& column,
              PPCFunc* code0) {
    EnterTransition(ctx, base, fn);
    if (FirstCall(ctx, base)) {
        ctx.r11 = PPC_LOAD_U32(steps::Params(base) + pr::kMessageCode);     // lwz r11,12(r11)
        if (U32(ctx.r11) == 0) {
            code0(ctx, base);                                               // bctr (case 0)
            return;
        }
        SetTexts(ctx, base, dl::TextOf(column, U32(ctx.r11)), fn);
        OpenAndRun(ctx, base, fn);
    }
    RunToEnd(ctx, base, fn);
    LeaveTransition(ctx, base);
}

// A code-0 entry: code 0's texts, the layout step, the run, the epilogue.
template <size_t kCount>
void Code0(PPCContext& ctx, uint8_t* base, uint32_t fn, const std::array<dl::Text, kCount>& column) {
    SetTexts(ctx, base, column[0], fn);
    OpenAndRun(ctx, base, fn);
    RunToEnd(ctx, base, fn);
    LeaveTransition(ctx, base);
}

}  // namespace

// sub_821A5668 SaveLoadScreen::OpenStepSave(r3 phase word) -> 1 when done:
// the save flow's texts.
PPC_FUNC_IMPL(__imp__sub_821A5668) {
    OpenStep(ctx, base, dl::fn::kOpenStepSave, dl::texts::kSave, &sub_821A56E8);
}

// sub_821A56E8 SaveLoadScreen::OpenStepSaveCode0: text 62.
PPC_FUNC_IMPL(__imp__sub_821A56E8) { Code0(ctx, base, dl::fn::kOpenStepSave, dl::texts::kSave); }

// sub_821A5980 SaveLoadScreen::OpenStepLoad(r3 phase word) -> 1 when done:
// the load flow's texts.
PPC_FUNC_IMPL(__imp__sub_821A5980) {
    OpenStep(ctx, base, dl::fn::kOpenStepLoad, dl::texts::kLoad, &sub_821A5A00);
}

// sub_821A5A00 SaveLoadScreen::OpenStepLoadCode0: the first two players'
// words 0, then text 70.
PPC_FUNC_IMPL(__imp__sub_821A5A00) {
    ctx.r11 = Lis(dl::kPlayerWords);                                        // lis r11,-32148
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(Join(ctx.r11, Low(dl::kPlayerWords)), U32(ctx.r10));      // stw r10,-21696(r11)
    PPC_STORE_U32(Join(ctx.r11, Low(dl::kPlayerWords + 4)), U32(ctx.r10));  // stw r10,-21692(r11)
    Code0(ctx, base, dl::fn::kOpenStepLoad, dl::texts::kLoad);
}

// sub_821A5D00 SaveLoadScreen::OpenStepReplay(r3 phase word) -> 1 when done:
// the replay flow's texts.
PPC_FUNC_IMPL(__imp__sub_821A5D00) {
    OpenStep(ctx, base, dl::fn::kOpenStepReplay, dl::texts::kReplay, &sub_821A5D7C);
}

// sub_821A5D7C SaveLoadScreen::OpenStepReplayCode0: text 62.
PPC_FUNC_IMPL(__imp__sub_821A5D7C) { Code0(ctx, base, dl::fn::kOpenStepReplay, dl::texts::kReplay); }

// sub_821A6030 SaveLoadScreen::OpenStepPlayers(r3 phase word) -> 1 when
// done: the two-player flow's texts (99 and 100 with the player's name).
PPC_FUNC_IMPL(__imp__sub_821A6030) {
    OpenStep(ctx, base, dl::fn::kOpenStepPlayers, dl::texts::kPlayers, &sub_821A60B4);
}

// sub_821A60B4 SaveLoadScreen::OpenStepPlayersCode0: text 101.
PPC_FUNC_IMPL(__imp__sub_821A60B4) { Code0(ctx, base, dl::fn::kOpenStepPlayers, dl::texts::kPlayers); }
