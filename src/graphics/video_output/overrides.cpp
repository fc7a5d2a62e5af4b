// The overrides of the video output's constructor, device lock and unlock,
// the device's thread ownership and the current thread's id: the natives
// while native_video_output holds its launch value true, the translated
// bodies otherwise. The ownership release and the thread id have no
// translated body; with the switch clear their overrides do the title's two
// instructions themselves.
#include <array>

#include "graphics/flags.h"
#include "graphics/video_output.h"
#include "graphics/video_output/record.h"
#include "guest/override.h"
#include "qel_pch.h"

namespace graphics::video_output {
namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The pcr word naming the current thread block, and the id in that block.
constexpr uint32_t kPcrThreadBlock = 0x100;
constexpr uint32_t kThreadBlockId = 0x14C;

}  // namespace
}  // namespace graphics::video_output

namespace vo = graphics::video_output;

extern "C" void sub_8258DB18(PPCContext& ctx, uint8_t* base) {
    if (!vo::NativeVideoOutput()) return __imp__sub_8258DB18(ctx, base);
    ctx.r3 = vo::Construct(base, vo::Low(ctx.r3));
}

extern "C" void sub_8258D8C8(PPCContext& ctx, uint8_t* base) {
    if (!vo::NativeVideoOutput()) return __imp__sub_8258D8C8(ctx, base);
    ctx.r3 = vo::LockDevice(base, vo::Low(ctx.r3));
}

extern "C" void sub_8258D908(PPCContext& ctx, uint8_t* base) {
    if (!vo::NativeVideoOutput()) return __imp__sub_8258D908(ctx, base);
    vo::UnlockDevice(base, vo::Low(ctx.r3), vo::Low(ctx.r4));
}

extern "C" void sub_8229D9D0(PPCContext& ctx, uint8_t* base) {
    if (!vo::NativeVideoOutput()) return __imp__sub_8229D9D0(ctx, base);
    vo::AcquireThreadOwnership(base, vo::Low(ctx.r3));
}

extern "C" void sub_8229DA10(PPCContext& ctx, uint8_t* base) {
    if (vo::NativeVideoOutput()) return vo::ReleaseThreadOwnership(base, vo::Low(ctx.r3));
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r3 + vo::device::kOwnerThread, ctx.r11);
}

extern "C" void sub_825B9A60(PPCContext& ctx, uint8_t* base) {
    if (vo::NativeVideoOutput()) {
        ctx.r3 = vo::CurrentThreadId();
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r13 + vo::kPcrThreadBlock);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + vo::kThreadBlockId);
}
