// The end of a replayed list's frame: the rendering closed, the frame's
// diagnostics kept, the picture composed into the output image through the
// display gamma, and the output left ready for the renderer's blit.
#include <chrono>
#include <vector>

#include "base/log.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer_layout/frame_resolves_line.h"
#include "native/buffers/buffers.h"
#include "native/buffers/physical_write_log.h"

namespace native {
namespace {

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The 601st ended frame and every 1,200th after it list their resolves.
void LogFrameResolves(Passes::State& state) {
    const uint64_t ended_before = state.frames_ended++;
    if (!ResolvesLineDue(ended_before, state.frame_resolves.size())) return;
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    std::vector<ResolveSummary> summaries;
    summaries.reserve(state.frame_resolves.size());
    for (const FrameResolve& r : state.frame_resolves) {
        summaries.push_back({r.base, r.format, r.host_width, r.host_height, r.flags});
    }
    base::WriteLogLine(base::LogLevel::kInfo, "qel", FrameResolvesLine(summaries));
}

}  // namespace

VkExtent2D Passes::EndFrame(VkCommandBuffer cmd, int show_resolve, bool capture, const std::string& name,
                            bool capture_resolves) {
    State& state = *state_;
    state.CloseRendering(cmd);
    if (Buffers_LogPhysicalWrites()) Buffers_OnFrameEnd();
    state.last_frame_resolves = state.frame_resolves.size();
    if (state.switches.log_glow) state.EndGlowFrame(Renderer_ReplayingLogicList(), SteadyNanoseconds());
    if (state.switches.check_late_writes) state.CheckLateWrites();
    // This frame's main-view pixel shaders become the list the dumps and the
    // pixel-shader cycle walk.
    state.main_view_pixel_shaders = state.frame_main_view_pixel_shaders;
    LogFrameResolves(state);

    const CompositionPlan plan = state.Compose(cmd, show_resolve);
    // qel-fix: when nothing could be copied the output still holds the last
    // picture, which went through the gamma table already; running the table
    // over it again would brighten it a little more every frame.
    if (plan.copy != CompositionCopy::kNone) state.ApplyGamma(cmd);
    state.TransitionOutput(cmd, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);

    // A frame kept for a dump: its images copied for WriteDump.
    if (capture) state.CaptureFrame(cmd, name, capture_resolves, plan.region);
    return {plan.region.width, plan.region.height};
}

}  // namespace native
