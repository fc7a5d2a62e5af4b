// Translated functions: the panel's movie operations. The updates advance one
// of the panel's movies; the picture update also draws camera pass 0's target
// into node (-1, 19) of movie 0 while the picture and display switch 3 are on;
// the warning of movie 3 loops while the car's word +6168 is set and keeps
// sound 10 going; the display switches come from save slot 0.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_panel.h"

PPC_FUNC(sub_8211E1B8);  // UiMovie::Update
PPC_FUNC(sub_8211BEE8);  // UiMovie::DrawRenderTargetNode (DrawTargetPrimitive)
PPC_FUNC(sub_8211DE38);  // UiMovie::Stop
PPC_FUNC(sub_8211D978);  // UiMovie::Play
PPC_FUNC(sub_8211DDD8);  // UiMovie::Loop
PPC_FUNC(sub_821103F0);  // Sounds::PlayUi
PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_82212888);  // HudPanel::StopAnimation

namespace hws = hud_widget_steps;
namespace rp = race_hud::panel;
namespace hp = race_hud_panel;
namespace pn = race_hud_panel::panel;
namespace mv = race_hud_panel::movies;
namespace fn = race_hud_panel::fn;
namespace lb = race_hud_panel::labels;

using namespace ppc_ops;

namespace {

// r31 saved; UpdateWithSound's slot and sound words at 80(r1) and 84(r1).
constexpr uint32_t kFrame = 96, kSaved = 1, kSlotWord = 80, kSoundWord = 84;
// LoadFromSave: r30 and r31 saved.
constexpr uint32_t kSaveFrame = 112, kSaveSaved = 2;

// mr r3,movie; li r4,-1; li r5,0 (and li r6..r9,0 for a start): item
// animation (-1, 0) of the movie in r3.
void LoopAnimationArgs(PPCContext& ctx, uint64_t movie, bool start) {
    ctx.r3 = U32(movie);
    ctx.r4 = static_cast<uint64_t>(-1);
    ctx.r5 = mv::kLoopAnimation;
    if (start) ctx.r6 = ctx.r7 = ctx.r8 = ctx.r9 = 0;
}

// lwz r3,movie(r3); li r4,0; b UiMovie::Update.
void UpdateMovieAt(PPCContext& ctx, uint8_t* base, uint32_t movie) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + movie);                             // lwz r3,movie(r3)
    ctx.r4 = 0;                                                             // li r4,0
    sub_8211E1B8(ctx, base);                                                // b UiMovie::Update
}

}  // namespace

// sub_822122A0 HudPanel::ClearSoundFlag (ClearWarning)(r3 panel): +468 = 0;
// the warning animation is left as it is.
PPC_FUNC_IMPL(__imp__sub_822122A0) {
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + pn::kWarning, U32(ctx.r11));                // stw r11,468(r3)
}

// sub_82212AE0 HudPanel::NoOp(r3 panel).
PPC_FUNC_IMPL(__imp__sub_82212AE0) {}

// sub_82212AE8 HudPanel::UpdateMovie620 (UpdateFirstLoopMovie)(r3 panel):
// movie 2 advanced.
PPC_FUNC_IMPL(__imp__sub_82212AE8) { UpdateMovieAt(ctx, base, rp::kMovie2); }

// sub_82212AF8 HudPanel::UpdateMovie(r3 panel): movie 1 advanced.
PPC_FUNC_IMPL(__imp__sub_82212AF8) { UpdateMovieAt(ctx, base, rp::kMovie1); }

// sub_82212B08 HudPanel::UpdatePictureMovie (UpdateExtraMovie)(r3 panel):
// movie 10 advanced unless +460 is -1. The title then hands +460 to its
// debug text print at (200, 500), which prints nothing in this build and is
// left out.
PPC_FUNC_IMPL(__imp__sub_82212B08) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + rp::kMessage);                     // lwz r11,460(r3)
    if (U32(ctx.r11) == mv::kNoMessage) return;                             // cmpwi r11,-1; beqlr
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie10);                     // lwz r3,604(r31)
    ctx.r4 = 0;                                                             // li r4,0
    Call(ctx, base, &sub_8211E1B8, fn::kUpdatePictureMovie + 0x28);         // bl UiMovie::Update
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82212888 HudPanel::StopAnimation(r3 panel): +436 = 0; item animation
// (-1, 0) of movie 11 stopped.
PPC_FUNC_IMPL(__imp__sub_82212888) {
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + rp::kCountdown, U32(ctx.r11));              // stw r11,436(r3)
    LoopAnimationArgs(ctx, PPC_LOAD_U32(U32(ctx.r3) + rp::kMovie11), false);  // lwz r3,612(r3); li r4,-1; li r5,0
    hws::LoggedCall(ctx, base, lb::kStop, &sub_8211DE38, U32(ctx.lr));      // b UiMovie::Stop
}

// sub_82211D00 RaceUi::StopPanelAnimation(r3 race UI block): the panel's
// StopAnimation.
PPC_FUNC_IMPL(__imp__sub_82211D00) {
    ctx.r3 = U32(ctx.r3 + race_hud::ui::kPanel);                            // addi r3,r3,16
    sub_82212888(ctx, base);                                                // b HudPanel::StopAnimation
}

// sub_822128A8 HudPanel::UpdateWithPicture(r3 panel): movie 0 advanced; with
// +472 and +12 both set, node (-1, 19) of movie 0 drawn with camera pass 0's
// target.
PPC_FUNC_IMPL(__imp__sub_822128A8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0);                      // lwz r3,608(r31)
    ctx.r4 = 0;                                                             // li r4,0
    Call(ctx, base, &sub_8211E1B8, fn::kUpdateWithPicture + 0x1C);          // bl UiMovie::Update
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kPictureShown);               // lwz r11,472(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pn::kSwitch3);                // lwz r11,12(r31)
        if (U32(ctx.r11) != 0) {                                            // cmpwi r11,0; beq
            hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0), race_hud::node::kTopLevel,
                          mv::kPictureField, fn::kUpdateWithPicture + 0x40);
            Call(ctx, base, &sub_8211BEE8, fn::kUpdateWithPicture + 0x48);  // bl UiMovie::DrawRenderTargetNode
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82212A48 HudPanel::UpdateWithSound(r3 panel): nothing unless +468 is
// set; then sound 10 started when the sound object's slot 14 says it is not
// playing, and movie 3 advanced.
PPC_FUNC_IMPL(__imp__sub_82212A48) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + pn::kWarning);                     // lwz r11,468(r3)
    if (U32(ctx.r11) == 0) return;                                          // cmpwi r11,0; beqlr
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r1) + kSlotWord, U32(ctx.r11));                   // stw r11,80(r1)
    ctx.r10 = mv::kWarningSound;                                            // li r10,10
    PPC_STORE_U32(U32(ctx.r1) + kSoundWord, U32(ctx.r10));                  // stw r10,84(r1)
    ctx.r3 = PPC_LOAD_U32(race_hud_modes::sound::kObject);                  // lis r11,-32148; lwz r3,23680(r11)
    ctx.r4 = U32(ctx.r1) + kSlotWord;                                       // addi r4,r1,80
    ctx.r5 = U32(ctx.r1) + kSoundWord;                                      // addi r5,r1,84
    guest_frames::CallSlot(ctx, base, race_hud_modes::sound::kSlotIsCuePlaying, fn::kUpdateWithSound + 0x40);
    if ((U32(ctx.r3) & 0xFFu) == 0) {                                       // clrlwi r11,r3,24; cmpwi; bne
        ctx.r3 = mv::kWarningSound;                                         // li r3,10
        Call(ctx, base, &sub_821103F0, fn::kUpdateWithSound + 0x54);        // bl Sounds::PlayUi
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie3);                      // lwz r3,616(r31)
    ctx.r4 = 0;                                                             // li r4,0
    Call(ctx, base, &sub_8211E1B8, fn::kUpdateWithSound + 0x60);            // bl UiMovie::Update
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82212C50 HudPanel::SyncRacerAnimation(r3 panel): the warning follows
// the car's word +6168: set with +468 clear, item animation (-1, 0) of movie
// 3 restarted and looped and +468 = 1; clear with +468 set, the animation
// stopped and +468 = 0.
PPC_FUNC_IMPL(__imp__sub_82212C50) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kVehicle);                    // lwz r11,440(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + hp::vehicle::kWarning);           // lwz r11,6168(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + pn::kWarning);                    // lwz r10,468(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        if (U32(ctx.r10) == 0) {                                            // cmpwi r10,0; bne
            LoopAnimationArgs(ctx, PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie3), false);
            hws::LoggedCall(ctx, base, lb::kStop, &sub_8211DE38, fn::kSyncRacerAnimation + 0x38);  // bl UiMovie::Stop
            LoopAnimationArgs(ctx, PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie3), true);
            hws::LoggedCall(ctx, base, lb::kPlay, &sub_8211D978, fn::kSyncRacerAnimation + 0x5C);  // bl UiMovie::Play
            LoopAnimationArgs(ctx, PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie3), false);
            Call(ctx, base, &sub_8211DDD8, fn::kSyncRacerAnimation + 0x6C);  // bl UiMovie::Loop
            ctx.r11 = 1;                                                    // li r11,1
            PPC_STORE_U32(U32(ctx.r31) + pn::kWarning, U32(ctx.r11));       // stw r11,468(r31)
        }
    } else if (U32(ctx.r10) != 0) {                                         // cmpwi r10,0; beq
        LoopAnimationArgs(ctx, PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie3), false);
        hws::LoggedCall(ctx, base, lb::kStop, &sub_8211DE38, fn::kSyncRacerAnimation + 0x94);  // bl UiMovie::Stop
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + pn::kWarning, U32(ctx.r11));           // stw r11,468(r31)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82212768 HudPanel::LoadFromSave(r3 panel): the four display switches
// of save slot 0 (+129116 to +129128) into +0 to +12, then on movie 0: node
// (-1, 4) = +12 when +472 is set; (-1, 3) = +0; (0, 3) and (0, 4) = +8;
// (0, 1) = +8 AND +476; (-1, 1) = +4.
PPC_FUNC_IMPL(__imp__sub_82212768) {
    namespace nd = race_hud::node;
    guest_frames::Open(ctx, base, kSaveFrame, kSaveSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = 0;                                                             // li r3,0
    Call(ctx, base, &sub_82105620, fn::kLoadFromSave + 0x18);               // bl SaveData::Of
    ctx.r11 = Addis(ctx.r3, hp::save::kSwitches);                           // addis r11,r3,2
    for (uint32_t k = 0; k < pn::kSwitchCount; ++k) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + Low(hp::save::kSwitches) + 4 * k));  // lwz r10,-2020+4k(r11)
        // qel-fix: a switch is a visibility word and node (0, 1) takes switch
        // 2 AND +476 bitwise, so a damaged save's 2 would hide it; any
        // non-zero switch is taken as 1.
        ctx.r10 = U32(ctx.r10) != 0 ? 1u : 0u;
        PPC_STORE_U32(U32(ctx.r31) + pn::kSwitches + 4 * k, U32(ctx.r10));  // stw r10,4k(r31)
    }
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0);                     // lwz r30,608(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kPictureShown);               // lwz r11,472(r31)
    if (U32(ctx.r11) != 0)                                                  // cmpwi r11,0; beq
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, mv::kSwitch3Field, PPC_LOAD_U32(U32(ctx.r31) + pn::kSwitch3),
                        fn::kLoadFromSave + 0x54);
    hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, mv::kSwitch0Field, PPC_LOAD_U32(U32(ctx.r31) + pn::kSwitches),
                    fn::kLoadFromSave + 0x6C);
    for (uint32_t k = 0; k < 2; ++k)
        hws::SetVisible(ctx, base, ctx.r30, 0, mv::kSwitch2Fields[k], PPC_LOAD_U32(U32(ctx.r31) + pn::kSwitch2),
                        fn::kLoadFromSave + 0x84 + 0x18 * k);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pn::kSwitch2);                    // lwz r11,8(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + pn::kIndicator);                  // lwz r10,476(r31)
    ctx.r11 = U32(ctx.r11 & ctx.r10);                                       // and r11,r11,r10
    hws::SetVisible(ctx, base, ctx.r30, 0, mv::kIndicatorField, U32(ctx.r11), fn::kLoadFromSave + 0xC4);
    hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, mv::kSwitch1Field, PPC_LOAD_U32(U32(ctx.r31) + 4),
                    fn::kLoadFromSave + 0xDC);
    guest_frames::Close(ctx, base, kSaveFrame, kSaveSaved);
}
