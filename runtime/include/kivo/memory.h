// The runtime's guest memory: the 4 GiB window the title runs in, cut into the
// heaps that hand out its regions.
//
// Heaps (guest range, page size):
//   virtual  0x00010000-0x40000000   4 KiB  (the first 64 KiB belong to no heap)
//   virtual  0x40000000-0x70000000  64 KiB
//   virtual  0x80000000-0x90000000  64 KiB  (the title's image)
//   virtual  0x90000000-0xA0000000   4 KiB
//   physical 0xA0000000-0xC0000000  64 KiB
//   physical 0xC0000000-0xE0000000  16 MiB
//   physical 0xE0000000-0xFFD00000   4 KiB
// 0x70000000-0x7FFFFFFF (guest stacks, the kernel's own records, device
// registers) and 0xFFD00000 up belong to no heap. The three physical heaps are
// views of one 512 MiB physical memory: a region taken through one view is
// taken in all three.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "kivo/guest_memory.h"

namespace kivo::memory {

// Allocation types of the region operations.
inline constexpr uint32_t kMemoryAllocationReserve = 1u << 0;
inline constexpr uint32_t kMemoryAllocationCommit = 1u << 1;

// Protection words of the region operations.
inline constexpr uint32_t kMemoryProtectRead = 1u << 0;
inline constexpr uint32_t kMemoryProtectWrite = 1u << 1;
inline constexpr uint32_t kMemoryProtectNoCache = 1u << 2;
inline constexpr uint32_t kMemoryProtectWriteCombine = 1u << 3;

class RegionSpace;
class SystemHeap;

// One heap of the guest window. The window itself is always readable and
// writable; a region's protection is kept for queries, not enforced. Region
// bytes are not cleared on allocation or release (a new window reads zero).
// Every operation is safe to call from any thread.
class BaseHeap {
public:
    virtual ~BaseHeap();
    BaseHeap(const BaseHeap&) = delete;
    BaseHeap& operator=(const BaseHeap&) = delete;

    uint32_t heap_base() const { return heap_base_; }  // first guest address
    uint32_t heap_size() const { return heap_size_; }  // bytes
    uint32_t page_size() const { return page_size_; }
    bool is_physical() const { return physical_; }
    bool Contains(uint32_t address) const { return address - heap_base_ < heap_size_; }

    // Takes a region anywhere in the heap: the lowest free place that fits, or
    // the highest when top_down. The size is rounded up to whole pages; the
    // alignment to a multiple of the page size (0 means one page), which the
    // region's guest address is a multiple of.
    // out_address gets the region's first guest address on success.
    bool AllocateRegion(uint32_t size, uint32_t alignment, uint32_t allocation_type, uint32_t protect, bool top_down,
                        uint32_t* out_address);
    // The same within the guest addresses low to high (both inclusive).
    bool AllocateRegionInRange(uint32_t low_address, uint32_t high_address, uint32_t size, uint32_t alignment,
                               uint32_t allocation_type, uint32_t protect, bool top_down, uint32_t* out_address);
    // Gives back the whole region that starts at the address; out_released_size
    // (when given) gets its size. False when no region starts there.
    bool ReleaseRegion(uint32_t address, uint32_t* out_released_size);
    // The size and protection of the region that starts at the address.
    bool QueryRegion(uint32_t address, uint32_t* out_size, uint32_t* out_protect) const;

protected:
    BaseHeap(uint32_t heap_base, uint32_t heap_size, uint32_t page_size, bool physical,
             std::shared_ptr<RegionSpace> space, uint64_t space_offset);

private:
    uint32_t heap_base_;
    uint32_t heap_size_;
    uint32_t page_size_;
    bool physical_;
    std::shared_ptr<RegionSpace> space_;  // where the regions are kept
    uint64_t space_offset_;               // guest address = space address + this
};

class VirtualHeap final : public BaseHeap {
public:
    VirtualHeap(uint32_t heap_base, uint32_t heap_size, uint32_t page_size);
};

class PhysicalHeap final : public BaseHeap {
public:
    // A view of `physical` whose first guest address maps to `physical_first`.
    PhysicalHeap(uint32_t heap_base, uint32_t heap_size, uint32_t page_size, std::shared_ptr<RegionSpace> physical,
                 uint32_t physical_first);

    // The physical address a guest address of this view maps to.
    uint32_t GetPhysicalAddress(uint32_t address) const { return address - heap_base() + physical_first_; }

private:
    uint32_t physical_first_;
};

class Memory {
public:
    // Maps a new window. Answers null when the window cannot be mapped.
    static std::unique_ptr<Memory> Create();
    // A memory object over a window that someone else maps and keeps alive
    // longer than this object (tests' guest images).
    static std::unique_ptr<Memory> CreateOver(uint8_t* membase);
    ~Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    uint8_t* virtual_membase() const { return membase_; }

    // The heap whose guest range holds the address, or null.
    BaseHeap* LookupHeap(uint32_t address) const;
    // The first heap of that kind and page size, or null.
    BaseHeap* LookupHeapByType(bool physical, uint32_t page_size) const;

    // The system heap: small guest blocks for the runtime's own records
    // (argument blocks of guest callbacks), carved from one region of the
    // 64 KiB virtual heap taken from its top at the first allocation. Blocks
    // are zeroed; alignment is a power of two (0: 8). flags are the kernel's
    // allocation flags, kept for the caller's sake and not used. Answers 0
    // when the heap is full or the region cannot be had. Any thread.
    uint32_t SystemHeapAlloc(uint32_t size, uint32_t alignment = 0, uint32_t flags = 0);
    // Gives a block back; size_out (when given) gets its size. False for an
    // address that is no block's.
    bool SystemHeapFree(uint32_t address, uint32_t* size_out = nullptr);
    // The free ranges of the system heap, {first guest address, bytes},
    // ascending; empty before the first allocation.
    std::vector<std::pair<uint32_t, uint32_t>> SystemHeapFreeRanges() const;

private:
    explicit Memory(std::unique_ptr<GuestWindow> window) : Memory(window->base(), std::move(window)) {}
    Memory(uint8_t* membase, std::unique_ptr<GuestWindow>&& window);

    std::unique_ptr<GuestWindow> window_;  // null when the window is someone else's
    uint8_t* membase_;
    std::vector<std::unique_ptr<BaseHeap>> heaps_;  // ascending by guest address
    std::unique_ptr<SystemHeap> system_heap_;
};

// The memory object made last that still exists: the one of the runtime that
// is set up, or null before that.
Memory* ActiveMemory();

}  // namespace kivo::memory
