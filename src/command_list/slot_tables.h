// The tables the slot diagnostics keep by slot address, for the
// interpolation's replay of shader constants on the render thread: which pass
// recorded a slot the race overlays took, which code took any slot, and the
// overlays' allocations on logic passes. They live for the whole process and
// are emptied only at their size limits (the allocation list by its reader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "interpolation/overlay_records.h"

namespace command_list {

// Past these sizes a table is emptied before its next request is noted; a
// request notes no more of its slots than these (the first ones).
inline constexpr size_t kOverlaySlotLimit = 400'001;
inline constexpr size_t kSlotOwnerLimit = 200'001;
// The allocation list takes no more entries than this until it is emptied.
inline constexpr size_t kOverlayAllocationLimit = 4'096;

// Sets the entries of the n slots from `first` (16 bytes apart) to `stamp`:
// empty for slots recorded off the race overlays.
void StampOverlaySlots(uint32_t first, uint32_t n, std::optional<interpolation::OverlaySlot> stamp);
// The stamp of the slot at `address`; none when the slot was not recorded by
// the race overlays or not seen at all.
std::optional<interpolation::OverlaySlot> LookUpOverlaySlot(uint32_t address);

// Notes `caller` as the code that took the n slots from `first`.
void SetSlotOwners(uint32_t first, uint32_t n, uint32_t caller);
// The code that took the slot at `address`; 0 when unknown.
uint32_t LookUpSlotOwner(uint32_t address);

// Appends one allocation unless the list is full (main guest thread only,
// like its reader: the list has no lock).
void ListOverlayAllocation(const interpolation::OverlayAllocation& allocation);
// The allocations listed since the last call, oldest first; empties the list.
std::vector<interpolation::OverlayAllocation> TakeOverlayAllocations();

// The entries each table holds, and emptying all three (tests).
size_t OverlaySlotEntries();
size_t SlotOwnerEntries();
size_t OverlayAllocationEntries();
void ClearSlotTablesForTesting();

}  // namespace command_list
