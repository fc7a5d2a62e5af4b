/*
 * Runs a compute module once on a software Vulkan device and hands back the words its storage
 * buffers hold afterwards. Each run goes through a fresh Runner, which uploads the inputs, builds
 * the pipeline, dispatches, waits for the queue and copies the storage buffers back over the
 * vectors it was given. The device and its queue are made on first use and shared by later runs,
 * while the buffers, layouts, pipeline and pools belong to one Runner and go with it. Failures
 * travel up as a string, from device creation to the returned ComputeRun, and an empty string
 * means success.
 */
#include "spirv_translator/lavapipe_compute.h"
#include "spirv_translator/lavapipe_instance.h"

#include <vulkan/vulkan.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace spirv_translator_test {

namespace {

// Plain handles with no destructor: copying one does not copy the Vulkan objects, and Runner's
// destructor frees them. The size is the one asked for in bytes, which can be smaller than the
// memory allocated behind it.
struct Buffer {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize size = 0;
};

// One device for the whole process, kept (and reachable) until exit, where
// only the device itself is destroyed (DestroyAtExit): the driver is then
// never unloaded under the leak checker, which attributes what it keeps to it.
struct Device {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties memory_properties{};
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    uint32_t family = UINT32_MAX;
    // Empty once the logical device exists. Otherwise it holds the reason, and device and queue
    // stay null, so check it before using either.
    std::string error;
};

// Does not return null: a failure is recorded in error on the returned object, so SharedDevice can
// dereference the result without a check.
Device* MakeDevice() {
    auto* d = new Device;
    const LavapipeInstance found = FindLavapipe(VK_QUEUE_COMPUTE_BIT, "no compute queue");
    // The fields are copied before the error check, so a failed search still leaves whatever it
    // found next to its message.
    d->instance = found.instance;
    d->physical = found.physical;
    d->memory_properties = found.memory_properties;
    d->family = found.family;
    if (!found.error.empty()) {
        d->error = found.error;
        return d;
    }
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue_info{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue_info.queueFamilyIndex = d->family;
    queue_info.queueCount = 1;
    queue_info.pQueuePriorities = &priority;
    VkPhysicalDeviceVulkan12Features features12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    // Lets shader blocks use scalar layout, where members are aligned to their scalar type only;
    // Vulkan requires the feature to be enabled on the device before a module may rely on that.
    features12.scalarBlockLayout = VK_TRUE;
    VkDeviceCreateInfo device_info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    device_info.pNext = &features12;
    device_info.queueCreateInfoCount = 1;
    device_info.pQueueCreateInfos = &queue_info;
    if (vkCreateDevice(d->physical, &device_info, nullptr, &d->device) != VK_SUCCESS) {
        d->error = "no device";
        return d;
    }
    vkGetDeviceQueue(d->device, d->family, 0, &d->queue);
    DestroyAtExit(d->device);
    return d;
}

// The static is initialised once, on the first call, and a failure is kept as well: later runs get
// the same error back without another attempt to make a device.
Device& SharedDevice() {
    static Device* device = MakeDevice();
    return *device;
}

// Good for a single Run. Each handle has one member, so a second Run would overwrite the first
// one's handles before the destructor could release them. Run may return at any step, and the
// destructor then releases just what was made up to there.
class Runner {
public:
    ~Runner() {
        // Stays null when the shared device could not be made, and then there is nothing to
        // release. The device itself is left alone because other runs use it.
        if (device_) {
            vkDeviceWaitIdle(device_);
            for (Buffer& b : buffers_) {
                // Vulkan accepts null handles here, so an entry whose creation failed needs no
                // special case.
                vkDestroyBuffer(device_, b.buffer, nullptr);
                vkFreeMemory(device_, b.memory, nullptr);
            }
            // Destroying the pool also frees the command buffer allocated from it; the descriptor
            // pool below does the same for its two sets.
            if (pool_) vkDestroyCommandPool(device_, pool_, nullptr);
            if (pipeline_) vkDestroyPipeline(device_, pipeline_, nullptr);
            if (shader_) vkDestroyShaderModule(device_, shader_, nullptr);
            if (layout_) vkDestroyPipelineLayout(device_, layout_, nullptr);
            if (descriptor_pool_) vkDestroyDescriptorPool(device_, descriptor_pool_, nullptr);
            for (VkDescriptorSetLayout set : set_layouts_) {
                if (set) vkDestroyDescriptorSetLayout(device_, set, nullptr);
            }
        }
    }

    // Returns an empty string on success. The guest bindings are both input and output: they are
    // overwritten only after the dispatch has finished, so on an error they still hold the
    // uploaded words. The shared queue is used without a lock, so runs must not overlap on
    // different threads.
    std::string Run(const std::vector<uint32_t>& module, std::vector<std::vector<uint32_t>>& guest_bindings,
                    const std::vector<uint32_t>& bool_loop_constants,
                    const std::vector<uint32_t>& float_constants = {}, const ComputeInputs* inputs = nullptr) {
        Device& shared = SharedDevice();
        if (!shared.error.empty()) return shared.error;
        device_ = shared.device;
        memory_properties_ = shared.memory_properties;
        const uint32_t family = shared.family;
        VkQueue queue = shared.queue;

        const uint32_t binding_count = uint32_t(guest_bindings.size());
        std::vector<Buffer*> memory;
        for (auto& words : guest_bindings) {
            // Keeps a pointer into buffers_, which holds only as long as that vector does not
            // reallocate. A binding needs at least one word, since Vulkan does not allow a buffer
            // of size 0.
            memory.push_back(&NewBuffer(words.size() * 4, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, words.data()));
            if (!memory.back()->buffer) return "no buffers";
        }
        // Both blocks have a fixed size, 126 words here and 192 for the fetch constants. Shorter
        // input leaves zeros at the end, longer input is cut off by the min below, and without
        // inputs both stay all zero.
        std::vector<uint32_t> system_constants(504 / 4, 0);
        std::vector<uint32_t> fetch_constants(192, 0);
        if (inputs) {
            std::copy_n(inputs->system_constants.begin(),
                        std::min(inputs->system_constants.size(), system_constants.size()), system_constants.begin());
            std::copy_n(inputs->fetch_constants.begin(),
                        std::min(inputs->fetch_constants.size(), fetch_constants.size()), fetch_constants.begin());
        }
        Buffer& system = NewBuffer(504, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, system_constants.data());
        // Sized by the caller's vector with no fallback, so it must not be empty.
        Buffer& bools = NewBuffer(bool_loop_constants.size() * 4, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                                  bool_loop_constants.data());
        Buffer& fetch = NewBuffer(192 * 4, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, fetch_constants.data());
        if (!system.buffer || !bools.buffer || !fetch.buffer) return "no buffers";
        // Binding 1 of set 1 is written on every run, so a caller without float constants gets one
        // vector of four zeros instead of a buffer of size 0.
        const std::vector<uint32_t> no_floats(4, 0);
        const std::vector<uint32_t>& float_words = float_constants.empty() ? no_floats : float_constants;
        Buffer& floats = NewBuffer(float_words.size() * 4, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, float_words.data());
        if (!floats.buffer) return "no buffers";

        // The guest bindings form one descriptor array at binding 0, not several bindings: memory
        // split in five gives a descriptorCount of 5, and the module picks an element by index.
        VkDescriptorSetLayoutBinding set0{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, binding_count,
                                          VK_SHADER_STAGE_COMPUTE_BIT, nullptr};
        // The order is system, bool and loop, fetch, then float constants, at bindings 0, 3, 4 and
        // 1. The infos and bindings arrays further down follow the same order and must change
        // together with this one.
        VkDescriptorSetLayoutBinding set1[4] = {
            {0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
            {3, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
            {4, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
            {1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr}};
        VkDescriptorSetLayoutCreateInfo set_info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
        set_info.bindingCount = 1;
        set_info.pBindings = &set0;
        vkCreateDescriptorSetLayout(device_, &set_info, nullptr, &set_layouts_[0]);
        set_info.bindingCount = 4;
        set_info.pBindings = set1;
        vkCreateDescriptorSetLayout(device_, &set_info, nullptr, &set_layouts_[1]);
        VkPipelineLayoutCreateInfo layout_info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
        layout_info.setLayoutCount = 2;
        layout_info.pSetLayouts = set_layouts_;
        if (vkCreatePipelineLayout(device_, &layout_info, nullptr, &layout_) != VK_SUCCESS) return "no layout";

        VkShaderModuleCreateInfo shader_info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        // Vulkan wants this size in bytes, while the module is held in 32-bit words.
        shader_info.codeSize = module.size() * 4;
        shader_info.pCode = module.data();
        if (vkCreateShaderModule(device_, &shader_info, nullptr, &shader_) != VK_SUCCESS) return "no shader module";
        VkComputePipelineCreateInfo pipeline_info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
        pipeline_info.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0,
                               VK_SHADER_STAGE_COMPUTE_BIT, shader_, "main", nullptr};
        pipeline_info.layout = layout_;
        if (vkCreateComputePipelines(device_, VK_NULL_HANDLE, 1, &pipeline_info, nullptr, &pipeline_) != VK_SUCCESS) {
            return "no pipeline";
        }

        // Must cover exactly what the two sets take: one storage descriptor per guest binding and
        // the four uniform buffers.
        VkDescriptorPoolSize sizes[2] = {{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, binding_count}, {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 4}};
        VkDescriptorPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        pool_info.maxSets = 2;
        pool_info.poolSizeCount = 2;
        pool_info.pPoolSizes = sizes;
        vkCreateDescriptorPool(device_, &pool_info, nullptr, &descriptor_pool_);
        VkDescriptorSetAllocateInfo allocate{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        allocate.descriptorPool = descriptor_pool_;
        allocate.descriptorSetCount = 2;
        allocate.pSetLayouts = set_layouts_;
        VkDescriptorSet sets[2];
        if (vkAllocateDescriptorSets(device_, &allocate, sets) != VK_SUCCESS) return "no descriptor sets";
        std::vector<VkDescriptorBufferInfo> memory_infos;
        for (Buffer* b : memory) memory_infos.push_back({b->buffer, 0, VK_WHOLE_SIZE});
        // Entry 0 is an unused placeholder that keeps the indices in step with writes and
        // bindings; the storage descriptors come from memory_infos.
        VkDescriptorBufferInfo infos[5] = {{},
                                           {system.buffer, 0, VK_WHOLE_SIZE},
                                           {bools.buffer, 0, VK_WHOLE_SIZE},
                                           {fetch.buffer, 0, VK_WHOLE_SIZE},
                                           {floats.buffer, 0, VK_WHOLE_SIZE}};
        VkWriteDescriptorSet writes[5] = {};
        const uint32_t bindings[5] = {0, 0, 3, 4, 1};
        // Write 0 fills the whole storage array of set 0, and writes 1 to 4 each fill one uniform
        // buffer of set 1. For i = 2 that is the bool and loop buffer, going to binding 3.
        for (int i = 0; i < 5; ++i) {
            writes[i].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
            writes[i].dstSet = sets[i == 0 ? 0 : 1];
            writes[i].dstBinding = bindings[i];
            writes[i].descriptorCount = i == 0 ? binding_count : 1;
            writes[i].descriptorType = i == 0 ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
            writes[i].pBufferInfo = i == 0 ? memory_infos.data() : &infos[i];
        }
        vkUpdateDescriptorSets(device_, 5, writes, 0, nullptr);

        VkCommandPoolCreateInfo command_pool{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        command_pool.queueFamilyIndex = family;
        vkCreateCommandPool(device_, &command_pool, nullptr, &pool_);
        VkCommandBufferAllocateInfo command_info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        command_info.commandPool = pool_;
        command_info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        command_info.commandBufferCount = 1;
        VkCommandBuffer commands;
        vkAllocateCommandBuffers(device_, &command_info, &commands);
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        vkBeginCommandBuffer(commands, &begin);
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline_);
        vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_COMPUTE, layout_, 0, 2, sets, 0, nullptr);
        // The count is in work groups, so the number of shader invocations also depends on the
        // local size the module declares. Without inputs a single group runs.
        vkCmdDispatch(commands, inputs ? inputs->invocations : 1, 1, 1);
        // Waiting for the queue shows that the shader has finished, but not that the host can see
        // its writes. This barrier makes them available to the mapped read below.
        VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_SHADER_WRITE_BIT,
                                VK_ACCESS_HOST_READ_BIT};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1,
                             &barrier, 0, nullptr, 0, nullptr);
        vkEndCommandBuffer(commands);
        VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &commands;
        if (vkQueueSubmit(queue, 1, &submit, VK_NULL_HANDLE) != VK_SUCCESS) return "submit failed";
        if (vkQueueWaitIdle(queue) != VK_SUCCESS) return "the dispatch did not finish";

        // The memory is host coherent, so mapping needs no invalidate call first. Each vector
        // keeps its length and gets back as many words as it uploaded.
        for (size_t i = 0; i < memory.size(); ++i) {
            void* mapped = nullptr;
            vkMapMemory(device_, memory[i]->memory, 0, memory[i]->size, 0, &mapped);
            std::memcpy(guest_bindings[i].data(), mapped, guest_bindings[i].size() * 4);
            vkUnmapMemory(device_, memory[i]->memory);
        }
        return {};
    }

private:
    // Makes a buffer filled with size bytes from contents and records it in buffers_ before
    // anything can fail, so the destructor sees it in any case. If creation fails the returned
    // entry has a null buffer, which is what callers test.
    Buffer& NewBuffer(size_t size, VkBufferUsageFlags usage, const void* contents) {
        Buffer& b = buffers_.emplace_back();
        b.size = size;
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.size = size;
        info.usage = usage;
        if (vkCreateBuffer(device_, &info, nullptr, &b.buffer) != VK_SUCCESS) return b;
        VkMemoryRequirements requirements;
        vkGetBufferMemoryRequirements(device_, b.buffer, &requirements);
        uint32_t type = 0;
        const VkMemoryPropertyFlags wanted = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
        // Bit n of memoryTypeBits says whether type n suits the buffer: with 0b110, type 0 is
        // skipped and types 1 and 2 are considered. Vulkan guarantees an ordinary buffer at least
        // one type that is both host visible and coherent, so the search ends at a match.
        for (; type < memory_properties_.memoryTypeCount; ++type) {
            if ((requirements.memoryTypeBits >> type & 1) &&
                (memory_properties_.memoryTypes[type].propertyFlags & wanted) == wanted) {
                break;
            }
        }
        VkMemoryAllocateInfo allocate{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        // Alignment can make the required size larger than the requested one, so the allocation
        // must use this value.
        allocate.allocationSize = requirements.size;
        allocate.memoryTypeIndex = type;
        vkAllocateMemory(device_, &allocate, nullptr, &b.memory);
        vkBindBufferMemory(device_, b.buffer, b.memory, 0);
        void* mapped = nullptr;
        vkMapMemory(device_, b.memory, 0, size, 0, &mapped);
        std::memcpy(mapped, contents, size);
        vkUnmapMemory(device_, b.memory);
        return b;
    }

    VkPhysicalDeviceMemoryProperties memory_properties_{};
    VkDevice device_ = VK_NULL_HANDLE;
    // Four slots go to the uniform buffers, which leaves room for 12 guest bindings. Five
    // bindings, for example, use 9 slots. Raise the reserve before passing more than 12, or the
    // pointers and references held in Run would dangle.
    std::vector<Buffer> buffers_ = [] {
        std::vector<Buffer> v;
        v.reserve(16);  // references to its elements are kept
        return v;
    }();
    VkDescriptorSetLayout set_layouts_[2] = {};
    VkPipelineLayout layout_ = VK_NULL_HANDLE;
    VkShaderModule shader_ = VK_NULL_HANDLE;
    VkPipeline pipeline_ = VK_NULL_HANDLE;
    VkDescriptorPool descriptor_pool_ = VK_NULL_HANDLE;
    VkCommandPool pool_ = VK_NULL_HANDLE;
};

}  // namespace

// Needs at least one binding, because front() is read even after a failed run. When ran is false
// the returned words are simply the input.
ComputeRun RunComputeOnLavapipe(const std::vector<uint32_t>& module, std::vector<std::vector<uint32_t>> bindings,
                                const std::vector<uint32_t>& bool_loop_constants) {
    ComputeRun run;
    Runner runner;
    run.error = runner.Run(module, bindings, bool_loop_constants);
    run.ran = run.error.empty();
    // A copy of the first binding, taken before the move on the next line empties the vector.
    run.guest_words = bindings.front();
    run.bindings = std::move(bindings);
    return run;
}

ComputeRun RunComputeOnLavapipe(const std::vector<uint32_t>& module, std::vector<uint32_t> guest_words,
                                const std::vector<uint32_t>& bool_loop_constants) {
    // Spelling out the nested vector type selects the overload above; passing guest_words on
    // directly would call this function again.
    return RunComputeOnLavapipe(module, std::vector<std::vector<uint32_t>>{std::move(guest_words)},
                                bool_loop_constants);
}

ComputeRun RunComputeOnLavapipe(const std::vector<uint32_t>& module, std::vector<uint32_t> guest_words,
                                const std::vector<uint32_t>& bool_loop_constants,
                                const std::vector<uint32_t>& float_constants) {
    ComputeRun run;
    Runner runner;
    // Wraps the words as a single binding, so the module sees a descriptor array of length 1.
    std::vector<std::vector<uint32_t>> bindings{std::move(guest_words)};
    run.error = runner.Run(module, bindings, bool_loop_constants, float_constants);
    run.ran = run.error.empty();
    run.guest_words = bindings.front();
    run.bindings = std::move(bindings);
    return run;
}

// Returns 0 when there is no device, so callers must test for that before deriving a binding count
// from the result. The first call may create the shared device.
uint32_t LavapipeMaxStorageBufferRange() {
    Device& device = SharedDevice();
    if (!device.error.empty()) return 0;
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(device.physical, &properties);
    return properties.limits.maxStorageBufferRange;
}

ComputeRun RunComputeOnLavapipe(const std::vector<uint32_t>& module, std::vector<std::vector<uint32_t>> bindings,
                                const ComputeInputs& inputs) {
    ComputeRun run;
    Runner runner;
    // The constants are passed separately from inputs because Run takes only the system and fetch
    // constants and the group count from the pointer.
    run.error = runner.Run(module, bindings, inputs.bool_loop_constants, inputs.float_constants, &inputs);
    run.ran = run.error.empty();
    run.guest_words = bindings.front();
    run.bindings = std::move(bindings);
    return run;
}

}  // namespace spirv_translator_test
