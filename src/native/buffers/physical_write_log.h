// Two debugging aids that explain where the draws' vertex and index data
// comes from. Neither changes anything that is drawn.
// - The physical-write log (native_renderer_log_physical_writes): memcpy's
//   writes into the physical views by thread, pass and writer, and whether
//   they land in vertex or index data drawn in the frames around them, in
//   particular while the list that reads them is being replayed. Each write
//   is analysed at the start of the second buffers frame after its own, when
//   the drawn ranges of the two frames before it, its own and the next are
//   known.
// - The mirrored-range statistics (native_renderer_log_buffers): for each
//   range the mirror handles for the first time, how much of it memcpy had
//   written, and which writers rewrite ranges after their first use.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "native/buffers/written_segments.h"

namespace native {

// One copy into the physical views while the physical-write log is on, as
// memcpy notes it.
struct LoggedWrite {
    uint32_t start = 0;   // physical
    uint32_t end = 0;     // physical, exclusive
    uint32_t writer = 0;  // the guest return address into memcpy's caller
    uint32_t frame = 0;   // the buffers frame of the phase word
    uint64_t pass = 0;    // the frame pacing's pass number
    uint16_t thread = 0;  // 0: the thread that runs the passes, else the thread's number
    uint8_t render_only = 0;
    uint8_t while_recording = 0;  // the phase word's recording bit
    uint8_t same_contents = 0;    // the destination held the source's bytes already
};

// Whether the texture cache holds a texture overlapping [start, end).
using TextureFilter = std::function<bool(uint32_t start, uint32_t end)>;

// The passes' frame start and end, with native_renderer_log_physical_writes.
void Buffers_OnFrameStart(const TextureFilter& holds_texture);
void Buffers_OnFrameEnd();
// The mirror, for each range first handled in the frame: with
// native_renderer_log_physical_writes ...
void Buffers_OnDrawnRange(uint32_t start, uint32_t size, bool index);
// ... and with native_renderer_log_buffers.
void Buffers_OnMirror(uint32_t start, uint32_t size, bool index);
// memcpy, on any thread: the phase word (buffers frame × 2 + recording bit)
// to stamp a write with, and the append of the write.
uint64_t Buffers_PhaseWord();
void Buffers_LogWrite(const LoggedWrite& write);

namespace buffers {

inline constexpr std::chrono::nanoseconds kPhysicalWriteSummaryPeriod{5'000'000'000};
inline constexpr uint32_t kPhysicalWriteMessages = 200;
inline constexpr uint32_t kMirroredRangeMessages = 200;

// A writer → count map as " {:08X}={}" per writer in address order, or
// " none" when empty.
std::string Callers(const std::map<uint32_t, uint64_t>& writers);

class PhysicalWriteLog {
public:
    explicit PhysicalWriteLog(std::chrono::steady_clock::time_point start) : last_summary_(start) {}

    // Any thread.
    uint64_t PhaseWord() const { return phase_.load(std::memory_order_acquire); }
    void Append(const LoggedWrite& write);

    // The render thread only, from here on.
    void OnFrameStart(const TextureFilter& holds_texture, std::chrono::steady_clock::time_point now);
    void OnFrameEnd();
    void OnDrawnRange(uint32_t start, uint32_t size, bool index);
    uint32_t frame() const { return frame_; }
    size_t held() const { return held_.size(); }
    uint64_t too_old() const { return too_old_; }

    // Per (writer, thread), each pair (logic passes, render-only passes).
    struct WriteStats {
        std::array<uint64_t, 2> writes{}, bytes{}, same{}, drawn{}, changing_drawn{};
        uint64_t vertex = 0, index = 0, drawn_next_frame = 0, while_replayed = 0, while_replayed_changing = 0,
                 textures = 0, first_pass = 0, last_pass = 0;
    };
    const std::map<std::pair<uint32_t, uint16_t>, WriteStats>& stats() const { return stats_; }

private:
    struct DrawnRange {
        uint32_t start, end;
        bool index;
    };
    struct FrameRanges {
        uint32_t frame = 0xFFFFFFFF;  // none
        std::vector<DrawnRange> ranges;
        uint32_t longest = 0;
    };
    static constexpr uint32_t kRing = 5;

    // The kinds (1 vertex, 2 index) of the frame's drawn ranges that
    // overlap [start, end); 0 when the ring no longer holds the frame.
    uint32_t KindsDrawnIn(int64_t frame, uint32_t start, uint32_t end) const;
    void Analyse(const LoggedWrite& w, const TextureFilter& holds_texture);
    void Summarise();

    std::atomic<uint64_t> phase_{0};
    std::mutex logged_lock_;
    std::vector<LoggedWrite> logged_;  // guarded by logged_lock_

    uint32_t frame_ = 0;
    std::array<FrameRanges, kRing> ring_{};
    std::vector<LoggedWrite> held_;
    std::map<std::pair<uint32_t, uint16_t>, WriteStats> stats_;
    uint64_t too_old_ = 0;
    uint32_t messages_left_ = kPhysicalWriteMessages;
    std::chrono::steady_clock::time_point last_summary_;
};

class MirroredRanges {
public:
    // One range first handled in a frame, with what the recorded writes
    // cover of it.
    void OnMirror(uint32_t start, uint32_t size, bool index, const Coverage& coverage);
    // The buffers summary's two lines; the statistics start again (the
    // newest sequences seen stay).
    std::array<std::string, 2> TakeSummaryLines();

private:
    std::unordered_map<uint64_t, uint64_t> newest_;  // range key → newest write sequence seen
    uint64_t first_seen_ = 0, first_seen_bytes_ = 0, wholly_ = 0, partly_ = 0, not_at_all_ = 0, not_at_all_bytes_ = 0,
             again_ = 0, again_bytes_ = 0;
    std::map<uint32_t, uint64_t> by_first_writer_, by_writer_;
    uint32_t messages_left_ = kMirroredRangeMessages;
};

// The process's ones.
PhysicalWriteLog& PhysicalWrites();
MirroredRanges& Mirrored();
// Logs the two mirrored-range lines of the buffers summary and restarts them.
void LogMirroredRanges();

}  // namespace buffers
}  // namespace native
