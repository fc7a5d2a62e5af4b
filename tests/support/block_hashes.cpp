#include "support/block_hashes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <utility>

#include "kivo/guest_memory.h"
#include "records/race_data.h"
#include "support/mapped_hash.h"
#include "track_zones/range_route.h"
#include "track_zones/route_ranges.h"
#include "track_zones/zone_record.h"

namespace test_support {
namespace {

constexpr uint64_t kBlock = 0x10000;

uint64_t HashOf(const std::vector<uint8_t>& bytes) { return HashOfMappedBytes(bytes); }

// The items of a link list that none of its used entries names, and its
// pad, as runs of adjacent bytes. An item number outside the list counts for
// no item.
void UnnamedItems(const GuestImage& image, uint32_t list, uint32_t capacity, std::vector<GuestRange>& out) {
    namespace ll = track_zones::link_list;
    std::vector<bool> named(capacity, false);
    const uint32_t count = std::min<uint32_t>(image.Read<uint16_t>(list + ll::Count(capacity)), capacity);
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t item = track_zones::ListEntryItem(image.base(), list, capacity, i);
        if (item >= 0 && static_cast<uint32_t>(item) < capacity) named[static_cast<uint32_t>(item)] = true;
    }
    // The pad (the two bytes after the count) lies just before item 0.
    GuestRange run{list + ll::Count(capacity) + 2, 2};
    for (uint32_t item = 0; item < capacity; ++item) {
        if (!named[item]) {
            if (run.bytes == 0) run.address = list + ll::Items(capacity) + 4 * item;
            run.bytes += 4;
        } else if (run.bytes != 0) {
            out.push_back(run);
            run.bytes = 0;
        }
    }
    if (run.bytes != 0) out.push_back(run);
}

// The view a guest address lies in (its index in kGuestViews) and that
// view's end.
std::pair<size_t, uint64_t> ViewOf(uint32_t address) {
    namespace km = kivo::memory;
    size_t view = 0;
    while (view + 1 < std::size(km::kGuestViews) && km::kGuestViews[view + 1].first <= address) ++view;
    return {view, view + 1 < std::size(km::kGuestViews) ? km::kGuestViews[view + 1].first : km::kWindowSize};
}

// A range left out as the blocks are hashed: at the guest addresses of the
// lowest view that maps its bytes (an address in an alias view, such as the
// physical views at the window's top, stands for those), cut where either
// view ends (a range past 2^32 goes on at guest 0, as the guest's
// addresses wrap).
void AddAtLowestView(const GuestRange& e, std::vector<GuestRange>& out) {
    namespace km = kivo::memory;
    for (uint32_t done = 0; done < e.bytes;) {
        const uint32_t at = e.address + done;
        const auto [view, view_end] = ViewOf(at);
        const uint64_t backing = km::kGuestViews[view].backing + (at - km::kGuestViews[view].first);
        const uint32_t lowest = km::GuestWindow::GuestAddressOfBacking(backing);
        const uint64_t n = std::min({uint64_t{e.bytes - done}, view_end - at, ViewOf(lowest).second - lowest});
        out.push_back({lowest, static_cast<uint32_t>(n)});
        done += static_cast<uint32_t>(n);
    }
}

}  // namespace

namespace {

std::vector<GuestRange> CarInputStaleBytes(const GuestImage& image) {
    namespace ci = race_data::car_input;
    std::vector<GuestRange> out;
    for (uint32_t slot = 0; slot < ci::kTableSlots; ++slot) {
        const uint32_t input = image.Read<uint32_t>(race_data::kCarInputTable + 4 * slot);
        if (input != 0) out.push_back({input + ci::kClearedBytes, ci::kSize - ci::kClearedBytes});
    }
    return out;
}

std::vector<GuestRange> ZoneStaleBytes(const GuestImage& image) {
    std::vector<GuestRange> out;
    for (const auto& [address, bytes] : ZoneRangeStaleBytes(image)) out.push_back({address, bytes});
    return out;
}

}  // namespace

std::vector<GuestRange> RaceStaleStackBytes(const GuestImage& image) {
    std::vector<GuestRange> out = CarInputStaleBytes(image);
    for (const GuestRange& r : ZoneStaleBytes(image)) out.push_back(r);
    return out;
}

std::vector<GuestRange> RaceStaleStackBytesOfARun::Now(const GuestImage& image) {
    if (std::vector<GuestRange> inputs = CarInputStaleBytes(image); !inputs.empty()) inputs_ = std::move(inputs);
    if (image.Read<uint32_t>(track_zones::kBlockWord) != 0) zones_ = ZoneStaleBytes(image);
    std::vector<GuestRange> out = inputs_;
    out.insert(out.end(), zones_.begin(), zones_.end());
    return out;
}

std::vector<std::pair<uint32_t, uint32_t>> ZoneRangeStaleBytes(const GuestImage& image) {
    namespace tz = track_zones;
    std::vector<GuestRange> out;
    constexpr uint32_t kZoneRanges = 16;
    const uint32_t block = image.Read<uint32_t>(tz::kBlockWord);
    for (uint32_t k = 0; block != 0 && k < tz::kZoneCount; ++k) {
        const uint32_t zone = block + tz::zone_block::kFirstZone + tz::zone::kSize * k;
        const uint32_t ranges = zone + tz::zone::kRanges;
        const uint32_t count =
            std::min<uint32_t>(image.Read<uint16_t>(ranges + tz::link_list::Count(kZoneRanges)), kZoneRanges);
        for (uint32_t i = 0; i < count; ++i) {
            const int16_t item = tz::ListEntryItem(image.base(), ranges, kZoneRanges, i);
            if (item < 0 || static_cast<uint32_t>(item) >= kZoneRanges) continue;
            const uint32_t range = zone + tz::zone::kRangeItems + tz::route_range::kSize * static_cast<uint32_t>(item);
            UnnamedItems(image, range + tz::route_range::kBranches, tz::kRangeListCapacity, out);
            UnnamedItems(image, range + tz::route_range::kExcluded, tz::kRangeListCapacity, out);
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> stale;
    for (const GuestRange& e : out) stale.emplace_back(e.address, e.bytes);
    return stale;
}

// The memory file's written parts are read in place (reading them cannot
// make the file grow, as reading a hole would); a block with holes or an
// masked range is put together in a buffer of zeros.
std::vector<std::pair<uint64_t, uint64_t>> WrittenBlockHashes(const GuestImage& image,
                                                              const std::vector<GuestRange>& leave_out) {
    static thread_local std::vector<uint8_t> bytes(kBlock);
    static const uint64_t zero = HashOf(std::vector<uint8_t>(kBlock));
    std::vector<GuestRange> exempt;
    for (const GuestRange& e : leave_out) AddAtLowestView(e, exempt);
    // The written parts cut at the blocks' edges: {offset, length}, in order.
    std::vector<std::pair<uint64_t, uint64_t>> extents;
    image.window().ForEachWrittenRange([&](uint64_t offset, uint64_t length) {
        for (uint64_t at = offset; at < offset + length;) {
            const uint64_t end = std::min(offset + length, (at | (kBlock - 1)) + 1);
            extents.emplace_back(at, end - at);
            at = end;
        }
    });
    std::vector<std::pair<uint64_t, uint64_t>> out;
    for (size_t i = 0; i < extents.size();) {
        const uint64_t block = extents[i].first & ~(kBlock - 1);
        size_t j = i;
        while (j < extents.size() && (extents[j].first & ~(kBlock - 1)) == block) ++j;
        const uint64_t address = kivo::memory::GuestWindow::GuestAddressOfBacking(block);
        const bool mapped = address != 0 || block == 0;  // else a part of the file no view maps
        const auto overlap = [address](const GuestRange& e) {
            return std::pair{std::max<uint64_t>(address, e.address),
                             std::min<uint64_t>(address + kBlock, uint64_t{e.address} + e.bytes)};
        };
        const bool masked = std::any_of(exempt.begin(), exempt.end(), [&](const GuestRange& e) {
            const auto [from, to] = overlap(e);
            return from < to;
        });
        std::span<const uint8_t> seen(image.base() + address, kBlock);
        if (!mapped || masked || j != i + 1 || extents[i].second != kBlock) {
            std::memset(bytes.data(), 0, kBlock);
            for (size_t k = i; k < j; ++k) {
                uint8_t* to = bytes.data() + (extents[k].first - block);
                if (mapped) std::memcpy(to, image.base() + address + (extents[k].first - block), extents[k].second);
                else image.window().ReadBacking(extents[k].first, to, extents[k].second);
            }
            for (const GuestRange& e : exempt) {
                const auto [from, to] = overlap(e);
                if (from < to) std::memset(bytes.data() + (from - address), 0, to - from);
            }
            seen = bytes;
        }
        const uint64_t hash = HashOfMappedBytes(seen);
        if (hash != zero) out.emplace_back(block, hash);
        i = j;
    }
    return out;
}

std::string DifferingBlocks(const std::vector<std::pair<uint64_t, uint64_t>>& a,
                            const std::vector<std::pair<uint64_t, uint64_t>>& b) {
    std::string out;
    size_t i = 0, j = 0, shown = 0;
    const auto show = [&](uint64_t block) {
        if (shown++ < 8) {
            char line[40];
            std::snprintf(line, sizeof line, " 0x%08X", kivo::memory::GuestWindow::GuestAddressOfBacking(block));
            out += line;
        }
    };
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i].first < b[j].first)) {
            show(a[i++].first);
        } else if (i == a.size() || b[j].first < a[i].first) {
            show(b[j++].first);
        } else {
            if (a[i].second != b[j].second) show(a[i].first);
            ++i;
            ++j;
        }
    }
    return out;
}

}  // namespace test_support

