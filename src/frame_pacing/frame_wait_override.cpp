// The title's frame wait (VideoOutputComponent::WaitForFrame, 0x820920D8),
// the end of every pass on the main guest thread: hands the ended pass's kind
// to the render thread, runs the title's wait for the render thread's list,
// asks the pacer for the next pass, releases the tick before a logic pass and
// publishes the next pass's kind. Always in force.
#include "base/log.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/frame_times.h"
#include "frame_pacing/pacing_clock.h"
#include "frame_pacing/pass_facts.h"
#include "frame_pacing/pass_hooks.h"
#include "graphics/renderer/entry_points.h"
#include "hooks/boot_hooks.h"
#include "qel_pch.h"

extern "C" void sub_820920D8(PPCContext& ctx, uint8_t* base) {
    namespace fp = frame_pacing;
    const uint32_t component = static_cast<uint32_t>(ctx.r3);
    const uint32_t stack = static_cast<uint32_t>(ctx.r1);
    fp::FrameTimes& times = fp::GetFrameTimes();
    const bool timing = FLAGS_log_frame_times_storage_().get();
    const int64_t t0 = fp::PacingNow();
    if (timing && times.marked) times.Add(times.phase, t0 - times.mark);

    fp::PassHook_ImageDumpOnPass(base);
    native::Renderer_OnListHandedOver(!fp::GameMessages_IsRenderOnlyPass(), fp::GameMessages_PassNumber());

    ctx.r3 = component;
    __imp__sub_820920D8(ctx, base);
    const int64_t t1 = fp::PacingNow();

    fp::GameMessages_OnPassFinished();
    const bool in_race = fp::GameMessages_InRace();
    const bool skip_tick_wait = hooks::TitleScreen_SkipTickWait(in_race);
    fp::FramePacer& pacer = fp::GetFramePacer();
    bool render_only = false;
    if (in_race) {
        render_only = pacer.WaitForNextFrame();
    } else if (skip_tick_wait) {
        pacer.next_tick = fp::PacingNow();
    } else {
        pacer.WaitForNextTick();
    }
    if (!render_only) {
        fp::PassHook_OnLogicPassStart();
        fp::PassHook_OnReplayTick();
        pacer.OnTickReleased();
    }
    pacer.OnFrameStarted();

    if (timing) {
        const int64_t t2 = fp::PacingNow();
        times.Add(fp::kWaitForRenderThread, t1 - t0);
        times.Add(fp::kFrameCap, t2 - t1);
        times.mark = t2;
        times.phase = render_only ? fp::kRenderOnlyPassWork : fp::kLogicPassWork;
        times.marked = true;
        times.WriteLineIfDue(t2);
    }

    fp::GameMessages_SetRenderOnlyPass(render_only);
    fp::PassHook_OnPassStart(base, render_only, fp::GameMessages_InRace(), fp::GameMessages_Paused(),
                             fp::GameMessages_InputListener0());
    ctx.r1 = (ctx.r1 & 0xFFFFFFFF00000000ull) | stack;
}
