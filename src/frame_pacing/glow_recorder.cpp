/*
 * Runs code around two of the title's functions. The camera pass path optionally counts the call,
 * then lets an installed update handle it or falls back to the title's function. The glow path
 * captures a glow's parameters on logic passes, writes blended and rescaled values into guest
 * memory, calls the title's function and lets GuestRestore put the words back. Captures, counts
 * and statistics live in function-local statics without a lock; only the installed update is
 * atomic.
 */
#include "frame_pacing/glow_recorder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "base/log.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/guest_restore.h"
#include "frame_pacing/logic_pass_state.h"
#include "frame_pacing/pacing_clock.h"
#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "interpolation/flags.h"
#include "qel_pch.h"

namespace frame_pacing {
namespace {

// Guest addresses are 32 bits wide while the registers hold 64, so the upper half is dropped.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

std::atomic<CameraPassUpdateFunction> g_camera_pass_update{nullptr};

// --- Camera pass records ---------------------------------------------------

using RecordKey = std::tuple<uint32_t, uint32_t, uint32_t>;  // pass, handler, message
struct RecordCounts {
    int logic = 0;
    int render_only = 0;
};
// The two _at_batch fields keep the pass totals read at the last batch. Subtracted from the
// current totals they give the passes a batch is measured against, so "30 on 60 logic" means the
// pass was recorded 30 times over 60 logic passes.
struct CameraPassRecords {
    bool started = false;
    std::map<RecordKey, RecordCounts> counts;
    int64_t last_batch = 0;
    uint64_t logic_at_batch = 0;
    uint64_t render_only_at_batch = 0;
};
CameraPassRecords& Records() {
    static CameraPassRecords records;
    return records;
}

void CountCameraPass(const uint8_t* base, uint32_t pass) {
    CameraPassRecords& records = Records();
    const int64_t now = PacingNow();
    if (!records.started) {
        records.started = true;
        records.last_batch = now;
    }
    uint32_t handler = 0, message = 0;
    GameMessages_CurrentHandler(handler, message);
    RecordCounts& counts = records.counts[{pass, handler, message}];
    if (GameMessages_IsRenderOnlyPass()) {
        ++counts.render_only;
    } else {
        ++counts.logic;
    }
    // Tested only when a camera pass is counted, so a batch comes with the first count after the
    // interval has run out, not on a timer.
    if (now - records.last_batch < kRecorderLineInterval) return;
    records.last_batch = now;
    uint64_t logic = 0, render_only = 0;
    GameMessages_PassCounts(logic, render_only);
    for (const auto& [key, entry] : records.counts) {
        const auto [at, entry_handler, entry_message] = key;
        base::Log(base::LogLevel::kInfo,
                  "camera pass record: pass {:08X} (type {}) in handler {:08X} message {}: {} on {} logic, {} on {} "
                  "render-only passes",
                  at, guest::load_be<uint32_t>(base, at + kCameraPassType), entry_handler, entry_message,
                  entry.logic, logic - records.logic_at_batch, entry.render_only,
                  render_only - records.render_only_at_batch);
    }
    records.counts.clear();
    records.logic_at_batch = logic;
    records.render_only_at_batch = render_only;
}

// --- The glow recorder -------------------------------------------------------

struct Glow {
    // Both arrays hold the title's own values in kGlowParameters order, captured on logic passes
    // only. last_call is the time of the latest call on either kind of pass, 0 meaning none yet.
    float previous[6] = {};
    float current[6] = {};
    bool has_previous = false;
    uint32_t history = 0;
    int64_t last_call = 0;
    // The logic pass (by the count of logic passes) whose parameters current holds.
    uint64_t written_on = 0;
};
struct GlowStates {
    std::unordered_map<uint32_t, Glow> by_object;
    StaleStateEviction eviction;
};
GlowStates& TheGlows() {
    static GlowStates glows;
    return glows;
}

// The minima start at 1 and the maxima at 0 because the weights and shares sampled lie within [0,
// 1], so the first sample replaces or equals both ends.
struct GlowStatistics {
    uint64_t logic = 0;
    uint64_t render_only = 0;
    uint64_t writing_history = 0;
    uint64_t history_added = 0;
    uint64_t resets = 0;
    float weight_min = 1.0f;
    float weight_max = 0.0f;
    float tick_weight = 0.0f;
    float share_min = 1.0f;
    float share_max = 0.0f;
};
struct GlowLog {
    GlowStatistics statistics;
    int64_t last_line = 0;
};
GlowLog& GlowLogState() {
    static GlowLog log;
    return log;
}

// The tick period in seconds, as the share of a tick divides by it.
constexpr float kTickSeconds = 0.033333331f;

void WriteGlowLine(int64_t now) {
    GlowLog& log = GlowLogState();
    if (now - log.last_line < kRecorderLineInterval) return;
    const GlowStatistics& s = log.statistics;
    base::Log(base::LogLevel::kInfo,
              "glow recorder: logic passes {} (writing the history {}), render-only {} (history write added {}), "
              "resets {}; tick weight {:.4f}, weights used {:.4f}-{:.4f}, pass shares of a tick {:.3f}-{:.3f}",
              s.logic, s.writing_history, s.render_only, s.history_added, s.resets, s.tick_weight, s.weight_min,
              s.weight_max, s.share_min, s.share_max);
    log.statistics = {};
    log.last_line = now;
}

}  // namespace

void SetCameraPassUpdate(CameraPassUpdateFunction update) {
    // The release store pairs with the acquire load in UpdateCameraPass, so whatever was written
    // before installing the update is visible to the call that uses it.
    g_camera_pass_update.store(update, std::memory_order_release);
}

void UpdateCameraPass(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_log_camera_pass_records_storage_().get() && GameMessages_InRace()) CountCameraPass(base, Low(ctx.r3));
    const CameraPassUpdateFunction update = g_camera_pass_update.load(std::memory_order_acquire);
    // When the update returns false, the title's function runs on the same ctx, so it sees any
    // register the update changed.
    if (update == nullptr || !update(ctx, base)) __imp__sub_820A3978(ctx, base);
}

void RecordGlow(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_interpolate_draw_state_storage_().get() || !GameMessages_InRace()) {
        __imp__sub_821379D8(ctx, base);
        return;
    }
    const uint32_t object = Low(ctx.r3);
    const bool render_only = GameMessages_IsRenderOnlyPass();
    const uint64_t logic_passes = LogicPassNumber();
    // Eviction has to come before the lookup below: the reference into the map is used to the end
    // of the call and would dangle if its entry were erased.
    GlowStates& glows = TheGlows();
    // qel-fix: glows no logic pass has recorded for a few ticks are dropped
    // (their objects go with the race's scenery), so the map stays bounded
    // over a session; such a glow has no previous capture to blend from.
    if (!render_only) glows.eviction.Run(glows.by_object, logic_passes, kGlowStateTicks);
    Glow& glow = glows.by_object[object];
    const int64_t t0 = PacingNow();

    if (!render_only) {
        std::copy(std::begin(glow.current), std::end(glow.current), std::begin(glow.previous));
        // qel-fix: the previous capture counts only when it was made on the
        // directly preceding logic pass; a glow not recorded for a tick would
        // otherwise blend from parameters several ticks old.
        glow.has_previous = glow.last_call != 0 && glow.written_on + 1 == logic_passes;
        // With written_on at 41, a capture on logic pass 42 has a previous one and a capture on 43
        // has not. The last_call test keeps out a new entry, whose written_on of 0 would otherwise
        // match on logic pass 1.
        for (int k = 0; k < 6; ++k) glow.current[k] = guest::load_be<float>(base, object + kGlowParameters[k]);
        glow.history = guest::load_be<uint32_t>(base, object + kGlowHistoryFlag);
        glow.written_on = logic_passes;
    }

    const uint32_t reset = guest::load_be<uint32_t>(base, object + kGlowReset);
    float weight = guest::load_be<float>(base, object + kGlowHistoryWeight);
    // Lives until this function returns, which is after the title's function has run: that
    // function reads the changed words, and the next logic pass captures the title's own values
    // instead of an earlier blend.
    GuestRestore restore(base, object);

    // qel-fix: a render-only pass blends only towards the parameters of the
    // latest logic pass; a glow that logic pass did not record is left as
    // the title has it.
    const bool current_is_latest = glow.written_on == logic_passes;
    if (FLAGS_blend_glow_storage_().get() && reset == 0 && glow.has_previous && current_is_latest) {
        // Progress 0 shows the previous tick's values and 1 the current ones, so the picture
        // trails the logic by up to a tick. From 2.0 to 4.0 at progress 0.25 the step is 0.5 and
        // 2.5 is written.
        const float amount = GetFramePacer().TickProgress();
        for (int k = 0; k < 6; ++k) {
            const float from = glow.previous[k], to = glow.current[k];
            if (!std::isfinite(from) || !std::isfinite(to)) continue;
            const float step = (to - from) * amount;
            const float blended = from + step;
            restore.WriteFloat(kGlowParameters[k], blended);
            // The scaling below must start from the blended weight, not from the one loaded before
            // blending.
            if (kGlowParameters[k] == kGlowHistoryWeight) weight = blended;
        }
    }

    const bool logging = FLAGS_log_glow_recorder_storage_().get();
    GlowStatistics& statistics = GlowLogState().statistics;
    if (FLAGS_glow_history_every_frame_storage_().get() && glow.history != 0) {
        // The time since this glow's last call, in ticks. A first call counts as a whole tick and
        // a longer gap is capped at one; 16,666,667 ns gives about 0.5.
        float share = 1.0f;
        if (glow.last_call != 0) {
            const float seconds = static_cast<float>(t0 - glow.last_call) / 1'000'000'000.0f;
            share = std::min(1.0f, std::max(0.0f, seconds / kTickSeconds));
        }
        // On a render-only pass whose flag word is clear, the flag captured on the last recorded
        // logic pass is written in, so the history is written on this frame too. Logic passes keep
        // the flag as the title set it.
        if (render_only && guest::load_be<uint32_t>(base, object + kGlowHistoryFlag) == 0) {
            restore.WriteWord(kGlowHistoryFlag, glow.history);
            if (logging) ++statistics.history_added;
        }
        if (std::isfinite(weight) && weight > 0.0f && weight < 1.0f) {
            // A power keeps the decay over a tick the same however many frames share it: weight
            // 0.81 at share 0.5 becomes 0.9, and two such frames multiply back to 0.81. Weights of
            // 0, 1 or outside that range are left alone.
            const float scaled = std::pow(weight, share);
            // May be the second write to this word after the blend. The reverse-order restore
            // undoes the scaled value first and the blended one second, ending at the title's own.
            restore.WriteFloat(kGlowHistoryWeight, scaled);
            if (logging) {
                statistics.tick_weight = weight;
                statistics.weight_min = std::min(statistics.weight_min, scaled);
                statistics.weight_max = std::max(statistics.weight_max, scaled);
                statistics.share_min = std::min(statistics.share_min, share);
                statistics.share_max = std::max(statistics.share_max, share);
            }
        }
    }
    // Set on both kinds of pass, even with no history write, so the next share runs from the start
    // of this call.
    glow.last_call = t0;

    if (logging) {
        if (render_only) {
            ++statistics.render_only;
        } else {
            ++statistics.logic;
            if (glow.history != 0) ++statistics.writing_history;
        }
        if (reset != 0) ++statistics.resets;
        WriteGlowLine(PacingNow());
    }

    __imp__sub_821379D8(ctx, base);
}

size_t GlowStatesForTesting() { return TheGlows().by_object.size(); }

// Also uninstalls the native update, so camera passes go back to the title's function.
void ResetRecordersForTesting() {
    Records() = {};
    TheGlows() = GlowStates{};
    GlowLogState() = {};
    SetCameraPassUpdate(nullptr);
}

}  // namespace frame_pacing

// These take the calls to the title's two functions; the __imp__ names used above reach the
// translated originals.
extern "C" void sub_820A3978(PPCContext& ctx, uint8_t* base) { frame_pacing::UpdateCameraPass(ctx, base); }
extern "C" void sub_821379D8(PPCContext& ctx, uint8_t* base) { frame_pacing::RecordGlow(ctx, base); }
