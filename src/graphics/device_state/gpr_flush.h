// The GPR split's register flush over any record of register writers: the
// title's translated writers (DeviceCalls) or a caller's own with the same
// two members, write_register_2203(word, value) and
// write_register_block(mask, first_register, address).
#pragma once

#include <atomic>
#include <cstdint>

#include "graphics/device_state/gpr.h"
#include "graphics/device_state/register_shadow.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics::device_state {

namespace gpr_flush_detail {

using guest::load_be;
using guest::store_be;

// The dirty bits of each flushed block in its word.
constexpr uint64_t kBlock2200Bits = 0xFFFull;                 // W0 bits 0-11
constexpr uint64_t kBlock2180Bits = 0x1Full << 44;            // W0 bits 44-48
constexpr uint64_t kBlock2100Bits = 0x7FFFFCull;              // W1 bits 2-22
constexpr uint64_t kBlock2000Bits = 0xFFFFull << 23;          // W1 bits 23-38
constexpr uint64_t kBlock2280Bits = 0x1FFFFFull << 39;        // W1 bits 39-59
constexpr uint64_t kBlock2300Bits = (1ull << 38) - 1;         // W2 bits 0-37
constexpr uint64_t kRegister2203Bit = 1ull << 8;

// The shadow word of a block's first register, placed at compile time.
template <uint32_t Reg>
constexpr uint32_t kOffset = PlaceOf(Reg).offset;

}  // namespace gpr_flush_detail

// The first-call flags, one per function whatever the writers.
inline constinit std::atomic<uint8_t> g_gpr_flush_once{0};
inline constinit std::atomic<uint8_t> g_gpr_allocation_once{0};

template <class Calls>
void FlushForGprAllocationWith(uint8_t* base, uint32_t device, const Calls& calls) {
    using namespace gpr_flush_detail;
    guest::LogOnce(g_gpr_flush_once, "sub_8229F680");
    uint64_t w0 = load_be<uint64_t>(base, device + kRegistersDirty0);
    uint64_t w1 = load_be<uint64_t>(base, device + kRegistersDirty1);
    uint64_t w2 = load_be<uint64_t>(base, device + kRegistersDirty2);
    if (w0 != 0) {
        if (w0 & kRegister2203Bit)
            w0 |= calls.write_register_2203(w0, load_be<uint32_t>(base, device + kOffset<0x2203>));
        if (w0 & kBlock2200Bits) {
            calls.write_register_block(w0 << 52, 0x2200, device + kOffset<0x2200>);
            w0 &= ~kBlock2200Bits;
        }
        if (w0 & kBlock2180Bits) {
            calls.write_register_block((w0 << 15) & 0xF800000000000000ull, 0x2180, device + kOffset<0x2180>);
            w0 &= ~kBlock2180Bits;
        }
    }
    if (w1 != 0) {
        if (w1 & kBlock2100Bits) {
            calls.write_register_block((w1 << 41) & 0xFFFFF80000000000ull, 0x2100, device + kOffset<0x2100>);
            w1 &= ~kBlock2100Bits;
        }
        if (w1 & kBlock2000Bits) {
            calls.write_register_block((w1 & ~0x7FFFFFull) << 25, 0x2000, device + kOffset<0x2000>);
            w1 &= ~kBlock2000Bits;
        }
        if (w1 & kBlock2280Bits) {
            calls.write_register_block((w1 << 4) & 0xFFFFF80000000000ull, 0x2280, device + kOffset<0x2280>);
            w1 &= ~kBlock2280Bits;
        }
    }
    if ((w2 << 26) != 0) {
        calls.write_register_block(w2 << 26, 0x2300, device + kOffset<0x2300>);
        w2 &= ~kBlock2300Bits;
    }
    store_be<uint64_t>(base, device + kRegistersDirty0, w0 | kGprFlushSets0);
    store_be<uint64_t>(base, device + kRegistersDirty1, w1 | kGprFlushSets1);
    store_be<uint64_t>(base, device + kRegistersDirty2, w2 | kGprFlushSets2);
}

template <class Calls>
void SetShaderGprAllocationWith(uint8_t* base, uint32_t device, uint32_t vertex_count, uint32_t pixel_count,
                                const Calls& calls) {
    using namespace gpr_flush_detail;
    guest::LogOnce(g_gpr_allocation_once, "sub_822A8A60 Device::SetShaderGprAllocation");
    const uint32_t split = ((vertex_count & 0x7Fu) << 8) | (pixel_count & 0x7Fu);
    store_be<uint32_t>(base, device + kShaderGprAllocation, split == 0 ? kDefaultGprAllocation : split << 4);
    FlushForGprAllocationWith(base, device, calls);
}

}  // namespace graphics::device_state
