// Translated functions: the HUD panel's looping animations. The starts play
// named animation 0 of one of the panel's movies and move it to that movie's
// loop list; the stops stop it (UiMovie::StopNamed unloops it, applies it at
// its end and removes it). The race menus' handlers run them on the panel.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/hud_panel_loops.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/hud_panel_loops.h"

namespace hpl = hud_panel_loops;

using namespace ppc_ops;

namespace {

// lwz r3,movie(r31); li r4,0; li r5..r8,0; bl UiMovie::PlayNamed;
// lwz r3,movie(r31); li r4,0; li r5,1; bl UiMovie::MoveNamedAnimation.
void PlayLoop(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t play_site, uint32_t move_site) {
    guest_frames::Open(ctx, base, hpl::frames::kStart, hpl::frames::kStartSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + movie);                            // lwz r3,movie(r31)
    ctx.r4 = hpl::kNamed;                                                   // li r4,0
    ctx.r5 = 0;                                                             // li r5,0
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r8 = 0;                                                             // li r8,0
    Call(ctx, base, &sub_8211DAC8, play_site);                              // bl UiMovie::PlayNamed
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + movie);                            // lwz r3,movie(r31)
    ctx.r4 = hpl::kNamed;                                                   // li r4,0
    ctx.r5 = hpl::kToLoopList;                                              // li r5,1
    Call(ctx, base, &sub_8211DCE8, move_site);                              // bl UiMovie::MoveNamedAnimation
    guest_frames::Close(ctx, base, hpl::frames::kStart, hpl::frames::kStartSaved);
}

// lwz r3,movie(r3); li r4,0; b UiMovie::StopNamed.
void StopLoop(PPCContext& ctx, uint8_t* base, uint32_t movie) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + movie);                             // lwz r3,movie(r3)
    ctx.r4 = hpl::kNamed;                                                   // li r4,0
    sub_8211DF20(ctx, base);                                                // b UiMovie::StopNamed
}

}  // namespace

// sub_822126C8 HudPanel::PlayNamedLoop(r3 panel): the movie at +620.
PPC_FUNC_IMPL(__imp__sub_822126C8) {
    PlayLoop(ctx, base, hpl::kLoopMovie, hpl::sites::kPlayNamed, hpl::sites::kMove);
}

// sub_82212718 HudPanel::PlayNamedLoop2(r3 panel): the movie at +628.
PPC_FUNC_IMPL(__imp__sub_82212718) {
    PlayLoop(ctx, base, hpl::kOverlayMovie, hpl::sites::kPlayNamed2, hpl::sites::kMove2);
}

// sub_82212868 HudPanel::StopNamed(r3 panel): the movie at +620.
PPC_FUNC_IMPL(__imp__sub_82212868) {
    StopLoop(ctx, base, hpl::kLoopMovie);
}

// sub_82212878 HudPanel::StopNamed2(r3 panel): the movie at +628.
PPC_FUNC_IMPL(__imp__sub_82212878) {
    StopLoop(ctx, base, hpl::kOverlayMovie);
}
