// The archive's native start-up and streaming thread: reads through the game
// data folder with plain host reads, unpacks compressed resources and runs
// the requests' callbacks on the streaming thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "kivo/ppc_context.h"

namespace game_data::archive {

// The game data handle of a guest path on the game device, or none (logged).
std::optional<uint32_t> OpenImagePath(uint8_t* base, uint32_t name);

// Reads the named file from offset 0 into guest memory; the bytes read when
// the reads succeeded (a short file still succeeds), none when they failed.
std::optional<uint32_t> ReadWhole(uint8_t* base, uint32_t name, uint32_t destination, uint32_t size);

// The points where the streaming loop hands over to the threads that queue,
// hold and stop, for a host caller's hook.
enum class StreamingPoint : uint8_t {
    kFoundNone,   // the search found no request; the hold test comes next
    kBeforeWait,  // the stop was tested; the loop blocks on the work semaphore next
};

// What a host caller that runs the loop on a thread of its own gives it: the
// stop, and a hook called on the streaming thread at each point above.
struct StreamingControl {
    std::atomic<bool> stop{false};
    void (*at)(void* user, StreamingPoint point) = nullptr;
    void* user = nullptr;
};

// The streaming loop. It never returns without a control; with one it
// returns once the stop is set, at its next wait for work (the requests it is
// working through are finished first).
void RunStreaming(PPCContext& ctx, uint8_t* base, StreamingControl* control);

// Sets the control's stop and wakes the loop. One call is enough, whatever
// the loop is doing when it comes.
void StopStreaming(PPCContext& ctx, uint8_t* base, StreamingControl& control);

// The title's disc error (its damaged-disc screen and relaunch), which on the
// host ends the program with a line and exit code 1.
[[noreturn]] void DiscError();

}  // namespace game_data::archive
