// The adapters of the camera passes' set-up (see passes_hooks.h). The
// callback members are lambdas on the adapter's stack that the record refers
// to for the one call.
#include "cameras/passes_hooks.h"

#include "cameras/guest_frame.h"
#include "cameras/passes.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"

namespace hooks {
namespace {

namespace cp = camera_pass;
namespace cps = camera_passes;
namespace su = camera_passes::set_up;
namespace cw = camera_passes::words;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

void CameraPassesInit(PPCContext& ctx, uint8_t* base, bool all) {
    guest::ClearFlushMode(ctx);
    // Set when InitPasses hands the mode to the translated SetMode; it decides below who fills the
    // result registers.
    bool set_mode_used = false;
    {
        const GuestFrame frame(ctx, base, su::kInitPassesFrame, su::kInitPassesBody);
        // Registers are loaded afresh for each of the 21 calls, since the previous pass's set-up
        // may have overwritten r3 to r5 and LR.
        auto init_pass = [&](uint32_t pass, uint32_t n, uint32_t word) {
            ctx.r3 = pass;
            ctx.r4 = n;
            ctx.r5 = word;
            ctx.lr = su::kAfterInitPass;
            sub_820A3DB0(ctx, base);  // CameraPass::Init
        };
        auto set_mode = [&](uint32_t mode) {
            set_mode_used = true;
            ctx.r3 = cps::kModeSetting;
            ctx.r4 = mode;
            ctx.lr = su::kAfterSetMode;
            sub_8209F738(ctx, base);  // CameraPasses::SetMode, translated
        };
        auto clear_flush_mode = [&] { guest::ClearFlushMode(ctx); };
        const cameras::PassesInitCalls calls{init_pass, set_mode, clear_flush_mode};
        if (all) {
            cameras::InitAll(base, calls);
        } else {
            cameras::InitPasses(base, calls);
        }
    }
    // The translated SetMode has already left its own register results, which must not be
    // overwritten.
    if (set_mode_used) return;
    // After the native mode step the registers are filled by hand. Mode 2 leaves r3 = 1 and r4 =
    // 2; mode 0 gives r3 = 0x826BB540 (pass 4), r4 = 0 and f1 from the word that also serves as
    // the common far plane.
    const uint32_t mode = guest::load_be<uint32_t>(base, cps::kMode);
    ctx.r3 = cps::kModeSetting;
    ctx.r4 = mode;
    if (mode <= 1) {
        ctx.r3 = cp::Pass(su::kPass4);
        ctx.f1 = ppc_ops::Lfs(base, mode == 0 ? cw::kCommonFar : cw::kFieldOfViewInMode1);
    }
}

void CameraPassInit(PPCContext& ctx, uint8_t* base) {
    // Both arguments are taken before any callback runs, because construct and the later calls
    // reuse r3.
    const uint32_t pass = Low(ctx.r3), n = Low(ctx.r4);
    guest::ClearFlushMode(ctx);
    {
        const GuestFrame frame(ctx, base, su::kInitPassFrame, su::kInitPassBody);
        auto construct = [&] {
            ctx.r3 = pass;
            ctx.lr = su::kAfterConstruct;
            sub_82593908(ctx, base);  // Camera::Camera
            // Cleared again so that the scalar steps after the constructor run with the flush mode
            // off, whatever it left.
            guest::ClearFlushMode(ctx);
        };
        // Reached for pass 0 alone: i = 0 for the width, then 1 for the height, each with its own
        // return address.
        auto video_output = [&](int i) -> uint32_t {
            const uint32_t first = i == 0 ? su::kAfterFirstLookup : su::kAfterSecondLookup;
            return VideoOutput(ctx, base, first);
        };
        auto update = [&] {
            ctx.r3 = pass;
            ctx.lr = su::kAfterUpdate;
            sub_820A3978(ctx, base);  // CameraPass::Update, through frame pacing's override
        };
        auto set_up_surfaces = [&] {
            ctx.r3 = pass;
            ctx.lr = su::kAfterSetUpSurfaces;
            sub_820A2F40(ctx, base);  // CameraPass::SetUpSurfaces, switched by its override
        };
        const cameras::PassInitCalls calls{construct, video_output, update, set_up_surfaces};
        cameras::InitPass(base, pass, n, calls);
    }
    ctx.r3 = 0;
}

}  // namespace hooks
