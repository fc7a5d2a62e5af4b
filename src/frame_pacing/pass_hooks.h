// The steps of other areas that the frame wait and the render loop run at
// fixed points of every pass: the blending's tick and replay-frame steps and
// the debugging aids' pass hooks. The logic-pass start, the replay tick, the
// end of a draw and the replay frame start are the blending's own steps
// unless a test puts its own in their place; a
// debugging hook does nothing while its flag is clear and says once that it
// is not built when its flag is set.
#pragma once

#include <cstdint>

#include "interpolation/blend_state.h"
#include "interpolation/replay_frame_start.h"

namespace frame_pacing {

struct PassHooks {
    // Main thread, before a logic pass: the blending's logic-pass start and
    // replay tick.
    void (*on_logic_pass_start)() = &interpolation::BlendState_OnLogicPassStart;
    void (*on_replay_tick)() = &interpolation::BlendState_OnReplayTick;
    // Main thread, after every draw message's delivery: the draw state's
    // pairing of the pass's products.
    void (*after_draw)(uint8_t* base) = &interpolation::BlendState_AfterDraw;
    // Render thread, per list, before the renderer takes its pass kind: the
    // replay frame start.
    void (*on_replay_frame_start)() = &interpolation::BlendState_OnReplayFrameStart;
    // Debugging aids: the image dump at the start of every frame wait, the
    // per-pass state finders, the state capture after the render thread's
    // wake-up and the replay statistics after each list.
    void (*image_dump_on_pass)(uint8_t* base) = nullptr;
    void (*frame_state_diff_on_pass_start)(uint8_t* base, bool render_only) = nullptr;
    void (*idle_timer_scan_on_pass_start)(uint8_t* base, bool render_only, bool in_race) = nullptr;
    void (*menu_selection_scan_on_pass_start)(uint8_t* base, bool render_only, bool paused,
                                              uint32_t listener0) = nullptr;
    void (*state_capture_on_tick_done)(uint8_t* base) = nullptr;
    void (*replay_stats_on_frame)() = nullptr;
};

// The installed hooks; an area fills its own before the title starts.
PassHooks& InstalledPassHooks();

// The calls the pacing code makes.
void PassHook_OnLogicPassStart();
void PassHook_OnReplayTick();
void PassHook_AfterDraw(uint8_t* base);
void PassHook_OnReplayFrameStart();
void PassHook_ImageDumpOnPass(uint8_t* base);
void PassHook_OnPassStart(uint8_t* base, bool render_only, bool in_race, bool paused, uint32_t listener0);
void PassHook_StateCaptureOnTickDone(uint8_t* base);
void PassHook_ReplayStatsOnFrame();

}  // namespace frame_pacing
