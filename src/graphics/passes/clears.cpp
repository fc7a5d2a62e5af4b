// The clear command's records, done on the host targets of render target 0
// and the depth-stencil surface. The rectangles are not honoured (whole
// targets are cleared) and render targets 1 to 3 are only counted.
#include "graphics/passes/clear_depth.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/renderer_layout/clear_record.h"

namespace native {

void Passes::AfterClear(VkCommandBuffer cmd, uint8_t* base, uint32_t records, uint32_t count) {
    State& s = *state_;
    // Nothing between one command's records changes the bound surfaces.
    const BoundSurfaces surfaces = ReadBoundSurfaces(base);
    for (uint32_t i = 0; i < count; ++i) {
        const ClearPlan plan = ReadClear(base, records, i);
        ++s.stats.clears;
        if (plan.has_rectangles) ++s.stats.clears_with_rectangles;
        if (plan.names_targets_1_to_3) ++s.stats.draws_targets_1_to_3;
        if (plan.clear_target_0 && surfaces.color0 != 0) {
            if (Target* target = s.GetTarget(cmd, base, surfaces.color0, false)) {
                s.CloseRendering(cmd);
                target->ReadyForClear(cmd);
                const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
                vk::vkCmdClearColorImage(cmd, target->image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &plan.color, 1,
                                         &range);
            }
        }
        if (plan.depth_aspects != 0 && surfaces.depth_stencil != 0) {
            if (Target* target = s.GetTarget(cmd, base, surfaces.depth_stencil, true)) {
                s.CloseRendering(cmd);
                target->ReadyForClear(cmd);
                const VkClearDepthStencilValue value{DeviceClearDepth(plan.depth_stencil.depth),
                                                     plan.depth_stencil.stencil};
                const VkImageSubresourceRange range{plan.depth_aspects, 0, 1, 0, 1};
                vk::vkCmdClearDepthStencilImage(cmd, target->image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value,
                                                1, &range);
            }
        }
    }
}

}  // namespace native
