// The executor of render command 7 (shader constant uploads) as the render
// thread's replay reaches it: the renderer's steps for every replayed
// command, then the constant replay around the title's executor, timed for
// the frame-time line while log_frame_times is set.
#include <chrono>

#include "debug/flags.h"
#include "frame_pacing/flags.h"
#include "graphics/wrappers/renderer_entry.h"
#include "graphics/wrappers/replay_position.h"
#include "interpolation/constant_replay.h"
#include "interpolation/recording_hooks.h"
#include "qel_pch.h"

namespace {

constexpr uint32_t kShaderConstantsCommand = 7;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// sub_8258FD48 ReplayCommand::ShaderConstants(r3 the values, r4 the register
// count, r5 the flags word).
extern "C" void sub_8258FD48(PPCContext& ctx, uint8_t* base) {
    const uint32_t data = Low(ctx.r3), count = Low(ctx.r4), flags = Low(ctx.r5);
    native::RendererEntryHooks& renderer = native::RendererEntry();
    if (FLAGS_log_replay_commands_storage_().get()) [[unlikely]] {
        renderer.command_logged(base, kShaderConstantsCommand, data, count, flags);
    }
    // Notes the guest base, feeds the buffer log, and counts the command in
    // the renderer (starting it on first use).
    renderer.on_command(base, kShaderConstantsCommand, data, count, flags);
    native::ScopedCommand current(kShaderConstantsCommand);
    native::AdvanceReplaySequence();

    if (!FLAGS_log_frame_times_storage_().get()) {
        interpolation::BlendState_ReplayConstants(base, data, flags, [&] { __imp__sub_8258FD48(ctx, base); });
        return;
    }
    const int64_t t0 = SteadyNs();
    interpolation::BlendState_ReplayConstants(base, data, flags, [&] {
        const int64_t u0 = SteadyNs();
        __imp__sub_8258FD48(ctx, base);
        interpolation::BlendState_AddUploadTime(SteadyNs() - u0);
    });
    interpolation::BlendState_AddReplayTime(SteadyNs() - t0);
}
