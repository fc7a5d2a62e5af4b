// The physical-write log and the mirrored-range statistics.
#include "native/buffers/physical_write_log.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/log.h"
#include "native/buffers/buffers.h"
#include "native/buffers/memcpy_recording.h"

namespace native::buffers {
namespace {

constexpr double kMegabyte = 1048576.0;

std::string ThreadName(uint16_t thread) { return thread == 0 ? std::string("main") : fmt::format("thread {}", thread); }

// Bit 1 stands for vertex data and bit 2 for index data, so the default is both together. The one
// caller logs only writes with at least one bit set.
const char* KindsName(uint32_t kinds) {
    switch (kinds) {
        case 1: return "vertex data";
        case 2: return "index data";
        default: return "vertex and index data";
    }
}

// The start fills the high half and the size the low half: 0x1000 with size 0x20 gives
// 0x0000100000000020. Two ranges with the same start but different sizes are therefore tracked
// apart.
uint64_t RangeKey(uint32_t start, uint32_t size) { return uint64_t{start} << 32 | size; }

const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

}  // namespace

// Each piece brings its own leading space, since the format strings put this text directly after a
// colon.
std::string Callers(const std::map<uint32_t, uint64_t>& writers) {
    if (writers.empty()) return " none";
    std::string text;
    for (const auto& [writer, count] : writers) text += fmt::format(" {:08X}={}", writer, count);
    return text;
}

// ---- The physical-write log.

void PhysicalWriteLog::Append(const LoggedWrite& write) {
    // The lock covers only `logged_`, which the copying threads fill; OnFrameStart moves its
    // contents to `held_` before looking at them.
    std::lock_guard lock(logged_lock_);
    logged_.push_back(write);
}

// The word is twice the frame number, plus 1 from the frame's start to its end: frame 7 stores 15
// at its start and 14 here. LogAfterCopy splits it again with a shift and a mask.
void PhysicalWriteLog::OnFrameEnd() { phase_.store(uint64_t{frame_} * 2, std::memory_order_release); }

void PhysicalWriteLog::OnDrawnRange(uint32_t start, uint32_t size, bool index) {
    // Frames share the ring's slots, so the number kept in a slot tells whose ranges it holds.
    FrameRanges& current = ring_[frame_ % kRing];
    // Ranges handled before the first frame start belong to no frame.
    if (current.frame != frame_) return;
    current.ranges.push_back({start, RangeEnd(start, size), index});
    // KindsDrawnIn needs the longest size to know how far below a write it has to begin searching.
    current.longest = std::max(current.longest, size);
}

// Answers 1 for vertex data, 2 for index data, 3 for both and 0 for none. A frame whose slot has
// been reused also gives 0, so callers must ask before the ring comes round.
uint32_t PhysicalWriteLog::KindsDrawnIn(int64_t frame, uint32_t start, uint32_t end) const {
    // Analyse asks for the two frames before a write's own, which are negative for writes in
    // frames 0 and 1.
    if (frame < 0) return 0;
    const FrameRanges& entry = ring_[static_cast<uint64_t>(frame) % kRing];
    if (entry.frame != static_cast<uint32_t>(frame)) return 0;
    // Sorted by start: only a range starting less than the frame's longest
    // range below the write can reach into it.
    const uint32_t lowest = start > entry.longest ? start - entry.longest : 0;
    // The binary search relies on OnFrameStart having sorted the frame when it ended. With a
    // longest range of 0x100 and a write at 0x5000 it begins at 0x4F00.
    auto it = std::lower_bound(entry.ranges.begin(), entry.ranges.end(), lowest,
                               [](const DrawnRange& r, uint32_t at) { return r.start < at; });
    uint32_t kinds = 0;
    for (; it != entry.ranges.end() && it->start < end; ++it) {
        // A range that starts below the write may also end below it, so its end is checked too.
        if (it->end > start) kinds |= it->index ? 2u : 1u;
    }
    return kinds;
}

void PhysicalWriteLog::Analyse(const LoggedWrite& w, const TextureFilter& holds_texture) {
    // Drawn in frames w.frame - 2, - 1, + 0 and + 1: bits 1, 2, 4, 8.
    uint32_t kinds = 0;
    uint32_t drawn_in = 0;
    for (int i = 0; i < 4; ++i) {
        // Widened to signed 64 bits first, so that frame 0 asks for -2 and not for a huge frame
        // number.
        const uint32_t k = KindsDrawnIn(int64_t{w.frame} - 2 + i, w.start, w.end);
        if (k != 0) drawn_in |= 1u << i;
        kinds |= k;
    }
    // Needs both: the write came between its frame's start and end, and that same frame draws the
    // range (bit 4).
    const bool while_replayed = w.while_recording && (drawn_in & 4) != 0;
    // The filter may be empty, in which case no write counts as going into a texture.
    const bool texture = holds_texture && holds_texture(w.start, w.end);
    const bool same = w.same_contents != 0;
    // Index 0 collects the logic passes and index 1 the render-only passes; the summary prints
    // them in that order.
    const int k = w.render_only ? 1 : 0;

    auto [it, made] = stats_.try_emplace({w.writer, w.thread});
    WriteStats& s = it->second;
    if (made) s.first_pass = w.pass;
    ++s.writes[k];
    s.bytes[k] += w.end - w.start;
    s.same[k] += same;
    // A write counts as drawn once, however many of the four frames draw it, but it can raise both
    // `vertex` and `index` below.
    if (kinds != 0) {
        ++s.drawn[k];
        s.changing_drawn[k] += !same;
    }
    s.vertex += (kinds & 1) != 0;
    s.index += (kinds & 2) != 0;
    s.drawn_next_frame += (drawn_in & 8) != 0;
    if (while_replayed) {
        ++s.while_replayed;
        s.while_replayed_changing += !same;
    }
    s.textures += texture;
    s.last_pass = w.pass;

    // The counters above take in each analysed write, while a line is logged only for one that
    // changed bytes and either hit drawn data from a render-only pass or was made during the
    // replay. The allowance goes down only for lines that pass this test.
    if (same || !((kinds != 0 && w.render_only) || while_replayed) || messages_left_ == 0) return;
    --messages_left_;
    base::Log(base::LogLevel::kInfo,
              "native renderer: physical writes: {:08X}-{:08X} ({} bytes) from {:08X} on {}, pass {} ({}), frame {}{}: "
              "changes drawn {}{}{}; drawn in frames{}{}{}{}",
              w.start, w.end, w.end - w.start, w.writer, ThreadName(w.thread), w.pass,
              w.render_only ? "render-only" : "logic", w.frame, w.while_recording ? " while recorded" : "",
              KindsName(kinds), while_replayed ? ", read by the list being replayed" : "",
              texture ? ", and a texture" : "", (drawn_in & 1) ? " -2" : "", (drawn_in & 2) ? " -1" : "",
              (drawn_in & 4) ? " 0" : "", (drawn_in & 8) ? " +1" : "");
}

void PhysicalWriteLog::OnFrameStart(const TextureFilter& holds_texture, std::chrono::steady_clock::time_point now) {
    // The ending frame gets no more ranges, so one sort here serves all later searches. The number
    // check leaves a slot alone that isn't this frame's.
    FrameRanges& ending = ring_[frame_ % kRing];
    if (ending.frame == frame_) {
        std::sort(ending.ranges.begin(), ending.ranges.end(),
                  [](const DrawnRange& a, const DrawnRange& b) { return a.start < b.start; });
    }
    const uint32_t f = ++frame_;
    // Overwrites the oldest frame in the ring; its number goes with it, so a later question about
    // that frame finds nothing.
    ring_[f % kRing] = FrameRanges{f, {}, 0};
    phase_.store(uint64_t{f} * 2 + 1, std::memory_order_release);

    {
        std::lock_guard lock(logged_lock_);
        // Copied out under the lock so that the analysis and its log lines don't hold up threads
        // that are copying.
        held_.insert(held_.end(), logged_.begin(), logged_.end());
        logged_.clear();
    }
    size_t kept = 0;
    for (const LoggedWrite& w : held_) {
        // A write is checked against frames up to the one after its own, and that one is complete
        // only when the next starts. A write of frame 10 is held at the start of 11, analysed at
        // the start of 12, and counted as too old if it first turns up at 13.
        const uint64_t due = uint64_t{w.frame} + 2;
        if (due > f) {
            // Compacts in place: `kept` never runs ahead of the element being read, so nothing
            // unread is overwritten.
            held_[kept++] = w;
        } else if (due < f) {
            ++too_old_;
        } else {
            Analyse(w, holds_texture);
        }
    }
    held_.resize(kept);

    if (now - last_summary_ >= kPhysicalWriteSummaryPeriod) {
        last_summary_ = now;
        Summarise();
    }
}

// Adds up the writers for one total line, logs a line for each writer and thread, and then clears
// the statistics. Writes still in `held_` are untouched and count in the period in which they are
// analysed.
void PhysicalWriteLog::Summarise() {
    WriteStats sum;
    for (const auto& [key, s] : stats_) {
        for (int k = 0; k < 2; ++k) {
            sum.writes[k] += s.writes[k];
            sum.bytes[k] += s.bytes[k];
            sum.same[k] += s.same[k];
            sum.drawn[k] += s.drawn[k];
            sum.changing_drawn[k] += s.changing_drawn[k];
        }
        sum.while_replayed += s.while_replayed;
        sum.while_replayed_changing += s.while_replayed_changing;
        sum.textures += s.textures;
    }
    base::Log(base::LogLevel::kInfo,
              "native renderer: physical writes: 5 s: logic passes {} ({:.2f} MB, {} same contents, {} into drawn "
              "ranges, {} changing them); render-only passes {} ({:.2f} MB, {} same, {} into drawn ranges, {} changing "
              "them); while the list reading them was replayed {} ({} changing them); into textures {}; too old to "
              "check {}",
              sum.writes[0], static_cast<double>(sum.bytes[0]) / kMegabyte, sum.same[0], sum.drawn[0],
              sum.changing_drawn[0], sum.writes[1], static_cast<double>(sum.bytes[1]) / kMegabyte, sum.same[1],
              sum.drawn[1], sum.changing_drawn[1], sum.while_replayed, sum.while_replayed_changing, sum.textures,
              too_old_);
    for (const auto& [key, s] : stats_) {
        base::Log(base::LogLevel::kInfo,
                  "native renderer: physical writes: from {:08X} on {}: logic {} ({} bytes, {} same, {} drawn, {} "
                  "changing drawn), render-only {} ({} bytes, {} same, {} drawn, {} changing drawn); vertex {} index {} "
                  "(drawn in the next frame {}); while replayed {} ({} changing); textures {}; passes {}-{}",
                  key.first, ThreadName(key.second), s.writes[0], s.bytes[0], s.same[0], s.drawn[0],
                  s.changing_drawn[0], s.writes[1], s.bytes[1], s.same[1], s.drawn[1], s.changing_drawn[1], s.vertex,
                  s.index, s.drawn_next_frame, s.while_replayed, s.while_replayed_changing, s.textures, s.first_pass,
                  s.last_pass);
    }
    stats_.clear();
    too_old_ = 0;
}

// ---- The mirrored-range statistics.

void MirroredRanges::OnMirror(uint32_t start, uint32_t size, bool index, const Coverage& c) {
    const char* kind = index ? "index" : "vertex";
    // try_emplace leaves a stored sequence as it is, so `made` separates a range's first use from
    // later ones.
    const auto [it, made] = newest_.try_emplace(RangeKey(start, size), c.newest_sequence);
    if (!made) {
        // Nothing newer since the last look. With 5 stored and 9 arriving, the range counts as
        // written again and 9 is kept; the next call with 9 returns here.
        if (c.newest_sequence <= it->second) return;
        it->second = c.newest_sequence;
        ++again_;
        again_bytes_ += size;
        // Several writes between two looks count once, and only the newest writer is credited.
        ++by_writer_[c.newest_writer];
        if (messages_left_ > 0) {
            --messages_left_;
            base::Log(base::LogLevel::kInfo,
                      "native renderer: buffers: {} range {:08X} ({} bytes) written again by memcpy from {:08X}", kind,
                      start, size, c.newest_writer);
        }
        return;
    }
    ++first_seen_;
    first_seen_bytes_ += size;
    // For a range of 256 bytes, 256 covered is wholly, 100 is partly and 0 is not at all.
    if (c.covered_bytes >= size) {
        ++wholly_;
    } else if (c.covered_bytes > 0) {
        ++partly_;
    } else {
        ++not_at_all_;
        not_at_all_bytes_ += size;
    }
    // Without a covered byte there is no first writer to credit.
    if (c.covered_bytes > 0) ++by_first_writer_[c.first_writer];
    if (c.covered_bytes < size && messages_left_ > 0) {
        --messages_left_;
        base::Log(base::LogLevel::kInfo,
                  "native renderer: buffers: {} range {:08X} ({} bytes) first used with {} bytes written by memcpy", kind,
                  start, size, c.covered_bytes);
    }
}

std::array<std::string, 2> MirroredRanges::TakeSummaryLines() {
    std::array<std::string, 2> lines{
        fmt::format("native renderer: buffers: mirrored ranges first seen: {} ({:.1f} MB): {} written wholly by memcpy, "
                    "{} partly, {} not at all ({:.1f} MB); by first writer:{}",
                    first_seen_, static_cast<double>(first_seen_bytes_) / kMegabyte, wholly_, partly_, not_at_all_,
                    static_cast<double>(not_at_all_bytes_) / kMegabyte, Callers(by_first_writer_)),
        fmt::format("native renderer: buffers: mirrored ranges written again by memcpy after first use: {} ({:.1f} MB); "
                    "by writer:{}",
                    again_, static_cast<double>(again_bytes_) / kMegabyte, Callers(by_writer_))};
    // Reset only after both lines are built from the values. The known ranges in `newest_` stay,
    // so a range isn't counted as first seen again in the next period.
    first_seen_ = first_seen_bytes_ = wholly_ = partly_ = not_at_all_ = not_at_all_bytes_ = again_ = again_bytes_ = 0;
    by_first_writer_.clear();
    by_writer_.clear();
    return lines;
}

PhysicalWriteLog& PhysicalWrites() {
    static PhysicalWriteLog* const log = new PhysicalWriteLog(kProgramStart);  // lives until the process ends
    return *log;
}

MirroredRanges& Mirrored() {
    static MirroredRanges* const ranges = new MirroredRanges;
    return *ranges;
}

void LogMirroredRanges() {
    // Taken before the level check, so the counters start over even when the lines aren't written.
    const std::array<std::string, 2> lines = Mirrored().TakeSummaryLines();
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    for (const std::string& line : lines) base::WriteLogLine(base::LogLevel::kInfo, "qel", line);
}

}  // namespace native::buffers

namespace native {

void Buffers_OnFrameStart(const TextureFilter& holds_texture) {
    // Comes with each frame start; once the look is installed this changes nothing.
    buffers::WatchPhysicalWrites();
    buffers::PhysicalWrites().OnFrameStart(holds_texture, std::chrono::steady_clock::now());
}
void Buffers_OnFrameEnd() { buffers::PhysicalWrites().OnFrameEnd(); }
void Buffers_OnDrawnRange(uint32_t start, uint32_t size, bool index) {
    buffers::PhysicalWrites().OnDrawnRange(start, size, index);
}
void Buffers_OnMirror(uint32_t start, uint32_t size, bool index) {
    buffers::Mirrored().OnMirror(start, size, index, Buffers_CoverageOf(start, size));
}
uint64_t Buffers_PhaseWord() { return buffers::PhysicalWrites().PhaseWord(); }
void Buffers_LogWrite(const LoggedWrite& write) { buffers::PhysicalWrites().Append(write); }

}  // namespace native
