// Translated functions: the movie-5 pause menu's audio sub-screen (UI movie
// 5, item 6): screen 1, steps 6 to 10 and the routines they use. The levels
// are heard at each change and reach the save only when the menu closes.
//   sub_82210E58 RaceMenus::AudioScreen5      screen 1: moves, level steps (applied at once), accept, defaults, back
//   sub_822114D8 RaceMenus::EnterAudioStep5   step 6: from the main list into the sub-screen
//   sub_822102D8 RaceMenus::AudioLoopStep5    step 7: row 0's highlight started and looped
//   sub_82210940 RaceMenus::AudioMoveStep5    step 8: the highlight moved from the previous row
//   sub_82210B08 RaceMenus::AudioValueStep5   step 9: the choice or the two rows redrawn
//   sub_82211138 RaceMenus::LeaveAudioStep5   step 10: back to the main list, then step 3 and screen 0
//   sub_82211250 RaceMenus::SetUpAudioList5   the three rows, the edit copies, captions, marks and bars
//   sub_82210488 RaceMenus::StepLevel5        the sideways step on the rows: 1 when a value changed
//   sub_822105F8 RaceMenus::ShowLevel5        (row node, level): the number and the one lit mark
//   sub_82210670 RaceMenus::ShowLevels5       both rows' marks from the edited levels
//   sub_82210DE0 RaceMenus::SetLevelBars5     both rows' bars from the edited levels
//   sub_822106E8 RaceMenus::RestoreNodePose5  (item, field): that node of both scenes back to the saved pose
//   sub_82210420 RaceMenus::MoveMarker5       (offset): the highlight's offset as a float
//
// The pause menu's audio sub-screen is the same design (qel_recomp.1242.cpp,
// 1244.cpp). Frames: 160 bytes with r31 down to r27 saved. Return addresses
// of the calls lie inside each function, increasing.
#include <cstdint>

#include "guest_frames.h"
#include "pause_menu_two_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu_two.h"

using namespace ppc_ops;
using namespace pause_menu_two_names;

namespace {

constexpr const steps::AudioShape& kAudio = steps::kMovie5Audio;

}  // namespace

// sub_82210E58 RaceMenus::AudioScreen5 (screen 1).
PPC_FUNC_IMPL(__imp__sub_82210E58) { steps::AudioScreen(ctx, base, kAudio, fn::kAudioScreen5); }

// sub_822114D8 RaceMenus::EnterAudioStep5 (step 6).
PPC_FUNC_IMPL(__imp__sub_822114D8) {
    steps::EnterSubScreen(ctx, base, m5::kCell, m5::kState, m5::kList, m5::kRowsItem, m5::kSavedRow, sub_82211250,
                          m5::kAudioOpen, fn::kEnterAudioStep5);
}

// sub_822102D8 RaceMenus::AudioLoopStep5 (step 7): (6, 1) played and looped.
PPC_FUNC_IMPL(__imp__sub_822102D8) {
    steps::FirstRowHighlight(ctx, base, m5::kCell, m5::kAudioItem, fn::kAudioLoopStep5);
}

// sub_82210940 RaceMenus::AudioMoveStep5 (step 8).
PPC_FUNC_IMPL(__imp__sub_82210940) {
    constexpr uint32_t f = fn::kAudioMoveStep5;
    if (steps::EnterStep(ctx, base, m5::kCell)) steps::AudioMove(ctx, base, kAudio, f);
    steps::LeaveStep(ctx, base, f + 0x100);
}

// sub_82210B08 RaceMenus::AudioValueStep5 (step 9): on row 2 the choice's
// highlight exchanged; on rows 0 and 1 ShowLevel5 on (6, 6) with +12, then
// on (6, 5) with +8.
PPC_FUNC_IMPL(__imp__sub_82210B08) {
    constexpr uint32_t f = fn::kAudioValueStep5;
    if (steps::EnterStep(ctx, base, m5::kCell)) {
        ctx.r28 = steps::Static(ctx, base, m5::kList);
        const uint32_t r = steps::OnList(ctx, base, cl::kGetSelection, ctx.r28, f + 0x30);
        if (r == 2) {
            steps::SwapChoice(ctx, base, kAudio, f + 0x50);
        } else if (r <= 1) {
            ctx.r29 = steps::Static(ctx, base, m5::kState);
            for (const auto& [row, at] : {std::pair{m5::kLevelRowA, m5::kEditLevelA}, std::pair{m5::kLevelRowB, m5::kEditLevelB}}) {
                ctx.r3 = steps::FindNode(ctx, base, ctx.r30, m5::kAudioItem, row, f + 0x70);
                ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + at);                     // lwz r4,at(r29)
                Call(ctx, base, sub_822105F8, f + 0x7C);
            }
        }
    }
    steps::LeaveStep(ctx, base, f + 0x90);
}

// sub_82211138 RaceMenus::LeaveAudioStep5 (step 10): the row's highlight
// stopped, item -1's animation 4, the main list built again with its saved
// selection; once the movie is idle, step 3 and screen 0. Answers 0.
PPC_FUNC_IMPL(__imp__sub_82211138) {
    steps::LeaveSubScreen(ctx, base, m5::kCell, m5::kState, m5::kList, m5::kSwitch, m5::kAudioClose, fn::kBuildList5,
                          fn::kLeaveAudioStep5, [&](uint32_t row, uint32_t site) {
                              steps::StopAudioRow(ctx, base, kAudio, row, site);
                          });
}

// sub_82211250 RaceMenus::SetUpAudioList5.
PPC_FUNC_IMPL(__imp__sub_82211250) {
    steps::SetUpAudio(ctx, base, kAudio, m5::kAudioPoseField, fn::kRestoreNodePose5, fn::kSetUpAudioList5);
}

// sub_82210488 RaceMenus::StepLevel5.
PPC_FUNC_IMPL(__imp__sub_82210488) { steps::StepLevel(ctx, base, kAudio); }

// sub_822105F8 RaceMenus::ShowLevel5(r3 the row node, r4 the level).
PPC_FUNC_IMPL(__imp__sub_822105F8) { steps::LevelMarker(ctx, base, m5::kCell, fn::kShowLevel5); }

// sub_82210670 RaceMenus::ShowLevels5: ShowLevel5 on (6, 5) with +8, then on
// (6, 6) with +12.
PPC_FUNC_IMPL(__imp__sub_82210670) { steps::BothLevelRows(ctx, base, kAudio, sub_822105F8, false, fn::kShowLevels5); }

// sub_82210DE0 RaceMenus::SetLevelBars5: OptionsMenu::SetLevelBar on the same
// rows and levels.
PPC_FUNC_IMPL(__imp__sub_82210DE0) { steps::BothLevelRows(ctx, base, kAudio, sub_821BE5A8, true, fn::kSetLevelBars5); }

// sub_822106E8 RaceMenus::RestoreNodePose5(r3 the item or -1, r4 the field):
// the node in the working scene (+16), the second scene (+20) and the saved
// pose (+24), each found through the tree's child tables (item -1: the
// tree's field); RestorePose (movie, scene node, saved node, 0, 0) for the
// working scene, then the second.
PPC_FUNC_IMPL(__imp__sub_822106E8) {
    constexpr uint32_t f = fn::kRestoreNodePose5;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = steps::MovieOf(ctx, base, m5::kCell);
    auto in_tree = [&](uint32_t tree, uint32_t site) {
        uint32_t node = PPC_LOAD_U32(U32(ctx.r29) + tree);                    // lwz r3,tree(r29)
        if (S32(ctx.r31) != -1) node = steps::Child(ctx, base, node, U32(ctx.r31), site);
        return steps::Child(ctx, base, node, U32(ctx.r30), site + 8);
    };
    ctx.r28 = in_tree(wd::kSavedPose, f + 0x30);
    for (uint32_t tree : {wd::kScene, wd::kSecondScene}) {
        ctx.r27 = in_tree(tree, f + 0x50);
        ctx.r3 = U32(ctx.r29);
        ctx.r4 = U32(ctx.r27);
        ctx.r5 = U32(ctx.r28);
        ctx.r6 = 0;
        ctx.r7 = 0;
        steps::Call(ctx, base, cl::kRestorePose, f + 0x70);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82210420 RaceMenus::MoveMarker5(r3 the offset): child 0 of node (6, 0),
// its +16 = float(offset).
PPC_FUNC_IMPL(__imp__sub_82210420) { steps::SetOffset(ctx, base, m5::kCell, m5::kAudioItem, 1, fn::kMoveMarker5); }
