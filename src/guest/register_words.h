// The low word of a guest register: the 32-bit guest address or value that
// an override hands its native.
#pragma once

#include <cstdint>

namespace guest {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace guest
