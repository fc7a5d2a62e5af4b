// The collision shape record's initialiser, run by the collision object's
// constructor.
#pragma once

#include <cstdint>

namespace car_physics {

// sub_820BAA78 CollisionShape::Init(r3 record): +28 = Z's word, +4 = 0, +44 =
// Z's word, +8 = 0, +0 = 0.
void CollisionShapeInit(uint8_t* base, uint32_t record);

}  // namespace car_physics
