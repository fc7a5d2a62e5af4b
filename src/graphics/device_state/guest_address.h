// Guest address arithmetic of the device's setters: the physical address a
// fetch constant holds, and the plain ranges a native may touch itself.
#pragma once

#include <cstdint>

namespace graphics::device_state {

// The physical address of guest address a: the 0xA0000000, 0xC0000000 and
// 0xE0000000 views fold onto it, the last one 0x1000 on.
constexpr uint32_t Physical(uint32_t a) { return (a & 0x1FFFFFFFu) + (((a >> 20) + 0x200u) & 0x1000u); }
static_assert(Physical(0xE1234567u) == 0x01235567u);
static_assert(Physical(0xA0001000u) == 0x00001000u);

// Where guest address `address` lies in the memory behind the guest window
// (aliasing views share it), and
// whether `length` bytes from it stay below 0xA0000000 inside one region of
// the guest memory map.
struct PlainRange {
    bool plain;
    uint64_t backing;
};
PlainRange Plain(uint32_t address, uint32_t length);

}  // namespace graphics::device_state
