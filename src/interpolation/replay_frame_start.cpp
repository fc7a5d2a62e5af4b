#include "interpolation/replay_frame_start.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "base/log.h"
#include "frame_pacing/pass_facts.h"
#include "interpolation/constant_replay_logs.h"
#include "interpolation/flags.h"
#include "interpolation/pixel_constants.h"
#include "interpolation/replay_logs.h"
#include "interpolation/tick_plans.h"

namespace interpolation {
namespace {

constexpr int64_t kReplayLineIntervalNs = 1'000'000'000;

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ReplayClock replay_clock = &SteadyNs;

bool InfoLines() { return base::LevelEnabled(base::LogLevel::kInfo); }

void WriteInfo(const std::string& text) { base::WriteLogLine(base::LogLevel::kInfo, "qel", text); }

// The once-a-second line of the replay side (log_blend_state): the camera
// cuts the main thread described, the per-frame counters, and the lists that
// had to take another pass's frame.
void WriteReplayLines(ReplayCameras& r, int64_t now) {
    {
        CameraCutText& cuts = TheCameraCutText();
        std::lock_guard lock(cuts.mutex);
        if (!cuts.text.empty()) {
            if (InfoLines()) WriteInfo(fmt::format("replay: cameras not blended:{}", cuts.text));
            cuts.text.clear();
        }
    }
    const BlendStats& b = r.stats;
    if (InfoLines()) {
        const uint32_t f = std::max(r.frames, 1u);
        WriteInfo(fmt::format("replay: {} frames; per frame {} uploads, {} blended ({} spinning, {} world, {} camera "
                              "not blended), {} unpaired, not replaced: {} unchanged since last frame, {} changed",
                              r.frames, r.uploads / f, b.blended / f, b.spinning / f, b.world / f,
                              b.cameraNotBlended / f, b.unpaired / f, r.unchanged / f, r.changed / f));
        if (b.livePoses != 0) {
            WriteInfo(fmt::format("replay: {} live poses: {} unpaired, {} camera rejected, {} no camera", b.livePoses,
                                  b.livePosesUnpaired, b.livePosesCameraRejected, b.livePosesNoCamera));
        }
        if (r.passMismatches != 0) {
            WriteInfo(fmt::format("replay: {} lists replayed with another pass's frame", r.passMismatches));
        }
    }
    r.frames = r.uploads = r.unchanged = r.changed = 0;
    r.stats = BlendStats{};
    r.passMismatches = 0;
    r.lastReplayLine = now;
}

// The kept frame for a list recorded by listPass: the frame of that pass;
// failing that, the nearest kept one (the previous frame is older than the
// latest, so it is the nearer one whenever the latest is newer than the
// list). Sets mismatch when the frame is not the list's pass's own.
const std::shared_ptr<const ReplayFrame>& FrameForPass(const FrameHandOver& h, uint64_t listPass, bool& mismatch) {
    mismatch = false;
    if (listPass == kAnyPass || !h.latest) return h.latest;
    if (h.latest->pass == listPass) return h.latest;
    if (h.previous && h.previous->pass == listPass) return h.previous;
    mismatch = true;
    if (h.latest->pass < listPass || !h.previous) return h.latest;
    return h.previous;
}

}  // namespace

ReplayCameras& GetReplayCameras() {
    static ReplayCameras cameras;
    return cameras;
}

int64_t ReplayNow() { return replay_clock(); }

void SetReplayClockForTesting(ReplayClock clock) { replay_clock = clock ? clock : &SteadyNs; }

void ResetReplayCamerasForTesting() {
    GetReplayCameras() = ReplayCameras{};
    replay_clock = &SteadyNs;
}

void BlendState_OnReplayFrameStart() {
    // The list handed over now was recorded by the pass before the main
    // thread's current one (the render loop pairs it with its kind the same
    // way).
    uint64_t pass = 0;
    bool renderOnly = false, onMainThread = false;
    frame_pacing::GameMessages_PassFromAnyThread(pass, renderOnly, onMainThread);
    BlendState_OnReplayFrameStartForPass(pass == 0 ? kAnyPass : pass - 1);
}

void BlendState_OnReplayFrameStartForPass(uint64_t listPass) {
    if (FLAGS_log_object_extras_storage_().get()) ObjectExtrasStep();
    ReplayLogs_OnFrameStart();

    ReplayCameras& r = GetReplayCameras();
    const bool blendLines = FLAGS_log_blend_state_storage_().get();
    if (blendLines) {
        r.frames += 1;
        const int64_t now = ReplayNow();
        if (now - r.lastReplayLine >= kReplayLineIntervalNs) WriteReplayLines(r, now);
    }

    if (r.overlayFramesLeft > 0) {
        r.overlayFramesLeft -= 1;
        if (FLAGS_log_overlay_products_storage_().get() && InfoLines()) WriteInfo("overlay: --- frame ---");
    }

    // qel-fix: the current product points into the current frame, which the
    // hand-over below may give back to the main thread for reuse; it is
    // forgotten with the current object, so nothing reads a returned frame.
    r.ClearCurrentObject();
    r.cameraCacheStamp += 1;

    {
        FrameHandOver& handOver = TheFrameHandOver();
        std::lock_guard lock(handOver.mutex);
        bool mismatch = false;
        const std::shared_ptr<const ReplayFrame>& chosen = FrameForPass(handOver, listPass, mismatch);
        if (mismatch && blendLines) {
            r.passMismatches += 1;
            r.passMismatchesTotal += 1;
        }
        if (r.currentFrame != chosen) {
            if (r.currentFrame) handOver.returned.push_back(std::move(r.currentFrame));
            r.currentFrame = chosen;
        }
        ReplayLogs_OnFrameHandedOver(r.currentFrame.get());
    }

    if (FLAGS_log_overlay_uploads_storage_().get()) OverlayUploadsStep();

    GetPixelConstantBlender().OnFrameStart(r.currentFrame ? r.currentFrame->tick : 0);

    if (FLAGS_log_pixel_outcomes_storage_().get()) PixelOutcomesStep();
}

void BlendState_OnReplayTick() {
    ReplayLogs_OnReplayTick();
}

}  // namespace interpolation
