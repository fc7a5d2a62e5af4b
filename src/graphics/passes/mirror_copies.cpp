// The draws' side of the guest memory mirrors. Each range a draw reads is
// handled once a frame: the diagnostics that are on look at it, and in the
// per-draw mode it is copied into the mirror of the frame in flight when
// memcpy wrote it since that mirror last received it. In the by-tick mode the
// frame start brings the mirrors up to date, and a draw only checks (with
// verify mirror) that no write it reads is still pending.
#include <algorithm>
#include <cstring>
#include <span>

#include "base/hash64.h"
#include "base/log.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"
#include "graphics/renderer/entry_points.h"
#include "native/buffers/buffers.h"
#include "native/buffers/physical_write_log.h"

namespace native {
namespace {

constexpr uint64_t kNoSequence = ~uint64_t{0};

uint64_t RangeKey(uint32_t start, uint32_t size) { return (uint64_t{start} << 32) | size; }

const char* RangeKind(bool index) { return index ? "index" : "vertex"; }

// The first write still pending for the read mirror that overlaps
// [start, start + size), or null. The list is sorted by start and none of its
// ranges is longer than `longest`.
const PhysicalRange* PendingWriteIn(const std::vector<PhysicalRange>& ranges, uint32_t longest, uint32_t start,
                                    uint32_t size) {
    // qel-fix: start - longest wrapped past the top for a range starting
    // below the longest write, and the search then skipped every write.
    const uint32_t from = start > longest ? start - longest : 0;
    auto it = std::lower_bound(ranges.begin(), ranges.end(), from,
                               [](const PhysicalRange& r, uint32_t value) { return r.begin < value; });
    const uint64_t end = uint64_t{start} + size;
    for (; it != ranges.end() && it->begin < end; ++it) {
        if (it->end > start) return &*it;
    }
    return nullptr;
}

}  // namespace

void Passes::State::Mirror(uint8_t* base, uint32_t start, uint32_t size, bool index, uint64_t newest) {
    if (size == 0 || start >= kMirrorPhysicalSize) return;
    const bool clipped = size > kMirrorPhysicalSize - start;
    if (clipped) size = static_cast<uint32_t>(kMirrorPhysicalSize - start);
    if (switches.log_index_ranges) ++mirror_calls.calls;

    const uint64_t key = RangeKey(start, size);
    if (!mirror_handled.insert(key).second) {
        if (switches.log_index_ranges) ++mirror_calls.already_handled;
        return;
    }

    const uint8_t* guest = PhysicalByte(base, start);
    if (Buffers_Logging()) Buffers_OnMirror(start, size, index);
    if (Buffers_LogPhysicalWrites()) Buffers_OnDrawnRange(start, size, index);
    if (switches.check_late_writes) {
        late_writes.push_back(
            {start, size, base::Hash64(std::span<const uint8_t>(guest, size)), index, mirror_vertex_shader});
    }
    if (switches.check_clobbers) CheckClobbers(base, start, size, index);
    if (switches.check_mirror_frames) CheckMirrorFrame(base, start, size, index);

    if (mirror_by_tick) {
        if (!switches.verify_mirror) return;
        ++stats.mirror.ranges_checked;
        const PhysicalRange* missed = PendingWriteIn(ranges_to_verify, longest_range_to_verify, start, size);
        if (missed == nullptr) return;
        const bool logic = Renderer_ReplayingLogicList();
        if (logic) {
            ++tick_misses.logic_ranges;
            tick_misses.logic_bytes += size;
        } else {
            ++tick_misses.render_only_ranges;
            tick_misses.render_only_bytes += size;
        }
        ++stats.mirror.ranges_differed;
        stats.mirror.bytes_differed += size;
        if (mirror_miss_allowance == 0) return;
        --mirror_miss_allowance;
        base::Log(base::LogLevel::kInfo,
                  "native renderer: mirror by tick: frame {}, {} list: {} range {:08X} ({} bytes) misses a write to "
                  "{:08X}-{:08X}",
                  tick_frames, logic ? "a logic pass's" : "a render-only pass's", RangeKind(index), start, size,
                  missed->begin, missed->end);
        return;
    }

    if (frame >= mirrors.size() || mirrors[frame].mapped == nullptr) return;
    if (mirror_copied.size() < mirrors.size()) mirror_copied.resize(mirrors.size());
    uint8_t* mirrored = mirrors[frame].mapped + start;
    auto copy = [&] {
        std::memcpy(mirrored, guest, size);
        stats.bytes_copied += size;
    };

    if (switches.copy_all) {
        copy();
        return;
    }
    auto& copied = mirror_copied[frame];
    const auto [found, first_copy] = copied.try_emplace(key, 0);
    if (first_copy) {
        copy();
        found->second = Buffers_Sequence();
        return;
    }
    uint64_t& stored = found->second;
    if (switches.log_index_ranges) {
        ++mirror_calls.write_checks;
        Buffers_NewestWrite(start, size);  // takes the writes still pending
        if (Buffers_Sequence() == stored) ++mirror_calls.no_write_taken;
    }
    // The caller's answer was for the range it asked about, not a clipped one.
    const uint64_t written = newest != kNoSequence && !clipped ? newest : Buffers_NewestWrite(start, size);
    if (written > stored) {
        stored = Buffers_Sequence();
        copy();
        return;
    }
    stats.mirror.bytes_unchanged += size;
    if (!switches.verify_mirror) return;
    ++stats.mirror.ranges_checked;
    if (std::memcmp(mirrored, guest, size) == 0) return;
    ++stats.mirror.ranges_differed;
    stats.mirror.bytes_differed += size;
    if (stats.mirror.differed_example.size == 0) stats.mirror.differed_example = {index, start, size};
}

}  // namespace native
