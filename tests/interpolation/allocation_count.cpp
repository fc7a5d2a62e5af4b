#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool t_counting = false;
thread_local uint64_t t_allocations = 0;

void* CountedAllocation(std::size_t size) noexcept {
    if (t_counting) ++t_allocations;
    return std::malloc(size ? size : 1);
}

}  // namespace

namespace interpolation_test {

AllocationCount::AllocationCount(bool counting) {
    t_allocations = 0;
    t_counting = counting;
}

AllocationCount::~AllocationCount() { t_counting = false; }

uint64_t AllocationCount::Stop() {
    t_counting = false;
    return t_allocations;
}

}  // namespace interpolation_test

// Every plain form of new and delete is replaced, so that each allocation and
// its release meet in malloc and free whichever form the library picks (a
// sanitizer's own nothrow new must not reach this free).
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
