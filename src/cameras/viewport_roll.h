// The roll reduction's stop for angles it cannot reduce, shared by the
// translated Viewport::SetRoll and the native one. The title's loops
// subtract (or add) the period until the angle lies in range; once the angle
// is 2^27 or more in size a step no longer changes it, and an infinite angle
// never changes, so the loops would spin for ever. Both forms stop such a
// loop and report it with this line.
#pragma once

#include <cmath>

#include "base/log.h"

namespace cameras {

// True when the reduction step from `before` to `after` made no progress.
inline bool RollStuck(double before, double after) { return std::isinf(before) || after == before; }

[[gnu::cold]] inline void ReportRollStuck(double roll) {
    base::WriteLogLine(base::LogLevel::kError, "qel",
                       fmt::format("Viewport::SetRoll: the roll {} cannot be reduced; stored as far as it went",
                                   roll));
}

}  // namespace cameras
