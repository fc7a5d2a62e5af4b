// The video output's front-buffer resolve (VideoOutput::ResolveFrontBuffer):
// the renderer is told which texture the frame is about to be shown from
// before the title resolves its frame into it; then the title's own routine
// runs unchanged.
#include "graphics/video_output/record.h"
#include "graphics/wrappers/renderer_entry.h"
#include "qel_pch.h"

// r3: the video output. Reads its device (+0x8C), the index of the current
// front buffer (+0x10C) and that front buffer's texture (+0x110 + 4 x index).
extern "C" void sub_8258D998(PPCContext& ctx, uint8_t* base) {
    namespace rec = graphics::video_output::record;
    const uint32_t output = static_cast<uint32_t>(ctx.r3);
    const uint32_t index = guest::load_be<uint32_t>(base, output + rec::kFrontIndex);
    const uint32_t texture = guest::load_be<uint32_t>(base, output + rec::kFrontBuffers + index * 4u);
    const uint32_t device = guest::load_be<uint32_t>(base, output + rec::kDevice);
    native::RendererEntry().front_buffer_resolve(base, device, texture);
    __imp__sub_8258D998(ctx, base);
}
