/*
 * Keeps one state object for the whole process and reads the pass facts afresh from frame pacing
 * at each call.
 */
#include "debug/pause_movie_state.h"

#include "frame_pacing/pass_facts.h"

namespace debug::pause_movie {

State& Shared() {
    static State state;
    return state;
}

Pass CurrentPass() {
    uint64_t logic = 0, render_only = 0;
    frame_pacing::GameMessages_PassCounts(logic, render_only);
    return Pass{logic, frame_pacing::GameMessages_PassNumber(), frame_pacing::GameMessages_IsRenderOnlyPass(),
                frame_pacing::GameMessages_Paused()};
}

// The last pass is included: with window_last_pass 12, pass 12 is inside and 13 outside.
bool InsideCallWindow() {
    return frame_pacing::GameMessages_Paused() && frame_pacing::GameMessages_PassNumber() <= Shared().window_last_pass;
}

}  // namespace debug::pause_movie
