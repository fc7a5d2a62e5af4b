// The title's words the device's set-up reads, written into a guest image:
// where the word that keeps the current device lies (a word of the test's
// choosing, so that a store to a fixed place shows), the debug-print switch,
// and the default-state tables with every entry naming the title's empty
// function (so that the default state runs no setter of its own).
#pragma once

#include <cstdint>

#include "c_runtime/setup_functions.h"
#include "graphics/device_state/default_state.h"
#include "graphics/video_output/device_setup.h"
#include "support/guest_image.h"

namespace test_support {

using graphics::video_output::kCurrentDeviceWordAddress;  // u32: the address of the word
using graphics::video_output::kDebugPrintSwitch;          // u32: non-zero prints the set-up text

inline void WriteDeviceSetUpWords(const GuestImage& image, uint32_t current_device_word, uint32_t debug_print) {
    namespace ds = graphics::device_state;
    image.Write<uint32_t>(kCurrentDeviceWordAddress, current_device_word);
    image.Write<uint32_t>(kDebugPrintSwitch, debug_print);
    for (uint32_t i = 0; i < ds::kRenderStateCount; ++i) {
        const uint32_t entry = ds::kDefaultRenderStates + ds::kDefaultEntrySize * i;
        image.Write<uint32_t>(entry, 0x100 + i);
        image.Write<uint32_t>(entry + 4, c_runtime::kEmptyDestructor);
        image.Write<uint32_t>(entry + 8, 0);
    }
    for (uint32_t j = 0; j < ds::kSamplerStateCount; ++j) {
        const uint32_t entry = ds::kDefaultSamplerStates + ds::kDefaultEntrySize * j;
        image.Write<uint32_t>(entry, 0x200 + j);
        image.Write<uint32_t>(entry + 4, c_runtime::kEmptyDestructor);
        image.Write<uint32_t>(entry + 8, 0);
    }
}

}  // namespace test_support
