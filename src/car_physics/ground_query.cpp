/*
 * Fills a ground query record in guest memory with a fixed no-ground answer, so a caller that had
 * nothing to ask still finds a normal, kind and clearance there; the kind of absence changes only
 * what is logged.
 */
#include "car_physics/ground_query.h"

#include <array>
#include <atomic>

#include "base/log.h"
#include "car_physics/collision_world.h"
#include "guest/byte_order.h"
#include "vector_library/constants.h"

namespace car_physics::ground_query {

void AnswerNoGround(uint8_t* base, uint32_t query, uint32_t point, uint32_t record, Missing missing) {
    if (missing == Missing::kWorld) {
        ReportNoWorld(world::NoWorld::kCallCallback);
    } else {
        // The atomic exchange lets only the first caller through, so repeated queries, from
        // whichever thread, log this line once.
        static constinit std::atomic<uint8_t> reported{0};
        if (reported.exchange(1, std::memory_order_acq_rel) == 0)
            base::Log(base::LogLevel::kError, "{}",
                      "CollisionWorld::CallCallback: the collision world has no ground callback; answering no ground");
    }
    // Read before the stores below, so a point inside the query record still gives its own y.
    const uint32_t clearance = record != 0 ? guest::load_be<uint32_t>(base, vector_library::kZeroWord)
                                           : guest::load_be<uint32_t>(base, point + 4);
    for (uint32_t lane = 0; lane < 16; lane += 4) {
        const uint32_t word = guest::load_be<uint32_t>(base, kNoGroundNormal + lane);
        guest::store_be<uint32_t>(base, query + kNormal + lane, word);
        guest::store_be<uint32_t>(base, query + kNormalCopy + lane, word);
    }
    guest::store_be<uint32_t>(base, query + kClearance, clearance);
    guest::store_be<uint32_t>(base, query + kSurfaceKind, kNoGroundKind);
    guest::store_be<uint32_t>(base, query + kRecord, record);
}

}  // namespace car_physics::ground_query
