// The host model of a part turned about its pivot: the world matrix a posed
// part is drawn with, base x R x rest x world, built on a clone of the guest
// image by the title's own RotateX, RotateY, RotateZ, Multiply and Copy
// translations, so that a test checks the chain of a draw, not the
// arithmetic of the math library. R is the identity (exact 0 and 1) turned by the rotation steps in
// order, each step Rotate(R, R, angle) as the draws make it; before each
// product is written, the w of its four rows is set to the word at
// 0x82000A30, and the products are copied where the draws copy them.
//
// The rotations' inner product reaches Matrix::Multiply through its override:
// build the expectation outside a MatrixHookCalls scope.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

#include "interpolation/draw_state.h"
#include "support/guest_image.h"

namespace model_parts_pose {

// A 4x4 float matrix as its sixteen 32-bit words (row by row).
using Matrix = std::array<uint32_t, 16>;

enum class Axis { kX, kY, kZ };

// One rotation of R by the angle (its bits are handed on as they are: a
// negated or NaN angle is the test's to give).
struct Rotation {
    Axis axis;
    float angle;
};

// Every stage of the chain: R, Q x R, (Q x R) x P and that x world.
struct Chain {
    Matrix rotation;
    Matrix turned;  // base x R
    Matrix posed;   // base x R x rest
    Matrix world;   // base x R x rest x world: the matrix the part is drawn with
};

// The chain for base Q (the pivot part's +80), rest P (its +16) and the
// world matrix, on a clone of `image` (which must hold the title's words).
Chain PoseChain(const test_support::GuestImage& image, std::initializer_list<Rotation> steps, const Matrix& base,
                const Matrix& rest, const Matrix& world);

// The sixteen words at a guest address.
Matrix ReadMatrix(const test_support::GuestImage& image, uint32_t at);
void WriteMatrix(const test_support::GuestImage& image, uint32_t at, const Matrix& m);

// The identity as the draws build it, from exact 0.0 and 1.0.
Matrix Identity();

// The matrix hook calls made from inside [begin, end), in their order: a
// posed draw's own products, without the rotations' inner ones (translated
// or native, by the math switch).
std::vector<interpolation::MatrixHookCall> CallsFrom(const std::vector<interpolation::MatrixHookCall>& calls,
                                                     uint32_t begin, uint32_t end);

// Return addresses in the order of their calls: each inside (begin, end),
// each above the one before and none seen before (they join `seen`).
void ExpectSitesInOrder(const std::vector<uint32_t>& in_order, uint32_t begin, uint32_t end, std::set<uint32_t>& seen);

}  // namespace model_parts_pose
