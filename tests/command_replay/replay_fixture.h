// A guest image set up as the bucket replay leaves it for the executors: the
// published device, drawer state and captured targets, the device's tables of
// render-state and sampler-state setters pointing at recording fakes, and
// recording stand-ins at every device setter the state executors call. The
// getters answer values of their own so that a copied constant shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/command_replay.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/platform_call_log.h"
#include "support/render_recording.h"

namespace command_replay_test {

namespace cr = command_replay;
using test_support::PlatformCall;

inline constexpr uint32_t kDevice = test_support::kScratch + 0x10000u;
inline constexpr uint32_t kOtherDevice = test_support::kScratch + 0x20000u;
inline constexpr uint32_t kDrawerStateBlock = test_support::kScratch + 0x3000u;
inline constexpr uint32_t kCaptured = test_support::kScratch + 0x3100u;
inline constexpr uint32_t kCommands = test_support::kScratch + 0x5000u;

// Fake setters of the device's tables (any free code address will do).
inline constexpr uint32_t kRenderStateSetterA = 0x82FE0000u;
inline constexpr uint32_t kRenderStateSetterB = 0x82FE0010u;
inline constexpr uint32_t kSamplerStateSetter = 0x82FE0020u;
inline constexpr uint32_t kStateA = 0x10, kStateB = 0x5C, kSamplerState = 0x24;

// The device setters.
inline constexpr uint32_t kSetBlendControl = 0x822A3B30u;
inline constexpr uint32_t kSetTexture = 0x822A6008u;
inline constexpr uint32_t kBindVertexShader = 0x822A8958u;
inline constexpr uint32_t kSetPixelShader = 0x822A8618u;
inline constexpr uint32_t kSetVertexDeclaration = 0x822A8960u;
inline constexpr uint32_t kSetStreamSource = 0x822A3758u;
inline constexpr uint32_t kSetIndices = 0x822A3908u;
inline constexpr uint32_t kRelease = 0x822A67B0u;
inline constexpr uint32_t kSetRenderTarget = 0x822A3D30u;
inline constexpr uint32_t kSetDepthStencil = 0x822A4060u;
inline constexpr uint32_t kSetViewport = 0x822A3518u;
inline constexpr uint32_t kScissorTestEnable = 0x822A3D20u;
inline constexpr uint32_t kSetScissorRect = 0x822A3450u;
inline constexpr uint32_t kGetViewport = 0x822A3740u;
inline constexpr uint32_t kGetRenderTarget = 0x822A3998u;
inline constexpr uint32_t kGetDepthStencil = 0x822A39E0u;

// What the getters answer: render target i is kGotTarget + i.
inline constexpr uint32_t kGotTarget = 0x4ABC0100u;
inline constexpr uint32_t kGotDepthStencil = 0x4ABC0200u;

// The surfaces the captured targets hold: render target i is kCapturedTarget + 16 i.
inline constexpr uint32_t kCapturedTarget = 0x4D000000u;
inline constexpr uint32_t kCapturedDepthStencil = 0x4D0000F0u;

class ReplayFixture : public testing::Test {
protected:
    ReplayFixture() {
        cr::RestartReplayReports();
        image_.Write<uint32_t>(cr::kReplayDevice, kDevice);
        image_.Write<uint32_t>(cr::kDrawerState, kDrawerStateBlock);
        image_.Write<uint32_t>(cr::kCapturedTargets, kCaptured);
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(kCaptured + 4 * i, kCapturedTarget + 16 * i);
        image_.Write<uint32_t>(kCaptured + cr::kCapturedDepthStencil, kCapturedDepthStencil);
        for (uint32_t device : {kDevice, kOtherDevice}) {
            image_.Write<uint32_t>(device + 0x38 + kStateA, kRenderStateSetterA);
            image_.Write<uint32_t>(device + 0x38 + kStateB, kRenderStateSetterB);
            image_.Write<uint32_t>(device + 0x1B8 + kSamplerState, kSamplerStateSetter);
        }
        fakes_.Bind(kRenderStateSetterA, log_.Recording(kRenderStateSetterA, 2));
        fakes_.Bind(kRenderStateSetterB, log_.Recording(kRenderStateSetterB, 2));
        fakes_.Bind(kSamplerStateSetter, log_.Recording(kSamplerStateSetter, 3));
        Spy(kSetBlendControl, 3);
        Spy(kSetTexture, 4);
        Spy(kBindVertexShader, 2);
        Spy(kSetPixelShader, 2);
        Spy(kSetVertexDeclaration, 2);
        Spy(kSetStreamSource, 6);
        Spy(kSetIndices, 2);
        Spy(kRelease, 1);
        Spy(kSetRenderTarget, 3);
        Spy(kSetDepthStencil, 2);
        Spy(kScissorTestEnable, 2);
        // The record a call passes by address is noted as it stands then.
        Spy(kSetViewport, 2, [this](PPCContext& ctx, uint8_t*) { NoteRecord(ctx.r4, 6); });
        Spy(kSetScissorRect, 2, [this](PPCContext& ctx, uint8_t*) { NoteRecord(ctx.r4, 4); });
        Spy(kGetViewport, 2, [this](PPCContext& ctx, uint8_t*) {
            for (uint32_t i = 0; i < 6; ++i) image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r4) + 4 * i, 0x600 + i);
        });
        Spy(kGetRenderTarget, 2, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kGotTarget + static_cast<uint32_t>(ctx.r4); });
        Spy(kGetDepthStencil, 1, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kGotDepthStencil; });
    }

    void Spy(uint32_t address, int integers, test_support::FakeCallees::Behaviour then = {}) {
        fakes_.BindBody(address, log_.Recording(address, integers, 0, std::move(then)));
    }

    void NoteRecord(uint64_t address, uint32_t words) {
        std::vector<uint32_t> record;
        for (uint32_t i = 0; i < words; ++i) record.push_back(image_.Read<uint32_t>(static_cast<uint32_t>(address) + 4 * i));
        records_.push_back(record);
    }

    // Runs a guest function from a fresh context whose non-volatile registers
    // hold marks, and checks that it hands them and r1 back as they came.
    PPCContext Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r28 = 0x2828282828282828ull;
        ctx.r29 = 0x2929292929292929ull;
        ctx.r30 = 0x3030303030303030ull;
        ctx.r31 = 0x3131313131313131ull;
        const uint64_t r1 = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r28, 0x2828282828282828ull);
        EXPECT_EQ(ctx.r29, 0x2929292929292929ull);
        EXPECT_EQ(ctx.r30, 0x3030303030303030ull);
        EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
        return ctx;
    }

    test_support::LogFileCapture lines_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::PlatformCallLog log_;
    std::vector<std::vector<uint32_t>> records_;
};

}  // namespace command_replay_test
