/*
 * Computes on the host the matrix that fits a light's perspective around the visible part of a
 * camera's view, and keeps intermediate values for comparison. ReadWords loads the constants from
 * a guest image, and Prepare uses them to build the camera's corners, move them into light space,
 * choose an apex and tangents, and multiply the matrices together. Arithmetic up to the final
 * matrix goes through ppc_ops in a fixed order, because regrouping a sum can change its last bit.
 * Vectors are rows, so in a product the left matrix acts first. Multiply and Inverse share one
 * scratch image per thread.
 */
#include "light_fit_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "c_runtime/trig_functions.h"
#include "matrix_math/inverse.h"
#include "matrix_math/products.h"
#include "ppc_float_ops.h"
#include "records/scene_camera.h"

namespace light_fit_model {
namespace {

namespace w = scene_camera::words;

float Add(float a, float b) { return ppc_ops::VAdd(a, b); }
float Sub(float a, float b) { return ppc_ops::VSub(a, b); }
float Mul(float a, float b) { return ppc_ops::VMul(a, b); }
float Div(float a, float b) { return ppc_ops::VDiv(a, b); }
// The third argument is the addend: the result is a c + b, rounded once. Replacing it by Mul and
// Add would round twice.
float Fma(float a, float c, float b) { return static_cast<float>(ppc_ops::Fmadds(a, c, b)); }
float Neg(float a) { return ppc_ops::VNeg(a); }
// Clearing the sign bit turns -0 into +0 and leaves a NaN's payload as it is.
float Abs(float a) { return std::bit_cast<float>(std::bit_cast<uint32_t>(a) & 0x7FFFFFFFu); }

float& At(Mat& m, int i, int j) { return m[4 * i + j]; }
float At(const Mat& m, int i, int j) { return m[4 * i + j]; }

// z z' + (x x' + y y').
float Dot3(const Vec& u, const Vec& v) { return Add(Mul(u[2], v[2]), Add(Mul(u[0], v[0]), Mul(u[1], v[1]))); }

// The refined reciprocal root of s: y0 = 1 / sqrt(s), y1 = y0 - y0 e.
float RefinedReciprocalRoot(float s) {
    const float y0 = Div(1.0f, ppc_ops::VSqrt(s));
    // One Newton step, which needs s to be non-zero, so the callers test for 0 first. If y0 were
    // 0.51 for s = 4, e would be 0.2601 x 2 - 0.5 = 0.0202 and y1 about 0.4997, closer to 0.5.
    const float e = Sub(Mul(Mul(y0, y0), Mul(0.5f, s)), 0.5f);
    return Sub(y0, Mul(y0, e));
}

// The length comes from x, y and z, but w is scaled along with them: (3, 0, 4, 5) becomes (0.6, 0,
// 0.8, 1). A zero vector returns zeros instead of dividing by 0.
Vec Normalise(const Vec& v) {
    const float s = Dot3(v, v);
    if (s == 0.0f) return {s, s, s, s};
    const float y1 = RefinedReciprocalRoot(s);
    return {Mul(v[0], y1), Mul(v[1], y1), Mul(v[2], y1), Mul(v[3], y1)};
}

Vec Cross(const Vec& u, const Vec& v) {
    return {Sub(Mul(u[1], v[2]), Mul(u[2], v[1])), Sub(Mul(u[2], v[0]), Mul(u[0], v[2])),
            Sub(Mul(u[0], v[1]), Mul(u[1], v[0])), 0.0f};
}

// v x M, each column as (v.z m2j + v.w m3j) + (v.x m0j + v.y m1j).
Vec Transform(const Vec& v, const Mat& m) {
    Vec out;
    for (int j = 0; j < 4; ++j)
        out[j] = Add(Add(Mul(v[2], At(m, 2, j)), Mul(v[3], At(m, 3, j))),
                     Add(Mul(v[0], At(m, 0, j)), Mul(v[1], At(m, 1, j))));
    return out;
}

// The math library's natives on a scratch image.
constexpr uint32_t kA = test_support::kScratch, kB = kA + 64, kOut = kA + 128;
void Put(const test_support::GuestImage& image, uint32_t at, const Mat& m) {
    for (int e = 0; e < 16; ++e) image.Write<float>(at + 4 * e, m[e]);
}
Mat Get(const test_support::GuestImage& image, uint32_t at) {
    Mat m;
    for (int e = 0; e < 16; ++e) m[e] = image.Read<float>(at + 4 * e);
    return m;
}
// Building the image once per thread saves a new one for each product. Put copies the operands in
// and Get copies the result out, so m = Multiply(m, wm) is fine, and no result depends on the
// image afterwards.
const test_support::GuestImage& Scratch() {
    thread_local test_support::GuestImage image;
    return image;
}
Mat Multiply(const Mat& a, const Mat& b) {
    Put(Scratch(), kA, a);
    Put(Scratch(), kB, b);
    matrix_math::Multiply(Scratch().base(), kOut, kA, kB);
    return Get(Scratch(), kOut);
}
Mat Inverse(const Mat& m) {
    Put(Scratch(), kA, m);
    matrix_math::Inverse(Scratch().base(), kOut, kA);
    return Get(Scratch(), kOut);
}

Mat Filled(float value) {
    Mat m;
    m.fill(value);
    return m;
}

}  // namespace

// The camera's perspective: depth 0 at near, 1 at far.
Mat Perspective(const Words& k, float fov, float aspect, float near_distance, float far_distance) {
    const float a = Mul(fov, k.h);
    double tangent = 0;
    // A failed tangent marks the running test as failed but does not stop the computation, which
    // goes on with the value in tangent.
    EXPECT_TRUE(c_runtime::Tan(a, &tangent)) << a;
    const float t = static_cast<float>(tangent);
    const float ys = Div(k.one, t);
    const float xs = Div(ys, aspect);
    const float d = Sub(far_distance, near_distance);
    Mat p = Filled(k.zero);
    At(p, 0, 0) = xs;
    At(p, 1, 1) = ys;
    // With near 2 and far 120 the two terms are 120 / 118 and -240 / 118. At z = 2 they cancel to
    // 0, and at z = 120 they leave 120, which the divide by w = z turns into 1.
    At(p, 2, 2) = Div(far_distance, d);
    At(p, 2, 3) = k.one;
    At(p, 3, 2) = Neg(Div(Mul(near_distance, far_distance), d));
    return p;
}

namespace {
// Refuses zeros, denormals, infinities and NaN, whatever their sign.
bool ExponentPasses(float det) {
    const uint32_t exponent = (std::bit_cast<uint32_t>(det) >> 23) & 0xFFu;
    return exponent != 0 && exponent != 0xFFu;
}

bool IntersectThree(const Words& k, const Vec& p1, const Vec& p2, const Vec& p3, Vec& out) {
    const Vec c23 = Cross(p2, p3), c31 = Cross(p3, p1), c12 = Cross(p1, p2);
    const float det = Dot3(p1, c23);
    if (!ExponentPasses(det)) return false;
    const float s = Neg(Div(k.one, det));
    for (int i = 0; i < 3; ++i) out[i] = Mul(s, Add(Add(Mul(p1[3], c23[i]), Mul(p2[3], c31[i])), Mul(p3[3], c12[i])));
    out[3] = k.one;
    return true;
}

}  // namespace

std::array<Vec, 8> FrustumCorners(const Words& k, const Mat& m) {
    std::array<Vec, 6> planes;
    for (int j = 0; j < 3; ++j) {
        Vec plus, minus;
        for (int i = 0; i < 4; ++i) {
            minus[i] = Sub(At(m, i, 3), At(m, i, j));
            plus[i] = Add(At(m, i, 3), At(m, i, j));
        }
        // Column 3 less column j, and column 3 plus column j, are positive inside the view. Planes
        // 0 and 1 bound x, 2 and 3 bound y, and 4 and 5 bound depth.
        planes[2 * j] = minus;
        planes[2 * j + 1] = plus;
    }
    for (Vec& p : planes) {
        const float s = Fma(p[1], p[1], Fma(p[2], p[2], Mul(p[0], p[0])));
        const float len = static_cast<float>(ppc_ops::Fsqrts(s));
        const float inv = Div(k.one, len);
        for (float& c : p) c = Mul(c, inv);
    }
    std::array<Vec, 8> corners;
    for (int c = 0; c < 8; ++c) {
        corners[c] = {0.0f, 0.0f, 0.0f, k.one};  // the stale slot: zeros on the test stack
        const Vec& depth = planes[(c & 1) ? 4 : 5];
        const Vec& vertical = planes[(c & 2) ? 3 : 2];
        const Vec& side = planes[(c & 4) ? 0 : 1];
        // The result is ignored on purpose: when the planes do not meet, the corner keeps the
        // values just stored.
        IntersectThree(k, depth, vertical, side, corners[c]);
    }
    return corners;
}

// The line from Q through P, met with the plane.
bool IntersectLine(const Words& k, const Vec& plane, const Vec& p, const Vec& q, Vec& out) {
    // dir has unit length, so t is a distance along the line from q and may be negative. Equal
    // points give a zero dir and a den of 0, which counts as a miss for a positive epsilon; out is
    // then left alone.
    const float dist = Add(Fma(q[0], plane[0], Fma(q[2], plane[2], Mul(q[1], plane[1]))), plane[3]);
    const Vec dir = Normalise({Sub(p[0], q[0]), Sub(p[1], q[1]), Sub(p[2], q[2]), 0.0f});
    const float den = Dot3(dir, plane);
    if (Abs(den) < k.epsilon) return false;
    const float t = Div(Neg(dist), den);
    out = {Add(q[0], Mul(t, dir[0])), Add(q[1], Mul(t, dir[1])), Add(q[2], Mul(t, dir[2])), k.one};
    return true;
}

namespace {
float PlaneDistance(const Vec& plane, const Vec& p) {
    // The same sum as dist in IntersectLine, but fused in another order: z, x, y here and y, z, x
    // there. Sharing one helper could change the last bit.
    return Add(Fma(p[1], plane[1], Fma(p[0], plane[0], Mul(p[2], plane[2]))), plane[3]);
}

Vec HeightPlane(const Words& k, const Vec& up, float height) {
    // Fnmadds gives -(a c + b), so for up = (0, 1, 0) and height 3 the plane is (0, 1, 0, -3),
    // that is y = 3.
    return {up[0], up[1], up[2], static_cast<float>(ppc_ops::Fnmadds(Add(up[0], up[2]), k.zero, Mul(up[1], height)))};
}

}  // namespace

Words ReadWords(const test_support::GuestImage& image) {
    Words k{};
    k.one = image.Read<float>(w::kOne);
    k.zero = image.Read<float>(w::kZero);
    k.k = image.Read<float>(w::kAxisFactor);
    k.h = image.Read<float>(w::kHalf);
    k.q1 = image.Read<float>(w::kPermutationQ1);
    k.q2 = image.Read<float>(w::kPermutationQ2);
    k.w2 = image.Read<float>(w::kWidthFactor);
    k.q3 = image.Read<float>(w::kDepthOffset);
    k.box_max_start = image.Read<float>(w::kBoxMaxStart);
    k.box_min_start = image.Read<float>(w::kBoxMinStart);
    k.epsilon = image.Read<float>(w::kLineEpsilon);
    for (int e = 0; e < 16; ++e) k.post[e] = image.Read<float>(w::kPostProjection + 4 * e);
    return k;
}

Result Prepare(const Words& k, const Inputs& in) {
    Result result{};
    const Mat& v = in.camera.view;
    const Vec light = Normalise(in.light);

    const float a = in.camera.clip_a, b = in.camera.clip_b;
    // The clip distances may come in either order. With 500 and 2 and a shadow distance of 120,
    // near is 2 and far is 120, as the shadow distance can shorten the range but not extend it.
    const float near_distance = (b < a) ? b : a;
    const float far_camera = (b < a) ? a : b;
    const float far_distance = (in.shadow_distance > far_camera) ? far_camera : in.shadow_distance;
    result.near_distance = near_distance;
    result.far_distance = far_distance;

    const Mat p =
        Perspective(k, in.camera.field_of_view, Div(in.camera.width, in.camera.height), near_distance, far_distance);
    const auto corners = FrustumCorners(k, p);
    std::array<Vec, 4> near_corners, far_corners;
    for (int c = 0; c < 4; ++c) {
        // Bit 0 of a corner's index marks the far plane, so even corners are near ones and
        // near_corners[c] pairs with far_corners[c] along one edge.
        near_corners[c] = corners[2 * c];
        far_corners[c] = corners[2 * c + 1];
    }

    const Mat view_inverse = Inverse(v);
    const Vec eye = Transform({k.zero, k.zero, k.zero, k.one}, view_inverse);
    const Vec up = Normalise({k.zero, k.one, k.zero, k.zero});
    const Vec plane_a = HeightPlane(k, up, in.floor);
    const Vec plane_b = HeightPlane(k, up, in.ceiling);

    auto depth_within = [&](const Vec& x) {
        const float z = Transform(x, v)[2];
        return near_distance < z && z < far_distance;
    };
    for (int c = 0; c < 4; ++c) {
        const Vec nw = Transform(near_corners[c], view_inverse);
        const Vec fw = Transform(far_corners[c], view_inverse);
        Vec x;
        // The order of the tests matters, since x is filled in by a successful IntersectLine and
        // read by depth_within. A corner counts when its near point lies above plane_a and the
        // line through the eye and its far point meets that plane within the depth range.
        if (PlaneDistance(plane_a, nw) > k.zero && IntersectLine(k, plane_a, fw, eye, x) && depth_within(x))
            ++result.count_a;
        if (PlaneDistance(plane_b, nw) < k.zero && IntersectLine(k, plane_b, fw, eye, x) && depth_within(x))
            ++result.count_b;
    }
    // A plane takes over when all four edges count, and plane_a wins if both do. The far corners
    // then slide along their lines through the eye onto it.
    const Vec* pull = result.count_a == 4 ? &plane_a : result.count_b == 4 ? &plane_b : nullptr;
    result.pulled_plane = result.count_a == 4 ? 1 : result.count_b == 4 ? 2 : 0;
    if (pull != nullptr) {
        for (Vec& corner : far_corners) {
            Vec x;
            if (IntersectLine(k, *pull, Transform(corner, view_inverse), eye, x)) corner = Transform(x, v);
        }
    }

    // The light basis in view space.
    Mat rotation = v;
    // Clearing the translation leaves the view's rotation, as a direction must not be moved.
    for (int j = 0; j < 3; ++j) At(rotation, 3, j) = k.zero;
    At(rotation, 3, 3) = k.one;
    const Vec lv = Transform(light, rotation);
    const Vec axis_a = Normalise(Cross(lv, {k.zero, k.zero, k.k, k.zero}));
    const Vec axis_c = Normalise(Cross(lv, axis_a));
    Mat lrot = Filled(k.zero);
    for (int i = 0; i < 3; ++i) {
        // The axes go into columns, so transforming a point by lrot takes its dot product with
        // each axis. The light's direction becomes y.
        At(lrot, i, 0) = axis_a[i];
        At(lrot, i, 1) = lv[i];
        At(lrot, i, 2) = axis_c[i];
    }
    At(lrot, 3, 3) = k.one;

    // The points in light space and their box.
    for (int c = 0; c < 4; ++c) {
        result.light_points[c] = Transform(near_corners[c], lrot);
        result.light_points[4 + c] = Transform(far_corners[c], lrot);
    }
    Vec lo = {k.box_min_start, k.box_min_start, k.box_min_start, k.one};
    Vec hi = {k.box_max_start, k.box_max_start, k.box_max_start, k.one};
    for (const Vec& q : result.light_points) {
        for (int i = 0; i < 3; ++i) {
            // Written so that equal values and a NaN on either side take the point's value;
            // std::min and std::max could keep the other one.
            lo[i] = (lo[i] < q[i]) ? lo[i] : q[i];
            hi[i] = (q[i] < hi[i]) ? hi[i] : q[i];
        }
    }

    // The apex and the frustum about it.
    const float cx = Mul(Add(lo[0], hi[0]), k.h);
    const float cy = Mul(Add(lo[1], hi[1]), k.h);
    const float reach = Mul(far_distance, in.apex_factor);
    const float n = reach > in.min_apex ? reach : in.min_apex;
    // The apex lies n in front of the box's smallest z, so with a positive n the depths z below
    // start at n and the division is defined.
    const float z0 = Sub(lo[2], n);
    float tx = k.zero, ty = k.zero, f = k.zero;
    for (const Vec& q : result.light_points) {
        const float z = Sub(q[2], z0);
        const float r = Div(k.one, z);
        const float u = Abs(Mul(Sub(q[0], cx), r));
        const float vv = Abs(Mul(Sub(q[1], cy), r));
        // tx and ty become the largest sideways offset over depth: 3 across at depth 4 gives 0.75.
        // The negated tests also let a NaN through.
        if (!(tx > u)) tx = u;
        if (!(vv < ty)) ty = vv;
        if (!(z < f)) f = z;
    }

    // The light-direction margin.
    Mat t = Filled(k.zero);
    for (int i = 0; i < 4; ++i) At(t, i, i) = k.one;
    At(t, 3, 0) = Neg(cx);
    At(t, 3, 1) = Neg(cy);
    At(t, 3, 2) = Neg(z0);
    Mat m = Multiply(lrot, t);
    const Mat mi = Inverse(m);
    const Vec a0 = Transform({cx, cy, z0, k.one}, mi);
    Vec a1, b1;
    for (int i = 0; i < 3; ++i) {
        // b1 is a1 plus the light's direction, so the line through them runs along the light.
        a1[i] = Add(a0[i], Mul(n, axis_c[i]));
        b1[i] = Add(a1[i], light[i]);
    }
    a1[3] = b1[3] = k.one;
    const Vec* margin_planes[2] = {&plane_b, &plane_a};
    for (int side = 0; side < 2; ++side) {
        Vec x;
        if (!IntersectLine(k, *margin_planes[side], b1, a1, x)) continue;
        result.margin_hit[side] = true;
        const Vec d = {Sub(x[0], a1[0]), Sub(x[1], a1[1]), Sub(x[2], a1[2]), k.one};
        const float q = Dot3(d, d);
        // q times its reciprocal root is its square root, 9 x 1/3 = 3, and the test for 0 avoids 0
        // times infinity. Divided by n it is a tangent, which can raise ty but not lower it, so
        // this has to precede the matrix below.
        const float s = q == 0.0f ? q : Mul(q, RefinedReciprocalRoot(q));
        const float tt = Div(s, n);
        if (!(tt < ty)) ty = tt;
    }
    result.n = n;
    result.tx = tx;
    result.ty = ty;
    result.f = f;

    // The light's perspective, the axis exchange and the range.
    Mat wm = Filled(k.zero);
    // Apart from rounding this is 1 / tx, since n and w2 cancel; the long form keeps the rounding.
    // For n = 10 and f = 50 the depth terms are 1.25 and -12.5, taking z = 10 to 0 and z = 50 to
    // 1.
    At(wm, 0, 0) = Mul(k.w2, Div(n, Mul(Mul(n, tx), k.w2)));
    At(wm, 1, 1) = Mul(k.w2, Div(n, Mul(Mul(n, ty), k.w2)));
    At(wm, 2, 2) = Div(f, Sub(f, n));
    At(wm, 2, 3) = k.one;
    At(wm, 3, 2) = Div(Mul(n, f), Sub(n, f));
    m = Multiply(m, wm);
    Mat r = Filled(k.zero), s = Filled(k.zero);
    At(r, 0, 0) = k.k;
    // Rows 1 and 2 swap y and z, so the light's direction ends up as depth. s then scales and
    // shifts the result, and must be multiplied on the right.
    At(r, 1, 2) = k.k;
    At(r, 2, 1) = k.one;
    At(r, 3, 1) = k.q1;
    At(r, 3, 2) = k.q2;
    At(r, 3, 3) = k.one;
    At(s, 0, 0) = k.one;
    At(s, 1, 1) = k.w2;
    At(s, 2, 2) = k.h;
    At(s, 3, 2) = k.q3;
    At(s, 3, 3) = k.one;
    r = Multiply(r, s);
    m = Multiply(m, r);
    result.out = Multiply(Multiply(v, m), k.post);
    return result;
}

// Builds a view matrix in plain float arithmetic, with right, up and forward as columns. Eye and
// target must differ and not lie one above the other, as normal divides by the length. An eye at
// (0, 0, -5) looking at the origin sees it at z = 5.
Mat LookAtView(Vec eye, Vec target) {
    auto normal = [](Vec x) {
        const float l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        return Vec{x[0] / l, x[1] / l, x[2] / l, 0.0f};
    };
    auto cross = [](Vec u, Vec v) {
        return Vec{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0], 0.0f};
    };
    auto dot = [](Vec u, Vec v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    const Vec f = normal({target[0] - eye[0], target[1] - eye[1], target[2] - eye[2], 0.0f});
    const Vec r = normal(cross({0.0f, 1.0f, 0.0f, 0.0f}, f));
    const Vec u = cross(f, r);
    return {r[0], u[0], f[0], 0.0f, r[1],         u[1],         f[1],         0.0f,
            r[2], u[2], f[2], 0.0f, -dot(r, eye), -dot(u, eye), -dot(f, eye), 1.0f};
}

}  // namespace light_fit_model
