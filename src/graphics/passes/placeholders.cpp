// The placeholder textures that draws bind where a fetch constant has no
// texture: white and zero, each as a 2D (array) image, a 3D image and a cube,
// 1 x 1, filled once at the set-up.
#include "graphics/passes/init_steps.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

// What changes between the shapes. The format, usage and fill are the same for all of them and are
// set where the images are made and cleared.
struct Placeholder {
    VkImageType type;
    VkImageViewType view_type;
    uint32_t layers;
    VkImageCreateFlags flags;
};
// Picked by i % 3, so the order here decides which slot holds which shape: indices 0 to 2 are the
// white ones, and the same three shapes repeat from 3 on. A cube view needs six layers and an
// image created with the cube flag.
constexpr Placeholder kShapes[3] = {
    {VK_IMAGE_TYPE_2D, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 1, 0},
    {VK_IMAGE_TYPE_3D, VK_IMAGE_VIEW_TYPE_3D, 1, 0},
    {VK_IMAGE_TYPE_2D, VK_IMAGE_VIEW_TYPE_CUBE, 6, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT},
};

// Moves mip 0 and every layer of a colour image to a new layout, so the six faces of a cube change
// together. The queue family stays the same.
void Barrier(VkCommandBuffer cmd, VkImage image, VkImageLayout from, VkImageLayout to, VkPipelineStageFlags source,
             VkPipelineStageFlags destination, VkAccessFlags source_access, VkAccessFlags destination_access) {
    VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.srcAccessMask = source_access;
    barrier.dstAccessMask = destination_access;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, VK_REMAINING_ARRAY_LAYERS};
    vk::vkCmdPipelineBarrier(cmd, source, destination, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

void RecordFill(const Passes::State& s, VkCommandBuffer cmd) {
    for (size_t i = 0; i < s.placeholders.size(); ++i) {
        const VkImage image = s.placeholders[i].image;
        // Alpha follows the other channels: index 4 is the 3D shape (4 % 3 = 1) with all four
        // channels 0, so it is transparent black and not opaque.
        const float value = i < 3 ? 1.0f : 0.0f;
        const VkClearColorValue colour{{value, value, value, value}};
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, VK_REMAINING_ARRAY_LAYERS};
        // Coming from UNDEFINED drops the old contents, which is fine because the clear writes the
        // whole image. Nothing earlier has to finish, hence no source access.
        Barrier(cmd, image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, VK_ACCESS_TRANSFER_WRITE_BIT);
        vk::vkCmdClearColorImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1, &range);
        // Makes the clear visible to vertex and fragment shader reads. Other shader stages are not
        // covered by this barrier.
        Barrier(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                VK_PIPELINE_STAGE_TRANSFER_BIT,
                VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT);
    }
}

// qel-fix: the fill's command buffer, its recording, the fence, the
// submission and the wait are each checked: placeholders whose fill never ran
// would stay undefined while every draw takes them as ready to read.
bool Fill(const Passes::State& s) {
    const VkDevice device = s.context.device;
    VkCommandPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    pool_info.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    pool_info.queueFamilyIndex = s.context.queue_family;
    VkCommandPool pool = VK_NULL_HANDLE;
    // Nothing else exists yet, so this failure can return at once. Later ones fall through to the
    // clean-up at the end.
    if (vk::vkCreateCommandPool(device, &pool_info, nullptr, &pool) != VK_SUCCESS) return false;

    bool filled = false;
    VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocate.commandPool = pool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    if (vk::vkAllocateCommandBuffers(device, &allocate, &cmd) == VK_SUCCESS) {
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        VkFenceCreateInfo fence_info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        if (vk::vkBeginCommandBuffer(cmd, &begin) == VK_SUCCESS) {
            RecordFill(s, cmd);
            if (vk::vkEndCommandBuffer(cmd) == VK_SUCCESS &&
                vk::vkCreateFence(device, &fence_info, nullptr, &fence) == VK_SUCCESS) {
                VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
                submit.commandBufferCount = 1;
                submit.pCommandBuffers = &cmd;
                // The wait runs only after a successful submission: a fence that was never
                // submitted would not signal, and the wait has no practical time limit.
                filled = vk::vkQueueSubmit(s.context.queue, 1, &submit, fence) == VK_SUCCESS &&
                         vk::vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
            }
        }
    }
    // Still null when an earlier step failed before the fence was made.
    if (fence) vk::vkDestroyFence(device, fence, nullptr);
    vk::vkDestroyCommandPool(device, pool, nullptr);  // frees the command buffer
    return filled;
}

}  // namespace

// Stops at the first image that can't be made and leaves the earlier ones in the state. The fill
// comes last because it records a clear for every slot, so all the images must exist by then.
bool CreatePlaceholders(Passes::State& s) {
    for (size_t i = 0; i < s.placeholders.size(); ++i) {
        const Placeholder& shape = kShapes[i % 3];
        ImageDescription description;
        description.type = shape.type;
        description.view_type = shape.view_type;
        description.format = VK_FORMAT_R8G8B8A8_UNORM;
        description.layers = shape.layers;
        description.flags = shape.flags;
        // Transfer source too, so that checks and dumps can read them back.
        description.usage =
            VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        if (!s.CreateImage(description, s.placeholders[i])) return false;
    }
    return Fill(s);
}

}  // namespace native
