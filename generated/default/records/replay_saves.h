// The replay saves: the descriptor a replay's content name codes, the name
// entries of the replay list, the words of the save buffers the list lives
// in, the title's strings and tables the names are printed from, and the
// functions the list code calls. The frames and return addresses the title's
// layout does not fix are chosen here.
#pragma once

#include <cstdint>

namespace replay_saves {

// ReplayDescriptor, 36 bytes.
namespace descriptor {
inline constexpr uint32_t kSize = 36;
// The five 16-bit race values the name codes, in the name's order.
inline constexpr uint32_t kValues[5] = {0, 2, 6, 8, 10};
inline constexpr uint32_t kTime = 16;      // bits 0-9 ms, 10-15 s, 16-30 min, 31 a flag
inline constexpr uint32_t kKind = 20;      // index into the kind name table
inline constexpr uint32_t kRaceValue = 24; // a car model
inline constexpr uint32_t kId = 28;        // 0 the new entry
inline constexpr uint32_t kDetail = 32;    // kind 0 an item id, kinds 1 and 3 a class
}  // namespace descriptor

// ReplayNames, 304 bytes.
namespace names {
inline constexpr uint32_t kSize = 304;
inline constexpr uint32_t kFileName = 0;
inline constexpr uint32_t kFileNameSize = 42;
inline constexpr uint32_t kDisplayName = 42;
inline constexpr uint32_t kDisplayUnits = 128;
inline constexpr uint32_t kPosition = 298;  // u16: the content's place in the slot's listing
inline constexpr uint32_t kId = 300;
inline constexpr uint32_t kNoPosition = 0xFFFFu;  // the new entry's
}  // namespace names

// SaveBuffers (24 bytes, its pointer at 0x828161F0).
namespace buffers {
inline constexpr uint32_t kPointer = 0x828161F0u;
inline constexpr uint32_t kImage = 4;
inline constexpr uint32_t kDescriptor = 8;
inline constexpr uint32_t kDescriptors = 12;
inline constexpr uint32_t kNames = 16;
inline constexpr uint32_t kCount = 20;
}  // namespace buffers

// The title's words.
namespace title {
inline constexpr uint32_t kPlayerPads = 0x826BABA4u;     // player 0's pad first
inline constexpr uint32_t kSavePath = 0x82011EC8u;
inline constexpr uint32_t kDisplayFormat = 0x82011F28u;  // wide
inline constexpr uint32_t kDisplayPrefix = 0x82011F6Cu;  // wide
inline constexpr uint32_t kFileFormat = 0x82011F84u;
inline constexpr uint32_t kKindNames = 0x826380F8u;      // four wide string addresses
inline constexpr uint32_t kKinds = 4;
}  // namespace title

// What the scanned words may hold: a kind 0 to 3, a race value that is a
// car model 0 to 71, an item id 0 to 399 for kind 0, a class 0 to 7 for
// kinds 1 and 3 (kind 2 shows no detail).
inline constexpr uint32_t kRaceValues = 72;
inline constexpr uint32_t kItems = 400;
inline constexpr uint32_t kClasses = 8;
inline constexpr uint32_t kNameFields = 12;

// The answers beyond the slot gates 3 and 4.
namespace answer {
inline constexpr uint32_t kResultWaiting = 3, kNotReady = 4, kNotReplay = 5, kRead = 6, kDone = 7;
inline constexpr uint32_t kNoStatus = 1;  // the status of an entry with no content: not good
}  // namespace answer

inline constexpr uint32_t kReadyState = 3;      // a slot ready for requests
inline constexpr uint32_t kResultState = 2;     // a result waits to be acknowledged
inline constexpr uint32_t kMostForNew = 99;     // from this many replays on no new entry is added
inline constexpr uint32_t kImageSize = 1296624;
inline constexpr uint32_t kMemCommit = 0x1000, kReadWrite = 4, kMemRelease = 0x8000;
// A time of an hour or more is named 59:59.999.
inline constexpr uint32_t kMostMinutes = 59, kMostSeconds = 59, kMostMilliseconds = 999;

// The functions (guest addresses).
namespace fn {
inline constexpr uint32_t kSortList = 0x8228F840u;
inline constexpr uint32_t kSave = 0x8228FE40u;
inline constexpr uint32_t kLoad = 0x8228FF88u;
inline constexpr uint32_t kReadEntry = 0x822900E0u;
inline constexpr uint32_t kCount = 0x822902A0u;
inline constexpr uint32_t kBuildList = 0x82290378u;
inline constexpr uint32_t kSaveNew = 0x82290530u;
inline constexpr uint32_t kOverwrite = 0x822905A0u;
inline constexpr uint32_t kDelete = 0x822905C0u;
inline constexpr uint32_t kStatus = 0x82290640u;
inline constexpr uint32_t kScan = 0x825AA058u;
}  // namespace fn

// What they call.
namespace callee {
inline constexpr uint32_t kSlotOfPad = 0x8228F780u;
inline constexpr uint32_t kPrint = 0x825A93D0u;
inline constexpr uint32_t kSwprintf = 0x8210A490u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
}  // namespace callee

// An argument's doubleword in the caller's frame as the runtime library's
// print and scan read it: argument k (r3 is 0) at r1 + 24 + 8k.
constexpr uint32_t PrintArgument(uint32_t k) { return 24 + 8 * k; }
// As swprintf reads it: argument k at r1 + 16 + 8k.
constexpr uint32_t WideArgument(uint32_t k) { return 16 + 8 * k; }

}  // namespace replay_saves
