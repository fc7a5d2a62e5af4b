// Device::Swap on the host: the front buffer's header kept in the device, a
// display mode asked for at creation applied once, the fence bookkeeping of
// the title's swap; the frame itself reaches the screen through the native
// renderer, not the kernel.
#include "graphics/video_output/device_setup.h"
#include "graphics/video_output/guest_calls.h"
#include "graphics/device_state/register_shadow.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace graphics::video_output {
namespace {

using guest::load_be;
using guest::store_be;

void ClearBit(uint8_t* base, uint32_t at, uint8_t bit) { store_be<uint8_t>(base, at, load_be<uint8_t>(base, at) & ~bit); }

}  // namespace

void Swap(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t front_buffer) {
    GuestFrame frame(ctx, base, 112);
    CallGuest(ctx, base, &sub_825A7410, 0x822A08D8,
              {device + setup::kFrontBufferHeader, front_buffer, setup::kFrontBufferHeaderSize});
    if ((load_be<uint8_t>(base, device + setup::kFlags39) & setup::kApplyModeBit) != 0) {
        ApplyDisplayMode(ctx, base, device, device + setup::kPresentationCopy, 1);
        ClearBit(base, device + setup::kFlags39, setup::kApplyModeBit);
    }
    if ((load_be<uint8_t>(base, device + setup::kFlags3A) & setup::kClearSwapWordsBit) != 0) {
        for (uint32_t i = 0; i < setup::kSwapWordCount; ++i) store_be<uint32_t>(base, device + setup::kSwapWords + 4 * i, 0);
        ClearBit(base, device + setup::kFlags3A, setup::kClearSwapWordsBit);
    }
    ClearBit(base, device + setup::kFlags3B, setup::kFlags3BBit);
    const uint32_t fence = load_be<uint32_t>(base, device + device_state::kCurrentFence);
    CallGuest(ctx, base, &sub_8229EF48, 0x822A0980, {device});
    CallGuest(ctx, base, &sub_8229EC00, 0x822A0994, {device, load_be<uint32_t>(base, device + setup::kRingWord) >> 2});
    ClearBit(base, device + setup::kFlags39, setup::kSwapBusyBit);
    store_be<uint32_t>(base, device + setup::kFenceBeforeSwap, load_be<uint32_t>(base, device + setup::kFenceAtSwap));
    store_be<uint32_t>(base, device + setup::kFenceAtSwap, fence);
    CallGuest(ctx, base, &sub_822A3B90, 0x822A09B8, {device, 0});
}

}  // namespace graphics::video_output
