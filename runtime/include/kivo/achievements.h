// The achievements the one local user holds: the host's answer to the
// title's achievement writes. A write is recorded at once and its request
// block finishes with success; an award the user already holds is kept once.
#pragma once

#include <cstdint>
#include <vector>

namespace kivo::achievements {

struct Award {
    uint32_t user;  // the user index the title sent (player 0's pad)
    uint32_t id;    // the achievement id
    bool operator==(const Award&) const = default;
};

// The awards so far, in the order they were first written.
std::vector<Award> Awarded();
// Forgets every award (a fresh console).
void ClearAwarded();

}  // namespace kivo::achievements
