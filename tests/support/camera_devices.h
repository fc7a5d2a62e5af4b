// Recording fakes of the graphics layer's device calls and the video
// output's device lock, as the camera passes meet them. Construct one
// CameraDevices on the FakeCallees of a run; it binds, as bodies (on the
// camera suites' stand-ins, and on the unbuilt cube-face lookup):
//
//   Resource::Release        r3 object          -> r3 = the image's release count so far (1, 2, ...);
//                                                  a released fake object counts it in its +40
//   Device::CreateTexture    r3..r10            -> a texture of its own (kTextures + 64 k)
//   Device::CreateSurface    r3..r7             -> a 48-byte surface header (kSurfaces + 64 k)
//   Device::GetRenderTarget  r3 device, r4 i    -> a surface of its own (kBackBuffers + 64 k)
//   Device::GetDepthStencilSurface r3 device    -> a surface of its own (kDepthStencils + 64 k)
//   Texture::GetSurfaceLevel r3 texture, r4 l   -> a surface of its own (kLevelSurfaces + 64 k)
//   CubeTexture::GetCubeMapSurface r3, r4 face, r5 level -> a surface of its own (kCubeFaces + 64 k)
//   VideoOutput::LockDevice  r3 video output    -> r3 = kLockedDevice; the lock depth + 1
//   VideoOutput::UnlockDevice r3, r4 word       -> the word at r4 cleared; the lock depth - 1
//
// where k counts the calls of that function in the image. Every object a
// fake makes is a zeroed 64-byte block holding what it was made from, so
// that a comparison of guest memory covers the arguments the call logs do
// not (r8 to r10, the surface parameter record):
//
//   texture: +0 r3 width, +4 r4 height, +8 r5, +12 r6, +16 r7, +20 r8 format, +24 r9, +28 r10 type
//   surface: +0 r3 width, +4 r4 height, +8 r5 format, +12 r6 multisample,
//            +16 .. +27 the 12-byte parameter record at r7 as it was at the call,
//            +44 its EDRAM size in bytes (SetSurfaceSizes, else the whole tiles
//            its pixels take at 4 bytes a sample)
//   others:  +0 r3, +4 r4, +8 r5, as far as they take arguments (GetRenderTarget
//            r3 and r4, GetDepthStencilSurface r3, GetSurfaceLevel r3 and r4,
//            GetCubeMapSurface r3 to r5); the rest 0
//   all:     +36 the lock depth when it was made, +40 the times it was released
//
// The fakes keep their counts in guest memory (kDeviceState), so two copies
// of one image answer alike: run each form on its own copy with its own
// FakeCallees and CameraDevices, and the addresses agree.
#pragma once

#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support::camera {

namespace device_fn {
inline constexpr uint32_t kRelease = 0x822A67B0u;          // Resource::Release
inline constexpr uint32_t kCreateTexture = 0x822A5D08u;    // Device::CreateTexture
inline constexpr uint32_t kCreateSurface = 0x822A5E28u;    // Device::CreateSurface
inline constexpr uint32_t kGetRenderTarget = 0x822A3998u;  // Device::GetRenderTarget
inline constexpr uint32_t kGetDepthStencil = 0x822A39E0u;  // Device::GetDepthStencilSurface
inline constexpr uint32_t kGetSurfaceLevel = 0x822A5B80u;  // Texture::GetSurfaceLevel
inline constexpr uint32_t kGetCubeMapSurface = 0x822A5C50u;  // CubeTexture::GetCubeMapSurface
inline constexpr uint32_t kLockDevice = 0x8258D8C8u;       // VideoOutput::LockDevice
inline constexpr uint32_t kUnlockDevice = 0x8258D908u;     // VideoOutput::UnlockDevice
}  // namespace device_fn

// Every device function, in the order above.
inline constexpr uint32_t kDeviceFunctions[] = {
    device_fn::kRelease,          device_fn::kCreateTexture,    device_fn::kCreateSurface,
    device_fn::kGetRenderTarget,  device_fn::kGetDepthStencil,  device_fn::kGetSurfaceLevel,
    device_fn::kGetCubeMapSurface, device_fn::kLockDevice,      device_fn::kUnlockDevice};

// Where the fakes live (free space of the camera image).
inline constexpr uint32_t kLockedDevice = 0x46000000u;  // what LockDevice answers
inline constexpr uint32_t kDeviceState = 0x46000100u;   // u32 call counts, one per function; then the lock depth
inline constexpr uint32_t kLockDepthWord = kDeviceState + 4 * std::size(kDeviceFunctions);
inline constexpr uint32_t kReleaseCountWord = kLockDepthWord + 4;
inline constexpr uint32_t kTextures = 0x46100000u;
inline constexpr uint32_t kSurfaces = 0x46200000u;
inline constexpr uint32_t kBackBuffers = 0x46300000u;
inline constexpr uint32_t kDepthStencils = 0x46400000u;
inline constexpr uint32_t kLevelSurfaces = 0x46500000u;
inline constexpr uint32_t kCubeFaces = 0x46600000u;
inline constexpr uint32_t kObjectsEnd = 0x46700000u;
inline constexpr uint32_t kObjectStride = 64;
inline constexpr uint32_t kRangeSize = 0x100000u;

// The words of a fake object.
inline constexpr uint32_t kObjectArg0 = 0;
inline constexpr uint32_t kObjectArg1 = 4;
inline constexpr uint32_t kObjectArg2 = 8;
inline constexpr uint32_t kTextureFormat = 20;
inline constexpr uint32_t kTextureType = 28;
inline constexpr uint32_t kSurfaceMultisample = 12;
inline constexpr uint32_t kSurfaceParameters = 16;  // 12 bytes: EDRAM base, hierarchical-Z base, exponent bias
inline constexpr uint32_t kSurfaceEdramSize = 44;   // what the title reads
inline constexpr uint32_t kMadeUnderLock = 36;      // the lock depth at the call
inline constexpr uint32_t kReleasedTimes = 40;
inline constexpr uint32_t kEdramTile = 5120;

// The k-th object (0-based) a function's fake makes.
inline constexpr uint32_t ObjectAt(uint32_t range, uint32_t k) { return range + kObjectStride * k; }

class CameraDevices {
public:
    explicit CameraDevices(FakeCallees& fakes);

    // The EDRAM sizes the CreateSurface calls write into +44, the k-th call
    // sizes[k]; later calls take the default.
    void SetSurfaceSizes(std::vector<uint32_t> sizes) { surface_sizes_ = std::move(sizes); }
    // The call-th call (0-based) of `function` makes nothing and answers 0.
    void Fail(uint32_t function, uint32_t call) { failures_.insert({function, call}); }

    // How often `function` was called in this image.
    static uint32_t Calls(const GuestImage& image, uint32_t function);

private:
    uint32_t Take(uint8_t* base, uint32_t function) const;  // this call's number, counted
    bool Fails(uint32_t function, uint32_t call) const { return failures_.count({function, call}) != 0; }

    std::vector<uint32_t> surface_sizes_;
    std::set<std::pair<uint32_t, uint32_t>> failures_;
};

// What a surface of `width` x `height` with the multisample type takes of
// EDRAM when no size is scripted: whole tiles at 4 bytes a sample.
uint32_t DefaultEdramSize(uint32_t width, uint32_t height, uint32_t multisample);

}  // namespace test_support::camera
