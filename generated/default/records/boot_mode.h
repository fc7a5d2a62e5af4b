// The boot mode (game mode 3): its table, the movie list it plays from and the
// movie player it drives.
#pragma once

#include <cstdint>

namespace game_core {

namespace boot_mode {
inline constexpr uint32_t kSize = 10460;
inline constexpr uint32_t kTable = 848;              // MessageHandlers
inline constexpr uint32_t kTableState = 848 + 9604;  // 10452
inline constexpr uint32_t kMovieStopped = 9608;      // relative to the table
inline constexpr uint32_t kClass = 0x82006B70u;
inline constexpr uint32_t kMessagesClass = 0x82006B64u;

// Boot table states and messages.
inline constexpr uint32_t kStateStart = 0;
inline constexpr uint32_t kStateWaiting = 1;
inline constexpr uint32_t kStateDone = 2;
inline constexpr uint32_t kMessageTick = 0;
inline constexpr uint32_t kMessageAdvance = 1;

// The tick delegate's member-function-pointer target: calls slot 6 of r4.
inline constexpr uint32_t kTickThunk = 0x82235C08u;
}  // namespace boot_mode

// Guest globals of the movie list.
namespace movie_list {
inline constexpr uint32_t kEntries = 0x826C5BACu;  // 5 words
inline constexpr uint32_t kEntryCount = 5;
inline constexpr uint32_t kEnd = 11;               // marks the end of the list
inline constexpr uint32_t kTargetMode = 0x826C5BC0u;
inline constexpr uint32_t kInterruptible = 0x826C5BC4u;
inline constexpr uint32_t kPosition = 0x826C5BC8u;
inline constexpr uint32_t kNextModeRequest = 0x826C5BA8u;
inline constexpr uint32_t kPaused = 0x826C5BA4u;
inline constexpr uint32_t kMovieIds = 0x82600BECu;  // title data: u32 per list entry
inline constexpr uint32_t kFadeLength = 0x82001BECu;  // title data
inline constexpr uint32_t kSystemStateA = 0x826C7960u;
inline constexpr uint32_t kSystemStateB = 0x826C7964u;
inline constexpr uint32_t kPlayerPadIndex = 0x826BABA4u;
inline constexpr uint32_t kPadRecords = 0x826BAB80u;  // 8 bytes each: {pad object, state word}
inline constexpr uint32_t kPadSlotButton = 10;
inline constexpr uint32_t kSkipButton = 152;
}  // namespace movie_list

// The movie player, reached through a fixed pointer.
namespace movie_player {
inline constexpr uint32_t kPointer = 0x826C1CDCu;
inline constexpr uint32_t kSlotPlay = 1;
inline constexpr uint32_t kSlotStop = 2;
inline constexpr uint32_t kSlotAdvanceA = 3;
inline constexpr uint32_t kSlotPause = 4;
inline constexpr uint32_t kSlotResume = 5;
inline constexpr uint32_t kSlotState = 6;
inline constexpr uint32_t kSlotAdvanceB = 7;
inline constexpr uint32_t kStateEnded = 1;
inline constexpr uint32_t kComponentSlot = 11;  // of the game component's interface
}  // namespace movie_player

inline constexpr uint32_t kOverlayQuadsSet = 0x8209D038u;
inline constexpr uint32_t kOverlayQuadsSetToColor = 0x8209D0C8u;

}  // namespace game_core

#include "kivo/ppc_context.h"

namespace game_core {

// The translated bodies of BootModes::MovieWait (0x82107C58) and
// MoviePlayer::State (0x820A4450). The platform hooks override both; their
// translated bodies (listed with the game systems) run these.
void BootModesMovieWait(PPCContext& ctx, uint8_t* base);
void MoviePlayerState(PPCContext& ctx, uint8_t* base);

}  // namespace game_core
