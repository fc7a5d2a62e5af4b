// Device::Initialize on the host: the title's set-up of a new device record in
// its order with its values, without the GPU engines' start-up, the console
// settings and the video-link check the kernel answered; the default state
// and the dirty-all natively under the state switch.
#include "engine_sync/primitives.h"
#include "graphics/device_state/default_state.h"
#include "graphics/flags.h"
#include "graphics/resource_creation/creation.h"
#include "graphics/video_output/device_setup.h"
#include "graphics/video_output/guest_calls.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "hooks/device_state_calls.h"
#include "qel_pch.h"

namespace graphics::video_output {
namespace {

using guest::load_be;
using guest::store_be;

constexpr uint32_t kRingParameters = 72;         // in the presentation parameters
constexpr uint32_t kVideoWordsUnset = 0xFFFFFFFFu;
constexpr uint32_t kDebugTextAtStart = 0x820141C8u;
constexpr uint32_t kDebugTextFailedCheck = 0x82014180u;

void SetBit(uint8_t* base, uint32_t at, uint8_t bit) { store_be<uint8_t>(base, at, load_be<uint8_t>(base, at) | bit); }

}  // namespace

uint32_t Initialize(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t params) {
    GuestFrame frame(ctx, base, 112);
    if (CallGuest(ctx, base, &sub_822AD228, 0x822AD2BC, {device}) == 0) return 0;

    engine_sync::CriticalSectionInit(base, device + setup::kCriticalSectionA);
    engine_sync::CriticalSectionInit(base, device + setup::kCriticalSectionB);
    SetBit(base, device + setup::kFlags3A, setup::kInitialisedBit);
    store_be<uint32_t>(base, load_be<uint32_t>(base, kCurrentDeviceWordAddress), device);
    store_be<uint32_t>(base, device + setup::kModeWord, setup::kModeWordValue);

    if (CreateRingBuffers(ctx, base, device, params + kRingParameters) != 0) return 0;
    if (CallGuest(ctx, base, &sub_822B6D70, 0x822AD334, {device}) == 0) return 0;

    store_be<uint32_t>(base, device + setup::kVideoWordA, kVideoWordsUnset);
    store_be<uint32_t>(base, device + setup::kVideoWordB, kVideoWordsUnset);
    CallGuest(ctx, base, &sub_822AC2A0, 0x822AD354, {device});

    if (CreateFrameBuffers(ctx, base, device, params) == 0) return 0;

    if (FLAGS_native_device_state_storage_().get()) {
        // Entered in scalar mode, as every state adapter enters its native.
        guest::ClearFlushMode(ctx);
        const hooks::DeviceStateCalls calls(ctx, base, device);
        device_state::SetDefaultState(base, device, calls);
    } else {
        CallGuest(ctx, base, &sub_822ACB90, 0x822AD374, {device});
    }

    CallGuest(ctx, base, &sub_82297790, 0x822AD384, {0, graphics::kDataFreeAttributes});
    CallGuest(ctx, base, &sub_8229EF48, 0x822AD38C, {device});
    store_be<uint32_t>(base, device + setup::kTimerFrequency, setup::kTimerFrequencyBits);
    store_be<uint32_t>(base, device + setup::kTimerPeriod, setup::kTimerPeriodBits);
    CallGuest(ctx, base, &sub_822B1E70, 0x822AD3B0, {device});
    CallGuest(ctx, base, &sub_822A3B90, 0x822AD3BC, {device, 0});

    if (load_be<uint32_t>(base, kDebugPrintSwitch) != 0) {
        CallGuest(ctx, base, &sub_822AC530, 0x822AD3D4, {kDebugTextAtStart});
    }
    if (CallGuest(ctx, base, &sub_822B43C0, 0x822AD3E0, {device}) == 0) {
        CallGuest(ctx, base, &sub_822AC530, 0x822AD3F0, {kDebugTextFailedCheck});
    }
    return 1;
}

}  // namespace graphics::video_output
