// Dynamic rendering on a draw's targets: begun once for a pair of targets and
// left open for the draws that follow on the same pair; the transfers outside
// draws close it (CloseRendering).
#include <algorithm>

#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

// Records the layout transition, so it has to run outside rendering. Load and store keep the
// target's contents when rendering is closed for a transfer and begun again between draws; a clear
// or discard would lose the earlier draws.
VkRenderingAttachmentInfo Attachment(Target& target, VkCommandBuffer cmd, VkImageLayout layout) {
    target.Transition(cmd, layout);
    VkRenderingAttachmentInfo attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    attachment.imageView = target.image.view;
    attachment.imageLayout = layout;
    attachment.resolveMode = VK_RESOLVE_MODE_NONE;
    attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    return attachment;
}

}  // namespace

// Targets are compared by address, and a null counts as part of the pair. A new pair closes the
// open rendering before Attachment records its transitions.
void Passes::State::BeginRendering(VkCommandBuffer cmd, Target* color, Target* depth) {
    if (rendering_active && rendering_color == color && rendering_depth == depth) return;
    CloseRendering(cmd);
    VkRenderingAttachmentInfo color_attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    VkRenderingAttachmentInfo depth_attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    VkExtent2D extent{0, 0};
    if (color != nullptr) {
        color_attachment = Attachment(*color, cmd, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        extent = {color->host_width, color->host_height};
    }
    if (depth != nullptr) {
        depth_attachment = Attachment(*depth, cmd, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
        // The render area has to fit both targets: a 1280x720 color with a 1024x1024 depth gives
        // 1024x720.
        extent = color != nullptr ? VkExtent2D{std::min(extent.width, depth->host_width),
                                               std::min(extent.height, depth->host_height)}
                                  : VkExtent2D{depth->host_width, depth->host_height};
    }
    VkRenderingInfo info{VK_STRUCTURE_TYPE_RENDERING_INFO};
    info.renderArea = {{0, 0}, extent};
    info.layerCount = 1;
    info.colorAttachmentCount = color != nullptr ? 1 : 0;
    info.pColorAttachments = color != nullptr ? &color_attachment : nullptr;
    info.pDepthAttachment = depth != nullptr ? &depth_attachment : nullptr;
    // Depth and stencil share one image, so the same attachment serves both.
    info.pStencilAttachment = depth != nullptr ? &depth_attachment : nullptr;
    vk::vkCmdBeginRendering(cmd, &info);
    // Stored for the early return above, which has to match exactly what is now open.
    rendering_color = color;
    rendering_depth = depth;
    rendering_extent = extent;
    rendering_active = true;
}

}  // namespace native
