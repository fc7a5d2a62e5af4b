// The pause-movie log's watch around a call that may write a moving target
// (a word an adding track has moved): while it watches, the targets' words
// are kept before the call and each one the call changed is written as a
// "target written" line after it. Main guest thread only; the caller tests
// log_pause_movie first.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kivo/ppc_context.h"

namespace debug {

class PauseMovieWatch {
public:
    // `label`: the watched function's guest address in eight upper-case
    // hexadecimal digits. Watches when there are moving targets and the
    // paused pass lies inside the call window; LR, r3 and r4 are kept for the
    // lines.
    PauseMovieWatch(uint8_t* base, const char* label, const PPCContext& ctx);
    // A line for each watched target whose word differs now.
    void After(uint8_t* base) const;

private:
    const char* label_;
    uint32_t from_ = 0, r3_ = 0, r4_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> before_;  // (target, word)
};

}  // namespace debug
