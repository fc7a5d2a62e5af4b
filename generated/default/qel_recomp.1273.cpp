// Translated functions: the pause menu's display settings sub-screen set
// up: its five-row list, the switches in force copied into the edited
// column with accept chosen, the sub-screen's group put back in its saved
// pose, its texts and labels; and the marker offset of the group's first
// child.
#include <bit>
#include <cstdint>

#include "pause_menu_steps.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu.h"
#include "records/race_dialog.h"

namespace ps = pause_menu::settings;
namespace fn = pause_menu::fn;
namespace mv = pause_menu::movie;
namespace dp = pause_menu::display;
namespace st = race_dialog::settings;

using namespace ppc_ops;
using namespace pause_menu_steps;

namespace {

constexpr uint32_t kRowsFrame = 144;
constexpr unsigned kRowsSaved = 5;

// The node (item, field) of a scene by the scene's child tables: item -1
// the scene's own entry base + field, else entry (item node's base + field)
// of the item node, the item node being the scene's entry base + item.
uint64_t SceneNode(PPCContext& ctx, uint8_t* base, uint64_t scene, uint32_t item, uint32_t field) {
    auto entry = [&](uint64_t node, uint32_t index) -> uint64_t {
        ctx.r11 = PPC_LOAD_U32(U32(node) + mv::kChildBase);                   // lwz r11,108(node)
        ctx.r11 = U32(ctx.r11 + index);                                       // add r11,r11,index
        ctx.r11 = U32(ctx.r11 << 3);                                          // rlwinm r11,r11,3,0,28
        return PPC_LOAD_U32(U32(node + mv::kChildTable + ctx.r11));           // lwzx; +128
    };
    if (item == mv::kScene) return entry(scene, field);
    return entry(entry(scene, item), field);
}

}  // namespace

// sub_8220D5D0 PauseMenu::RestoreItemPose(r3 item, r4 field): the node of
// the movie's saved pose copied into the same node of its working scene and
// of its second scene.
PPC_FUNC_IMPL(__imp__sub_8220D5D0) {
    guest_frames::Open(ctx, base, kRowsFrame, kRowsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = Movie(ctx, base);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r29) + mv::kMovieScenes + 8);              // lwz r28,24(r29): the saved pose
    ctx.r28 = SceneNode(ctx, base, ctx.r28, U32(ctx.r31), U32(ctx.r30));
    for (uint32_t k = 0; k < 2; ++k) {
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r29) + mv::kMovieScenes + 4 * k);      // lwz r27,16+4k(r29)
        ctx.r4 = SceneNode(ctx, base, ctx.r27, U32(ctx.r31), U32(ctx.r30));
        ctx.r7 = 0;                                                           // li r7,0
        ctx.r6 = 0;                                                           // li r6,0
        ctx.r5 = ctx.r28;                                                     // mr r5,r28
        ctx.r3 = ctx.r29;                                                     // mr r3,r29
        CallAt(ctx, base, fn::kRestoreItemPose, k, fn::kRestorePose);         // bl UiMovie::RestorePose
    }
    guest_frames::Close(ctx, base, kRowsFrame, kRowsSaved);
}

// sub_8220CBF8 PauseMenu::SetDisplayOffset(r3 value): the value as a float
// into word +16 of the first child of (8, 0).
PPC_FUNC_IMPL(__imp__sub_8220CBF8) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    FindNode(ctx, base, fn::kSetDisplayOffset, 0, mv::kDisplayItem, 0);
    Child(ctx, base, fn::kSetDisplayOffset, 1, ctx.r3, 0);
    ctx.f0 = WordToSingle(ctx.r31);                                           // extsw; std; lfd; fcfid; frsp
    PPC_STORE_F32(U32(ctx.r3) + mv::kOffsetWord, static_cast<float>(ctx.f0));  // stfs f0,16(r3)
    Close(ctx, base);
}

// sub_8220E530 PauseMenu::SetUpDisplayList.
PPC_FUNC_IMPL(__imp__sub_8220E530) {
    guest_frames::Open(ctx, base, kRowsFrame, kRowsSaved);
    InitList(ctx, base, fn::kSetUpDisplayList, 0, dp::kRows, dp::kRows);
    ctx.r31 = Settings(ctx, base);
    for (uint32_t k = 0; k < st::kSwitchCount; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + st::kSwitches + 4 * k);         // lwz r11,4k(r31)
        PPC_STORE_U32(U32(ctx.r31) + st::kEdited + st::kSwitches + 4 * k, U32(ctx.r11));  // stw r11,36+4k(r31)
    }
    ctx.r11 = dp::kAccept;                                                    // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + ps::kChoice, U32(ctx.r11));                  // stw r11,144(r31)
    ctx.r4 = mv::kDisplayItem;                                                // li r4,8
    ctx.r3 = Li(mv::kScene);                                                  // li r3,-1
    CallAt(ctx, base, fn::kSetUpDisplayList, 1, fn::kRestoreItemPose);        // bl PauseMenu::RestoreItemPose
    // The row names: children 5 to 8 of (8, 0), strings 2000 to 2003.
    FindNode(ctx, base, fn::kSetUpDisplayList, 2, mv::kDisplayItem, 0);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    for (uint32_t k = 0; k < 4; ++k) {
        Child(ctx, base, fn::kSetUpDisplayList, 3, ctx.r30, 5 + k);
        SetNodeText(ctx, base, fn::kSetUpDisplayList, 4, ctx.r3, mv::kDisplayTexts + k);
    }
    // Children 3 and 4 of (8, 1): strings 4 and 7.
    FindNode(ctx, base, fn::kSetUpDisplayList, 5, mv::kDisplayItem, 1);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    constexpr uint32_t kSecondTexts[2][2] = {{3, 4}, {4, 7}};
    for (const auto& [child, string] : kSecondTexts) {
        Child(ctx, base, fn::kSetUpDisplayList, 6, ctx.r30, child);
        SetNodeText(ctx, base, fn::kSetUpDisplayList, 7, ctx.r3, string);
    }
    // Each row of (8, 2): its first label's text string 0, its second's 1.
    FindNode(ctx, base, fn::kSetUpDisplayList, 8, mv::kDisplayItem, 2);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r3) + mv::kFirstField);                    // lwz r29,100(r3)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r3) + mv::kChildCount);                    // lwz r28,104(r3)
    for (uint32_t i = 0; S32(i) < S32(ctx.r28); ++i) {
        FindNode(ctx, base, fn::kSetUpDisplayList, 9, mv::kDisplayItem, U32(ctx.r29 + i));
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r3) + mv::kFirstField);                // lwz r27,100(r3): f
        for (uint32_t label = 0; label < 2; ++label) {
            FindNode(ctx, base, fn::kSetUpDisplayList, 10, mv::kDisplayItem, U32(ctx.r27 + label));
            Child(ctx, base, fn::kSetUpDisplayList, 11, ctx.r3, 1);
            SetNodeText(ctx, base, fn::kSetUpDisplayList, 12, ctx.r3, label);
        }
    }
    CallAt(ctx, base, fn::kSetUpDisplayList, 13, fn::kShowDisplayChoices);   // bl PauseMenu::ShowDisplayChoices
    guest_frames::Close(ctx, base, kRowsFrame, kRowsSaved);
}
