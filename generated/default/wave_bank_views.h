// What the voice pools keep host-side of each wave bank view, and the checks
// the title leaves out of a voice's creation. A wave bank image is disc data:
// an entry's offset and length and its loop region are used as they are, so
// a voice would read outside the block the image was read into. WaveBank::Init
// keeps, per view, the image and the size of the runtime region it starts
// (the block it was read into); VoicePool::AddWave asks here before it makes a
// voice and refuses a wave whose data or loop region leaves that block, whose
// loop products overflow 32 bits, or that the bank functions refused. Each
// refusal writes one rate-limited line naming the bank and the wave.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "base/log.h"
#include "base/report_limit.h"
#include "guest/byte_order.h"
#include "records/voice_pools.h"

namespace wave_bank_views {

struct Image {
    uint32_t address = 0;
    uint32_t bytes = 0;  // 0: no region starts at the image, so nothing of it is known
};

namespace detail {
struct Views {
    std::mutex mutex;
    std::unordered_map<uint32_t, Image> views;
};
inline Views& State() {
    static Views kept;
    return kept;
}
}  // namespace detail

// The image a view was filled from, with its region's size.
inline void Remember(uint32_t view, uint32_t image, uint32_t bytes) {
    detail::Views& kept = detail::State();
    std::lock_guard lock(kept.mutex);
    kept.views[view] = Image{image, bytes};
}

// What Init kept of the view; a view Init never filled has no image.
inline Image Kept(uint32_t view) {
    detail::Views& kept = detail::State();
    std::lock_guard lock(kept.mutex);
    const auto found = kept.views.find(view);
    return found == kept.views.end() ? Image{} : found->second;
}

// The line of a refused wave.
inline void Report(uint32_t view, uint32_t wave, const char* why) {
    static std::atomic<uint32_t> reports{0};
    if (base::AdmitReport(reports, [] {
            base::Log(base::LogLevel::kError, "VoicePool::AddWave: further refused waves are not logged");
        })) {
        base::Log(base::LogLevel::kError, "VoicePool::AddWave: wave {} of wave bank {:08X} {}; no voice is made", wave,
                  view, why);
    }
}

// Whether wave n of the view may be made a voice (looping when `loop`): its
// data, and with `loop` its loop region, inside the image's block, and the
// loop's byte products within 32 bits. The entry is read as AddWave reads it
// (its own format word gives the loop's bytes per frame). The line when not.
inline bool Admits(const uint8_t* base, uint32_t view, uint32_t n, bool loop) {
    namespace vp = voice_pools;
    const Image image = Kept(view);
    if (image.bytes == 0) {
        Report(view, n, "has no image of a known size");
        return false;
    }
    const uint32_t entry = guest::load_be<uint32_t>(base, view + vp::view::kEntries) + vp::entry::kBytes * n;
    const uint32_t data = guest::load_be<uint32_t>(base, view + vp::view::kData) +
                          guest::load_be<uint32_t>(base, entry + vp::entry::kOffset);
    const uint64_t length = guest::load_be<uint32_t>(base, entry + vp::entry::kLength);
    const uint64_t begin = image.address, end = begin + image.bytes;
    if (data < begin || data + length > end) {
        Report(view, n, "has data outside its image");
        return false;
    }
    if (!loop) return true;
    const uint32_t format = guest::load_be<uint32_t>(base, entry + vp::entry::kFormat);
    const uint64_t frame = ((format >> vp::format::kChannelShift) & vp::format::kChannelMask) *
                           ((format & vp::format::kSixteenBit) != 0 ? 2u : 1u);
    const uint64_t start = frame * guest::load_be<uint32_t>(base, entry + vp::entry::kLoopStart);
    const uint64_t span = frame * guest::load_be<uint32_t>(base, entry + vp::entry::kLoopLength);
    if (start > UINT32_MAX || span > UINT32_MAX) {
        Report(view, n, "has a loop region whose bytes overflow 32 bits");
        return false;
    }
    if (data + start + span > end) {
        Report(view, n, "has a loop region outside its image");
        return false;
    }
    return true;
}

}  // namespace wave_bank_views
