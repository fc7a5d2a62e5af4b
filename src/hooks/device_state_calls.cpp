/*
 * Runs guest functions for native device code by loading the argument registers and LR on a shared
 * context. The two register writers are plain methods, and the callbacks built by the constructor
 * reach them, or the guest setters, through one binding. Callers should expect r3 to r6 and LR to
 * be overwritten.
 */
#include "hooks/device_state_calls.h"

#include "guest/indirect_call.h"
#include "qel_pch.h"

namespace hooks {

namespace ds = graphics::device_state;

uint64_t DeviceRegisterWriters::write_register_2203(uint64_t word, uint32_t value) const {
    PPCContext& c = *ctx;
    c.r3 = device;
    c.r4 = word;
    c.r5 = value;
    c.r6 = 0;
    c.lr = ds::kWriteRegister2203Return;
    sub_822ADC08(c, base);
    return c.r3;
}

void DeviceRegisterWriters::write_register_block(uint64_t mask, uint32_t first_register, uint32_t address) const {
    PPCContext& c = *ctx;
    c.r3 = device;
    c.r4 = mask;
    c.r5 = first_register;
    c.r6 = address;
    c.lr = ds::kWriteRegisterBlockReturn;
    sub_822ADE30(c, base);
}

DeviceStateCalls::DeviceStateCalls(PPCContext& ctx, uint8_t* base, uint32_t device) : binding_{&ctx, base, device} {
    // The callbacks capture this pointer by value, as the local ends with the constructor while
    // the binding lives as long as the object.
    const Binding* b = &binding_;
    write_register_2203 = [b](uint64_t word, uint32_t value) -> uint64_t {
        return b->write_register_2203(word, value);
    };
    write_register_block = [b](uint64_t mask, uint32_t first_register, uint32_t address) {
        b->write_register_block(mask, first_register, address);
    };
    call_guest_setter = [b](uint32_t function, uint32_t a, uint32_t arg_b) {
        PPCContext& c = *b->ctx;
        c.r3 = b->device;
        c.r4 = a;
        c.r5 = arg_b;
        c.lr = ds::kGuestSetterReturn;
        // The setter is known only by its guest address, so it goes through the indirect call.
        guest::CallIndirect(c, b->base, function);
    };
    guest_set_texture = [b](uint32_t sampler, uint32_t texture, uint64_t mask) {
        PPCContext& c = *b->ctx;
        c.r3 = b->device;
        c.r4 = sampler;
        c.r5 = texture;
        c.r6 = mask;
        c.lr = ds::kGuestSetTextureReturn;
        __imp__sub_822A6008(c, b->base);
    };
}

}  // namespace hooks
