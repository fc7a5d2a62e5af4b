// The engine library's two small containers in guest memory: the intrusive
// doubly linked List of ListNode objects, and PtrVector, the 20-byte
// polymorphic vector of 32-bit entries (its class table word, then the
// vector body that the render buckets' records also use on their own).
#pragma once

#include <cstdint>

namespace engine_lists {

// List (12 bytes).
inline constexpr uint32_t kListHead = 0;   // the first node, 0 when empty
inline constexpr uint32_t kListTail = 4;   // the last node; meaningful only while head is not 0
inline constexpr uint32_t kListCount = 8;  // nodes linked
inline constexpr uint32_t kListSize = 12;
static_assert(kListCount + 4 == kListSize);

// ListNode (16 bytes), the base of every linked object.
inline constexpr uint32_t kNodeClass = 0x8206CCB0u;  // title data; slot 0 the deleting destructor
inline constexpr uint32_t kNodeVtable = 0;
inline constexpr uint32_t kNodeOwner = 4;     // the List it belongs to, 0 for none
inline constexpr uint32_t kNodeNext = 8;      // 0 at the tail
inline constexpr uint32_t kNodePrevious = 12; // 0 at the head
inline constexpr uint32_t kNodeSize = 16;
static_assert(kNodePrevious + 4 == kNodeSize);
inline constexpr uint32_t kNodeSlotDeleting = 0;  // (node, flags): bit 0 frees the node

// PtrVector (20 bytes): the class table word, then the vector body.
inline constexpr uint32_t kVectorClass = 0x8206CCB4u;  // title data
inline constexpr uint32_t kVectorVtable = 0;
inline constexpr uint32_t kVectorBody = 4;       // the body's first word: the allocator word, never read
inline constexpr uint32_t kVectorFirst = 8;      // the entry array, 0 when none is allocated
inline constexpr uint32_t kVectorLast = 12;      // one past the last entry in use
inline constexpr uint32_t kVectorEnd = 16;       // one past the last allocated entry
inline constexpr uint32_t kVectorSize = 20;
static_assert(kVectorEnd + 4 == kVectorSize);
inline constexpr uint32_t kEntryBytes = 4;

// The constructor's count: -1 asks for the default.
inline constexpr uint32_t kDefaultCountRequest = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultCount = 64;
// Entry counts from here on would pass 32 bits of bytes: the title's length
// error.
inline constexpr uint32_t kTooManyEntries = 0x40000000u;

// The slots the callers name (slot n at table + 4n).
inline constexpr uint32_t kSlotGet = 3;
inline constexpr uint32_t kSlotSet = 4;
inline constexpr uint32_t kSlotResourceAt = 5;
inline constexpr uint32_t kSlotSpecialLookup = 6;

// Set's diagnostics past the capacity: EngineDebug::Print with the format,
// the source name and the line, then with the text (all title data).
inline constexpr uint32_t kSetRangeFormat = 0x8206C03Cu;
inline constexpr uint32_t kSetRangeSource = 0x8206CCFCu;
inline constexpr uint32_t kSetRangeLine = 153;
inline constexpr uint32_t kSetRangeText = 0x8206CCE4u;

}  // namespace engine_lists
