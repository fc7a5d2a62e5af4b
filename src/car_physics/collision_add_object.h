// A collision object entering the collision world: the first free object
// moves to the front of the active list and is counted in; the set-up that
// follows (translated only) binds it to its body and shape, and its pairs are
// made with the objects already in the world.
#pragma once

#include <cstdint>

namespace car_physics {

// The native part of sub_820B9570 CollisionWorld::AddObject: takes the first
// object of the free list into the active list and counts it; returns it, or
// 0 when there is no world (reported once, nothing changed). Every object in
// use ends the title with a line.
uint32_t CollisionWorldTakeFreeObject(uint8_t* base);

}  // namespace car_physics
