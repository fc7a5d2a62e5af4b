// The calls back into the title's code that the device-wide natives make
// where the record has no native path: the register writers that emit the
// packets of a flush, the guest setters that have no native, and the
// translated texture binding for a SetTexture that declines. Each callback
// sets r3 to the device, its own registers and LR, and runs guest code on the
// caller's context at its current r1.
#pragma once

#include <cstdint>
#include <functional>

namespace graphics::device_state {

struct DeviceCalls {
    // The writer of register 0x2203 (r4 = dirty word 0, r5 = the register's
    // value, r6 = 0); answers the further dirty bits of word 0 it returns in r3.
    std::function<uint64_t(uint64_t word, uint32_t value)> write_register_2203;
    // The register-block writer: mask with the first register in its top bit,
    // the first register's number, the guest address of its shadow word.
    std::function<void(uint64_t mask, uint32_t first_register, uint32_t address)> write_register_block;
    // A guest function by address with r4 = a, r5 = b.
    std::function<void(uint32_t function, uint32_t a, uint32_t b)> call_guest_setter;
    // The translated Device::SetTexture (r4 = sampler, r5 = texture, r6 = mask).
    std::function<void(uint32_t sampler, uint32_t texture, uint64_t mask)> guest_set_texture;
};

// Return addresses the callbacks give the guest code they run.
inline constexpr uint32_t kWriteRegister2203Return = 0x8229F6B8u;
inline constexpr uint32_t kWriteRegisterBlockReturn = 0x8229F6E8u;
inline constexpr uint32_t kGuestSetterReturn = 0x822ACBF0u;
inline constexpr uint32_t kGuestSetTextureReturn = 0x822ACC8Cu;

}  // namespace graphics::device_state
