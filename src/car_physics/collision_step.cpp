// What both forms of the collision world's step share: the cut of a course
// query's hit count to the world's hit buffer.
#include "car_physics/collision_step.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "base/log.h"

namespace car_physics {

// A count within the buffer passes unchanged, while 40 hits against 32 records come back as 32, so
// a caller can index the buffer by the result.
uint32_t ClampTrackHits(uint32_t hits, uint32_t records) {
    if (hits <= records) return hits;
    static constinit std::atomic<bool> reported{false};
    // The exchange hands false to a single caller, so threads that overflow together still produce
    // one line.
    if (!reported.exchange(true, std::memory_order_acq_rel))
        base::Log(base::LogLevel::kError,
                  "CollisionWorld: a course query reported {} hits for a buffer of {} records; "
                  "{} are taken",
                  hits, records, records);
    return records;
}

namespace {
std::mutex g_drop_mutex;
uint64_t g_dropped = 0, g_unreported = 0;
std::chrono::steady_clock::time_point g_last_drop_line{};
}  // namespace

void CountDroppedContact() {
    std::lock_guard lock{g_drop_mutex};
    ++g_dropped;
    ++g_unreported;
    const auto now = std::chrono::steady_clock::now();
    // The first drop logs at once. Later drops inside the second only raise g_unreported, and the
    // next line that gets through carries their sum.
    if (g_dropped != 1 && now - g_last_drop_line < std::chrono::seconds(1)) return;
    base::Log(base::LogLevel::kDebug, "CollisionObject::RespondToTrack: {} track contacts dropped for a full pool",
              g_unreported);
    g_unreported = 0;
    g_last_drop_line = now;
}

uint64_t DroppedContacts() {
    std::lock_guard lock{g_drop_mutex};
    return g_dropped;
}

}  // namespace car_physics
