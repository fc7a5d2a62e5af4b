// The native heap as at process start, over one guest image. Natives and
// translated functions that allocate from the native heap get their blocks
// from whatever the heap handed out before; a differential run resets it
// before each form so that both forms are handed the same block addresses.
//
// The heap reserves its range through the runtime's active memory object,
// which a FreshHeap makes over the image it serves (so a fixture that uses
// one makes no memory object of its own). The switches that route the game's
// heap and the standard library's allocators to the native heap are on while
// it lives, and the title's process heap handle is made non-zero in each
// image it serves (the allocators decline before the title made its heap).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "kivo/memory.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace test_support {

class FreshHeap {
public:
    // The process heap handle written where the image holds 0.
    static constexpr uint32_t kHeapHandle = 0x0000A11Cu;

    FreshHeap();
    explicit FreshHeap(const GuestImage& image);
    ~FreshHeap();
    FreshHeap(const FreshHeap&) = delete;
    FreshHeap& operator=(const FreshHeap&) = delete;

    // Forgets every block and serves the image (the guest memory at base)
    // from now on.
    void Over(const GuestImage& image) { Over(image.base()); }
    void Over(uint8_t* base);

    // The first guest address of the heap's range; 0 before the first block.
    uint32_t RangeBase() const;

private:
    ScopedSwitch heap_, c_runtime_heap_;
    std::unique_ptr<kivo::memory::Memory> memory_;
};

// RunBothForms with the heap made fresh over each copy just before its run;
// the heap stays over the native run's copy afterwards, so a test may ask it
// about the blocks that run took.
DifferentialOutcome RunBothFormsOnFreshHeaps(FreshHeap& heap, const GuestImage& image, const PPCContext& ctx,
                                             PPCFunc* function, kivo::cvar::BoolValue& flag,
                                             const ScratchMask& mask = {});
// The same for a run of several calls (a lifetime: make, use, give back),
// each form running `run` with the switch set for it.
DifferentialOutcome RunBothFormsOnFreshHeaps(FreshHeap& heap, const GuestImage& image, const PPCContext& ctx,
                                             const std::function<void(PPCContext&, uint8_t*)>& run,
                                             kivo::cvar::BoolValue& flag, const ScratchMask& mask = {});

}  // namespace test_support
