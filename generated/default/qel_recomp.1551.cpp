// Translated functions: the save and load screen's three text setters. Each
// takes a string id and its arguments (variadic: r4 onward go to their home
// slots and the list starts at r4's) and formats the text into movie 44's
// question text (with the two item labels and the mark shown), the message
// text, or the notice (label string 4, the second label cleared, the mark
// hidden).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_dialog.h"
#include "save_load_dialog_steps.h"

PPC_FUNC(sub_8211C7E8);  // UiMovie::SetNodeText
PPC_FUNC(sub_8211CBD8);  // UiMovie::SetNodeTextOneArg
PPC_FUNC(sub_8211CC50);  // UiMovie::ClearNodeText

namespace dl = save_load_dialog;
namespace fr = save_load_dialog::frames;
namespace nd = save_load_dialog::node;
namespace steps = save_load_dialog_steps;

using namespace ppc_ops;

namespace {

// std r4,24(r1) ... std r10,72(r1) before the frame is made; then the
// frame, r31 the id, r30 the list, r29 the movie.
void Enter(PPCContext& ctx, uint8_t* base, uint32_t fn) {
    for (int r = 4; r <= 10; ++r)
        PPC_STORE_U64(U32(ctx.r1) + fr::kSetterHome + 8 * static_cast<uint32_t>(r - 4), ctx.gpr(r));
    guest_frames::Open(ctx, base, fr::kSetter, fr::kSetterSaved);
    ctx.r31 = ctx.r3;                                                       // mr r31,r3
    ctx.r30 = U32(ctx.r1) + fr::kSetter + fr::kSetterHome;                  // addi r30,r1,frame+24
    steps::FindMovie(ctx, base, fn + 0x30);
    ctx.r29 = ctx.r3;                                                       // mr r29,r3
}

void Leave(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, fr::kSetter, fr::kSetterSaved); }

// UiMovie::SetNodeTextOneArg(movie, r3 node, r31 id, r30 list).
void FormatInto(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r6 = ctx.r30;                                                       // mr r6,r30
    ctx.r5 = ctx.r31;                                                       // mr r5,r31
    ctx.r4 = ctx.r3;                                                        // mr r4,r3
    ctx.r3 = ctx.r29;                                                       // mr r3,r29
    Call(ctx, base, &sub_8211CBD8, site);                                   // bl UiMovie::SetNodeTextOneArg
}

// UiMovie::SetNodeText(movie, r3 node, id) with no arguments.
void Label(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    ctx.r5 = id;                                                            // li r5,id
    ctx.r4 = ctx.r3;                                                        // mr r4,r3
    ctx.r3 = ctx.r29;                                                       // mr r3,r29
    Call(ctx, base, &sub_8211C7E8, site);                                   // bl UiMovie::SetNodeText
}

// The question's node (0, 1): its text formatted, its labels' node in r28.
void QuestionText(PPCContext& ctx, uint8_t* base, uint32_t fn) {
    steps::FindNode(ctx, base, U32(ctx.r29), nd::kItem, nd::kQuestionField, fn + 0x40);
    ctx.r28 = ctx.r3;                                                       // mr r28,r3
    steps::Child(ctx, base, nd::kText, fn + 0x4C);
    FormatInto(ctx, base, fn + 0x60);
    ctx.r3 = ctx.r28;                                                       // mr r3,r28
    steps::Child(ctx, base, nd::kLabels, fn + 0x6C);
    ctx.r28 = ctx.r3;                                                       // mr r28,r3
}

}  // namespace

// sub_821A51C8 SaveLoadScreen::SetQuestionText(r3 id, r4 onward the
// arguments): the question text; the labels strings 2 and 3; the mark shown.
PPC_FUNC_IMPL(__imp__sub_821A51C8) {
    constexpr uint32_t fn = dl::fn::kSetQuestionText;
    Enter(ctx, base, fn);
    QuestionText(ctx, base, fn);
    steps::Child(ctx, base, nd::kFirstLabel, fn + 0x78);
    Label(ctx, base, dl::strings::kFirstLabel, fn + 0x88);
    ctx.r3 = ctx.r28;
    steps::Child(ctx, base, nd::kSecondLabel, fn + 0x94);
    Label(ctx, base, dl::strings::kSecondLabel, fn + 0xA4);
    ctx.r3 = ctx.r28;
    steps::Child(ctx, base, nd::kMark, fn + 0xB0);
    steps::SetVisible(ctx, base, 1);
    Leave(ctx, base);
}

// sub_821A52C0 SaveLoadScreen::SetMessageText(r3 id, r4 onward the
// arguments): the text of node (0, 2)'s child 1.
PPC_FUNC_IMPL(__imp__sub_821A52C0) {
    constexpr uint32_t fn = dl::fn::kSetMessageText;
    Enter(ctx, base, fn);
    steps::FindNode(ctx, base, U32(ctx.r29), nd::kItem, nd::kMessageField, fn + 0x40);
    steps::Child(ctx, base, nd::kMessageText, fn + 0x4C);
    FormatInto(ctx, base, fn + 0x60);
    Leave(ctx, base);
}

// sub_821A5360 SaveLoadScreen::SetNoticeText(r3 id, r4 onward the
// arguments): the question text; the first label string 4, the second
// cleared; the mark hidden.
PPC_FUNC_IMPL(__imp__sub_821A5360) {
    constexpr uint32_t fn = dl::fn::kSetNoticeText;
    Enter(ctx, base, fn);
    QuestionText(ctx, base, fn);
    steps::Child(ctx, base, nd::kFirstLabel, fn + 0x78);
    Label(ctx, base, dl::strings::kNoticeLabel, fn + 0x88);
    ctx.r3 = ctx.r28;
    steps::Child(ctx, base, nd::kSecondLabel, fn + 0x94);
    ctx.r4 = ctx.r3;                                                        // mr r4,r3
    ctx.r3 = ctx.r29;                                                       // mr r3,r29
    Call(ctx, base, &sub_8211CC50, fn + 0xA0);                              // bl UiMovie::ClearNodeText
    ctx.r3 = ctx.r28;
    steps::Child(ctx, base, nd::kMark, fn + 0xAC);
    steps::SetVisible(ctx, base, 0);
    Leave(ctx, base);
}
