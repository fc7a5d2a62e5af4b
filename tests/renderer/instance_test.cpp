// The instance the main thread makes: the API version asked for, the
// extensions, and the validation layer with its fallback when it is missing.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "graphics/renderer/window_setup.h"
#include "support/log_file_capture.h"
#include "vk_fakes.h"

namespace {
namespace QEL_TEST_UNIT {

using renderer_test::FakeHandle;
using renderer_test::Occurrences;

// What one call to the fake vkCreateInstance was asked for. The names are copied into strings
// because the pointers in the create info belong to the caller and may be gone by the time a test
// looks.
struct Asked {
    uint32_t api_version = 0;
    std::vector<std::string> layers, extensions;
};
// Vulkan entry points are plain functions with no room for a context pointer, so the fakes keep
// their state at file level and SetUp resets it. One entry is added per call, in call order.
std::vector<Asked> asked;
bool layer_installed = true;
// The patch number is not zero, so a request for exactly 1.3.0 can be told from one that passes
// the loader's version through.
uint32_t loader_version = VK_MAKE_API_VERSION(0, 1, 3, 230);

VKAPI_ATTR VkResult VKAPI_CALL CreateInstance(const VkInstanceCreateInfo* info, const VkAllocationCallbacks*,
                                              VkInstance* out) {
    Asked a;
    // Read without a null check: the code under test has to supply an application info, though
    // Vulkan itself allows none.
    a.api_version = info->pApplicationInfo->apiVersion;
    for (uint32_t i = 0; i < info->enabledLayerCount; ++i) a.layers.emplace_back(info->ppEnabledLayerNames[i]);
    for (uint32_t i = 0; i < info->enabledExtensionCount; ++i) a.extensions.emplace_back(info->ppEnabledExtensionNames[i]);
    // Recorded before the layer check, so a refused attempt counts as a call too.
    asked.push_back(a);
    // A refusal still writes a handle, one that differs from the 0x1A of a success, so a test can
    // tell if the failed call's output was kept.
    if (!asked.back().layers.empty() && !layer_installed) {
        *out = FakeHandle<VkInstance>(0xBAD);
        return VK_ERROR_LAYER_NOT_PRESENT;
    }
    *out = FakeHandle<VkInstance>(0x1A);
    return VK_SUCCESS;
}
VKAPI_ATTR VkResult VKAPI_CALL EnumerateVersion(uint32_t* version) {
    *version = loader_version;
    return VK_SUCCESS;
}

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        asked.clear();
        layer_installed = true;
        loader_version = VK_MAKE_API_VERSION(0, 1, 3, 230);
        native::vk::vkCreateInstance = CreateInstance;
        native::vk::vkEnumerateInstanceVersion = EnumerateVersion;
    }
    renderer_test::ScopedVkTable table_;
    test_support::LogFileCapture log_{"qel_instance"};
    const std::vector<const char*> sdl_extensions_{"VK_KHR_surface", "VK_KHR_xlib_surface"};
};

TEST_F(InstanceTest, WithoutValidationTheInstanceHasSdlsExtensionsAndNoLayer) {
    VkInstance instance = VK_NULL_HANDLE;
    // Starts as the opposite of the expected answer, so the check below shows that the call wrote
    // it.
    bool validating = true;
    ASSERT_EQ(native::CreateInstance(false, sdl_extensions_, instance, validating), VK_SUCCESS);
    EXPECT_EQ(instance, FakeHandle<VkInstance>(0x1A));
    EXPECT_FALSE(validating);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].layers.empty());
    EXPECT_THAT(asked[0].extensions, ::testing::ElementsAre("VK_KHR_surface", "VK_KHR_xlib_surface"));
    EXPECT_EQ(asked[0].api_version, VK_MAKE_API_VERSION(0, 1, 3, 0)) << "a newer loader still gets 1.3";
}

TEST_F(InstanceTest, AnOlderLoaderIsAskedForItsOwnVersion) {
    // Below 1.3, so the version is passed on whole, patch number included: 1.2.182 stays 1.2.182,
    // while 1.3.230 comes down to 1.3.0.
    loader_version = VK_MAKE_API_VERSION(0, 1, 2, 182);
    VkInstance instance = VK_NULL_HANDLE;
    bool validating = false;
    ASSERT_EQ(native::CreateInstance(false, sdl_extensions_, instance, validating), VK_SUCCESS);
    EXPECT_EQ(asked.at(0).api_version, VK_MAKE_API_VERSION(0, 1, 2, 182));
}

TEST_F(InstanceTest, ALoaderWithoutTheVersionQueryIsTakenForVulkan11) {
    // With no function to call, the 1.3.230 still in loader_version can't be seen, and 1.1.0 is
    // what gets asked for.
    native::vk::vkEnumerateInstanceVersion = nullptr;
    VkInstance instance = VK_NULL_HANDLE;
    bool validating = false;
    ASSERT_EQ(native::CreateInstance(false, sdl_extensions_, instance, validating), VK_SUCCESS);
    EXPECT_EQ(asked.at(0).api_version, VK_MAKE_API_VERSION(0, 1, 1, 0));
}

TEST_F(InstanceTest, ValidationAsksForTheLayerAndItsMessenger) {
    VkInstance instance = VK_NULL_HANDLE;
    bool validating = false;
    ASSERT_EQ(native::CreateInstance(true, sdl_extensions_, instance, validating), VK_SUCCESS);
    EXPECT_TRUE(validating);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_THAT(asked[0].layers, ::testing::ElementsAre("VK_LAYER_KHRONOS_validation"));
    // ElementsAre checks order as well: the debug extension comes after the ones SDL gave.
    EXPECT_THAT(asked[0].extensions,
                ::testing::ElementsAre("VK_KHR_surface", "VK_KHR_xlib_surface", VK_EXT_DEBUG_UTILS_EXTENSION_NAME));
}

TEST_F(InstanceTest, AMissingLayerIsWarnedOfAndTheInstanceMadeWithoutIt) {
    layer_installed = false;
    VkInstance instance = VK_NULL_HANDLE;
    bool validating = true;
    ASSERT_EQ(native::CreateInstance(true, sdl_extensions_, instance, validating), VK_SUCCESS);
    EXPECT_FALSE(validating);
    EXPECT_EQ(instance, FakeHandle<VkInstance>(0x1A));
    // The first call asked for the layer and was refused; the second drops the debug extension
    // along with the layer.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].layers.empty());
    EXPECT_THAT(asked[1].extensions, ::testing::ElementsAre("VK_KHR_surface", "VK_KHR_xlib_surface"));
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: validation layer not installed, continuing without it"), 1)
        << log_.Text();
}

TEST_F(InstanceTest, AMissingLayerIsNoConcernWithoutValidation) {
    layer_installed = false;
    VkInstance instance = VK_NULL_HANDLE;
    bool validating = false;
    ASSERT_EQ(native::CreateInstance(false, sdl_extensions_, instance, validating), VK_SUCCESS);
    // No layer is asked for, so the first call succeeds and there is no second try.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(log_.Text().find("validation layer"), std::string::npos);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
