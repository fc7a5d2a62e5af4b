// Platform stand-ins: the device routines of the title's platform library
// that the video output calls and that are not specified here, each doing
// only what its callers rely on. The running program logs nothing from them.
#include "qel_pch.h"

#include "graphics/device_state/register_shadow.h"
#include "graphics/video_output/record.h"
#include "records/video_output_frames.h"

using video_output_frames::Enter;
using video_output_frames::Leave;

namespace gvo = graphics::video_output;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kOutOfMemory = 0x8007000Eu;
// XMemAlloc attributes of the device record: native heap, zero-filled.
constexpr uint32_t kZeroedHeapBlock = 0x40000000u;

}  // namespace

// The device call before every present and vertical-blank wait (0x822A0718):
// r3 = device. Its result is not used; nothing is done.
PPC_FUNC_IMPL(__imp__sub_822A0718) { ctx.r3 = 0; }

// The vertical-blank callback store (0x8229DA20): r3 = device, r4 = the
// guest function, kept at +0x3B28.
PPC_FUNC_IMPL(__imp__sub_8229DA20) { PPC_STORE_U32(ctx.r3 + gvo::device::kVerticalBlankCallback, Low(ctx.r4)); }

// Device::Resolve (0x822AFA58): the copy out of EDRAM is the native
// renderer's; nothing is written to guest memory here.
PPC_FUNC_IMPL(__imp__sub_822AFA58) {}

// Device::SetPixelShader (0x822A8618) and the vertex-shader binding
// (0x822A8958): r3 = device, r4 = shader. The video output binds none, and
// nothing it does depends on the binding.
PPC_FUNC_IMPL(__imp__sub_822A8618) {}
PPC_FUNC_IMPL(__imp__sub_822A8958) {}

// The device release (0x8229D978): r3 = device. The reference count at +52
// lowered; the last reference leaves a device with a count of 0, which
// nothing uses again.
PPC_FUNC_IMPL(__imp__sub_8229D978) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + gvo::device::kReferenceCount);
    ctx.r11 = Low(ctx.r11 - 1);
    PPC_STORE_U32(ctx.r3 + gvo::device::kReferenceCount, ctx.r11);
}

// The platform's device creation (0x8229DB38): r3 adapter, r4 device type,
// r5 focus window, r6 behaviour flags, r7 presentation parameters, r8 the
// address of the device word. A zeroed device record with one reference is
// initialised with the parameters (Device::Initialize); on success the word
// holds it and r3 = 0, otherwise r3 = the out-of-memory status and the word
// is left alone.
PPC_FUNC_IMPL(__imp__sub_8229DB38) {
    Enter(ctx, base, 112, 3);
    ctx.r31 = Low(ctx.r7);
    ctx.r30 = Low(ctx.r8);
    ctx.r3 = graphics::device_state::kDeviceRecordSize;
    ctx.r4 = kZeroedHeapBlock;
    ctx.lr = 0x8229DB60;
    sub_822976F8(ctx, base);
    ctx.r29 = Low(ctx.r3);
    if (Low(ctx.r29) == 0) {
        ctx.r3 = kOutOfMemory;
        Leave(ctx, base, 112, 3);
        return;
    }
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r29 + gvo::device::kReferenceCount, ctx.r11);
    ctx.r3 = ctx.r29;
    ctx.r4 = ctx.r31;
    ctx.lr = 0x8229DB7C;
    sub_822AD298(ctx, base);
    if (Low(ctx.r3) == 0) {
        ctx.r3 = kOutOfMemory;
    } else {
        PPC_STORE_U32(ctx.r30, ctx.r29);
        ctx.r3 = 0;
    }
    Leave(ctx, base, 112, 3);
}
