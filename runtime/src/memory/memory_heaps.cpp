// The memory object's heaps and the process-wide active memory object.
#include <atomic>

#include "kivo/memory.h"
#include "memory/region_space.h"
#include "memory/system_heap.h"

namespace kivo::memory {
namespace {

constexpr uint32_t k4KiB = 0x1000;
constexpr uint32_t k64KiB = 0x10000;
constexpr uint32_t k16MiB = 0x1000000;
constexpr uint64_t kPhysicalSize = 0x20000000;  // 512 MiB behind the three physical views

std::atomic<Memory*> g_active{nullptr};

}  // namespace

// The order of the heaps matters: the system heap takes heaps_[1] by index, and LookupHeapByType
// answers the first match. The object becomes the active one last, when its heaps are ready for
// use.
Memory::Memory(uint8_t* membase, std::unique_ptr<GuestWindow>&& window)
    : window_(std::move(window)), membase_(membase) {
    // The first 64 KiB belong to no heap, so LookupHeap(0) answers null.
    heaps_.push_back(std::make_unique<VirtualHeap>(0x00010000u, 0x40000000u - 0x00010000u, k4KiB));
    heaps_.push_back(std::make_unique<VirtualHeap>(0x40000000u, 0x30000000u, k64KiB));
    heaps_.push_back(std::make_unique<VirtualHeap>(0x80000000u, 0x10000000u, k64KiB));
    heaps_.push_back(std::make_unique<VirtualHeap>(0x90000000u, 0x10000000u, k4KiB));
    // The physical views, with the physical address of each view's first byte
    // as the window maps it (the view at 0xE0000000 is shifted by one page).
    auto physical = std::make_shared<RegionSpace>(0, kPhysicalSize);
    // The three views share one RegionSpace, so a range taken through one of them is taken for the
    // others too.
    heaps_.push_back(std::make_unique<PhysicalHeap>(0xA0000000u, 0x20000000u, k64KiB, physical, 0));
    heaps_.push_back(std::make_unique<PhysicalHeap>(0xC0000000u, 0x20000000u, k16MiB, physical, 0));
    heaps_.push_back(std::make_unique<PhysicalHeap>(0xE0000000u, 0x1FD00000u, k4KiB, physical, 0x1000u));
    // The system heap keeps a reference to this heap; the heap sits behind a unique_ptr, so growth
    // of the vector would not move it.
    system_heap_ = std::make_unique<SystemHeap>(membase_, *heaps_[1]);
    g_active.store(this);
}

Memory::~Memory() {
    Memory* self = this;
    // Clears the pointer only if it still names this object; a Memory constructed later stays
    // active when an earlier one goes.
    g_active.compare_exchange_strong(self, nullptr);
}

// Works over memory the caller provides. With no window the object does not own those bytes, so
// they must outlive its use.
std::unique_ptr<Memory> Memory::CreateOver(uint8_t* membase) {
    return std::unique_ptr<Memory>(new Memory(membase, nullptr));
}

BaseHeap* Memory::LookupHeap(uint32_t address) const {
    for (const auto& heap : heaps_) {
        if (heap->Contains(address)) return heap.get();
    }
    return nullptr;
}

// Two virtual heaps share each page size and the lower one wins: virtual with 4 KiB pages answers
// the heap at 0x00010000, not the one at 0x90000000.
BaseHeap* Memory::LookupHeapByType(bool physical, uint32_t page_size) const {
    for (const auto& heap : heaps_) {
        if (heap->is_physical() == physical && heap->page_size() == page_size) return heap.get();
    }
    return nullptr;
}

uint32_t Memory::SystemHeapAlloc(uint32_t size, uint32_t alignment, uint32_t) {
    return system_heap_->Allocate(size, alignment);
}

bool Memory::SystemHeapFree(uint32_t address, uint32_t* size_out) { return system_heap_->Free(address, size_out); }

std::vector<std::pair<uint32_t, uint32_t>> Memory::SystemHeapFreeRanges() const { return system_heap_->FreeRanges(); }

Memory* ActiveMemory() { return g_active.load(); }

}  // namespace kivo::memory
