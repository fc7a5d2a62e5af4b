// A host model of the scene camera's matrices and geometry helpers, written
// from what the engine's operations compute: host floats, the scalar steps
// rounded to single one at a time, the vector steps single with denormal
// operands and results flushed to zero (done here by hand, not through the
// control register), the dot products as z + (x + y) and (z + w) + (x + y),
// the normaliser with its one refinement step, and the processor's NaN
// (the first NaN operand, else the positive default NaN). The title words
// are values the tests read from the image they wrote.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "support/guest_image.h"

namespace scene_camera_test {

struct V4 {
    float x = 0, y = 0, z = 0, w = 0;
    float operator[](int k) const { return k == 0 ? x : k == 1 ? y : k == 2 ? z : w; }
};
using M4 = std::array<float, 16>;  // row-major, element (i, j) at 4i + j

// The title's words the model takes, as the image holds them.
struct Words {
    uint32_t one, zero;
    float half;           // K(0x82001BE4): the field of view's factor
    float ortho;          // K(0x820021E8)
    float epsilon;        // K(0x8206CE48)
    uint32_t box_max_start, box_min_start;
    M4 post;              // ScenePostProjection
    static Words Read(const test_support::GuestImage& image);
    float One() const;
    float Zero() const;
};

// The arithmetic, one step each.
namespace model_ops {
float Add(float a, float b);
float Sub(float a, float b);
float Mul(float a, float b);
float Div(float a, float b);
float Fma(float a, float c, float b);         // a c + b, rounded once
float NegFmaNeg(float a, float c, float b);   // -(a c - b): the negated fused step
float Sqrt(float a);
float Neg(float a);
// Vector lanes: operands and result flushed.
float Flush(float a);
float VAdd(float a, float b);
float VSub(float a, float b);
float VMul(float a, float b);
V4 VMul4(const V4& a, const V4& b);
float Dot3(const V4& u, const V4& v);  // u.z v.z + (u.x v.x + u.y v.y)
V4 Cross(const V4& u, const V4& v);    // x, y, z; w 0
V4 Normalise(const V4& v);
}  // namespace model_ops

// The title's tan of a single-precision angle, rounded to single (through the
// runtime's tan as the program has it).
float TitleTan(float angle);

// The product a x b as Matrix::Multiply makes it (the matrix core's native
// product, which its own suite holds equal to the translated one).
M4 Product(const M4& a, const M4& b);

// LookAt's inputs: the eye and target one float at a time from their own
// addresses, the eye and up whole from their addresses rounded down.
struct LookAtInputs {
    float eye[3], target[3];
    V4 eye_vector, up_vector;
};
M4 LookAt(const LookAtInputs& in, const Words& k);
M4 Perspective(float fov, float aspect, float near, float far, const Words& k);
M4 Ortho(float width, float height, float near, float far, const Words& k);
M4 PerspectiveLookAt(const LookAtInputs& in, float fov, float aspect, float near, float far, const Words& k);
M4 OrthoLookAt(const LookAtInputs& in, float width, float height, float near, float far, const Words& k);

// The geometry helpers. A plane is (a, b, c, d).
std::optional<V4> IntersectThree(const V4& p1, const V4& p2, const V4& p3, const Words& k);
std::optional<V4> IntersectLine(const V4& plane, const V4& p, const V4& q, const Words& k);
struct Box {
    V4 min, max;
};
void Grow(Box& box, const V4& p);
struct Frustum {
    std::array<V4, 6> planes;
    std::array<uint32_t, 6> masks;
    std::array<std::optional<V4>, 8> corners;  // none: IntersectThree declined (x, y, z left as they were)
};
Frustum FromMatrix(const M4& m, const Words& k);
M4 PlanarShadow(const V4& light, const V4& point, const V4& normal, const Words& k);

}  // namespace scene_camera_test
