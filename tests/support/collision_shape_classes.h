// The collision shapes' class tables, title data that a suite writes into a
// guest image before it builds cars: the box's virtual table at 0x82002B30,
// whose slots the vehicle's build, the collision world and the car's
// contacts call, holding the built box methods. Slots 1, 2, 3 and 6, which
// nothing calls, hold 0 (a call fails loudly). The box's kind (slot 4) is
// title code whose address is not known: the slot holds the mark kBoxKind,
// where a suite binds the kind's answer (kBoxKindValue for a box).
#pragma once

#include <cstdint>

#include "support/guest_image.h"

namespace test_support {

namespace collision_shape_classes {
inline constexpr uint32_t kBoxTable = 0x82002B30u;
inline constexpr uint32_t kSlots = 23;
inline constexpr uint32_t kKindSlot = 4;
inline constexpr uint32_t kSetCacheWordSlot = 20;
inline constexpr uint32_t kBoxKind = 0x83F000D0u;
inline constexpr uint32_t kBoxKindValue = 2;
// Slot k's function, 0 for the slots nothing calls.
inline constexpr uint32_t kBoxSlots[kSlots] = {
    0x820BB140u,  // 0 Shape::DeletingDestructor
    0,            // 1
    0,            // 2
    0,            // 3
    kBoxKind,     // 4 the kind
    0x820BB218u,  // 5 BoxShape::Clone
    0,            // 6
    0x820B9FF8u,  // 7 BoxShape::IntersectSegment
    0x820BA1D0u,  // 8 BoxShape::Contains
    0x820B9C40u,  // 9 BoxShape::Place
    0x820BA2F0u,  // 10 BoxShape::Translate
    0x820B9EC8u,  // 11 BoxShape::CornerCount
    0x820B9ED0u,  // 12 BoxShape::Corner
    0x820B9EE0u,  // 13 BoxShape::FaceCount
    0x820B9EE8u,  // 14 BoxShape::Face
    0x820B9EF8u,  // 15 BoxShape::EdgeCount
    0x820B9F00u,  // 16 BoxShape::FaceDirection
    0x820B9F98u,  // 17 BoxShape::EdgeStart
    0x820B9FB0u,  // 18 BoxShape::EdgeEnd
    0x820BAA48u,  // 19 BoxShape::CacheWordCount
    0x820BA668u,  // 20 BoxShape::SetCacheWord
    0x820BA678u,  // 21 BoxShape::CacheWord
    0x820BAA50u,  // 22 BoxShape::CopyCache
};
static_assert(kBoxSlots[kKindSlot] == kBoxKind);
}  // namespace collision_shape_classes

// Writes the box's class table.
inline void WriteCollisionShapeClassTables(const GuestImage& image) {
    namespace c = collision_shape_classes;
    for (uint32_t k = 0; k < c::kSlots; ++k) image.Write<uint32_t>(c::kBoxTable + 4 * k, c::kBoxSlots[k]);
}

}  // namespace test_support
