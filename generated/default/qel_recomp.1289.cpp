// Translated function: the in-race menus' movie 18 advanced by one update.
// The race's handlers call it in the states that show the menus' overlay;
// the address they hand in r3 is not read. The movie is found by its id in
// the screens' table, and a movie not in it is handed on as 0, which the
// update draws nothing for.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (below).
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"

PPC_FUNC(sub_8211E1B8);  // UiMovie::Update

namespace hws = hud_widget_steps;

using namespace ppc_ops;

namespace {

// No register saved; the id's word at 80(r1).
inline constexpr uint32_t kFrame = 96;
inline constexpr unsigned kSaved = 0;
inline constexpr uint32_t kMovie = 18;

inline constexpr uint32_t kUpdateMovie18 = 0x8220B9E8u;
inline constexpr uint32_t kFind = kUpdateMovie18 + 0x1C;
static_assert(hws::kConversion + 4 <= kFrame - 8, "the id's word below the saved link");

}  // namespace

// sub_8220B9E8 RaceMenus::UpdateMovie18(r3 not read): li r11,18; stw
// r11,80(r1); UiMovies::Find on the table at 0x826C5CCC; lwz r3,0(r3);
// li r4,0; b UiMovie::Update.
PPC_FUNC_IMPL(__imp__sub_8220B9E8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    hws::FindMovie(ctx, base, kMovie, kFind);                                 // bl UiMovies::Find; lwz r3,0(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
    ctx.r4 = 0;                                                               // li r4,0
    sub_8211E1B8(ctx, base);                                                  // b UiMovie::Update
}
