// A failed start is reported once and is final: nothing starts the renderer
// again, whichever entry point asks, and what stops with it is told once.
#include <gtest/gtest.h>

#include "graphics/renderer/renderer.h"
#include "graphics/renderer/start_failed_hook.h"
#include "support/log_file_capture.h"
#include "vk_fakes.h"

namespace {
namespace QEL_TEST_UNIT {

using renderer_test::Occurrences;

class StartTest : public ::testing::Test {
protected:
    void SetUp() override {
        native::renderer_instance = nullptr;
        native::renderer_start_failed = false;
        native::renderer_guest_base = nullptr;
    }
    void TearDown() override {
        native::renderer_instance = nullptr;
        native::renderer_start_failed = false;
    }
    test_support::LogFileCapture log_{"qel_renderer_start"};
};

TEST_F(StartTest, WithoutTheGuestBaseTheStartFailsAndSaysSo) {
    native::StartRenderer();
    EXPECT_EQ(native::renderer_instance, nullptr);
    EXPECT_TRUE(native::renderer_start_failed);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: couldn't start; continuing without it"), 1) << log_.Text();
}

TEST_F(StartTest, AFailedStartIsNeverRetried) {
    static int stops = 0;
    native::on_renderer_start_failed = [] { ++stops; };
    EXPECT_EQ(native::ReachRenderer(), nullptr);
    uint8_t base = 0;
    native::renderer_guest_base = &base;  // what failed the first start is there now
    EXPECT_EQ(native::ReachRenderer(), nullptr);
    EXPECT_EQ(native::ReachRenderer(), nullptr);
    EXPECT_EQ(Occurrences(log_.Text(), "couldn't start"), 1) << log_.Text();
    EXPECT_EQ(stops, 1) << "what stops with the renderer is told once";
    native::on_renderer_start_failed = nullptr;
    native::renderer_guest_base = nullptr;
}

TEST_F(StartTest, AStartedRendererIsReachedWithoutStartingAgain) {
    native::Renderer running;
    native::renderer_instance = &running;
    EXPECT_EQ(native::ReachRenderer(), &running);
    EXPECT_EQ(log_.Text().find("native renderer"), std::string::npos);
}

// Records that hold vectors are value-initialised: a fresh renderer has every
// handle null and its lists empty.
TEST(RendererRecord, AFreshRendererHoldsNullHandlesAndEmptyLists) {
    const native::Renderer renderer{};
    EXPECT_EQ(renderer.instance, VK_NULL_HANDLE);
    EXPECT_EQ(renderer.device, VK_NULL_HANDLE);
    EXPECT_EQ(renderer.swapchain, VK_NULL_HANDLE);
    EXPECT_TRUE(renderer.swapchain_images.empty());
    EXPECT_TRUE(renderer.present_ready.empty());
    for (const native::FrameSlot& slot : renderer.frames) {
        EXPECT_EQ(slot.command_pool, VK_NULL_HANDLE);
        EXPECT_EQ(slot.fence, VK_NULL_HANDLE);
    }
    EXPECT_EQ(renderer.device_context.queue, VK_NULL_HANDLE);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
