// Three debugging aids that watch whether memcpy's write recording catches
// every change the title makes to texture memory, and how textures age: the
// texture-writes log (what memcpy had written of a texture at its first
// load, and which bytes changed when verification found a change with no
// write recorded), its summary every 5 s, and the texture age log that rides
// on the GPU memory log.
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/log.h"
#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "native/buffers/buffers.h"
#include "native/buffers/physical_write_log.h"

namespace native {
namespace {

// Tallies how much of each texture memcpy had written at its first load, finds the bytes that
// changed with no write recorded, and sorts held textures by the time since they were drawn.
// LogFirstLoad and LogUnrecordedChange add to write_log as textures are loaded and verified, and
// LogWriteSummary prints and clears those totals once a period. Lines about single textures draw
// on one shared budget, lines_left; the totals go on counting after it is spent. LogAges stands
// apart: it walks the held textures and prints and resets the overlap counts.
constexpr double kMegabyte = 1048576.0;
constexpr std::chrono::nanoseconds kWriteSummaryPeriod{5'000'000'000};

struct AgeBucket {
    uint32_t below;  // seconds, exclusive
    const char* label;
};
// The limits must rise, since the search stops at the first one above the age. An age of 10 is not
// below 10 and so falls under "10-30 s".
constexpr std::array<AgeBucket, 5> kAgeBuckets{{
    {1, "<1 s"},
    {10, "1-10 s"},
    {30, "10-30 s"},
    {60, "30-60 s"},
    {0xFFFFFFFFu, ">60 s"},
}};

// The bytes of a physical range that lie inside physical memory.
uint32_t LengthInside(const GuestRange& range) {
    // Also keeps the subtraction below from wrapping. A range of 0x3000 bytes that starts 0x1000
    // before the end of physical memory gives 0x1000.
    if (range.start >= kPhysicalSize) return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(range.length, kPhysicalSize - range.start));
}

}  // namespace

// Adds up the recorded coverage of the base and mip ranges and files the texture as wholly, partly
// or not at all written.
void TextureCache::State::LogFirstLoad(const Texture& texture) {
    WriteLog& w = write_log;
    uint64_t written = 0;
    uint32_t first_writer = 0;
    bool first_from_base = false;
    // The base range has to come first: first_from_base must be settled before the mip range is
    // looked at, or the mips' writer could stand in for the base's.
    for (const GuestRange* range : {&texture.base_range, &texture.mip_range}) {
        if (range->length == 0) continue;
        const Coverage c = Buffers_CoverageOf(range->start, range->length);
        written += c.covered_bytes;
        if (c.covered_bytes == 0) continue;
        // The base range's first writer when it has one, else the mip range's.
        if (range == &texture.base_range && c.first_writer != 0) {
            first_writer = c.first_writer;
            first_from_base = true;
        } else if (range == &texture.mip_range && !first_from_base) {
            first_writer = c.first_writer;
        }
    }
    const uint64_t size = uint64_t{texture.base_range.length} + texture.mip_range.length;
    ++w.first_loads;
    w.first_load_bytes += size;
    // With 4096 base bytes and 1024 mip bytes, 5120 covered is wholly, 4096 partly and 0 not at
    // all.
    if (written >= size) {
        ++w.wholly;
    } else if (written == 0) {
        ++w.not_at_all;
        w.not_at_all_bytes += size;
    } else {
        ++w.partly;
    }
    // Key 0 gathers the textures that have covered bytes but no first writer named.
    if (written > 0) ++w.by_first_writer[first_writer];
    // Wholly written textures return before the budget is touched, so the lines go to those with
    // bytes unaccounted for.
    if (written >= size || w.lines_left == 0) return;
    --w.lines_left;
    base::Log(base::LogLevel::kInfo,
              "native renderer: texture writes: {:08X} ({}x{}, {} bytes) first loaded with {} bytes written by "
              "memcpy{}",
              AddressOf(texture.layout), texture.layout.width, texture.layout.height, size, written,
              written > 0 ? fmt::format(" (first from {:08X})", first_writer) : std::string());
}

// Compares the memory with the copy kept at the previous unrecorded change of the same address.
// The first change there has nothing to compare with and only stores its copy; byte offsets can
// appear from the second on.
void TextureCache::State::LogUnrecordedChange(const uint8_t* base, const Texture& texture) {
    WriteLog& w = write_log;
    const Layout& l = texture.layout;
    const uint32_t address = AddressOf(l);
    WriteLog::Unrecorded& record = w.unrecorded[address];
    // The description is written at the first change since the last summary, because
    // LogWriteSummary empties this map.
    if (record.count++ == 0) {
        record.description = fmt::format("{}x{} format {} levels {}-{}", l.width, l.height, texture.format.vk_format,
                                         l.first_level, l.last_level);
    }
    const GuestRange& range = texture.base_range.length != 0 ? texture.base_range : texture.mip_range;
    const uint8_t* now = PhysicalByte(base, range.start);
    const uint32_t length = LengthInside(range);
    std::vector<uint8_t>& copy = w.copies[address];
    // Equal sizes keep the loop inside both buffers, and a copy of another length came from a
    // different range. Bytes 5 and 9 differing gives 2 changed, offsets 5-9.
    if (copy.size() == length && w.lines_left > 0) {
        --w.lines_left;
        uint64_t changed = 0;
        uint32_t lowest = 0xFFFFFFFFu, highest = 0;
        for (uint32_t i = 0; i < length; ++i) {
            if (copy[i] == now[i]) continue;
            ++changed;
            lowest = std::min(lowest, i);
            highest = i;
        }
        base::Log(base::LogLevel::kInfo, "native renderer: texture writes: {:08X}: {} bytes changed, offsets {}-{}",
                  address, changed, lowest, highest);
    }
    // Refreshed even when no line was printed, so the next comparison shows only what changed
    // after this one.
    copy.assign(now, now + length);
}

void TextureCache::State::LogWriteSummary(std::chrono::steady_clock::time_point now) {
    WriteLog& w = write_log;
    if (now - w.last_summary < kWriteSummaryPeriod) return;
    w.last_summary = now;
    base::Log(base::LogLevel::kInfo,
              "native renderer: texture writes: {} first loads ({:.1f} MB): {} written wholly by memcpy, {} partly, "
              "{} not at all ({:.1f} MB); by first writer:{}",
              w.first_loads, static_cast<double>(w.first_load_bytes) / kMegabyte, w.wholly, w.partly, w.not_at_all,
              static_cast<double>(w.not_at_all_bytes) / kMegabyte, buffers::Callers(w.by_first_writer));
    for (const auto& [address, record] : w.unrecorded) {
        base::Log(base::LogLevel::kInfo,
                  "native renderer: texture writes: {:08X} ({}) changed {} times without a recorded write", address,
                  record.description, record.count);
    }
    // The copies and the line budget are left alone: comparisons carry on across summaries, and
    // the budget is not refilled here.
    w.first_loads = w.first_load_bytes = w.wholly = w.partly = w.not_at_all = w.not_at_all_bytes = 0;
    w.by_first_writer.clear();
    w.unrecorded.clear();
}

void TextureCache::State::LogAges() {
    std::array<uint64_t, kAgeBuckets.size()> counts{}, bytes{};
    for (const auto& [key, texture] : textures) {
        if (texture->resolve_destination) continue;
        // A texture drawn at or after the current second counts as age 0; the plain unsigned
        // difference could wrap and put it in the oldest bucket.
        const uint32_t age = seconds > texture->last_drawn ? seconds - texture->last_drawn : 0;
        size_t b = 0;
        while (b + 1 < kAgeBuckets.size() && age >= kAgeBuckets[b].below) ++b;
        ++counts[b];
        bytes[b] += texture->memory_size;
    }
    std::string text;
    for (size_t b = 0; b < kAgeBuckets.size(); ++b) {
        text += fmt::format("{}{} {} ({:.1f} MB)", b == 0 ? "" : ", ", kAgeBuckets[b].label, counts[b],
                            static_cast<double>(bytes[b]) / kMegabyte);
    }
    const OverlapCounts& o = overlaps;
    base::Log(base::LogLevel::kInfo,
              "native renderer: textures by time since drawn: {}; new {}, {} overlapping held textures: {} of them "
              "({} written since loaded, {:.1f} MB); overwritten freed {} ({:.1f} MB)",
              text, o.new_textures, o.overlapping, o.overlapped, o.overlapped_written,
              static_cast<double>(o.overlapped_bytes) / kMegabyte, o.overwritten,
              static_cast<double>(o.overwritten_bytes) / kMegabyte);
    // Each line therefore covers only the overlaps noted since the one before.
    overlaps = OverlapCounts{};
}

}  // namespace native
