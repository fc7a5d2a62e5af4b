// The mirror's diagnostics that compare bytes as each range is first handled
// in a frame (check mirror frames, check clobbers), and the text reports of
// the mirror, index-range and clobber counters that the renderer's periodic
// statistics log.
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/hash64.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"

namespace native {
namespace {

constexpr double kMegabyte = 1048576.0;

const char* RangeKind(bool index) { return index ? "index" : "vertex"; }

// A zero divisor counts as 1, so a report taken before any frame prints numbers rather than inf or
// nan: PerFrame(150, 60) is 2.5, PerFrame(0, 0) is 0 and Percent(3, 12) is 25.
double PerFrame(uint64_t count, uint64_t frames) { return double(count) / double(std::max<uint64_t>(1, frames)); }
double Percent(uint64_t part, uint64_t whole) { return double(part) * 100.0 / double(std::max<uint64_t>(1, whole)); }
double Megabytes(double bytes) { return bytes / kMegabyte; }

}  // namespace

// A range is known by its exact start and size: 0x1000 with 0x200 bytes has the key
// 0x0000100000000200, and the same start with another size is a separate entry. The hash is
// compared with the last contents seen, so contents going from A to B and back count as two
// changes. A first sighting counts as new, not as changed.
void Passes::State::CheckMirrorFrame(const uint8_t* base, uint32_t start, uint32_t size, bool index) {
    const uint64_t hash = base::Hash64(std::span<const uint8_t>(PhysicalByte(base, start), size));
    const auto [entry, added] = range_history.try_emplace((uint64_t{start} << 32) | size, RangeHistory{hash, 0, index});
    if (added) {
        mirror_changes.new_bytes += size;
    } else if (entry->second.hash != hash) {
        entry->second.hash = hash;
        ++entry->second.changes;
        mirror_changes.changed_bytes += size;
    }
    if (!index) mirror_changes.vertex_bytes += size;
}

// Looks for bytes that an earlier range of this frame left in the mirror and that guest memory no
// longer holds. It has to run before this range is copied: after the copy the two sides would
// agree and nothing would be found.
void Passes::State::CheckClobbers(const uint8_t* base, uint32_t start, uint32_t size, bool index) {
    ++clobbers.compared;
    // An index with no mirror gives null; the compare is then skipped, but the range is still
    // recorded below.
    const uint32_t mirror = mirror_by_tick ? read_mirror : frame;
    const uint8_t* mirrored = mirror < mirrors.size() ? mirrors[mirror].mapped : nullptr;
    const uint32_t end = start + size;  // the range lies within the 512 MiB
    if (mirrored != nullptr) {
        // qel-fix: as in the by-tick check, the start of the search is held
        // at 0 instead of wrapping past the top and finding nothing.
        const uint32_t from = start > longest_clobber_range ? start - longest_clobber_range : 0;
        // The ranges are ordered by start and none is longer than longest_clobber_range, so one
        // beginning before `from` can't reach `start`. With a longest of 0x100 and a range
        // 0x1000-0x1040, the search begins at 0xF00 and finds 0xF80-0x1080, which overlaps in
        // 0x1000-0x1040.
        for (auto it = clobber_ranges.lower_bound(from); it != clobber_ranges.end() && it->first < end; ++it) {
            const ClobberRange& earlier = it->second;
            const uint32_t overlap_start = std::max(it->first, start);
            const uint32_t overlap_end = std::min(earlier.end, end);
            // Ends are exclusive, so a range that stops at `start` only touches this one; the
            // search can meet such ranges.
            if (overlap_end <= overlap_start) continue;
            // Taken from physical address 0, so that one index `p` serves both guest memory and
            // the mirror, which is laid out by physical address.
            const uint8_t* guest = PhysicalByte(base, 0);
            uint64_t differing = 0;
            uint32_t first_differing = 0;
            for (uint32_t p = overlap_start; p < overlap_end; ++p) {
                if (mirrored[p] == guest[p]) continue;
                if (differing++ == 0) first_differing = p;
            }
            if (differing == 0) continue;
            ++clobbers.clobbers;
            // A byte covered by two earlier ranges is counted for each of them.
            clobbers.bytes += differing;
            ++clobbers
                  .by_shaders[{earlier.vertex_shader, earlier.pixel_shader, mirror_vertex_shader, mirror_pixel_shader}];
            if (clobbers.first.empty()) {
                clobbers.first = fmt::format(
                    "{} {:08X}-{:08X} of vs {:016X} ps {:016X} by {} {:08X}-{:08X} of vs {:016X} ps {:016X}: {} bytes "
                    "differ from {:08X}",
                    RangeKind(earlier.index), it->first, earlier.end, earlier.vertex_shader, earlier.pixel_shader,
                    RangeKind(index), start, end, mirror_vertex_shader, mirror_pixel_shader, differing,
                    first_differing);
            }
        }
    }
    // Recorded after the search, so this copy isn't compared with itself. The longest size is
    // raised along with it, as the start of the next search depends on it.
    clobber_ranges.emplace(start, ClobberRange{end, index, mirror_vertex_shader, mirror_pixel_shader});
    ++clobber_range_count;
    longest_clobber_range = std::max(longest_clobber_range, size);
}

// Clears what holds for one frame only: the clobber search must not meet ranges of the frame
// before. range_history stays, as its comparison runs from frame to frame.
void Passes::State::BeginDiagnosticsFrame() {
    if (switches.check_mirror_frames) ++mirror_changes.frames;
    clobber_ranges.clear();
    clobber_range_count = 0;
    longest_clobber_range = 0;
    late_writes.clear();
    watch_occurrences.clear();
}

// The mirror calls are divided by the index ranges' frame count, so both sets of counters are
// reset together at the end; resetting one alone would skew the averages. The set of known ranges
// isn't reset here.
std::string Passes::TakeIndexRanges() {
    State& s = *state_;
    index_ranges::IndexRangeStats& r = s.index_ranges.stats();
    const State::MirrorCalls& m = s.mirror_calls;
    std::string text = fmt::format(
        "index ranges: {:.1f} scans a frame ({:.0f} indices), {:.1f} distinct; of the scans, first seen {:.1f}%, "
        "seen earlier this frame {:.1f}%, written by memcpy since last scanned {:.1f}%, unchanged {:.1f}% ({:.0f} "
        "indices a frame), unchanged with another result {}; memcpy writes taken {:.1f} a frame; mirror: {:.1f} "
        "calls a frame, {:.1f}% already copied this frame, {:.1f} asked whether written, {:.1f}% of those with no "
        "write taken since the copy; {} ranges known",
        PerFrame(r.scans, r.frames), PerFrame(r.indices_scanned, r.frames), PerFrame(r.distinct_in_frame, r.frames),
        Percent(r.first_seen, r.scans), Percent(r.seen_this_frame, r.scans), Percent(r.written_since_scan, r.scans),
        Percent(r.unchanged, r.scans), PerFrame(r.unchanged_indices, r.frames), r.unchanged_other_result,
        PerFrame(r.memcpy_writes_taken, r.frames), PerFrame(m.calls, r.frames), Percent(m.already_handled, m.calls),
        PerFrame(m.write_checks, r.frames), Percent(m.no_write_taken, m.write_checks), s.index_ranges.seen().size());
    if (r.example_held) {
        text += fmt::format(" (e.g. {:08X} x{}: {}-{} kept, {}-{} scanned)", r.example_address, r.example_count,
                            r.example_kept_lowest, r.example_kept_highest, r.example_scanned_lowest,
                            r.example_scanned_highest);
    }
    r = {};
    s.mirror_calls = {};
    return text;
}

// Empty, with the counters left alone, when the mirror isn't kept by tick.
std::string Passes::TakeMirrorByTick() {
    State& s = *state_;
    if (!s.mirror_by_tick) return {};
    const State::TickMisses& m = s.tick_misses;
    std::string text = fmt::format(
        "{} frames, {} swaps; {} writes applied ({:.1f} MB); drawn ranges missing a write: {} in logic passes' "
        "lists ({:.2f} MB), {} in render-only passes' ({:.2f} MB)",
        s.tick_frames, s.mirror_swaps, s.mirror_copies, Megabytes(double(s.mirror_bytes)), m.logic_ranges,
        Megabytes(double(m.logic_bytes)), m.render_only_ranges, Megabytes(double(m.render_only_bytes)));
    s.tick_frames = s.mirror_swaps = s.mirror_copies = s.mirror_bytes = 0;
    s.tick_misses = {};
    return text;
}

std::string Passes::TakeMirrorChanges() {
    State& s = *state_;
    struct Changed {
        uint64_t key;
        State::RangeHistory history;
    };
    std::vector<Changed> changed;
    uint64_t changed_bytes = 0;
    for (auto& [key, history] : s.range_history) {
        if (history.changes == 0) continue;
        changed.push_back({key, history});
        // Takes a range's size once however often it changed, while mirror_changes adds it at each
        // change: 4096 bytes changed three times give 4096 here and 12288 there.
        changed_bytes += key & 0xFFFFFFFF;
        // Only the count starts again; the hash stays, so a change between two reports is still
        // seen. The copy pushed above keeps the count for the text.
        history.changes = 0;
    }
    // Highest count first; equal counts by range, so the text does not
    // follow the hash map's order.
    std::sort(changed.begin(), changed.end(), [](const Changed& a, const Changed& b) {
        return a.history.changes != b.history.changes ? a.history.changes > b.history.changes : a.key < b.key;
    });
    const State::MirrorChanges& c = s.mirror_changes;
    std::string text = fmt::format(
        "per frame {:.2f} MB copied with changed contents, {:.2f} MB of ranges new, vertex buffers {:.2f} MB copied "
        "but {:.2f} MB within the draws' vertices; {} of {} ranges changed ({:.1f} MB)",
        Megabytes(PerFrame(c.changed_bytes, c.frames)), Megabytes(PerFrame(c.new_bytes, c.frames)),
        Megabytes(PerFrame(c.vertex_bytes, c.frames)), Megabytes(PerFrame(c.drawn_vertex_bytes, c.frames)),
        changed.size(), s.range_history.size(), Megabytes(double(changed_bytes)));
    for (size_t i = 0; i < std::min<size_t>(12, changed.size()); ++i) {
        const Changed& entry = changed[i];
        text += fmt::format("; {} {:08X} {} bytes x{}", RangeKind(entry.history.index), entry.key >> 32,
                            entry.key & 0xFFFFFFFF, entry.history.changes);
    }
    s.mirror_changes = {};
    return text;
}

std::string Passes::TakeClobbers() {
    State::Clobbers& c = state_->clobbers;
    std::string text =
        fmt::format("{} of {} copies changed bytes an earlier copy this frame put in the mirror ({} bytes)", c.clobbers,
                    c.compared, c.bytes);
    if (!c.first.empty()) {
        text += ", e.g. " + c.first + "; by shaders (earlier vs/ps, then vs/ps):";
        std::vector<std::pair<std::array<uint64_t, 4>, uint64_t>> counted(c.by_shaders.begin(), c.by_shaders.end());
        // Highest count first; equal counts by the shader keys, which are unique in the map, so
        // the order is fully determined.
        std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first > b.first;
        });
        for (size_t i = 0; i < std::min<size_t>(12, counted.size()); ++i) {
            const auto& [shaders, count] = counted[i];
            // Prints the upper 32 bits of each 64-bit shader value: 0x1122334455667788 shows as
            // 11223344, so two entries can look alike here though their keys differ.
            text += fmt::format(" {:08X}/{:08X} by {:08X}/{:08X} x{};", shaders[0] >> 32, shaders[1] >> 32,
                                shaders[2] >> 32, shaders[3] >> 32, count);
        }
    }
    c = {};
    return text;
}

}  // namespace native
