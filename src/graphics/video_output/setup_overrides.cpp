// The device set-up patches in place of the title's functions, always (they
// have no switch of their own): the arguments from r3 on, the result in r3.
#include "graphics/video_output/device_setup.h"
#include "guest/once_log.h"
#include "qel_pch.h"

namespace gvo = graphics::video_output;

namespace {
// Connects the title's function addresses to their host replacements: each entry narrows the guest
// registers to 32-bit arguments, calls its counterpart in graphics::video_output, and puts a
// result, if there is one, in r3. Guest addresses are 32 bits wide, so the upper half of a
// register is dropped.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
}  // namespace

extern "C" void sub_8258D568(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_8258D568 VideoOutput::CreateDevice");
    // The second argument comes from r6, not r4; r4 and r5 are not passed on.
    ctx.r3 = gvo::CreateDevice(ctx, base, Low(ctx.r3), Low(ctx.r6));
}

extern "C" void sub_822ACE00(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_822ACE00 Device::CreateFrameBuffers");
    ctx.r3 = gvo::CreateFrameBuffers(ctx, base, Low(ctx.r3), Low(ctx.r4));
}

extern "C" void sub_822AD0B0(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_822AD0B0 Device::ApplyDisplayMode");
    // The host function returns nothing to store, so this wrapper assigns no result to r3.
    gvo::ApplyDisplayMode(ctx, base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

extern "C" void sub_822A08A0(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_822A08A0 Device::Swap");
    gvo::Swap(ctx, base, Low(ctx.r3), Low(ctx.r4));
}

extern "C" void sub_82482B18(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_82482B18 MovieRenderer::Create");
    ctx.r3 = gvo::CreateMovieRenderer(ctx, base, Low(ctx.r3));
}

extern "C" void sub_822AD298(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_822AD298 Device::Initialize");
    ctx.r3 = gvo::Initialize(ctx, base, Low(ctx.r3), Low(ctx.r4));
}

extern "C" void sub_8229F280(PPCContext& ctx, uint8_t* base) {
    QEL_LOG_ONCE("sub_8229F280 Device::CreateRingBuffers");
    ctx.r3 = gvo::CreateRingBuffers(ctx, base, Low(ctx.r3), Low(ctx.r4));
}
