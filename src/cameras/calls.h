// The records of callbacks by which the camera passes' natives call back
// into translated code or into code another switch chooses. An adapter
// fills every member for one call; each member sets the guest argument
// registers and the link register to the return address of the title's call
// it stands for, and calls the guest function by its callable name (so that
// another override may take the call). The return addresses are listed with
// each adapter.
#pragma once

#include <cstdint>

#include "cameras/callback_ref.h"

namespace cameras {

// The video output lookup: the application object at 0x8266D088, its
// virtual slot 7, then virtual slot 3 of the result; `i` is 0 for the first
// lookup of a call and non-zero for the second. Returns the video output.
using VideoOutputCall = CallbackRef<uint32_t(int i)>;

// CameraPasses::Init and CameraPasses::InitPasses.
struct PassesInitCalls {
    CallbackRef<void(uint32_t pass, uint32_t n, uint32_t word)> initPass;  // CameraPass::Init
    CallbackRef<void(uint32_t mode)> setMode;  // the translated CameraPasses::SetMode(1, mode)
    CallbackRef<void()> clearFlushMode;        // scalar mode, before the native mode step's field of view
};

// CameraPass::Init.
struct PassInitCalls {
    CallbackRef<void()> construct;  // Camera::Camera on the pass
    VideoOutputCall videoOutput;
    CallbackRef<void()> update;         // CameraPass::Update on the pass
    CallbackRef<void()> setUpSurfaces;  // CameraPass::SetUpSurfaces on the pass
};

// The graphics layer's calls of the surface and render-target natives: each
// member sets the registers the title's call sets (and no others), the
// return address of that call, and calls the function by its callable name,
// so that the graphics layer's overrides take it; results come back in r3.
struct TextureRequest {  // Device::CreateTexture's r3 to r10
    uint32_t width, height, r5, r6, r7, format, r9, type;
};
struct SurfaceRequest {  // Device::CreateSurface's r3 to r7
    uint32_t width, height, format, multisample, parameters;
};
using LockCall = CallbackRef<uint32_t(uint32_t videoOutput)>;                     // VideoOutput::LockDevice
using UnlockCall = CallbackRef<void(uint32_t videoOutput, uint32_t deviceWord)>;  // VideoOutput::UnlockDevice

// CameraPass::SetUpSurfaces.
struct SurfaceCalls {
    VideoOutputCall videoOutput;
    CallbackRef<uint32_t(uint32_t index)> renderTarget;  // CameraPasses::RenderTarget
    CallbackRef<void(uint32_t index)> makeRenderTarget;  // CameraPasses::MakeRenderTarget
    CallbackRef<uint32_t(uint32_t texture, uint32_t face)> cubeFace;  // CubeTexture::GetCubeMapSurface, level 0
    CallbackRef<void()> release;  // CameraPass::ReleaseSurfaces on the pass
    LockCall lock;
    UnlockCall unlock;
    CallbackRef<uint32_t(uint32_t device)> backBuffer;    // Device::GetRenderTarget(device, 0)
    CallbackRef<uint32_t(uint32_t device)> depthStencil;  // Device::GetDepthStencilSurface
    CallbackRef<uint32_t(uint32_t texture)> levelSurface;  // Texture::GetSurfaceLevel(texture, 0)
    CallbackRef<uint32_t(const SurfaceRequest&)> colourSurface;  // Device::CreateSurface
    CallbackRef<uint32_t(const SurfaceRequest&)> depthSurface;   // Device::CreateSurface
};

// CameraPasses::MakeRenderTarget.
struct DeviceCalls {
    VideoOutputCall videoOutput;
    CallbackRef<uint32_t(uint32_t index)> renderTarget;  // CameraPasses::RenderTarget
    CallbackRef<void(uint32_t texture)> release;         // Resource::Release
    LockCall lock;
    UnlockCall unlock;
    CallbackRef<uint32_t(const TextureRequest&)> createTexture;  // Device::CreateTexture
};

}  // namespace cameras
