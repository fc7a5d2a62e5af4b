/*
 * Decides whether a draw step is skipped and logs which watched guest words it changed.
 * RunDrawStep asks IsHidden first, lets the step add ranges to the watch, then brackets the run
 * with FrameStateDiff_Before and FrameStateDiff_After. The hide list and the watch are
 * process-wide and share one mutex, which these functions release before the step itself runs.
 */
#include "debug/draw_steps.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <mutex>
#include <string>
#include <string_view>

#include "base/log.h"
#include "debug/flags.h"
#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"

namespace debug {
namespace {

struct HideList {
    std::string text;  // the flag's text the addresses were read from
    std::vector<uint32_t> addresses;
};

struct Watch {
    std::vector<WatchedRange> ranges;
    std::vector<uint32_t> light_arrays;  // every array seen, watched or not
    std::vector<uint32_t> noted;         // the watched words, in range order, at the last Before
};

std::mutex g_mutex;
HideList g_hide;
Watch g_watch;

std::vector<uint32_t> ParseAddresses(std::string_view text) {
    std::vector<uint32_t> out;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view entry = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
        // from_chars accepts no 0x prefix, so it is cut here. A bare "0x" keeps it and is dropped
        // below, because the x stays unread.
        if (entry.size() > 2 && entry[0] == '0' && (entry[1] == 'x' || entry[1] == 'X')) entry.remove_prefix(2);
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value, 16);
        // The number must use up the whole entry and fit 32 bits: "820D72D8h" stops at the h and
        // is dropped.
        if (error == std::errc{} && end == entry.data() + entry.size() && !entry.empty()) out.push_back(value);
    }
    return out;
}

std::vector<uint32_t> ReadWatched(const uint8_t* base) {
    std::vector<uint32_t> words;
    for (const WatchedRange& range : g_watch.ranges) {
        for (uint32_t at = 0; at < range.length; at += 4) words.push_back(guest::load_be<uint32_t>(base, range.address + at));
    }
    return words;
}

}  // namespace

bool IsHidden(uint32_t guest_function) {
    auto& flag = FLAGS_debug_hide_storage_();
    // An empty flag returns before the text is copied and the lock taken, as this runs ahead of
    // every wrapped step.
    if (flag.empty()) return false;
    const std::string text = flag.get();
    std::lock_guard lock(g_mutex);
    if (g_hide.text != text) {
        g_hide.text = text;
        g_hide.addresses = ParseAddresses(text);
    }
    return std::find(g_hide.addresses.begin(), g_hide.addresses.end(), guest_function) != g_hide.addresses.end();
}

void FrameStateDiff_Before(uint8_t* base) {
    if (!FLAGS_find_per_frame_state_storage_().get()) return;
    std::lock_guard lock(g_mutex);
    g_watch.noted = ReadWatched(base);
}

void FrameStateDiff_After(uint8_t* base, const char* kind, uint32_t target) {
    if (!FLAGS_find_per_frame_state_storage_().get()) return;
    std::lock_guard lock(g_mutex);
    const std::vector<uint32_t> now = ReadWatched(base);
    size_t k = 0;
    for (const WatchedRange& range : g_watch.ranges) {
        for (uint32_t at = 0; at < range.length; at += 4, ++k) {
            // Ranges are only appended, so a range added since Before leaves the earlier indices
            // aligned. Its own words lie past the end of noted and are skipped, having no old
            // value.
            if (k >= g_watch.noted.size() || g_watch.noted[k] == now[k]) continue;
            base::Log(base::LogLevel::kInfo, "per-frame state: pass {} {} {:08X} wrote {:08X}: {} -> {}",
                      frame_pacing::GameMessages_PassNumber(), kind, target, range.address + at,
                      std::bit_cast<float>(g_watch.noted[k]), std::bit_cast<float>(now[k]));
        }
    }
    g_watch.noted = now;
}

void WatchLights(uint32_t lights, uint32_t count) {
    std::lock_guard lock(g_mutex);
    auto& seen = g_watch.light_arrays;
    if (std::find(seen.begin(), seen.end(), lights) != seen.end()) return;
    if (seen.size() >= kWatchedLightArrays) return;
    // Recorded even when count is 0, so a later call with the same array adds no range. A count of
    // 5 is cut to 2 lights, giving 96 bytes or 24 words.
    seen.push_back(lights);
    const uint32_t watched = std::min(count, kWatchedLightsPerArray);
    if (watched != 0) g_watch.ranges.push_back({lights, watched * kWatchedLightSize});
}

std::vector<WatchedRange> WatchedRanges() {
    std::lock_guard lock(g_mutex);
    return g_watch.ranges;
}

void ResetDrawStepsForTesting() {
    std::lock_guard lock(g_mutex);
    g_hide = {};
    g_watch = {};
}

}  // namespace debug
