// The adapters of the camera passes' surfaces and render targets (see
// surfaces.h). Each reads its argument from r3, opens the translated
// function's guest frame (the caller's r1 as the back chain), and hands the
// native a record of lambdas on its own stack, each of which sets the
// registers and the return address of the title's call it stands for and
// calls the guest function by its callable name. The flush mode is left as
// it came: nothing here computes with floats.
#include "cameras/flags.h"
#include "cameras/guest_frame.h"
#include "cameras/surfaces.h"
#include "debug/draw_steps.h"
#include "graphics/flags.h"
#include "guest/byte_order.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_surfaces.h"
#include "records/guest_call.h"

namespace hooks {
namespace {

namespace cp = camera_pass;
namespace cs = camera_surfaces;
namespace mr = camera_surfaces::make_returns;
namespace sr = camera_surfaces::set_up_returns;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The device calls go through the graphics layer's natives only when the
// video output, the resources and the heap are native and the thread does
// not keep the title's own heap.
bool DeviceLayerNative() {
    return FLAGS_native_video_output_storage_().get() && FLAGS_native_graphics_resources_storage_().get() &&
           memory::NativeHeapActive();
}

uint32_t Lock(PPCContext& ctx, uint8_t* base, uint32_t video_output, uint32_t lr) {
    ctx.r3 = video_output;
    ctx.lr = lr;
    sub_8258D8C8(ctx, base);  // VideoOutput::LockDevice
    return Low(ctx.r3);
}

void Unlock(PPCContext& ctx, uint8_t* base, uint32_t video_output, uint32_t device_word, uint32_t lr) {
    ctx.r3 = video_output;
    ctx.r4 = device_word;
    ctx.lr = lr;
    sub_8258D908(ctx, base);  // VideoOutput::UnlockDevice
}

// CameraPasses::RenderTarget as its callers' members make it, r3 = index,
// through its callable name (the draw step's override).
uint32_t RenderTargetCall(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t lr) {
    ctx.r3 = index;
    ctx.lr = lr;
    sub_8209F7A8(ctx, base);  // CameraPasses::RenderTarget
    return Low(ctx.r3);
}

void Release(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t lr) {
    ctx.r3 = object;
    ctx.lr = lr;
    sub_822A67B0(ctx, base);  // Resource::Release
}

}  // namespace

void RenderTargetStep(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, cs::fn::kRenderTarget, [&ctx, base] {
        if (FLAGS_native_cameras_storage_().get()) {
            ctx.r3 = cameras::RenderTarget(base, Low(ctx.r3));
        } else {
            __imp__sub_8209F7A8(ctx, base);
        }
    });
}

bool CameraPassesMakeRenderTarget(PPCContext& ctx, uint8_t* base) {
    if (!DeviceLayerNative()) return false;
    const uint32_t index = Low(ctx.r3);
    uint32_t video_output = 0;
    {
        const GuestFrame frame(ctx, base, cs::kMakeFrame, mr::kInside);
        auto video_output_call = [&](int i) {
            video_output = VideoOutput(ctx, base, i == 0 ? mr::kFirstLookup : mr::kSecondLookup);
            return video_output;
        };
        auto render_target = [&](uint32_t i) { return RenderTargetCall(ctx, base, i, mr::kRenderTarget); };
        auto release = [&](uint32_t texture) { Release(ctx, base, texture, mr::kReleaseOld); };
        auto lock = [&](uint32_t vo) { return Lock(ctx, base, vo, mr::kLock); };
        auto unlock = [&](uint32_t vo, uint32_t word) { Unlock(ctx, base, vo, word, mr::kUnlock); };
        auto create_texture = [&](const cameras::TextureRequest& t) {
            ctx.r3 = t.width;
            ctx.r4 = t.height;
            ctx.r5 = t.r5;
            ctx.r6 = t.r6;
            ctx.r7 = t.r7;
            ctx.r8 = t.format;
            ctx.r9 = t.r9;
            ctx.r10 = t.type;
            ctx.lr = cs::CreateTextureReturn(index, t.type == cs::kCubeType);
            sub_822A5D08(ctx, base);  // Device::CreateTexture
            return Low(ctx.r3);
        };
        const cameras::DeviceCalls calls{video_output_call, render_target, release, lock, unlock, create_texture};
        cameras::MakeRenderTarget(base, frame.address(), index, calls);
    }
    ctx.r3 = video_output;
    return true;
}

bool CameraPassSetUpSurfaces(PPCContext& ctx, uint8_t* base) {
    if (!DeviceLayerNative()) return false;
    const uint32_t pass = Low(ctx.r3);
    const GuestFrame frame(ctx, base, cs::kSetUpFrame, sr::kInside);
    // Every per-pass return address is chosen by the pass number, which
    // nothing in the set-up changes.
    const uint32_t n = guest::load_be<uint32_t>(base, pass + cp::kNumber);
    const bool own = cs::OwnsSurfaces(n);
    auto video_output = [&](int i) {
        const uint32_t first = i != 0 ? sr::kSecondLookup : own ? cs::OwnPassLookup(n) : sr::kBackBufferLookup;
        return VideoOutput(ctx, base, first);
    };
    auto render_target = [&](uint32_t index) { return RenderTargetCall(ctx, base, index, sr::kRenderTarget); };
    auto make_render_target = [&](uint32_t index) {
        ctx.r3 = index;
        ctx.lr = sr::kMakeRenderTarget;
        sub_8209FBF0(ctx, base);  // CameraPasses::MakeRenderTarget, switched by its override
    };
    auto cube_face = [&](uint32_t texture, uint32_t face) {
        ctx.r3 = texture;
        ctx.r4 = face;
        ctx.r5 = 0;
        ctx.lr = sr::kCubeFace;
        sub_822A5C50(ctx, base);  // CubeTexture::GetCubeMapSurface, translated
        return Low(ctx.r3);
    };
    auto release = [&] {
        ctx.r3 = pass;
        ctx.lr = sr::kRelease;
        sub_820A0C40(ctx, base);  // CameraPass::ReleaseSurfaces, switched by its override
    };
    auto lock = [&](uint32_t vo) {
        return Lock(ctx, base, vo, own ? cs::OwnPassLookup(n) + sr::kLockAfterLookup : sr::kBackBufferLock);
    };
    auto unlock = [&](uint32_t vo, uint32_t word) { Unlock(ctx, base, vo, word, sr::kUnlock); };
    auto back_buffer = [&](uint32_t device) {
        ctx.r3 = device;
        ctx.r4 = 0;
        ctx.lr = sr::kGetRenderTarget;
        sub_822A3998(ctx, base);  // Device::GetRenderTarget
        return Low(ctx.r3);
    };
    auto depth_stencil = [&](uint32_t device) {
        ctx.r3 = device;
        ctx.lr = sr::kGetDepthStencil;
        sub_822A39E0(ctx, base);  // Device::GetDepthStencilSurface
        return Low(ctx.r3);
    };
    auto level_surface = [&](uint32_t texture) {
        ctx.r3 = texture;
        ctx.r4 = 0;
        ctx.lr = n == cs::kFirstCubePass ? sr::kPass4FlatLevel : cs::LevelFetchReturn(n);
        sub_822A5B80(ctx, base);  // Texture::GetSurfaceLevel
        return Low(ctx.r3);
    };
    auto create_surface = [&](const cameras::SurfaceRequest& s, uint32_t lr) {
        ctx.r3 = s.width;
        ctx.r4 = s.height;
        ctx.r5 = s.format;
        ctx.r6 = s.multisample;
        ctx.r7 = s.parameters;
        ctx.lr = lr;
        sub_822A5E28(ctx, base);  // Device::CreateSurface
        return Low(ctx.r3);
    };
    auto colour_surface = [&](const cameras::SurfaceRequest& s) {
        return create_surface(s, cs::OwnPassLookup(n) + sr::kColourAfterLookup);
    };
    auto depth_surface = [&](const cameras::SurfaceRequest& s) { return create_surface(s, cs::DepthSurfaceReturn(n)); };
    const cameras::SurfaceCalls calls{video_output,   render_target, make_render_target, cube_face,     release,
                                      lock,           unlock,        back_buffer,        depth_stencil, level_surface,
                                      colour_surface, depth_surface};
    cameras::SetUpSurfaces(base, frame.address(), pass, calls);
    return true;
}

void CameraPassReleaseSurfaces(PPCContext& ctx, uint8_t* base) {
    const uint32_t pass = Low(ctx.r3);
    bool depth_last = false;
    uint64_t release_result = 0;
    bool owns = false;
    {
        const GuestFrame frame(ctx, base, cs::kReleaseFrame, cs::kReleaseColourReturn);
        auto release = [&](uint32_t surface, uint32_t field) {
            Release(ctx, base, surface,
                    field == cp::kDepthSurface ? cs::kReleaseDepthReturn : cs::kReleaseColourReturn);
            depth_last = field == cp::kDepthSurface;
            release_result = ctx.r3;
        };
        owns = cameras::ReleaseSurfaces(base, pass, release);
    }
    if (owns) ctx.r3 = depth_last ? release_result : 0;  // else r3 is the pass as it came
}

}  // namespace hooks
