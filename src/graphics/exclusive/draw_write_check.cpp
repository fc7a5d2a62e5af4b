/*
 * Measures which words of the device record a library routine changes, and logs the totals.
 * RunChecked copies the record, runs the routine and adds the differences to that routine's
 * CheckRecord, while CountCheckedDraw counts draws and, once the period is over, reports and
 * clears everything. Both share the one DrawWriteCheck under its mutex, so reports appear only
 * while draws are being counted.
 */
#include "graphics/exclusive/draw_write_check.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/log.h"
#include "graphics/exclusive/segment_count.h"
#include "graphics/flags.h"

namespace native::exclusive {
namespace {

using base::LogLevel;

constexpr auto kReportPeriod = std::chrono::seconds(5);

// Indexed by CheckedRoutine, so the order must match the enum's.
constexpr std::string_view kRecordNames[kCheckedRoutineCount] = {
    "constants (sub_822AE1D0)",
    "register blocks (sub_822ADE30)",
    "register blocks 2 (sub_822ADEF0)",
    "fetch constants (sub_822AE070)",
    "sub_822ADC08",
    "the draw without the shader load (sub_825BE708)",
};

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }
CheckClock g_clock = &SteadyNow;

// A fresh CheckRecord per routine zeroes its counts and empties its map, so the name has to be
// given again. last_report is left to the caller.
void ClearCounts(DrawWriteCheck& check) {
    for (uint32_t k = 0; k < kCheckedRoutineCount; ++k) check.records[k] = CheckRecord{kRecordNames[k]};
    check.draws = check.predicated = check.with_shader_load = 0;
}

void Report(const DrawWriteCheck& check) {
    if (!base::LevelEnabled(LogLevel::kInfo)) return;
    base::Log(LogLevel::kInfo, "native renderer: draw writes: {} indexed draws ({} predicated, {} with a shader load)",
              check.draws, check.predicated, check.with_shader_load);
    for (const CheckRecord& record : check.records) {
        std::string fields;
        for (const auto& [offset, count] : record.changed) fmt::format_to(std::back_inserter(fields), " +{}={}", offset, count);
        if (fields.empty()) fields = " none";
        base::Log(LogLevel::kInfo,
                  "native renderer: draw writes: {}: {} calls ({} ending a segment, not compared); device fields "
                  "changed:{}",
                  record.name, record.calls, record.segment_ends, fields);
    }
}

}  // namespace

DrawWriteCheck& CheckRecords() {
    static DrawWriteCheck check;
    // The initializer of this second static runs once, so the records have their names before the
    // first caller gets them.
    static const bool named = (ClearCounts(check), true);
    (void)named;
    return check;
}

void RunChecked(CheckedRoutine which, GuestRoutine routine, PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_renderer_check_draw_writes_storage_().get()) {
        routine(ctx, base);
        return;
    }
    // Taken before the call, because the routine may leave another value in r3.
    const uint32_t device = static_cast<uint32_t>(ctx.r3);
    // The device record lies in one view, far below the window's end; the
    // copy wraps at 2^32 like every guest address.
    std::vector<uint8_t> before(kCheckedBytes);
    for (uint32_t k = 0; k < kCheckedBytes; ++k) before[k] = base[static_cast<uint32_t>(device + k)];
    const uint32_t segments = SegmentCount();
    routine(ctx, base);
    DrawWriteCheck& check = CheckRecords();
    // Locked only after the routine has returned, so a checked routine that reaches another check
    // on the same thread does not block on this mutex.
    std::lock_guard lock(check.mutex);
    CheckRecord& record = check.records[static_cast<uint32_t>(which)];
    ++record.calls;
    if (SegmentCount() != segments) {
        ++record.segment_ends;
        return;
    }
    // A word counts once per call however many of its bytes differ: a change to the byte at 0x2A39
    // is counted under 0x2A38, which the report prints as 10808. A store of the value already
    // there leaves no trace.
    for (uint32_t offset = 0; offset < kCheckedBytes; offset += 4) {
        if (offset == kCommandBufferWrite) continue;
        bool same = true;
        for (uint32_t b = 0; b < 4; ++b) same &= before[offset + b] == base[static_cast<uint32_t>(device + offset + b)];
        if (!same) ++record.changed[offset];
    }
}

void CountCheckedDraw(bool predicated, bool with_shader_load) {
    DrawWriteCheck& check = CheckRecords();
    std::lock_guard lock(check.mutex);
    ++check.draws;
    if (predicated) ++check.predicated;
    if (with_shader_load) ++check.with_shader_load;
    const auto now = g_clock();
    if (now - check.last_report < kReportPeriod) return;
    check.last_report = now;
    Report(check);
    ClearCounts(check);
}

void SetCheckClock(CheckClock clock) { g_clock = clock ? clock : &SteadyNow; }

void ResetDrawWriteCheck() {
    DrawWriteCheck& check = CheckRecords();
    std::lock_guard lock(check.mutex);
    ClearCounts(check);
    // The period restarts on the current clock, so a test sets its clock before it resets.
    check.last_report = g_clock();
}

}  // namespace native::exclusive
