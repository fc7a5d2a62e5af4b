// The online layer's guest world: a guest image with the title's voice modes
// written from the shared scrambled set, recording bodies at the platform
// calls of the start-up and shutdown (each call logged by name in order), and
// a host model of the words the start-up leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/online_layer.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

// The runtime's own answers behind the stand-ins (support/stand_in.h).
extern "C" void __real_sub_822952B8(PPCContext& __restrict ctx, uint8_t* base);  // XamNotifyCreateListener
extern "C" void __real_sub_82459D50(PPCContext& __restrict ctx, uint8_t* base);  // XNetGetTitleXnAddr
extern "C" void __real_sub_82575B08(PPCContext& __restrict ctx, uint8_t* base);  // XOnlineStartup
extern "C" void __real_sub_82578C78(PPCContext& __restrict ctx, uint8_t* base);  // XHVCreateEngine

namespace online_layer_test {

namespace ol = online_layer;
namespace st = online_layer::state;
namespace si = online_layer::sign_in;
namespace vo = online_layer::voice;
namespace vp = online_layer::voice_params;
namespace fn = online_layer::fn;

inline constexpr uint32_t kPattern = 0xA5A5A5A5u;
// The handles the recording listener creation gives, one per call in turn.
inline constexpr uint32_t kFirstListener = 0x4C000011u;
inline constexpr uint32_t kEngine = 0x4E000040u;     // what the recording engine creation leaves
inline constexpr uint32_t kTick = 0x89ABCDEFu;       // the recording tick count's answer
inline constexpr uint32_t kComponent = 0x4A0C0010u;  // a game component interface

// One platform call as the recording bodies saw it.
struct PlatformCall {
    std::string name;
    uint32_t r3 = 0;
    bool operator==(const PlatformCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PlatformCall& call);

class OnlineLayer : public testing::Test {
protected:
    OnlineLayer();

    // Runs a translated function as a guest caller would; checks that the
    // stack, r31 and the return address come back.
    PPCContext Run(PPCFunc* function, uint32_t r3 = 0, uint32_t r4 = 0);

    // The title-address query answers 0 (still acquiring) `pending` times
    // before its answer 4.
    void AddressPendingFor(uint32_t pending) { address_pending_ = pending; }
    // Every word of the globals the start-up and shutdown touch (and the
    // words beside the cleared blocks) set to the pattern.
    void FillTouchedWords() const;

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    std::vector<std::string> CallNames() const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<PlatformCall> calls_;
    // The voice engine creation's parameter block and mode arrays as it found them.
    std::vector<uint32_t> params_, local_modes_, remote_modes_;
    uint32_t engine_out_ = 0, thread_handle_ = 0xDEADDEADu;
    uint32_t address_pending_ = 0, next_listener_ = kFirstListener;
};

// The host model: what Init leaves in the words it sets, given the listeners
// it was handed (sign-in, invitation, mute list) and the engine and tick.
struct StartedWords {
    uint32_t sign_in_listener, invite_listener, mute_listener, component, engine, tick;
};
void ExpectStarted(const test_support::GuestImage& image, const StartedWords& words);

}  // namespace online_layer_test
