// The small math library behind the blending of cameras and objects between
// ticks: decompositions of world, view and view-projection matrices into
// rotations, positions, scales and projection terms, their blends, and the
// matrices rebuilt from them. Pure functions, no state, no allocation, no
// logging; single precision except Multiply and SplitViewProjection.
//
// Matrices are 16 floats row by row (element 4 x row + column) in the title's
// row-vector convention (a point is v x M): rows 0 to 2 of a world matrix are
// its scaled local axes, row 3 its position. A view matrix is
// [R^T 0; -(R eye)^T 1] for a camera of rotation R at eye.
#pragma once

#include <array>
#include <optional>

namespace interpolation {

using Matrix = std::array<float, 16>;
using Vec3 = std::array<float, 3>;

struct Quaternion {
    float x, y, z, w;
};

struct Transform {
    Quaternion rotation;
    Vec3 position;
};
static_assert(sizeof(Transform) == 28);

struct ScaledTransform {
    Quaternion rotation;
    Vec3 position;
    Vec3 scale;  // the lengths of the world matrix's rows 0, 1, 2
};

// A camera: its world rotation and eye, and the five non-zero terms of its
// projection [[x,0,0,0],[0,y,0,0],[0,0,depthScale,w],[0,0,depthOffset,0]]
// (x negative for a mirrored camera).
struct PerspectiveCamera {
    Transform view;
    float x, y, w, depthScale, depthOffset;
};

// Empty unless rows 0 to 2 are orthonormal (within 0.01) and right-handed.
std::optional<Transform> TransformFromWorldMatrix(const Matrix& m);
// Empty unless the last column is (0, 0, 0, 1) (within 0.001) and the rows,
// divided by their lengths, decompose as above.
std::optional<ScaledTransform> ScaledTransformFromWorldMatrix(const Matrix& m);
Matrix WorldMatrixFromScaledTransform(const ScaledTransform& s);

// The camera's world rotation and eye of a view matrix.
std::optional<Transform> TransformFromViewMatrix(const Matrix& v);
Matrix ViewMatrixFromTransform(const Transform& t);

// A view-projection matrix taken as V x P, split in double precision.
std::optional<PerspectiveCamera> SplitViewProjection(const Matrix& m);
Matrix ViewProjectionFromCamera(const PerspectiveCamera& camera);

// a x b, each element summed in double precision and rounded once.
Matrix Multiply(const Matrix& a, const Matrix& b);
bool IsAffineRowLayout(const Matrix& m);

// t = 0 gives a, t = 1 gives b; rotations by spherical interpolation, the
// rest linear.
Transform Blend(const Transform& a, const Transform& b, float t);
ScaledTransform Blend(const ScaledTransform& a, const ScaledTransform& b, float t);
PerspectiveCamera Blend(const PerspectiveCamera& a, const PerspectiveCamera& b, float t);

// For a part spinning about one of its own axes between the ticks (a wheel):
// the spin is taken from b whole and only the rest of the turn is blended.
// Empty when there is no turn, when the turn's axis is not near a coordinate
// axis, or when what is left after the spin turns by more than maxResidual.
std::optional<ScaledTransform> BlendSpinning(const ScaledTransform& a, const ScaledTransform& b, float t,
                                             float maxResidual);

float AngleBetween(const Quaternion& q1, const Quaternion& q2);  // radians
float Distance(const Vec3& a, const Vec3& b);

// Between two ticks, a move of more than kCutDistance (metres) or a turn of
// more than kCutAngle (radians) is a cut, never blended; exactly these
// values still blend.
inline constexpr float kCutDistance = 8.0f;
inline constexpr float kCutAngle = 0.5f;

}  // namespace interpolation
