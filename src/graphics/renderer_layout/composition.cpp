#include "graphics/renderer_layout/composition.h"

#include <algorithm>
#include <cmath>

namespace native {
namespace {

Extent Min(Extent a, Extent b) { return {std::min(a.width, b.width), std::min(a.height, b.height)}; }

// lround(side x s) in single precision, at least 1.
uint32_t ScaledSide(uint32_t side, float scale) {
    const float value = static_cast<float>(side) * scale;
    if (!(value >= 1.0f)) return 1;
    if (value >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(std::lround(value));
}

// A one-sample target is blitted; a multisampled one is resolved when it has
// the output's format (a resolve can't convert), else not copied.
CompositionCopy CopyOf(const ComposedTarget& target) {
    if (target.samples == VK_SAMPLE_COUNT_1_BIT) return CompositionCopy::kBlitNearest;
    return target.format == kOutputFormat ? CompositionCopy::kResolve : CompositionCopy::kNone;
}

}  // namespace

CompositionPlan PlanComposition(const CompositionInputs& in) {
    CompositionPlan plan;
    if (in.show_resolve >= 0 && static_cast<size_t>(in.show_resolve) < in.resolves.size()) {
        const auto index = static_cast<uint32_t>(in.show_resolve);
        plan.source = ComposedSource::kResolve;
        plan.resolve_index = index;
        plan.copy = CompositionCopy::kBlitNearest;
        plan.region = Min(in.resolves[index], in.frame);
        return plan;
    }
    if (in.front_buffer) {
        const Extent scaled = {ScaledSide(in.front_buffer_size.width, in.resolution_scale),
                               ScaledSide(in.front_buffer_size.height, in.resolution_scale)};
        plan.source = ComposedSource::kFrontBuffer;
        plan.copy = CopyOf(*in.front_buffer);
        plan.region = Min(Min(in.front_buffer->host, in.frame), scaled);
        return plan;
    }
    if (in.main_view) {
        plan.source = ComposedSource::kMainView;
        // qel-fix: a device without two or four samples gives the main view
        // one sample, which a resolve refuses; it is blitted then.
        plan.copy =
            in.main_view->samples == VK_SAMPLE_COUNT_1_BIT ? CompositionCopy::kBlitNearest : CompositionCopy::kResolve;
        plan.region = Min(in.main_view->host, in.view);
        return plan;
    }
    plan.source = ComposedSource::kNothing;
    plan.copy = CompositionCopy::kClear;
    plan.region = in.view;
    return plan;
}

}  // namespace native
