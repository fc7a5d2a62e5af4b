// One guest image holding every record kind the collision and race members
// touch, with values that tell fields apart: a collision world with its
// contact array, a list of collision objects with contact chains, the +344
// object, the race data with its car entries, a stage list, racer records,
// entries, pair arrays, engine lists and the scene pools built on them.
#pragma once

#include <cstdint>

#include "support/guest_image.h"

namespace record_scene {

// The title's globals the members read.
inline constexpr uint32_t kWorldPointer = 0x826C2D88u;
inline constexpr uint32_t kGlobal78 = 0x826C2D78u;
inline constexpr uint32_t kGlobal7C = 0x826C2D7Cu;
inline constexpr uint32_t kRaceDataPointer = 0x826C5B2Cu;
inline constexpr uint32_t kSaveTable = 0x826C5B58u;

// Where the scene puts its records.
inline constexpr uint32_t kWorld = 0x40001000u;
inline constexpr uint32_t kContacts = 0x40002000u;  // 8 contacts of 80 bytes
inline constexpr uint32_t kContactCapacity = 8;
inline constexpr uint32_t kContactsInUse = 5;
inline constexpr uint32_t kHead = 0x40003000u;       // an object list's head word
inline constexpr uint32_t kEmptyHead = 0x40003010u;  // an empty list's head word
inline constexpr uint32_t kObjects = 0x40004000u;    // 4 collision objects, 0x200 apart
inline constexpr uint32_t kLoose = 0x40004800u;      // an object in no list
constexpr uint32_t Object(uint32_t i) { return kObjects + 0x200u * i; }
constexpr uint32_t Contact(uint32_t i) { return kContacts + 80u * i; }
inline constexpr uint32_t kObject344 = 0x40005000u;
inline constexpr uint32_t kVector = 0x40005800u;  // a 16-byte vector
inline constexpr uint32_t kRecord68 = 0x40005900u;

inline constexpr uint32_t kRaceData = 0x40100000u;  // 366112 bytes; car entries from +48
inline constexpr uint32_t kCarEntries = kRaceData + 48;
inline constexpr uint32_t kStages = 0x40200000u;
inline constexpr uint32_t kStageCount = 6;
inline constexpr uint32_t kCurrentStage = 3;
inline constexpr uint32_t kRecords = 0x40300000u;  // racer records, count at +303072
inline constexpr uint32_t kRecordCount = 4;
inline constexpr uint32_t kSource = 0x40400000u;   // a 3936-byte racer record to add
inline constexpr uint32_t kEntries = 0x40410000u;
inline constexpr uint32_t kPairsFull = 0x40420000u;     // five pairs in use
inline constexpr uint32_t kPairsThree = 0x40420020u;    // pairs 0 to 2 in use
inline constexpr uint32_t kPairsNone = 0x40420040u;     // pair 0 unused: the word ahead is read
inline constexpr uint32_t kOut = 0x40420100u;           // a small output block
inline constexpr uint32_t kPools = 0x40500000u;         // scene pools (5040 bytes)
inline constexpr uint32_t kNodes = 0x40510000u;         // list nodes, 0x40 apart
inline constexpr uint32_t kList = 0x40520000u;          // a list of 4 nodes
inline constexpr uint32_t kEmptyList = 0x40520010u;
inline constexpr uint32_t kSaveRecord2 = 0x40530000u;

// A scene with every record built.
void Build(const test_support::GuestImage& image);

// The stage record k of the scene's stage list.
constexpr uint32_t Stage(uint32_t k) { return kStages + 80u * k; }
// A racer id no car entry holds, and one that entry 57 holds.
inline constexpr uint32_t kMissingId = 0x0BADF00Du;
constexpr uint32_t IdOfEntry(uint32_t i) { return 0x5100u + 7u * i; }

// Pool lists: pool A kind k at kPools + 56 + 12k, pool B kind k at kPools + 4944 + 12k.
constexpr uint32_t PoolA(uint32_t kind) { return kPools + 56 + 12 * kind; }
constexpr uint32_t PoolB(uint32_t kind) { return kPools + 4944 + 12 * kind; }

}  // namespace record_scene
