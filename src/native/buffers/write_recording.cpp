#include "native/buffers/write_recording.h"

namespace native::buffers {

void WriteRecording::Append(const PendingWrite& write) {
    // qel-fix: once the renderer's start has failed nothing ever takes the
    // pending writes, so appending would grow the list for the rest of the run.
    if (stopped_.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(pending_lock_);
    pending_.push_back(write);
    has_pending_.store(true, std::memory_order_release);
}

void WriteRecording::StopAppending() {
    stopped_.store(true, std::memory_order_relaxed);
    std::vector<PendingWrite> dropped;
    {
        std::lock_guard lock(pending_lock_);
        dropped.swap(pending_);
        has_pending_.store(false, std::memory_order_release);
    }
}

size_t WriteRecording::PendingCount() {
    std::lock_guard lock(pending_lock_);
    return pending_.size();
}

void WriteRecording::TakePending() {
    // A write appended after this read is taken by the next call.
    if (!has_pending_.load(std::memory_order_acquire)) return;
    {
        std::lock_guard lock(pending_lock_);
        pending_.swap(taken_);
        has_pending_.store(false, std::memory_order_release);
    }
    for (const PendingWrite& write : taken_) {
        ++sequence_;
        if (keep_segments_) segments_.Insert(write.start, write.end, sequence_, write.writer);
        new_writes_.push_back({write.start, write.end});
        if (collecting_) mirror_writes_.push_back({write.start, write.end});
    }
    taken_.clear();
}

uint64_t WriteRecording::NewestWrite(uint32_t start, uint32_t size) {
    TakePending();
    return segments_.Newest(start, RangeEnd(start, size));
}

Coverage WriteRecording::CoverageOf(uint32_t start, uint32_t size) {
    TakePending();
    return segments_.CoverageOf(start, RangeEnd(start, size));
}

void WriteRecording::TakeNewWrites(std::vector<WrittenRange>& out) {
    TakePending();
    out.insert(out.end(), new_writes_.begin(), new_writes_.end());
    new_writes_.clear();
}

void WriteRecording::TakeMirrorWrites(std::vector<WrittenRange>& out) {
    TakePending();
    out.insert(out.end(), mirror_writes_.begin(), mirror_writes_.end());
    mirror_writes_.clear();
}

void WriteRecording::CollectMirrorWrites() {
    if (collecting_) return;
    collecting_ = true;
    // The first hand-over holds every byte any taken write ever covered.
    for (const auto& [start, write] : segments_.segments()) mirror_writes_.push_back({start, write.end});
}

WriteRecording& Recording() {
    static WriteRecording* const recording = new WriteRecording;  // lives until the process ends
    return *recording;
}

}  // namespace native::buffers
