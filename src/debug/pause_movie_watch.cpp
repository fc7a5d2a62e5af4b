/*
 * Finds which moving targets one guest call changed: the constructor copies their words, and After
 * reads the same addresses again and logs the differences.
 */
#include "debug/pause_movie_watch.h"

#include <bit>

#include "base/log.h"
#include "debug/pause_movie_state.h"
#include "frame_pacing/pacing_clock.h"
#include "guest/byte_order.h"

namespace debug {

PauseMovieWatch::PauseMovieWatch(uint8_t* base, const char* label, const PPCContext& ctx)
    : label_(label),
      from_(static_cast<uint32_t>(ctx.lr)),
      r3_(static_cast<uint32_t>(ctx.r3)),
      r4_(static_cast<uint32_t>(ctx.r4)) {
    const std::vector<uint32_t>& targets = pause_movie::Shared().moving_targets;
    // An empty before_ is what turns the watch off: After then has nothing to loop over.
    if (targets.empty() || !pause_movie::InsideCallWindow()) return;
    // Addresses are copied too, so targets added during the call don't affect the comparison.
    for (uint32_t target : targets) before_.emplace_back(target, guest::load_be<uint32_t>(base, target));
}

void PauseMovieWatch::After(uint8_t* base) const {
    for (const auto& [target, old_word] : before_) {
        const uint32_t word = guest::load_be<uint32_t>(base, target);
        if (word == old_word) continue;
        // Only changed words draw on this budget, shared with the track lines; once it is spent,
        // the remaining targets go unreported.
        if (!pause_movie::Shared().track_lines.Admit(frame_pacing::PacingNow(), pause_movie::kTrackLines)) return;
        if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
        const pause_movie::Pass pass = pause_movie::CurrentPass();
        // Words print as floats whatever the track's kind: an integer 1 shows as about 1.4e-45.
        base::Log(base::LogLevel::kInfo,
                  "pause movie target written: tick {} pass {} {} {} from {:08X} r3 {:08X} r4 {:08X}: {:08X} {:g} -> "
                  "{:g}",
                  pass.tick, pass.number, pass.Kind(), label_, from_, r3_, r4_, target,
                  std::bit_cast<float>(old_word), std::bit_cast<float>(word));
    }
}

}  // namespace debug
