/*
 * Stands in for a Vulkan driver by pointing the function table in native::vk at stubs that create
 * nothing on a GPU. The constructor publishes the object through g_fake and fills the table. From
 * then on, most stubs pass through one counter that numbers calls by entry name and decides
 * whether this call is refused, and the creating stubs also record what they were given. Tests set
 * refusals with Refuse, then read the recorded lists, Calls and Mapped. Mapped memory is real host
 * memory, so bytes written through a mapping can be read back until the fake is destroyed.
 */
#include "passes/fake_init_device.h"

#include <sys/mman.h>

#include <cstring>

#include "graphics/renderer/vulkan_table.h"

namespace passes_test {

namespace vk = native::vk;
using renderer_test::FakeHandle;

namespace {
// The stubs are plain functions with no user pointer, so they find the fake through this global.
// It allows one live fake at a time: a second constructor takes it over, and either destructor
// clears it.
FakeInitDevice* g_fake = nullptr;
}  // namespace

// The stubs reach the underscore-suffixed state of the fake only through here, while they use its
// recorded lists directly. It stands outside the unnamed namespace, so a declaration in another
// file can name it.
struct FakeInitDeviceAccess {
    // Counts the call; its answer (VK_SUCCESS unless refused).
    static VkResult Answer(const char* entry) {
        // Incremented before the comparison, so calls are numbered from 1. Refused calls count
        // too.
        const uint32_t call = ++g_fake->calls_[entry];
        const auto refusal = g_fake->refusals_.find(entry);
        // A refusal hits exactly one call. After Refuse("vkCreateBuffer", 2, error), the first
        // buffer succeeds, the second gets the error and the third succeeds again, because the
        // count has moved past 2.
        if (refusal != g_fake->refusals_.end() && refusal->second.first == call) return refusal->second.second;
        return VK_SUCCESS;
    }
    // Answers for an entry that returns one new handle. The handle counter is shared by all types
    // made here, so a buffer and the memory made right after it get consecutive, distinct numbers.
    // A refused call does not advance the counter and writes kRefusedHandle, so a test can tell
    // when a caller goes on using the result of a failed call.
    template <class Handle>
    static VkResult Make(const char* entry, Handle* out) {
        const VkResult result = Answer(entry);
        *out = FakeHandle<Handle>(result == VK_SUCCESS ? ++g_fake->next_handle_ : kRefusedHandle);
        return result;
    }
    static bool host_visible() { return g_fake->host_visible_; }
    static void AddRegion(VkDeviceMemory memory, VkDeviceSize size) {
        // Anonymous pages start zero-filled, and MAP_NORESERVE sets no swap space aside, so a
        // large allocation costs little until it is touched.
        void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // On failure, including a size of 0, which mmap rejects, no region is stored. MapMemory
        // then finds nothing and reports the error.
        if (bytes != MAP_FAILED) g_fake->regions_[memory] = {bytes, static_cast<size_t>(size)};
    }
};

namespace {

using A = FakeInitDeviceAccess;

// Every image reports this size (64 KiB), whatever its extent or format.
constexpr VkDeviceSize kImageBytes = 0x10000;

VKAPI_ATTR void VKAPI_CALL GetMemoryProperties(VkPhysicalDevice, VkPhysicalDeviceMemoryProperties* out) {
    *out = {};
    // The host-visible type is filled in below in both cases; the count alone decides whether a
    // caller sees it. With a count of 1, a search for host-visible memory finds none.
    out->memoryTypeCount = A::host_visible() ? 2 : 1;
    out->memoryTypes[0] = {VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0};
    out->memoryTypes[1] = {VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, 0};
    out->memoryHeapCount = 1;
    // One heap of 8 GiB. The shift is done in VkDeviceSize because 8 << 30 does not fit in a
    // 32-bit int.
    out->memoryHeaps[0] = {VkDeviceSize{8} << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
}

VKAPI_ATTR VkResult VKAPI_CALL CreateBuffer(VkDevice, const VkBufferCreateInfo* info, const VkAllocationCallbacks*,
                                            VkBuffer* out) {
    const VkResult result = A::Make("vkCreateBuffer", out);
    // Recorded after Make because the entry needs the handle. Refused buffers are listed too,
    // under kRefusedHandle.
    g_fake->buffers.push_back({*info, *out});
    return result;
}

VKAPI_ATTR void VKAPI_CALL GetBufferRequirements(VkDevice, VkBuffer buffer, VkMemoryRequirements* out) {
    // Fallback for a handle that is not in the list. Otherwise the created size is reported as is,
    // not rounded up to the 0x100 alignment. The mask 0x3 permits memory types 0 and 1.
    VkDeviceSize size = 0x100;
    for (const auto& made : g_fake->buffers) {
        if (made.handle == buffer) size = made.info.size;
    }
    *out = {size, 0x100, 0x3};
}

VKAPI_ATTR void VKAPI_CALL GetImageRequirements(VkDevice, VkImage, VkMemoryRequirements* out) {
    *out = {kImageBytes, 0x100, 0x3};
}

VKAPI_ATTR VkResult VKAPI_CALL AllocateMemory(VkDevice, const VkMemoryAllocateInfo* info, const VkAllocationCallbacks*,
                                              VkDeviceMemory* out) {
    const VkResult result = A::Make("vkAllocateMemory", out);
    g_fake->allocations.push_back({*info, *out});
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL BindBufferMemory(VkDevice, VkBuffer, VkDeviceMemory, VkDeviceSize) {
    return A::Answer("vkBindBufferMemory");
}

VKAPI_ATTR VkResult VKAPI_CALL BindImageMemory(VkDevice, VkImage, VkDeviceMemory, VkDeviceSize) {
    return A::Answer("vkBindImageMemory");
}

// Ignores the requested offset and range: it backs the whole allocation and returns its first
// byte.
VKAPI_ATTR VkResult VKAPI_CALL MapMemory(VkDevice, VkDeviceMemory memory, VkDeviceSize, VkDeviceSize, VkMemoryMapFlags,
                                         void** out) {
    const VkResult result = A::Answer("vkMapMemory");
    if (result != VK_SUCCESS) {
        *out = reinterpret_cast<void*>(kRefusedHandle);
        return result;
    }
    // The size comes from the record AllocateMemory made. A handle never allocated here leaves it
    // at 0, so no region can be created for it.
    VkDeviceSize size = 0;
    for (const auto& allocation : g_fake->allocations) {
        if (allocation.handle == memory) size = allocation.info.allocationSize;
    }
    A::AddRegion(memory, size);
    *out = g_fake->Mapped(memory);
    return *out ? VK_SUCCESS : VK_ERROR_MEMORY_MAP_FAILED;
}

VKAPI_ATTR VkResult VKAPI_CALL CreateImage(VkDevice, const VkImageCreateInfo* info, const VkAllocationCallbacks*,
                                           VkImage* out) {
    // Stored before the answer is known and without a handle, so refused images appear in the list
    // as well. Views and samplers work the same way.
    g_fake->images.push_back(*info);
    return A::Make("vkCreateImage", out);
}

VKAPI_ATTR VkResult VKAPI_CALL CreateImageView(VkDevice, const VkImageViewCreateInfo* info,
                                               const VkAllocationCallbacks*, VkImageView* out) {
    g_fake->views.push_back(*info);
    return A::Make("vkCreateImageView", out);
}

VKAPI_ATTR VkResult VKAPI_CALL CreateSampler(VkDevice, const VkSamplerCreateInfo* info, const VkAllocationCallbacks*,
                                             VkSampler* out) {
    g_fake->samplers.push_back(*info);
    return A::Make("vkCreateSampler", out);
}

VKAPI_ATTR VkResult VKAPI_CALL CreateSetLayout(VkDevice, const VkDescriptorSetLayoutCreateInfo* info,
                                               const VkAllocationCallbacks*, VkDescriptorSetLayout* out) {
    const VkResult result = A::Make("vkCreateDescriptorSetLayout", out);
    // The bindings are copied out of the caller's array, which need not outlive the call. A count
    // of 0 gives an empty list.
    g_fake->set_layouts.push_back({{info->pBindings, info->pBindings + info->bindingCount}, *out});
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL CreatePipelineLayout(VkDevice, const VkPipelineLayoutCreateInfo* info,
                                                    const VkAllocationCallbacks*, VkPipelineLayout* out) {
    const VkResult result = A::Make("vkCreatePipelineLayout", out);
    g_fake->pipeline_layouts.push_back(
        {{info->pSetLayouts, info->pSetLayouts + info->setLayoutCount},
         {info->pPushConstantRanges, info->pPushConstantRanges + info->pushConstantRangeCount},
         *out});
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL CreatePool(VkDevice, const VkDescriptorPoolCreateInfo* info,
                                          const VkAllocationCallbacks*, VkDescriptorPool* out) {
    const VkResult result = A::Make("vkCreateDescriptorPool", out);
    g_fake->pools.push_back({info->maxSets, {info->pPoolSizes, info->pPoolSizes + info->poolSizeCount}, *out});
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL AllocateSets(VkDevice, const VkDescriptorSetAllocateInfo* info, VkDescriptorSet* out) {
    const VkResult result = A::Answer("vkAllocateDescriptorSets");
    for (uint32_t i = 0; i < info->descriptorSetCount; ++i) {
        // The number comes from the call count, which Answer has just raised: the first call
        // yields 0x50001, the second 0x50002, even if the first was refused. All sets of one call
        // share that handle.
        out[i] = FakeHandle<VkDescriptorSet>(result == VK_SUCCESS ? 0x50000 + g_fake->Calls("vkAllocateDescriptorSets")
                                                                  : kRefusedHandle);
    }
    return result;
}

// Keeps the writes in order and ignores descriptor copies. It does not go through Answer, so it is
// neither counted nor refusable; the memory property and requirement queries are the same.
VKAPI_ATTR void VKAPI_CALL UpdateSets(VkDevice, uint32_t count, const VkWriteDescriptorSet* writes, uint32_t,
                                      const VkCopyDescriptorSet*) {
    for (uint32_t i = 0; i < count; ++i) {
        const VkWriteDescriptorSet& w = writes[i];
        FakeInitDevice::Write write{w.dstSet, w.dstBinding, w.descriptorType, {}, {}};
        // Either array is read whenever its pointer is set, without checking the descriptor type,
        // so a caller must leave the unused pointer null. The contents are copied because the
        // caller's arrays may be temporary.
        if (w.pBufferInfo) write.buffers.assign(w.pBufferInfo, w.pBufferInfo + w.descriptorCount);
        if (w.pImageInfo) write.images.assign(w.pImageInfo, w.pImageInfo + w.descriptorCount);
        g_fake->writes.push_back(write);
    }
}

VKAPI_ATTR VkResult VKAPI_CALL ResetPool(VkDevice, VkDescriptorPool pool, VkDescriptorPoolResetFlags) {
    // Recorded before the answer, so a refused reset is listed too.
    g_fake->reset_pools.push_back(pool);
    return A::Answer("vkResetDescriptorPool");
}

VKAPI_ATTR VkResult VKAPI_CALL CreateShaderModule(VkDevice, const VkShaderModuleCreateInfo* info,
                                                  const VkAllocationCallbacks*, VkShaderModule* out) {
    // Real SPIR-V: the magic word first.
    if (info->codeSize < 4 || info->pCode[0] != 0x07230203) return VK_ERROR_INVALID_SHADER_NV;
    return A::Make("vkCreateShaderModule", out);
}

// The answer is dropped because the entry returns void, so a refusal set for it has no effect.
// This holds for the other void stubs that only count.
VKAPI_ATTR void VKAPI_CALL DestroyShaderModule(VkDevice, VkShaderModule, const VkAllocationCallbacks*) {
    A::Answer("vkDestroyShaderModule");
}

VKAPI_ATTR VkResult VKAPI_CALL CreateComputePipelines(VkDevice, VkPipelineCache, uint32_t count,
                                                      const VkComputePipelineCreateInfo*, const VkAllocationCallbacks*,
                                                      VkPipeline* out) {
    const VkResult result = A::Answer("vkCreateComputePipelines");
    for (uint32_t i = 0; i < count; ++i) {
        // Numbered by position within the call, so pipelines from separate calls reuse the same
        // values, starting at 0x60000.
        out[i] = FakeHandle<VkPipeline>(result == VK_SUCCESS ? 0x60000 + i : kRefusedHandle);
    }
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL CreateCommandPool(VkDevice, const VkCommandPoolCreateInfo*, const VkAllocationCallbacks*,
                                                 VkCommandPool* out) {
    return A::Make("vkCreateCommandPool", out);
}

VKAPI_ATTR void VKAPI_CALL DestroyCommandPool(VkDevice, VkCommandPool, const VkAllocationCallbacks*) {
    A::Answer("vkDestroyCommandPool");
}

VKAPI_ATTR VkResult VKAPI_CALL AllocateCommandBuffers(VkDevice, const VkCommandBufferAllocateInfo*,
                                                      VkCommandBuffer* out) {
    return A::Make("vkAllocateCommandBuffers", out);
}

VKAPI_ATTR VkResult VKAPI_CALL BeginCommandBuffer(VkCommandBuffer, const VkCommandBufferBeginInfo*) {
    return A::Answer("vkBeginCommandBuffer");
}

VKAPI_ATTR VkResult VKAPI_CALL EndCommandBuffer(VkCommandBuffer) { return A::Answer("vkEndCommandBuffer"); }

VKAPI_ATTR void VKAPI_CALL CmdPipelineBarrier(VkCommandBuffer, VkPipelineStageFlags, VkPipelineStageFlags,
                                              VkDependencyFlags, uint32_t, const VkMemoryBarrier*, uint32_t,
                                              const VkBufferMemoryBarrier*, uint32_t, const VkImageMemoryBarrier*) {
    A::Answer("vkCmdPipelineBarrier");
}

VKAPI_ATTR void VKAPI_CALL CmdClearColorImage(VkCommandBuffer, VkImage, VkImageLayout, const VkClearColorValue* colour,
                                              uint32_t, const VkImageSubresourceRange*) {
    A::Answer("vkCmdClearColorImage");
    g_fake->clears.push_back(*colour);
}

VKAPI_ATTR VkResult VKAPI_CALL CreateFence(VkDevice, const VkFenceCreateInfo*, const VkAllocationCallbacks*,
                                           VkFence* out) {
    return A::Make("vkCreateFence", out);
}

VKAPI_ATTR void VKAPI_CALL DestroyFence(VkDevice, VkFence, const VkAllocationCallbacks*) {
    A::Answer("vkDestroyFence");
}

VKAPI_ATTR VkResult VKAPI_CALL QueueSubmit(VkQueue, uint32_t, const VkSubmitInfo*, VkFence) {
    const VkResult result = A::Answer("vkQueueSubmit");
    // Counts accepted calls only, one per call however many batches it carries.
    // Calls("vkQueueSubmit") includes the refused ones.
    if (result == VK_SUCCESS) ++g_fake->submits;
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL QueueWaitIdle(VkQueue) { return A::Answer("vkQueueWaitIdle"); }

VKAPI_ATTR VkResult VKAPI_CALL ResetCommandPool(VkDevice, VkCommandPool, VkCommandPoolResetFlags) {
    return A::Answer("vkResetCommandPool");
}

VKAPI_ATTR void VKAPI_CALL DestroyImageView(VkDevice, VkImageView, const VkAllocationCallbacks*) {
    A::Answer("vkDestroyImageView");
}

VKAPI_ATTR void VKAPI_CALL CmdCopyBufferToImage(VkCommandBuffer, VkBuffer, VkImage, VkImageLayout, uint32_t,
                                                const VkBufferImageCopy*) {
    A::Answer("vkCmdCopyBufferToImage");
}

// Returns at once and ignores the timeout, since no work is ever pending.
VKAPI_ATTR VkResult VKAPI_CALL WaitForFences(VkDevice, uint32_t, const VkFence*, VkBool32, uint64_t) {
    return A::Answer("vkWaitForFences");
}

VKAPI_ATTR void VKAPI_CALL DestroyImage(VkDevice, VkImage, const VkAllocationCallbacks*) {
    A::Answer("vkDestroyImage");
}

// Leaves the mapped region in place, so a test can still inspect the bytes after the code under
// test has freed the memory.
VKAPI_ATTR void VKAPI_CALL FreeMemory(VkDevice, VkDeviceMemory, const VkAllocationCallbacks*) {
    A::Answer("vkFreeMemory");
}

VKAPI_ATTR void VKAPI_CALL DestroyBuffer(VkDevice, VkBuffer, const VkAllocationCallbacks*) {
    A::Answer("vkDestroyBuffer");
}

VKAPI_ATTR void VKAPI_CALL DestroyPool(VkDevice, VkDescriptorPool, const VkAllocationCallbacks*) {
    A::Answer("vkDestroyDescriptorPool");
}

VKAPI_ATTR VkResult VKAPI_CALL CreatePipelineCache(VkDevice, const VkPipelineCacheCreateInfo*,
                                                   const VkAllocationCallbacks*, VkPipelineCache* out) {
    return A::Make("vkCreatePipelineCache", out);
}

}  // namespace

FakeInitDevice::FakeInitDevice() {
    // Must be set before any stub runs, since they all dereference it or ignore it at their peril
    // once the table is live.
    g_fake = this;
    vk::vkGetPhysicalDeviceMemoryProperties = GetMemoryProperties;
    vk::vkCreateBuffer = CreateBuffer;
    vk::vkGetBufferMemoryRequirements = GetBufferRequirements;
    vk::vkGetImageMemoryRequirements = GetImageRequirements;
    vk::vkAllocateMemory = AllocateMemory;
    vk::vkBindBufferMemory = BindBufferMemory;
    vk::vkBindImageMemory = BindImageMemory;
    vk::vkMapMemory = MapMemory;
    vk::vkCreateImage = CreateImage;
    vk::vkCreateImageView = CreateImageView;
    vk::vkDestroyImage = DestroyImage;
    vk::vkFreeMemory = FreeMemory;
    vk::vkCreateSampler = CreateSampler;
    vk::vkCreateDescriptorSetLayout = CreateSetLayout;
    vk::vkCreatePipelineLayout = CreatePipelineLayout;
    vk::vkCreateDescriptorPool = CreatePool;
    vk::vkAllocateDescriptorSets = AllocateSets;
    vk::vkUpdateDescriptorSets = UpdateSets;
    vk::vkResetDescriptorPool = ResetPool;
    vk::vkCreateShaderModule = CreateShaderModule;
    vk::vkDestroyShaderModule = DestroyShaderModule;
    vk::vkCreateComputePipelines = CreateComputePipelines;
    vk::vkCreateCommandPool = CreateCommandPool;
    vk::vkDestroyCommandPool = DestroyCommandPool;
    vk::vkAllocateCommandBuffers = AllocateCommandBuffers;
    vk::vkBeginCommandBuffer = BeginCommandBuffer;
    vk::vkEndCommandBuffer = EndCommandBuffer;
    vk::vkCmdPipelineBarrier = CmdPipelineBarrier;
    vk::vkCmdClearColorImage = CmdClearColorImage;
    vk::vkCreateFence = CreateFence;
    vk::vkDestroyFence = DestroyFence;
    vk::vkQueueSubmit = QueueSubmit;
    vk::vkWaitForFences = WaitForFences;
    vk::vkQueueWaitIdle = QueueWaitIdle;
    vk::vkResetCommandPool = ResetCommandPool;
    vk::vkDestroyImageView = DestroyImageView;
    vk::vkCmdCopyBufferToImage = CmdCopyBufferToImage;
    vk::vkDestroyBuffer = DestroyBuffer;
    vk::vkDestroyDescriptorPool = DestroyPool;
    vk::vkCreatePipelineCache = CreatePipelineCache;
}

// Unmaps every region, so pointers obtained from Mapped or vkMapMemory end here. The table entries
// stay as they are, so nothing may call through them until another fake is constructed.
FakeInitDevice::~FakeInitDevice() {
    for (const auto& [memory, region] : regions_) munmap(region.bytes, region.size);
    g_fake = nullptr;
}

// Keeps one refusal per entry; a later one replaces the earlier. The name must match the stub's
// string exactly, "vk" prefix included, and a call number of 0 never matches.
void FakeInitDevice::Refuse(const std::string& entry, uint32_t call, VkResult result) {
    refusals_[entry] = {call, result};
}

// The handles are fixed made-up values, which works because the stubs ignore their device, queue
// and physical device arguments. The storage buffer limit is passed through so a test can choose
// it.
native::DeviceContext FakeInitDevice::Context(uint32_t max_storage_buffer_range) const {
    native::DeviceContext context;
    context.physical_device = FakeHandle<VkPhysicalDevice>(0x77);
    context.device = FakeHandle<VkDevice>(0x78);
    context.queue = FakeHandle<VkQueue>(0x79);
    context.queue_family = 0;
    context.max_storage_buffer_range = max_storage_buffer_range;
    return context;
}

// Looks up without inserting, so asking about an entry that was never called gives 0 and changes
// nothing.
uint32_t FakeInitDevice::Calls(const std::string& entry) const {
    const auto found = calls_.find(entry);
    return found == calls_.end() ? 0 : found->second;
}

// Null until vkMapMemory has succeeded for this memory; allocating alone creates no region.
uint8_t* FakeInitDevice::Mapped(VkDeviceMemory memory) const {
    const auto found = regions_.find(memory);
    return found == regions_.end() ? nullptr : static_cast<uint8_t*>(found->second.bytes);
}

}  // namespace passes_test
