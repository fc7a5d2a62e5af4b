// The checks of a node address (item or -1, field) that the title leaves to
// its callers: a node number at or past its scene's node count, or an item
// whose node is not a sub-scene, would read a word outside the scene's
// table. Both forms of the node look-ups use these, so that they refuse the
// same pairs; a refused pair gives node 0, which every setter and start
// passes over, and one rate-limited line naming the movie.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"
#include "guest/byte_order.h"
#include "records/ui_movies.h"

namespace ui_movie_node_checks {

// Whether node number `number` lies inside the node list of `scene`
// (unsigned: a negative number is past the end).
inline bool NodeInScene(const uint8_t* base, uint32_t scene, uint32_t number) {
    return number < guest::load_be<uint32_t>(base, scene + ui_movies::scene::kNodeCount);
}

// Whether `node` is a sub-scene.
inline bool IsScene(const uint8_t* base, uint32_t node) {
    return guest::load_be<uint32_t>(base, node + ui_movies::chunk::kTag) == ui_movies::tag::kScene;
}

// The line for a refused pair of the movie at `movie`.
inline void ReportMissingNode(const uint8_t* base, uint32_t movie, int32_t item, int32_t field) {
    static std::atomic<uint32_t> reports{0};
    if (base::AdmitReport(reports, [] {
            base::Log(base::LogLevel::kError, "UiMovie::FindNode: further nodes outside their scenes are not logged");
        })) {
        base::Log(base::LogLevel::kError,
                  "UiMovie::FindNode: movie {} has no node ({}, {}); nothing is done with it",
                  guest::load_be<uint32_t>(base, movie + ui_movies::movie::kId), item, field);
    }
}

}  // namespace ui_movie_node_checks
