#include "support/free_bytes_watch.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>

#include "memory/heap_taken_hook.h"
#include "memory/heap_testing.h"

namespace test_support {
namespace {

// [first, end) runs of bytes, 64-bit ends so a run may end at 2^32.
struct Run {
    uint64_t first, end;
};
using Runs = std::vector<Run>;

Runs Merged(std::vector<std::pair<uint32_t, uint32_t>> ranges) {
    std::sort(ranges.begin(), ranges.end());
    Runs out;
    for (const auto& [first, bytes] : ranges) {
        const uint64_t end = uint64_t{first} + bytes;
        if (!out.empty() && first <= out.back().end) {
            out.back().end = std::max(out.back().end, end);
        } else if (bytes != 0) {
            out.push_back({first, end});
        }
    }
    return out;
}

// The bytes in both (a and b ascending and disjoint each).
Runs Intersection(const Runs& a, const Runs& b) {
    Runs out;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        const uint64_t first = std::max(a[i].first, b[j].first), end = std::min(a[i].end, b[j].end);
        if (first < end) out.push_back({first, end});
        if (a[i].end < b[j].end) {
            ++i;
        } else {
            ++j;
        }
    }
    return out;
}

// The bytes of a in no run of b.
Runs Difference(const Runs& a, const Runs& b) {
    Runs out;
    size_t j = 0;
    for (const Run& run : a) {
        uint64_t at = run.first;
        while (j < b.size() && b[j].end <= at) ++j;
        for (size_t k = j; k < b.size() && b[k].first < run.end; ++k) {
            if (b[k].first > at) out.push_back({at, b[k].first});
            at = std::max(at, b[k].end);
        }
        if (at < run.end) out.push_back({at, run.end});
    }
    return out;
}

// The guest bytes of the window's first view (the native heap's range lies
// in it, guest address = offset in the memory file) that were ever written;
// every other byte there reads as zero, and is never touched here, which
// would give it memory.
Runs Written(const GuestImage& image) {
    constexpr uint64_t kFirstViewEnd = kivo::memory::kGuestViews[1].first;
    Runs out;
    image.window().ForEachWrittenRange([&](uint64_t offset, uint64_t length) {
        if (offset < kFirstViewEnd) out.push_back({offset, std::min(offset + length, kFirstViewEnd)});
    });
    return out;
}

// Calls visit(from, to) for the parts of each run within one page.
template <class Visit>
void ByPage(const Runs& runs, uint64_t page_size, Visit&& visit) {
    for (const Run& run : runs)
        for (uint64_t at = run.first; at < run.end;) {
            const uint64_t to = std::min(run.end, (at & ~(page_size - 1)) + page_size);
            visit(at, to);
            at = to;
        }
}

}  // namespace

FreeBytesWatch::FreeBytesWatch(const GuestImage& image)
    : image_(image), free_(memory::testing::FreeRanges()) {
    for (const auto& [first, bytes] : free_) watched_ += bytes;
    uint8_t* const base = image.base();
    ByPage(Intersection(Merged(free_), Written(image)), kPage, [&](uint64_t from, uint64_t to) {
        if (std::all_of(base + from, base + to, [](uint8_t b) { return b == 0; })) return;
        std::vector<uint8_t>& page = pages_[static_cast<uint32_t>(from & ~uint64_t{kPage - 1})];
        page.resize(kPage);
        std::copy(base + from, base + to, page.begin() + (from & (kPage - 1)));
    });
    memory::testing::OnTaken([this](uint32_t first, uint32_t bytes) {
        const std::lock_guard lock(mutex_);
        handed_out_.emplace_back(first, bytes);
    });
}

FreeBytesWatch::~FreeBytesWatch() { memory::testing::OnTaken({}); }

std::vector<std::pair<uint32_t, uint32_t>> FreeBytesWatch::HandedOut() const {
    const std::lock_guard lock(mutex_);
    return handed_out_;
}

std::vector<FreeBytesWatch::Change> FreeBytesWatch::Changes(size_t most) const {
    static const uint8_t zeros[kPage] = {};
    const Runs watched = Intersection(Difference(Merged(free_), Merged(HandedOut())), Written(image_));
    const uint8_t* const base = image_.base();
    std::vector<Change> changes;
    ByPage(watched, kPage, [&](uint64_t from, uint64_t to) {
        if (changes.size() >= most) return;
        const uint64_t page = from & ~uint64_t{kPage - 1};
        const auto noted = pages_.find(static_cast<uint32_t>(page));
        const uint8_t* was = noted == pages_.end() ? zeros : noted->second.data();
        if (std::memcmp(base + from, was + (from - page), to - from) == 0) return;
        for (uint64_t a = from; a < to && changes.size() < most; ++a)
            if (base[a] != was[a - page]) changes.push_back({static_cast<uint32_t>(a), was[a - page], base[a]});
    });
    return changes;
}

std::string Describe(const std::vector<FreeBytesWatch::Change>& changes) {
    std::string out;
    for (const FreeBytesWatch::Change& c : changes) {
        char line[48];
        std::snprintf(line, sizeof line, "0x%08x: 0x%02x -> 0x%02x\n", c.address, unsigned{c.was}, unsigned{c.now});
        out += line;
    }
    return out;
}

}  // namespace test_support
