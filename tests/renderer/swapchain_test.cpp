// The swapchain's making and remaking over a fake surface: its extent,
// format, present mode and image count, and what a failure leaves behind.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "graphics/renderer/renderer.h"
#include "support/log_file_capture.h"
#include "vk_fakes.h"

namespace {
namespace QEL_TEST_UNIT {

using renderer_test::FakeHandle;
using renderer_test::Occurrences;

// The surface and swapchain the fakes answer with, and what they were asked.
struct FakeSurface {
    VkSurfaceCapabilitiesKHR capabilities{};
    // The sRGB format comes first, so a test that sees UNORM chosen knows the list was searched
    // and not just its head taken.
    std::vector<VkSurfaceFormatKHR> formats{{VK_FORMAT_B8G8R8A8_SRGB, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
                                            {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
    // FIFO leads for the same reason: mailbox can't be picked by position.
    std::vector<VkPresentModeKHR> modes{VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR};
    VkResult create_result = VK_SUCCESS;
    VkResult images_result = VK_SUCCESS;
    // At -1 no call fails, since the count it is compared with starts at 0 and only grows.
    int semaphore_fails_at = -1;  // the call that fails, counted from 0
    uint32_t images_made = 0;     // the images a new swapchain has

    // Shallow copies: pointers inside a create info may dangle once the call returns, so tests
    // should read only its plain values.
    std::vector<VkSwapchainCreateInfoKHR> created;
    std::vector<VkSwapchainKHR> destroyed;
    int semaphores_made = 0, semaphores_destroyed = 0, idle_waits = 0;
    // Raised before each use, so the first swapchain is 0x5001 and each later one gets a handle of
    // its own, which lets tests tell old from new.
    uint64_t next_swapchain = 0x5000;
};
// The fakes reach the running test's fake_ through this. SetUp must set it before any of them is
// called, as none checks for null.
FakeSurface* surface = nullptr;

VKAPI_ATTR VkResult VKAPI_CALL GetCapabilities(VkPhysicalDevice, VkSurfaceKHR, VkSurfaceCapabilitiesKHR* out) {
    *out = surface->capabilities;
    return VK_SUCCESS;
}
// Vulkan's two-call pattern: with a null array the caller gets the count, then it calls again with
// an array and that count to have it filled.
template <class T>
VkResult List(const std::vector<T>& all, uint32_t* count, T* out) {
    if (!out) {
        *count = static_cast<uint32_t>(all.size());
        return VK_SUCCESS;
    }
    // Stops at the smaller of the caller's room and the list's length, so neither side is overrun.
    for (uint32_t i = 0; i < *count && i < all.size(); ++i) out[i] = all[i];
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL GetFormats(VkPhysicalDevice, VkSurfaceKHR, uint32_t* count, VkSurfaceFormatKHR* out) {
    return List(surface->formats, count, out);
}
VKAPI_ATTR VkResult VKAPI_CALL GetModes(VkPhysicalDevice, VkSurfaceKHR, uint32_t* count, VkPresentModeKHR* out) {
    return List(surface->modes, count, out);
}
VKAPI_ATTR VkResult VKAPI_CALL CreateSwapchain(VkDevice, const VkSwapchainCreateInfoKHR* info,
                                               const VkAllocationCallbacks*, VkSwapchainKHR* out) {
    // Recorded before the result is looked at, so created also holds the attempts that were
    // refused.
    surface->created.push_back(*info);
    if (surface->create_result != VK_SUCCESS) return surface->create_result;
    *out = FakeHandle<VkSwapchainKHR>(++surface->next_swapchain);
    return VK_SUCCESS;
}
VKAPI_ATTR void VKAPI_CALL DestroySwapchain(VkDevice, VkSwapchainKHR swapchain, const VkAllocationCallbacks*) {
    surface->destroyed.push_back(swapchain);
}
VKAPI_ATTR VkResult VKAPI_CALL GetImages(VkDevice, VkSwapchainKHR, uint32_t* count, VkImage* out) {
    // Fails before the count is written, so the caller's first call, the one asking for the count,
    // already gets the error.
    if (surface->images_result != VK_SUCCESS) return surface->images_result;
    std::vector<VkImage> images;
    // Built afresh from images_made on each call, so the count call and the fill call agree: three
    // images are 0x700, 0x701 and 0x702.
    for (uint32_t i = 0; i < surface->images_made; ++i) images.push_back(FakeHandle<VkImage>(0x700 + i));
    return List(images, count, out);
}
VKAPI_ATTR VkResult VKAPI_CALL CreateSemaphore(VkDevice, const VkSemaphoreCreateInfo*, const VkAllocationCallbacks*,
                                               VkSemaphore* out) {
    // Compares the count before raising it, and counts the failing call too. With
    // semaphore_fails_at at 2, calls 0 and 1 succeed and the third fails, leaving semaphores_made
    // at 3.
    if (surface->semaphores_made++ == surface->semaphore_fails_at) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    *out = FakeHandle<VkSemaphore>(0x900 + surface->semaphores_made);
    return VK_SUCCESS;
}
// Counts each call whatever the handle, so a destroy of a null semaphore, which Vulkan permits,
// would show up in the expected numbers.
VKAPI_ATTR void VKAPI_CALL DestroySemaphore(VkDevice, VkSemaphore, const VkAllocationCallbacks*) {
    ++surface->semaphores_destroyed;
}
VKAPI_ATTR VkResult VKAPI_CALL WaitIdle(VkDevice) {
    ++surface->idle_waits;
    return VK_SUCCESS;
}

class SwapchainTest : public ::testing::Test {
protected:
    // Sets up a surface on which creation succeeds: 1280x720, two to eight images allowed, three
    // delivered. Each test then changes only what it is about.
    void SetUp() override {
        surface = &fake_;
        fake_.capabilities.currentExtent = {1280, 720};
        fake_.capabilities.minImageExtent = {1, 1};
        fake_.capabilities.maxImageExtent = {16384, 16384};
        fake_.capabilities.minImageCount = 2;
        fake_.capabilities.maxImageCount = 8;
        fake_.capabilities.currentTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
        fake_.images_made = 3;
        namespace vk = native::vk;
        vk::vkGetPhysicalDeviceSurfaceCapabilitiesKHR = GetCapabilities;
        vk::vkGetPhysicalDeviceSurfaceFormatsKHR = GetFormats;
        vk::vkGetPhysicalDeviceSurfacePresentModesKHR = GetModes;
        vk::vkCreateSwapchainKHR = CreateSwapchain;
        vk::vkDestroySwapchainKHR = DestroySwapchain;
        vk::vkGetSwapchainImagesKHR = GetImages;
        vk::vkCreateSemaphore = CreateSemaphore;
        vk::vkDestroySemaphore = DestroySemaphore;
        vk::vkDeviceWaitIdle = WaitIdle;
        // The fakes ignore the handles passed to them; these only need to be non-null and
        // distinct.
        renderer_.device = FakeHandle<VkDevice>(0xD0);
        renderer_.surface = FakeHandle<VkSurfaceKHR>(0x5);
    }
    // Members are destroyed in reverse order, so renderer_ goes before fake_ and table_, and
    // anything its destructor might call would still find both.
    renderer_test::ScopedVkTable table_;
    FakeSurface fake_;
    native::Renderer renderer_;
    test_support::LogFileCapture log_{"qel_swapchain"};
};

TEST_F(SwapchainTest, ANewSwapchainTakesTheSurfacesSizeAUnormFormatAndMailbox) {
    // Set beforehand so that the check for false below proves a successful creation clears it.
    renderer_.swapchain_stale = true;
    ASSERT_TRUE(renderer_.CreateSwapchain());
    ASSERT_EQ(fake_.created.size(), 1u);
    const VkSwapchainCreateInfoKHR& info = fake_.created[0];
    EXPECT_EQ(info.imageExtent.width, 1280u);
    EXPECT_EQ(info.imageExtent.height, 720u);
    EXPECT_EQ(info.imageFormat, VK_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(info.presentMode, VK_PRESENT_MODE_MAILBOX_KHR);
    // One above the surface's minimum of 2, and within its maximum of 8.
    EXPECT_EQ(info.minImageCount, 3u);
    EXPECT_EQ(info.imageUsage, static_cast<VkImageUsageFlags>(VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                                                              VK_IMAGE_USAGE_TRANSFER_DST_BIT));
    EXPECT_EQ(info.oldSwapchain, VK_NULL_HANDLE);
    EXPECT_EQ(renderer_.swapchain_images.size(), 3u);
    // One semaphore per image, so the two lists must stay equally long.
    EXPECT_EQ(renderer_.present_ready.size(), 3u);
    EXPECT_FALSE(renderer_.swapchain_stale);
    // The mode is logged as its number; 1 is VK_PRESENT_MODE_MAILBOX_KHR.
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: swapchain 1280x720, 3 images, present mode 1"), 1)
        << log_.Text();
}

struct PresentModeCase {
    const char* name;
    std::vector<VkPresentModeKHR> offered;
    VkPresentModeKHR chosen;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const PresentModeCase& c, std::ostream* os) { *os << c.name; }
class PresentModeTest : public SwapchainTest, public ::testing::WithParamInterface<PresentModeCase> {};

TEST_P(PresentModeTest, PrefersMailboxThenImmediateThenFifo) {
    // Replaces the default list before creation, when the modes are queried.
    fake_.modes = GetParam().offered;
    ASSERT_TRUE(renderer_.CreateSwapchain());
    EXPECT_EQ(fake_.created.at(0).presentMode, GetParam().chosen);
    EXPECT_EQ(renderer_.present_mode, GetParam().chosen);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. AllThree lists the modes in reverse order of preference, so taking the first
// would fail.
INSTANTIATE_TEST_SUITE_P(
    Offers, PresentModeTest,
    ::testing::Values(
        PresentModeCase{"AllThree", {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR},
                        VK_PRESENT_MODE_MAILBOX_KHR},
        PresentModeCase{"ImmediateAndFifo", {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR},
                        VK_PRESENT_MODE_IMMEDIATE_KHR},
        PresentModeCase{"FifoAlone", {VK_PRESENT_MODE_FIFO_KHR}, VK_PRESENT_MODE_FIFO_KHR}),
    [](const auto& info) { return std::string(info.param.name); });

struct ImageCountCase {
    const char* name;
    // A max_count of 0 is Vulkan's way of saying there is no upper limit; it must not be used as a
    // bound.
    uint32_t min_count, max_count, asked;
};
void PrintTo(const ImageCountCase& c, std::ostream* os) { *os << c.name; }
class ImageCountTest : public SwapchainTest, public ::testing::WithParamInterface<ImageCountCase> {};

TEST_P(ImageCountTest, AsksForThreeImagesOrMoreWithinTheSurfacesBounds) {
    fake_.capabilities.minImageCount = GetParam().min_count;
    fake_.capabilities.maxImageCount = GetParam().max_count;
    ASSERT_TRUE(renderer_.CreateSwapchain());
    EXPECT_EQ(fake_.created.at(0).minImageCount, GetParam().asked);
}

// Three is the aim, raised to the minimum and then cut to the maximum: 2 with no limit gives 3, a
// minimum of 4 gives 4, and a maximum of 2 gives 2.
INSTANTIATE_TEST_SUITE_P(Surfaces, ImageCountTest,
                         ::testing::Values(ImageCountCase{"AtLeastTwoWithoutLimit", 2, 0, 3},
                                           ImageCountCase{"AtLeastFour", 4, 8, 4},
                                           ImageCountCase{"AtMostTwo", 1, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwapchainTest, WithoutAUnormFormatTheFirstListedIsTaken) {
    // Neither entry is the B8G8R8A8_UNORM chosen from the default list; the one at the head is
    // expected.
    fake_.formats = {{VK_FORMAT_A2B10G10R10_UNORM_PACK32, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
                     {VK_FORMAT_B8G8R8A8_SRGB, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
    ASSERT_TRUE(renderer_.CreateSwapchain());
    EXPECT_EQ(renderer_.swapchain_format, VK_FORMAT_A2B10G10R10_UNORM_PACK32);
}

TEST_F(SwapchainTest, ASurfaceWithoutFormatsMakesNoSwapchain) {
    // The query itself still succeeds, with a count of 0. An empty list has to be treated as a
    // failure, and logged, before there is any format to create with.
    fake_.formats.clear();
    EXPECT_FALSE(renderer_.CreateSwapchain());
    EXPECT_TRUE(fake_.created.empty());
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: vkGetPhysicalDeviceSurfaceFormatsKHR:"), 1) << log_.Text();
}

TEST_F(SwapchainTest, AMinimisedWindowMakesNoSwapchainAndLogsNothing) {
    // Vulkan allows no swapchain of zero size. A minimised window is an ordinary state that can
    // last many frames, so the call returns false without a log line.
    fake_.capabilities.currentExtent = {0, 0};
    EXPECT_FALSE(renderer_.CreateSwapchain());
    EXPECT_TRUE(fake_.created.empty());
    EXPECT_EQ(log_.Text().find("native renderer"), std::string::npos) << log_.Text();
}

TEST_F(SwapchainTest, ASizeLeftToTheSwapchainIsClampedToTheSurfacesBounds) {
    // UINT32_MAX in both fields is Vulkan's sign that the surface takes its size from the
    // swapchain, so it must not be used as a real extent.
    fake_.capabilities.currentExtent = {UINT32_MAX, UINT32_MAX};
    fake_.capabilities.maxImageExtent = {1000, 500};  // below the flags' 1280 by 720
    ASSERT_TRUE(renderer_.CreateSwapchain());
    // Each side is clamped by itself: 1280 comes down to 1000 and 720 to 500.
    EXPECT_EQ(renderer_.swapchain_extent.width, 1000u);
    EXPECT_EQ(renderer_.swapchain_extent.height, 500u);
}

TEST_F(SwapchainTest, ARemadeSwapchainReplacesTheOldOneAndItsSemaphores) {
    ASSERT_TRUE(renderer_.CreateSwapchain());
    const VkSwapchainKHR first = renderer_.swapchain;
    fake_.capabilities.currentExtent = {800, 600};
    // A different count from the first time, so lists that were kept or appended to would show.
    fake_.images_made = 4;
    ASSERT_TRUE(renderer_.CreateSwapchain());
    ASSERT_EQ(fake_.created.size(), 2u);
    EXPECT_EQ(fake_.created[1].oldSwapchain, first);
    EXPECT_THAT(fake_.destroyed, ::testing::ElementsAre(first));
    // One wait for two creations: the first had nothing to replace. The old semaphores and
    // swapchain may still be in use by the device, so it has to be idle before they go.
    EXPECT_EQ(fake_.idle_waits, 1);
    // The three of the first swapchain; the four new ones stay alive.
    EXPECT_EQ(fake_.semaphores_destroyed, 3);
    EXPECT_EQ(renderer_.present_ready.size(), 4u);
    EXPECT_EQ(renderer_.swapchain_extent.width, 800u);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: swapchain 800x600, 4 images"), 1);
}

TEST_F(SwapchainTest, AFailedCreationKeepsTheOldSwapchain) {
    ASSERT_TRUE(renderer_.CreateSwapchain());
    const VkSwapchainKHR first = renderer_.swapchain;
    fake_.create_result = VK_ERROR_NATIVE_WINDOW_IN_USE_KHR;
    EXPECT_FALSE(renderer_.CreateSwapchain());
    EXPECT_EQ(renderer_.swapchain, first);
    // Nothing old is given up until the new swapchain exists, so after a refusal the handle and
    // its three semaphores are all still there.
    EXPECT_TRUE(fake_.destroyed.empty());
    EXPECT_EQ(renderer_.present_ready.size(), 3u);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: vkCreateSwapchainKHR: -1000000001"), 1) << log_.Text();
}

TEST_F(SwapchainTest, ImagesThatCannotBeFetchedLeaveTheSwapchainStaleForTheNextFrame) {
    // Creation succeeds here and only the fetching of images fails, so the renderer is left
    // holding a swapchain with no images.
    fake_.images_result = VK_ERROR_OUT_OF_HOST_MEMORY;
    EXPECT_FALSE(renderer_.CreateSwapchain());
    EXPECT_TRUE(renderer_.swapchain_stale);
    EXPECT_TRUE(renderer_.swapchain_images.empty());
    EXPECT_TRUE(renderer_.present_ready.empty());
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: vkGetSwapchainImagesKHR: -1"), 1) << log_.Text();
    // The next try replaces it.
    const VkSwapchainKHR failed = renderer_.swapchain;
    // Being named as oldSwapchain shows that the handle was kept after the failure, so the next
    // creation can replace it.
    fake_.images_result = VK_SUCCESS;
    ASSERT_TRUE(renderer_.CreateSwapchain());
    EXPECT_EQ(fake_.created.back().oldSwapchain, failed);
    EXPECT_FALSE(renderer_.swapchain_stale);
}

TEST_F(SwapchainTest, ASemaphoreThatCannotBeMadeLeavesNoImageWithoutOne) {
    // Of the three images, the first two get a semaphore and the third does not. Both lists are
    // then emptied, so no image index is left without a semaphore to go with it.
    fake_.semaphore_fails_at = 2;
    EXPECT_FALSE(renderer_.CreateSwapchain());
    EXPECT_TRUE(renderer_.present_ready.empty());
    EXPECT_TRUE(renderer_.swapchain_images.empty());
    // Exactly the two that were made; the failed one has no handle to destroy.
    EXPECT_EQ(fake_.semaphores_destroyed, 2);
    EXPECT_TRUE(renderer_.swapchain_stale);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: vkCreateSemaphore: -2"), 1) << log_.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
