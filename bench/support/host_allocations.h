// Host allocations, counted by a global operator new that replaces the
// default one for the whole binary: a benchmark reports how many a native
// frame or call makes. Include this in exactly one source of a benchmark
// binary (each bench/<area>_bench.cpp is one): it defines the replacement
// operators.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<uint64_t> g_host_allocations{0};

inline uint64_t HostAllocations() { return g_host_allocations.load(std::memory_order_relaxed); }
}  // namespace bench_support

// The pairs below free what malloc gave; GCC cannot see that through the
// replaced operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    bench_support::g_host_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
