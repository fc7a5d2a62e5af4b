// Translated functions: the in-race dialog box's two text setters on UI
// movie 14. Each takes a string id and a variable argument list, which it
// hands to the text formatter as it is: the question setter fills the
// question text (child 0 of node (0, 1)) and the two item labels (children
// 3 and 4 of its child 1, strings 2 and 3); the message setter fills the
// message text (child 1 of node (0, 2)). Return addresses the title's layout
// does not fix are chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/race_dialog_box.h"

PPC_FUNC(sub_8259D658);  // UiMovie::Child

namespace bx = race_dialog::box;
namespace frames = race_dialog::box::frames;
namespace ui = race_results_steps::ui;

using namespace ppc_ops;
using race_results_steps::CallAddress;

namespace {

namespace sites {
inline constexpr uint32_t kFind = 0x4C, kFindNode = 0x5C, kTextChild = 0x6C, kText = 0x80;
inline constexpr uint32_t kItemsChild = 0x90, kLabelChild = 0xA0, kLabel = 0xB0, kLabelStride = 0x18;
}  // namespace sites

// std r4,24(r1) ... std r10,72(r1): the variable arguments into their home
// slots in the caller's frame, before the frame is made; then the frame,
// r31 the string id, r30 movie 14, r29 the node (0, field).
void Enter(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t at) {
    for (int r = 4; r <= 10; ++r)
        PPC_STORE_U64(U32(ctx.r1) + frames::kFirstVariadicHome + 8 * static_cast<uint32_t>(r - 4), ctx.gpr(r));
    guest_frames::Open(ctx, base, frames::kText, frames::kTextSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = race_end_steps::FindMovie(ctx, base, bx::kMovie, frames::kMovieWord, at + sites::kFind);
    ctx.r29 = race_results_steps::NodeStep(ctx, base, ui::kFindNode, ctx.r30, bx::node::kItem, field,
                                           at + sites::kFindNode);            // bl UiMovie::FindNode
}

// mr r3,node; li r4,k; bl UiMovie::Child: r3 the child.
uint32_t Child(PPCContext& ctx, uint8_t* base, uint64_t node, uint32_t k, uint32_t site) {
    ctx.r3 = U32(node);                                                       // mr r3,rN
    ctx.r4 = k;                                                               // li r4,k
    Call(ctx, base, &sub_8259D658, site);                                     // bl UiMovie::Child
    return U32(ctx.r3);
}

// Child k of r29 formatted with the string id in r31 and the arguments from
// their home slots: UiMovie::SetNodeTextOneArg(movie, child, id, list).
void SetText(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t at) {
    ctx.r4 = Child(ctx, base, ctx.r29, k, at + sites::kTextChild);            // mr r4,r3
    ctx.r6 = U32(ctx.r1 + frames::kText + frames::kFirstVariadicHome);        // addi r6,r1,152
    ctx.r5 = ctx.r31;                                                         // mr r5,r31
    ctx.r3 = ctx.r30;                                                         // mr r3,r30
    CallAddress(ctx, base, bx::callee::kSetNodeTextOneArg, at + sites::kText);  // bl UiMovie::SetNodeTextOneArg
}

void Leave(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, frames::kText, frames::kTextSaved); }

}  // namespace

// sub_82218838 RaceDialog::SetQuestionText(r3 string id, r4 onward the
// arguments): the question text, then the item labels as strings 2 and 3
// (UiMovie::SetNodeText with no arguments). r28 the items node.
PPC_FUNC_IMPL(__imp__sub_82218838) {
    const uint32_t at = bx::fn::kSetQuestionText;
    Enter(ctx, base, bx::node::kQuestion, at);
    SetText(ctx, base, bx::node::kQuestionText, at);
    ctx.r28 = Child(ctx, base, ctx.r29, bx::node::kItems, at + sites::kItemsChild);  // mr r28,r3
    for (uint32_t k = 0; k < 2; ++k) {
        ctx.r4 = Child(ctx, base, ctx.r28, bx::node::kItemLabels[k], at + sites::kLabelChild + sites::kLabelStride * k);
        ctx.r5 = bx::node::kItemStrings[k];                                   // li r5,2 / li r5,3
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        CallAddress(ctx, base, ui::kSetNodeText, at + sites::kLabel + sites::kLabelStride * k);  // bl UiMovie::SetNodeText
    }
    Leave(ctx, base);
}

// sub_82218918 RaceDialog::SetMessageText(r3 string id, r4 onward the
// arguments): the message text.
PPC_FUNC_IMPL(__imp__sub_82218918) {
    const uint32_t at = bx::fn::kSetMessageText;
    Enter(ctx, base, bx::node::kMessage, at);
    SetText(ctx, base, bx::node::kMessageText, at);
    Leave(ctx, base);
}
