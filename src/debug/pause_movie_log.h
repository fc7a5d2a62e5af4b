// The pause-movie log (log_pause_movie): what the UI movie update and track
// overrides report while the game is paused. Around each movie update it
// counts the update by caller and pass kind, snapshots the movie and the
// objects it points to and writes the words that change (in the update and
// between updates) and the busy ones, writes the movie's three
// animation clocks, and prints the moving targets (the words that adding
// tracks changed) at the update's start and end; inside the update it writes
// each track applied or skipped, the targets the update puts back or stops
// putting back, and counts the adding tracks skipped on render-only passes.
// Main guest thread only.
#pragma once

#include <cstdint>

namespace debug {

// Before a movie update (r3 the movie, r4 hold, from the update's LR); the
// caller tests log_pause_movie first.
void PauseMovieLog_Before(uint8_t* base, uint32_t movie, uint32_t hold, uint32_t from);
// After that update, with how the per-tick handling ran it: "not replayed"
// and -1 when it did not take it, else its outcome and the update's
// occurrence in the pass. The caller tests log_pause_movie first.
void PauseMovieLog_After(uint8_t* base, uint32_t movie, uint32_t from, const char* status, int occurrence);

// Whether tracks are to be reported: log_pause_movie is set, the game is
// paused and the pass lies inside the call window.
bool PauseMovieLog_TracksWanted();
// One track applied or skipped; called only while tracks are wanted. `kind`
// is the value kind (0 float, 1 and 2 integers), `adds` whether it adds its
// sample to the target, `before`/`now` the target's word around it.
void PauseMovieLog_Track(uint32_t movie, uint32_t node, uint32_t property, uint32_t kind, bool adds, uint32_t target,
                         uint32_t before, uint32_t now, bool skipped);
// An adding track skipped on a render-only pass; nothing with the flag clear.
void PauseMovieLog_Skipped(uint32_t movie, uint32_t property, uint32_t target);
// A target a logic-pass update put back (true) or no longer puts back
// (false); nothing with the flag clear.
void PauseMovieLog_PutBack(uint32_t movie, uint32_t property, uint32_t target, bool put_back);

// The call window: the update, targets and track lines are written up to and
// including this pass. The call logger opens it 12 passes past a paused call.
void PauseMovieLog_OpenCallWindow(uint64_t last_pass);

// Forgets the counts, budgets, snapshots, moving targets and the call window
// (tests).
void PauseMovieLog_Reset();

}  // namespace debug
