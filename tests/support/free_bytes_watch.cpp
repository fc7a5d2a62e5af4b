#include "support/free_bytes_watch.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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

// The memory file's physical memory that is watched, by offset: from its
// start to where the view at 0xE0000000 shows 0xFFD00000. The window's top
// from there on belongs to no heap, and the test worlds place their own
// records there, at the top of the 4 GiB window.
constexpr uint64_t kPhysicalFirst = kivo::memory::kGuestViews[5].backing;
constexpr uint64_t kPhysicalEnd = kivo::memory::kGuestViews[7].backing + (0xFFD00000u - kivo::memory::kGuestViews[7].first);

// The runs of the memory file within [first, end) that were ever written;
// every other byte there reads as zero, and is never touched here, which
// would give it memory.
Runs Written(const GuestImage& image, uint64_t first, uint64_t end) {
    Runs out;
    image.window().ForEachWrittenRange([&](uint64_t offset, uint64_t length) {
        const uint64_t from = std::max(offset, first), to = std::min(offset + length, end);
        if (from < to) out.push_back({from, to});
    });
    return out;
}
// The guest bytes of the window's first view that were ever written (the
// heap's range lies in it, where a guest address is its offset in the file).
Runs Written(const GuestImage& image) { return Written(image, 0, kivo::memory::kGuestViews[1].first); }

// The address of the first physical view that shows an offset of the file's
// physical memory.
uint32_t PhysicalView(uint64_t offset) {
    return kivo::memory::kGuestViews[5].first + static_cast<uint32_t>(offset - kPhysicalFirst);
}

// The offset in the memory file of a guest address (the view that holds it).
uint64_t BackingOf(uint32_t address) {
    const auto& views = kivo::memory::kGuestViews;
    size_t v = std::size(views) - 1;
    while (views[v].first > address) --v;
    return views[v].backing + (address - views[v].first);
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
    for (const Run& run : Written(image, kPhysicalFirst, kPhysicalEnd)) physical_written_.emplace_back(run.first, run.end - run.first);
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
    const std::vector<std::pair<uint32_t, uint32_t>> handed_out = HandedOut();
    const Runs watched = Intersection(Difference(Merged(free_), Merged(handed_out)), Written(image_));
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
    // Physical memory's pages first written since the start, outside what
    // was handed out: read through the file, reported at the address of the
    // first physical view (0xA0000000 on).
    std::vector<std::pair<uint32_t, uint32_t>> handed_physical;
    for (const auto& [first, bytes] : handed_out) {
        const uint64_t at = BackingOf(first);
        if (at >= kPhysicalFirst) handed_physical.emplace_back(static_cast<uint32_t>(at - kPhysicalFirst), bytes);
    }
    Runs before;
    for (const auto& [offset, bytes] : physical_written_) before.push_back({offset, offset + bytes});
    Runs handed;
    for (const Run& run : Merged(handed_physical)) handed.push_back({run.first + kPhysicalFirst, run.end + kPhysicalFirst});
    const Runs fresh = Difference(Difference(Written(image_, kPhysicalFirst, kPhysicalEnd), before), handed);
    std::vector<uint8_t> bytes(kPage);
    ByPage(fresh, kPage, [&](uint64_t from, uint64_t to) {
        if (changes.size() >= most) return;
        image_.window().ReadBacking(from, bytes.data(), to - from);
        for (uint64_t k = 0; k < to - from && changes.size() < most; ++k)
            if (bytes[k] != 0) changes.push_back({PhysicalView(from + k), 0, bytes[k]});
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
