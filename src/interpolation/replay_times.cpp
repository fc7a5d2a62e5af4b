// The replay-time totals the frame-time line reads. The render thread adds;
// the main thread takes both with exchanges, so an addition made meanwhile
// lands in either this interval or the next, never in none.
#include <atomic>

#include "interpolation/recording_hooks.h"

namespace interpolation {
namespace {

std::atomic<int64_t> total_replay_ns{0};
std::atomic<int64_t> upload_replay_ns{0};

}  // namespace

void BlendState_AddReplayTime(int64_t total_ns) { total_replay_ns.fetch_add(total_ns, std::memory_order_relaxed); }

void BlendState_AddUploadTime(int64_t upload_ns) { upload_replay_ns.fetch_add(upload_ns, std::memory_order_relaxed); }

void BlendState_TakeReplayTimes(int64_t& blending, int64_t& upload) {
    const int64_t total = total_replay_ns.exchange(0, std::memory_order_acq_rel);
    upload = upload_replay_ns.exchange(0, std::memory_order_acq_rel);
    blending = total - upload;
}

}  // namespace interpolation
