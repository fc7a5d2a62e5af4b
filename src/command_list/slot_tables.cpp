/*
 * Keeps two maps keyed by guest slot address and one plain list, all created on first use. Writers
 * put down one entry for each slot of a request, so a reader can look up any slot address within
 * it without knowing where the request began. Each map has its own mutex, held for a whole
 * request; the list has none and relies on its callers keeping to one thread.
 */
#include "command_list/slot_tables.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "command_list/list_record.h"

namespace command_list {
namespace {

using interpolation::OverlayAllocation;
using interpolation::OverlaySlot;

// An entry with an empty stamp marks a slot seen outside the overlays.
struct OverlaySlots {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::optional<OverlaySlot>> stamps;
};

// Keyed by slot address; the value is the caller's code address.
struct SlotOwners {
    std::mutex mutex;
    std::unordered_map<uint32_t, uint32_t> callers;
};

OverlaySlots& TheOverlaySlots() {
    static OverlaySlots* const table = new OverlaySlots;  // never freed: requests may come until exit
    return *table;
}

SlotOwners& TheSlotOwners() {
    static SlotOwners* const table = new SlotOwners;
    return *table;
}

std::vector<OverlayAllocation>& TheOverlayAllocations() {
    static auto* const list = new std::vector<OverlayAllocation>;
    return *list;
}

// qel-fix: a request that the used count's 32-bit wrap granted names up to
// 2^32 slots, one map entry each; no request notes more of its slots (the
// first ones) than its table holds before it is emptied.
uint32_t NotedSlots(uint32_t n, size_t limit) { return static_cast<uint32_t>(std::min<size_t>(n, limit)); }

}  // namespace

void StampOverlaySlots(uint32_t first, uint32_t n, std::optional<OverlaySlot> stamp) {
    OverlaySlots& table = TheOverlaySlots();
    std::lock_guard lock(table.mutex);
    // The size is tested before the request, not during it, so the map can pass the limit: 400,000
    // entries plus a request of 400,001 new slots make 800,001.
    if (table.stamps.size() >= kOverlaySlotLimit) table.stamps.clear();
    for (uint32_t i = 0, noted = NotedSlots(n, kOverlaySlotLimit); i < noted; ++i) {
        // Assignment replaces what an earlier request left at the address. Keys are 32-bit and
        // wrap like guest addresses.
        table.stamps[first + kSlotSize * i] = stamp;
    }
}

std::optional<OverlaySlot> LookUpOverlaySlot(uint32_t address) {
    OverlaySlots& table = TheOverlaySlots();
    std::lock_guard lock(table.mutex);
    const auto found = table.stamps.find(address);
    // A missing entry and an empty stamp give the same answer, so the caller cannot tell them
    // apart.
    return found == table.stamps.end() ? std::nullopt : found->second;
}

void SetSlotOwners(uint32_t first, uint32_t n, uint32_t caller) {
    SlotOwners& table = TheSlotOwners();
    std::lock_guard lock(table.mutex);
    // Emptying drops the owners of slots still in use; their lookups return 0 until they are noted
    // again.
    if (table.callers.size() >= kSlotOwnerLimit) table.callers.clear();
    for (uint32_t i = 0, noted = NotedSlots(n, kSlotOwnerLimit); i < noted; ++i) {
        table.callers[first + kSlotSize * i] = caller;
    }
}

uint32_t LookUpSlotOwner(uint32_t address) {
    SlotOwners& table = TheSlotOwners();
    std::lock_guard lock(table.mutex);
    const auto found = table.callers.find(address);
    return found == table.callers.end() ? 0 : found->second;
}

void ListOverlayAllocation(const OverlayAllocation& allocation) {
    auto& list = TheOverlayAllocations();
    // When full, the list keeps its oldest entries and drops new ones until the reader takes it.
    if (list.size() < kOverlayAllocationLimit) list.push_back(allocation);
}

// The exchange hands over the whole vector and leaves an empty one, which also makes room for new
// entries.
std::vector<OverlayAllocation> TakeOverlayAllocations() { return std::exchange(TheOverlayAllocations(), {}); }

size_t OverlaySlotEntries() {
    OverlaySlots& table = TheOverlaySlots();
    std::lock_guard lock(table.mutex);
    return table.stamps.size();
}

size_t SlotOwnerEntries() {
    SlotOwners& table = TheSlotOwners();
    std::lock_guard lock(table.mutex);
    return table.callers.size();
}

size_t OverlayAllocationEntries() { return TheOverlayAllocations().size(); }

// Each lock sits in its own scope, so the two mutexes are never held together and no lock order
// arises.
void ClearSlotTablesForTesting() {
    {
        OverlaySlots& table = TheOverlaySlots();
        std::lock_guard lock(table.mutex);
        table.stamps.clear();
    }
    {
        SlotOwners& table = TheSlotOwners();
        std::lock_guard lock(table.mutex);
        table.callers.clear();
    }
    TheOverlayAllocations().clear();
}

}  // namespace command_list
