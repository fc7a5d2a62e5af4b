// The render thread's frame as the render queue runs it: a node added while
// the frame was recorded, the queues swapped at the next frame's start, then
// RenderQueue::RenderFrame begins the video output's frame, captures the
// device's targets and replays the node onto the device.
#include <gtest/gtest.h>

#include <vector>

#include "qel_pch.h"
#include "queue_fixture.h"

namespace render_buckets_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rb = render_buckets;

constexpr uint32_t kQueue = kSet - 64;  // the render queue holds its buckets at +64
constexpr uint32_t kSender = kScratch + 0x3000;
constexpr uint32_t kSenderTable = kScratch + 0x3100;
constexpr uint32_t kSenderOutput = 0x82FE3000u;  // the sender's slot 3
constexpr uint32_t kVideoOutput = kScratch + 0x3200;
constexpr uint32_t kBeginFrame = 0x8258D958u;    // VideoOutput::BeginFrame
constexpr uint32_t kTargetBase = 0x1E000000u;
constexpr uint32_t kDepthSurface = 0x1E00D000u;

class RenderFrameTest : public testing::Test, public BucketsImage {
protected:
    RenderFrameTest() {
        image_.Write<uint32_t>(kSender, kSenderTable);
        image_.Write<uint32_t>(kSenderTable + 4 * 3, kSenderOutput);
        fakes_.Bind(kSenderOutput, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kVideoOutput; });
        fakes_.Bind(kBeginFrame);
        fakes_.Bind(kDrawerSlot0);
        fakes_.Bind(rb::kGetRenderTarget,
                    [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTargetBase + 0x100 * static_cast<uint32_t>(ctx.r4); });
        fakes_.Bind(rb::kGetDepthStencil, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDepthSurface; });
    }

    void RenderFrame() {
        PPCContext ctx = test_support::MakeContext();
        const uint64_t stack = ctx.r1;
        ctx.r3 = kQueue;
        ctx.r4 = kSender;
        ctx.r5 = kDevice;
        sub_82098940(ctx, image_.base());
        EXPECT_EQ(ctx.r1, stack);
    }

    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> out;
        for (const auto& call : fakes_.Calls())
            if (call.address != rb::kGetRenderTarget && call.address != rb::kGetDepthStencil) out.push_back(call.address);
        return out;
    }
};

TEST_F(RenderFrameTest, ARecordedNodeIsReplayedOntoTheDeviceWithTheVideoOutput) {
    Add(0xB1, 2, 1.0f);
    Add(0xB2, 2, 0.5f);
    RunGuest(&sub_8258ECE0, kSet);  // the next frame's start swaps the queues
    RenderFrame();

    EXPECT_EQ(Walked(), (std::vector<uint32_t>{0xB2, 0xB1}));
    for (const auto& walk : fakes_.CallsTo(rb::kWalk)) EXPECT_EQ(static_cast<uint32_t>(walk.at_entry.r3), kSet);
    EXPECT_EQ(U32(rb::kPublishedDevice), kDevice);
    EXPECT_EQ(U32(kBlock + rb::kBlockReplayWord), kVideoOutput);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kSenderOutput, kBeginFrame, kDrawerSlot0, rb::kWalk, rb::kWalk}));
    ASSERT_EQ(fakes_.CallsTo(kBeginFrame).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kBeginFrame)[0].at_entry.r3), kVideoOutput);
    ASSERT_EQ(fakes_.CallsTo(kDrawerSlot0).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kDrawerSlot0)[0].at_entry.r4), kDevice);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kBlock + rb::kBlockTargets + 4 * i), kTargetBase + 0x100 * i);
    EXPECT_EQ(U32(kBlock + rb::kBlockDepthStencil), kDepthSurface);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_buckets_test
