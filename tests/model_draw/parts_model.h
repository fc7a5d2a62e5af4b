// The host model of the model parts' name rule and of the part frames,
// written from their description: single-precision steps as host floats (a
// fused step as one fmaf, the double factor as a double product rounded
// once), the math library's matrix operations through their natives, which
// write the same words as the title's, on the guest image given.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "support/guest_image.h"

namespace model_draw_test {

using Vec4 = std::array<float, 4>;

// 1 when the names match: equal lengths, 'a'..'z' folded to upper case, a
// '*' on either side matching the other's character.
int NameMatches(std::string_view a, std::string_view b);

// The refined reciprocal-square-root normalisation of x, y, z (the zero
// vector for a squared length of 0).
std::array<float, 3> Normalise(float x, float y, float z);

// ModelDraw::LookFrame's output at `out` from the vectors at p, a and b;
// `scratch` is 512 bytes of free guest memory.
void LookFrame(const test_support::GuestImage& image, uint32_t out, uint32_t p, uint32_t a, uint32_t b,
               uint32_t scratch);

// Step 6's scale factor from T.z for mode m, with the fused step and the
// double product switchable (the title's: both true). `branch` tells which
// of the three adjustments applied: 0 none, 1 the shrink, 2 the low clamp, 3
// the high clamp (the shrink and a clamp together give 4 + the clamp's).
float ScaleFactor(const test_support::GuestImage& image, float tz, uint32_t mode, bool fused = true,
                  bool double_product = true, int* branch = nullptr);

// ModelDraw::ComputePartMatrices: the result, S and X written only when 1.
uint32_t ComputePartMatrices(const test_support::GuestImage& image, uint32_t r, uint32_t m, uint32_t s,
                             uint32_t x, uint32_t v, uint32_t mode, uint32_t scratch);

}  // namespace model_draw_test
