// The recorded writes into guest physical memory: memcpy appends each copy as
// a pending write on whatever guest thread it runs; the render thread takes
// the pending writes in one batch, numbers them and lays them into the
// interval map, and hands the taken ranges on to the texture cache and the
// mirror.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "native/buffers/written_segments.h"

namespace native::buffers {

struct PendingWrite {
    uint32_t start;   // physical
    uint32_t end;     // physical, exclusive
    uint32_t writer;  // the guest return address into memcpy's caller
    bool operator==(const PendingWrite&) const = default;
};

// A taken write's physical range [start, end).
struct WrittenRange {
    uint32_t start;
    uint32_t end;
    bool operator==(const WrittenRange&) const = default;
};

// The end of the range [start, start + size), held at the top of the 32-bit
// space rather than wrapping below its start.
// qel-fix: a size from a guest register could otherwise make an end below the
// start, a range that the interval map would read as empty or inverted.
constexpr uint32_t RangeEnd(uint32_t start, uint32_t size) {
    const uint64_t end = uint64_t{start} + size;
    return end > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
}

class WriteRecording {
public:
    // Any thread: one short locked append.
    void Append(const PendingWrite& write);
    // Any thread: no write is appended from now on and those pending are
    // dropped, for a run in which nothing will ever take them.
    void StopAppending();
    bool Appending() const { return !stopped_.load(std::memory_order_relaxed); }
    // Any thread: how many writes wait to be taken.
    size_t PendingCount();

    // The render thread only, from here on.
    void TakePending();
    uint64_t NewestWrite(uint32_t start, uint32_t size);
    Coverage CoverageOf(uint32_t start, uint32_t size);
    void TakeNewWrites(std::vector<WrittenRange>& out);
    void TakeMirrorWrites(std::vector<WrittenRange>& out);
    void CollectMirrorWrites();
    void SetKeepSegments(bool keep) { keep_segments_ = keep; }
    uint64_t Sequence() const { return sequence_; }
    const WrittenSegments& segments() const { return segments_; }

private:
    std::mutex pending_lock_;
    std::vector<PendingWrite> pending_;     // guarded by pending_lock_
    std::atomic<bool> has_pending_{false};  // set with every append, cleared when taken
    std::atomic<bool> stopped_{false};

    std::vector<PendingWrite> taken_;  // the swap partner of pending_
    WrittenSegments segments_;
    uint64_t sequence_ = 0;
    bool keep_segments_ = true;
    bool collecting_ = false;
    std::vector<WrittenRange> new_writes_;
    std::vector<WrittenRange> mirror_writes_;
};

// The process's one recording, that the memcpy override feeds.
WriteRecording& Recording();

}  // namespace native::buffers
