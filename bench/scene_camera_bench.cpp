// The scene camera's operations, translated form against a host float
// reference of the same steps, in one run (bench_support::MeasurePair;
// "native" in the counters is the translated operation through its draw
// step's override, "host" the reference).
//
// SetPerspectiveLookAt: kCallsPerRound calls of sub_82597610, the entry the
// scene's draw step and the scenery reach, on one camera (the products
// through Matrix::Multiply's override, the draw state told of both); the
// reference makes the look-at, the projection (libm's tanf) and the two
// products in host floats, without the guest's roundings or flush rules.
//
// Prepare: kCalls calls of sub_82598768 for a camera over a floor (every far
// corner pulled in), as the scene's draw step asks three times a frame,
// against a host float reference of the same steps; and the translated body
// with the math library's natives on ("native") against off ("host").
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "guest/byte_order.h"
#include "guest/unbuilt_body.h"
#include "kivo/guest_memory.h"
#include "matrix_math/flags.h"
#include "qel_pch.h"
#include "records/scene_camera.h"
#include "records/scene_camera_light.h"
#include "support/paired.h"

namespace {

namespace sc = scene_camera;

// The output matrix takes 64 bytes from kOut, well short of kEye; the three input vectors sit 16
// bytes apart, one four-float vector each.
constexpr uint32_t kOut = 0x40000000u, kEye = 0x40000100u, kTarget = 0x40000110u, kUp = 0x40000120u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
// Both sides make this many calls per round and return the number as their operation count, so the
// two must stay equal for the times to compare.
constexpr int64_t kCallsPerRound = 50000;

// Points carry w = 1 and the up direction w = 0. Reference reads just x, y and z of each.
constexpr float kEyeValues[4] = {12.0f, 3.0f, -40.0f, 1.0f}, kTargetValues[4] = {-5.0f, 1.0f, 30.0f, 1.0f},
                kUpValues[4] = {0.0f, 1.0f, 0.0f, 0.0f};
// The field of view is the full vertical angle in radians: Reference halves it before the tangent.
constexpr float kFov = 1.1f, kAspect = 16.0f / 9.0f, kNear = 0.5f, kFar = 2000.0f;

// Guest memory with the inputs and the constants the camera code loads from fixed addresses.
// Reference reads kHalf and the post-projection from here as well, so a changed value reaches both
// sides.
struct Window {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    Window() {
        uint8_t* base = window->base();
        guest::store_be<float>(base, sc::words::kOne, 1.0f);
        guest::store_be<float>(base, sc::words::kZero, 0.0f);
        guest::store_be<float>(base, sc::words::kHalf, 0.5f);
        // Elements 0, 5, 10 and 15 are the diagonal, so the post-projection is the identity and
        // its product still costs the full work without changing the result.
        for (uint32_t e = 0; e < 16; ++e)
            guest::store_be<float>(base, sc::words::kPostProjection + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
        for (uint32_t k = 0; k < 4; ++k) {
            guest::store_be<float>(base, kEye + 4 * k, kEyeValues[k]);
            guest::store_be<float>(base, kTarget + 4 * k, kTargetValues[k]);
            guest::store_be<float>(base, kUp + 4 * k, kUpValues[k]);
        }
    }
};
// The window is built on the first call and shared by both sides from then on; each side
// overwrites the other's matrix at kOut.
uint8_t* Base() {
    static Window w;
    return w.window->base();
}

struct Translated {
    PPCContext ctx{};
    int64_t operator()() {
        uint8_t* base = Base();
        // 0x1F80 is the default MXCSR: exceptions masked, round to nearest, denormals kept. It
        // goes into the context and the register together so the two agree when the translated
        // code starts.
        ctx.fp_control = 0x1F80;
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            // The argument registers are loaded again for every call, because a callee is free to
            // overwrite them and the context is kept from call to call.
            ctx.r1 = kStack, ctx.r3 = kOut, ctx.r4 = kEye, ctx.r5 = kTarget, ctx.r6 = kUp;
            ctx.f1 = kFov, ctx.f2 = kAspect, ctx.f3 = kNear, ctx.f4 = kFar;
            sub_82597610(ctx, base);
            // Makes the compiler assume memory was read here, so the stores of one call can't be
            // dropped in favour of the next call's.
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    }
};

using M = std::array<float, 16>;

// Row-major, for row vectors: v * Product(a, b) applies a first and b second. That fixes the
// argument order wherever matrices are chained below.
M Product(const M& a, const M& b) {
    M out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] =
                a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] + a[4 * i + 3] * b[12 + j];
    return out;
}

struct V3 {
    float x, y, z;
};
V3 Cross(V3 u, V3 v) { return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x}; }
// The z product is added to the sum of x and y. Float addition is not associative, so regrouping
// can change the last bits.
float Dot(V3 u, V3 v) { return u.z * v.z + (u.x * v.x + u.y * v.y); }
// A zero vector comes back as zero rather than being divided by its length, which would give NaN.
// Cross yields such a vector when up and forward are parallel.
V3 Normalise(V3 v) {
    const float s = Dot(v, v);
    if (s == 0) return {0, 0, 0};
    const float k = 1.0f / std::sqrt(s);
    return {v.x * k, v.y * k, v.z * k};
}

// The same steps in host floats, the matrices read from and written to the
// guest image as the translated form does.
struct Reference {
    // Inputs are loaded inside the loop, so each reference call pays for its byte-swapped loads
    // and stores as the translated call does.
    int64_t operator()() {
        uint8_t* base = Base();
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            auto f = [&](uint32_t at) { return guest::load_be<float>(base, at); };
            const V3 eye{f(kEye), f(kEye + 4), f(kEye + 8)}, target{f(kTarget), f(kTarget + 4), f(kTarget + 8)},
                up{f(kUp), f(kUp + 4), f(kUp + 8)};
            const V3 forward = Normalise({target.x - eye.x, target.y - eye.y, target.z - eye.z});
            // Up x forward makes a left-handed basis in which view z grows along the look. With
            // these inputs forward runs along (-17, -2, 70), so right runs along (70, 0, 17).
            const V3 right = Normalise(Cross(up, forward));
            // Forward and right are unit length and perpendicular, so their cross product is
            // already unit length and needs no Normalise.
            const V3 u = Cross(forward, right);
            // The basis vectors stand in the columns and the translation in the last row, as row
            // vectors need. The negated dot products carry the eye to the origin.
            const M view = {right.x, u.x, forward.x, 0, right.y,          u.y,          forward.y,          0,
                            right.z, u.z, forward.z, 0, -Dot(right, eye), -Dot(u, eye), -Dot(forward, eye), 1};
            // With a field of view of 1.1, ys is 1 / tan(0.55), about 1.631, and dividing by the
            // aspect of 16/9 gives an x scale of about 0.917.
            const float ys = 1.0f / std::tan(kFov * f(sc::words::kHalf)), d = kFar - kNear;
            // Depth maps to 0 at kNear and 1 at kFar after the divide by w, which is view z: at z
            // = 2000 the third component is 2000 * (2000 - 0.5) / 1999.5 = 2000, and w is 2000
            // too.
            const M projection = {ys / kAspect, 0, 0, 0, 0, ys, 0, 0, 0, 0, kFar / d, 1, 0, 0, -(kNear * kFar / d), 0};
            M post;
            for (uint32_t e = 0; e < 16; ++e) post[e] = f(sc::words::kPostProjection + 4 * e);
            const M out = Product(Product(view, projection), post);
            for (uint32_t e = 0; e < 16; ++e) guest::store_be<float>(base, kOut + 4 * e, out[e]);
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    }
};

void BM_SetPerspectiveLookAt_TranslatedAgainstHostReference(benchmark::State& state) {
    Translated translated;
    Reference reference;
    bench_support::MeasurePair(state, kRounds, translated, reference);
}
// The repetition comes from kRounds and kCallsPerRound, so the library is held to a single
// iteration.
BENCHMARK(BM_SetPerspectiveLookAt_TranslatedAgainstHostReference)->Iterations(1);

// ---- SceneCamera::Prepare ----
//
// The light view of a camera over a floor (every far corner pulled in), as
// the scene's draw step asks for it three times a frame: the translated
// function through its draw-step override, against a host float reference of
// the same steps (the frustum's eight corners, the probe and pull-in, the
// light basis, the box, the apex and tangents, the margin and the six
// products) on host arrays. The point list's block comes from a stand-in
// title heap that hands out one 128-byte block and takes it back.

namespace prepare_bench {

namespace lf = scene_camera_light;
using Vec = std::array<float, 4>;
using Mat = std::array<float, 16>;

constexpr uint32_t kCamera = 0x40100000u;
constexpr uint32_t kPrepareOut = 0x40200000u;
constexpr uint32_t kLight = 0x40300000u;
constexpr uint32_t kBlock = 0x40400000u;
constexpr int kCalls = 3000;

// Not unit length (about 1.06); HostPrepare normalises it before use.
const Vec kLightDirection = {0.3f, -1.0f, 0.2f, 0.0f};
// These go to both sides: as float arguments to the translated call and directly into HostPrepare.
// Here the apex distance is max(60 * 0.5, 5) = 30.
constexpr float kCeiling = 30.0f, kFloor = 0.0f, kShadow = 60.0f, kMinApex = 5.0f, kApexFactor = 0.5f;

// Builds the one view matrix both sides use: PrepareWorld copies it into guest memory and
// HostCamera holds it. The forward axis comes out near (0, -0.766, 0.643), and the last row near
// (0, -6.43, 7.66).
Mat CameraView() {
    // The eye 10 above the floor looking down at about 50 degrees.
    const Vec eye = {0.0f, 10.0f, 0.0f, 1.0f}, target = {0.0f, 0.0f, 8.4f, 1.0f};
    auto normal = [](Vec x) {
        const float l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        return Vec{x[0] / l, x[1] / l, x[2] / l, 0.0f};
    };
    const Vec f = normal({target[0] - eye[0], target[1] - eye[1], target[2] - eye[2], 0.0f});
    const Vec r = normal({f[2], 0.0f, -f[0], 0.0f});  // (0, 1, 0) x f
    const Vec u = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0], 0.0f};
    auto dot = [&](Vec a) { return a[0] * eye[0] + a[1] * eye[1] + a[2] * eye[2]; };
    return {r[0], u[0], f[0], 0.0f, r[1], u[1], f[1], 0.0f, r[2], u[2], f[2], 0.0f, -dot(r), -dot(u), -dot(f), 1.0f};
}

// The title's heap as one block: operator new answers it, operator delete
// takes it back.
void NewBlock(PPCContext& ctx, uint8_t*) { ctx.r3 = kBlock; }
// Nothing to free, since NewBlock answers the same address each time. The pair can stand in for a
// heap while no more than one block is alive.
void DeleteBlock(PPCContext&, uint8_t*) {}

// Owns the guest memory for Prepare and keeps the two heap bodies bound for as long as it lives,
// so it must outlive every translated call made with its base.
class PrepareWorld {
public:
    PrepareWorld() {
        uint8_t* base = window_->base();
        auto put = [&](uint32_t at, float value) { guest::store_be<float>(base, at, value); };
        put(lf::kOne, 1.0f);
        put(lf::kZero, 0.0f);
        // HostPrepare writes the numbers of this group (-0.5, 1.5, -1 and 0.5) as literals in its
        // last matrices. Changing one here without the other makes the two sides compute different
        // results.
        put(lf::kAxisFactor, 1.0f);
        put(lf::kHalf, 0.5f);
        put(lf::kAxisOffsetY, -0.5f);
        put(lf::kAxisOffsetZ, 1.5f);
        put(lf::kWidthFactor, -1.0f);
        put(lf::kDepthOffset, 0.5f);
        // The running maximum starts at the lowest finite float and the minimum at the highest, so
        // the first point replaces both.
        put(scene_camera::words::kBoxMaxStart, -3.4028235e38f);
        put(scene_camera::words::kBoxMinStart, 3.4028235e38f);
        put(scene_camera::words::kLineEpsilon, 1.0e-6f);
        for (uint32_t e = 0; e < 16; ++e) put(lf::kPostProjection + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
        const Mat view = CameraView();
        for (uint32_t e = 0; e < 16; ++e) put(kCamera + lf::kCameraView + 4 * e, view[e]);
        // The same five values are the defaults of HostCamera and must be changed together with
        // them.
        put(kCamera + lf::kCameraFieldOfView, 1.0f);
        put(kCamera + lf::kCameraWidth, 640.0f);
        put(kCamera + lf::kCameraHeight, 480.0f);
        put(kCamera + lf::kCameraClipA, 1.0f);
        put(kCamera + lf::kCameraClipB, 200.0f);
        for (uint32_t i = 0; i < 4; ++i) put(kLight + 4 * i, kLightDirection[i]);
        guest::BindBody(lf::kOperatorNew, &NewBlock);
        guest::BindBody(lf::kOperatorDelete, &DeleteBlock);
    }
    ~PrepareWorld() {
        guest::UnbindBody(lf::kOperatorNew);
        guest::UnbindBody(lf::kOperatorDelete);
    }
    uint8_t* base() const { return window_->base(); }

private:
    std::unique_ptr<kivo::memory::GuestWindow> window_ = kivo::memory::GuestWindow::Create();
};

// The host reference: the same steps in host floats.
float At(const Mat& m, int i, int j) { return m[4 * i + j]; }
// Adds the z and w products as one pair and the x and y products as another. Times groups its sums
// the same way; the grouping decides how the result rounds.
Mat Product(const Mat& a, const Mat& b) {
    Mat out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = (At(a, i, 2) * At(b, 2, j) + At(a, i, 3) * At(b, 3, j)) +
                             (At(a, i, 0) * At(b, 0, j) + At(a, i, 1) * At(b, 1, j));
    return out;
}
Vec Times(const Vec& v, const Mat& m) {
    Vec out;
    for (int j = 0; j < 4; ++j)
        out[j] = (v[2] * At(m, 2, j) + v[3] * At(m, 3, j)) + (v[0] * At(m, 0, j) + v[1] * At(m, 1, j));
    return out;
}
float Dot3(const Vec& u, const Vec& v) { return u[2] * v[2] + (u[0] * v[0] + u[1] * v[1]); }
Vec Cross(const Vec& u, const Vec& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0], 0.0f};
}
// After 1 / sqrt(s), one Newton step refines the reciprocal root. For s = 4 a guess of 0.49 would
// become 0.49 + 0.49 * 0.0198, about 0.4997. The w component is scaled too, and a zero x, y, z
// gives all zeros.
Vec Normalise(const Vec& v) {
    const float s = Dot3(v, v);
    if (s == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    const float y0 = 1.0f / std::sqrt(s);
    const float y1 = y0 - y0 * ((y0 * y0) * (0.5f * s) - 0.5f);
    return {v[0] * y1, v[1] * y1, v[2] * y1, v[3] * y1};
}
Mat Inverse(const Mat& m) {
    // Cofactors over the determinant.
    float inv[16];
    const float* a = m.data();
    // Each entry of inv is a cofactor already put in its transposed place, so out needs just the
    // scale by the determinant.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // The first row of the matrix times the first column of inv is the determinant; det holds its
    // reciprocal, so the matrix must be invertible.
    const float det = 1.0f / (a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12]);
    Mat out;
    for (int e = 0; e < 16; ++e) out[e] = inv[e] * det;
    return out;
}
// Finds the point on three planes n.x + d = 0 by Cramer's rule. For x = 2, y = 3, z = 4 the fourth
// components are -2, -3, -4, the determinant is 1 and k is -1, which gives (2, 3, 4).
bool IntersectThree(const Vec& p1, const Vec& p2, const Vec& p3, Vec& out) {
    const Vec c23 = Cross(p2, p3), c31 = Cross(p3, p1), c12 = Cross(p1, p2);
    const float det = Dot3(p1, c23);
    // Zero, denormal, infinite and NaN determinants are all refused, and out is left as the caller
    // set it.
    if (!std::isnormal(det)) return false;
    const float k = -(1.0f / det);
    for (int i = 0; i < 3; ++i) out[i] = k * ((p1[3] * c23[i] + p2[3] * c31[i]) + p3[3] * c12[i]);
    out[3] = 1.0f;
    return true;
}
// Meets the plane with the endless line through q and p, so the hit may lie beyond p or behind q.
// From q = (0, 10, 0) towards p = (0, 5, 0) with the plane y = 0: dist is 10, den is -1, t is 10,
// and the hit is (0, 0, 0).
bool IntersectLine(const Vec& plane, const Vec& p, const Vec& q, Vec& out) {
    const float dist = std::fma(q[0], plane[0], std::fma(q[2], plane[2], q[1] * plane[1])) + plane[3];
    const Vec dir = Normalise({p[0] - q[0], p[1] - q[1], p[2] - q[2], 0.0f});
    const float den = Dot3(dir, plane);
    // Refuses a line parallel to the plane, and also p equal to q, since Normalise then returns
    // zero. In both cases out is not written.
    if (std::fabs(den) < 1.0e-6f) return false;
    const float t = -dist / den;
    out = {q[0] + t * dir[0], q[1] + t * dir[1], q[2] + t * dir[2], 1.0f};
    return true;
}

struct HostCamera {
    Mat view = CameraView();
    float fov = 1.0f, width = 640.0f, height = 480.0f, clip_a = 1.0f, clip_b = 200.0f;
};

// Works in the camera's view space, going to world space for the floor and ceiling tests, then
// through the light's space to a matrix that takes world positions to the light's output.
Mat HostPrepare(const HostCamera& cam, const Vec& light_in, const Mat& post) {
    const Vec light = Normalise(light_in);
    // The two clip distances may come in either order, and the far one is capped by the shadow
    // distance. Here that leaves 1 and min(200, 60) = 60.
    const float near_distance = cam.clip_b < cam.clip_a ? cam.clip_b : cam.clip_a;
    const float far_camera = cam.clip_b < cam.clip_a ? cam.clip_a : cam.clip_b;
    const float far_distance = kShadow > far_camera ? far_camera : kShadow;
    // The perspective and its frustum's corners.
    const float ys = 1.0f / static_cast<float>(std::tan(static_cast<double>(cam.fov * 0.5f)));
    const float xs = ys / (cam.width / cam.height);
    const float d = far_distance - near_distance;
    Mat p{};
    p[0] = xs, p[5] = ys, p[10] = far_distance / d, p[11] = 1.0f, p[14] = -(near_distance * far_distance / d);
    Vec planes[6];
    // Takes the frustum planes from the projection's columns: w - column j goes to plane 2j and w
    // + column j to plane 2j + 1. A point inside has a positive value for each, and plane 4 is the
    // far one.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            planes[2 * j][i] = At(p, i, 3) - At(p, i, j);
            planes[2 * j + 1][i] = At(p, i, 3) + At(p, i, j);
        }
    for (Vec& pl : planes) {
        const float k = 1.0f / std::sqrt(std::fma(pl[1], pl[1], std::fma(pl[2], pl[2], pl[0] * pl[0])));
        for (float& c : pl) c *= k;
    }
    Vec corners[8];
    // The bits of c choose the planes: bit 0 the depth plane, bit 1 the vertical side, bit 2 the
    // horizontal side. Corner 5 (binary 101) joins planes 4, 2 and 0.
    for (int c = 0; c < 8; ++c) {
        corners[c] = {0.0f, 0.0f, 0.0f, 1.0f};
        IntersectThree(planes[(c & 1) ? 4 : 5], planes[(c & 2) ? 3 : 2], planes[(c & 4) ? 0 : 1], corners[c]);
    }
    Vec nears[4], fars[4];
    // Even corners are near and odd ones far, so nears[c] and fars[c] lie on the same pair of side
    // planes and are the two ends of one frustum edge.
    for (int c = 0; c < 4; ++c) nears[c] = corners[2 * c], fars[c] = corners[2 * c + 1];
    // The eye, the planes, the probe and the pull-in.
    const Mat vinv = Inverse(cam.view);
    // The view space origin taken back to world space is the eye, (0, 10, 0) here.
    const Vec eye = Times({0.0f, 0.0f, 0.0f, 1.0f}, vinv);
    // Both normals point up, so a plane's value at a point is the height above it: positive over
    // the floor, negative under the ceiling.
    const Vec plane_a = {0.0f, 1.0f, 0.0f, -kFloor}, plane_b = {0.0f, 1.0f, 0.0f, -kCeiling};
    int count_a = 0, count_b = 0;
    for (int c = 0; c < 4; ++c) {
        const Vec nw = Times(nears[c], vinv), fw = Times(fars[c], vinv);
        Vec x;
        // Keeps a hit strictly between the near and far depths. The line is endless, so this is
        // also what rejects hits behind the camera.
        auto within = [&](const Vec& h) {
            const float z = Times(h, cam.view)[2];
            return near_distance < z && z < far_distance;
        };
        // The order of the tests matters: x has a value to check once IntersectLine has returned
        // true. For this camera the upper edges meet the floor at a depth of about 24.1 and the
        // lower ones at about 8.95, both inside 1 to 60, so count_a reaches 4.
        if (Dot3(nw, plane_a) + plane_a[3] > 0.0f && IntersectLine(plane_a, fw, eye, x) && within(x)) ++count_a;
        if (Dot3(nw, plane_b) + plane_b[3] < 0.0f && IntersectLine(plane_b, fw, eye, x) && within(x)) ++count_b;
    }
    // A plane is used when all four edges meet it, with the floor taking precedence over the
    // ceiling. With three hits or fewer on both, the far corners stay where they are.
    const Vec* pull = count_a == 4 ? &plane_a : count_b == 4 ? &plane_b : nullptr;
    if (pull != nullptr)
        for (Vec& f : fars) {
            Vec x;
            // The hit is in world space while fars holds view space points, so it is taken back
            // through the view before it replaces the corner.
            if (IntersectLine(*pull, Times(f, vinv), eye, x)) f = Times(x, cam.view);
        }
    // The light basis, the points and their box.
    Mat rotation = cam.view;
    // The light is a direction, so the view's rotation applies to it and the translation must not.
    rotation[12] = rotation[13] = rotation[14] = 0.0f, rotation[15] = 1.0f;
    const Vec lv = Times(light, rotation);
    const Vec a = Normalise(Cross(lv, {0.0f, 0.0f, 1.0f, 0.0f}));
    const Vec c = Normalise(Cross(lv, a));
    Mat lrot{};
    // The axes stand in the columns, so Times(q, lrot) gives q's coordinates along a, the light
    // and c. The light itself runs along y.
    for (int i = 0; i < 3; ++i) lrot[4 * i] = a[i], lrot[4 * i + 1] = lv[i], lrot[4 * i + 2] = c[i];
    lrot[15] = 1.0f;
    std::vector<Vec> points;  // the title's vector, on the host heap
    for (const Vec& q : nears) points.push_back(Times(q, lrot));
    for (const Vec& q : fars) points.push_back(Times(q, lrot));
    Vec lo = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 1.0f},
        hi = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 1.0f};
    for (const Vec& q : points)
        for (int i = 0; i < 3; ++i) lo[i] = lo[i] < q[i] ? lo[i] : q[i], hi[i] = q[i] < hi[i] ? hi[i] : q[i];
    // The apex, the tangents and the margin.
    const float cx = (lo[0] + hi[0]) * 0.5f, cy = (lo[1] + hi[1]) * 0.5f;
    // The apex stands n before the box's lowest z, which puts every point at a depth of at least
    // n. As n is never below kMinApex, the reciprocal taken for each point stays finite.
    const float n = far_distance * kApexFactor > kMinApex ? far_distance * kApexFactor : kMinApex;
    const float z0 = lo[2] - n;
    float tx = 0.0f, ty = 0.0f, f = 0.0f;
    for (const Vec& q : points) {
        const float z = q[2] - z0, r = 1.0f / z;
        // Keeps the widest tangent seen from the apex: a point 6 to the side at depth 40 asks for
        // 0.15. The absolute value covers both sides, and f ends as the greatest depth.
        tx = std::max(tx, std::fabs((q[0] - cx) * r));
        ty = std::max(ty, std::fabs((q[1] - cy) * r));
        f = std::max(f, z);
    }
    Mat t{};
    t[0] = t[5] = t[10] = t[15] = 1.0f, t[12] = -cx, t[13] = -cy, t[14] = -z0;
    Mat m = Product(lrot, t);
    const Vec a0 = Times({cx, cy, z0, 1.0f}, Inverse(m));
    const Vec a1 = {a0[0] + n * c[0], a0[1] + n * c[1], a0[2] + n * c[2], 1.0f};
    const Vec b1 = {a1[0] + light[0], a1[1] + light[1], a1[2] + light[2], 1.0f};
    for (const Vec* plane : {&plane_b, &plane_a}) {
        Vec x;
        if (!IntersectLine(*plane, b1, a1, x)) continue;
        const Vec dd = {x[0] - a1[0], x[1] - a1[1], x[2] - a1[2], 1.0f};
        // The margin can widen ty but not narrow it, so the points measured above stay covered.
        ty = std::max(ty, std::sqrt(Dot3(dd, dd)) / n);
    }
    // The perspective, the axis exchange and the range.
    Mat w{};
    // Scales the widest point to 1 in x and y, and maps depth n to 0 and f to 1 after the divide
    // by w.
    w[0] = 1.0f / tx, w[5] = 1.0f / ty, w[10] = f / (f - n), w[11] = 1.0f, w[14] = (n * f) / (n - f);
    m = Product(m, w);
    Mat r{}, s{};
    // Together r and s swap the y and z axes: (x, y, z, w) becomes (x, 0.5w - z, 0.5y + 1.25w, w).
    r[0] = 1.0f, r[6] = 1.0f, r[9] = 1.0f, r[13] = -0.5f, r[14] = 1.5f, r[15] = 1.0f;
    s[0] = 1.0f, s[5] = -1.0f, s[10] = 0.5f, s[14] = 0.5f, s[15] = 1.0f;
    m = Product(m, Product(r, s));
    return Product(Product(cam.view, m), post);
}

void BM_Prepare(benchmark::State& state) {
    const bool against_host = state.range(0) != 0;
    PrepareWorld world;
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    // Used in both modes: as the translated side against the host, and as both sides when the
    // native flag is compared.
    auto translated = [&] {
        for (int call = 0; call < kCalls; ++call) {
            ctx.r1 = 0x7000FF00u;
            ctx.r3 = kPrepareOut;
            ctx.r4 = kCamera;
            ctx.r5 = kLight;
            ctx.f1 = kCeiling;
            ctx.f2 = kFloor;
            ctx.f3 = kShadow;
            ctx.f4 = kMinApex;
            ctx.f5 = kApexFactor;
            sub_82598768(ctx, world.base());
        }
        return static_cast<int64_t>(kCalls);
    };
    if (!against_host) {
        // The math library's natives off against on, both translated bodies.
        auto& flag = FLAGS_native_matrix_math_storage_();
        // The flag is shared state outside this function, so its value is kept and put back for
        // whatever runs afterwards.
        const bool saved = flag.get();
        auto with = [&](bool native) {
            // The inner lambda copies native because it is called after with has returned, when
            // the parameter no longer exists. It sets the flag on each run, so either side can
            // follow the other.
            return [&, native] {
                flag.set(native);
                return translated();
            };
        };
        bench_support::MeasurePair(state, 7, with(true), with(false));
        flag.set(saved);
        return;
    }
    const HostCamera camera;
    Mat post{};
    // The identity, matching the post-projection PrepareWorld stores for the translated side.
    post[0] = post[5] = post[10] = post[15] = 1.0f;
    Mat sink{};
    auto host = [&] {
        for (int call = 0; call < kCalls; ++call) {
            sink = HostPrepare(camera, kLightDirection, post);
            // Marks the result as used; without it the compiler could drop host work whose result
            // nobody reads.
            benchmark::DoNotOptimize(sink);
        }
        return static_cast<int64_t>(kCalls);
    };
    bench_support::MeasurePair(state, 7, translated, host);
}
// Argument 1: translated against the host reference; 0: the translated body
// with the math library's natives on against off.
BENCHMARK(BM_Prepare)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace prepare_bench

}  // namespace
