/*
 * Computes on the host the matrices, planes and points that tests can compare bit for bit with
 * guest results. Words supplies constants read from a guest image, and the steps in model_ops
 * supply the arithmetic, in a fixed order because each one rounds. LookAt and a projection are
 * multiplied together and then by the post-projection matrix, while FromMatrix turns a matrix into
 * planes and passes these to IntersectThree for the corners. The tan and the matrix product run
 * program code on one shared scratch image instead of being modelled here.
 */
#include "scene_model.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cmath>

#include "matrix_math/products.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/scene_camera.h"

namespace scene_camera_test {
namespace {

namespace sw = scene_camera::words;

// The model computes with the host's flush bits clear (it flushes vector
// lanes itself) and gives the caller's mode back.
class HostMode {
public:
    // The mode found here is what the destructor puts back, so nested uses unwind correctly.
    HostMode() : saved_(_mm_getcsr()) { _mm_setcsr(test_support::kDefaultFpControl); }
    ~HostMode() { _mm_setcsr(saved_); }

private:
    unsigned saved_;
};

float F(uint32_t bits) { return std::bit_cast<float>(bits); }
float D(double x) { return static_cast<float>(x); }  // a value already single

// One image serves every call, so its contents persist and callers must write their operands
// before reading a result.
test_support::GuestImage& Scratch() {
    static test_support::GuestImage scratch;
    return scratch;
}

M4 Rows(const V4& r0, const V4& r1, const V4& r2, const V4& r3) {
    return {r0.x, r0.y, r0.z, r0.w, r1.x, r1.y, r1.z, r1.w, r2.x, r2.y, r2.z, r2.w, r3.x, r3.y, r3.z, r3.w};
}

}  // namespace

// Takes a snapshot: a later write to the image needs another Read before the model sees it.
Words Words::Read(const test_support::GuestImage& image) {
    Words k;
    k.one = image.Read<uint32_t>(sw::kOne);
    k.zero = image.Read<uint32_t>(sw::kZero);
    k.half = image.Read<float>(sw::kHalf);
    k.ortho = image.Read<float>(sw::kOrthoNumerator);
    k.epsilon = image.Read<float>(sw::kLineEpsilon);
    k.box_max_start = image.Read<uint32_t>(sw::kBoxMaxStart);
    k.box_min_start = image.Read<uint32_t>(sw::kBoxMinStart);
    for (uint32_t e = 0; e < 16; ++e) k.post[e] = image.Read<float>(sw::kPostProjection + 4 * e);
    return k;
}
float Words::One() const { return F(one); }
float Words::Zero() const { return F(zero); }

namespace model_ops {
// The single steps: the instruction helpers' operand order and NaN rule.
float Add(float a, float b) { return ppc_ops::VAdd(a, b); }
float Sub(float a, float b) { return ppc_ops::VSub(a, b); }
float Mul(float a, float b) { return ppc_ops::VMul(a, b); }
float Div(float a, float b) { return ppc_ops::VDiv(a, b); }
float Fma(float a, float c, float b) { return D(ppc_ops::Fmadds(a, c, b)); }
float NegFmaNeg(float a, float c, float b) { return D(ppc_ops::Fnmsubs(a, c, b)); }
float Sqrt(float a) { return D(ppc_ops::Fsqrts(a)); }
// Flips the sign bit alone, so 0.0 becomes -0.0 and a NaN keeps its payload.
float Neg(float a) { return std::bit_cast<float>(std::bit_cast<uint32_t>(a) ^ 0x80000000u); }

// A denormal becomes a zero of its own sign; NaNs and infinities pass through.
float Flush(float a) {
    if (std::fpclassify(a) == FP_SUBNORMAL) return std::signbit(a) ? -0.0f : 0.0f;
    return a;
}
float VAdd(float a, float b) { return Flush(Add(Flush(a), Flush(b))); }
float VSub(float a, float b) { return Flush(Sub(Flush(a), Flush(b))); }
float VMul(float a, float b) { return Flush(Mul(Flush(a), Flush(b))); }
V4 VMul4(const V4& a, const V4& b) { return {VMul(a.x, b.x), VMul(a.y, b.y), VMul(a.z, b.z), VMul(a.w, b.w)}; }

// The grouping shows in the result: products 1e8, -1e8 and 1 for x, y and z sum to 1, but adding z
// to x first would lose the 1.
float Dot3(const V4& u, const V4& v) {
    const float x = VMul(u.x, v.x), y = VMul(u.y, v.y), z = VMul(u.z, v.z);
    return VAdd(z, VAdd(x, y));
}

V4 Cross(const V4& u, const V4& v) {
    return {VSub(VMul(u.y, v.z), VMul(u.z, v.y)), VSub(VMul(u.z, v.x), VMul(u.x, v.z)),
            VSub(VMul(u.x, v.y), VMul(u.y, v.x)), 0.0f};
}

// The length comes from x, y and z, yet w is scaled too. For (0, 0, 2, w), s is 4, y0 is 0.5, h is
// 2 and the correction e is 0, so each lane is halved. An infinite s gives y0 = 0, and 0 times
// infinity makes every lane NaN.
V4 Normalise(const V4& v) {
    const float s = Dot3(v, v);
    // A zero length returns zeros in all four lanes, w included; a NaN fails this test and goes
    // on.
    if (Flush(s) == 0.0f) return {s, s, s, s};
    // The estimate: the root rounded, then its reciprocal (a NaN stays).
    const float root = s != s ? s : Flush(std::sqrt(s));
    const float y0 = Flush(Div(1.0f, root));
    const float h = VMul(0.5f, s);
    const float e = VSub(VMul(VMul(y0, y0), h), 0.5f);
    const float y1 = VSub(y0, VMul(y0, e));
    return VMul4(v, {y1, y1, y1, y1});
}
}  // namespace model_ops

using namespace model_ops;

float TitleTan(float angle) {
    PPCContext ctx{};
    ctx.fp_control = test_support::kDefaultFpControl;
    ctx.f1 = angle;
    _mm_setcsr(ctx.fp_control);
    sub_825A8A50(ctx, Scratch().base());
    return static_cast<float>(ctx.f1);
}

M4 Product(const M4& a, const M4& b) {
    test_support::GuestImage& scratch = Scratch();
    constexpr uint32_t kA = 0x40000000u, kB = kA + 64, kOut = kA + 128;
    for (uint32_t e = 0; e < 16; ++e) {
        scratch.Write<float>(kA + 4 * e, a[e]);
        scratch.Write<float>(kB + 4 * e, b[e]);
    }
    matrix_math::Multiply(scratch.base(), kOut, kA, kB);
    M4 out;
    for (uint32_t e = 0; e < 16; ++e) out[e] = scratch.Read<float>(kOut + 4 * e);
    return out;
}

// The axes fill the columns and the translation the last row, for row vectors. An eye at the
// origin, a target at (0, 0, 1) and up (0, 1, 0) give f = z, r = x and u = y, the identity
// rotation. The direction uses the scalar eye but the translation uses eye_vector, and these
// differ when the eye's address is not a multiple of 16.
M4 LookAt(const LookAtInputs& in, const Words& k) {
    HostMode mode;
    const V4 difference{Sub(in.target[0], in.eye[0]), Sub(in.target[1], in.eye[1]), Sub(in.target[2], in.eye[2]),
                        k.One()};
    const V4 f = Normalise(difference);
    const V4 r = Normalise(Cross(in.up_vector, f));
    const V4 u = Cross(f, r);
    const float zero = k.Zero();
    return Rows({r.x, u.x, f.x, zero}, {r.y, u.y, f.y, zero}, {r.z, u.z, f.z, zero},
                {Neg(Dot3(r, in.eye_vector)), Neg(Dot3(u, in.eye_vector)), Neg(Dot3(f, in.eye_vector)), k.One()});
}

M4 Perspective(float fov, float aspect, float near, float far, const Words& k) {
    const float t = TitleTan([&] {
        HostMode mode;
        return Mul(fov, k.half);
    }());
    // Opened after the tan because TitleTan sets the control register itself.
    HostMode mode;
    const float ys = Div(k.One(), t);
    const float xs = Div(ys, aspect);
    const float d = Sub(far, near);
    const float z = k.Zero();
    M4 m;
    m.fill(z);
    m[0] = xs;
    m[5] = ys;
    // Depth maps near to 0 and far to 1 after the divide by w. With near 1 and far 5, m[10] is
    // 1.25 and m[14] is -1.25, so z = 5 gives 5 over w = 5.
    m[10] = Div(far, d);
    m[11] = k.One();
    m[14] = Neg(Div(Mul(near, far), d));
    return m;
}

M4 Ortho(float width, float height, float near, float far, const Words& k) {
    HostMode mode;
    M4 m;
    m.fill(k.Zero());
    m[0] = Div(k.ortho, width);
    m[5] = Div(k.ortho, height);
    // Depth is linear here: near 1 and far 5 give 0.25 and -0.25, taking z = 1 to 0 and z = 5 to
    // 1.
    m[10] = Div(k.One(), Sub(far, near));
    m[14] = Div(near, Sub(near, far));
    m[15] = k.One();
    return m;
}

M4 PerspectiveLookAt(const LookAtInputs& in, float fov, float aspect, float near, float far, const Words& k) {
    // The grouping matters, since rounded matrix products are not associative.
    return Product(Product(LookAt(in, k), Perspective(fov, aspect, near, far, k)), k.post);
}

M4 OrthoLookAt(const LookAtInputs& in, float width, float height, float near, float far, const Words& k) {
    return Product(Product(LookAt(in, k), Ortho(width, height, near, far, k)), k.post);
}

// Solves by cross products. The planes x = 1, y = 2 and z = 3, with w of -1, -2 and -3, give det 1
// and scale -1, hence (1, 2, 3). The local cross does not flush denormals, unlike
// model_ops::Cross.
std::optional<V4> IntersectThree(const V4& p1, const V4& p2, const V4& p3, const Words& k) {
    HostMode mode;
    auto cross = [](const V4& u, const V4& v) {
        return V4{Sub(Mul(u.y, v.z), Mul(u.z, v.y)), Sub(Mul(u.z, v.x), Mul(u.x, v.z)),
                  Sub(Mul(u.x, v.y), Mul(u.y, v.x)), 0.0f};
    };
    const V4 c23 = cross(p2, p3), c31 = cross(p3, p1), c12 = cross(p1, p2);
    const float det = Add(Mul(p1.z, c23.z), Add(Mul(p1.x, c23.x), Mul(p1.y, c23.y)));
    const uint32_t exponent = (std::bit_cast<uint32_t>(det) >> 23) & 0xFFu;
    // Exponent 0 covers zero and denormal determinants, 0xFF infinity and NaN.
    if (exponent == 0 || exponent == 0xFFu) return std::nullopt;
    const float scale = Neg(Div(k.One(), det));
    auto coordinate = [&](float a, float b, float c) {
        return Mul(scale, Add(Add(Mul(p1.w, a), Mul(p2.w, b)), Mul(p3.w, c)));
    };
    return V4{coordinate(c23.x, c31.x, c12.x), coordinate(c23.y, c31.y, c12.y), coordinate(c23.z, c31.z, c12.z),
              k.One()};
}

// Steps from q along the unit direction towards p, without limiting the point to the segment. For
// the plane y = 0, p = (0, 3, 0) and q = (0, 1, 0), dist is 1 and den is 1, so t is -1 and the
// point is the origin.
std::optional<V4> IntersectLine(const V4& plane, const V4& p, const V4& q, const Words& k) {
    HostMode mode;
    const float dist = Add(Fma(q.x, plane.x, Fma(q.z, plane.z, Mul(q.y, plane.y))), plane.w);
    const V4 dir = Normalise({Sub(p.x, q.x), Sub(p.y, q.y), Sub(p.z, q.z), k.One()});
    const float den = Add(Mul(dir.z, plane.z), Add(Mul(dir.x, plane.x), Mul(dir.y, plane.y)));
    // A NaN den fails this comparison and yields a point with NaN in it.
    if (std::fabs(den) < k.epsilon) return std::nullopt;
    const float t = Div(Neg(dist), den);
    return V4{Add(q.x, Mul(t, dir.x)), Add(q.y, Mul(t, dir.y)), Add(q.z, Mul(t, dir.z)), k.One()};
}

void Grow(Box& box, const V4& p) {
    float* mins[3] = {&box.min.x, &box.min.y, &box.min.z};
    float* maxs[3] = {&box.max.x, &box.max.y, &box.max.z};
    // The operand order decides ties and NaNs: on equality, or if either side is NaN, the point's
    // value is taken, so -0.0 replaces 0.0. The w lanes stay untouched.
    for (int a = 0; a < 3; ++a) {
        *mins[a] = *mins[a] < p[a] ? *mins[a] : p[a];
        *maxs[a] = p[a] < *maxs[a] ? *maxs[a] : p[a];
    }
}

Frustum FromMatrix(const M4& m, const Words& k) {
    Frustum out;
    {
        HostMode mode;
        for (int plane = 0; plane < 6; ++plane) {
            const int j = plane / 2;
            float e[4];
            // Each plane is column 3 minus (even index) or plus (odd index) column j, so planes 0
            // and 1 are w - x and w + x.
            for (int r = 0; r < 4; ++r) e[r] = (plane & 1) ? Add(m[4 * r + 3], m[4 * r + j]) : Sub(m[4 * r + 3], m[4 * r + j]);
            const float s = Fma(e[1], e[1], Fma(e[2], e[2], Mul(e[0], e[0])));
            const float scale = Div(k.One(), Sqrt(s));
            out.planes[plane] = {Mul(e[0], scale), Mul(e[1], scale), Mul(e[2], scale), Mul(e[3], scale)};
            const float zero = k.Zero();
            // Bits 0 to 2 mark negative x, y and z: a normal of (-0.6, 0, 0.8) gives 1. Negative
            // zero and NaN leave a bit clear.
            out.masks[plane] = (out.planes[plane].x < zero ? 1u : 0u) | (out.planes[plane].y < zero ? 2u : 0u) |
                               (out.planes[plane].z < zero ? 4u : 0u);
        }
    }
    // The bits of i choose one plane from each pair: i = 5 takes planes 4, 2 and 0.
    for (int i = 0; i < 8; ++i) {
        const V4& depth = out.planes[(i & 1) ? 4 : 5];
        const V4& vertical = out.planes[(i & 2) ? 3 : 2];
        const V4& side = out.planes[(i & 4) ? 0 : 1];
        out.corners[i] = IntersectThree(depth, vertical, side, k);
    }
    return out;
}

// Builds d times the identity minus the outer product of the plane (n, -j) and the light. Light
// (0, 1, 0, 0) over the ground y = 0 gives j = 0 and d = 1, so (2, 5, 3, 1) lands on (2, 0, 3, 1).
M4 PlanarShadow(const V4& light, const V4& point, const V4& normal, const Words& k) {
    HostMode mode;
    (void)k;
    const V4 n = Normalise(normal);
    const float j = Fma(point.x, n.x, Fma(point.z, n.z, Mul(point.y, n.y)));
    const float lxnx = Mul(light.x, n.x);
    const float d = Add(Fma(light.w, Neg(j), Fma(light.y, n.y, Mul(light.z, n.z))), lxnx);
    auto np = [](float a, float b) { return Neg(Mul(a, b)); };
    // The first diagonal element reuses the rounded lxnx, while the other three are fused and
    // round once, so the forms are not interchangeable.
    return Rows({Sub(d, lxnx), np(light.y, n.x), np(light.z, n.x), np(light.w, n.x)},
                {np(light.x, n.y), NegFmaNeg(light.y, n.y, d), np(light.z, n.y), np(light.w, n.y)},
                {np(light.x, n.z), np(light.y, n.z), NegFmaNeg(light.z, n.z, d), np(light.w, n.z)},
                {Mul(j, light.x), Mul(j, light.y), Mul(j, light.z), NegFmaNeg(light.w, Neg(j), d)});
}

}  // namespace scene_camera_test
