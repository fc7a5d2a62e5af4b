// The title's words the device's set-up reads, written into a guest image:
// where the word that keeps the current device lies (a word of the test's
// choosing, so that a store to a fixed place shows), the debug-print switch,
// and the default-state tables with every entry naming the title's empty
// function (so that the default state runs no setter of its own).
#pragma once

#include <cstdint>

#include "support/guest_image.h"

namespace test_support {

inline constexpr uint32_t kCurrentDeviceWordAddress = 0x820007B0u;  // u32: the address of the word
inline constexpr uint32_t kDebugPrintSwitch = 0x829537BCu;          // u32: non-zero prints the set-up text
inline constexpr uint32_t kDefaultRenderStateTable = 0x826388F8u;   // 96 entries of 12 bytes
inline constexpr uint32_t kDefaultSamplerStateTable = 0x82638D78u;  // 20 entries of 12 bytes
inline constexpr uint32_t kEmptyFunction = 0x82106540u;

inline void WriteDeviceSetUpWords(const GuestImage& image, uint32_t current_device_word, uint32_t debug_print) {
    image.Write<uint32_t>(kCurrentDeviceWordAddress, current_device_word);
    image.Write<uint32_t>(kDebugPrintSwitch, debug_print);
    for (uint32_t i = 0; i < 96; ++i) {
        image.Write<uint32_t>(kDefaultRenderStateTable + 12 * i, 0x100 + i);
        image.Write<uint32_t>(kDefaultRenderStateTable + 12 * i + 4, kEmptyFunction);
        image.Write<uint32_t>(kDefaultRenderStateTable + 12 * i + 8, 0);
    }
    for (uint32_t j = 0; j < 20; ++j) {
        image.Write<uint32_t>(kDefaultSamplerStateTable + 12 * j, 0x200 + j);
        image.Write<uint32_t>(kDefaultSamplerStateTable + 12 * j + 4, kEmptyFunction);
        image.Write<uint32_t>(kDefaultSamplerStateTable + 12 * j + 8, 0);
    }
}

}  // namespace test_support
