// How the device set-up patches call guest functions: the argument registers
// set from r3 on, a return address of the patched function's own, and the
// result from r3. A callee that no list holds yet is reached through the
// lookup table, failing loudly when nothing is there.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "guest/unresolved_call.h"
#include "kivo/ppc_context.h"

namespace graphics::video_output {

inline void SetArguments(PPCContext& ctx, std::initializer_list<uint64_t> arguments) {
    unsigned reg = 3;
    for (const uint64_t argument : arguments) ctx.gpr(reg++) = argument;
}

inline uint32_t CallGuest(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_address,
                          std::initializer_list<uint64_t> arguments) {
    SetArguments(ctx, arguments);
    ctx.lr = return_address;
    function(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
}

inline uint32_t CallByAddress(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t return_address,
                              std::initializer_list<uint64_t> arguments) {
    SetArguments(ctx, arguments);
    ctx.lr = return_address;
    guest::CallUnbuilt(ctx, base, return_address - 4, target);
    return static_cast<uint32_t>(ctx.r3);
}

// A guest stack frame of `size` bytes for the patch's own records, given
// back (with the caller's link register) when it goes out of scope.
class GuestFrame {
public:
    GuestFrame(PPCContext& ctx, uint8_t* base, uint32_t size);
    ~GuestFrame();
    GuestFrame(const GuestFrame&) = delete;
    GuestFrame& operator=(const GuestFrame&) = delete;
    uint32_t at(uint32_t offset) const { return frame_ + offset; }

private:
    PPCContext& ctx_;
    uint64_t caller_r1_;
    uint64_t caller_lr_;
    uint32_t frame_;
};

}  // namespace graphics::video_output
