// The video output's front-buffer resolve: the renderer hears of the
// video output's device and the front-buffer texture about to be shown, then
// the title's routine runs and resolves into that texture.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/wrappers/outside_calls.h"
#include "graphics/wrappers/renderer_entry.h"
#include "graphics/wrappers/replay_position.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kResolve = 0x822AFA58u;
constexpr uint32_t kOutput = test_support::kScratch + 0x1000u;
constexpr uint32_t kDevice = test_support::kScratch + 0x20000u;
constexpr uint32_t kFrontBuffer0 = test_support::kScratch + 0x30000u;
constexpr uint32_t kFrontBuffer1 = test_support::kScratch + 0x30100u;
// The title's clear depth constant, which its routine passes to the resolve.
constexpr uint32_t kClearDepthConstant = 0x82000A34u;

struct Event {
    std::string what;
    uint32_t device;
    uint32_t texture;
    bool operator==(const Event&) const = default;
};
std::vector<Event>* g_events = nullptr;

class FrontBufferOverrideTest : public testing::Test {
protected:
    FrontBufferOverrideTest() {
        native::ResetReplayPosition();
        native::ResetOutsideCalls();
        g_events = &events_;
        native::RendererEntry().front_buffer_resolve = [](uint8_t*, uint32_t device, uint32_t texture) {
            g_events->push_back({"renderer", device, texture});
        };
        fakes_.BindBody(kResolve, [](PPCContext& ctx, uint8_t*) {
            g_events->push_back({"resolve", static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r6)});
        });
        image_.Write<uint32_t>(kOutput + 0x8C, kDevice);
        image_.Write<uint32_t>(kOutput + 0x110, kFrontBuffer0);
        image_.Write<uint32_t>(kOutput + 0x114, kFrontBuffer1);
        image_.Write<uint32_t>(kClearDepthConstant, std::bit_cast<uint32_t>(0.625f));
    }
    ~FrontBufferOverrideTest() override {
        native::ResetRendererEntry();
        native::ResetOutsideCalls();
        g_events = nullptr;
    }

    void ResolveFrontBuffer() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kOutput;
        sub_8258D998(ctx, image_.base());
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<Event> events_;
};

TEST_F(FrontBufferOverrideTest, TellsTheRendererOfTheCurrentFrontBufferThenRunsTheTitlesResolve) {
    for (uint32_t index : {1u, 0u}) {
        events_.clear();
        image_.Write<uint32_t>(kOutput + 0x10C, index);
        ResolveFrontBuffer();
        const uint32_t texture = index == 1 ? kFrontBuffer1 : kFrontBuffer0;
        EXPECT_EQ(events_, (std::vector<Event>{{"renderer", kDevice, texture}, {"resolve", kDevice, texture}}))
            << "front buffer " << index;
    }
}

TEST_F(FrontBufferOverrideTest, TheTitlesResolveGetsItsOwnClearDepthAndNoClear) {
    image_.Write<uint32_t>(kOutput + 0x10C, 0);
    ResolveFrontBuffer();
    const auto calls = fakes_.CallsTo(kResolve);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 0u);  // no clear flags
    EXPECT_EQ(calls[0].at_entry.f1, 0.625);
    // The title resolves outside the command list: the Resolve override
    // notes that call site once, however many frames follow.
    ResolveFrontBuffer();
    EXPECT_EQ(native::OutsideCallsSeen(), 1u);
}

TEST_F(FrontBufferOverrideTest, WithNoRendererInstalledTheTitlesResolveStillRuns) {
    native::ResetRendererEntry();
    image_.Write<uint32_t>(kOutput + 0x10C, 1);
    ResolveFrontBuffer();
    EXPECT_EQ(events_, (std::vector<Event>{{"resolve", kDevice, kFrontBuffer1}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
