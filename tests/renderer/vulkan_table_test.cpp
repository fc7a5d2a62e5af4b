// The entry-point table's three loads: every name of a level is asked for in
// order, each missing one is logged by name, and a level is complete only
// when none is missing.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/log_file_capture.h"
#include "vk_fakes.h"

namespace {
namespace QEL_TEST_UNIT {

using renderer_test::Occurrences;
using renderer_test::ScopedVkTable;
namespace vk = native::vk;

// The fake loader answers every name but those in `missing` with a function
// of its own, and writes down what it was asked.
std::vector<std::string> asked;
// Names that FakeLookup answers with null. It sits at file scope, like asked, because a Vulkan
// entry point is a plain function pointer that can carry no state of a test's own.
std::set<std::string> missing;
void FakeFunction() {}

// The name is written down before the answer is chosen, so a missing function still counts in
// asked. The size checks below depend on that.
PFN_vkVoidFunction FakeLookup(const char* name) {
    asked.emplace_back(name);
    return missing.count(name) ? nullptr : &FakeFunction;
}
// The handle parameter is dropped here and in the device variant, so the tests can pass made-up
// handles that are never followed.
VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL FakeGetInstanceProcAddr(VkInstance, const char* name) {
    return FakeLookup(name);
}
VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL FakeGetDeviceProcAddr(VkDevice, const char* name) { return FakeLookup(name); }

// Each table entry has its own function pointer type, so the tests cast both sides to void* to
// compare an entry with the one function the fake hands out.
const auto kFake = reinterpret_cast<void*>(&FakeFunction);

// The table is saved when the fixture is built, before a test body overwrites entries, and put
// back when the fixture is destroyed, even after a failed ASSERT has left the body early.
class VulkanTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both lists outlive a test, so names left by an earlier one would break the exact order
        // and count checks.
        asked.clear();
        missing.clear();
    }
    ScopedVkTable table_;
    test_support::LogFileCapture log_{"qel_vk_table"};
};

TEST_F(VulkanTableTest, TheGlobalLoadKeepsTheLoaderAndFetchesWithANullInstance) {
    ASSERT_TRUE(vk::LoadGlobal(FakeGetInstanceProcAddr));
    EXPECT_EQ(vk::vkGetInstanceProcAddr, &FakeGetInstanceProcAddr);
    // ElementsAre fixes order and count together, so an extra or repeated lookup fails as well.
    EXPECT_THAT(asked, ::testing::ElementsAre("vkCreateInstance", "vkEnumerateInstanceVersion"));
    EXPECT_EQ(reinterpret_cast<void*>(vk::vkCreateInstance), kFake);
    EXPECT_EQ(reinterpret_cast<void*>(vk::vkEnumerateInstanceVersion), kFake);
}

TEST_F(VulkanTableTest, AMissingCreateInstanceStillFetchesAndReportsTheRestOfTheLevel) {
    // With both names missing, a load that stopped at the first would leave the second out of the
    // log.
    missing = {"vkCreateInstance", "vkEnumerateInstanceVersion"};
    EXPECT_FALSE(vk::LoadGlobal(FakeGetInstanceProcAddr));
    EXPECT_EQ(vk::vkCreateInstance, nullptr);
    EXPECT_EQ(vk::vkEnumerateInstanceVersion, nullptr);
    const std::string text = log_.Text();
    EXPECT_EQ(Occurrences(text, "native renderer: Vulkan function vkCreateInstance is missing"), 1) << text;
    EXPECT_EQ(Occurrences(text, "native renderer: Vulkan function vkEnumerateInstanceVersion is missing"), 1) << text;
}

TEST_F(VulkanTableTest, TheInstanceLevelIsAskedForInItsOrder) {
    // LoadGlobal is not run in this test, and LoadInstance is given only the instance, so the
    // lookup it goes through has to be put in the table first.
    vk::vkGetInstanceProcAddr = FakeGetInstanceProcAddr;
    ASSERT_TRUE(vk::LoadInstance(renderer_test::FakeHandle<VkInstance>(0x10)));
    EXPECT_THAT(asked, ::testing::ElementsAre(
                           "vkDestroyInstance", "vkEnumeratePhysicalDevices", "vkGetPhysicalDeviceProperties",
                           "vkGetPhysicalDeviceQueueFamilyProperties", "vkGetPhysicalDeviceSurfaceSupportKHR",
                           "vkGetPhysicalDeviceSurfaceCapabilitiesKHR", "vkGetPhysicalDeviceSurfaceFormatsKHR",
                           "vkGetPhysicalDeviceSurfacePresentModesKHR", "vkCreateDevice", "vkGetDeviceProcAddr",
                           "vkDestroySurfaceKHR", "vkGetPhysicalDeviceFeatures2", "vkGetPhysicalDeviceProperties2",
                           "vkGetPhysicalDeviceMemoryProperties", "vkEnumerateDeviceExtensionProperties"));
    EXPECT_EQ(log_.Text().find("is missing"), std::string::npos);
}

TEST_F(VulkanTableTest, ADriverWithoutFeatures2FailsTheInstanceLevelAfterNamingIt) {
    vk::vkGetInstanceProcAddr = FakeGetInstanceProcAddr;
    missing = {"vkGetPhysicalDeviceFeatures2"};
    EXPECT_FALSE(vk::LoadInstance(renderer_test::FakeHandle<VkInstance>(0x10)));
    const std::string text = log_.Text();
    // One report in all, and one for this name, together show that no other function was reported.
    EXPECT_EQ(Occurrences(text, "is missing"), 1) << text;
    EXPECT_EQ(Occurrences(text, "native renderer: Vulkan function vkGetPhysicalDeviceFeatures2 is missing"), 1);
    EXPECT_EQ(vk::vkGetPhysicalDeviceFeatures2, nullptr);
    // The names after it are filled all the same.
    EXPECT_EQ(reinterpret_cast<void*>(vk::vkGetPhysicalDeviceProperties2), kFake);
    EXPECT_EQ(reinterpret_cast<void*>(vk::vkEnumerateDeviceExtensionProperties), kFake);
    // Fifteen is the length of the list in the order test above: a missing name does not cut the
    // pass short.
    EXPECT_EQ(asked.size(), 15u);
}

TEST_F(VulkanTableTest, TheDeviceLevelFetchesDynamicRenderingUnderItsCoreNames) {
    // The device level looks its names up through this entry, which is itself one of the names the
    // instance level fetches.
    vk::vkGetDeviceProcAddr = FakeGetDeviceProcAddr;
    // A loader that knows only the extension's names would fail the level.
    missing = {"vkCmdBeginRenderingKHR", "vkCmdEndRenderingKHR"};
    ASSERT_TRUE(vk::LoadDevice(renderer_test::FakeHandle<VkDevice>(0x20)));
    // The count, the two ends and the check for repeats stand in for the full list, so adding or
    // removing a device function means changing this number.
    EXPECT_EQ(asked.size(), 72u);
    EXPECT_EQ(asked.front(), "vkCreatePipelineCache");
    EXPECT_EQ(asked.back(), "vkCmdUpdateBuffer");
    // A set drops repeats, so the sizes agree only when each name was asked for once.
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), asked.size()) << "a name is asked twice";
    EXPECT_EQ(reinterpret_cast<void*>(vk::vkCmdBeginRendering), kFake);
}

TEST_F(VulkanTableTest, EveryMissingDeviceFunctionIsNamedInOnePass) {
    vk::vkGetDeviceProcAddr = FakeGetDeviceProcAddr;
    // The last of these is also the last name the level asks for, so its report shows that the
    // pass ran to the end after the earlier misses.
    missing = {"vkCreateSwapchainKHR", "vkQueuePresentKHR", "vkCmdUpdateBuffer"};
    EXPECT_FALSE(vk::LoadDevice(renderer_test::FakeHandle<VkDevice>(0x20)));
    const std::string text = log_.Text();
    EXPECT_EQ(Occurrences(text, "is missing"), 3) << text;
    for (const auto& name : missing) {
        EXPECT_EQ(Occurrences(text, "Vulkan function " + name + " is missing"), 1) << name;
    }
    EXPECT_EQ(vk::vkCreateSwapchainKHR, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(vk::vkAcquireNextImageKHR), kFake);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
