// The collision world: one 72-byte record in guest memory, found through the
// word at 0x826C2D88, that holds the collision objects with their active and
// free lists, the pair array, the contact pool and the two hit buffers. The
// natives of its reset and teardown and of the object constructor, and the
// lines with which both forms end the title or refuse an operation that
// finds no world.
#pragma once

#include <cstdint>

namespace car_physics::world {

// Guest globals and the defaults Create installs.
inline constexpr uint32_t kWorldGlobal = 0x826C2D88u;
inline constexpr uint32_t kWallQueryGlobal = 0x826C2D78u;
inline constexpr uint32_t kGroundQueryGlobal = 0x826C2D7Cu;
inline constexpr uint32_t kDefaultWallQuery = 0x825C8388u;       // DebugSwitchOff
inline constexpr uint32_t kDefaultGroundQuery = 0x820BC828u;     // DefaultGroundHits
inline constexpr uint32_t kDefaultGroundCallback = 0x820BC4D0u;  // DefaultGroundCallback
inline constexpr uint32_t kFloat4Constant = 0x820029ECu;         // copied into world +4
inline constexpr uint32_t kRecordFill = 0x82000A34u;             // the zero's bits in every 80-byte record

// The world record.
inline constexpr uint32_t kWorldSize = 72;
inline constexpr uint32_t kStorage = 0;
inline constexpr uint32_t kFloat4 = 4;
inline constexpr uint32_t kCallback = 8;
inline constexpr uint32_t kObjectCount = 12;
inline constexpr uint32_t kObjects = 16;
inline constexpr uint32_t kActiveObjects = 20;
inline constexpr uint32_t kFreeObjects = 24;
inline constexpr uint32_t kActiveCount = 28;
inline constexpr uint32_t kPairCapacity = 32;
inline constexpr uint32_t kPairs = 36;
inline constexpr uint32_t kPairCount = 40;
inline constexpr uint32_t kContactCapacity = 44;
inline constexpr uint32_t kContacts = 48;
inline constexpr uint32_t kContactCount = 52;
inline constexpr uint32_t kStepping = 56;
inline constexpr uint32_t kHitRecords = 60;
inline constexpr uint32_t kHitBuffer = 64;
inline constexpr uint32_t kMergeBuffer = 68;

inline constexpr uint32_t kDefaultHitRecords = 32;
inline constexpr uint32_t kRecordSize = 80;  // hit records and contacts alike
inline constexpr uint32_t kPairSize = 32;
inline constexpr uint32_t kArrayHeader = 16;  // the object array's count word and padding

// The collision object's words that the world touches.
inline constexpr uint32_t kObjectSize = 320;
inline constexpr uint32_t kObjectVtable = 0x82002A94u;
inline constexpr uint32_t kObjectDeletingDestructor = 0x820B9110u;  // slot 0 of that table
inline constexpr uint32_t kObjectShapeRecord = 32;
inline constexpr uint32_t kObjectNext = 228;
inline constexpr uint32_t kObjectPrevious = 232;
inline constexpr uint32_t kObjectOwner = 268;

// The frame the translated AddObject opens (the set-up runs below it).
inline constexpr uint32_t kAddObjectFrame = 128;

// Operations that find no world and refuse to run (each reports once).
enum class NoWorld : uint8_t {
    kReset,
    kReallocate,
    kDestroy,
    kCallCallback,
    kNewContact,
    kAddObject,
    kStep,
    kCount
};

}  // namespace car_physics::world

namespace car_physics {

// sub_820B85E8 CollisionWorld::Reset() -> r3 = 0x826C2E30 (0 without a world).
uint32_t CollisionWorldReset(uint8_t* base);
// The native teardown's pre-check; changes nothing.
bool CollisionWorldDestroyable(uint8_t* base);
// sub_820B86B8 CollisionWorld::Destroy(), after CollisionWorldDestroyable.
void CollisionWorldDestroy(uint8_t* base);
// sub_820B7AE8 CollisionObject::CollisionObject(r3 object).
void CollisionObjectConstruct(uint8_t* base, uint32_t object);

// Both forms: an allocation of the world that came back 0 ends the title
// with a line naming what was asked for.
[[noreturn]] void FailWorldAllocation(const char* what, uint32_t size);
// Both forms: Create's storage argument other than 0 is refused with a line.
void RefuseWorldStorage(uint32_t storage);
// Both forms: an operation that needs the world found none (one line per
// operation and process).
void ReportNoWorld(world::NoWorld operation);
// Both forms: AddObject found every object of the world's array in use (or
// an array of none); ends the title with a line.
[[noreturn]] void FailNoFreeObject(uint32_t object_count);

}  // namespace car_physics
