#include "debug/log_call.h"

#include "base/log.h"
#include "debug/flags.h"
#include "debug/pause_movie_log.h"
#include "debug/pause_movie_state.h"
#include "frame_pacing/pacing_clock.h"

namespace debug {
namespace {

// A logged call keeps the window open through this many passes after its own.
constexpr uint64_t kCallWindowPasses = 12;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

void LogCall(const char* label, PPCContext& ctx) {
    if (!FLAGS_log_pause_movie_storage_().get()) return;
    const pause_movie::Pass pass = pause_movie::CurrentPass();
    if (!pass.paused) return;
    // Opened (or moved on) before the budget: a dropped line still counts.
    PauseMovieLog_OpenCallWindow(pass.number + kCallWindowPasses);
    if (!pause_movie::Shared().call_lines.Admit(frame_pacing::PacingNow(), pause_movie::kCallLines)) return;
    base::Log(base::LogLevel::kInfo,
              "pause movie call: tick {} pass {} {} {} from {:08X}: r3 {:08X} r4 {:08X} r5 {:08X} r6 {:08X}", pass.tick,
              pass.number, pass.Kind(), label, Low(ctx.lr), Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6));
}

}  // namespace debug
