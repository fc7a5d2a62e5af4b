// One real renderer for the process, on the software Vulkan driver: the
// application's UI loop runs on the main thread while a render thread starts
// the renderer, as in the program. With QEL_TEST_VULKAN_VALIDATION set the
// renderer runs under the validation layer and the run fails on any error it
// reports. Run under xvfb-run with the lavapipe driver selected (ctest does).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "graphics/flags.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/validation.h"
#include "graphics/renderer/vulkan_table.h"
#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/windowed_app_context.h"
#include "support/log_file_capture.h"

// Under AddressSanitizer: stacks of allocations made in the driver and the
// validation layer (built without frame pointers) are walked in full, so that
// the leak suppressions by library find them.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

namespace vk = native::vk;

bool Validating() {
    const char* value = std::getenv("QEL_TEST_VULKAN_VALIDATION");
    return value && *value && std::string(value) != "0";
}

// Errors the tests cause on purpose, to show that the check sees them.
std::atomic<uint64_t> provoked_errors{0};

class RendererEnvironment : public ::testing::Environment {
public:
    static inline std::unique_ptr<test_support::LogFileCapture> log;
    static inline std::unique_ptr<kivo::ui::SDLWindowedAppContext> context;
    static inline native::Renderer* renderer = nullptr;

    void SetUp() override {
        log = std::make_unique<test_support::LogFileCapture>("qel_gpu_renderer");
        FLAGS_native_renderer_validation_storage_().set(Validating());
        context = std::make_unique<kivo::ui::SDLWindowedAppContext>();
        ASSERT_TRUE(context->Initialize()) << "these tests need a display: run them under xvfb-run";

        static uint8_t guest_base_stand_in[16];
        native::renderer_guest_base = guest_base_stand_in;
        // The render thread starts the renderer while the main thread runs the UI loop.
        std::thread render_thread([] {
            renderer = native::ReachRenderer();
            context->CallInUIThread([] { context->QuitFromUIThread(0); });
        });
        const int code = context->RunMainMessageLoop();
        render_thread.join();
        ASSERT_EQ(code, 0);
        ASSERT_NE(renderer, nullptr) << log->Text();
    }

    void TearDown() override {
        if (Validating()) {
            EXPECT_TRUE(native::ValidationMessengerInstalled()) << "the validation layer isn't running";
            EXPECT_EQ(native::ValidationErrorCount(), provoked_errors.load())
                << "the validation layer reported errors:\n"
                << log->Text();
        }
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new RendererEnvironment);

class GpuRendererTest : public ::testing::Test {
protected:
    native::Renderer& renderer() { return *RendererEnvironment::renderer; }
    std::string LogText() { return RendererEnvironment::log->Text(); }
};

// The swapchain asks for three images; the driver may make more (this one's
// window system makes five for mailbox).
TEST_F(GpuRendererTest, TheStartLogsTheDeviceAndASwapchainOfThreeImagesOrMore) {
    const std::string text = LogText();
    EXPECT_NE(text.find("native renderer: window 1280x720, screen "), std::string::npos) << text;
    EXPECT_NE(text.find("native renderer: using llvmpipe"), std::string::npos) << text;
    EXPECT_EQ(text.find("couldn't start"), std::string::npos) << text;
    const size_t images = renderer().swapchain_images.size();
    EXPECT_GE(images, 3u);
    EXPECT_EQ(renderer().present_ready.size(), images);
    // Mailbox when the surface offers it, else immediate; never FIFO while either is there.
    EXPECT_TRUE(renderer().present_mode == VK_PRESENT_MODE_MAILBOX_KHR ||
                renderer().present_mode == VK_PRESENT_MODE_IMMEDIATE_KHR)
        << renderer().present_mode;
    const std::string line = "native renderer: swapchain 1280x720, " + std::to_string(images) +
                             " images, present mode " + std::to_string(static_cast<int>(renderer().present_mode));
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(renderer().resolution_scale, 1.0f);
}

TEST_F(GpuRendererTest, TheDeviceContextHoldsWhatTheDeviceReports) {
    const native::DeviceContext& context = renderer().device_context;
    ASSERT_NE(context.device, VK_NULL_HANDLE);
    ASSERT_NE(context.queue, VK_NULL_HANDLE);
    VkPhysicalDeviceProperties properties{};
    vk::vkGetPhysicalDeviceProperties(context.physical_device, &properties);
    EXPECT_EQ(context.max_storage_buffer_range, properties.limits.maxStorageBufferRange);
    EXPECT_EQ(context.color_sample_counts, properties.limits.framebufferColorSampleCounts);
    // What this driver offers: at most 128 MiB a storage buffer, 1 and 4
    // samples, packed uniform blocks, no interlock.
    EXPECT_LE(context.max_storage_buffer_range, 128u << 20);
    EXPECT_EQ(context.color_sample_counts, static_cast<VkSampleCountFlags>(VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_4_BIT));
    EXPECT_TRUE(context.scalar_block_layout);
    EXPECT_FALSE(context.fragment_shader_interlock);
    for (const native::FrameSlot& slot : renderer().frames) {
        EXPECT_NE(slot.command_pool, VK_NULL_HANDLE);
        EXPECT_NE(slot.command_buffer, VK_NULL_HANDLE);
        EXPECT_NE(slot.fence, VK_NULL_HANDLE);
        EXPECT_NE(slot.image_acquired, VK_NULL_HANDLE);
    }
}

// Pumps the main thread's events until the window watch marks a resize.
bool PumpUntilResized(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        if (native::renderer_resized.load()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(GpuRendererTest, AResizeRecreatesTheSwapchain) {
    const VkSwapchainKHR before = renderer().swapchain;
    native::renderer_resized.store(false);
    SDL_SetWindowSize(renderer().window, 800, 600);
    ASSERT_TRUE(PumpUntilResized(std::chrono::seconds(5))) << "no pixel-size change reached the window watch";
    ASSERT_TRUE(native::renderer_resized.exchange(false));
    ASSERT_TRUE(renderer().CreateSwapchain());
    EXPECT_NE(renderer().swapchain, before);
    EXPECT_EQ(renderer().swapchain_extent.width, 800u);
    EXPECT_EQ(renderer().swapchain_extent.height, 600u);
    EXPECT_GE(renderer().swapchain_images.size(), 3u);
    EXPECT_EQ(renderer().present_ready.size(), renderer().swapchain_images.size());
    EXPECT_NE(LogText().find("native renderer: swapchain 800x600, "), std::string::npos) << LogText();
}

// Under the validation layer: a call that breaks a rule is reported and
// counted, so a run with an error of the renderer's own would fail.
TEST_F(GpuRendererTest, TheValidationLayerReportsABrokenRule) {
    if (!Validating()) GTEST_SKIP() << "the validation layer is off in this run";
    const uint64_t before = native::ValidationErrorCount();
    VkSemaphoreCreateInfo wrong{};
    wrong.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;  // the wrong structure type
    VkSemaphore semaphore = VK_NULL_HANDLE;
    provoked_errors.fetch_add(1);
    vk::vkCreateSemaphore(renderer().device, &wrong, nullptr,
                          &semaphore);
    if (semaphore != VK_NULL_HANDLE) vk::vkDestroySemaphore(renderer().device, semaphore, nullptr);
    const uint64_t reported = native::ValidationErrorCount() - before;
    EXPECT_GE(reported, 1u);
    provoked_errors.fetch_add(reported - 1);  // one rule may be reported more than once
}

}  // namespace
