// The guard of a link list's Link and Insert. The title's Link takes the
// free head's `next` as the new entry's slot and walks `position` entries
// along the used chain, with no test of either: on a full list the free head
// holds -1, so the new slot is the 4 bytes before the list, and a position
// past `count` walks off the chain's end into the same word. The guard
// refuses both before anything is written, with one error line for each
// guest function; both forms of Link and of the List64 and List128 Inserts
// test here, and so do the race cameras' List40::Link and typed inserts. ZoneRanges::Insert does not: after a refused Link it still walks
// to the chain's end and copies a range into the slot it finds there (the
// zone's kind word read as a slot number), which no set-up reaches.
#pragma once

#include <cstdint>

namespace track_zones {

// The guest functions the guard speaks for (one error once-flag each).
enum class ListCall : uint8_t {
    kList16Link,
    kList64Link,
    kList64Insert,
    kList128Link,
    kList128Insert,
    // The race cameras' lists (their typed inserts copy a payload).
    kList40Link,
    kList40Insert,
    kFadeListInsert,
    kShotListInsert,
    kCarListInsert,
};

// Why a call is refused.
enum class ListRefusal : uint8_t {
    kNone,
    kFull,       // the free head's `next` is -1: no free slot
    kPastCount,  // the position is negative, above `count` or not below the capacity
};

// Whether Link or Insert may add an entry at `position` to the list of
// `capacity` slots at guest `list`: Link passes its position sign-extended
// from 16 bits, Insert its 32-bit position (an unsigned count).
ListRefusal CheckLink(const uint8_t* base, uint32_t list, uint32_t capacity, int64_t position);

// Logs, once per guest function, "<label>: the list at 0x<list> is full
// (count <n>); nothing linked" or "<label>: position <p> is outside 0 to the
// list's count <n> (list at 0x<list>); nothing linked", with "no item
// written" in place of "nothing linked" for an Insert.
void ReportRefusedLink(const uint8_t* base, ListCall call, ListRefusal why, uint32_t list, uint32_t capacity,
                       int64_t position);

}  // namespace track_zones
