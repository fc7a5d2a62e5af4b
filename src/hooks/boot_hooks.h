// The boot hooks: a shorter boot for testing (no logo movie wait, no title
// screen tick wait, an early attract race) and a log of the boot's state
// objects. Governed by --skip_intro, --attract_after_s and --log_boot_modes.
#pragma once

#include <cstdint>

namespace hooks {

// The title-screen object's pointer and its idle timer in ticks; the title
// starts the attract race when the timer reaches 600 (20 s at 30 Hz).
inline constexpr uint32_t kTitleScreen = 0x82814E34;
inline constexpr uint32_t kTitleScreenIdleTicks = 36;
inline constexpr uint32_t kAttractTicks = 600;
inline constexpr uint32_t kTicksPerSecond = 30;
// The two other front-end state pointers the boot-modes line shows.
inline constexpr uint32_t kFrontEndStateA = 0x82814E2C;
inline constexpr uint32_t kFrontEndStateB = 0x82814E30;
inline constexpr uint32_t kBootStateWords = 5;
// The movie wait's object word the movie-wait line shows.
inline constexpr uint32_t kMovieWaitWord = 9608;

// Called by the frame wait with whether a race is running: true skips its
// 30 Hz wait (with --skip_intro, until the first race).
bool TitleScreen_SkipTickWait(bool in_race);
// Called when the movie player has rendered a frame.
void TitleScreen_MovieRendered();

// Clears the boot hooks' process-wide state (race seen, in movie wait, movie
// rendered, the last boot-modes line, the notification sent): for tests.
void ResetBootStateForTesting();

}  // namespace hooks
