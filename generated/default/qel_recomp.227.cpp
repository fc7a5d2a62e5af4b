// Translated functions: the device's thread ownership taken by the calling
// thread (the release and the thread id have overrides of their own that
// carry the title's instructions).
#include "qel_pch.h"

#include "graphics/video_output/record.h"
#include "records/video_output_frames.h"

using video_output_frames::Enter;
using video_output_frames::Leave;

// Device::AcquireThreadOwnership (0x8229D9D0): r3 = device. The calling
// thread's id (0x825B9A60) into the owner word at +0x2A08.
PPC_FUNC_IMPL(__imp__sub_8229D9D0) {
    Enter(ctx, base, 96, 1);
    ctx.r31 = static_cast<uint32_t>(ctx.r3);
    ctx.lr = 0x8229D9E8;
    sub_825B9A60(ctx, base);
    PPC_STORE_U32(ctx.r31 + graphics::video_output::device::kOwnerThread, static_cast<uint32_t>(ctx.r3));
    Leave(ctx, base, 96, 1);
}
