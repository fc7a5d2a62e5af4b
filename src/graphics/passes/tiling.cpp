// Predicated tiling on the host: between a tiling's start and its end every
// surface maps to one tiled target large enough for all the tiles, drawn once;
// each tile's resolve later copies its own rectangle out of it. A start clears
// the tiled targets of render target 0 and the depth-stencil surface with the
// title's own clear value.
#include "base/log.h"
#include "graphics/passes/clear_depth.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/renderer_layout/tiling_record.h"

namespace native {

void Passes::BeginTiling(VkCommandBuffer cmd, uint8_t* base, uint32_t record) {
    State& s = *state_;
    const TilingStart start = ReadTilingStart(base, record);
    const bool first = s.tilings_logged.insert({start.tiles, start.tile_count}).second;
    if (first && base::LevelEnabled(base::LogLevel::kInfo))
        base::WriteLogLine(base::LogLevel::kInfo, "qel", BeginTilingLine(start));

    s.CloseRendering(cmd);
    s.tiling_active = true;
    s.tiling_extent = start.extent;
    ++s.stats.tilings;

    const BoundSurfaces surfaces = ReadBoundSurfaces(base);
    if (surfaces.color0 != 0) {
        if (Target* target = s.GetTarget(cmd, base, surfaces.color0, false)) {
            target->ReadyForClear(cmd);
            VkClearColorValue colour{};
            for (float& channel : colour.float32) channel = start.clear_value;
            const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            vk::vkCmdClearColorImage(cmd, target->image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1,
                                     &range);
        }
    }
    if (surfaces.depth_stencil != 0) {
        if (Target* target = s.GetTarget(cmd, base, surfaces.depth_stencil, true)) {
            target->ReadyForClear(cmd);
            const VkClearDepthStencilValue value{DeviceClearDepth(start.clear_value), 0};
            const VkImageSubresourceRange range{target->aspect(), 0, 1, 0, 1};
            vk::vkCmdClearDepthStencilImage(cmd, target->image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1,
                                            &range);
        }
    }
}

void Passes::EndTiling() { state_->tiling_active = false; }

}  // namespace native
