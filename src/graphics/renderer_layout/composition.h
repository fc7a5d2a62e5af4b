// What the frame end composes into the output image, and over which region:
// a chosen resolve, else the front buffer's target, else the main 3D view,
// else a dark blue clear of the 3D view's size.
#pragma once

#include <vulkan/vulkan_core.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/renderer_layout/extent.h"

namespace native {

// The colour of a frame with nothing to show.
inline constexpr float kNothingShownColor[4] = {0.0f, 0.05f, 0.15f, 1.0f};

// What the composition needs of a target.
struct ComposedTarget {
    Extent host;  // the host image's size in texels
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
    VkFormat format = VK_FORMAT_UNDEFINED;
};

struct CompositionInputs {
    int32_t show_resolve = -1;                   // the resolve to show, negative for none
    std::vector<Extent> resolves;                // this frame's resolve destinations' host sizes, in order
    std::optional<ComposedTarget> front_buffer;  // the target of the last front-buffer resolve
    Extent front_buffer_size;                    // the front buffer's guest size
    std::optional<ComposedTarget> main_view;     // the main view target the draws recorded
    float resolution_scale = 1.0f;
    Extent frame;  // the output image's extent
    Extent view;   // the 3D view's extent
};

enum class ComposedSource { kResolve, kFrontBuffer, kMainView, kNothing };

// How the source reaches the output image.
enum class CompositionCopy {
    kBlitNearest,  // one sample: a blit, any format
    kResolve,      // several samples of the output's format
    kClear,        // nothing to show: the dark blue clear
    kNone,         // a source that can't be copied: the output keeps the last picture
};

struct CompositionPlan {
    ComposedSource source = ComposedSource::kNothing;
    uint32_t resolve_index = 0;  // for kResolve
    CompositionCopy copy = CompositionCopy::kClear;
    Extent region;  // what the renderer blits from the output image
    bool operator==(const CompositionPlan&) const = default;
};

CompositionPlan PlanComposition(const CompositionInputs& in);

// The format of the output image; a multisampled source of this format is
// resolved into it.
inline constexpr VkFormat kOutputFormat = VK_FORMAT_R16G16B16A16_SFLOAT;

}  // namespace native
