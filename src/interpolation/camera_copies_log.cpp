// The camera-copy lines: which copies of cameras the pairing of ticks left
// unpaired, and what the previous tick held under the same camera address.
#include <string>

#include "base/log.h"
#include "interpolation/draw_state.h"

namespace interpolation {
namespace {

// The count is cleared by the two-second summary, so this bounds the lines between two summaries.
// A copy past the cap still goes into the copies and unpaired totals.
constexpr uint32_t kUnpairedLinesPerWindow = 40;
constexpr uint64_t kSummaryIntervalNs = 1'999'999'999;  // a summary once more than this has passed

}  // namespace

// Expects the pairing of this tick to be done already, with previousTick still holding the tick
// before. The summary at the end also closes the counting window.
void DrawState::LogCameraCopies() {
    CameraCopyStats& st = cameraCopyStats;
    st.ticks += 1;
    for (const auto& [key, inputs] : currentTick) {
        if (key.world != 0) continue;  // copies only
        st.copies += 1;
        if (pairing.contains(key)) continue;
        st.unpaired += 1;
        if (st.lines >= kUnpairedLinesPerWindow) continue;
        st.lines += 1;
        std::string before;
        for (const auto& [q, previous] : previousTick) {
            if (q.world != 0 || q.camera != key.camera || q.handler != key.handler) continue;
            before += fmt::format(" [id {} occurrence {}{}]", q.id, q.occurrence,
                                  currentTick.contains(q) ? " still here" : "");
            // The move is worked out where the occurrence is the same but the number differs: the
            // same place in the tick, now seen as another camera. Other entries are listed without
            // it.
            if (q.occurrence != key.occurrence || q.id == key.id) continue;
            const std::optional<PerspectiveCamera> was = SplitViewProjection(previous.B);
            const std::optional<PerspectiveCamera> is = SplitViewProjection(inputs.B);
            if (!was || !is) continue;
            before += fmt::format(
                " (moved {:.3f} m, turned {:.3f} rad, x {:.4f}->{:.4f} y {:.4f}->{:.4f} depth {:.6g}->{:.6g} "
                "{:.6g}->{:.6g})",
                Distance(was->view.position, is->view.position), AngleBetween(was->view.rotation, is->view.rotation),
                was->x, is->x, was->y, is->y, was->depthScale, is->depthScale, was->depthOffset, is->depthOffset);
        }
        if (!base::LevelEnabled(base::LogLevel::kInfo)) continue;
        // Elements are stored row by row, so mRC is element 4 * R + C: m32 is b[14] and m23 is
        // b[11].
        const Matrix& b = inputs.B;
        base::WriteLogLine(base::LogLevel::kInfo, "qel",
                           fmt::format("camera copies: tick {} unpaired: camera {:08X} handler {:08X} id {} "
                                       "occurrence {}; m00 {:.5f} m11 {:.5f} m22 {:.6f} m32 {:.6f} m23 {:.4f}; "
                                       "before:{}",
                                       tickCounter, key.camera, key.handler, key.id, key.occurrence, b[0], b[5],
                                       b[10], b[14], b[11], before.empty() ? std::string(" none") : before));
    }

    const uint64_t now = clock_();
    // The ticks count was raised at the top of this call, so the division below never meets a
    // zero.
    if (now - st.lastLine <= kSummaryIntervalNs) return;
    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        base::WriteLogLine(
            base::LogLevel::kInfo, "qel",
            fmt::format("camera copies: last 2 s, {} ticks, {:.1f} copies a tick, {} unpaired; {} camera numbers, "
                        "{} products kept their address's number, {} numbers pushed out of an address's slots",
                        st.ticks, static_cast<double>(st.copies) / static_cast<double>(st.ticks), st.unpaired,
                        cameraIds.LastCameraNumber(), st.keptNumber, st.pushedOut));
    }
    // Runs with info logging off too, so totals don't pile up until the level is raised.
    st = CameraCopyStats{0, 0, 0, 0, 0, 0, now};
}

}  // namespace interpolation
