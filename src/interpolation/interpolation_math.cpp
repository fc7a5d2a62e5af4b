/*
 * Takes world, view and view-projection matrices apart into rotations, positions, scales and
 * projection terms, blends those parts, and builds matrices from them again. The splitting
 * functions return empty when a matrix does not have the expected form, so a caller must check
 * before blending. The rotation test, the two conversions between quaternion and 3x3 matrix, and
 * the Slerp and Lerp helpers are shared by the public functions. RotationOf and
 * QuaternionFromRotation use the same sign convention and must be changed together.
 */
#include "interpolation/interpolation_math.h"

#include <algorithm>
#include <cmath>

namespace interpolation {
namespace {

using Mat3 = std::array<Vec3, 3>;  // rows

constexpr float kOrthonormalTolerance = 0.01f;
constexpr float kAffineTolerance = 0.001f;
constexpr float kShortestRow = 1e-6f;
constexpr float kLinearDot = 0.9995f;

float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

float Determinant(const Mat3& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

// Rows orthonormal within the tolerance and right-handed.
bool IsRotation(const Mat3& r) {
    const float t = kOrthonormalTolerance;
    return std::fabs(Dot(r[0], r[0]) - 1.0f) < t && std::fabs(Dot(r[0], r[1])) < t &&
           std::fabs(Dot(r[0], r[2])) < t && std::fabs(Dot(r[1], r[1]) - 1.0f) < t &&
           std::fabs(Dot(r[1], r[2])) < t && std::fabs(Dot(r[2], r[2]) - 1.0f) < t && Determinant(r) > 0.0f;
}

Mat3 Upper3x3(const Matrix& m) {
    return {{{m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}}};
}

Mat3 Transpose(const Mat3& r) {
    Mat3 t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = r[j][i];
    return t;
}

Mat3 Product(const Mat3& a, const Mat3& b) {
    Mat3 p{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return p;
}

Mat3 RotationOf(const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
             {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
             {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
}

float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The length must not be zero, or the division yields NaN.
Quaternion Normalised(const Quaternion& q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// The weights of a spherical interpolation over an angle whose cosine is d
// (d >= 0); nearly equal rotations interpolate linearly.
std::array<float, 2> SlerpWeights(float d, float t) {
    // Besides avoiding a division by a sine near zero, this keeps a cosine rounded to just above 1
    // away from acos, which would return NaN.
    if (d > kLinearDot) return {1.0f - t, t};
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    return {std::sin((1.0f - t) * theta) / s, std::sin(t * theta) / s};
}

// qel-fix (here and in Lerp): the formulas round at the ends, so t = 0 and
// t = 1 take a and b themselves, bit for bit, as every Blend promises.
Quaternion Slerp(const Quaternion& a, Quaternion b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping b when the dot product is negative blends along
    // the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    const auto [wa, wb] = SlerpWeights(d, t);
    // Linear weights give a quaternion slightly shorter than 1, so the result needs normalising.
    return Normalised({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

// The formula alone can miss b: for a = 1e8 and b = 1, b - a rounds to -1e8 and t = 1 would give 0
// instead of 1.
float Lerp(float a, float b, float t) { return t == 0.0f ? a : t == 1.0f ? b : a + t * (b - a); }

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return {Lerp(a[0], b[0], t), Lerp(a[1], b[1], t), Lerp(a[2], b[2], t)};
}

// Not normalised further: the rows are a rotation to the callers' tolerance.
Quaternion QuaternionFromRotation(const Mat3& r) {
    const float trace = r[0][0] + r[1][1] + r[2][2];
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        const float l = 0.5f / s;
        return {(r[2][1] - r[1][2]) * l, (r[0][2] - r[2][0]) * l, (r[1][0] - r[0][1]) * l, 0.25f / l};
    }
    if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const float h = 2.0f * std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]);
        return {h * 0.25f, (r[0][1] + r[1][0]) / h, (r[0][2] + r[2][0]) / h, (r[2][1] - r[1][2]) / h};
    }
    if (r[1][1] > r[2][2]) {
        const float h = 2.0f * std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]);
        return {(r[0][1] + r[1][0]) / h, h * 0.25f, (r[1][2] + r[2][1]) / h, (r[0][2] - r[2][0]) / h};
    }
    const float h = 2.0f * std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]);
    return {(r[0][2] + r[2][0]) / h, (r[1][2] + r[2][1]) / h, h * 0.25f, (r[1][0] - r[0][1]) / h};
}

}  // namespace

std::optional<Transform> TransformFromWorldMatrix(const Matrix& m) {
    const Mat3 r = Upper3x3(m);
    if (!IsRotation(r)) return std::nullopt;
    return Transform{QuaternionFromRotation(r), {m[12], m[13], m[14]}};
}

std::optional<ScaledTransform> ScaledTransformFromWorldMatrix(const Matrix& m) {
    // Written as a negated "less than" so that a NaN is rejected as well; the row length test
    // below does the same.
    if (!(std::fabs(m[3]) < kAffineTolerance && std::fabs(m[7]) < kAffineTolerance &&
          std::fabs(m[11]) < kAffineTolerance && std::fabs(m[15] - 1.0f) < kAffineTolerance)) {
        return std::nullopt;
    }
    const Mat3 rows = Upper3x3(m);
    const Vec3 scale = {Length(rows[0]), Length(rows[1]), Length(rows[2])};
    // Must precede the division by the row lengths. Lengths are positive, so a mirrored matrix is
    // not given a negative scale but fails the rotation test.
    if (!(scale[0] > kShortestRow && scale[1] > kShortestRow && scale[2] > kShortestRow)) return std::nullopt;
    Matrix unit = m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) unit[4 * i + j] = rows[i][j] / scale[i];
    const std::optional<Transform> t = TransformFromWorldMatrix(unit);
    if (!t) return std::nullopt;
    return ScaledTransform{t->rotation, t->position, scale};
}

Matrix WorldMatrixFromScaledTransform(const ScaledTransform& s) {
    const Mat3 r = RotationOf(s.rotation);
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[4 * i + j] = r[i][j] * s.scale[i];
    m[12] = s.position[0], m[13] = s.position[1], m[14] = s.position[2], m[15] = 1.0f;
    return m;
}

std::optional<Transform> TransformFromViewMatrix(const Matrix& v) {
    const Mat3 u = Upper3x3(v);
    if (!IsRotation(u)) return std::nullopt;
    Vec3 eye{};
    // Undoes the last row of the view matrix, which holds the negated eye in camera axes. Without
    // rotation, a last row of (-1, -2, -3) gives the eye (1, 2, 3).
    for (int i = 0; i < 3; ++i) eye[i] = -(u[i][0] * v[12] + u[i][1] * v[13] + u[i][2] * v[14]);
    return Transform{QuaternionFromRotation(Transpose(u)), eye};
}

Matrix ViewMatrixFromTransform(const Transform& t) {
    const Mat3 r = RotationOf(t.rotation);
    Matrix v{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) v[4 * i + j] = r[j][i];
        v[12 + i] = -Dot(t.position, r[i]);
    }
    v[15] = 1.0f;
    return v;
}

// In V x P, columns 0, 1 and 3 are the view's three axis columns times x, y and w, so their
// lengths give the terms and their directions the axes. Column 3 has no length in its first three
// rows for an orthographic projection, which is therefore refused.
std::optional<PerspectiveCamera> SplitViewProjection(const Matrix& m) {
    using D3 = std::array<double, 3>;
    const auto column = [&](int j) { return D3{m[j], m[4 + j], m[8 + j]}; };
    const auto length = [](const D3& c) { return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]); };
    const D3 col0 = column(0), col1 = column(1), col2 = column(2), col3 = column(3);
    const double c0 = length(col0), c1 = length(col1), c3 = length(col3);
    if (!(c0 > 1e-6 && c1 > 1e-6 && c3 > 1e-6)) return std::nullopt;
    D3 u0{}, u1{}, u3{};
    for (int i = 0; i < 3; ++i) u0[i] = col0[i] / c0, u1[i] = col1[i] / c1, u3[i] = col3[i] / c3;
    // The determinant of the 3x3 whose columns are u0, u1, u3.
    const double det = u0[0] * (u1[1] * u3[2] - u3[1] * u1[2]) - u1[0] * (u0[1] * u3[2] - u3[1] * u0[2]) +
                       u3[0] * (u0[1] * u1[2] - u1[1] * u0[2]);
    double x = c0;
    // Lengths lose the sign, so a left-handed set of axes is put right by flipping the first and
    // making x negative. Columns (-2, 0, 0), (0, 1, 0) and (0, 0, 1) give x = -2 and unmirrored
    // axes. Terms y and w come out positive.
    if (det < 0.0) {
        for (double& e : u0) e = -e;
        x = -c0;
    }
    const double depthScale = col2[0] * u3[0] + col2[1] * u3[1] + col2[2] * u3[2];
    for (int i = 0; i < 3; ++i) {
        // Column 2 must be parallel to column 3, as both are multiples of the same view axis;
        // anything left over means the matrix is not of this form.
        if (std::fabs(col2[i] - depthScale * u3[i]) > std::max(std::fabs(col2[i]), 1.0) * 0.001) return std::nullopt;
    }
    Matrix v{};
    for (int i = 0; i < 3; ++i) {
        v[4 * i + 0] = static_cast<float>(u0[i]);
        v[4 * i + 1] = static_cast<float>(u1[i]);
        v[4 * i + 2] = static_cast<float>(u3[i]);
    }
    // Each translation element was multiplied by its column's term, so it is divided by the signed
    // x here, not by the length c0.
    v[12] = static_cast<float>(m[12] / x);
    v[13] = static_cast<float>(m[13] / c1);
    v[14] = static_cast<float>(m[15] / c3);
    const std::optional<Transform> view = TransformFromViewMatrix(v);
    if (!view) return std::nullopt;
    return PerspectiveCamera{*view,
                             static_cast<float>(x),
                             static_cast<float>(c1),
                             static_cast<float>(c3),
                             static_cast<float>(depthScale),
                             static_cast<float>(m[14] - (m[15] / c3) * depthScale)};
}

Matrix ViewProjectionFromCamera(const PerspectiveCamera& camera) {
    Matrix p{};
    p[0] = camera.x;
    p[5] = camera.y;
    p[10] = camera.depthScale;
    p[11] = camera.w;
    p[14] = camera.depthOffset;
    return Multiply(ViewMatrixFromTransform(camera.view), p);
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix p{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            // The product of two floats is exact in double, so rounding comes only from the sums
            // and the final conversion.
            for (int k = 0; k < 4; ++k) sum += static_cast<double>(a[4 * i + k]) * static_cast<double>(b[4 * k + j]);
            p[4 * i + j] = static_cast<float>(sum);
        }
    }
    return p;
}

bool IsAffineRowLayout(const Matrix& m) {
    float largest = 1.0f;
    for (int k = 0; k < 12; ++k) largest = std::max(largest, std::fabs(m[k]));
    // The tolerance grows with the largest element of rows 0 to 2 and is at least 1e-4: a largest
    // element of 50 allows 0.005. The translation row does not count towards it.
    const float tau = largest * 1e-4f;
    return std::fabs(m[3]) <= tau && std::fabs(m[7]) <= tau && std::fabs(m[11]) <= tau &&
           std::fabs(m[15] - 1.0f) <= kAffineTolerance;
}

Transform Blend(const Transform& a, const Transform& b, float t) {
    return {Slerp(a.rotation, b.rotation, t), Lerp(a.position, b.position, t)};
}

ScaledTransform Blend(const ScaledTransform& a, const ScaledTransform& b, float t) {
    return {Slerp(a.rotation, b.rotation, t), Lerp(a.position, b.position, t), Lerp(a.scale, b.scale, t)};
}

PerspectiveCamera Blend(const PerspectiveCamera& a, const PerspectiveCamera& b, float t) {
    return {{Slerp(a.view.rotation, b.view.rotation, t), Lerp(a.view.position, b.view.position, t)},
            Lerp(a.x, b.x, t),
            Lerp(a.y, b.y, t),
            Lerp(a.w, b.w, t),
            Lerp(a.depthScale, b.depthScale, t),
            Lerp(a.depthOffset, b.depthOffset, t)};
}

// Splits the turn from a to b into a spin about one coordinate axis followed by a remainder, so
// that turn = spin x remainder. The whole spin is applied at every t and only the remainder is
// weighted, so t = 0 gives a's rotation with b's spin already added, not a itself.
std::optional<ScaledTransform> BlendSpinning(const ScaledTransform& a, const ScaledTransform& b, float t,
                                             float maxResidual) {
    const Mat3 ra = RotationOf(a.rotation);
    const Mat3 turn = Product(RotationOf(b.rotation), Transpose(ra));
    const Quaternion d = QuaternionFromRotation(turn);
    const Vec3 vector = {d.x, d.y, d.z};
    const float n = Length(vector);
    if (n <= 1e-6f) return std::nullopt;
    const Vec3 axis = {d.x / n, d.y / n, d.z / n};
    // Picks the axis with the largest component, then asks for at least 0.9, about 26 degrees off
    // at most. An axis of (0.1, 0.98, 0.17) selects k = 1.
    int k = 0;
    if (std::fabs(axis[1]) > std::fabs(axis[0])) k = 1;
    if (std::fabs(axis[2]) > std::fabs(axis[k])) k = 2;
    if (std::fabs(axis[k]) < 0.9f) return std::nullopt;

    Quaternion spin{0.0f, 0.0f, 0.0f, d.w};
    (k == 0 ? spin.x : k == 1 ? spin.y : spin.z) = vector[k];
    // Cannot divide by zero, even for a half turn where d.w is 0: vector[k] is at least 0.9 of a
    // length already known to exceed 1e-6.
    spin = Normalised(spin);
    const Mat3 rp = RotationOf(spin);
    Quaternion e = QuaternionFromRotation(Product(Transpose(rp), turn));
    if (2.0f * std::acos(std::min(std::fabs(e.w), 1.0f)) > maxResidual) return std::nullopt;

    // SlerpWeights needs a cosine of at least 0, and e.w is the cosine between the remainder and
    // the identity.
    if (e.w < 0.0f) e = {-e.x, -e.y, -e.z, -e.w};
    const auto [w0, w1] = SlerpWeights(e.w, t);
    // A spherical interpolation from the identity (0, 0, 0, 1) to e, which is why w0 appears only
    // in the last component.
    const Quaternion partial = Normalised({w1 * e.x, w1 * e.y, w1 * e.z, w0 + w1 * e.w});
    const Mat3 rotation = Product(Product(rp, RotationOf(partial)), ra);
    return ScaledTransform{QuaternionFromRotation(rotation), Lerp(a.position, b.position, t),
                           Lerp(a.scale, b.scale, t)};
}

float AngleBetween(const Quaternion& q1, const Quaternion& q2) {
    // The absolute value treats q and -q as equal, and the min keeps a dot product rounded above 1
    // from turning acos into NaN. A dot product of 0.5 gives 2 x 1.047 = 2.094 radians.
    return 2.0f * std::acos(std::min(std::fabs(Dot(q1, q2)), 1.0f));
}

float Distance(const Vec3& a, const Vec3& b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    // Float addition depends on its order, so regrouping these terms can change the last bit and
    // tip a comparison with an exact limit.
    return std::sqrt(dz * dz + (dx * dx + dy * dy));
}

}  // namespace interpolation
