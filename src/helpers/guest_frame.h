// Native patches running a translated function of the title on a guest frame
// of their own, as the title's wrapper would have called it.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "guest/unresolved_call.h"
#include "kivo/ppc_context.h"

namespace helpers {

// Lowers r1 by frame_size (the old r1 as the back-chain word at the new r1),
// sets lr, runs the function at callee with the registers as they stand, and
// puts r1 back. Whatever else the callee leaves in the context stays there.
inline void RunInFrame(PPCContext& ctx, uint8_t* base, uint32_t frame_size, uint32_t return_address,
                       uint32_t callee) {
    const uint64_t saved_r1 = ctx.r1;
    const uint32_t frame = static_cast<uint32_t>(saved_r1) - frame_size;
    guest::store_be<uint32_t>(base, frame, static_cast<uint32_t>(saved_r1));
    ctx.r1 = frame;
    ctx.lr = return_address;
    guest::CallUnbuilt(ctx, base, return_address - 4, callee);
    ctx.r1 = saved_r1;
}

}  // namespace helpers
