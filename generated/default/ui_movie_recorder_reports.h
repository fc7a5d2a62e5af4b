// The lines both forms of the UI movie library's reset recorder write: a
// recording refused for want of a renderer or of room, and the state reset
// dropped after the clip reset's hand-over took the list's last room. Each
// kind is rate-limited.
#pragma once

#include <atomic>
#include <initializer_list>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"

namespace ui_movie_recorder_reports {

inline std::atomic<uint32_t> g_no_renderer{0};
inline std::atomic<uint32_t> g_refused{0};
inline std::atomic<uint32_t> g_dropped{0};

inline bool Admit(std::atomic<uint32_t>& count, const char* what) {
    return base::AdmitReport(count, [what] {
        base::Log(base::LogLevel::kWarning, "ui_movies: further reports of {} are not logged", what);
    });
}

// The renderer word is 0 (no movie table reset has run): nothing recorded.
[[gnu::cold]] inline void NoRenderer(uint32_t key) {
    if (!Admit(g_no_renderer, "resets without a renderer")) return;
    base::Log(base::LogLevel::kWarning,
              "UiMovie::RecordResets: no movie renderer is set (the word at 0x82970C18 is 0); the resets of key {} "
              "are not recorded",
              key);
}

// The clip reset cannot be recorded: the list lacks room for its four slots
// or another list's chunk is open. Neither chunk is recorded.
[[gnu::cold]] inline void Refused(uint32_t list, uint32_t used, uint32_t capacity, uint32_t open_chunks) {
    if (!Admit(g_refused, "refused reset chunks")) return;
    base::Log(base::LogLevel::kWarning,
              "UiMovie::RecordResets: command list 0x{:08X} cannot take the reset chunks ({} of {} slots used, {} "
              "chunk(s) open); nothing is recorded",
              list, used, capacity, open_chunks);
}

// The clip reset was handed over and the state reset no longer fits.
[[gnu::cold]] inline void StateResetDropped() {
    if (!Admit(g_dropped, "dropped state resets")) return;
    base::Log(base::LogLevel::kError, "ui_movies: the state reset chunk no longer fits after the clip reset's");
}

// For tests: every kind counted from zero again.
inline void ResetForTest() {
    for (std::atomic<uint32_t>* count : {&g_no_renderer, &g_refused, &g_dropped}) count->store(0);
}

}  // namespace ui_movie_recorder_reports
