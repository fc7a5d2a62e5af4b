/*
 * Counts each reported input read under its pass state, call addresses, object, mask and result,
 * and writes the counts as log lines. GameMessages_NoteInputRead adds to the tally and then checks
 * the clock itself, as no timer runs here: once reads stop, the last counts wait for the next read
 * or a flush. One mutex guards the tally and the time of the last lines.
 */
#include "frame_pacing/input_reads.h"

#include <map>
#include <mutex>
#include <tuple>

#include "base/log.h"
#include "frame_pacing/message_delivery.h"
#include "frame_pacing/pacing_clock.h"
#include "frame_pacing/pass_facts.h"

namespace frame_pacing {
namespace {

constexpr int64_t kLineInterval = 1'000'000'000;  // ns
constexpr size_t kMostLines = 400;

// The pass state of a read: the pass kind, the pause, and the message,
// handler and tick handler being delivered.
struct PassState {
    bool render_only = false;
    bool paused = false;
    uint32_t message = 0;
    uint32_t handler = 0;
    uint32_t tick = 0;
};

// Asked for at the moment of the read, so the read is charged to the handler being delivered then.
PassState CurrentPassState() {
    PassState pass;
    pass.render_only = GameMessages_IsRenderOnlyPass();
    pass.paused = GameMessages_Paused();
    GameMessages_CurrentHandler(pass.handler, pass.message);
    pass.tick = CurrentTickHandler();
    return pass;
}

using Key = std::tuple<bool, bool, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;

struct Reads {
    std::mutex mutex;
    std::map<Key, uint64_t> tally;
    int64_t line_time = 0;  // ns of the last lines; 0 before the first
};

Reads& TheReads() {
    static Reads reads;
    return reads;
}

// Writes at most kMostLines entries in key order, then empties the tally.
void WriteLines(Reads& reads) {
    // Both callers hold the mutex, which this function does not take itself.
    size_t written = 0;
    for (const auto& [key, count] : reads.tally) {
        if (written == kMostLines) break;
        const auto& [render_only, paused, message, handler, tick, callee, caller, object, mask, result] = key;
        base::Log(base::LogLevel::kInfo,
                  "input reads: {} paused {} message {:X} handler {:08X} tick {:08X}: {:08X} from {:08X} object {:08X} "
                  "mask {:08X} -> {} x{}",
                  render_only ? "render-only" : "logic", paused ? 1 : 0, message, handler, tick, callee, caller, object,
                  mask, result, count);
        ++written;
    }
    if (reads.tally.size() > written) base::Log(base::LogLevel::kInfo, "input reads: {} more", reads.tally.size() - written);
    reads.tally.clear();
}

}  // namespace

void GameMessages_NoteInputRead(uint32_t callee, uint32_t caller, uint32_t object, uint32_t mask, uint32_t result) {
    const PassState pass = CurrentPassState();
    Reads& reads = TheReads();
    std::lock_guard lock(reads.mutex);
    // Counted before the clock is checked, so the read that sets off the lines is included in
    // them.
    ++reads.tally[Key{pass.render_only, pass.paused, pass.message, pass.handler, pass.tick, callee, caller, object, mask,
                      result}];
    const int64_t now = PacingNow();
    // As line_time starts at 0, the first read writes its line at once if the clock already stands
    // at a second or more.
    if (now - reads.line_time >= kLineInterval) {
        reads.line_time = now;
        WriteLines(reads);
    }
}

void FlushInputReadsForTesting() {
    Reads& reads = TheReads();
    std::lock_guard lock(reads.mutex);
    // Restarts the interval, so the next lines come at least a second after the flush.
    reads.line_time = PacingNow();
    WriteLines(reads);
}

}  // namespace frame_pacing
