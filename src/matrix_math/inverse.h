// The general 4 x 4 inverse, natively: cofactors and a twice-refined
// reciprocal of the determinant, in the vector unit's flush mode.
#pragma once

#include <cstdint>

namespace matrix_math {

// sub_820A9988 Matrix::Inverse(r3 out, r4 src): src read whole first (out may
// be src); the result rows are written at out & ~15. No singularity test.
void Inverse(uint8_t* base, uint32_t out, uint32_t src);

// sub_820A9BC8 ObjectInverse(r3 obj): Inverse(obj + 560, obj + 208).
void ObjectInverse(uint8_t* base, uint32_t object);

inline constexpr uint32_t kObjectInverseSource = 208;
inline constexpr uint32_t kObjectInverseResult = 560;

}  // namespace matrix_math
