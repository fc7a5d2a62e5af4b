// What frame pacing knows of the pass the title is in: whether it is a
// render-only pass (drawing again without a logic tick) or a logic pass, how
// many of each have started, and whether a race runs. The passes start on the
// main guest thread; the queries are cheap and take no lock.
#pragma once

#include <cstdint>

namespace frame_pacing {

// At the start of every pass: notes its kind and counts it.
void GameMessages_SetRenderOnlyPass(bool render_only);

bool GameMessages_IsRenderOnlyPass();

// The passes of each kind since start-up.
void GameMessages_PassCounts(uint64_t& logic, uint64_t& render_only);

// The number of passes since start-up, of both kinds.
uint64_t GameMessages_PassNumber();

// Whether a race runs.
bool GameMessages_InRace();
void GameMessages_SetInRace(bool in_race);

// Back to the state at start-up: no passes, a logic pass, no race (tests).
void ResetPassFactsForTesting();

}  // namespace frame_pacing
