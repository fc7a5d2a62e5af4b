/*
 * Keeps the one HeapState that the heap operations share, with the steps around it: reserving the
 * guest range, logging diagnostics and ending the process. The first placement calls ReserveRange
 * from inside a lock section; it gets memory from the runtime, starts the books and publishes the
 * base last. ReportOnce takes the same lock itself, so it has to be called between sections. The
 * testing functions at the end reset, list or hook this same state under the lock, and read the
 * base without it.
 */
#include "memory/heap_state.h"

#include <cstdlib>
#include <utility>

#include "base/log.h"
#include "kivo/logging.h"
#include "kivo/memory.h"
#include "memory/heap_taken_hook.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"

namespace memory::detail {
namespace {

constexpr uint32_t kRangeAlignment = 0x10000;
constexpr uint32_t kAllocationType = kivo::memory::kMemoryAllocationReserve | kivo::memory::kMemoryAllocationCommit;
constexpr uint32_t kReadWrite = kivo::memory::kMemoryProtectRead | kivo::memory::kMemoryProtectWrite;

// Unfamiliar flags are warnings because the call still goes ahead; the other kinds are errors,
// where a call was turned down or found nothing to release.
void LogReport(Report kind, uint32_t value) {
    switch (kind) {
        case Report::kAllocFlags:
            base::Log(base::LogLevel::kWarning, "native heap: HeapAlloc flags {:#x} not seen before", value);
            break;
        case Report::kReallocFlags:
            base::Log(base::LogLevel::kWarning, "native heap: HeapReAlloc flags {:#x} not seen before", value);
            break;
        case Report::kFreeForeign:
            base::Log(base::LogLevel::kError, "native heap: HeapFree of {:#x}, not a heap block of the layer's", value);
            break;
        case Report::kReallocForeign:
            base::Log(base::LogLevel::kError, "native heap: HeapReAlloc of {:#x}, not a heap block of the layer's",
                      value);
            break;
        case Report::kSizeForeign:
            base::Log(base::LogLevel::kError, "native heap: HeapSize of {:#x}, not a heap block of the layer's", value);
            break;
        case Report::kFreePagesForeign:
            base::Log(base::LogLevel::kError, "native heap: VirtualFree of {:#x}, not pages of the layer's", value);
            break;
        case Report::kFreePhysicalForeign:
            base::Log(base::LogLevel::kError, "native heap: physical release of {:#x}, not memory the layer gave",
                      value);
            break;
        case Report::kPhysicalProtection:
            base::Log(base::LogLevel::kError, "native heap: physical memory with protection {:#x}", value);
            break;
    }
}

}  // namespace

HeapState& State() {
    static HeapState state;
    return state;
}

void ReserveRange(HeapState& state) {
    // A relaxed load is enough, as the caller holds the lock and the base is set under it.
    if (state.range_base.load(std::memory_order_relaxed) != 0) return;
    kivo::memory::Memory* memory = kivo::memory::ActiveMemory();
    kivo::memory::BaseHeap* heap = memory ? memory->LookupHeapByType(false, kPageGranule) : nullptr;
    if (!heap) {
        // qel-fix: heap calls before the runtime's memory exists end the
        // process with a line that says so, instead of following a null object.
        base::Log(base::LogLevel::kError, "native heap: the runtime's guest memory is not set up");
        OutOfMemory("reserving the range", kRangeSize);
    }
    uint32_t address = 0;
    if (!heap->AllocateRegion(kRangeSize, kRangeAlignment, kAllocationType, kReadWrite, false, &address)) {
        OutOfMemory("reserving the range", kRangeSize);
    }
    if (!state.ranges.Start(address, kRangeSize)) {
        base::Log(base::LogLevel::kError, "native heap: no host address space for the bookkeeping of the range");
        OutOfMemory("reserving the range", kRangeSize);
    }
    state.guest_base = memory->virtual_membase();
    // Stored last and with release: InRange reads the base without the lock, and a thread that
    // sees it nonzero through its acquire load also sees guest_base and the started books.
    state.range_base.store(address, std::memory_order_release);
    base::Log(base::LogLevel::kInfo, "native heap: {} MiB at {:#x}", kRangeSize >> 20, address);
}

void ReportOnce(HeapState& state, Report kind, uint32_t value) {
    // The kind fills the upper half, so one address can be reported once under each kind:
    // kFreeForeign (3) with 0x1000 gives 0x300001000.
    const uint64_t key = (uint64_t{static_cast<uint32_t>(kind)} << 32) | value;
    bool fresh = false;
    // The lock is not recursive. Calling this from inside a section would spin forever once the
    // process has a second thread.
    state.lock.Run([&] { fresh = state.reported.insert(key).second; });
    if (fresh) LogReport(kind, value);
}

void OutOfMemory(const char* what, uint32_t size) {
    base::Log(base::LogLevel::kError, "native heap: out of memory: {} of {} bytes", what, size);
    // abort runs no destructors or exit handlers, so log lines still buffered have to be flushed
    // first.
    kivo::FlushLogging();
    std::abort();
}

}  // namespace memory::detail

namespace memory::testing {

// With the base back at 0, the next placement reserves a range again. The two hooks stay
// installed.
void ResetHeap() {
    auto& state = detail::State();
    state.lock.Run([&] {
        state.range_base.store(0);
        state.guest_base = nullptr;
        state.ranges.Clear();
        state.reported.clear();
    });
    ResetOnceWarnings();
}

std::vector<std::pair<uint32_t, uint32_t>> FreeRanges() {
    auto& state = detail::State();
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    state.lock.Run([&] { ranges = state.ranges.List(); });
    return ranges;
}

uint32_t RangeBase() { return detail::State().range_base.load(); }

// The hook runs inside the section that took the range, so it must not call the heap. Setting it
// under the lock means it is not replaced while a section is calling it.
void OnTaken(TakenHook hook) {
    auto& state = detail::State();
    state.lock.Run([&] { state.on_taken = std::move(hook); });
}

// Told by FreeBlock alone: freed pages and the old place of a moved Realloc do not reach it.
void OnGivenBack(GivenBackHook hook) {
    auto& state = detail::State();
    state.lock.Run([&] { state.on_given_back = std::move(hook); });
}

}  // namespace memory::testing
