// A guest image with a device, a kicking thread's control block and GPU
// buffers built word by word in physical memory, for kicks in exclusive mode.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/exclusive/gpu_effects.h"
#include "graphics/exclusive/gpu_log.h"
#include "graphics/exclusive/physical_memory.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace exclusive_test {

using test_support::GuestImage;

inline constexpr uint32_t kDevice = 0x40010000u;
inline constexpr uint32_t kControlBlock = 0x40020000u;   // r13 of the kicking thread
inline constexpr uint32_t kInterruptRecordAt = 0x40030000u;
inline constexpr uint32_t kKickList = 0x40040000u;
inline constexpr uint32_t kRenderProcessor = 1;

// Packet headers.
constexpr uint32_t Type0(uint32_t base, uint32_t count, bool one = false) {
    return (count - 1) << 16 | (one ? 1u << 15 : 0u) | base;
}
constexpr uint32_t Type1(uint32_t first, uint32_t second) { return 1u << 30 | second << 11 | first; }
constexpr uint32_t kType2 = 2u << 30;
constexpr uint32_t Type3(uint32_t opcode, uint32_t count) { return 3u << 30 | (count - 1) << 16 | opcode << 8; }

class ExclusiveTest : public testing::Test {
protected:
    ExclusiveTest() {
        native::exclusive::ResetEffects();
        native::exclusive::ResetGpuLog();
        ctx_.r13 = kControlBlock;
        image_.Write<uint8_t>(kControlBlock + native::exclusive::kProcessorNumber, kRenderProcessor);
        image_.Write<uint32_t>(kDevice + native::exclusive::kInterruptRecord, kInterruptRecordAt);
    }
    ~ExclusiveTest() override {
        native::exclusive::SetReportClock(nullptr);
        native::exclusive::ResetEffects();
    }

    // Big-endian packet words at physical address p.
    void PlaceBuffer(uint32_t p, std::initializer_list<uint32_t> words) const {
        uint32_t at = p;
        for (uint32_t w : words) {
            image_.Write<uint32_t>(native::exclusive::kPhysicalViewBase + at, w);
            at += 4;
        }
    }
    uint32_t PhysicalWord(uint32_t p) const { return image_.Read<uint32_t>(native::exclusive::kPhysicalViewBase + p); }

    // Kicks the buffers {size in words, GPU address} through the library's kick.
    void Kick(std::initializer_list<std::pair<uint32_t, uint32_t>> buffers) {
        uint32_t at = kKickList, entries = 0;
        for (auto [words, address] : buffers) {
            image_.Write<uint32_t>(at, words);
            image_.Write<uint32_t>(at + 4, address);
            at += 8;
            ++entries;
        }
        ctx_.r3 = kDevice;
        ctx_.r4 = kKickList;
        ctx_.r5 = entries;
        sub_8229E3F0(ctx_, image_.base());
    }
    // One buffer placed at physical `p` and kicked whole.
    void KickBuffer(uint32_t p, std::initializer_list<uint32_t> words) {
        PlaceBuffer(p, words);
        Kick({{static_cast<uint32_t>(words.size()), p}});
    }

    static uint32_t Mirror(uint32_t reg) { return native::exclusive::Effects().mirror[reg]; }
    static native::exclusive::EffectCounters Counters() { return native::exclusive::Effects().counters; }
    static uint64_t Unhandled(uint32_t key) {
        const auto& map = native::exclusive::Effects().unhandled;
        const auto it = map.find(key);
        return it == map.end() ? 0 : it->second;
    }

    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

}  // namespace exclusive_test
