/*
 * Applies a 4x4 matrix to a four-float vector and exchanges two words of a vector, both in
 * big-endian guest memory. The transform works on host copies, so its stores come only after the
 * whole result is known.
 */
#include "matrix_math/transforms.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_dot.h"

namespace matrix_math {

void Vec4Transform(uint8_t* base, uint32_t out, uint32_t matrix, uint32_t v) {
    QEL_LOG_ONCE("sub_820AB560 Vec4::Transform");
    // Clearing the low four bits drops any misalignment: 0x1007 reads from 0x1000. The matrix
    // address gets no such rounding.
    const uint32_t slot = v & ~15u;
    float row[4], columns[4][4], result[4];
    for (uint32_t k = 0; k < 4; ++k) row[k] = guest::load_be<float>(base, slot + 4 * k);
    // Stored transposed, so that each matrix column is a contiguous array for the dot product.
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) columns[c][r] = guest::load_be<float>(base, matrix + 16 * r + 4 * c);
    {
        vector_library::FlushZone zone;
        for (float& value : row) vector_library::Pin(value);
        for (auto& column : columns)
            for (float& value : column) vector_library::Pin(value);
        for (int c = 0; c < 4; ++c) {
            result[c] = vector_library::VectorUnitDot4InZone(row, columns[c]);
            vector_library::Pin(result[c]);
        }
    }
    const uint32_t target = out & ~15u;
    for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(base, target + 4 * k, result[k]);
}

// Moving whole words with no float conversion keeps every bit pattern, NaNs included.
void Vec3SwapXZ(uint8_t* base, uint32_t v) {
    const uint32_t x = guest::load_be<uint32_t>(base, v);
    const uint32_t z = guest::load_be<uint32_t>(base, v + 8);
    guest::store_be<uint32_t>(base, v + 8, x);
    guest::store_be<uint32_t>(base, v, z);
    QEL_LOG_ONCE("sub_820AB688 Vec3::SwapXZ");
}

}  // namespace matrix_math
