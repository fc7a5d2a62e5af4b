// The start's device half over a made-up machine: which GPU and family are
// chosen, what the device is created with, what the device context holds, and
// the frame slots' creation failing at each step.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_gpus.h"
#include "graphics/renderer/device_setup.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using renderer_test::FakeFamily;
using renderer_test::FakeGpu;
using renderer_test::FakeHandle;
using renderer_test::GpuHandle;
using renderer_test::Occurrences;

// Only made-up values: the function table is pointed at the fake machine, so no driver ever looks
// behind these handles.
const auto kSurface = FakeHandle<VkSurfaceKHR>(0x5);
const auto kInstance = FakeHandle<VkInstance>(0x6);

// Everything except name and type stays at FakeGpu's defaults, so a test states only the
// properties it is about.
FakeGpu Integrated(const char* name) {
    FakeGpu gpu;
    gpu.name = name;
    gpu.type = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
    return gpu;
}
FakeGpu Discrete(const char* name) {
    // Starting from Integrated leaves the type as the only difference besides the name, so a
    // choice between the two rests on the type.
    FakeGpu gpu = Integrated(name);
    gpu.type = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    return gpu;
}

class DeviceSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine_ = {};
        // Directs the Vulkan calls to machine_. Tests change the machine's fields afterwards,
        // before they call the code under test.
        renderer_test::PointTableAt(machine_);
    }
    renderer_test::ScopedVkTable table_;
    renderer_test::FakeMachine machine_;
    test_support::LogFileCapture log_{"qel_device_setup"};
};

// The expected gpu is an index into gpus, and family an index into that GPU's own families.
struct GpuChoiceCase {
    const char* name;
    std::vector<FakeGpu> gpus;
    size_t gpu;
    uint32_t family;
};
void PrintTo(const GpuChoiceCase& c, std::ostream* os) { *os << c.name; }

class GpuChoiceTest : public DeviceSetupTest, public ::testing::WithParamInterface<GpuChoiceCase> {};

TEST_P(GpuChoiceTest, TakesTheGpuAndFamilyThatScoreHighestFirst) {
    machine_.gpus = GetParam().gpus;
    renderer_test::PointTableAt(machine_);
    native::GpuChoice choice;
    ASSERT_TRUE(native::ChooseGpu(kInstance, kSurface, choice));
    EXPECT_EQ(choice.physical_device, GpuHandle(GetParam().gpu));
    EXPECT_EQ(choice.queue_family, GetParam().family);
    // Exactly one line is expected, so logging each candidate on the way would fail here too.
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: using " + GetParam().gpus[GetParam().gpu].name), 1)
        << log_.Text();
}

// The GPU is taken by value, so the caller's copy keeps its families. Each FakeFamily gives the
// queue flags and whether the family can present.
FakeGpu WithFamilies(FakeGpu gpu, std::vector<FakeFamily> families) {
    gpu.families = std::move(families);
    return gpu;
}

// In the cases about families the unsuitable one comes first, so simply taking the first would
// answer 0 where 1 is expected. In the last case the discrete GPU can draw but not present, so
// index 0 wins despite its lower-ranked type.
INSTANTIATE_TEST_SUITE_P(
    Machines, GpuChoiceTest,
    ::testing::Values(
        GpuChoiceCase{"AnIntegratedGpuListedBeforeADiscreteOneLosesToIt",
                      {Integrated("igpu"), Discrete("dgpu")}, 1, 0},
        GpuChoiceCase{"OfTwoDiscreteGpusTheFirstListedWins", {Discrete("first"), Discrete("second")}, 0, 0},
        GpuChoiceCase{"AnIntegratedGpuAloneIsTaken", {Integrated("llvmpipe")}, 0, 0},
        GpuChoiceCase{"AFamilyThatPresentsWithoutDrawingIsPassedOver",
                      {WithFamilies(Discrete("dgpu"), {{VK_QUEUE_TRANSFER_BIT, true}, {VK_QUEUE_GRAPHICS_BIT, true}})},
                      0, 1},
        GpuChoiceCase{"AFamilyThatDrawsWithoutPresentingIsPassedOver",
                      {WithFamilies(Discrete("dgpu"), {{VK_QUEUE_GRAPHICS_BIT, false}, {VK_QUEUE_GRAPHICS_BIT, true}})},
                      0, 1},
        GpuChoiceCase{"ADiscreteGpuThatCannotPresentLeavesTheIntegratedOne",
                      {Integrated("igpu"), WithFamilies(Discrete("dgpu"), {{VK_QUEUE_GRAPHICS_BIT, false}})}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceSetupTest, NoGpuThatCanPresentFailsWithItsLine) {
    // The only GPU can draw but has no family that presents, so neither half of the requirement
    // alone is enough.
    machine_.gpus = {WithFamilies(Discrete("dgpu"), {{VK_QUEUE_GRAPHICS_BIT, false}})};
    native::GpuChoice choice;
    EXPECT_FALSE(native::ChooseGpu(kInstance, kSurface, choice));
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: no GPU can draw to the window"), 1);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: using"), 0);
}

// Fills in the two results of the GPU choice, so CreateDevice can be tested without running
// ChooseGpu first.
native::Renderer RendererOn(size_t gpu, uint32_t family) {
    native::Renderer renderer;
    renderer.physical_device = GpuHandle(gpu);
    renderer.queue_family = family;
    return renderer;
}

// device_asked_for tells a refusal made before vkCreateDevice from one that came out of that call.
struct DeviceRefusalCase {
    const char* name;
    uint32_t api_version;
    bool dynamic_rendering;
    VkResult create_result;
    const char* line;
    bool device_asked_for;
};
void PrintTo(const DeviceRefusalCase& c, std::ostream* os) { *os << c.name; }

class DeviceRefusalTest : public DeviceSetupTest, public ::testing::WithParamInterface<DeviceRefusalCase> {};

TEST_P(DeviceRefusalTest, FailsTheStartWithItsLine) {
    FakeGpu gpu = Integrated("gpu");
    gpu.api_version = GetParam().api_version;
    gpu.dynamic_rendering = GetParam().dynamic_rendering;
    machine_.gpus = {gpu};
    machine_.create_device_result = GetParam().create_result;
    native::Renderer renderer = RendererOn(0, 0);
    EXPECT_FALSE(native::CreateDevice(renderer));
    EXPECT_EQ(Occurrences(log_.Text(), GetParam().line), 1) << log_.Text();
    // The first two cases must stop before the driver is asked for a device; only the third gets
    // that far.
    EXPECT_EQ(machine_.request.made, GetParam().device_asked_for);
    EXPECT_EQ(renderer.device, VK_NULL_HANDLE);
}

// Each row breaks one condition and keeps the others good, so the logged line can be traced to a
// single check. The -3 is the numeric value of VK_ERROR_INITIALIZATION_FAILED.
INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceRefusalTest,
    ::testing::Values(
        DeviceRefusalCase{"AVulkan12DeviceNeedsVulkan13", VK_MAKE_API_VERSION(0, 1, 2, 199), true, VK_SUCCESS,
                          "native renderer: needs Vulkan 1.3", false},
        DeviceRefusalCase{"AVulkan13DeviceWithoutDynamicRendering", VK_MAKE_API_VERSION(0, 1, 3, 0), false,
                          VK_SUCCESS, "native renderer: needs dynamic rendering", false},
        DeviceRefusalCase{"ADeviceTheDriverWillNotCreate", VK_MAKE_API_VERSION(0, 1, 3, 0), true,
                          VK_ERROR_INITIALIZATION_FAILED, "native renderer: vkCreateDevice: -3", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceSetupTest, TheDeviceHasOneQueueTheSwapchainExtensionAndTheFeaturesOffered) {
    FakeGpu gpu = Integrated("gpu");
    // The drawing family is the second, so a queue family fixed at 0 would be noticed in the
    // request.
    gpu.families = {{VK_QUEUE_TRANSFER_BIT, false}, {VK_QUEUE_GRAPHICS_BIT, true}};
    gpu.sampler_anisotropy = false;
    machine_.gpus = {gpu};
    native::Renderer renderer = RendererOn(0, 1);
    ASSERT_TRUE(native::CreateDevice(renderer));
    const auto& request = machine_.request;
    EXPECT_EQ(request.queue_family, 1u);
    EXPECT_EQ(request.queue_count, 1u);
    EXPECT_THAT(request.extensions, ::testing::ElementsAre(VK_KHR_SWAPCHAIN_EXTENSION_NAME));
    EXPECT_EQ(request.layer_count, 0u);
    EXPECT_TRUE(request.dynamic_rendering);
    EXPECT_TRUE(request.scalar_block_layout);
    // Vulkan fails device creation when an unsupported feature is enabled, so the request has to
    // follow what the GPU reports.
    EXPECT_FALSE(request.sampler_anisotropy) << "a feature the device lacks was asked for";
    EXPECT_FALSE(request.fragment_shader_interlock_chained);
    EXPECT_EQ(renderer.device, FakeHandle<VkDevice>(0xD0));
    EXPECT_EQ(renderer.queue, FakeHandle<VkQueue>(0xE0));
}

// Only the storage buffer range and scalar block layout are set here; the other expected numbers
// come from the fakes' defaults and must change along with them.
TEST_F(DeviceSetupTest, TheDeviceContextHoldsWhatTheDeviceReports) {
    FakeGpu gpu = Integrated("gpu");
    gpu.max_storage_buffer_range = 0x7FFFFFF;
    gpu.scalar_block_layout = false;
    machine_.gpus = {gpu};
    native::Renderer renderer = RendererOn(0, 0);
    ASSERT_TRUE(native::CreateDevice(renderer));
    const native::DeviceContext& context = renderer.device_context;
    EXPECT_EQ(context.device, renderer.device);
    EXPECT_EQ(context.queue, renderer.queue);
    EXPECT_EQ(context.physical_device, GpuHandle(0));
    EXPECT_EQ(context.max_storage_buffer_range, 0x7FFFFFFu);
    EXPECT_EQ(context.min_uniform_buffer_offset_alignment, 0x40u);
    EXPECT_EQ(context.max_image_dimension_2d, 8192u);
    EXPECT_EQ(context.max_image_dimension_cube, 2048u);
    EXPECT_EQ(context.max_image_array_layers, 512u);
    EXPECT_EQ(context.color_sample_counts, static_cast<VkSampleCountFlags>(VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_4_BIT));
    EXPECT_FALSE(context.scalar_block_layout) << "a device without it can't have it enabled";
    EXPECT_TRUE(context.sampler_anisotropy);
    EXPECT_FLOAT_EQ(context.max_sampler_anisotropy, 16.0f);
    EXPECT_EQ(context.vendor_id, 0x10005u);
    EXPECT_EQ(context.device_id, 0x77u);
    // The first and last of the 16 bytes are compared, so a copy that stopped short would show.
    EXPECT_EQ(context.pipeline_cache_uuid[0], 0xA0);
    EXPECT_EQ(context.pipeline_cache_uuid[15], 0xAF);
    EXPECT_FALSE(context.fragment_shader_interlock);
}

// Listing the extension makes the context report the feature, while the device request must still
// leave it out.
TEST_F(DeviceSetupTest, FragmentShaderInterlockIsQueriedWhenTheDeviceListsIt) {
    FakeGpu gpu = Integrated("gpu");
    gpu.extensions.push_back(VK_EXT_FRAGMENT_SHADER_INTERLOCK_EXTENSION_NAME);
    machine_.gpus = {gpu};
    native::Renderer renderer = RendererOn(0, 0);
    ASSERT_TRUE(native::CreateDevice(renderer));
    EXPECT_TRUE(renderer.device_context.fragment_shader_interlock);
    EXPECT_FALSE(machine_.request.fragment_shader_interlock_chained) << "queried, not enabled";
}

// The frame slots: each creation may fail; a failed one leaves its handle
// null and stops the start with the call's line.
enum class Step { kPool, kBuffer, kFence, kSemaphore };
// slot is the zero-based number of the call that fails. It equals the frame slot because each slot
// makes one call per step. The default -1 matches no call, so everything succeeds. calls is
// indexed by Step.
struct SlotFailure {
    int slot = -1;
    Step step = Step::kPool;
    int calls[4] = {0, 0, 0, 0};
};
// Global because the Vulkan entry points are plain function pointers and can't carry state of
// their own.
SlotFailure failure;

// With slot 1 the first call sees 0 and succeeds, and the second sees 1 and fails. The count goes
// up either way.
VkResult Attempt(Step step) {
    const int call = failure.calls[static_cast<int>(step)]++;
    return call == failure.slot ? VK_ERROR_OUT_OF_HOST_MEMORY : VK_SUCCESS;
}
template <class Handle>
VkResult Make(Step step, Handle* out, uint64_t value) {
    // Only the chosen step can fail; the others are counted and succeed. The comma expression does
    // the counting and then yields VK_SUCCESS.
    const VkResult result = failure.step == step ? Attempt(step) : (failure.calls[static_cast<int>(step)]++, VK_SUCCESS);
    // A failing driver may leave anything in the output.
    *out = FakeHandle<Handle>(result == VK_SUCCESS ? value : 0xBAD);
    return result;
}
VKAPI_ATTR VkResult VKAPI_CALL CreatePool(VkDevice, const VkCommandPoolCreateInfo*, const VkAllocationCallbacks*,
                                          VkCommandPool* out) {
    return Make(Step::kPool, out, 0x100);
}
VKAPI_ATTR VkResult VKAPI_CALL AllocateBuffers(VkDevice, const VkCommandBufferAllocateInfo*, VkCommandBuffer* out) {
    return Make(Step::kBuffer, out, 0x200);
}
VKAPI_ATTR VkResult VKAPI_CALL CreateFence(VkDevice, const VkFenceCreateInfo* info, const VkAllocationCallbacks*,
                                           VkFence* out) {
    // Waiting on an unsignalled fence that no submission will signal doesn't return, so a slot
    // that has never been used has to start out signalled.
    EXPECT_TRUE(info->flags & VK_FENCE_CREATE_SIGNALED_BIT) << "a slot's fence starts signalled";
    return Make(Step::kFence, out, 0x300);
}
VKAPI_ATTR VkResult VKAPI_CALL CreateSemaphore(VkDevice, const VkSemaphoreCreateInfo*, const VkAllocationCallbacks*,
                                               VkSemaphore* out) {
    return Make(Step::kSemaphore, out, 0x400);
}

// slot serves twice: as the number of the call to fail and as the index of the frame slot examined
// afterwards.
struct SlotFailureCase {
    const char* name;
    Step step;
    int slot;
    const char* line;
};
void PrintTo(const SlotFailureCase& c, std::ostream* os) { *os << c.name; }

class FrameSlotTest : public DeviceSetupTest, public ::testing::WithParamInterface<SlotFailureCase> {
protected:
    void SetUp() override {
        // The base class goes first because it points the table at the machine, which could
        // otherwise replace the four functions set below.
        DeviceSetupTest::SetUp();
        // Call counts left from an earlier test would shift which call fails.
        failure = {};
        native::vk::vkCreateCommandPool = CreatePool;
        native::vk::vkAllocateCommandBuffers = AllocateBuffers;
        native::vk::vkCreateFence = CreateFence;
        native::vk::vkCreateSemaphore = CreateSemaphore;
    }
};

// This is a plain test on a parameterised fixture, so it must not call GetParam. The reset failure
// has slot -1, so no creation fails.
TEST_F(FrameSlotTest, BothSlotsGetAPoolABufferASignalledFenceAndASemaphore) {
    native::Renderer renderer;
    ASSERT_TRUE(native::CreateFrameSlots(renderer));
    // The fakes give both slots the same four values. This shows that each field was filled by its
    // own kind of call, not that the slots have separate objects.
    for (const native::FrameSlot& slot : renderer.frames) {
        EXPECT_EQ(slot.command_pool, FakeHandle<VkCommandPool>(0x100));
        EXPECT_EQ(slot.command_buffer, FakeHandle<VkCommandBuffer>(0x200));
        EXPECT_EQ(slot.fence, FakeHandle<VkFence>(0x300));
        EXPECT_EQ(slot.image_acquired, FakeHandle<VkSemaphore>(0x400));
    }
}

TEST_P(FrameSlotTest, AFailedCreationStopsTheStartAndLeavesItsHandleNull) {
    failure.step = GetParam().step;
    failure.slot = GetParam().slot;
    native::Renderer renderer;
    EXPECT_FALSE(native::CreateFrameSlots(renderer));
    EXPECT_EQ(Occurrences(log_.Text(), GetParam().line), 1) << log_.Text();
    // The fake wrote 0xBAD into the failed output, so a null handle here means CreateFrameSlots
    // cleared it or never stored it.
    const native::FrameSlot& slot = renderer.frames[GetParam().slot];
    const VkCommandPool pool = slot.command_pool;
    const VkCommandBuffer buffer = slot.command_buffer;
    const VkFence fence = slot.fence;
    const VkSemaphore semaphore = slot.image_acquired;
    // Only the handle of the failed step is checked; those made earlier in the same slot may be
    // valid.
    switch (GetParam().step) {
        case Step::kPool: EXPECT_EQ(pool, VK_NULL_HANDLE); break;
        case Step::kBuffer: EXPECT_EQ(buffer, VK_NULL_HANDLE); break;
        case Step::kFence: EXPECT_EQ(fence, VK_NULL_HANDLE); break;
        case Step::kSemaphore: EXPECT_EQ(semaphore, VK_NULL_HANDLE); break;
    }
    // Nothing after the failure was made.
    if (GetParam().slot == 0) {
        // A command buffer needs a pool, so a null pool shows the second slot was not begun. The
        // check is limited to failures in the first slot because a later failure leaves the second
        // slot's pool in place.
        EXPECT_EQ(renderer.frames[1].command_pool, VK_NULL_HANDLE);
    }
}

// Pool and buffer fail in the first slot, fence and semaphore in the second, so the failing call
// is number 0 in two rows and number 1 in the others. The -1 in the lines is
// VK_ERROR_OUT_OF_HOST_MEMORY, which Attempt returns.
INSTANTIATE_TEST_SUITE_P(
    Creations, FrameSlotTest,
    ::testing::Values(
        SlotFailureCase{"TheFirstSlotsCommandPool", Step::kPool, 0, "native renderer: vkCreateCommandPool: -1"},
        SlotFailureCase{"TheFirstSlotsCommandBuffer", Step::kBuffer, 0,
                        "native renderer: vkAllocateCommandBuffers: -1"},
        SlotFailureCase{"TheSecondSlotsFence", Step::kFence, 1, "native renderer: vkCreateFence: -1"},
        SlotFailureCase{"TheSecondSlotsSemaphore", Step::kSemaphore, 1, "native renderer: vkCreateSemaphore: -1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
