// The race UI's set-up and shutdown: the movie set of each race HUD kind,
// the title's table of the UI movies' resource ids, the string banks the
// race keeps loaded, the seven menu and screen pointers the set-up copies
// into the UI block, and the two end-screen words the race's resume resets.
#pragma once

#include <cstdint>

#include "records/race_hud_modes.h"
#include "records/strings_font.h"

namespace race_ui_setup {

// The UI movies 0 to 22; word d of the table at 0x8200D158 is the archive
// resource id of movie d.
inline constexpr uint32_t kMovieCount = 23;
inline constexpr uint32_t kMovieResourceTable = 0x8200D158u;

// The string table object's word and the banks 0, 1, 2, 3 and 5.
inline constexpr uint32_t kStringsWord = strings_font::kStringsWord;
inline constexpr uint32_t kBankMask = 47;

// The movie masks of the race HUD kinds 0 to 10 (bit d: movie d); a kind
// above 10, compared unsigned, loads no movie.
inline constexpr uint32_t kLastKind = 10;
inline constexpr uint32_t kKindZeroMask = 0x404E5Fu;
inline constexpr uint32_t kMasks[kLastKind + 1] = {
    kKindZeroMask, 0x406A5Fu, 0x405A9Fu, 0x401Fu, 0x41C320u, 0x41C320u,
    0x72591Fu,     0x484F1Fu, 0x40000u,  0x404010u, 0x7FFFFFu};
// Kind 5 opens the pause menu of movie 4, which its set lacks.
inline constexpr uint32_t kPauseMenuKind = 5, kPauseMenuMovieBit = 1u << 4;

// The pointers the set-up copies into the UI block's words +1012 to +1036,
// in that order: the pause menu, the movie-5 pause menu, the race end menu,
// the race tally record, the information panel, the outcome screen and the
// results screen.
inline constexpr uint32_t kMenuStatics[7] = {0x826D84D0u, 0x826D84E0u, 0x826D8510u, 0x826D8500u,
                                             0x82814E18u, 0x82814E1Cu, 0x82814E10u};

// The race end menu's state record (pointer) and its leave request; the
// results screen's record (pointer) and its reset request.
inline constexpr uint32_t kEndMenuState = race_hud_modes::gate::kEndMenuState;
inline constexpr uint32_t kEndMenuLeave = race_hud_modes::gate::kEndMenuHeld;
inline constexpr uint32_t kResultsScreen = race_hud_modes::gate::kResults, kResultsReset = 352;

// Movie 0's picture slot that the panel's view picture borrows.
inline constexpr uint32_t kPanelPictureMovie = 0;

// Function addresses and the call sites' offsets in them.
namespace fn {
inline constexpr uint32_t kShutdown = 0x82211B98u, kMovieMask = 0x82211BE8u, kKindZeroMask = 0x82211C1Cu;
inline constexpr uint32_t kReleaseOnline = 0x82211CF8u, kSetUp = 0x82211DA0u, kResume = 0x82211F18u;
inline constexpr uint32_t kPanelShutdown = 0x822141A0u;
}  // namespace fn

}  // namespace race_ui_setup
