// A host model of the scene camera's light fitting, written from what the
// light view is meant to be: the camera's frustum cut at the shadow distance
// and ended on the floor or ceiling, taken into light space, boxed, wrapped
// in a perspective frustum about an apex behind the box and widened by the
// light's reach to the two heights, then the title's axis and range
// matrices. Every step in host floats, each rounded to single in the order
// the title keeps, with the processor's NaN rules (ppc_float_ops.h); the
// general inverse and the product are the math library's natives, run on a
// scratch image.
#pragma once

#include <array>
#include <cstdint>

#include "support/guest_image.h"
#include "support/title_constants.h"

namespace light_fit_model {

using Vec = std::array<float, 4>;
using Mat = std::array<float, 16>;  // row-major, row vectors

// The title words the fitting reads.
struct Words {
    float one, zero, k, h, q1, q2, w2, q3;
    float box_max_start, box_min_start, epsilon;
    Mat post;
};
Words ReadWords(const test_support::GuestImage& image);

struct Camera {
    Mat view;
    float field_of_view, width, height;
    float clip_a, clip_b;  // +384 and +388
};

struct Inputs {
    Camera camera;
    Vec light;
    float ceiling, floor, shadow_distance, min_apex, apex_factor;
};

// What the fitting found on its way, for the tests to check that a fixture
// reaches the case it is meant for.
struct Result {
    Mat out;
    float near_distance, far_distance, n, tx, ty, f;
    int count_a, count_b;
    int pulled_plane;    // 0 none, 1 the floor (A), 2 the ceiling (B)
    bool margin_hit[2];  // plane B, then plane A
    std::array<Vec, 8> light_points;
};

// The fitting of one call. A frustum corner whose planes do not meet keeps
// its slot's x, y and z, which the tests leave 0 on the guest stack.
Result Prepare(const Words& words, const Inputs& inputs);

// The steps of the helpers the fitting calls, as the model takes them.
Mat Perspective(const Words& words, float field_of_view, float aspect, float near_distance, float far_distance);
std::array<Vec, 8> FrustumCorners(const Words& words, const Mat& projection);
bool IntersectLine(const Words& words, const Vec& plane, const Vec& p, const Vec& q, Vec& out);

// The camera's view matrix for an eye looking at a target (y up), rows as the
// title's look-at leaves them, in host floats: a fixture builder, not a model.
Mat LookAtView(Vec eye, Vec target);

}  // namespace light_fit_model
