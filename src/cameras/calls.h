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
};

// CameraPass::Init.
struct PassInitCalls {
    CallbackRef<void()> construct;  // Camera::Camera on the pass
    VideoOutputCall videoOutput;
    CallbackRef<void()> update;         // CameraPass::Update on the pass
    CallbackRef<void()> setUpSurfaces;  // CameraPass::SetUpSurfaces on the pass
};

// CameraPass::SetUpSurfaces.
struct SurfaceCalls {
    VideoOutputCall videoOutput;
    CallbackRef<uint32_t(uint32_t index)> renderTarget;  // CameraPasses::RenderTarget
    CallbackRef<void(uint32_t index)> makeRenderTarget;  // CameraPasses::MakeRenderTarget
    CallbackRef<uint32_t(uint32_t texture, uint32_t face)> cubeFace;  // CubeTexture::GetCubeMapSurface, level 0
    CallbackRef<void()> release;  // CameraPass::ReleaseSurfaces on the pass
};

// CameraPasses::MakeRenderTarget.
struct DeviceCalls {
    VideoOutputCall videoOutput;
    CallbackRef<uint32_t(uint32_t index)> renderTarget;  // CameraPasses::RenderTarget
    CallbackRef<void(uint32_t texture)> release;         // Resource::Release
};

}  // namespace cameras
