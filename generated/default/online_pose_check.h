// The online replay's check of a peer's racer state. A type-12 message comes
// from another machine, so the pose it carries may be anything: a NaN or an
// infinity put into a rigid body is never separated by the collision code,
// and the car-to-car contacts then carry it into the local cars. The replay
// moves the remote racer's body only when the seven floats of the pose
// (orientation x, y, z, w and position x, y, z) are all finite; otherwise it
// leaves the body where it is and writes one line per second of the local
// race time (a deterministic clock: the same race gives the same lines), and
// again for the first refusal of each new race (racers_refusal::Rearm, which
// Race::Create calls).
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/log.h"
#include "guest/byte_order.h"
#include "racers_refusal.h"
#include "records/online_racers.h"

namespace online_pose_check {

// True when the record's orientation and position floats are all finite.
inline bool PoseIsFinite(uint8_t* base, uint32_t record) {
    namespace st = online_racers::state;
    const uint32_t fields[] = {st::kOrientation, st::kOrientation + 4, st::kOrientation + 8, st::kOrientation + 12,
                               st::kPosition,    st::kPosition + 4,    st::kPosition + 8};
    for (uint32_t field : fields) {
        const float value = std::bit_cast<float>(guest::load_be<uint32_t>(base, record + field));
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// The second of race time the last line was written for.
inline std::atomic<int64_t> g_last_second{std::numeric_limits<int64_t>::min()};

// The second of race time a millisecond count lies in, rounded down: the
// race time runs negative before the start, and -0.5 s lies in second -1,
// not in second 0 with +0.5 s.
constexpr int64_t SecondOf(int32_t ms) {
    const int64_t wide = ms;
    return wide >= 0 ? wide / 1000 : -((-wide + 999) / 1000);
}

// Writes the refusal line unless one was written in the same second of race
// time (`now_ms`, the signed race time in milliseconds) of the same race.
inline void NoteRefused(int32_t now_ms, uint32_t state_time) {
    const int64_t second = SecondOf(now_ms);
    const bool new_race = racers_refusal::g_latches.First("OnlineRacers::Exchange:pose");
    if (g_last_second.exchange(second) == second && !new_race) return;
    base::Log(base::LogLevel::kWarning,
              "OnlineRacers::Exchange: peer's racer state at {} ms has a non-finite pose; body left in place",
              static_cast<int32_t>(state_time));
}

// Forgets the last line's second (a test starts afresh).
inline void ResetClock() { g_last_second.store(std::numeric_limits<int64_t>::min()); }

}  // namespace online_pose_check
