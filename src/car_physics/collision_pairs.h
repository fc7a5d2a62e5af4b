// The collision world's pairs and the objects' groups: the 32-byte pair
// records in the world's pair array, each linked into the pair lists of both
// of its objects (head at object +264), made when an object gains collide
// groups and removed when it loses them or leaves the world.
#pragma once

#include <cstdint>

namespace car_physics {

namespace pair {
// The pair record.
inline constexpr uint32_t kPreviousA = 0;
inline constexpr uint32_t kPreviousB = 4;
inline constexpr uint32_t kNextA = 8;
inline constexpr uint32_t kNextB = 12;
inline constexpr uint32_t kObjectA = 16;
inline constexpr uint32_t kObjectB = 20;
inline constexpr uint32_t kSeparatingFaces = 24;
inline constexpr uint32_t kNextCheck = 28;  // the bits of 0x82000A34 when made

// The object's group words.
inline constexpr uint32_t kGroups = 244;
inline constexpr uint32_t kCollideMask = 248;
inline constexpr uint32_t kPairHead = 264;
inline constexpr uint32_t kPairingBits = 0x00FFFFFFu;  // the top byte forms no pairs

// The frame each translated function opens (none for the leaves and the
// two group functions, which branch to their callee).
inline constexpr uint32_t kFrame = 112;
}  // namespace pair

// sub_820B94B0 CollisionWorld::AddPairs(r3 object, r4 groups) -> the r3 the
// title leaves. A pair that finds the array full is refused (RefusePair).
uint32_t CollisionWorldAddPairs(uint8_t* base, uint32_t object, uint32_t groups);
// sub_820B7CC8 CollisionObject::AddGroups(r3 object, r4 bits) -> r3.
uint32_t CollisionObjectAddGroups(uint8_t* base, uint32_t object, uint32_t bits);
// sub_820B8A88 CollisionWorld::RemovePair(r3 slot): false, with nothing
// changed, when the last pair cannot be moved into the hole by a plain copy.
bool CollisionWorldRemovePair(uint8_t* base, uint32_t index, uint32_t* r3);
// sub_820B8BA8 CollisionWorld::RemovePairsOf(r3 object): false as soon as a
// removal declines (the pairs removed before stay removed).
bool CollisionWorldRemovePairsOf(uint8_t* base, uint32_t object, uint32_t* r3);
// sub_820B8AF8 CollisionWorld::RemovePairsByGroups(r3 object, r4 lost groups).
bool CollisionWorldRemovePairsByGroups(uint8_t* base, uint32_t object, uint32_t groups, uint32_t* r3);
// sub_820B7CF0 CollisionObject::RemoveGroups(r3 object, r4 bits): false when
// the mask is updated but the pair scan declined; r4 and r3 as left.
bool CollisionObjectRemoveGroups(uint8_t* base, uint32_t object, uint32_t bits, uint32_t* r4, uint32_t* r3);
// sub_820B9448 CollisionWorld::RemoveObject(r3 object): false when the object
// is in the free list and counted out but its pairs are not all removed.
bool CollisionWorldRemoveObject(uint8_t* base, uint32_t object, uint32_t* r3);

// Both forms: the pair array is full; the pair is not made. The first refusal
// is logged, then the number refused at most every 5 s.
void RefusePair(uint32_t capacity);
// Both forms: true when `object` is among the first 50 objects of the active
// list; otherwise one error line and the caller changes nothing.
bool ObjectInWorld(uint8_t* base, uint32_t object);
// Pairs refused since the process started (for tests).
uint64_t RefusedPairs();

}  // namespace car_physics
