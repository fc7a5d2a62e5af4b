// Device::CreateFrameBuffers and Device::ApplyDisplayMode on the host: the
// display words take the fixed 1280 x 720 answers in place of the kernel's
// video mode; the buffers, the copy of the parameters and the gamma ramp are
// made as the title makes them.
#include "graphics/device_state/gamma.h"
#include "graphics/flags.h"
#include "graphics/video_output/device_setup.h"
#include "graphics/video_output/guest_calls.h"
#include "graphics/video_output/record.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace graphics::video_output {
namespace {

using guest::load_be;
using guest::store_be;
namespace pp = presentation;

// Guest addresses, since both creators are reached through CallByAddress rather than by symbol.
constexpr uint32_t kCreateTexture = 0x822A5D08u;
constexpr uint32_t kCreateSurface = 0x822A5E28u;

// Front-buffer formats: the two that name the default take it, a wide one
// its 8-bit partner.
constexpr uint32_t kDefaultFrontFormat = 0x28280106u;
constexpr uint32_t kDefaultFrontFormatAlias = 0x28280186u;
constexpr uint32_t kWideFrontFormat = 0x282801B6u;
constexpr uint32_t kWideFrontFormatMapped = 0x28280136u;
constexpr uint32_t kTiledDefaultFormat = 0x18280106u;
constexpr uint32_t kTiledWideFormat = 0x18280136u;
constexpr uint32_t kRingParameters = 96;  // the address CreateFrameBuffers hands on: parameters + 96

// Gamma kinds that take the piecewise-linear ramp.
constexpr uint32_t kGammaKindMask = 0x3F;
constexpr uint32_t kPiecewiseKindA = 7;
constexpr uint32_t kPiecewiseKindB = 54;
// The ramp starts 96 bytes into the frame, clear of the saved stack pointer at offset 0, which
// leaves 16 bytes above its end.
constexpr uint32_t kRampFrame = 112 + device_state::kGammaRampBytes;
constexpr uint32_t kRampInFrame = 96;

// Zero and 0x28280186 both give 0x28280106, and 0x282801B6 gives 0x28280136; any other format
// passes through unchanged.
uint32_t FrontBufferFormatOf(uint32_t requested) {
    if (requested == 0 || requested == kDefaultFrontFormatAlias) return kDefaultFrontFormat;
    if (requested == kWideFrontFormat) return kWideFrontFormatMapped;
    return requested;
}

// The width goes into two words. The fourth word is the caller's choice: CreateFrameBuffers passes
// one from the parameters, ApplyDisplayMode passes 0.
void StoreDisplayWords(uint8_t* base, uint32_t device, uint32_t fourth) {
    store_be<uint32_t>(base, device + setup::kDisplayWidth, pp::kScreenWidth);
    store_be<uint32_t>(base, device + setup::kDisplayHeight, pp::kScreenHeight);
    store_be<uint32_t>(base, device + setup::kDisplayWidth2, pp::kScreenWidth);
    store_be<uint32_t>(base, device + setup::kDisplayWord, fourth);
}

}  // namespace

// Each buffer is optional, and a refused one returns 0 at once. Words stored up to then, including
// the display words and earlier buffers, stay in the device record, while the parameter copy and
// the apply-mode bit are not reached.
uint32_t CreateFrameBuffers(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t params) {
    GuestFrame frame(ctx, base, 128);
    const uint32_t width = load_be<uint32_t>(base, params + pp::kWidth);
    const uint32_t height = load_be<uint32_t>(base, params + pp::kHeight);
    const uint32_t format = FrontBufferFormatOf(load_be<uint32_t>(base, params + pp::kFrontBufferFormat));
    StoreDisplayWords(base, device, load_be<uint32_t>(base, params + pp::kDisplayWord));

    if (load_be<uint32_t>(base, params + pp::kNoFrontBuffer) == 0) {
        // The eight arguments fill r3 to r10, so none has to go on the guest stack.
        const uint32_t texture =
            CallByAddress(ctx, base, kCreateTexture, 0x822ACEA0, {width, height, 1, 1, 0, format, 0, kFrontBufferType});
        if (texture == 0) return 0;
        store_be<uint32_t>(base, device + setup::kFrontBufferTexture, texture);
    }
    if (load_be<uint32_t>(base, params + pp::kNoBackBuffer) == 0) {
        const uint32_t surface = CallByAddress(
            ctx, base, kCreateSurface, 0x822ACEE0,
            {width, height, load_be<uint32_t>(base, params + pp::kBackBufferFormat),
             load_be<uint32_t>(base, params + pp::kMultisampleType), 0});
        if (surface == 0) return 0;
        store_be<uint32_t>(base, device + setup::kBackBufferSurface, surface);
        CallGuest(ctx, base, &sub_822A3D30, 0x822ACF00, {device, 0, surface});
    }
    if (load_be<uint32_t>(base, params + pp::kAutoDepthStencil) != 0) {
        // Takes the same width, height and multisample type as the back buffer, so the two
        // surfaces match; only the format differs.
        const uint32_t surface = CallByAddress(
            ctx, base, kCreateSurface, 0x822ACF30,
            {width, height, load_be<uint32_t>(base, params + pp::kDepthStencilFormat),
             load_be<uint32_t>(base, params + pp::kMultisampleType), 0});
        if (surface == 0) return 0;
        store_be<uint32_t>(base, device + setup::kDepthSurface, surface);
        CallGuest(ctx, base, &sub_822A4060, 0x822ACF50, {device, surface});
    }

    CallGuest(ctx, base, &sub_825A7410, 0x822ACF68,
              {device + setup::kPresentationCopy, params, record::kPresentationSize});
    // Only the device's copy gets this mapping: a requested 0x18280136 creates the texture with
    // that value but is recorded as 0x28280136. The caller's parameters are not changed.
    uint32_t copied_format = format;
    if (copied_format == kTiledWideFormat) copied_format = kWideFrontFormatMapped;
    if (copied_format == kTiledDefaultFormat) copied_format = kDefaultFrontFormat;
    // Must follow the copy: this word lies 0x40 bytes into the 124 copied, so an earlier store
    // would be overwritten by the requested format.
    store_be<uint32_t>(base, device + setup::kFrontBufferFormat, copied_format);

    // Receives an address inside the caller's parameters, not inside the device's copy.
    CallGuest(ctx, base, &sub_822B42D0, 0x822ACF90, {device, params + kRingParameters});
    const uint32_t flags = device + setup::kFlags39;
    // Read and written back with OR, so the other flags in this byte survive.
    store_be<uint8_t>(base, flags, load_be<uint8_t>(base, flags) | setup::kApplyModeBit);
    return 1;
}

// With apply at 0 the gamma ramp is left alone and only the display words are written.
void ApplyDisplayMode(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t params, uint32_t apply) {
    GuestFrame frame(ctx, base, kRampFrame);
    if (apply != 0) {
        const uint32_t ramp = frame.at(kRampInFrame);
        // The low six bits choose the ramp: 0x28280136 gives 54 and takes the piecewise one,
        // 0x28280106 gives 6 and takes the other.
        const uint32_t kind = load_be<uint32_t>(base, params + pp::kFrontBufferFormat) & kGammaKindMask;
        if (kind == kPiecewiseKindA || kind == kPiecewiseKindB) {
            CallGuest(ctx, base, &sub_822B0E60, 0x822AD0F0, {ramp});
            CallGuest(ctx, base, &sub_822A3AA8, 0x822AD100, {device, 0, ramp});
        } else {
            CallGuest(ctx, base, &sub_822B0E08, 0x822AD110, {ramp});
            // The native setter is tried only when its switch is on; if it is off, or the setter
            // returns false, the guest function receives the same ramp, so one of the two paths
            // handles it.
            const bool native = FLAGS_native_device_state_storage_().get() &&
                                device_state::SetGammaRamp(base, device, ramp);
            if (!native) CallGuest(ctx, base, &__imp__sub_822A3A20, 0x822AD120, {device, 0, ramp});
        }
    }
    // Runs whatever apply says, and replaces the fourth word that CreateFrameBuffers took from the
    // parameters with 0.
    StoreDisplayWords(base, device, 0);
}

}  // namespace graphics::video_output
