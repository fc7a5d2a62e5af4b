// What the cameras' adapters share around their guest calls: the guest frame
// a translated function opens (so each callee sees the r1 and back chain it
// would) and the title's lookup of the video output through the application
// object.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/camera_surfaces.h"
#include "records/guest_call.h"

namespace hooks {

// The guest frame of a translated function: r1 lowered by `size` with the
// caller's r1 as the back chain, LR the given address (the one after the
// function's prologue); r1 and LR are put back on leaving.
class GuestFrame {
public:
    GuestFrame(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t lr)
        : ctx_(ctx), saved_(game_core::PushWholeSaved(ctx, base, size)) {
        ctx.lr = lr;
    }
    ~GuestFrame() { game_core::PopWholeSaved(ctx_, saved_); }
    GuestFrame(const GuestFrame&) = delete;
    GuestFrame& operator=(const GuestFrame&) = delete;
    uint32_t address() const { return static_cast<uint32_t>(ctx_.r1); }

private:
    PPCContext& ctx_;
    game_core::WholeSavedFrame saved_;
};

// The video output: the application object's slot 7, then slot 3 of what
// that returns, the first call returning to `first` and the second 16 bytes
// later. Leaves the video output in r3 and answers it.
inline uint32_t VideoOutput(PPCContext& ctx, uint8_t* base, uint32_t first) {
    namespace cs = camera_surfaces;
    const uint32_t application = guest::load_be<uint32_t>(base, cs::kApplicationWord);
    game_core::CallSlot(ctx, base, application, cs::kApplicationSlot, first);
    game_core::CallSlot(ctx, base, static_cast<uint32_t>(ctx.r3), cs::kVideoOutputSlot,
                        first + cs::kSecondSlotDistance);
    return static_cast<uint32_t>(ctx.r3);
}

}  // namespace hooks
