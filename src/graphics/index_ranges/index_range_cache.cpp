/*
 * Finds the lowest and highest index of a draw's index buffer and remembers them in an
 * open-addressed table, so that an unchanged buffer is not scanned again. Write sequence numbers
 * decide whether a remembered result still holds, and the frame number limits that question to
 * once per frame and slot. The counting side keeps its own map and statistics and does not touch
 * the table.
 */
#include "graphics/index_ranges/index_range_cache.h"

#include <bit>

#include "graphics/index_ranges/index_range_key.h"

namespace native::index_ranges {
namespace {

constexpr uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

}  // namespace

// The frame number advances even without logging, because DrawIndexRange compares slots with it.
// Pending writes are taken before the sequence is read, so the difference includes them: 100 to
// 130 adds 30.
void IndexRangeCache::BeginFrame(bool log_index_ranges) {
    ++frame_;
    if (!log_index_ranges) return;
    sequences_.newest_write(0, 0);  // takes the pending writes
    ++stats_.frames;
    const uint64_t sequence = sequences_.sequence();
    stats_.memcpy_writes_taken += sequence - sequence_at_frame_start_;
    sequence_at_frame_start_ = sequence;
}

// Empties the table as well as growing it, so every range is scanned anew afterwards; at
// kMostSlots it only empties. The size must stay a power of two for the probe mask and the shift:
// 1024 slots give a shift of 54, leaving the hash's top 10 bits as the index.
void IndexRangeCache::Rebuild() {
    uint32_t count = slot_count();
    count = count < kMostSlots ? count * 2 : kMostSlots;
    if (count < kFirstSlotCount) count = kFirstSlotCount;
    slots_.assign(count, Slot{});
    used_ = 0;
    shift_ = 64 - static_cast<uint32_t>(std::countr_zero(count));
}

std::optional<IndexBounds> IndexRangeCache::DrawIndexRange(uint8_t* base, uint32_t physical, uint32_t count,
                                                           bool is_32bit, uint32_t endian_mode, bool reset) {
    const uint32_t index_size = is_32bit ? 4 : 2;
    // qel-fix: the address and the count are the title's words; a range past
    // the physical window would be read from beyond the mapped bytes, so the
    // draw is dropped instead and counted.
    if (!InPhysicalWindow(physical, count, index_size)) {
        ++outside_window_;
        return std::nullopt;
    }
    const uint8_t* data = PhysicalByte(base, physical);
    if (!enabled_) return IndexRange(data, count, is_32bit, endian_mode, reset);

    // Also makes the first table, as 0 >= 0 holds. At least half the slots stay free, which
    // guarantees that the probe below ends.
    if (uint64_t{used_} * 2 >= slots_.size()) Rebuild();
    // The extra bit keeps a key from being 0, the mark of a free slot.
    const uint64_t key = IndexRangeKey(physical, count, is_32bit, endian_mode, reset) | kCachedKeyBit;
    const uint32_t mask = slot_count() - 1;
    uint32_t index = static_cast<uint32_t>((key * kHashMultiplier) >> shift_);
    while (slots_[index].key != key && slots_[index].key != 0) index = (index + 1) & mask;
    Slot& slot = slots_[index];

    if (slot.key == key) {
        // Checked or scanned already this frame: the bounds are returned without asking about
        // writes again.
        if (slot.frame == frame_) return IndexBounds{slot.lowest, slot.highest};
        last_newest_write_ = sequences_.newest_write(physical, count * index_size);
        if (slot.sequence >= last_newest_write_) {
            slot.frame = frame_;
            return IndexBounds{slot.lowest, slot.highest};
        }
    } else {
        ++used_;
    }
    // Read before the scan, so a write numbered during it exceeds the slot's sequence and forces a
    // new scan in a later frame.
    const uint64_t sequence = sequences_.sequence();
    const IndexBounds bounds = IndexRange(data, count, is_32bit, endian_mode, reset);
    slot = {key, sequence, frame_, bounds.lowest, bounds.highest};
    return bounds;
}

void IndexRangeCache::CountIndexRange(uint32_t physical, uint32_t count, bool is_32bit, uint32_t endian_mode,
                                      bool reset, uint32_t lowest, uint32_t highest) {
    const uint32_t index_size = is_32bit ? 4 : 2;
    ++stats_.scans;
    stats_.indices_scanned += count;
    const uint64_t size = uint64_t{count} * index_size;
    // The size is capped because it may not fit 32 bits: 0x80000000 four-byte indices make 2^33
    // bytes.
    const uint64_t newest = sequences_.newest_write(physical, size < kPhysicalWindowSize ? static_cast<uint32_t>(size)
                                                                                       : kPhysicalWindowSize);
    const uint64_t sequence = sequences_.sequence();
    const IndexRangeSeen now{sequence, lowest, highest, frame_};

    const uint64_t key = IndexRangeKey(physical, count, is_32bit, endian_mode, reset);
    auto [entry, inserted] = seen_.try_emplace(key, now);
    if (inserted) {
        ++stats_.first_seen;
        ++stats_.distinct_in_frame;
        return;
    }
    IndexRangeSeen& known = entry->second;
    if (known.frame == frame_) {
        ++stats_.seen_this_frame;
    } else {
        ++stats_.distinct_in_frame;
    }
    // Seen at sequence 40, a range whose newest write is 45 counts as written, one at 40 as
    // unchanged.
    if (known.sequence < newest) {
        ++stats_.written_since_scan;
    } else {
        ++stats_.unchanged;
        stats_.unchanged_indices += count;
        if (known.lowest != lowest || known.highest != highest) {
            ++stats_.unchanged_other_result;
            if (!stats_.example_held) {
                stats_.example_held = true;
                stats_.example_address = physical;
                stats_.example_count = count;
                stats_.example_kept_lowest = known.lowest;
                stats_.example_kept_highest = known.highest;
                stats_.example_scanned_lowest = lowest;
                stats_.example_scanned_highest = highest;
            }
        }
    }
    // Replaced last, since the comparisons above need the earlier sighting.
    known = now;
}

}  // namespace native::index_ranges
