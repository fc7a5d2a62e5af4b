// VideoOutput::CreateDevice on the host: the title's steps in its order with
// its values, without asking the kernel for the video mode (the record's
// video mode stays zero), with the native heap, resource and state functions
// where their switches allow and the title's otherwise.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "c_runtime/flags.h"
#include "graphics/device_state/blend_states.h"
#include "graphics/device_state/render_states.h"
#include "graphics/flags.h"
#include "graphics/video_output/device_setup.h"
#include "graphics/video_output/guest_calls.h"
#include "graphics/video_output/record.h"
#include "guest/byte_order.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace graphics::video_output {
namespace {

using guest::load_be;
using guest::store_be;
namespace pp = presentation;

// Fills the presentation parameters of a video output in guest memory, allocates the two rings
// they name, and has the title's function create the device from them. It then makes the front
// buffers, sets the device's first state and its vertical blank callback, and stores the
// title-safe rectangle. The parameters must be complete before the creation call, which gets their
// guest address. Later steps read width and height back from that block, so they follow whatever
// it holds after the call. Where a switch picks a native function or the title's, both sides are
// given the same values.
constexpr uint32_t kCreateTexture = 0x822A5D08u;
constexpr uint32_t kOnVerticalBlank = 0x8258D4D8u;
constexpr uint32_t kAnyAddress = 0xFFFFFFFFu;
constexpr uint32_t kRingProtection = 0x404;         // read-write, write-combined
constexpr uint32_t kLargePages = 0x20000000u;
constexpr uint32_t kZFuncGreaterEqual = 6;
constexpr uint32_t kDeviceTypeHardware = 1;
constexpr uint32_t kFrame = 128;
// Six 4-byte words take offsets 80 to 103, inside the 128-byte frame; a larger record needs a
// larger frame.
constexpr uint32_t kViewportRecord = 80;            // in the frame: X, Y, width, height, near, far
constexpr float kSafeMargin = 0.05f;
constexpr float kSafeFar = 0.95f;

// The requested presentation interval's swap interval; -1 leaves the word.
int SwapIntervalOf(uint32_t requested) {
    // Requests 0 and 1 both give 1, and 4 gives 3. A request of 3 has no case and gives -1.
    switch (requested) {
        case pp::kImmediateInterval: return 0;
        case 0: return 1;
        case 1: return 1;
        case 2: return 2;
        case 4: return 3;
        default: return -1;
    }
}

// Both sides ask for the same size, address and protection; site matters only to the title's
// allocator call.
uint32_t AllocateRing(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t protection, uint32_t site) {
    if (memory::NativeHeapActive()) return memory::AllocPhysical(size, 0, kAnyAddress, 0, protection);
    return CallGuest(ctx, base, &sub_82296550, site, {size, 0, kAnyAddress, 0, protection});
}

// One side of the title-safe rectangle: the lower edge and the extent of
// trunc(size x 0.05) and trunc(size x 0.95).
struct Span {
    int32_t start, extent;
};
// A size of 1280 gives edges 64 and 1216, so start 64 and extent 1152; 720 gives 36 and 648. The
// extent is the distance between the two truncated edges, not 90 percent of the size worked out on
// its own.
Span SafeSpan(uint32_t size) {
    const float extent = static_cast<float>(size);
    const auto a = static_cast<int32_t>(std::trunc(extent * kSafeMargin));
    const auto b = static_cast<int32_t>(std::trunc(extent * kSafeFar));
    return {a < b ? a : b, std::abs(b - a)};
}

}  // namespace

// Returns the guest address of the device, or 0 when the creation call fails.
uint32_t CreateDevice(PPCContext& ctx, uint8_t* base, uint32_t video_output, uint32_t requested_interval) {
    // The viewport record is passed to the title's function by guest address, so it has to live in
    // guest memory and not in a host local.
    GuestFrame frame(ctx, base, kFrame);
    const uint32_t params = video_output + record::kPresentation;

    // Both blocks are cleared before any field is stored; clearing the parameters later would wipe
    // the values below. Parameter words that get no store stay zero.
    std::memset(base + video_output + record::kVideoMode, 0, record::kVideoModeSize);
    if (FLAGS_native_c_runtime_storage_().get()) {
        std::memset(base + params, 0, record::kPresentationSize);
    } else {
        CallGuest(ctx, base, &sub_825A71D0, 0x8258D5B0, {params, 0, record::kPresentationSize});
    }
    store_be<uint32_t>(base, params + pp::kWidth, pp::kScreenWidth);
    store_be<uint32_t>(base, params + pp::kHeight, pp::kScreenHeight);
    store_be<uint32_t>(base, params + pp::kBackBufferFormat, pp::kBackBufferFormatValue);
    store_be<uint32_t>(base, params + pp::kBackBufferCount, 0);
    store_be<uint32_t>(base, params + pp::kMultisampleType, 0);
    store_be<uint32_t>(base, params + pp::kSwapEffect, 1);
    store_be<uint32_t>(base, params + pp::kAutoDepthStencil, 1);
    store_be<uint32_t>(base, params + pp::kDepthStencilFormat, pp::kDepthStencilFormatValue);
    // The device is always given the immediate interval; the requested one goes into the record's
    // swap interval instead.
    store_be<uint32_t>(base, params + pp::kPresentationInterval, pp::kImmediateInterval);
    store_be<uint32_t>(base, params + pp::kNoFrontBuffer, 1);

    // An unknown request leaves the word as it was, since -1 stored as unsigned would read as
    // 0xFFFFFFFF.
    if (const int interval = SwapIntervalOf(requested_interval); interval >= 0) {
        store_be<uint32_t>(base, video_output + record::kSwapInterval, static_cast<uint32_t>(interval));
    }

    uint32_t large_pages = kLargePages;
    // Affects the secondary ring only: its protection is 0x20000404 when the switch word is zero
    // and 0x404 otherwise. The primary ring gets 0x404 either way.
    if (load_be<uint32_t>(base, memory::kPhysicalProtectionSwitch) != 0) large_pages = 0;
    const uint32_t primary = AllocateRing(ctx, base, pp::kPrimaryRingBytes, kRingProtection, 0x8258D624);
    const uint32_t secondary =
        AllocateRing(ctx, base, pp::kSecondaryRingBytes, kRingProtection | large_pages, 0x8258D64C);
    store_be<uint32_t>(base, params + pp::kRingFlags, 0);
    store_be<uint32_t>(base, params + pp::kPrimaryRingSize, pp::kPrimaryRingBytes);
    store_be<uint32_t>(base, params + pp::kPrimaryRing, primary);
    store_be<uint32_t>(base, params + pp::kSecondaryRingSize, pp::kSecondaryRingBytes);
    store_be<uint32_t>(base, params + pp::kSecondaryRing, secondary);
    store_be<uint32_t>(base, params + pp::kRingSegments, pp::kRingSegmentCount);

    // The last argument is the address of the record's device word, which is where the steps below
    // read the new device from.
    const uint32_t status = CallGuest(ctx, base, &sub_8229DB38, 0x8258D6A4,
                                      {0, kDeviceTypeHardware, 0, 0, params, video_output + record::kDevice});
    // Failure is the sign bit, so the cast matters: 0x80004005 is negative as a signed value but
    // would never be below zero as an unsigned one. The device word is cleared so that the record
    // names no device after a failure.
    if (static_cast<int32_t>(status) < 0) {
        store_be<uint32_t>(base, video_output + record::kDevice, 0);
        return 0;
    }
    store_be<uint32_t>(base, video_output + record::kWidth, load_be<uint32_t>(base, params + pp::kWidth));
    store_be<uint32_t>(base, video_output + record::kHeight, load_be<uint32_t>(base, params + pp::kHeight));

    // The two textures are stored 4 bytes apart in the record, and the call sites passed are
    // 0x8258D6E0 and 0x8258D708.
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t texture =
            CallByAddress(ctx, base, kCreateTexture, 0x8258D6E0 + 0x28 * i,
                          {load_be<uint32_t>(base, params + pp::kWidth), load_be<uint32_t>(base, params + pp::kHeight), 1,
                           1, 0, kFrontBufferFormat, 0, kFrontBufferType});
        store_be<uint32_t>(base, video_output + record::kFrontBuffers + 4 * i, texture);
    }

    const uint32_t device = load_be<uint32_t>(base, video_output + record::kDevice);
    // The z-function and the colour writes of targets 1 to 3: the native
    // setters under the state switch, the title's setters without it.
    const bool native_state = FLAGS_native_device_state_storage_().get();
    if (native_state) {
        device_state::SetZFunc(base, device, kZFuncGreaterEqual);
    } else {
        CallGuest(ctx, base, &sub_822A1950, 0x8258D718, {device, kZFuncGreaterEqual});
    }
    // The first four words are integers and the last two floats; the depth range is 0 to 1 over
    // the full width and height.
    const uint32_t viewport = frame.at(kViewportRecord);
    store_be<uint32_t>(base, viewport, 0);
    store_be<uint32_t>(base, viewport + 4, 0);
    store_be<uint32_t>(base, viewport + 8, load_be<uint32_t>(base, params + pp::kWidth));
    store_be<uint32_t>(base, viewport + 12, load_be<uint32_t>(base, params + pp::kHeight));
    store_be<float>(base, viewport + 16, 0.0f);
    store_be<float>(base, viewport + 20, 1.0f);
    CallGuest(ctx, base, &sub_822A3518, 0x8258D74C, {device, viewport});
    // These four calls go to the title's functions under either setting of the state switch,
    // between the viewport and the colour writes.
    CallGuest(ctx, base, &sub_822A2480, 0x8258D75C, {device, 1});
    CallGuest(ctx, base, &sub_822A2530, 0x8258D76C, {device, 1});
    CallGuest(ctx, base, &sub_822A25E0, 0x8258D77C, {device, 1});
    CallGuest(ctx, base, &sub_822A2690, 0x8258D78C, {device, 1});
    if (native_state) {
        device_state::SetColorWriteEnable1(base, device, 0);
        device_state::SetColorWriteEnable2(base, device, 0);
        device_state::SetColorWriteEnable3(base, device, 0);
    } else {
        CallGuest(ctx, base, &sub_822A1EE8, 0x8258D798, {device, 0});
        CallGuest(ctx, base, &sub_822A1F20, 0x8258D7A4, {device, 0});
        CallGuest(ctx, base, &sub_822A1F58, 0x8258D7B0, {device, 0});
    }

    // The callback is passed as a guest address, a plain number, and is not called here.
    CallGuest(ctx, base, &sub_8229DA20, 0x8258D7C4, {device, kOnVerticalBlank});

    // Computed from the stored size, so the rectangle matches the width and height copied into the
    // record above.
    const Span across = SafeSpan(load_be<uint32_t>(base, params + pp::kWidth));
    const Span down = SafeSpan(load_be<uint32_t>(base, params + pp::kHeight));
    store_be<int32_t>(base, video_output + record::kSafeLeft, across.start);
    store_be<int32_t>(base, video_output + record::kSafeTop, down.start);
    store_be<int32_t>(base, video_output + record::kSafeWidth, across.extent);
    store_be<int32_t>(base, video_output + record::kSafeHeight, down.extent);
    return load_be<uint32_t>(base, video_output + record::kDevice);
}

}  // namespace graphics::video_output
