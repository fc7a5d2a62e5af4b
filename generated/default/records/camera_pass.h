// The camera pass record (592 bytes, big-endian f32 fields) as the recorders
// that draw through a camera read it: the light billboards and the primitive
// batches. Matrices are four rows of four floats, element (row i, column j)
// at matrix + 16i + 4j.
#pragma once

#include <cstdint>

namespace camera_pass {

inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kRowSize = 16;

inline constexpr uint32_t kView = 16;          // the view matrix
inline constexpr uint32_t kProjection = 80;    // the projection matrix
inline constexpr uint32_t kBatchMatrix = 144;  // the primitive batches multiply their world matrix by it
inline constexpr uint32_t kEyeX = 400;
inline constexpr uint32_t kEyeY = 404;
inline constexpr uint32_t kEyeZ = 408;
inline constexpr uint32_t kLookAtX = 416;  // the point the camera looks at
inline constexpr uint32_t kLookAtZ = 424;
inline constexpr uint32_t kGlowDistance = 548;  // light glows are drawn out to this distance
inline constexpr uint32_t kRecordSize = 592;

static_assert(kView + kMatrixSize == kProjection);
static_assert(kProjection + kMatrixSize == kBatchMatrix);
static_assert(kBatchMatrix + kMatrixSize <= kEyeX);
static_assert(kGlowDistance + 4 <= kRecordSize);

// Element (row, column) of the matrix at `matrix` (one of the offsets above).
inline constexpr uint32_t Element(uint32_t matrix, uint32_t row, uint32_t column) {
    return matrix + kRowSize * row + 4 * column;
}

}  // namespace camera_pass
