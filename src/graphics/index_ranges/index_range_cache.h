// The renderer's index-range cache: the bounds of each index range scanned,
// kept until memcpy writes the range again (the buffers module's write
// sequences say whether it has), and the statistics of how often scans would
// repeat. Render thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "graphics/index_ranges/index_scan.h"
#include "graphics/physical_memory.h"

namespace native::index_ranges {

inline constexpr uint64_t kPhysicalWindowSize = kPhysicalSize;

// Whether `count` indices of `index_size` bytes at physical address
// `physical` lie inside the physical window.
constexpr bool InPhysicalWindow(uint32_t physical, uint32_t count, uint32_t index_size) {
    return uint64_t{physical} + uint64_t{count} * index_size <= kPhysicalWindowSize;
}

// The write sequences of the buffers module: the newest sequence of the
// writes over [start, start + size) after taking the pending ones (0 when
// none), and the current sequence.
struct WriteSequences {
    uint64_t (*newest_write)(uint32_t start, uint32_t size);
    uint64_t (*sequence)();
};

// The buffers module's own (native::Buffers_NewestWrite and
// native::Buffers_Sequence), which the renderer's cache uses.
WriteSequences BuffersWriteSequences();

// Counts since the last report (the report zeroes them; the entries stay).
struct IndexRangeStats {
    uint64_t frames = 0;
    uint64_t scans = 0;
    uint64_t indices_scanned = 0;
    uint64_t first_seen = 0;
    uint64_t seen_this_frame = 0;
    uint64_t distinct_in_frame = 0;
    uint64_t written_since_scan = 0;
    uint64_t unchanged = 0;
    uint64_t unchanged_indices = 0;
    uint64_t unchanged_other_result = 0;
    uint64_t memcpy_writes_taken = 0;
    // The first unchanged scan that found another result.
    bool example_held = false;
    uint32_t example_address = 0;
    uint32_t example_count = 0;
    uint32_t example_kept_lowest = 0;
    uint32_t example_kept_highest = 0;
    uint32_t example_scanned_lowest = 0;
    uint32_t example_scanned_highest = 0;
};

struct IndexRangeSeen {
    uint64_t sequence = 0;
    uint32_t lowest = 0;
    uint32_t highest = 0;
    uint64_t frame = 0;
};

class IndexRangeCache {
public:
    static constexpr uint32_t kFirstSlotCount = 4096;
    static constexpr uint32_t kMostSlots = 65536;

    explicit IndexRangeCache(WriteSequences sequences) : sequences_(sequences) {}

    // The cache switch, copied from its flag at every frame start.
    void set_enabled(bool enabled) { enabled_ = enabled; }

    // A frame start of the passes: the next frame number; with the
    // statistics on, takes the pending writes and counts the writes taken.
    void BeginFrame(bool log_index_ranges);

    // The bounds of `count` indices at physical address `physical` (count at
    // least 1), read through the guest memory at `base`. A range that runs
    // past the physical window is not read: it gives nothing and is counted.
    std::optional<IndexBounds> DrawIndexRange(uint8_t* base, uint32_t physical, uint32_t count, bool is_32bit,
                                              uint32_t endian_mode, bool reset);

    // Notes one scan of a range for the statistics.
    void CountIndexRange(uint32_t physical, uint32_t count, bool is_32bit, uint32_t endian_mode, bool reset,
                         uint32_t lowest, uint32_t highest);

    uint64_t frame() const { return frame_; }
    // The write sequence the last cache check obtained; the draw sets it to
    // all ones before asking for a range and hands it to the mirror copy.
    uint64_t last_newest_write() const { return last_newest_write_; }
    void set_last_newest_write(uint64_t sequence) { last_newest_write_ = sequence; }

    uint32_t slot_count() const { return static_cast<uint32_t>(slots_.size()); }
    uint32_t used_slots() const { return used_; }
    // Draws whose index data ran past the physical window.
    uint64_t outside_window() const { return outside_window_; }

    IndexRangeStats& stats() { return stats_; }
    const std::unordered_map<uint64_t, IndexRangeSeen>& seen() const { return seen_; }

private:
    struct Slot {
        uint64_t key = 0;
        uint64_t sequence = 0;
        uint64_t frame = 0;
        uint32_t lowest = 0;
        uint32_t highest = 0;
    };

    void Rebuild();

    WriteSequences sequences_;
    bool enabled_ = true;
    uint64_t frame_ = 0;
    uint64_t last_newest_write_ = ~uint64_t{0};
    std::vector<Slot> slots_;
    uint32_t used_ = 0;
    uint32_t shift_ = 64;
    uint64_t outside_window_ = 0;

    IndexRangeStats stats_;
    uint64_t sequence_at_frame_start_ = 0;
    std::unordered_map<uint64_t, IndexRangeSeen> seen_;
};

}  // namespace native::index_ranges
