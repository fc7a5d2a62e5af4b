// The collision object's contact list and its per-step accumulation: a new
// contact from the world's pool at the front of the object's list, the
// object moved with its body and shape, and a force gathered into the
// object's moment and per-axis largest components.
#pragma once

#include <cstdint>

namespace car_physics {

namespace collision_object {
inline constexpr uint32_t kBody = 16;
inline constexpr uint32_t kCurrentCopy = 40;  // the shape record's current placed copy
inline constexpr uint32_t kLargestForce = 160;
inline constexpr uint32_t kMoment = 176;
inline constexpr uint32_t kForceCount = 192;
inline constexpr uint32_t kFirstContact = 240;
inline constexpr uint32_t kKeepPlacement = 284;
inline constexpr uint32_t kTranslation = 304;
inline constexpr uint32_t kContactNext = 68;  // in the contact

// The frames the translated functions open below their caller's r1.
inline constexpr uint32_t kTranslateFrame = 128;
inline constexpr uint32_t kAccumulateForceFrame = 160;
inline constexpr uint32_t kShapeTranslateFrame = 192;  // CollisionShape::Translate's, below Translate's
}  // namespace collision_object

// sub_820B7C50 CollisionObject::AddContact(r3 object) -> the new contact or 0.
uint32_t CollisionObjectAddContact(uint8_t* base, uint32_t object);
// sub_820B7B60 CollisionObject::Translate(r3 object, r4 offset): false, with
// nothing written, when the shape's current copy is no box; else object +
// 304 is the result and `f1_left` the shape's radius the title leaves in f1.
bool CollisionObjectTranslate(uint8_t* base, uint32_t object, uint32_t offset, uint32_t scratch, float& f1_left);
// sub_820B7DF8 CollisionObject::AccumulateForce(r3 object, r4 point, r5
// force) -> object + 176; scratch = the caller's r1 - 160.
uint32_t CollisionObjectAccumulateForce(uint8_t* base, uint32_t object, uint32_t point, uint32_t force,
                                        uint32_t scratch);

}  // namespace car_physics
