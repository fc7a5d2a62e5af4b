// The motion blur's copied view-projection: the source its copy is noted
// under, and the sampling log of the copies and of the replayed uploads.
#include "interpolation/motion_blur.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <unordered_map>

#include "base/log.h"
#include "frame_pacing/logic_pass_state.h"
#include "frame_pacing/pass_facts.h"
#include "guest/window_access.h"
#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "interpolation/guest_matrices.h"
#include "interpolation/interpolation_math.h"

namespace interpolation {
namespace {

constexpr int32_t kEntriesPerLine = 40;
constexpr int64_t kRestNs = 5'000'000'000;
// The view record's two words shown with every copy.
constexpr uint32_t kViewWordA = 44, kViewWordB = 48;

// What the logic pass copied out of each view, by the view's address, and
// the logic pass (by the count of logic passes) that copied it.
struct Copied {
    uint32_t source;
    Matrix matrix;
    uint64_t written_on;
};
struct NotedSources {
    std::unordered_map<uint32_t, Copied> by_view;
    frame_pacing::StaleStateEviction eviction;
};
NotedSources& TheNotedSources() {
    static NotedSources sources;
    return sources;
}

bool OnRecordingThread() { return DrawState::Get().HeldThread() == std::this_thread::get_id(); }

// How far and how much the camera of `to` is from that of `from`; none when
// either is not a perspective view-projection.
struct CameraMove {
    float distance, angle;
};
std::optional<CameraMove> MoveBetween(const Matrix& from, const Matrix& to) {
    const std::optional<PerspectiveCamera> a = SplitViewProjection(from);
    const std::optional<PerspectiveCamera> b = SplitViewProjection(to);
    if (!a || !b) return std::nullopt;
    return CameraMove{Distance(a->view.position, b->view.position), AngleBetween(a->view.rotation, b->view.rotation)};
}

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

uint32_t BlendState_MotionBlurNotedSource(uint8_t* base, uint32_t view, uint32_t source) {
    if (!FLAGS_interpolate_draw_state_storage_().get() || !FLAGS_motion_blur_by_tick_storage_().get()) return source;
    if (!OnRecordingThread()) return source;
    const Matrix matrix = ReadGuestMatrix(base, source);
    NotedSources& sources = TheNotedSources();
    if (!frame_pacing::GameMessages_IsRenderOnlyPass()) {
        const uint64_t logic = frame_pacing::LogicPassNumber();
        // qel-fix: views no logic pass has copied from for a few ticks are
        // dropped (view records come and go with the screens), so the map
        // stays bounded over a session.
        sources.eviction.Run(sources.by_view, logic, kMotionBlurSourceTicks);
        sources.by_view[view] = Copied{source, matrix, logic};
        return source;
    }
    const auto found = sources.by_view.find(view);
    if (found != sources.by_view.end() && SameFloats(found->second.matrix, matrix)) return found->second.source;
    return source;
}

size_t MotionBlurNotedSourcesForTesting() { return TheNotedSources().by_view.size(); }

void BlendState_LogMotionBlurCopy(uint8_t* base, uint32_t view, uint32_t source) {
    if (!OnRecordingThread()) return;
    GetMotionBlurLog().OnCopy(base, view, source);
}

MotionBlurLog& GetMotionBlurLog() {
    static MotionBlurLog log;
    return log;
}

void MotionBlurLog::SetClockForTesting(Clock clock) { clock_ = clock; }

int64_t MotionBlurLog::Now() const { return clock_ ? clock_() : SteadyNs(); }

bool MotionBlurLog::Sampling(Sample& sample) {
    if (sample.count >= kEntriesPerLine) {
        if (base::LevelEnabled(base::LogLevel::kInfo)) {
            const char* what = &sample == &copies ? "c100 copies (main thread)" : "c100 uploads (render thread)";
            base::WriteLogLine(base::LogLevel::kInfo, "qel", fmt::format("motion blur: {}:{}", what, sample.text));
        }
        sample.start = Now();
        sample.count = -1;
        sample.text.clear();
    }
    if (sample.count >= 0) return true;
    if (Now() - sample.start < kRestNs) return false;
    sample.count = 0;
    return true;
}

void MotionBlurLog::OnCopy(uint8_t* base, uint32_t view, uint32_t source) {
    std::lock_guard lock(mutex);
    if (!Sampling(copies)) return;
    copies.count += 1;
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;  // the entry would never be written
    const Matrix logic = ReadGuestMatrix(base, view + kMotionBlurLogicSource);
    const Matrix later = ReadGuestMatrix(base, view + kMotionBlurLaterSource);
    const std::optional<CameraMove> move = MoveBetween(logic, later);
    const std::string moved = move ? fmt::format("+8080->+8144 moved {:.3f} m, turned {:.4f} rad", move->distance,
                                                 move->angle)
                                   : std::string("not perspective");
    copies.text += fmt::format(
        "\n  {} pass, amount {:.3f}, view {:08X} (+44 {}, +48 {}), copied +{}{}, {}; +8080 row 3 {:.6g} {:.6g} "
        "{:.6g} {:.6g}, +8144 row 3 {:.6g} {:.6g} {:.6g} {:.6g}",
        frame_pacing::GameMessages_IsRenderOnlyPass() ? "render-only" : "logic", BlendState_Amount(), view,
        guest::LoadWrapped<uint32_t>(base, view + kViewWordA), guest::LoadWrapped<uint32_t>(base, view + kViewWordB),
        source - view, SameFloats(logic, later) ? " (same)" : "", moved, logic[12], logic[13], logic[14], logic[15],
        later[12], later[13], later[14], later[15]);
}

void MotionBlurLog::OnUpload(const float applied[16], const float* recorded, uint64_t tick, float amount) {
    std::lock_guard lock(mutex);
    if (!Sampling(uploads)) return;
    uploads.count += 1;
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    std::string what = "as recorded";
    if (recorded) {
        Matrix from, to;
        std::copy(recorded, recorded + 16, from.begin());
        std::copy(applied, applied + 16, to.begin());
        const std::optional<CameraMove> move = MoveBetween(from, to);
        what = move ? fmt::format("substituted, moved {:.3f} m, turned {:.4f} rad", move->distance, move->angle)
                    : std::string("substituted (not perspective)");
    }
    uploads.text += fmt::format("\n  tick {}, amount {:.3f}: {}", tick, amount, what);
}

}  // namespace interpolation
