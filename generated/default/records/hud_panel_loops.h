// The HUD panel's looping animations: named animation 0 of the panel's
// movie at +620 (the panel loop) and of the one at +628 (the overlay),
// started and moved to the loop list, or stopped. The frames and the return
// addresses the title's layout does not fix are chosen here.
#pragma once

#include <cstdint>

namespace hud_panel_loops {

namespace fn {
inline constexpr uint32_t kPlayNamedLoop = 0x822126C8u, kPlayNamedLoop2 = 0x82212718u;
inline constexpr uint32_t kStopNamed = 0x82212868u, kStopNamed2 = 0x82212878u;
}  // namespace fn

// The panel's movie words (movie records found by id at the panel's set-up).
inline constexpr uint32_t kLoopMovie = 620, kOverlayMovie = 628;
// The named animation each plays, and MoveNamedAnimation's "to the loop list".
inline constexpr uint32_t kNamed = 0, kToLoopList = 1;

namespace frames {
// The starts: r31 (the panel) saved.
inline constexpr uint32_t kStart = 96, kStartSaved = 1;
}  // namespace frames

namespace sites {
inline constexpr uint32_t kPlayNamed = fn::kPlayNamedLoop + 0x28, kMove = fn::kPlayNamedLoop + 0x3C;
inline constexpr uint32_t kPlayNamed2 = fn::kPlayNamedLoop2 + 0x28, kMove2 = fn::kPlayNamedLoop2 + 0x3C;
}  // namespace sites

}  // namespace hud_panel_loops
