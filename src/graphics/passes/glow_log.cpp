// The glow pass's history log: per list kind, how many frames cross-faded
// the glow, resolved its history and read the history they had resolved,
// with a letter group per frame, logged at most once a second.
#include <fmt/format.h>

#include <iterator>

#include "base/log.h"
#include "graphics/passes/state.h"

namespace native {
namespace {

constexpr int64_t kGlowLogPeriodNs = 1'000'000'000;
// Tested before a group is added, so the text can pass it a little: from 119 characters, a full
// group of four such as "Lxh " ends at 123.
constexpr size_t kGlowSequenceGrowsBelow = 120;

}  // namespace

void Passes::State::EndGlowFrame(bool logic, int64_t now_ns) {
    GlowFrame& frame = glow_frame;
    GlowKind& kind = glow_kinds[logic ? 1 : 0];
    ++kind.frames;
    kind.cross_fades += frame.cross_fades;
    kind.history_resolves += frame.history_resolves;
    // Adds at most one per frame, however many cross-fades it had. The resolve count is part of
    // the test because last_history goes back to 0 at each frame's end, so without a resolve there
    // is no address to compare.
    if (frame.cross_fades != 0 && frame.history_resolves != 0 && frame.last_read == frame.last_history) {
        ++kind.reading_history;
    }
    // Holds the constants of the latest frame of this kind that cross-faded. The reset after the
    // log leaves them, so a period without cross-fades logs the earlier ones again.
    if (frame.cross_fades != 0) kind.constants = frame.constants;
    // Only the kind's first frame in the period that has such resolves is listed; address
    // 0x1A2B000 becomes "01A2B000 ".
    if (kind.small_resolves.empty()) {
        for (uint32_t address : frame.small_resolves) {
            fmt::format_to(std::back_inserter(kind.small_resolves), "{:08X} ", address);
        }
    }
    if (glow_sequence.size() < kGlowSequenceGrowsBelow) {
        glow_sequence += logic ? 'L' : 'r';
        if (frame.cross_fades != 0) glow_sequence += 'x';
        if (frame.history_resolves != 0) glow_sequence += 'h';
        glow_sequence += ' ';
    }

    if (now_ns - last_glow_log_ns >= kGlowLogPeriodNs) {
        last_glow_log_ns = now_ns;
        const GlowKind& l = glow_kinds[1];
        const GlowKind& r = glow_kinds[0];
        base::Log(base::LogLevel::kInfo,
                  "native renderer: glow: logic frames {} (cross-fades {}, history resolves {}, reading the history "
                  "{}), render-only frames {} ({}, {}, {}); last read {:08X}, last history {:08X}; 256x144 "
                  "resolves of a logic frame: {}, of a render-only frame: {}; frames: {}",
                  l.frames, l.cross_fades, l.history_resolves, l.reading_history, r.frames, r.cross_fades,
                  r.history_resolves, r.reading_history, frame.last_read, frame.last_history, l.small_resolves,
                  r.small_resolves, glow_sequence);
        base::Log(base::LogLevel::kInfo,
                  "native renderer: glow cross-fade constants: logic frame: {}render-only frame: {}", l.constants,
                  r.constants);
        for (GlowKind& each : glow_kinds) {
            each.frames = each.cross_fades = each.history_resolves = each.reading_history = 0;
            each.small_resolves.clear();
        }
        glow_sequence.clear();
    }

    // Comes after the log, which still prints this frame's last_history.
    frame.cross_fades = 0;
    frame.history_resolves = 0;
    frame.last_history = 0;
    frame.small_resolves.clear();
}

}  // namespace native
