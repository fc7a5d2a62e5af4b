// The title's list of 32-bit pointers, its standard library's doubly linked
// list: circular through a sentinel head node, in guest memory. The natives
// allocate nodes through the title's operator new (guest 0x825A6880), which
// its override serves from the native heap.
#pragma once

#include <cstdint>
#include <optional>

#include "kivo/ppc_context.h"

namespace std_list {

// PtrList, 12 bytes: +0 is neither read nor written here.
inline constexpr uint32_t kListHead = 4;   // the head node (sentinel)
inline constexpr uint32_t kListCount = 8;  // the element count
inline constexpr uint32_t kListSize = 12;

// A node, 12 bytes, allocated as a block of its own.
inline constexpr uint32_t kNodeNext = 0;
inline constexpr uint32_t kNodePrev = 4;
inline constexpr uint32_t kNodeElement = 8;
inline constexpr uint32_t kNodeSize = 12;

inline constexpr uint32_t kMaxElements = 0x3FFFFFFF;
// The largest node count whose byte size, 12 x n, fits in 32 bits.
inline constexpr uint32_t kMaxNodeAllocation = 0x15555555;

// The title's operator new and the largest size it serves natively.
inline constexpr uint32_t kOperatorNew = 0x825A6880;
inline constexpr uint32_t kOperatorNewLimit = 0xFFFFF000;

// True when a node allocation of count nodes would be served natively.
bool CanAllocate(uint8_t* base, uint32_t count);

// void* PtrList::AllocateNodes(size_t count) (sub_82099C08): 12 x count bytes,
// not initialised, from the title's operator new; nothing when declined. The
// context carries the call into the guest and keeps its r3 and lr.
std::optional<uint32_t> AllocateNodes(PPCContext& ctx, uint8_t* base, uint32_t count);

// PtrList::PtrList() (sub_820AD058): an empty list around a new head node.
// False (nothing written) before the process heap exists.
bool Construct(PPCContext& ctx, uint8_t* base, uint32_t list);

// void PtrList::Insert(Node* where, void* const& value) (sub_82095958): a new
// node holding value before where (before the head: at the end). False
// (nothing written) before the process heap exists or on a full list.
bool Insert(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t where, uint32_t value);

}  // namespace std_list
