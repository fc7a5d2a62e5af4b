// The collision surfaces: four values (A, B, C, D) for each kind of surface
// that a hit reports through bits 24, 25 and 26 of its surface word, kept in
// sixteen floats of the title's static data (0x826C2DF0 to 0x826C2E2C).
#pragma once

#include <cstdint>

namespace car_physics {

inline constexpr uint32_t kSurfaceKindBits = 0x07000000u;
inline constexpr uint32_t kSurfacesObject = 0x826C2E30u;  // what ResetSurfaces leaves in r3

// sub_820BC1F8 CollisionSurface::A (r3 word) -> f1, and B, C, D: the entry of
// the lowest kind bit set, else the default entry (for D, B's default).
float CollisionSurfaceA(uint8_t* base, uint32_t word);
float CollisionSurfaceB(uint8_t* base, uint32_t word);
float CollisionSurfaceC(uint8_t* base, uint32_t word);
float CollisionSurfaceD(uint8_t* base, uint32_t word);
// sub_820BC540 CollisionSurface::OfA ... : the getters under their callers' names.
float CollisionSurfaceOfA(uint8_t* base, uint32_t word);
float CollisionSurfaceOfB(uint8_t* base, uint32_t word);
float CollisionSurfaceOfC(uint8_t* base, uint32_t word);
float CollisionSurfaceOfD(uint8_t* base, uint32_t word);
// sub_820BC318 CollisionSurface::SetA (r4 word, f1 value), and B, C, D.
void CollisionSurfaceSetA(uint8_t* base, uint32_t word, double value);
void CollisionSurfaceSetB(uint8_t* base, uint32_t word, double value);
void CollisionSurfaceSetC(uint8_t* base, uint32_t word, double value);
void CollisionSurfaceSetD(uint8_t* base, uint32_t word, double value);
// sub_820BC438 CollisionSurfaces::Reset: the defaults into all sixteen entries.
void CollisionSurfacesReset(uint8_t* base);
// sub_820BC550 CollisionWorld::ResetSurfaces: the reset (r3 becomes 0x826C2E30).
void CollisionWorldResetSurfaces(uint8_t* base);

}  // namespace car_physics
