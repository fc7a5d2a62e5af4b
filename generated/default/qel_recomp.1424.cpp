// Translated functions: the race UI's shutdown and the steps around it:
// the HUD panel's shutdown (the track zones destroyed, movie 0's borrowed
// picture slot given back), the end screens' reset when a paused race goes
// on, and the leaderboard buffer's release when a race is quit.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"
#include "records/race_ui_setup.h"

PPC_FUNC(sub_8228B500);  // TrackZones::Destroy
PPC_FUNC(sub_822141A0);  // HudPanel::Shutdown
PPC_FUNC(sub_82216BA8);  // RaceHud::ReleaseGaugeHud (GaugeView::Destroy)
PPC_FUNC(sub_8210A538);  // Strings::Release
PPC_FUNC(sub_8211E370);  // UiMovies::UnloadAll
PPC_FUNC(sub_82292710);  // Leaderboards::ReleaseBuffer

namespace hws = hud_widget_steps;
namespace su = race_ui_setup;
namespace fn = race_ui_setup::fn;
namespace ui = race_hud::ui;
namespace p = race_hud::panel;
namespace ps = race_hud::setup;

using namespace ppc_ops;

namespace {

// Shutdown and the panel's shutdown: r31 saved.
constexpr uint32_t kFrame = 96, kSaved = 1;

namespace sites {
inline constexpr uint32_t kPanel = 0x18, kGauge = 0x20, kStrings = 0x34;
inline constexpr uint32_t kZones = 0x14, kFindMovie = 0x3C;
}  // namespace sites
static_assert(fn::kShutdown + sites::kStrings < fn::kMovieMask);

}  // namespace

// sub_822141A0 HudPanel::Shutdown(r3 panel): the track zones destroyed; a
// saved picture entry (+588) put back as entry 56 of movie 0's picture
// table, the entry's value dropped; +588 of 0 leaves the table.
PPC_FUNC_IMPL(__imp__sub_822141A0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Call(ctx, base, &sub_8228B500, fn::kPanelShutdown + sites::kZones);    // bl TrackZones::Destroy
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + p::kSavedTexture));                // lwz r11,588(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi cr6,r11,0; beq cr6
        hws::FindMovie(ctx, base, su::kPanelPictureMovie, fn::kPanelShutdown + sites::kFindMovie);
        // qel-fix: with movie 0 not loaded the title reads the picture table
        // through page 0 and writes into it; nothing is put back then.
        if (U32(ctx.r3) != 0) {
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r3 + ps::kTextureTable));        // lwz r10,28(r3)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + p::kSavedTexture));        // lwz r11,588(r31)
            PPC_STORE_U32(U32(ctx.r10 + ps::kPictureEntry), U32(ctx.r11));  // stw r11,224(r10)
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211B98 RaceUi::Shutdown(r3 block): the panel's shutdown (+16), the
// gauge HUD's release (+1004), string banks 0, 1, 2, 3 and 5 released, then
// every UI movie still loaded unloaded.
PPC_FUNC_IMPL(__imp__sub_82211B98) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    // qel-fix: the UI's destroy runs the shutdown with no block when the
    // block could not be made; then nothing was set up, so only the movies
    // the menus loaded are unloaded (no panel, gauge HUD or bank through page 0).
    if (U32(ctx.r31) != 0) {
        ctx.r3 = U32(ctx.r31 + ui::kPanel);                                 // addi r3,r31,16
        Call(ctx, base, &sub_822141A0, fn::kShutdown + sites::kPanel);     // bl HudPanel::Shutdown
        ctx.r3 = U32(ctx.r31 + ui::kGaugeView);                             // addi r3,r31,1004
        Call(ctx, base, &sub_82216BA8, fn::kShutdown + sites::kGauge);     // bl RaceHud::ReleaseGaugeHud
        ctx.r11 = Lis(su::kStringsWord);                                    // lis r11,-32148
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Low(su::kStringsWord)));        // lwz r3,23604(r11)
        ctx.r4 = su::kBankMask;                                             // li r4,47
        Call(ctx, base, &sub_8210A538, fn::kShutdown + sites::kStrings);   // bl Strings::Release
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
    sub_8211E370(ctx, base);                                                // b UiMovies::UnloadAll
}

// sub_82211F18 RaceUi::Resume (RaceUi::ResetEndScreenFlags)(r3 block, not
// read): the race end menu's leave request (+20 of its state record) 0 and
// the results screen's reset request (+352) 1.
PPC_FUNC_IMPL(__imp__sub_82211F18) {
    ctx.r11 = Lis(su::kEndMenuState);                                       // lis r11,-32146
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(su::kEndMenuState)));          // lwz r11,-31468(r11)
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(ctx.r11 + su::kEndMenuLeave), U32(ctx.r10));          // stw r10,20(r11)
    ctx.r9 = Lis(su::kResultsScreen);                                       // lis r9,-32127
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9 + Low(su::kResultsScreen)));           // lwz r9,19984(r9)
    ctx.r10 = 1;                                                            // li r10,1
    PPC_STORE_U32(U32(ctx.r9 + su::kResultsReset), U32(ctx.r10));           // stw r10,352(r9)
}

// sub_82211CF8 RaceUi::ReleaseOnline(r3 block, not read): the leaderboard
// request's current step finished and its buffer freed.
PPC_FUNC_IMPL(__imp__sub_82211CF8) {
    sub_82292710(ctx, base);                                                // b Leaderboards::ReleaseBuffer
}
