// The collision records' accessor members.
#include "vehicle_accessors/collision_members.h"

#include "car_physics/collision_world.h"
#include "guest/byte_order.h"
#include "ppc_float_ops.h"
#include "vehicle_accessors/member_table.h"

namespace vehicle_accessors {
namespace {

// Pointers, counts and flag words all come through here as unsigned 32-bit values; the list and
// contact code below takes 0 as "none".
uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
// The word stfs stores: a NaN keeps its bits (a signalling one stays
// signalling, where a host conversion would quiet it), any other value is
// rounded to single.
void SetFloat(uint8_t* base, uint32_t address, double value) {
    guest::store_be<uint32_t>(base, address, ppc_ops::DoubleToSingleBits(value));
}

// Fetched from its guest word at each call and never cached, so a world put there later is seen by
// the next member that asks.
uint32_t World(uint8_t* base) { return Word(base, collision_world::kPointer); }

// Bits outside the mask keep their value: mask 0x6 on a word of 0x1 leaves 0x7.
void SetBits(uint8_t* base, uint32_t address, uint32_t mask) { SetWord(base, address, Word(base, address) | mask); }
// The mask names the bits to drop, not those to keep: 0x6 on 0x7 leaves 0x1.
void ClearBits(uint8_t* base, uint32_t address, uint32_t mask) { SetWord(base, address, Word(base, address) & ~mask); }

// The contact walk of FirstContact and Next: the first contact from `c` on
// whose flag word has a bit of the mask, else 0.
uint32_t FirstMatching(uint8_t* base, uint32_t c, uint32_t mask) {
    // Relies on the chain ending in a 0 link. The whole 32-bit flag word is tested, side byte
    // included, so mask 0xFF000000 finds contacts whose side byte is nonzero; mask 0 matches none
    // and walks to the end.
    while (c != 0) {
        if ((Word(base, c + contact::kFlags) & mask) != 0) return c;
        c = Word(base, c + contact::kNext);
    }
    return 0;
}

}  // namespace

void CollisionObjectLink(uint8_t* base, uint32_t object, uint32_t head) {
    VA_FIRST_CALL("sub_820B7BF0 CollisionObject::Link");
    const uint32_t first = Word(base, head);
    // An empty list has no old first object whose back link needs setting; without the test the
    // store would land at guest address 232.
    if (first != 0) SetWord(base, first + collision_object::kPrevious, object);
    SetWord(base, object + collision_object::kPrevious, 0);
    SetWord(base, object + collision_object::kNext, Word(base, head));  // read again: the store may be the head
    // The head changes last, because the line above still needs the old first object from it.
    SetWord(base, head, object);
}

// The head matters only when the object is first, and must then be that of the list it is in. The
// object's own two links are left as they were; a later Link overwrites both.
void CollisionObjectUnlink(uint8_t* base, uint32_t object, uint32_t head) {
    VA_FIRST_CALL("sub_820B7C18 CollisionObject::Unlink");
    const uint32_t previous = Word(base, object + collision_object::kPrevious);
    // Picks the one word that points at this object: the previous object's next link (previous
    // 0x1000 gives 0x10E4), or the head word when there is no previous.
    const uint32_t target = previous != 0 ? previous + collision_object::kNext : head;
    const uint32_t next = Word(base, object + collision_object::kNext);
    SetWord(base, target, next);
    // From A, B, C, unlinking B leaves A.next = C and C.previous = A. Unlinking the first object
    // passes its 0 on, which marks the next one as the new first.
    if (next != 0) SetWord(base, next + collision_object::kPrevious, Word(base, object + collision_object::kPrevious));
}

uint32_t CollisionObjectFirstContact(uint8_t* base, uint32_t object, uint32_t mask) {
    VA_FIRST_CALL("sub_820B7C90 CollisionObject::FirstContact");
    // The object's first contact is itself a candidate; ContactNext with the same mask then
    // continues the walk.
    return FirstMatching(base, Word(base, object + collision_object::kFirstContact), mask);
}

uint32_t CollisionObjectWord264(uint8_t* base, uint32_t object) {
    VA_FIRST_CALL("sub_820B7CB8 CollisionObject::Word264");
    return Word(base, object + collision_object::kWord264);
}

void CollisionObjectSetWord264(uint8_t* base, uint32_t object, uint32_t value) {
    VA_FIRST_CALL("sub_820B7CC0 CollisionObject::SetWord264");
    SetWord(base, object + collision_object::kWord264, value);
}

void CollisionObjectClearBits252(uint8_t* base, uint32_t object, uint32_t mask) {
    VA_FIRST_CALL("sub_820B7D18 CollisionObject::ClearBits252");
    ClearBits(base, object + collision_object::kBits252, mask);
}

void CollisionObjectSetBits256(uint8_t* base, uint32_t object, uint32_t mask) {
    VA_FIRST_CALL("sub_820B7D28 CollisionObject::SetBits256");
    SetBits(base, object + collision_object::kBits256, mask);
}

void CollisionObjectClearBits256(uint8_t* base, uint32_t object, uint32_t mask) {
    VA_FIRST_CALL("sub_820B7D38 CollisionObject::ClearBits256");
    ClearBits(base, object + collision_object::kBits256, mask);
}

void CollisionObjectSetBits260(uint8_t* base, uint32_t object, uint32_t mask) {
    VA_FIRST_CALL("sub_820B7D48 CollisionObject::SetBits260");
    SetBits(base, object + collision_object::kBits260, mask);
}

void CollisionObjectClearBits260(uint8_t* base, uint32_t object, uint32_t mask) {
    VA_FIRST_CALL("sub_820B7D58 CollisionObject::ClearBits260");
    ClearBits(base, object + collision_object::kBits260, mask);
}

// The four words one at a time, so an overlapping vector reads words already
// written, as the title's word copy does.
void CollisionObjectSetSize(uint8_t* base, uint32_t object, uint32_t vector) {
    VA_FIRST_CALL("sub_820B7D68 CollisionObject::SetSize");
    // With the vector at object + 204, the word there goes to 208, is read back from 208 for 212,
    // and so on, so all four lanes end up equal.
    for (uint32_t lane = 0; lane < 16; lane += 4)
        SetWord(base, object + collision_object::kSize + lane, Word(base, vector + lane));
}

void CollisionObjectSetFloat224(uint8_t* base, uint32_t object, double value) {
    VA_FIRST_CALL("sub_820B7D70 CollisionObject::SetFloat224");
    SetFloat(base, object + collision_object::kFloat224, value);
}

void CollisionRecordCopy(uint8_t* base, uint32_t destination, uint32_t source) {
    VA_FIRST_CALL("sub_820B7D78 CollisionRecord::Copy");
    // Copies 17 words as raw bits, so floats in the record pass through unrounded. Offsets rise,
    // so a destination overlapping the source from below still receives the original words.
    for (uint32_t offset = 0; offset < collision_record::kSize; offset += 4)
        SetWord(base, destination + offset, Word(base, source + offset));
}

void CollisionSetGlobal78(uint8_t* base, uint32_t value) {
    VA_FIRST_CALL("sub_820B8768 Collision::SetGlobal78");
    SetWord(base, collision_world::kGlobal78, value);
}

void CollisionSetGlobal7C(uint8_t* base, uint32_t value) {
    VA_FIRST_CALL("sub_820B8778 Collision::SetGlobal7C");
    SetWord(base, collision_world::kGlobal7C, value);
}

void CollisionWorldSetCallback(uint8_t* base, uint32_t value) {
    VA_FIRST_CALL("sub_820B8788 CollisionWorld::SetCallback");
    // The callback belongs to the world current at this call, so a world must be in place first;
    // one installed later has its own word.
    SetWord(base, World(base) + collision_world::kCallback, value);
}

// Hands out contacts from a fixed array by count alone: the records below the in-use count are
// taken, and the next one is at that index.
uint32_t CollisionWorldNewContact(uint8_t* base) {
    VA_FIRST_CALL("sub_820B8A48 CollisionWorld::NewContact");
    const uint32_t world = World(base);
    if (world == 0) {
        // qel-fix: without a world the title reads the counts of guest page 0
        // and may hand out a contact there; no contact, reported once.
        car_physics::ReportNoWorld(car_physics::world::NoWorld::kNewContact);
        return 0;
    }
    const uint32_t in_use = Word(base, world + collision_world::kInUse);
    // When full, the count stays as it is, so further calls also return 0 until the count drops or
    // the capacity grows.
    if (in_use >= Word(base, world + collision_world::kCapacity)) return 0;
    // With the array at 0x40001000 and 3 in use, the result is 0x40001000 + 80 * 3 = 0x400010F0,
    // and the count becomes 4. The record's old contents are not cleared.
    const uint32_t handed_out = Word(base, world + collision_world::kContacts) + contact::kSize * in_use;
    SetWord(base, world + collision_world::kInUse, in_use + 1);
    return handed_out;
}

uint32_t CollisionWorldWord60(uint8_t* base) {
    VA_FIRST_CALL("sub_820B8C90 CollisionWorld::Word60");
    return Word(base, World(base) + collision_world::kWord60);
}

uint32_t CollisionWorldWord64(uint8_t* base) {
    VA_FIRST_CALL("sub_820B8CA0 CollisionWorld::Word64");
    return Word(base, World(base) + collision_world::kWord64);
}

uint32_t CollisionWorldWord68(uint8_t* base) {
    VA_FIRST_CALL("sub_820B8CB0 CollisionWorld::Word68");
    return Word(base, World(base) + collision_world::kWord68);
}

uint32_t ContactObject(uint8_t* base, uint32_t c) {
    VA_FIRST_CALL("sub_820B8CC0 Contact::Object");
    // A one-byte load at the flag word's address reads its most significant byte, as guest words
    // are big-endian. Flags 0x00000002 give the object here and 0 from ContactOtherObject;
    // 0x01000002 gives the reverse.
    return guest::load_be<uint8_t>(base, c + contact::kFlags) == 0 ? Word(base, c + contact::kObject) : 0;
}

uint32_t ContactOtherObject(uint8_t* base, uint32_t c) {
    VA_FIRST_CALL("sub_820B8CE0 Contact::OtherObject");
    return guest::load_be<uint8_t>(base, c + contact::kFlags) != 0 ? Word(base, c + contact::kObject) : 0;
}

uint32_t ContactPosition(uint32_t c) {
    VA_FIRST_CALL("sub_820B8D00 Contact::Position");
    // Returns the guest address of the position inside the contact, not a copy, so no memory is
    // read and base is not needed.
    return c + contact::kPosition;
}

float ContactStrength(uint8_t* base, uint32_t c) {
    VA_FIRST_CALL("sub_820B8D08 Contact::Strength");
    return guest::load_be<float>(base, c + contact::kStrength);
}

uint32_t ContactNext(uint8_t* base, uint32_t c, uint32_t mask) {
    VA_FIRST_CALL("sub_820B8D10 Contact::Next");
    // The walk starts after c, so c must be a real contact, and its link must still be intact when
    // this is called.
    return FirstMatching(base, Word(base, c + contact::kNext), mask);
}

void Object344SetFloat20(uint8_t* base, uint32_t object, double value) {
    VA_FIRST_CALL("sub_820B9658 Object344::SetFloat20");
    // Offsets count from the object passed in; the 344 is not added here, so callers pass the
    // record's own address.
    SetFloat(base, object + object344::kFloat20, value);
}

void Object344SetFloat16(uint8_t* base, uint32_t object, double value) {
    VA_FIRST_CALL("sub_820B9660 Object344::SetFloat16");
    SetFloat(base, object + object344::kFloat16, value);
}

float Object344Float28(uint8_t* base, uint32_t object) {
    VA_FIRST_CALL("sub_820B9668 Object344::Float28");
    return guest::load_be<float>(base, object + object344::kFloat28);
}

void Object344SetFloat28(uint8_t* base, uint32_t object, double value) {
    VA_FIRST_CALL("sub_820B9670 Object344::SetFloat28");
    SetFloat(base, object + object344::kFloat28, value);
}

void Object344SetFloat24(uint8_t* base, uint32_t object, double value) {
    VA_FIRST_CALL("sub_820B9678 Object344::SetFloat24");
    SetFloat(base, object + object344::kFloat24, value);
}

uint32_t ObjectHalf112(uint8_t* base, uint32_t object) {
    VA_FIRST_CALL("sub_820B99B0 Object::Half112");
    // Zero-extended: a stored 0xFFFF reads as 65535, not -1.
    return guest::load_be<uint16_t>(base, object + object344::kHalf112);
}

void ObjectSetHalf112(uint8_t* base, uint32_t object, uint32_t value) {
    VA_FIRST_CALL("sub_820B99B8 Object::SetHalf112");
    // Only the low 16 bits are kept, so 0x12345 stores 0x2345, and the neighbouring half at 114 is
    // untouched.
    guest::store_be<uint16_t>(base, object + object344::kHalf112, static_cast<uint16_t>(value));
}

uint32_t ObjectHalf114(uint8_t* base, uint32_t object) {
    VA_FIRST_CALL("sub_820B99C0 Object::Half114");
    return guest::load_be<uint16_t>(base, object + object344::kHalf114);
}

void ObjectSetHalf114(uint8_t* base, uint32_t object, uint32_t value) {
    VA_FIRST_CALL("sub_820B99C8 Object::SetHalf114");
    // This is the low half of the big-endian word at 112; a two-byte store leaves the high half,
    // read by ObjectHalf112, as it was.
    guest::store_be<uint16_t>(base, object + object344::kHalf114, static_cast<uint16_t>(value));
}

}  // namespace vehicle_accessors
