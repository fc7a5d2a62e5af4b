// One real renderer for the process, on the software Vulkan driver: the
// application's UI loop runs on the main thread while a render thread starts
// the renderer, as in the program. With QEL_TEST_VULKAN_VALIDATION set the
// renderer runs under the validation layer and the run fails on any error it
// reports. Run under xvfb-run with the lavapipe driver selected (ctest does).
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "graphics/device_state/register_shadow.h"
#include "graphics/flags.h"
#include "graphics/passes/image.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/validation.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/renderer_layout/clear_record.h"
#include "graphics/renderer_layout/front_buffer.h"
#include "graphics/renderer_layout/render_target.h"
#include "kivo/sdl/sdl3_api.h"
#include "kivo/ui/windowed_app_context.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"


namespace {
namespace QEL_TEST_UNIT {

namespace vk = native::vk;

bool Validating() {
    const char* value = std::getenv("QEL_TEST_VULKAN_VALIDATION");
    return value && *value && std::string(value) != "0";
}

// Messages the tests cause on purpose, to show that the check sees them.
std::atomic<uint64_t> provoked_messages{0};

class RendererEnvironment : public ::testing::Environment {
public:
    static inline std::unique_ptr<test_support::LogFileCapture> log;
    static inline std::unique_ptr<kivo::ui::SDLWindowedAppContext> context;
    static inline native::Renderer* renderer = nullptr;
    static inline std::unique_ptr<test_support::GuestImage> guest;

    void SetUp() override {
        log = std::make_unique<test_support::LogFileCapture>("qel_gpu_renderer");
        FLAGS_native_renderer_validation_storage_().set(Validating());
        context = std::make_unique<kivo::ui::SDLWindowedAppContext>();
        ASSERT_TRUE(context->Initialize()) << "these tests need a display: run them under xvfb-run";

        // The passes mirror guest memory and read the title's records from it.
        guest = std::make_unique<test_support::GuestImage>();
        native::renderer_guest_base = guest->base();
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
            EXPECT_EQ(native::ValidationMessageCount(), provoked_messages.load())
                << "the validation layer reported errors or warnings:\n"
                << log->Text();
        }
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new RendererEnvironment);

class GpuRendererTest : public ::testing::Test {
protected:
    // The periodic report zeroes the frame counters these tests compare; on a
    // slow or busy machine a frame can take long enough for it to fall due
    // between the count before a frame and the count after. Keep it from
    // falling due here: its own suite tests it.
    void SetUp() override { renderer().last_report = std::chrono::steady_clock::now() + std::chrono::hours(1); }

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

// The start sets the passes up on the device, at the start's scale, with
// the mirror settings of the flags (both on by default; the State starts
// with both off).
TEST_F(GpuRendererTest, TheStartSetsUpThePassesWithTheMirrorSettings) {
    ASSERT_NE(renderer().passes, nullptr);
    const native::Passes::State& state = renderer().passes->state();
    EXPECT_EQ(state.context.device, renderer().device);
    EXPECT_EQ(state.frames, 2u);
    EXPECT_EQ(state.resolution_scale, renderer().resolution_scale);
    EXPECT_EQ(state.guest_base, RendererEnvironment::guest->base());
    EXPECT_NE(renderer().passes->shown(), VK_NULL_HANDLE);
    EXPECT_EQ(state.mirror_by_tick, FLAGS_native_renderer_mirror_by_tick_storage_().get());
    EXPECT_EQ(state.mirror_to_both, FLAGS_native_renderer_mirror_to_both_storage_().get());
    EXPECT_TRUE(state.mirror_by_tick && state.mirror_to_both) << "the flags' defaults";
}

TEST_F(GpuRendererTest, TheDeviceContextHoldsWhatTheDeviceReports) {
    const native::DeviceContext& context = renderer().device_context;
    ASSERT_NE(context.device, VK_NULL_HANDLE);
    ASSERT_NE(context.queue, VK_NULL_HANDLE);
    VkPhysicalDeviceProperties properties{};
    vk::vkGetPhysicalDeviceProperties(context.physical_device, &properties);
    EXPECT_EQ(context.max_storage_buffer_range, properties.limits.maxStorageBufferRange);
    EXPECT_EQ(context.color_sample_counts, properties.limits.framebufferColorSampleCounts);
    EXPECT_EQ(context.max_image_dimension_2d, properties.limits.maxImageDimension2D);
    EXPECT_EQ(context.max_image_dimension_cube, properties.limits.maxImageDimensionCube);
    EXPECT_EQ(context.max_image_array_layers, properties.limits.maxImageArrayLayers);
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

// Half-precision bits as a float (normal numbers and zero are enough here).
float HalfToFloat(uint16_t half) {
    const uint32_t sign = (half >> 15) & 1, exponent = (half >> 10) & 0x1F, mantissa = half & 0x3FF;
    const float magnitude = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24)
                                          : std::ldexp(1.0f + static_cast<float>(mantissa) / 1024.0f,
                                                       static_cast<int>(exponent) - 15);
    return sign ? -magnitude : magnitude;
}

// The passes' output image (16-bit float RGBA, left as a transfer source by
// the frame end) copied into a host-visible buffer once the queue is idle.
std::vector<std::array<float, 4>> ReadOutput(const native::Renderer& renderer) {
    const VkDevice device = renderer.device;
    const native::Passes::State& state = renderer.passes->state();
    const VkExtent2D extent{state.frame_extent.width, state.frame_extent.height};
    const VkDeviceSize size = VkDeviceSize{extent.width} * extent.height * 8;
    std::vector<std::array<float, 4>> texels;
    if (vk::vkQueueWaitIdle(renderer.queue) != VK_SUCCESS) return texels;

    VkBufferCreateInfo buffer_info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    buffer_info.size = size;
    buffer_info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vk::vkCreateBuffer(device, &buffer_info, nullptr, &buffer) != VK_SUCCESS) return texels;
    VkMemoryRequirements requirements{};
    vk::vkGetBufferMemoryRequirements(device, buffer, &requirements);
    VkPhysicalDeviceMemoryProperties properties{};
    vk::vkGetPhysicalDeviceMemoryProperties(renderer.physical_device, &properties);
    uint32_t type = 0;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    void* mapped = nullptr;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VkCommandPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    pool_info.queueFamilyIndex = renderer.queue_family;
    VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = requirements.size;
    VkCommandBufferAllocateInfo cmd_info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {extent.width, extent.height, 1};
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    const bool ok =
        native::ChooseMemoryType(properties, requirements.memoryTypeBits,
                                 VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, type) &&
        (allocate.memoryTypeIndex = type, vk::vkAllocateMemory(device, &allocate, nullptr, &memory) == VK_SUCCESS) &&
        vk::vkBindBufferMemory(device, buffer, memory, 0) == VK_SUCCESS &&
        vk::vkMapMemory(device, memory, 0, size, 0, &mapped) == VK_SUCCESS &&
        vk::vkCreateCommandPool(device, &pool_info, nullptr, &pool) == VK_SUCCESS &&
        (cmd_info.commandPool = pool, cmd_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY, cmd_info.commandBufferCount = 1,
         vk::vkAllocateCommandBuffers(device, &cmd_info, &cmd) == VK_SUCCESS) &&
        vk::vkBeginCommandBuffer(cmd, &begin) == VK_SUCCESS &&
        (vk::vkCmdCopyImageToBuffer(cmd, renderer.passes->shown(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1,
                                    &region),
         vk::vkEndCommandBuffer(cmd) == VK_SUCCESS) &&
        (submit.commandBufferCount = 1, submit.pCommandBuffers = &cmd,
         vk::vkQueueSubmit(renderer.queue, 1, &submit, VK_NULL_HANDLE) == VK_SUCCESS) &&
        vk::vkQueueWaitIdle(renderer.queue) == VK_SUCCESS;
    if (ok) {
        const auto* bytes = static_cast<const uint8_t*>(mapped);
        texels.resize(size / 8);
        for (size_t i = 0; i < texels.size(); ++i) {
            for (int c = 0; c < 4; ++c) {
                uint16_t half;
                std::memcpy(&half, bytes + i * 8 + c * 2, 2);
                texels[i][c] = HalfToFloat(half);
            }
        }
    }
    if (pool != VK_NULL_HANDLE) vk::vkDestroyCommandPool(device, pool, nullptr);
    vk::vkDestroyBuffer(device, buffer, nullptr);
    if (memory != VK_NULL_HANDLE) vk::vkFreeMemory(device, memory, nullptr);
    return texels;
}

// How many texels differ from the colour by more than a half-float step.
size_t TexelsOtherThan(const std::vector<std::array<float, 4>>& texels, std::array<float, 4> color,
                       std::array<float, 4>* first = nullptr) {
    size_t differing = 0;
    for (const auto& texel : texels) {
        bool same = true;
        for (int c = 0; c < 4; ++c) same = same && std::fabs(texel[c] - color[c]) <= 1.0f / 512.0f;
        if (!same && differing++ == 0 && first) *first = texel;
    }
    return differing;
}

std::string Texel(const std::array<float, 4>& t) {
    return "(" + std::to_string(t[0]) + ", " + std::to_string(t[1]) + ", " + std::to_string(t[2]) + ", " +
           std::to_string(t[3]) + ")";
}

// A list that forwarded nothing: the frame end opens the frame itself, the
// passes show their nothing-shown colour, and the frame is presented.
TEST_F(GpuRendererTest, AnEmptyListPresentsAFrameOfTheNothingShownColour) {
    const uint64_t presented = renderer().presented;
    native::Renderer_EndFrame();
    EXPECT_EQ(renderer().presented, presented + 1) << LogText();
    EXPECT_EQ(renderer().skipped, 0u) << LogText();
    const std::vector<std::array<float, 4>> texels = ReadOutput(renderer());
    ASSERT_EQ(texels.size(), size_t{1280} * 720);
    std::array<float, 4> first{};
    EXPECT_EQ(TexelsOtherThan(texels, {0.0f, 0.05f, 0.15f, 1.0f}, &first), 0u) << "first other: " << Texel(first);
}

// Render target 0 cleared by command 26 to A R G B 0xFF336699, then the
// video output's front-buffer resolve of it, for one list.
void ClearAndShowTargetZero(const test_support::GuestImage& guest) {
    constexpr uint32_t kDevice = 0x41230000, kSurface = 0x41240040, kClear = 0x41250080, kTexture = 0x412600C0;
    guest.Write<uint32_t>(native::kTitleDevice, kDevice);
    guest.Write<uint32_t>(kDevice + graphics::device_state::kRenderTargets, kSurface);
    guest.Write<uint32_t>(kDevice + graphics::device_state::kDepthStencilSurface, 0);
    guest.Write<uint32_t>(kSurface + native::kSurfaceInfo, 1280);  // pitch 1280, one sample
    guest.Write<uint32_t>(kSurface + native::kSurfaceFormat, 0);   // 8:8:8:8 from tile 0
    guest.Write<uint32_t>(kClear + native::kClearRectangleCount, 0);
    guest.Write<uint32_t>(kClear + native::kClearFlags, native::kClearTarget0);
    guest.Write<uint32_t>(kClear + native::kClearColor, 0xFF336699);  // A R G B
    guest.Write<uint32_t>(kClear + native::kClearDepth, 0x3F800000);
    guest.Write<uint32_t>(kClear + native::kClearStencil, 0);
    guest.Write<uint32_t>(kTexture + native::kTextureFetchWord1, 6);
    guest.Write<uint32_t>(kTexture + native::kTextureFetchWord2, 1279u | 719u << 13);
    native::Renderer_AfterCommand(guest.base(), 26, kClear, 1, 0);
    native::Renderer_FrontBufferResolve(guest.base(), kDevice, kTexture);
}

// Render target 0 cleared, then the video output's front-buffer resolve of
// it: the frame shows the clear colour.
TEST_F(GpuRendererTest, AClearOfRenderTargetZeroAndTheFrontBufferResolveComposeToTheClearColour) {
    const uint64_t presented = renderer().presented;
    ClearAndShowTargetZero(*RendererEnvironment::guest);
    native::Renderer_EndFrame();
    EXPECT_EQ(renderer().presented, presented + 1) << LogText();
    const std::array<float, 4> clear_color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f};
    const std::vector<std::array<float, 4>> texels = ReadOutput(renderer());
    ASSERT_EQ(texels.size(), size_t{1280} * 720);
    std::array<float, 4> first{};
    EXPECT_EQ(TexelsOtherThan(texels, clear_color, &first), 0u) << "first other: " << Texel(first);
}

// A file named "now" in the dump folder starts a full dump at the next
// frame: its picture is written into the folder's first subfolder as
// shown.pfm, the next two frames hide memory and resolved textures, and then
// the dump is over. A frame without draws has no draw-ID image or draws.txt.
TEST_F(GpuRendererTest, ANowFileDumpsTheNextFrameAsShownPfmWithItsPicture) {
    const test_support::TempFolder folder{"qel_gpu_dump"};
    FLAGS_native_renderer_dump_storage_().set(folder.path().string());
    std::FILE* now = std::fopen((folder.path() / "now").c_str(), "w");
    ASSERT_NE(now, nullptr);
    std::fclose(now);
    for (int frame = 0; frame < 3; ++frame) {
        ClearAndShowTargetZero(*RendererEnvironment::guest);
        native::Renderer_EndFrame();
    }
    FLAGS_native_renderer_dump_storage_().set("");
    EXPECT_FALSE(renderer().dumping) << LogText();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "now"));
    const std::filesystem::path dump = folder.path() / "0";
    EXPECT_THAT(LogText(), ::testing::HasSubstr("native renderer: dumping into " + dump.string() + "\n"));
    EXPECT_TRUE(std::filesystem::exists(dump / "hide_memory.pfm"));
    EXPECT_TRUE(std::filesystem::exists(dump / "hide_resolved.pfm"));
    EXPECT_FALSE(std::filesystem::exists(dump / "draw_ids.pfm"));
    EXPECT_FALSE(std::filesystem::exists(dump / "draws.txt"));

    const std::string file = test_support::ReadAll(dump / "shown.pfm");
    const std::string header = "PF\n1280 720\n-1.0\n";
    ASSERT_EQ(file.size(), header.size() + size_t{1280} * 720 * 12) << LogText();
    ASSERT_EQ(file.compare(0, header.size(), header), 0);
    const float want[3] = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f};
    for (const size_t pixel : {size_t{0}, size_t{1280} * 360 + 640, size_t{1280} * 720 - 1}) {
        float rgb[3];
        std::memcpy(rgb, file.data() + header.size() + pixel * 12, 12);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], want[c], 1e-3) << "pixel " << pixel << " channel " << c;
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

    // The 1280 by 720 picture is letterboxed into the new 800 by 600 images
    // (cleared black around it) and presented.
    const uint64_t presented = renderer().presented;
    native::Renderer_EndFrame();
    EXPECT_EQ(renderer().presented, presented + 1) << LogText();
    EXPECT_EQ(vk::vkQueueWaitIdle(renderer().queue), VK_SUCCESS);
}

// Under the validation layer: a call that breaks a rule is reported and
// counted, so a run with an error of the renderer's own would fail.
TEST_F(GpuRendererTest, TheValidationLayerReportsABrokenRule) {
    if (!Validating()) GTEST_SKIP() << "the validation layer is off in this run";
    const uint64_t before = native::ValidationErrorCount();
    const uint64_t messages_before = native::ValidationMessageCount();
    VkSemaphoreCreateInfo wrong{};
    wrong.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;  // the wrong structure type
    VkSemaphore semaphore = VK_NULL_HANDLE;
    vk::vkCreateSemaphore(renderer().device, &wrong, nullptr, &semaphore);
    if (semaphore != VK_NULL_HANDLE) vk::vkDestroySemaphore(renderer().device, semaphore, nullptr);
    const uint64_t reported = native::ValidationErrorCount() - before;
    EXPECT_GE(reported, 1u);
    // One rule may be reported more than once.
    provoked_messages.fetch_add(native::ValidationMessageCount() - messages_before);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
