// The matrix row copy and the product with a translation that the vehicle's
// draw matrix is built with (and that model drawing, scenery and the racer
// snapshots call too).
#pragma once

#include <cstdint>

namespace car_physics {

// Matrix::CopyRows (0x820AFB78): the four 16-byte rows, row 0 first, each
// through the title's vector copy.
void MatrixCopyRows(uint8_t* base, uint32_t destination, uint32_t source);

// Matrix::MultiplyTranslation (0x820B0D68): destination = source x T, where
// T is the identity with row 3 = (v.x, v.y, v.z, K30). The frame at scratch
// (192 bytes) holds v.z, v.y, v.x and K30 at +80 to +92 and T at +112, as the
// title keeps them; destination may be source. The frame pacing's hook is
// told of the product with the call site 0x820B0E00.
inline constexpr uint32_t kMultiplyTranslationFrame = 192;
inline constexpr uint32_t kMultiplyTranslationSite = 0x820B0E00u;
void MatrixMultiplyTranslation(uint8_t* base, uint32_t destination, uint32_t source, uint32_t vector,
                               uint32_t scratch);

}  // namespace car_physics
