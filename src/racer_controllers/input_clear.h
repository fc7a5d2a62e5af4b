// CarInput::Clear as the race flow's natives run it.
#pragma once

#include <cstdint>

#include "ai_drivers/flags.h"
#include "ai_drivers/reading.h"
#include "guest/byte_order.h"
#include "records/race_data.h"

namespace racer_controllers {

// The AI drivers' native while native_ai_drivers is on (the clear's override
// takes the call then, with its once-line), else the clear's own stores: the
// same bytes, +0 to +17, either way; +18 and +19 keep what they held.
inline void ClearInput(uint8_t* base, uint32_t input) {
    namespace ci = race_data::car_input;
    if (FLAGS_native_ai_drivers_storage_().get()) {
        ai_drivers::ClearCarInput(base, input);
        return;
    }
    guest::store_be<uint32_t>(base, input + ci::kBits, 0);
    for (const uint32_t half : {ci::kThrottle, ci::kBrake, ci::kSteering, ci::kPedal3, ci::kStick2})
        guest::store_be<uint16_t>(base, input + half, 0);
    for (const uint32_t byte : {ci::kSettings1, ci::kSettings2, ci::kSettings0, ci::kFromWheel})
        guest::store_be<uint8_t>(base, input + byte, 0);
}

}  // namespace racer_controllers
