// How the rest of the program drives the renderer: the executor wrappers
// before and after each replayed command, the video output's front-buffer
// resolve, the movie player, the frame pacer's pass kinds, and the end of
// each replayed list. Without a renderer (never started, or a start that
// failed) every entry point returns at once; none fails towards its caller.
// All run on the title's render thread except Renderer_OnListHandedOver.
#pragma once

#include <cstddef>
#include <cstdint>

namespace native {

// Before each wrapped command: records the guest base, notes the command for
// the buffers' log, starts the renderer when needed and counts the command
// and its draws. The fifth word is not read.
void Renderer_OnCommand(uint8_t* base, uint32_t id, uint32_t a, uint32_t b, uint32_t unused);
// After the executor: hands draws, resolves, clears and tiling to the passes.
// Other commands return at once, without starting the renderer.
void Renderer_AfterCommand(uint8_t* base, uint32_t id, uint32_t a, uint32_t b, uint32_t unused);
void Renderer_InlineDraw(uint8_t* base, uint32_t primitive, uint32_t count, uint32_t stride, uint32_t vertices);
void Renderer_TiledResolve(uint8_t* base, uint32_t device, uint32_t flags, uint32_t source, uint32_t texture,
                           uint32_t point, uint32_t colour, float depth, uint32_t index, uint32_t tiles);
void Renderer_FrontBufferResolve(uint8_t* base, uint32_t device, uint32_t texture);
// One decoded movie picture for render target 0 of the device.
void Renderer_DrawMovie(uint8_t* base, uint32_t device, uint32_t width, uint32_t height, const uint8_t* luma,
                        const uint8_t* chroma_b, const uint8_t* chroma_r);

// The hand-over queue of pass kinds. The title's main guest thread appends
// each pass's kind (true: a logic pass) with the pass's number as it hands
// its list over; the render thread takes one as each list starts replaying,
// and a list that finds no kind for it counts as a logic pass's. The queue
// holds at most kMostPassKinds entries: a hand-over to a full queue drops the
// oldest. The first overflow and the first list without a kind are logged,
// then at most one line of each every 5 s.
inline constexpr size_t kMostPassKinds = 8;
void Renderer_OnListHandedOver(bool logic, uint64_t pass = 0);
// Takes the oldest entry.
void Renderer_OnReplayStart();
// Takes the entry of the given pass: older entries are of passes whose list
// was never replayed and are dropped, so that one missing list does not
// shift every later list's kind; a newer one stays for its own list.
void Renderer_OnReplayStart(uint64_t list_pass);
bool Renderer_ReplayingLogicList();
// The pass number that came with the list replayed now (the asked-for pass
// when none came).
uint64_t Renderer_ReplayingPass();

// After each replayed list; nothing while no guest base was ever recorded.
void Renderer_EndFrame();

// The hand-over queue's counters since the last call, zeroed by it (the
// periodic report).
struct PassKindCounts {
    uint64_t lists_without_hand_over = 0;
    uint64_t most_waiting = 0;
    uint64_t kinds_dropped = 0;  // by a full queue or as stale
};
PassKindCounts Renderer_TakePassKindCounts();

// Installs the entry points into the executor wrappers' and the library
// overrides' hooks.
void Renderer_InstallEntryPoints();
// The application's start-up: installs them when native_renderer is set;
// true when it did.
bool Renderer_InstallWhenSwitchedOn();

// Empties the queue, zeroes its counters and makes the list replayed a logic
// pass's again (tests).
void Renderer_ResetPassKindsForTesting();

}  // namespace native
