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

// The device's shader words: the pixel shader, and the vertex shader as the
// binding was given it.
constexpr uint32_t kPixelShader = 0x3090;
constexpr uint32_t kBoundVertexShader = 0x3364;
// Device::SetPixelShader: mflr; std r30, r31; stwu r1,-96(r1); the returns
// of its AddRef and Release calls.
constexpr uint32_t kBindingFrame = 96;
constexpr uint32_t kPixelAddRefReturn = 0x822A8640u;
constexpr uint32_t kPixelReleaseReturn = 0x822A8658u;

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

// Device::SetPixelShader (0x822A8618): r3 = device, r4 = shader. A reference
// to the new shader taken, the shader stored as the device's pixel shader
// (+0x3090) and the one it replaces released, as Device::SetVertexShader does
// with the vertex shader.
// qel-fix: this stand-in stored nothing, so a replayed list's pixel shader
// never reached the device record the host renderer draws from.
PPC_FUNC_IMPL(__imp__sub_822A8618) {
    Enter(ctx, base, kBindingFrame, 2);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    if (Low(ctx.r30) != 0) {
        ctx.r3 = ctx.r30;
        ctx.lr = kPixelAddRefReturn;
        sub_822A6738(ctx, base);  // Resource::AddRef
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kPixelShader);
    PPC_STORE_U32(ctx.r31 + kPixelShader, Low(ctx.r30));
    if (Low(ctx.r3) != 0) {
        ctx.lr = kPixelReleaseReturn;
        sub_822A67B0(ctx, base);  // Resource::Release
    }
    Leave(ctx, base, kBindingFrame, 2);
}

// The vertex-shader binding (0x822A8958): r3 = device, r4 = shader. The
// shader kept at +0x3364, then Device::SetVertexShader (a tail call: its
// return is the caller's).
// qel-fix: this stand-in did neither, so a replayed list's vertex shader
// never reached the device's +0x3094 and the host renderer drew nothing.
PPC_FUNC_IMPL(__imp__sub_822A8958) {
    PPC_STORE_U32(ctx.r3 + kBoundVertexShader, Low(ctx.r4));
    sub_822A8808(ctx, base);  // Device::SetVertexShader
}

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
