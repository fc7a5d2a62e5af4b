// The collision members of the accessor layer: the collision objects and
// their list links, contact chains and flag words, the contacts handed out by
// the collision world, the world's callback and counters, the two collision
// globals, the 68-byte collision record and the small object record a vehicle
// keeps at +344 (rows as in member_table.h). Every function reads and writes
// big-endian guest memory as the title's function of the same guest address.
#pragma once

#include <cstdint>

namespace vehicle_accessors {

namespace collision_object {
inline constexpr uint32_t kSize = 208;        // vector (16 bytes)
inline constexpr uint32_t kFloat224 = 224;    // f32
inline constexpr uint32_t kNext = 228;        // next object of the list it is in
inline constexpr uint32_t kPrevious = 232;    // previous object, 0 for the first
inline constexpr uint32_t kFirstContact = 240;
inline constexpr uint32_t kBits252 = 252;
inline constexpr uint32_t kBits256 = 256;
inline constexpr uint32_t kBits260 = 260;
inline constexpr uint32_t kWord264 = 264;
}  // namespace collision_object

namespace contact {
inline constexpr uint32_t kSize = 80;
inline constexpr uint32_t kObject = 0;
inline constexpr uint32_t kFlags = 4;  // its most significant byte tells the side
inline constexpr uint32_t kPosition = 16;
inline constexpr uint32_t kStrength = 64;
inline constexpr uint32_t kNext = 68;  // next contact of the same object, 0 at the end
}  // namespace contact

namespace collision_world {
inline constexpr uint32_t kPointer = 0x826C2D88u;  // the word holding the world's address
inline constexpr uint32_t kGlobal78 = 0x826C2D78u;
inline constexpr uint32_t kGlobal7C = 0x826C2D7Cu;
inline constexpr uint32_t kCallback = 8;
inline constexpr uint32_t kCapacity = 44;
inline constexpr uint32_t kContacts = 48;
inline constexpr uint32_t kInUse = 52;
inline constexpr uint32_t kWord60 = 60;
inline constexpr uint32_t kWord64 = 64;
inline constexpr uint32_t kWord68 = 68;
}  // namespace collision_world

namespace collision_record {
inline constexpr uint32_t kSize = 68;  // three vectors and five words
}

namespace object344 {
inline constexpr uint32_t kFloat16 = 16;
inline constexpr uint32_t kFloat20 = 20;
inline constexpr uint32_t kFloat24 = 24;
inline constexpr uint32_t kFloat28 = 28;
inline constexpr uint32_t kHalf112 = 112;
inline constexpr uint32_t kHalf114 = 114;
}  // namespace object344

// sub_820B7BF0 CollisionObject::Link(r3 object, r4 list head)
void CollisionObjectLink(uint8_t* base, uint32_t object, uint32_t head);
// sub_820B7C18 CollisionObject::Unlink(r3 object, r4 list head)
void CollisionObjectUnlink(uint8_t* base, uint32_t object, uint32_t head);
// sub_820B7C90 CollisionObject::FirstContact(r3 object, r4 mask) -> r3 contact or 0
uint32_t CollisionObjectFirstContact(uint8_t* base, uint32_t object, uint32_t mask);
// sub_820B7CB8 CollisionObject::Word264(r3 object) -> r3
uint32_t CollisionObjectWord264(uint8_t* base, uint32_t object);
// sub_820B7CC0 CollisionObject::SetWord264(r3 object, r4 value)
void CollisionObjectSetWord264(uint8_t* base, uint32_t object, uint32_t value);
// sub_820B7D18 .. sub_820B7D58: the flag words' bits (r3 object, r4 mask)
void CollisionObjectClearBits252(uint8_t* base, uint32_t object, uint32_t mask);
void CollisionObjectSetBits256(uint8_t* base, uint32_t object, uint32_t mask);
void CollisionObjectClearBits256(uint8_t* base, uint32_t object, uint32_t mask);
void CollisionObjectSetBits260(uint8_t* base, uint32_t object, uint32_t mask);
void CollisionObjectClearBits260(uint8_t* base, uint32_t object, uint32_t mask);
// sub_820B7D68 CollisionObject::SetSize(r3 object, r4 vector); r3 after = object + 208
void CollisionObjectSetSize(uint8_t* base, uint32_t object, uint32_t vector);
// sub_820B7D70 CollisionObject::SetFloat224(r3 object, f1 value)
void CollisionObjectSetFloat224(uint8_t* base, uint32_t object, double value);
// sub_820B7D78 CollisionRecord::Copy(r3 destination, r4 source)
void CollisionRecordCopy(uint8_t* base, uint32_t destination, uint32_t source);
// sub_820B8768 / sub_820B8778 Collision::SetGlobal78 / 7C(r3 value)
void CollisionSetGlobal78(uint8_t* base, uint32_t value);
void CollisionSetGlobal7C(uint8_t* base, uint32_t value);
// sub_820B8788 CollisionWorld::SetCallback(r3 value)
void CollisionWorldSetCallback(uint8_t* base, uint32_t value);
// sub_820B8A48 CollisionWorld::NewContact() -> r3 contact or 0 when full
uint32_t CollisionWorldNewContact(uint8_t* base);
// sub_820B8C90 / 8CA0 / 8CB0 CollisionWorld::Word60 / 64 / 68() -> r3
uint32_t CollisionWorldWord60(uint8_t* base);
uint32_t CollisionWorldWord64(uint8_t* base);
uint32_t CollisionWorldWord68(uint8_t* base);
// sub_820B8CC0 Contact::Object(r3 contact) -> r3
uint32_t ContactObject(uint8_t* base, uint32_t contact);
// sub_820B8CE0 Contact::OtherObject(r3 contact) -> r3
uint32_t ContactOtherObject(uint8_t* base, uint32_t contact);
// sub_820B8D00 Contact::Position(r3 contact) -> r3 = contact + 16
uint32_t ContactPosition(uint32_t contact);
// sub_820B8D08 Contact::Strength(r3 contact) -> f1
float ContactStrength(uint8_t* base, uint32_t contact);
// sub_820B8D10 Contact::Next(r3 contact, r4 mask) -> r3 contact or 0
uint32_t ContactNext(uint8_t* base, uint32_t contact, uint32_t mask);
// sub_820B9658 .. sub_820B9678: the +344 object's floats (r3 object, f1 value)
void Object344SetFloat20(uint8_t* base, uint32_t object, double value);
void Object344SetFloat16(uint8_t* base, uint32_t object, double value);
float Object344Float28(uint8_t* base, uint32_t object);
void Object344SetFloat28(uint8_t* base, uint32_t object, double value);
void Object344SetFloat24(uint8_t* base, uint32_t object, double value);
// sub_820B99B0 .. sub_820B99C8: its 16-bit words (r3 object, r4 value)
uint32_t ObjectHalf112(uint8_t* base, uint32_t object);
void ObjectSetHalf112(uint8_t* base, uint32_t object, uint32_t value);
uint32_t ObjectHalf114(uint8_t* base, uint32_t object);
void ObjectSetHalf114(uint8_t* base, uint32_t object, uint32_t value);

}  // namespace vehicle_accessors

// The members, as rows of member_table.h.
#define VA_COLLISION_MEMBERS(X, N)                                                                              \
    X(820B7BF0, "CollisionObject::Link", CollisionObjectLink, Nothing, S, NoR3, Plain)                         \
    X(820B7C18, "CollisionObject::Unlink", CollisionObjectUnlink, Nothing, S, NoR3, Plain)                     \
    X(820B7C90, "CollisionObject::FirstContact", CollisionObjectFirstContact, Unsigned, Keep, NoR3, Plain)     \
    N(820B7CB8, "CollisionObject::Word264", CollisionObjectWord264)                                             \
    N(820B7CC0, "CollisionObject::SetWord264", CollisionObjectSetWord264)                                       \
    X(820B7D18, "CollisionObject::ClearBits252", CollisionObjectClearBits252, Nothing, S, NoR3, Plain)         \
    X(820B7D28, "CollisionObject::SetBits256", CollisionObjectSetBits256, Nothing, S, NoR3, Plain)             \
    X(820B7D38, "CollisionObject::ClearBits256", CollisionObjectClearBits256, Nothing, S, NoR3, Plain)         \
    X(820B7D48, "CollisionObject::SetBits260", CollisionObjectSetBits260, Nothing, S, NoR3, Plain)             \
    X(820B7D58, "CollisionObject::ClearBits260", CollisionObjectClearBits260, Nothing, S, NoR3, Plain)         \
    X(820B7D68, "CollisionObject::SetSize", CollisionObjectSetSize, Nothing, S, R3Plus(208), Plain)            \
    X(820B7D70, "CollisionObject::SetFloat224", CollisionObjectSetFloat224, Nothing, S, NoR3, Plain)           \
    N(820B7D78, "CollisionRecord::Copy", CollisionRecordCopy)                                                   \
    X(820B8768, "Collision::SetGlobal78", CollisionSetGlobal78, Nothing, S, NoR3, Plain)                       \
    X(820B8778, "Collision::SetGlobal7C", CollisionSetGlobal7C, Nothing, S, NoR3, Plain)                       \
    X(820B8788, "CollisionWorld::SetCallback", CollisionWorldSetCallback, Nothing, S, NoR3, Plain)             \
    X(820B8A48, "CollisionWorld::NewContact", CollisionWorldNewContact, Unsigned, Keep, NoR3, Plain)           \
    X(820B8C90, "CollisionWorld::Word60", CollisionWorldWord60, Unsigned, Keep, NoR3, Plain)                   \
    X(820B8CA0, "CollisionWorld::Word64", CollisionWorldWord64, Unsigned, Keep, NoR3, Plain)                   \
    X(820B8CB0, "CollisionWorld::Word68", CollisionWorldWord68, Unsigned, Keep, NoR3, Plain)                   \
    X(820B8CC0, "Contact::Object", ContactObject, Unsigned, Keep, NoR3, Plain)                                 \
    X(820B8CE0, "Contact::OtherObject", ContactOtherObject, Unsigned, Keep, NoR3, Plain)                       \
    X(820B8D00, "Contact::Position", ContactPosition, Unsigned, Keep, NoR3, Plain)                             \
    X(820B8D08, "Contact::Strength", ContactStrength, Float, S, NoR3, Plain)                                   \
    X(820B8D10, "Contact::Next", ContactNext, Unsigned, Keep, NoR3, Plain)                                     \
    X(820B9658, "Object344::SetFloat20", Object344SetFloat20, Nothing, S, NoR3, Plain)                         \
    X(820B9660, "Object344::SetFloat16", Object344SetFloat16, Nothing, S, NoR3, Plain)                         \
    X(820B9668, "Object344::Float28", Object344Float28, Float, S, NoR3, Plain)                                 \
    X(820B9670, "Object344::SetFloat28", Object344SetFloat28, Nothing, S, NoR3, Plain)                         \
    X(820B9678, "Object344::SetFloat24", Object344SetFloat24, Nothing, S, NoR3, Plain)                         \
    X(820B99B0, "Object::Half112", ObjectHalf112, Unsigned, Keep, NoR3, Plain)                                 \
    X(820B99B8, "Object::SetHalf112", ObjectSetHalf112, Nothing, S, NoR3, Plain)                               \
    X(820B99C0, "Object::Half114", ObjectHalf114, Unsigned, Keep, NoR3, Plain)                                 \
    N(820B99C8, "Object::SetHalf114", ObjectSetHalf114)
