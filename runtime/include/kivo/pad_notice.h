// The console platform's two per-pad mode notices the title makes when it
// enters a game mode: a setting of the pad given a value, and the pad's
// notice cleared. Here they have no effect: each answers success and sets
// the calling thread's last error to 0. An observer (tests) sees each call.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace kivo::pad_notice {

inline constexpr uint32_t kSuccess = 0;

struct Notice {
    bool clear = false;    // the clearing call (pad, value); else the setting (pad, setting, value)
    uint32_t pad = 0;
    uint32_t setting = 0;  // the setting call's id; 0 for the clearing call
    uint32_t value = 0;
};

using Observer = void (*)(const Notice& notice);

// The observer every later call reaches; null for none.
void SetObserver(Observer observer);

}  // namespace kivo::pad_notice

extern "C" {
// r3 = pad, r4 = setting id, r5 = value -> r3 = 0.
void __imp__PlatformPadSetNotice(PPCContext& ctx, uint8_t* base);
// r3 = pad, r4 = value -> r3 = 0.
void __imp__PlatformPadClearNotice(PPCContext& ctx, uint8_t* base);
}
