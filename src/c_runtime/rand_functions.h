// The title's standard-library rand natively, over the calling thread's
// seed (runtime_rand_seed.h), the one the translated rand uses.
#pragma once

#include <cstdint>

namespace c_runtime {

// seed = seed * 214013 + 2531011 (mod 2^32); the seed's bits 16 to 30.
uint32_t Rand();

}  // namespace c_runtime
