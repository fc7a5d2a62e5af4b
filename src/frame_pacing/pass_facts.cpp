/*
 * Keeps the state of the current pass in one set of atomics. GameMessages_SetRenderOnlyPass opens
 * a pass and GameMessages_OnPassFinished closes it; in between, the pause handler's delivery and
 * the race's draw set latches that take effect only at one of those two points. Most facts are
 * loaded and stored relaxed, while the packed pass word and the thread that wrote it are published
 * with release and read with acquire.
 */
#include "frame_pacing/pass_facts.h"

#include <pthread.h>

#include <atomic>

#include "base/log.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/input_logs.h"
#include "graphics/texture_cache/texture_cache.h"

namespace frame_pacing {
namespace {

constexpr uint32_t kNoMessage = 0xFFFFFFFFu;

struct PassFacts {
    std::atomic<uint64_t> logic{0};
    std::atomic<uint64_t> render_only{0};
    std::atomic<bool> current_render_only{false};
    std::atomic<bool> in_race{false};
    // Gathers race draws until the next logic pass ends, when it is compared with in_race and
    // cleared.
    std::atomic<bool> race_seen{false};
    std::atomic<bool> pause_latch{false};
    std::atomic<bool> paused{false};
    // (pass number << 1) | render-only, and the thread that wrote it: each
    // one store, so that other threads read them without a lock.
    std::atomic<uint64_t> packed_pass{0};
    std::atomic<uint64_t> main_thread{0};
    std::atomic<uint64_t> races_left{0};
    std::atomic<uint32_t> input_listener0{0};
    std::atomic<uint32_t> handler{0};
    std::atomic<uint32_t> message{kNoMessage};
};

PassFacts& Facts() {
    static PassFacts facts;
    return facts;
}

uint64_t ThisThread() { return static_cast<uint64_t>(pthread_self()); }

}  // namespace

void GameMessages_SetRenderOnlyPass(bool render_only) {
    PassFacts& facts = Facts();
    (render_only ? facts.render_only : facts.logic).fetch_add(1, std::memory_order_relaxed);
    facts.current_render_only.store(render_only, std::memory_order_relaxed);
    // The latch must be moved before it is cleared. A pause handler call during pass 5 thus shows
    // as paused throughout pass 6 and is gone in pass 7 unless the handler runs again.
    facts.paused.store(facts.pause_latch.load(std::memory_order_relaxed), std::memory_order_relaxed);
    facts.pause_latch.store(false, std::memory_order_relaxed);
    InputLogs_OnPassStart();
    // Taken after the count above has grown, so the first pass started here has number 1.
    const uint64_t pass = GameMessages_PassNumber();
    // Pass 7 as a render-only pass packs to 15; the reader gets 7 from 15 >> 1 and the kind from
    // the low bit, so number and kind cannot come from different passes.
    facts.packed_pass.store(pass * 2 + (render_only ? 1 : 0), std::memory_order_release);
    facts.main_thread.store(ThisThread(), std::memory_order_release);
}

void GameMessages_OnPassFinished() {
    PassFacts& facts = Facts();
    // Render-only passes decide nothing and leave race_seen as it is, so a race draw during one
    // still counts at the end of the next logic pass.
    if (facts.current_render_only.load(std::memory_order_relaxed)) return;
    const bool seen = facts.race_seen.load(std::memory_order_relaxed);
    // Only a change is logged or counted: with in_race true and no draw seen, the race is left
    // once, and later logic passes without a draw find both false.
    if (facts.in_race.load(std::memory_order_relaxed) != seen) {
        if (FLAGS_log_race_changes_storage_().get() && base::LevelEnabled(base::LogLevel::kInfo)) {
            base::Log(base::LogLevel::kInfo, "game messages: {} a race", seen ? "entered" : "left");
        }
        if (!seen) {
            // The per-tick work compares this count with its own copy to drop the saved cameras
            // and movie of the old race.
            facts.races_left.fetch_add(1, std::memory_order_relaxed);
            // The race's textures go at the render thread's next frame start.
            native::TextureCache_RaceLeft();
        }
    }
    facts.in_race.store(seen, std::memory_order_relaxed);
    facts.race_seen.store(false, std::memory_order_relaxed);
}

bool GameMessages_IsRenderOnlyPass() { return Facts().current_render_only.load(std::memory_order_relaxed); }

void GameMessages_PassCounts(uint64_t& logic, uint64_t& render_only) {
    logic = Facts().logic.load(std::memory_order_relaxed);
    render_only = Facts().render_only.load(std::memory_order_relaxed);
}

uint64_t GameMessages_PassNumber() {
    uint64_t logic = 0, render_only = 0;
    GameMessages_PassCounts(logic, render_only);
    return logic + render_only;
}

void GameMessages_PassFromAnyThread(uint64_t& pass, bool& render_only, bool& on_main_thread) {
    const uint64_t packed = Facts().packed_pass.load(std::memory_order_acquire);
    pass = packed >> 1;
    render_only = (packed & 1) != 0;
    on_main_thread = Facts().main_thread.load(std::memory_order_acquire) == ThisThread();
}

bool GameMessages_InRace() { return Facts().in_race.load(std::memory_order_relaxed); }

// Sets the fact directly, without the log line, the races-left count or the texture cache call of
// GameMessages_OnPassFinished.
void GameMessages_SetInRace(bool in_race) { Facts().in_race.store(in_race, std::memory_order_relaxed); }

void GameMessages_NoteRaceDraw() { Facts().race_seen.store(true, std::memory_order_relaxed); }

uint64_t GameMessages_RacesLeft() { return Facts().races_left.load(std::memory_order_relaxed); }

bool GameMessages_Paused() { return Facts().paused.load(std::memory_order_relaxed); }

void GameMessages_LatchPause() { Facts().pause_latch.store(true, std::memory_order_relaxed); }

uint32_t GameMessages_InputListener0() { return Facts().input_listener0.load(std::memory_order_relaxed); }

void GameMessages_SetInputListener0(uint32_t object) {
    Facts().input_listener0.store(object, std::memory_order_relaxed);
}

void GameMessages_CurrentHandler(uint32_t& handler, uint32_t& message) {
    handler = Facts().handler.load(std::memory_order_relaxed);
    message = Facts().message.load(std::memory_order_relaxed);
}

void GameMessages_SetCurrentHandler(uint32_t handler, uint32_t message) {
    Facts().handler.store(handler, std::memory_order_relaxed);
    Facts().message.store(message, std::memory_order_relaxed);
}

void ResetPassFactsForTesting() {
    PassFacts& facts = Facts();
    facts.logic.store(0, std::memory_order_relaxed);
    facts.render_only.store(0, std::memory_order_relaxed);
    facts.current_render_only.store(false, std::memory_order_relaxed);
    facts.in_race.store(false, std::memory_order_relaxed);
    facts.race_seen.store(false, std::memory_order_relaxed);
    facts.pause_latch.store(false, std::memory_order_relaxed);
    facts.paused.store(false, std::memory_order_relaxed);
    facts.packed_pass.store(0, std::memory_order_relaxed);
    facts.main_thread.store(0, std::memory_order_relaxed);
    facts.races_left.store(0, std::memory_order_relaxed);
    facts.input_listener0.store(0, std::memory_order_relaxed);
    facts.handler.store(0, std::memory_order_relaxed);
    facts.message.store(kNoMessage, std::memory_order_relaxed);
}

}  // namespace frame_pacing
