/*
 * Counts slot requests in two process-wide tables and writes them to the log at intervals. There
 * is no timer: a request is counted first and then, if the interval has passed, the same call
 * reports and empties the table. The table by pass divides its counts by the passes made since its
 * last report, while the table of constant callers prints plain counts and is guarded by a mutex.
 */
#include "command_list/slot_counts.h"

#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "base/log.h"
#include "frame_pacing/pass_facts.h"

namespace command_list {
namespace {

// Requests of one caller, split by the kind of pass they came from.
struct PassKindCounts {
    uint64_t logic = 0;
    uint64_t render_only = 0;
};

// The totals kept here are baselines: a report subtracts them from the current totals to get the
// passes its counts cover.
struct RecordingByPass {
    std::map<uint32_t, PassKindCounts> callers;
    std::optional<int64_t> report_time;  // the first request's time before the first report
    uint64_t logic_passes = 0;           // the pass counts at the last report
    uint64_t render_only_passes = 0;
};

using CallerKey = std::tuple<uint32_t, uint32_t, bool>;  // caller, slot count, render-only

// The mutex guards both other fields, since a report reads and resets them together.
struct ConstantCallers {
    std::mutex mutex;
    std::map<CallerKey, int> counts;
    int64_t report_time = 0;
};

// Allocated on first use and never deleted, so no destructor at exit can pull the table from under
// a late request.
RecordingByPass& TheRecordingByPass() {
    static auto* const table = new RecordingByPass;
    return *table;
}

ConstantCallers& TheConstantCallers() {
    static auto* const table = new ConstantCallers;
    return *table;
}

// Passes of one kind since the last report, as a divisor.
double Divisor(uint64_t passes) { return passes == 0 ? 1.0 : static_cast<double>(passes); }

// Takes passes since the last report, not running totals. A kind with no passes divides by 1, so
// its count is shown as it is.
void ReportRecordingByPass(RecordingByPass& table, uint64_t logic_passes, uint64_t render_only_passes) {
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    for (const auto& [caller, counts] : table.callers) {
        const double per_logic = static_cast<double>(counts.logic) / Divisor(logic_passes);
        const double per_render_only = static_cast<double>(counts.render_only) / Divisor(render_only_passes);
        // Lists just the callers that record clearly more on logic passes. With 60 passes of each
        // kind, 120 against 60 requests give 2.0 and 1.0 and are listed; 80 against 60 give 1.3
        // and 1.0 and are not.
        if (per_logic > per_render_only + 0.5) {
            base::WriteLogLine(base::LogLevel::kInfo, "qel",
                               fmt::format("recording by pass: {:08X}: {:.1f} per logic pass, {:.1f} per "
                                           "render-only pass",
                                           caller, per_logic, per_render_only));
        }
    }
    base::WriteLogLine(
        base::LogLevel::kInfo, "qel",
        fmt::format("recording by pass: {} logic, {} render-only passes", logic_passes, render_only_passes));
}

}  // namespace

void CountRecordingByPass(uint32_t caller, bool render_only, int64_t (*now)()) {
    RecordingByPass& table = TheRecordingByPass();
    PassKindCounts& counts = table.callers[caller];
    ++(render_only ? counts.render_only : counts.logic);

    const int64_t time = now();
    // The first request only starts the interval, so no report is due until a full interval after
    // it.
    if (!table.report_time) table.report_time = time;
    if (time - *table.report_time < kRecordingReportInterval) return;

    uint64_t logic = 0, render_only_total = 0;
    frame_pacing::GameMessages_PassCounts(logic, render_only_total);
    table.report_time = time;
    ReportRecordingByPass(table, logic - table.logic_passes, render_only_total - table.render_only_passes);
    // Counts and baselines move on together, even when the log level kept the report silent;
    // otherwise the next rates would mix two intervals.
    table.callers.clear();
    table.logic_passes = logic;
    table.render_only_passes = render_only_total;
}

void CountConstantCaller(uint32_t caller, uint32_t n, bool render_only, int64_t (*now)()) {
    ConstantCallers& table = TheConstantCallers();
    std::lock_guard lock(table.mutex);
    ++table.counts[CallerKey{caller, n, render_only}];

    const int64_t time = now();
    // The report time starts at 0 rather than at the first request, so the first call already
    // reports if the clock reads a second or more.
    if (time - table.report_time < kCallerReportInterval) return;
    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        for (const auto& [key, count] : table.counts) {
            const auto& [key_caller, key_n, key_render_only] = key;
            base::WriteLogLine(base::LogLevel::kInfo, "qel",
                               fmt::format("slot callers: {:08X} x{} {} pass: {} calls", key_caller, key_n,
                                           key_render_only ? "render-only" : "logic", count));
        }
    }
    // Emptied whether or not anything was logged, which keeps the map from growing while the level
    // is off.
    table.counts.clear();
    table.report_time = time;
}

// Only the second table is locked here; the first must not be in use by a recording thread during
// the reset.
void ResetSlotCountsForTesting() {
    RecordingByPass& recording = TheRecordingByPass();
    recording.callers.clear();
    recording.report_time.reset();
    recording.logic_passes = recording.render_only_passes = 0;
    ConstantCallers& callers = TheConstantCallers();
    std::lock_guard lock(callers.mutex);
    callers.counts.clear();
    callers.report_time = 0;
}

}  // namespace command_list
