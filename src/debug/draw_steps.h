// What the debugging aids do around the title's wrapped draw steps: a step
// listed in --debug_hide does not run, and with --find_per_frame_state the
// watched guest words are compared before and after each step, every change
// logged with the step that made it. The light billboards' draw adds the
// lights it draws to the watch (--watch_lights).
#pragma once

#include <cstdint>
#include <vector>

namespace debug {

// True when the guest address is one of the hex addresses listed
// (comma-separated) in --debug_hide. Malformed entries list nothing.
bool IsHidden(uint32_t guest_function);

// The watch around one draw step: Before notes the watched words; After
// compares them and logs "per-frame state: pass {} {} {:08X} wrote {:08X}:
// {} -> {}" (pass number, label, step, word, old and new as floats) for each
// change. Both do nothing unless --find_per_frame_state is set.
void FrameStateDiff_Before(uint8_t* base);
void FrameStateDiff_After(uint8_t* base, const char* kind, uint32_t target);

// The label every draw step's changes are logged with.
inline constexpr const char* kDrawStepLabel = "draw step part";

// One draw step of the title at guest address `step`: when the step is
// hidden nothing runs and every register stays as the caller set it, r3
// included; otherwise `run` between the two watches. `prepare` runs first,
// before the watched words are noted (a step that adds words to the watch).
template <class Prepare, class Run>
inline void RunDrawStep(uint8_t* base, uint32_t step, Prepare&& prepare, Run&& run) {
    if (IsHidden(step)) return;
    prepare();
    FrameStateDiff_Before(base);
    run();
    FrameStateDiff_After(base, kDrawStepLabel, step);
}

template <class Run>
inline void RunDrawStep(uint8_t* base, uint32_t step, Run&& run) {
    RunDrawStep(
        base, step, [] {}, run);
}

// Starts watching the first min(count, 2) lights (48 bytes each) of a light
// array not seen before, up to 64 arrays; later arrays are not watched.
void WatchLights(uint32_t lights, uint32_t count);

struct WatchedRange {
    uint32_t address;
    uint32_t length;
};
std::vector<WatchedRange> WatchedRanges();

inline constexpr uint32_t kWatchedLightArrays = 64;
inline constexpr uint32_t kWatchedLightsPerArray = 2;
inline constexpr uint32_t kWatchedLightSize = 48;

// For tests: nothing watched, nothing noted, the hide list read again.
void ResetDrawStepsForTesting();

}  // namespace debug
