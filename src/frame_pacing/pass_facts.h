// What frame pacing knows of the pass the title is in (the game-message
// state): whether it is a render-only pass (drawing again without a logic
// tick) or a logic pass, how many of each have started, whether a race runs,
// whether the game is paused, and the handler and message being delivered.
// The frame wait writes it on the main guest thread; the queries are cheap
// and take no lock. Other threads read only GameMessages_PassFromAnyThread
// and GameMessages_RacesLeft.
#pragma once

#include <cstdint>

namespace frame_pacing {

// At the start of every pass: counts it by kind, moves the pause latch into
// the paused fact and publishes the packed pass word for other threads.
void GameMessages_SetRenderOnlyPass(bool render_only);
// At the end of every pass: at the end of a logic pass, whether the race's
// draw ran since the previous one decides whether a race runs; leaving one
// tells the texture cache.
void GameMessages_OnPassFinished();

bool GameMessages_IsRenderOnlyPass();

// The passes of each kind since start-up.
void GameMessages_PassCounts(uint64_t& logic, uint64_t& render_only);

// The number of passes since start-up, of both kinds: 0 for the pass before
// the first frame wait.
uint64_t GameMessages_PassNumber();

// From any thread: the current pass number and kind from one read, and
// whether the caller is the thread that started the pass.
void GameMessages_PassFromAnyThread(uint64_t& pass, bool& render_only, bool& on_main_thread);

// Whether a race runs: the race's draw ran between the two last ends of
// logic passes.
bool GameMessages_InRace();
void GameMessages_SetInRace(bool in_race);
// The race's draw ran (its override calls this on every run).
void GameMessages_NoteRaceDraw();
// How often the game left a race (any thread).
uint64_t GameMessages_RacesLeft();

// Whether the pause handler ran during the previous pass; the message
// delivery latches it during the current one.
bool GameMessages_Paused();
void GameMessages_LatchPause();

// The object of the first entry of the input manager's first listener list
// (0 when none), as the input manager's override last saw it.
uint32_t GameMessages_InputListener0();
void GameMessages_SetInputListener0(uint32_t object);

// The target of the message handler being delivered (0 when none) and the
// message's id (0xFFFFFFFF when none).
void GameMessages_CurrentHandler(uint32_t& handler, uint32_t& message);
void GameMessages_SetCurrentHandler(uint32_t handler, uint32_t message);

// Back to the state at start-up: no passes, a logic pass, no race (tests).
void ResetPassFactsForTesting();

}  // namespace frame_pacing
