// The race start module: the first table of the race's task list, at +848 of
// the RaceMode. Its states are the race's coarse phases (begin, loading, the
// fade to black, racing, restart, closing, finished); it posts the messages
// that move the other modules from one phase to the next. All words are
// big-endian u32; offsets are from the module's first byte.
#pragma once

#include <cstdint>

#include "records/message_tables.h"
#include "records/race_tasks.h"

namespace race_start {

inline constexpr uint32_t kSize = 9664;
static_assert(race_tasks::kRaceStart + kSize == race_tasks::kRaceCameras);

namespace module {
inline constexpr uint32_t kEntryCount = game_core::message_handlers::kCount;
inline constexpr uint32_t kState = game_core::message_handlers::kState;
// Cleared when the race begins (message 2); the first is cleared again when
// the fade to black ends.
inline constexpr uint32_t kBeginWords[] = {9608, 9616, 9620, 9628, 9632, 9636};
inline constexpr uint32_t kFadeEndWord = 9608;
inline constexpr uint32_t kLoadedWord = 9640;     // cleared when loading ends (message 3)
inline constexpr uint32_t kClosingTicks = 9644;   // +1 on every update while closing
inline constexpr uint32_t kFadeStarted = 9648;    // 1 once the fade to black has been started
inline constexpr uint32_t kRegisteredEntries = 11;
}  // namespace module

namespace state {
inline constexpr uint32_t kBegin = 1;
inline constexpr uint32_t kLoading = 3;
inline constexpr uint32_t kFadeOut = 4;
inline constexpr uint32_t kRacing = 7;
inline constexpr uint32_t kRestart = 32;
inline constexpr uint32_t kFinished = 35;
inline constexpr uint32_t kClosing = 37;
}  // namespace state

// The messages the module posts and the ones it waits for.
namespace message {
inline constexpr uint32_t kBegin = 2;       // posted by the first update
inline constexpr uint32_t kLoaded = 3;      // posted once everything has loaded
inline constexpr uint32_t kFadedOut = 4;    // posted once the screen is black
inline constexpr uint32_t kRestart = 44;    // from the race rules
inline constexpr uint32_t kRaceEnd = 49;    // from the race rules
inline constexpr uint32_t kSettled = 50;    // posted once the closing race has settled
}  // namespace message

// The closing phase posts kSettled from this count on.
inline constexpr uint32_t kSettledTicks = 2;

namespace fn {
inline constexpr uint32_t kRegister = race_tasks::fn::kRaceStartRegister;
inline constexpr uint32_t kOnLoaded = 0x82150DD0u;
inline constexpr uint32_t kOnBegin = 0x82150DE0u;
inline constexpr uint32_t kUpdateBegin = 0x82151408u;
inline constexpr uint32_t kUpdateLoading = 0x821514A0u;
inline constexpr uint32_t kUpdateFadeOut = 0x821515A0u;
inline constexpr uint32_t kUpdateRestart = 0x82151698u;
inline constexpr uint32_t kUpdateRelease = 0x821516F0u;
inline constexpr uint32_t kEnd = 0x82151D20u;  // the next function (Race::BuildTasks)
}  // namespace fn

// The other areas' functions the module calls.
namespace callee {
inline constexpr uint32_t kSceneryIsLoaded = 0x820F1F68u;   // r3 = the scenery object -> 1 loaded
inline constexpr uint32_t kTextIsLoaded = 0x82211C90u;      // r3 = the in-race UI -> 1 loaded
inline constexpr uint32_t kDataTablesIsLoading = 0x82117158u;  // -> non-zero while loading
inline constexpr uint32_t kArchiveQueueCount = 0x8209D7B0u;    // -> queued requests
inline constexpr uint32_t kOverlaySet = 0x8209D038u;           // falling fade out of a colour
inline constexpr uint32_t kOverlaySetToColor = 0x8209D0C8u;    // rising fade into a colour
inline constexpr uint32_t kScenePoolsUpdateB = 0x820C5798u;    // r3 = the scene record -> 1 settled
inline constexpr uint32_t kSceneRelease = 0x820C9608u;
}  // namespace callee

inline constexpr uint32_t kLoadReady = 2;       // both load state words when ready
inline constexpr uint32_t kOpaqueAlpha = 255;   // slot 0's alpha once a fade to the colour has ended
inline constexpr uint32_t kOverlaySlot = 0;

}  // namespace race_start
