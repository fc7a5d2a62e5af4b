// The AI drivers' override table: one row per guest function the switch
// native_ai_drivers stands in for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ai_drivers/adapters.h"
#include "guest/override.h"

namespace ai_drivers {

// A row: the guest address, "sub_<X> Class::Method", the translated body, the
// adapter, the switch and how the adapter writes its result back.
struct AiOverrideRow {
    guest::OverrideRow row;
    WriteBack write_back;
};

inline constexpr size_t kAiOverrideCount = 22;
extern const std::array<AiOverrideRow, kAiOverrideCount> kAiOverrides;

}  // namespace ai_drivers
