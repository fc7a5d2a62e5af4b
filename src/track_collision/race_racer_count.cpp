// Race::RacerCount natively, behind native_collision_world.
#include "track_collision/race_racer_count.h"

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_collision/flags.h"

namespace track_collision {

uint32_t RaceRacerCount(uint8_t* base) {
    QEL_LOG_ONCE("sub_821705F8 Race::RacerCount");
    const uint32_t race = guest::load_be<uint32_t>(base, kRaceObjectWord);
    return guest::load_be<uint32_t>(base, race + kRaceActiveRacerCount);
}

namespace {

// The native path leaves flush mode off, as every native of the area does;
// the translated body is integer work and leaves the bits as they came.
void AdaptRaceRacerCount(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = RaceRacerCount(base);
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_821705F8, native_collision_world, (&track_collision::AdaptRaceRacerCount))
