// The snapshot side of the pause-movie log: per movie, the objects it points
// to (found in the readable guest ranges, at most 16,384, three pointer steps
// from the movie), their bytes before and after each paused update, the
// words that differ, and the busy words.
#include "debug/pause_movie_snapshots.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/log.h"
#include "debug/readable_ranges.h"
#include "frame_pacing/pacing_clock.h"
#include "guest/byte_order.h"

namespace debug::pause_movie {
namespace {

constexpr uint32_t kMovieBytes = 40960;  // the movie record's first 0xA000 bytes
constexpr uint32_t kObjectBytes = 512;   // every object the movie points to
constexpr std::size_t kMostObjects = 16384;
constexpr int kPointerSteps = 3;
// A word is followed when it reads as 0x01000000 to 0x7FFFFFFF.
constexpr int32_t kLowestPointer = 0x01000000;
constexpr int64_t kRebuildInterval = 1'000'000'000;  // ns
constexpr int64_t kBusyInterval = 1'000'000'000;     // ns
constexpr int kBusyChanges = 60;
constexpr std::size_t kBusyLinesShown = 40;
constexpr uint32_t kChangeLines = 800;  // per movie and 2-second window

struct Object {
    uint32_t address;
    uint32_t size;
    uint32_t parent;  // the object the pointer to it was found in; 0 for the movie
};

struct Busy {
    int changes = 0;
    int in_update_logic = 0;
    int in_update_render_only = 0;
    int between = 0;
    uint32_t first = 0;  // the old value at the first change counted
    uint32_t last = 0;   // the new value at the latest change
};

struct MovieRecord {
    bool paused = false;
    uint32_t movie = 0;  // the movie the objects were built for; 0 before the first build
    uint32_t r4 = 0;
    // qel-fix: set when a snapshot could not read an object (guest memory
    // made unreadable since discovery): the objects are found afresh at the
    // next update instead of read again.
    bool stale = false;
    std::vector<Range> ranges;  // sorted and joined
    std::vector<Object> objects;
    std::size_t bytes = 0;  // the sum of the objects' sizes
    std::vector<uint8_t> before, after, last_after;
    std::map<uint32_t, Busy> busy;
    std::unordered_set<uint32_t> reported;
    int64_t rebuilt_at = 0;
    int64_t busy_reported_at = 0;
    LineBudget change_lines;
};

struct Records {
    std::unordered_map<uint32_t, MovieRecord> by_movie;
};
Records& TheRecords() {
    static Records records;
    return records;
}

// The ranges sorted by start, each joined with the next when it ends exactly
// where the next begins.
std::vector<Range> Joined(std::vector<Range> ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.guest_address < b.guest_address; });
    std::vector<Range> joined;
    for (const Range& range : ranges) {
        if (!joined.empty() &&
            uint64_t{joined.back().guest_address} + joined.back().length == uint64_t{range.guest_address}) {
            joined.back().length += range.length;
        } else {
            joined.push_back(range);
        }
    }
    return joined;
}

// Whether n bytes at a lie inside one joined range: the last range that
// starts at or below a ends at or beyond a + n.
bool Readable(const std::vector<Range>& joined, uint64_t a, uint64_t n) {
    auto after = std::upper_bound(joined.begin(), joined.end(), a,
                                  [](uint64_t address, const Range& range) { return address < range.guest_address; });
    if (after == joined.begin()) return false;
    const Range& range = *(after - 1);
    return uint64_t{range.guest_address} + range.length >= a + n;
}

void Rebuild(MovieRecord& record, uint8_t* base, uint32_t movie, const Pass& pass) {
    record.ranges = Joined(ReadableGuestRanges(base));
    record.movie = movie;
    record.objects.clear();
    record.bytes = 0;
    record.stale = false;
    if (!Readable(record.ranges, movie, kMovieBytes)) {
        base::Log(base::LogLevel::kInfo, "pause movie: tick {} movie {:08X} isn't readable ({} ranges)", pass.tick,
                  movie, record.ranges.size());
    } else {
        record.objects.push_back({movie, kMovieBytes, 0});
        std::unordered_set<uint32_t> visited{movie};
        // Each step scans the objects the step before added (the first scans
        // the movie); the objects the last step adds are not scanned.
        std::size_t first = 0, end = 1;
        for (int step = 0; step < kPointerSteps; ++step) {
            for (std::size_t i = first; i < end && record.objects.size() < kMostObjects; ++i) {
                const Object scanned = record.objects[i];
                for (uint32_t offset = 0; offset + 4 <= scanned.size; offset += 4) {
                    if (record.objects.size() >= kMostObjects) break;
                    const uint32_t v = guest::load_be<uint32_t>(base, scanned.address + offset);
                    if (static_cast<int32_t>(v) < kLowestPointer || v % 4 != 0) continue;
                    if (v >= movie && uint64_t{v} < uint64_t{movie} + kMovieBytes) continue;
                    if (visited.contains(v)) continue;
                    // Not marked: met again, it is tested again.
                    if (!Readable(record.ranges, v, kObjectBytes)) continue;
                    visited.insert(v);
                    record.objects.push_back({v, kObjectBytes, scanned.address});
                }
            }
            first = end;
            end = record.objects.size();
        }
        for (const Object& object : record.objects) record.bytes += object.size;
        base::Log(base::LogLevel::kInfo, "pause movie: tick {} movie {:08X}: watching {} objects, {} bytes", pass.tick,
                  movie, record.objects.size(), record.bytes);
    }
    record.rebuilt_at = frame_pacing::PacingNow();
    record.last_after.clear();
}

// Copies the objects' bytes, in object order, through the kernel: a page
// made unreadable since the objects were found fails the copy (false)
// instead of faulting. Where the kernel refuses the call itself, the bytes
// are copied directly: every object was readable when it was found, and
// guest memory stays mapped for the whole run.
bool Snapshot(const uint8_t* base, const MovieRecord& record, std::vector<uint8_t>& out) {
    out.resize(record.bytes);
    static bool kernel_copy = true;
    std::vector<iovec> remote;
    remote.reserve(std::min<std::size_t>(record.objects.size(), IOV_MAX));
    std::size_t offset = 0;
    for (std::size_t i = 0; i < record.objects.size();) {
        remote.clear();
        std::size_t batch = 0;
        for (; i < record.objects.size() && remote.size() < IOV_MAX; ++i) {
            const Object& object = record.objects[i];
            remote.push_back({const_cast<uint8_t*>(base) + object.address, object.size});
            batch += object.size;
        }
        if (kernel_copy) {
            iovec local{out.data() + offset, batch};
            const ssize_t copied = process_vm_readv(getpid(), &local, 1, remote.data(), remote.size(), 0);
            if (copied == static_cast<ssize_t>(batch)) {
                offset += batch;
                continue;
            }
            if (copied >= 0 || errno == EFAULT) return false;
            kernel_copy = false;
        }
        for (const iovec& span : remote) {
            std::memcpy(out.data() + offset, span.iov_base, span.iov_len);
            offset += span.iov_len;
        }
    }
    return true;
}

void Compare(MovieRecord& record, const std::vector<uint8_t>& old, const std::vector<uint8_t>& now, bool between,
             const Pass& pass) {
    if (old.size() != record.bytes || now.size() != record.bytes) return;
    const char* label = between ? "between" : "in update";
    std::size_t offset = 0;
    for (const Object& object : record.objects) {
        const std::size_t at = offset;
        offset += object.size;
        if (std::memcmp(old.data() + at, now.data() + at, object.size) == 0) continue;
        for (uint32_t w = 0; w + 4 <= object.size; w += 4) {
            const uint32_t was = guest::load_be<uint32_t>(old.data(), at + w);
            const uint32_t is = guest::load_be<uint32_t>(now.data(), at + w);
            if (was == is) continue;
            const uint32_t address = object.address + w;
            Busy& busy = record.busy[address];
            if (busy.changes == 0) busy.first = was;
            busy.last = is;
            if (between) {
                ++busy.between;
            } else if (pass.render_only) {
                ++busy.in_update_render_only;
            } else {
                ++busy.in_update_logic;
            }
            if (busy.changes++ >= kBusyChanges || record.reported.contains(address)) continue;
            if (!record.change_lines.Admit(frame_pacing::PacingNow(), kChangeLines)) continue;
            base::Log(base::LogLevel::kInfo,
                      "pause movie change: movie {:08X} tick {} pass {} {} r4 {}{} {} {:08X} (object {:08X} +{:X}, "
                      "parent {:08X}): {:08X} -> {:08X} ({:g} -> {:g})",
                      record.movie, pass.tick, pass.number, pass.Kind(), record.r4, "", label, address, object.address,
                      w, object.parent, was, is, std::bit_cast<float>(was), std::bit_cast<float>(is));
        }
    }
}

void ReportBusy(MovieRecord& record) {
    record.reported.clear();
    std::size_t busy_words = 0;
    for (const auto& [address, busy] : record.busy) {
        if (busy.changes < kBusyChanges) continue;
        record.reported.insert(address);
        if (busy_words++ >= kBusyLinesShown) continue;
        base::Log(base::LogLevel::kInfo,
                  "pause movie busy: movie {:08X} {:08X}: {} changes (in update {} logic, {} render-only; between "
                  "{}), {:08X} -> {:08X}",
                  record.movie, address, busy.changes, busy.in_update_logic, busy.in_update_render_only, busy.between,
                  busy.first, busy.last);
    }
    if (busy_words > kBusyLinesShown) {
        base::Log(base::LogLevel::kInfo, "pause movie busy: {} more", busy_words - kBusyLinesShown);
    }
    record.busy.clear();
    record.busy_reported_at = frame_pacing::PacingNow();
}

}  // namespace

void SnapshotBefore(uint8_t* base, uint32_t movie, uint32_t r4, const Pass& pass) {
    MovieRecord& record = TheRecords().by_movie[movie];
    record.paused = pass.paused;
    if (!pass.paused) {
        record.last_after.clear();
        return;
    }
    if (record.movie != movie || record.stale || frame_pacing::PacingNow() - record.rebuilt_at >= kRebuildInterval) {
        Rebuild(record, base, movie, pass);
    }
    if (frame_pacing::PacingNow() - record.busy_reported_at >= kBusyInterval) ReportBusy(record);
    record.r4 = r4;
    if (!Snapshot(base, record, record.before)) {
        record.before.clear();
        record.stale = true;
        return;
    }
    if (record.last_after.size() == record.before.size())
        Compare(record, record.last_after, record.before, true, pass);
}

void SnapshotAfter(uint8_t* base, uint32_t movie, const Pass& pass) {
    MovieRecord& record = TheRecords().by_movie[movie];
    // A stale record (its snapshot before the update failed) has nothing to
    // compare with; its objects are found afresh at the next update.
    if (!record.paused || record.stale) return;
    if (!Snapshot(base, record, record.after)) {
        record.after.clear();
        record.stale = true;
    }
    Compare(record, record.before, record.after, false, pass);
    record.last_after.swap(record.after);
}

void ResetSnapshots() { TheRecords() = Records{}; }

}  // namespace debug::pause_movie
