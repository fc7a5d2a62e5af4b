// Race::RacerCount natively, behind native_collision_world.
#include "track_collision/race_racer_count.h"

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_collision/flags.h"

namespace track_collision {

namespace {

constinit guest::OnceLabel racer_count_once{{0}, "sub_821705F8 Race::RacerCount"};

// Inline in both the native and the adapter.
[[gnu::always_inline]] inline uint32_t ActiveRacers(const uint8_t* base) {
    const uint32_t race = guest::load_be<uint32_t>(base, kRaceObjectWord);
    return guest::load_be<uint32_t>(base, race + kRaceActiveRacerCount);
}

}  // namespace

uint32_t RaceRacerCount(uint8_t* base) {
    const uint32_t count = ActiveRacers(base);
    guest::LogRunning(racer_count_once);
    return count;
}

namespace {

// The native path leaves flush mode off, as every native of the area does;
// the translated body is integer work and leaves the bits as they came. The
// first call's line last, after r3: then it is a jump, and the adapter needs
// no stack frame.
void AdaptRaceRacerCount(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = ActiveRacers(base);
    guest::LogRunning(racer_count_once);
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_821705F8, native_collision_world, (&track_collision::AdaptRaceRacerCount))
