// Translated functions: the pause menu's audio sub-screen rows (UI movie 4,
// item 9).
//   sub_8220CED0 PauseMenu::StepAudioLevel      the sideways step on the rows: 1 when a value changed
//   sub_8220D040 PauseMenu::SetLevelMarker      (row node, level): the number and the one lit mark
//   sub_8220D0B8 PauseMenu::ShowAudioMarkers    both rows' marks from the edited levels
//   sub_8220E810 PauseMenu::ShowAudioBars       both rows' bars from the edited levels
//   sub_8220CE68 PauseMenu::SetAudioOffset      (value): the highlight's offset as a float
//   sub_8220CA28 PauseMenu::AudioHighlightStep  step 12: row 0's highlight started and looped
//   sub_8220DF30 PauseMenu::AudioMoveStep       step 13: the highlight moved from the previous row
//   sub_8220E0F8 PauseMenu::AudioValueStep      step 14: the choice or the marks redrawn
//
// The movie-5 menu's audio sub-screen is the same design (qel_recomp.1248.cpp);
// both run the shared steps of pause_menu_two_steps.h. Frames: 112 bytes
// with r31 down to r27 saved; the conversion doubleword at 80(r1). Return
// addresses of the calls lie inside each function, increasing.
#include <cstdint>

#include "pause_menu_two_steps.h"
#include "qel_pch.h"
#include "records/pause_menu_two.h"

using namespace pause_menu_two_names;

namespace {

constexpr const steps::AudioShape& kAudio = steps::kPauseAudio;

}  // namespace

// sub_8220CED0 PauseMenu::StepAudioLevel: s = list +28, r = list +16.
PPC_FUNC_IMPL(__imp__sub_8220CED0) { steps::StepLevel(ctx, base, kAudio); }

// sub_8220D040 PauseMenu::SetLevelMarker(r3 the row node, r4 the level).
PPC_FUNC_IMPL(__imp__sub_8220D040) { steps::LevelMarker(ctx, base, ps::kCell, fn::kSetLevelMarker); }

// sub_8220D0B8 PauseMenu::ShowAudioMarkers: SetLevelMarker on (9, 5) with
// +52 and on (9, 6) with +56.
PPC_FUNC_IMPL(__imp__sub_8220D0B8) { steps::BothLevelRows(ctx, base, kAudio, sub_8220D040, false, fn::kShowAudioMarkers); }

// sub_8220E810 PauseMenu::ShowAudioBars: OptionsMenu::SetLevelBar on the same
// rows and levels.
PPC_FUNC_IMPL(__imp__sub_8220E810) { steps::BothLevelRows(ctx, base, kAudio, sub_821BE5A8, true, fn::kShowAudioBars); }

// sub_8220CE68 PauseMenu::SetAudioOffset(r3 the value): child 0 of node
// (9, 0), its +16 = float(value).
PPC_FUNC_IMPL(__imp__sub_8220CE68) { steps::SetOffset(ctx, base, ps::kCell, ps::kAudioItem, 1, fn::kSetAudioOffset); }

// sub_8220CA28 PauseMenu::AudioHighlightStep (step 12): first call plays and
// loops item 9's animation 1.
PPC_FUNC_IMPL(__imp__sub_8220CA28) {
    steps::FirstRowHighlight(ctx, base, ps::kCell, ps::kAudioItem, fn::kAudioHighlightStep);
}

// sub_8220DF30 PauseMenu::AudioMoveStep (step 13).
PPC_FUNC_IMPL(__imp__sub_8220DF30) {
    constexpr uint32_t f = fn::kAudioMoveStep;
    if (steps::EnterStep(ctx, base, ps::kCell)) steps::AudioMove(ctx, base, kAudio, f);
    steps::LeaveStep(ctx, base, f + 0x100);
}

// sub_8220E0F8 PauseMenu::AudioValueStep (step 14): the choice's highlight
// exchanged on row 2, both rows' marks redrawn on rows 0 and 1.
PPC_FUNC_IMPL(__imp__sub_8220E0F8) {
    constexpr uint32_t f = fn::kAudioValueStep;
    if (steps::EnterStep(ctx, base, ps::kCell)) {
        ctx.r28 = steps::Static(ctx, base, ps::kList);
        const uint32_t r = steps::OnList(ctx, base, cl::kGetSelection, ctx.r28, f + 0x30);
        if (r == 2) steps::SwapChoice(ctx, base, kAudio, f + 0x50);
        else if (r <= 1) ppc_ops::Call(ctx, base, sub_8220D0B8, f + 0x70);
    }
    steps::LeaveStep(ctx, base, f + 0x90);
}
