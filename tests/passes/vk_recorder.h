// Recording fakes of the Vulkan entries the render targets, clears and
// tilings use: images, their memory and views are made-up handles numbered
// from 1 in creation order, any creation step can be made to fail at its n-th
// call, and the transfer commands are kept in order with a short text each.
// The whole table is given back when the recorder goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan.h"
#include "renderer/vk_fakes.h"

namespace passes_test {

struct RecordedCommand {
    enum class Kind { kBarrier, kClearColor, kClearDepthStencil, kEndRendering } kind;
    VkImage image = VK_NULL_HANDLE;
    VkImageLayout from = VK_IMAGE_LAYOUT_UNDEFINED;  // barriers
    VkImageLayout to = VK_IMAGE_LAYOUT_UNDEFINED;    // barriers; the layout a clear names
    VkImageSubresourceRange range{};
    VkAccessFlags src_access = 0, dst_access = 0;
    VkPipelineStageFlags src_stage = 0, dst_stage = 0;
    uint32_t queue_src = 0, queue_dst = 0;
    VkClearColorValue color{};
    VkClearDepthStencilValue depth_stencil{};
    std::string text;  // e.g. "barrier 1 UNDEFINED->TRANSFER_DST color", "clear color 1 (0,0,0,0)"
};

class VkRecorder {
public:
    enum class Step { kCreateImage, kAllocateMemory, kBindMemory, kCreateView };

    VkRecorder();
    ~VkRecorder();
    VkRecorder(const VkRecorder&) = delete;
    VkRecorder& operator=(const VkRecorder&) = delete;

    // The `call`-th call (from 1) of a step answers VK_ERROR_OUT_OF_DEVICE_MEMORY.
    void FailAt(Step step, uint32_t call);

    // A state as Init leaves it for targets: the fake device, one
    // device-local memory type, and the sample counts given.
    static void Prepare(native::Passes::State& state, VkSampleCountFlags color_samples = 0x5,
                        VkSampleCountFlags depth_samples = 0x5);

    static VkImage ImageNumber(uint32_t n);  // the n-th image made, from 1
    static VkImageView ViewNumber(uint32_t n);

    // The transfer commands recorded, in order, and their texts alone.
    const std::vector<RecordedCommand>& commands() const;
    std::vector<std::string> Texts() const;
    void ClearCommands();

    // What was asked for and given back.
    const std::vector<VkImageCreateInfo>& image_infos() const;
    const std::vector<VkImageViewCreateInfo>& view_infos() const;
    const std::vector<VkImage>& destroyed_images() const;
    const std::vector<VkImageView>& destroyed_views() const;
    const std::vector<VkDeviceMemory>& freed_memory() const;

    static inline const VkCommandBuffer kCmd = renderer_test::FakeHandle<VkCommandBuffer>(0xC0DE);

private:
    renderer_test::ScopedVkTable table_;
};

}  // namespace passes_test
