// The seed of the title's standard-library rand (guest sub_825A9BB8). The
// title keeps it in the calling thread's runtime data; this system keeps no
// per-thread runtime data for the guest, so the seed stands in for it as one
// word per host thread (each guest thread runs on a host thread of its own),
// starting, as the runtime's does, at 1. Both forms of rand use it.
#pragma once

#include <cstdint>

namespace runtime_rand {

inline constexpr uint32_t kFirstSeed = 1;
inline constexpr uint32_t kMultiplier = 214013;
inline constexpr uint32_t kIncrement = 2531011;

inline thread_local uint32_t g_seed = kFirstSeed;

// The calling thread's seed.
inline uint32_t& Seed() { return g_seed; }

}  // namespace runtime_rand
