/*
 * Restarts the native heap over a chosen guest image, and runs two forms of a function so that
 * each begins from such a restart. Over resets the heap, replaces the memory object and fills in a
 * missing process heap handle. The two-form run calls it on each copy before setting the switch.
 */
#include "support/fresh_heap.h"

#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "memory/override_support.h"

namespace test_support {

FreshHeap::FreshHeap()
    : heap_(FLAGS_native_heap_storage_(), true), c_runtime_heap_(FLAGS_native_c_runtime_heap_storage_(), true) {}

FreshHeap::FreshHeap(const GuestImage& image) : FreshHeap() { Over(image); }

FreshHeap::~FreshHeap() {
    // The heap is reset while the memory object it was served through still exists.
    memory::testing::ResetHeap();
    memory_.reset();
}

void FreshHeap::Over(uint8_t* base) {
    memory::testing::ResetHeap();
    memory_.reset();  // the old object first: the active memory is the one made last
    memory_ = kivo::memory::Memory::CreateOver(base);
    if (memory::ProcessHeap(base) == 0) guest::store_be<uint32_t>(base, memory::kProcessHeapHandle, kHeapHandle);
}

uint32_t FreshHeap::RangeBase() const { return memory::testing::RangeBase(); }

DifferentialOutcome RunBothFormsOnFreshHeaps(FreshHeap& heap, const GuestImage& image, const PPCContext& ctx,
                                             PPCFunc* function, kivo::cvar::BoolValue& flag,
                                             const ScratchMask& mask) {
    // The explicit std::function picks the overload below; the bare pointer would match this one
    // again and recurse without end.
    return RunBothFormsOnFreshHeaps(heap, image, ctx, std::function<void(PPCContext&, uint8_t*)>(function), flag,
                                    mask);
}

DifferentialOutcome RunBothFormsOnFreshHeaps(FreshHeap& heap, const GuestImage& image, const PPCContext& ctx,
                                             const std::function<void(PPCContext&, uint8_t*)>& run,
                                             kivo::cvar::BoolValue& flag, const ScratchMask& mask) {
    // Both forms overwrite the switch, so the caller's setting is noted here and put back after
    // them.
    const bool saved = flag.get();
    auto outcome = RunTwoForms(
        image, ctx,
        [&](PPCContext& c, uint8_t* base) {
            heap.Over(base);
            flag.set(false);
            run(c, base);
        },
        [&](PPCContext& c, uint8_t* base) {
            heap.Over(base);
            flag.set(true);
            run(c, base);
        },
        mask);
    flag.set(saved);
    return outcome;
}

}  // namespace test_support
