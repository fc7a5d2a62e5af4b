// The sound cues' override table behind native_sound_cues: one row per
// overridden guest function, in the order of the note
// docs/functions/sound-cues.md, with where the native takes its arguments
// from, what r3 holds afterwards and when the native declines to the
// translated function. Each row's label is its native's first-call line.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"

namespace sound_cues {

struct OverrideEntry {
    guest::OverrideRow row;
    const char* arguments;
    const char* r3_afterwards;
    const char* declines;  // "never" for a native that always handles the call
};

inline constexpr size_t kOverrideCount = 23;
extern const std::array<OverrideEntry, kOverrideCount> kOverrides;

}  // namespace sound_cues
