// The native library's working form of a 16-byte guest vector slot: four
// host floats carrying exactly the bits of the slot's four big-endian words.
#pragma once

#include <cstdint>

namespace vector_library {

struct Vector {
    float x, y, z, w;
};
static_assert(sizeof(Vector) == 16);

// The four words at address, +4, +8, +12, each byte-swapped; no conversion.
Vector LoadVector(uint8_t* base, uint32_t address);
// x, y, z, w byte-swapped into the four words, in that order.
void StoreVector(uint8_t* base, uint32_t address, const Vector& v);

// Host operations on vectors; no guest counterpart, no first-call line.
Vector Add(const Vector& a, const Vector& b);    // x, y, z summed, w = 1.0
Vector Sub(const Vector& a, const Vector& b);    // x, y, z differences, w = 1.0
Vector Cross(const Vector& a, const Vector& b);  // products rounded, differences fused, w = 0.0
Vector Scale(const Vector& v, double s);         // f32((double)v.i * s), all four lanes
float Dot(const Vector& a, const Vector& b);     // the vector unit's three-lane dot
// For x, then y, then z: out.i = f32((double)a.i +/- v.i) from a's lane in
// guest memory; the one word goes to out.w after y and before z.
void AddValue(uint8_t* base, uint32_t out, uint32_t a, const Vector& v, bool subtract);

}  // namespace vector_library
