// The race overlays' uploads and products as the render thread replays them,
// in bursts of 12 frames every 3 s.
#include <optional>

#include "base/log.h"
#include "command_list/slot_tables.h"
#include "interpolation/constant_replay_logs.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/tick_plans.h"

namespace interpolation {
namespace {

constexpr int64_t kBurstIntervalNs = 3'000'000'000;
constexpr int32_t kBurstFrames = 12;
constexpr uint32_t kRaceOverlaysHandler = 0x8215E150u;
// Counted in floats: the values of five registers.
constexpr uint32_t kShownValues = 20;

// Due at once when no burst has begun, whatever the clock reads. After that the interval runs from
// one burst's start to the next one's start, not from its end.
bool BurstDue(bool begun, int64_t last, int64_t now) { return !begun || now - last >= kBurstIntervalNs; }

}  // namespace

OverlayUploadsLog& GetOverlayUploadsLog() {
    static OverlayUploadsLog log;
    return log;
}

// Logs row 3 of one overlay product while a burst lasts. The frames left are kept in cameras, but
// the time of the last grant is in the shared log.
void LogOverlayProduct(ReplayCameras& cameras, const ReplayedProduct& product, uint32_t address,
                       const Matrix& written) {
    if (!cameras.currentFrame) return;
    const TickProduct& tp = cameras.currentFrame->ProductOf(product);
    // Tested before the burst is granted, so a product of another handler can't start a burst and
    // use up its frames.
    if (tp.handler != kRaceOverlaysHandler) return;
    OverlayUploadsLog& log = GetOverlayUploadsLog();
    const int64_t now = ReplayNow();
    if (cameras.overlayFramesLeft <= 0 && BurstDue(log.productsGranted, log.lastProductsGrant, now)) {
        cameras.overlayFramesLeft = kBurstFrames;
        log.lastProductsGrant = now;
        log.productsGranted = true;
    }
    if (cameras.overlayFramesLeft <= 0) return;
    // In the line below, "written" labels row 3 of the recorded product, "now" that of the tick's
    // input A, and "result" that of the matrix passed in as written.
    const Matrix& r = product.recorded;
    const Matrix& a = tp.inputs.A;
    base::Log(base::LogLevel::kInfo,
              "overlay: tick {} amount {:.2f} payload {:08X} paired {} written row3 ({:.4g} {:.4g} {:.4g} {:.4g}) now "
              "({:.4g} {:.4g} {:.4g} {:.4g}) result ({:.4g} {:.4g} {:.4g} {:.4g})",
              cameras.currentFrame->tick, cameras.currentFrame->amount, address, tp.hasPrevious, r[12], r[13], r[14],
              r[15], a[12], a[13], a[14], a[15], written[12], written[13], written[14], written[15]);
}

// Advances the upload burst by one frame and must run once per frame. The granting call sets
// framesLeft to 12 and later calls count it down; uploads are logged from 12 to 1, which makes 12
// frames. The call that reaches 0 returns before testing for a new burst.
void OverlayUploadsStep() {
    OverlayUploadsLog& log = GetOverlayUploadsLog();
    log.frame += 1;
    if (log.framesLeft > 0) {
        log.framesLeft -= 1;
        // Line numbers restart with each frame of the burst.
        log.line = 0;
        return;
    }
    const int64_t now = ReplayNow();
    if (!BurstDue(log.burstBegun, log.lastBurst, now)) return;
    log.framesLeft = kBurstFrames;
    log.lastBurst = now;
    log.burstBegun = true;
    log.line = 0;
}

void RecordOverlayUpload(const ReplayCameras& cameras, const UploadRecord& upload, const float* recordedRow3) {
    OverlayUploadsLog& log = GetOverlayUploadsLog();
    if (log.framesLeft <= 0) return;
    // The slot 16 bytes before the upload's address is tried first, then the address itself. An
    // upload with a stamp at neither is not taken for an overlay's and is skipped.
    std::optional<OverlaySlot> stamp = command_list::LookUpOverlaySlot(upload.address - 16);
    if (!stamp) stamp = command_list::LookUpOverlaySlot(upload.address);
    if (!stamp || !base::LevelEnabled(base::LogLevel::kInfo)) return;
    const ReplayFrame* frame = cameras.currentFrame.get();
    std::string values;
    // An upload of 4 registers shows all 16 values; one of 9 has 36 and is cut to 20.
    const uint32_t shown = std::min(upload.count * 4, kShownValues);
    for (uint32_t i = 0; i < shown; ++i) values += fmt::format("{}{:.5g}", i == 0 ? "" : " ", upload.applied[i]);
    const std::string was =
        recordedRow3 ? fmt::format(" (was row3 {:.5g} {:.5g} {:.5g} {:.5g})", recordedRow3[0], recordedRow3[1],
                                   recordedRow3[2], recordedRow3[3])
                     : std::string();
    // Without a current frame the line shows tick 0 and amount 1. The line number rises only here,
    // so skipped uploads leave no gaps.
    base::WriteLogLine(base::LogLevel::kInfo, "qel",
                       fmt::format("overlay upload: frame {} tick {} amount {:.2f} #{} recorded on {} pass {} {} c{} "
                                   "x{} {}: {}{}",
                                   log.frame, frame ? frame->tick : 0, frame ? frame->amount : 1.0f, log.line++,
                                   stamp->render_only ? "render-only" : "logic", stamp->pass_number,
                                   upload.shader == 0 ? "vs" : "ps", upload.firstRegister, upload.count,
                                   upload.rewritten ? "substituted" : "as recorded", values, was));
}

}  // namespace interpolation
