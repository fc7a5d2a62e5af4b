// The region operations of the virtual and physical heaps.
#include <algorithm>

#include "kivo/memory.h"
#include "memory/region_space.h"

namespace kivo::memory {
namespace {

// The multiple must not be zero. RoundUp(5000, 4096) is 8192, and 0 stays 0. Working in 64 bits
// keeps a size close to 4 GiB from wrapping.
uint64_t RoundUp(uint64_t value, uint64_t multiple) { return (value + multiple - 1) / multiple * multiple; }

}  // namespace

BaseHeap::BaseHeap(uint32_t heap_base, uint32_t heap_size, uint32_t page_size, bool physical,
                   std::shared_ptr<RegionSpace> space, uint64_t space_offset)
    : heap_base_(heap_base),
      heap_size_(heap_size),
      page_size_(page_size),
      physical_(physical),
      space_(std::move(space)),
      space_offset_(space_offset) {}

BaseHeap::~BaseHeap() = default;

bool BaseHeap::AllocateRegion(uint32_t size, uint32_t alignment, uint32_t allocation_type, uint32_t protect,
                              bool top_down, uint32_t* out_address) {
    // The upper bound is the heap's last byte, not its end. Subtracting one first keeps the sum
    // within 32 bits even for a heap that ends at 4 GiB.
    return AllocateRegionInRange(heap_base_, heap_base_ + (heap_size_ - 1), size, alignment, allocation_type, protect,
                                 top_down, out_address);
}

bool BaseHeap::AllocateRegionInRange(uint32_t low_address, uint32_t high_address, uint32_t size, uint32_t alignment,
                                     uint32_t allocation_type, uint32_t protect, bool top_down,
                                     uint32_t* out_address) {
    // At least one of reserve and commit must be asked for; beyond this test the two are treated
    // alike.
    if (size == 0 || (allocation_type & (kMemoryAllocationReserve | kMemoryAllocationCommit)) == 0) return false;
    const uint64_t heap_first = heap_base_;
    const uint64_t heap_end = heap_first + heap_size_;
    const uint64_t low = std::max<uint64_t>(low_address, heap_first);
    // high_address is inclusive and becomes an exclusive end. In 64 bits 0xFFFFFFFF gives
    // 0x100000000 instead of wrapping to 0.
    const uint64_t high = std::min<uint64_t>(uint64_t{high_address} + 1, heap_end);
    if (low >= high) return false;

    const uint64_t rounded = RoundUp(size, page_size_);
    // An alignment of 0, or one below the page size, becomes one page; a larger one is rounded up
    // to whole pages.
    const uint64_t align = std::max<uint64_t>(RoundUp(alignment, page_size_), page_size_);
    // Guest address = space address + offset; the alignment holds for the guest address.
    auto start = space_->Take(low - space_offset_, high - space_offset_, rounded, align, space_offset_, top_down,
                              protect);
    if (!start) return false;
    if (out_address) *out_address = static_cast<uint32_t>(*start + space_offset_);
    return true;
}

// The address must be the first byte of a region; one inside it answers false. The size reported
// is the one rounded up to pages, which can exceed what was asked for.
bool BaseHeap::ReleaseRegion(uint32_t address, uint32_t* out_released_size) {
    if (!Contains(address)) return false;
    auto size = space_->Release(address - space_offset_);
    if (!size) return false;
    if (out_released_size) *out_released_size = static_cast<uint32_t>(*size);
    return true;
}

bool BaseHeap::QueryRegion(uint32_t address, uint32_t* out_size, uint32_t* out_protect) const {
    if (!Contains(address)) return false;
    auto region = space_->Query(address - space_offset_);
    if (!region) return false;
    if (out_size) *out_size = static_cast<uint32_t>(region->size);
    if (out_protect) *out_protect = region->protect;
    return true;
}

// Each virtual heap has a space of its own with offset 0, so space addresses and guest addresses
// are the same.
VirtualHeap::VirtualHeap(uint32_t heap_base, uint32_t heap_size, uint32_t page_size)
    : BaseHeap(heap_base, heap_size, page_size, false,
               std::make_shared<RegionSpace>(heap_base, uint64_t{heap_base} + heap_size), 0) {}

// The offset turns a physical address into this view's guest address. For the view at 0xE0000000
// with first physical address 0x1000 it is 0xDFFFF000, so physical 0x10000 appears at 0xE000F000.
PhysicalHeap::PhysicalHeap(uint32_t heap_base, uint32_t heap_size, uint32_t page_size,
                           std::shared_ptr<RegionSpace> physical, uint32_t physical_first)
    : BaseHeap(heap_base, heap_size, page_size, true, std::move(physical), uint64_t{heap_base} - physical_first),
      physical_first_(physical_first) {}

}  // namespace kivo::memory
