// The title's render-thread loop (VideoOutputComponent::RenderLoop,
// 0x82091EF8): one list per start-frame wake-up, wrapped with the replay
// hooks, the renderer's pass kind and end of frame, and the frame-time
// buckets of the render thread. Always in force.
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_times.h"
#include "frame_pacing/pacing_clock.h"
#include "frame_pacing/pass_facts.h"
#include "frame_pacing/pass_hooks.h"
#include "graphics/renderer/entry_points.h"
#include "qel_pch.h"
#include "records/video_output_component.h"

namespace frame_pacing {
namespace {

constexpr uint32_t kWaitFrame = 96;
constexpr uint32_t kTimeoutWord = 16;  // below the caller's r1
constexpr uint32_t kAfterWait = 0x82091F34;
constexpr uint32_t kAfterReplay = 0x82091F3C;
constexpr uint32_t kAfterFrameDone = 0x82091F48;

// The list handed over now was recorded by the pass before the main thread's
// current one: the frame wait that ended it queued its kind, and the main
// thread cannot pass the next frame wait until this list is replayed.
void TakePassKind() {
    uint64_t pass = 0;
    bool render_only = false, on_main_thread = false;
    GameMessages_PassFromAnyThread(pass, render_only, on_main_thread);
    if (pass == 0) return native::Renderer_OnReplayStart();
    native::Renderer_OnReplayStart(pass - 1);
}

}  // namespace
}  // namespace frame_pacing

extern "C" void sub_82091EF8(PPCContext& ctx, uint8_t* base) {
    namespace fp = frame_pacing;
    namespace vo = game_core::video_output_component;
    const uint32_t object = static_cast<uint32_t>(ctx.r3);
    const uint32_t stack = static_cast<uint32_t>(ctx.r1);
    // qel-fix: the running byte is read after each wake-up, before the
    // frame-done event is set, as the loop without these hooks does: the
    // destructor clears it on the main thread and then wakes this thread, so
    // every read is ordered with that write and the thread replays exactly
    // one more list before it ends.
    bool running;
    do {
        const uint32_t caller = static_cast<uint32_t>(ctx.r1);
        ctx.r1 = caller - fp::kWaitFrame;
        guest::store_be<uint32_t>(base, caller - fp::kTimeoutWord, vo::kNoTimeout);
        ctx.r3 = object + vo::kStartFrameEvent;
        ctx.r4 = caller - fp::kTimeoutWord;
        ctx.lr = fp::kAfterWait;
        sub_8258DD90(ctx, base);
        ctx.r1 = caller;

        fp::PassHook_StateCaptureOnTickDone(base);
        const bool timing = FLAGS_log_frame_times_storage_().get();
        const int64_t t0 = fp::PacingNow();
        const int64_t cpu0 = timing ? fp::ThreadCpuNow() : 0;

        fp::PassHook_OnReplayFrameStart();
        fp::TakePassKind();
        ctx.r3 = object;
        ctx.lr = fp::kAfterReplay;
        sub_82091E58(ctx, base);

        fp::PassHook_ReplayStatsOnFrame();
        native::Renderer_EndFrame();
        if (timing) {
            fp::FrameTimes& times = fp::GetFrameTimes();
            const int64_t t1 = fp::PacingNow();
            const int64_t cpu1 = fp::ThreadCpuNow();
            times.Add(fp::kRenderThreadDraw, t1 - t0);
            times.Add(fp::kRenderThreadDrawCpu, cpu1 - cpu0);
        }

        running = guest::load_be<uint8_t>(base, object + vo::kRunning) != 0;
        ctx.r3 = object + vo::kFrameDoneEvent;
        ctx.lr = fp::kAfterFrameDone;
        sub_8258DD78(ctx, base);
    } while (running);
    ctx.r1 = (ctx.r1 & 0xFFFFFFFF00000000ull) | stack;
    ctx.r3 = 0;
}
