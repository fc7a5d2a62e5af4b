#include "memory/heap_state.h"

#include <cstdlib>

#include "base/log.h"
#include "kivo/logging.h"
#include "kivo/memory.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"

namespace memory::detail {
namespace {

constexpr uint32_t kRangeAlignment = 0x10000;
constexpr uint32_t kAllocationType = kivo::memory::kMemoryAllocationReserve | kivo::memory::kMemoryAllocationCommit;
constexpr uint32_t kReadWrite = kivo::memory::kMemoryProtectRead | kivo::memory::kMemoryProtectWrite;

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
    state.guest_base = memory->virtual_membase();
    state.free_ranges.emplace(address + kRangeSize, address);
    state.range_base.store(address, std::memory_order_release);
    base::Log(base::LogLevel::kInfo, "native heap: {} MiB at {:#x}", kRangeSize >> 20, address);
}

uint32_t Take(HeapState& state, uint32_t length, uint32_t alignment) {
    auto& ranges = state.free_ranges;
    for (auto it = ranges.begin(); it != ranges.end(); ++it) {
        const uint32_t start = it->second;
        const uint64_t end = it->first;
        const uint32_t aligned = (start + alignment - 1) & ~(alignment - 1);
        if (aligned < start || uint64_t{aligned} + length > end) continue;  // 32-bit wrap or too short

        const bool gap_before = aligned > start;
        const bool rest_after = uint64_t{aligned} + length < end;
        if (rest_after) {
            it->second = aligned + length;
            if (gap_before) ranges.emplace_hint(it, aligned, start);
        } else if (gap_before) {
            auto next = std::next(it);
            auto node = ranges.extract(it);
            node.key() = aligned;
            ranges.insert(next, std::move(node));
        } else {
            ranges.erase(it);
        }
        return aligned;
    }
    return 0;
}

void Give(HeapState& state, uint32_t address, uint32_t length) {
    auto& ranges = state.free_ranges;
    const uint32_t end = address + length;
    // The first free range ending above the address starts at or above its end.
    auto after = ranges.upper_bound(address);
    const bool merge_after = after != ranges.end() && after->second == end;
    auto before = after == ranges.begin() ? ranges.end() : std::prev(after);
    const bool merge_before = before != ranges.end() && before->first == address;
    if (merge_after && merge_before) {
        after->second = before->second;
        ranges.erase(before);
    } else if (merge_after) {
        after->second = address;
    } else if (merge_before) {
        auto node = ranges.extract(before);
        node.key() = end;
        ranges.insert(after, std::move(node));
    } else {
        ranges.emplace_hint(after, end, address);
    }
}

void ReportOnce(HeapState& state, Report kind, uint32_t value) {
    const uint64_t key = (uint64_t{static_cast<uint32_t>(kind)} << 32) | value;
    if (!state.reported.insert(key).second) return;
    LogReport(kind, value);
}

void OutOfMemory(const char* what, uint32_t size) {
    base::Log(base::LogLevel::kError, "native heap: out of memory: {} of {} bytes", what, size);
    kivo::FlushLogging();
    std::abort();
}

}  // namespace memory::detail

namespace memory::testing {

void ResetHeap() {
    auto& state = detail::State();
    {
        std::lock_guard lock(state.mutex);
        state.range_base.store(0);
        state.guest_base = nullptr;
        state.free_ranges.clear();
        state.blocks.Clear();
        state.reported.clear();
    }
    ResetOnceWarnings();
}

std::vector<std::pair<uint32_t, uint32_t>> FreeRanges() {
    auto& state = detail::State();
    std::lock_guard lock(state.mutex);
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& [end, start] : state.free_ranges) out.emplace_back(start, end - start);
    return out;
}

uint32_t RangeBase() { return detail::State().range_base.load(); }

}  // namespace memory::testing
