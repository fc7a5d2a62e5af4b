// The renderer's copy of the GPU registers: one host-order word per register
// number, floats as their bits. The draw and the draw-state utilities read it;
// the register reader fills it from the device's register shadow.
#pragma once

#include <array>
#include <cstdint>

namespace kivo::graphics {

struct RegisterFile {
    static constexpr uint32_t kRegisterCount = 0x5003;

    std::array<uint32_t, kRegisterCount> values{};

    uint32_t& operator[](uint32_t reg) { return values[reg]; }
    uint32_t operator[](uint32_t reg) const { return values[reg]; }
};

static_assert(sizeof(RegisterFile) == 81932);

}  // namespace kivo::graphics
