/*
 * Carves a guest stack frame below the caller's r1, stores the old r1 at its lowest word, and
 * restores r1 and lr on destruction.
 */
#include "graphics/video_output/guest_calls.h"
#include "guest/byte_order.h"

namespace graphics::video_output {

GuestFrame::GuestFrame(PPCContext& ctx, uint8_t* base, uint32_t size)
    : ctx_(ctx), caller_r1_(ctx.r1), caller_lr_(ctx.lr), frame_(static_cast<uint32_t>(ctx.r1) - size) {
    guest::store_be<uint32_t>(base, frame_, static_cast<uint32_t>(caller_r1_));
    ctx.r1 = frame_;
}

GuestFrame::~GuestFrame() {
    ctx_.r1 = caller_r1_;
    ctx_.lr = caller_lr_;
}

}  // namespace graphics::video_output
