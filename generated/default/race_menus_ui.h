// The race menus' handlers and the in-race UI object they act on.
//
// qel-fix: when the race data's set-up origin and the current stage's type
// select no UI kind (origin 1 with a stage type of 5 or more, origin 4 or 6
// with a type outside 0..3), the title creates no RaceUi and its module word
// +9608 stays 0; every later handler then handed UI + 16 or UI + 656 to the
// HUD functions, which wrote the page at guest 0. Every race menus handler
// after the creation now returns at once while +9608 is 0 (the table's state
// changes still happen); the creation writes one line naming the origin and
// the stage type. The one exception is the finished state's update
// (RaceMenus::UpdateFinished): it posts the step request (40) and moves to
// the results (22), so that a race without a UI can still be left.
#pragma once

#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_menus.h"

namespace race_menus_ui {

// True when the module (r3 of every race menus handler) holds no in-race UI
// object: the handler returns before doing anything. Reads the module word
// only; no register changes.
inline bool Missing(const PPCContext& ctx, uint8_t* base) {
    return PPC_LOAD_U32(ppc_ops::U32(ctx.r3) + ::race_menus::module::kUi) == 0;
}

}  // namespace race_menus_ui
