/*
 * Runs the steps of other areas through one table of function pointers, which callers change
 * through InstalledPassHooks. A blending step is skipped when its pointer is null. A debugging
 * step without a hook looks at its flag instead and warns once if it is set. The pointers are read
 * without a lock, so they must be in place before passes run on several threads.
 */
#include "frame_pacing/pass_hooks.h"

#include <atomic>

#include "base/log.h"
#include "debug/flags.h"

namespace frame_pacing {
namespace {

PassHooks hooks;

// One warning per flag for the process: the flag asks for a debugging aid
// that this build does not have.
void SayNotBuilt(std::atomic<bool>& said, const char* flag) {
    // The exchange sets the mark and returns its old value in one step, so of two threads arriving
    // together only one logs.
    if (said.exchange(true, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kWarning, "{} is set, but its pass hooks are not built: it does nothing", flag);
}

// A mark per flag, so that a warning about one does not silence another.
std::atomic<bool> said_dump_image{false};
std::atomic<bool> said_per_frame_state{false};
std::atomic<bool> said_idle_timer{false};
std::atomic<bool> said_menu_selection{false};
std::atomic<bool> said_capture_dir{false};
std::atomic<bool> said_replay_commands{false};

}  // namespace

PassHooks& InstalledPassHooks() { return hooks; }

void PassHook_OnLogicPassStart() {
    if (hooks.on_logic_pass_start) hooks.on_logic_pass_start();
}

void PassHook_OnReplayTick() {
    if (hooks.on_replay_tick) hooks.on_replay_tick();
}

void PassHook_AfterDraw(uint8_t* base) {
    if (hooks.after_draw) hooks.after_draw(base);
}

void PassHook_OnReplayFrameStart() {
    if (hooks.on_replay_frame_start) hooks.on_replay_frame_start();
}

void PassHook_ImageDumpOnPass(uint8_t* base) {
    // An installed hook is called whatever the flag says; the flag is read here only when there is
    // none.
    if (hooks.image_dump_on_pass) return hooks.image_dump_on_pass(base);
    if (!FLAGS_dump_image_storage_().empty()) SayNotBuilt(said_dump_image, "dump_image");
}

void PassHook_OnPassStart(uint8_t* base, bool render_only, bool in_race, bool paused, uint32_t listener0) {
    // The three finders are tested one by one, so a missing hook for one does not keep the others
    // from running.
    if (hooks.frame_state_diff_on_pass_start) {
        hooks.frame_state_diff_on_pass_start(base, render_only);
    } else if (FLAGS_find_per_frame_state_storage_().get()) {
        SayNotBuilt(said_per_frame_state, "find_per_frame_state");
    }
    if (hooks.idle_timer_scan_on_pass_start) {
        hooks.idle_timer_scan_on_pass_start(base, render_only, in_race);
    } else if (FLAGS_find_idle_timer_storage_().get()) {
        SayNotBuilt(said_idle_timer, "find_idle_timer");
    }
    if (hooks.menu_selection_scan_on_pass_start) {
        hooks.menu_selection_scan_on_pass_start(base, render_only, paused, listener0);
    } else if (FLAGS_find_menu_selection_storage_().get()) {
        SayNotBuilt(said_menu_selection, "find_menu_selection");
    }
}

void PassHook_StateCaptureOnTickDone(uint8_t* base) {
    if (hooks.state_capture_on_tick_done) return hooks.state_capture_on_tick_done(base);
    if (!FLAGS_capture_dir_storage_().empty()) SayNotBuilt(said_capture_dir, "capture_dir");
}

void PassHook_ReplayStatsOnFrame() {
    if (hooks.replay_stats_on_frame) return hooks.replay_stats_on_frame();
    if (FLAGS_log_replay_commands_storage_().get()) SayNotBuilt(said_replay_commands, "log_replay_commands");
}

}  // namespace frame_pacing
