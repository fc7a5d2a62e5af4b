// Device::SetVertexShader around its translated body: a call that binds the
// shader already bound marks it for its thread, so that the AddRef of the new
// shader and the Release of the old one inside the body, being the same
// shader, leave its count alone. Every 65,536th call on a thread may report
// the two counts, at most once every five seconds per thread.
#include <chrono>

#include "base/log.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/refcount/refcount.h"
#include "graphics/refcount/thread_state.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace refcount {
namespace {

constexpr int64_t kReportInterval = 5'000'000'000;  // ns

void MaybeReport(ThreadState& state) {
    if ((state.shader_calls & 0xFFFF) != 0) return;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (now - state.last_report_ns < kReportInterval) return;
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    state.last_report_ns = now;
    base::Log(base::LogLevel::kInfo,
              "refcount: SetVertexShader: {} calls on this thread, {} binding the shader already bound (AddRef "
              "and Release skipped)",
              state.shader_calls, state.shader_rebinds);
}

}  // namespace

void SetVertexShader(PPCContext& ctx, uint8_t* base) {
    const uint32_t device = static_cast<uint32_t>(ctx.r3);
    const uint32_t shader = static_cast<uint32_t>(ctx.r4);
    const bool same =
        shader != 0 && shader == guest::load_be<uint32_t>(base, device + graphics::device_state::kVertexShader);
    ThreadState& state = ThisThread();
    ++state.shader_calls;
    state.shader_rebinds += same ? 1 : 0;
    if (same) state.skip_marker = shader;
    __imp__sub_822A8808(ctx, base);
    state.skip_marker = 0;
    MaybeReport(state);
}

}  // namespace refcount
