#include "native/buffers/written_segments.h"

#include <algorithm>
#include <iterator>

namespace native::buffers {

void WrittenSegments::Insert(uint32_t start, uint32_t end, uint64_t sequence, uint32_t writer) {
    if (end <= start) return;
    auto first = segments_.lower_bound(start);
    // An older segment that begins before the write and reaches into it keeps
    // its head, and its tail when it runs on past the write.
    if (first != segments_.begin()) {
        Write& before = std::prev(first)->second;
        if (before.end > start) {
            const Write old = before;
            before.end = start;
            if (old.end > end) segments_.emplace_hint(first, end, Write{old.end, old.sequence, old.writer});
        }
    }
    // Segments starting inside the write go, except the part of the last one
    // that runs on past the write's end.
    auto it = segments_.lower_bound(start);
    while (it != segments_.end() && it->first < end) {
        const Write old = it->second;
        it = segments_.erase(it);
        if (old.end > end) {
            segments_.emplace_hint(it, end, old);
            break;
        }
    }
    segments_.insert_or_assign(start, Write{end, sequence, writer});
}

WrittenSegments::Map::const_iterator WrittenSegments::FirstReaching(uint32_t start) const {
    auto it = segments_.upper_bound(start);
    return it == segments_.begin() ? it : std::prev(it);
}

uint64_t WrittenSegments::Newest(uint32_t start, uint32_t end) const {
    auto it = FirstReaching(start);
    if (it == segments_.end()) return 0;
    if (it->first <= start && it->second.end >= end) return it->second.sequence;
    uint64_t newest = 0;
    for (; it != segments_.end() && it->first < end; ++it) {
        if (std::max(it->first, start) < std::min(it->second.end, end)) newest = std::max(newest, it->second.sequence);
    }
    return newest;
}

Coverage WrittenSegments::CoverageOf(uint32_t start, uint32_t end) const {
    Coverage coverage;
    bool any = false;
    for (auto it = FirstReaching(start); it != segments_.end() && it->first < end; ++it) {
        const uint32_t from = std::max(it->first, start);
        const uint32_t to = std::min(it->second.end, end);
        if (from >= to) continue;
        coverage.covered_bytes += to - from;
        if (!any) coverage.first_writer = it->second.writer;
        if (!any || it->second.sequence > coverage.newest_sequence) {
            coverage.newest_sequence = it->second.sequence;
            coverage.newest_writer = it->second.writer;
        }
        any = true;
    }
    return coverage;
}

}  // namespace native::buffers
