// The adapters of the camera passes' set-up (see passes_hooks.h). The
// callback members are lambdas on the adapter's stack that the record refers
// to for the one call.
#include "cameras/passes_hooks.h"

#include "cameras/passes.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/guest_call.h"
#include "records/library_camera.h"

namespace hooks {
namespace {

namespace cp = camera_pass;
namespace cps = camera_passes;

// InitPasses' frame and return addresses (CameraPasses::Init branches into
// it and has no frame of its own).
inline constexpr uint32_t kInitPassesFrame = 128;
inline constexpr uint32_t kInitPassesBody = 0x8209F968u;
inline constexpr uint32_t kAfterInitPass = 0x8209F990u;
inline constexpr uint32_t kAfterSetMode = 0x8209F9B0u;
// The mode step's fields of view (mode 0, mode 1).
inline constexpr uint32_t kMode0FieldOfView = 0x82001E8Cu;
inline constexpr uint32_t kMode1FieldOfView = 0x82001E88u;

// CameraPass::Init's frame and return addresses.
inline constexpr uint32_t kInitPassFrame = 144;
inline constexpr uint32_t kInitPassBody = 0x820A3DB8u;
inline constexpr uint32_t kAfterConstruct = 0x820A3DD4u;
inline constexpr uint32_t kAfterFirstApplicationSlot = 0x820A3E24u;
inline constexpr uint32_t kAfterSecondApplicationSlot = 0x820A3E50u;
inline constexpr uint32_t kSlotCallStep = 16;  // the video output's slot call returns 16 bytes later
inline constexpr uint32_t kAfterUpdate = 0x820A4348u;
inline constexpr uint32_t kAfterSetUpSurfaces = 0x820A4350u;

// The application object and the slots that lead to the video output.
inline constexpr uint32_t kApplicationWord = 0x8266D088u;
inline constexpr uint32_t kApplicationSlot = 7;
inline constexpr uint32_t kVideoOutputSlot = 3;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The guest frame of a translated function: r1 lowered by `size` with the
// caller's r1 as the back chain, LR the address after its prologue; both
// put back on leaving.
class GuestFrame {
public:
    GuestFrame(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t body)
        : ctx_(ctx), saved_(game_core::PushWholeSaved(ctx, base, size)) {
        ctx.lr = body;
    }
    ~GuestFrame() { game_core::PopWholeSaved(ctx_, saved_); }
    GuestFrame(const GuestFrame&) = delete;
    GuestFrame& operator=(const GuestFrame&) = delete;

private:
    PPCContext& ctx_;
    game_core::WholeSavedFrame saved_;
};

}  // namespace

void CameraPassesInit(PPCContext& ctx, uint8_t* base, bool all) {
    guest::ClearFlushMode(ctx);
    bool set_mode_used = false;
    {
        const GuestFrame frame(ctx, base, kInitPassesFrame, kInitPassesBody);
        auto init_pass = [&](uint32_t pass, uint32_t n, uint32_t word) {
            ctx.r3 = pass;
            ctx.r4 = n;
            ctx.r5 = word;
            ctx.lr = kAfterInitPass;
            sub_820A3DB0(ctx, base);  // CameraPass::Init
        };
        auto set_mode = [&](uint32_t mode) {
            set_mode_used = true;
            ctx.r3 = cps::kModeSetting;
            ctx.r4 = mode;
            ctx.lr = kAfterSetMode;
            sub_8209F738(ctx, base);  // CameraPasses::SetMode, translated
        };
        const cameras::PassesInitCalls calls{init_pass, set_mode};
        if (all) {
            cameras::InitAll(base, calls);
        } else {
            cameras::InitPasses(base, calls);
        }
    }
    if (set_mode_used) return;
    const uint32_t mode = guest::load_be<uint32_t>(base, cps::kMode);
    ctx.r3 = cps::kModeSetting;
    ctx.r4 = mode;
    if (mode <= 1) {
        ctx.r3 = cp::Pass(4);
        ctx.f1 = ppc_ops::Lfs(base, mode == 0 ? kMode0FieldOfView : kMode1FieldOfView);
    }
}

void CameraPassInit(PPCContext& ctx, uint8_t* base) {
    const uint32_t pass = Low(ctx.r3), n = Low(ctx.r4);
    guest::ClearFlushMode(ctx);
    {
        const GuestFrame frame(ctx, base, kInitPassFrame, kInitPassBody);
        auto construct = [&] {
            ctx.r3 = pass;
            ctx.lr = kAfterConstruct;
            sub_82593908(ctx, base);  // Camera::Camera
            guest::ClearFlushMode(ctx);
        };
        auto video_output = [&](int i) -> uint32_t {
            const uint32_t first = i == 0 ? kAfterFirstApplicationSlot : kAfterSecondApplicationSlot;
            const uint32_t application = guest::load_be<uint32_t>(base, kApplicationWord);
            game_core::CallSlot(ctx, base, application, kApplicationSlot, first);
            game_core::CallSlot(ctx, base, Low(ctx.r3), kVideoOutputSlot, first + kSlotCallStep);
            return Low(ctx.r3);
        };
        auto update = [&] {
            ctx.r3 = pass;
            ctx.lr = kAfterUpdate;
            sub_820A3978(ctx, base);  // CameraPass::Update, through frame pacing's override
        };
        auto set_up_surfaces = [&] {
            ctx.r3 = pass;
            ctx.lr = kAfterSetUpSurfaces;
            sub_820A2F40(ctx, base);  // CameraPass::SetUpSurfaces, switched by its override
        };
        const cameras::PassInitCalls calls{construct, video_output, update, set_up_surfaces};
        cameras::InitPass(base, pass, n, calls);
    }
    ctx.r3 = 0;
}

}  // namespace hooks
