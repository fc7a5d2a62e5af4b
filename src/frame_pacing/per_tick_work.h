// Per-tick work on render-only passes: overrides of title functions that
// advance game state from inside drawing code (car blink timers, texture
// animations, the minimap's blink clock, play time, the race overlays' update,
// the rival logo's movie and the HUD's two countdowns) keep that state on the 30 Hz tick. On logic
// passes each behaves as the title's own function. Main guest thread only.
#pragma once

#include <cstdint>

namespace frame_pacing {

// The title's camera pass array: 21 records of 592 bytes.
inline constexpr uint32_t kCameraPassArray = 0x826BAC00;
inline constexpr uint32_t kCameraPassArrayBytes = 21 * 592;

// The minimap's blink clock and the play-time count (big-endian words).
inline constexpr uint32_t kMinimapBlinkClock[2] = {0x826C5AA4, 0x826C5AA8};
inline constexpr uint32_t kPlayTime = 0x826C5B90;

// The draw state's current handler around the race overlays' update loop and
// recording loop.
inline constexpr uint32_t kOverlayUpdateHandler = 0x8215E151;
inline constexpr uint32_t kOverlayRecordHandler = 0x8215E150;

// Where the rival logo's movie call returns to inside the race cameras' step.
inline constexpr uint32_t kStopNamedReturn = 0x82155BE0;

// The two-player HUD's countdown update: its frame's size and where its
// movie look-up and its movie update return to.
inline constexpr uint32_t kSplitCountdownFrame = 112;
inline constexpr uint32_t kSplitCountdownFind = 0x82215DA8 + 0x24, kSplitCountdownUpdate = 0x82215DA8 + 0x30;

// The first argument of the last RaceMenus::StopNamedInMovie call made during
// the last logic pass's RaceCameras::Update (0 when none), and whether the
// camera passes of the last logic pass's race overlays update are held.
uint32_t PerTickWork_NotedMovieArgument();
bool PerTickWork_HoldsCameraPasses();

// Back to the state at start-up (tests).
void ResetPerTickWorkForTesting();

}  // namespace frame_pacing
