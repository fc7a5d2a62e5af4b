// The interval map of guest physical memory that the recorded writes build:
// every byte inside a segment was last covered by the write whose sequence and
// writer the segment holds; bytes outside every segment were never covered.
// Segments never overlap and are not merged when they touch.
#pragma once

#include <cstdint>
#include <map>

namespace native::buffers {

struct Write {
    uint32_t end;       // exclusive, physical
    uint64_t sequence;  // 0 is never used: the first write taken is 1
    uint32_t writer;    // the guest return address into memcpy's caller
};

// What a range holds of the recorded writes.
struct Coverage {
    uint64_t covered_bytes = 0;
    uint64_t newest_sequence = 0;
    uint32_t newest_writer = 0;
    uint32_t first_writer = 0;  // the writer of the lowest overlapping segment
    bool operator==(const Coverage&) const = default;
};

class WrittenSegments {
public:
    using Map = std::map<uint32_t, Write>;  // keyed by start (physical)

    // Lays the write [start, end) over whatever it covers: older segments that
    // reach into it are cut back, and their parts outside it are kept.
    void Insert(uint32_t start, uint32_t end, uint64_t sequence, uint32_t writer);

    // The highest sequence among the segments overlapping [start, end), 0
    // when none does.
    uint64_t Newest(uint32_t start, uint32_t end) const;

    Coverage CoverageOf(uint32_t start, uint32_t end) const;

    const Map& segments() const { return segments_; }

private:
    // The first segment that may overlap a range beginning at start.
    Map::const_iterator FirstReaching(uint32_t start) const;

    Map segments_;
};

}  // namespace native::buffers
