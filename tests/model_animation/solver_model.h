// A host model of the solver nodes written from their description: plain
// single-precision host arithmetic (fmaf for each fused step) over the words
// of a guest image, the math library's natives for the products, inverses,
// rotations and transforms the solvers call, the runtime's native atan2 and
// acos, and the shared series of the title's sine and cosine. Scratch
// matrices live at `scratch` in the model's image.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#include "c_runtime/trig_functions.h"
#include "matrix_math/angle_series.h"
#include "matrix_math/inverse.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "records/skeleton.h"
#include "support/guest_image.h"

namespace solver_model {

namespace sk = skeleton;
using test_support::GuestImage;

// An index other than 0, 1 or 2 selects w; there is no range check.
struct V4 {
    float x = 0, y = 0, z = 0, w = 0;
    float& operator[](int k) { return k == 0 ? x : k == 1 ? y : k == 2 ? z : w; }
    float operator[](int k) const { return k == 0 ? x : k == 1 ? y : k == 2 ? z : w; }
};

// LookAt and TwoBone are the two entry points: each takes a skeleton address and a node index, and
// rewrites node matrices in place. Both bring the goal into a local frame with an inverse, aim the
// x axis at it, correct the roll with Twist and multiply the frame back in. Matrices are rows of
// four floats with the translation at byte 48, and products read left to right, so the left factor
// applies first. Methods are const because their results go into the image, not into the model.
class Model {
public:
    Model(const GuestImage& image, uint32_t scratch) : image_(image), scratch_(scratch) {}

    float K(uint32_t address) const { return image_.Read<float>(address); }
    V4 Read(uint32_t a) const { return {K(a), K(a + 4), K(a + 8), K(a + 12)}; }
    void Write(uint32_t a, V4 v) const {
        for (int k = 0; k < 4; ++k) image_.Write<float>(a + 4 * k, v[k]);
    }
    float C0() const { return K(sk::kZeroWord); }
    float C1() const { return K(sk::kOneWord); }
    float Epsilon() const { return K(sk::kEpsilon); }

    // The processor's root: a value below zero gives its default NaN
    // (0x7FC00000), where the host's is negative.
    static float Sqrt(float x) { return x < 0.0f ? std::bit_cast<float>(0x7FC00000u) : std::sqrt(x); }
    // The x product is rounded on its own and then y and z are fused in that order; another order
    // can change the last bit.
    static float Dot3(V4 a, V4 b) { return std::fmaf(a.z, b.z, std::fmaf(a.y, b.y, a.x * b.x)); }
    // v times the estimate 1 / sqrt(d) refined once; a d of zero leaves v.
    static V4 Normalise(V4 v, float d) {
        // The caller passes d as the squared length of v. The two lines below the root are one
        // Newton step, r + r * (0.5 - 0.5 * d * r * r): for d = 4, r is 0.5, the correction is 0
        // and v is halved. The w component passes through unscaled.
        if (d == 0.0f) return v;
        float r = 1.0f / std::sqrt(d);
        r = std::fmaf(r, -std::fmaf(0.5f * d, r * r, -0.5f), r);
        return {v.x * r, v.y * r, v.z * r, v.w};
    }
    // Keeps a cosine that rounding pushed out of range usable for an arc cosine. A NaN fails both
    // comparisons and comes out unchanged.
    float Clamp(float c) const {
        if (c < K(sk::kCosineLow)) c = K(sk::kCosineLow);
        if (c > C1()) c = C1();
        return c;
    }

    // The comparisons are strict, so a tie goes to the later axis: (1, 1, 0) gives 1 and (1, 1, 1)
    // gives 2.
    static int LargestAxis(V4 v) {
        const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
        if (ax > ay) return ax > az ? 0 : 2;
        return ay > az ? 1 : 2;
    }
    // | |e| - c1 |, the value AreParallel holds against the tolerance.
    float ParallelGap(V4 a, V4 b) const {
        // The absolute value makes opposite vectors count as parallel. A zero vector stays zero
        // through Normalise, so e is 0 and the gap is the whole of C1.
        const float e = std::fabs(Dot3(Normalise(a, Dot3(a, a)), Normalise(b, Dot3(b, b))));
        return e <= C1() ? C1() - e : e - C1();
    }
    bool AreParallel(V4 a, V4 b, float tolerance) const { return ParallelGap(a, b) <= tolerance; }

    // Brings an angle to within about half a turn of zero by subtracting the nearest whole number
    // of turns. Adding pi with the angle's own sign makes the truncation below round to nearest:
    // with 1 / (2 pi) and 2 pi in the two words, 4 gives t = 1.137, one turn, and a result of
    // -2.283.
    float Wrap(float angle) const {
        const float pi = std::copysign(std::bit_cast<float>(sk::kPiBits), angle);
        const float t = (angle + pi) * K(sk::kTurnsPerRadian);
        int32_t turns;
        // A cast of NaN or of a value beyond int32_t is undefined in C++, so those cases are given
        // fixed results first. The upper test uses 2^31 because INT32_MAX has no exact float.
        if (std::isnan(t)) turns = INT32_MIN;
        else if (t >= 2147483648.0f) turns = INT32_MAX;
        else if (t <= -2147483648.0f) turns = INT32_MIN;
        else turns = static_cast<int32_t>(t);
        return -std::fmaf(static_cast<float>(turns), K(sk::kFullTurn), -angle);
    }
    // The title's series of a wrapped x. The cosine is summed here as
    // C0. + (C1. + C2.), the shared helper's order; the solvers sum
    // (C2. + C1.) + C0., which gives the same word, a sum of two singles
    // being the same either way round and every NaN among them one and the
    // same (x's, or the default one).
    matrix_math::SineCosine Series(float x) const { return matrix_math::SeriesOfReduced(image_.base(), x); }

    // Builds the quaternion (axis * sine, cosine) of the scaled angle. The axis need not be unit
    // length, but one whose squared length is at most Epsilon has no usable direction and gives
    // the identity.
    V4 AxisAngle(V4 axis, float angle) const {
        const float length = Dot3(axis, axis);
        if (length <= Epsilon()) return {C0(), C0(), C0(), C1()};
        const V4 n = Normalise(axis, length);
        // The scaling comes before the wrap, since the series needs its own argument reduced, not
        // the full angle.
        const float x = Wrap(angle * K(sk::kHalfAngle));
        const matrix_math::SineCosine sc = Series(x);
        return {n.x * sc.sine, n.y * sc.sine, n.z * sc.sine, sc.cosine};
    }

    // The quaternion that turns the direction of a onto that of b, about their cross product. If
    // the product of the lengths is negligible, the division for the cosine would be meaningless
    // and the identity is returned.
    V4 Between(V4 a, V4 b) const {
        const V4 identity{C0(), C0(), C0(), C1()};
        const float m = std::sqrt(Dot3(a, a)) * std::sqrt(Dot3(b, b));
        if (std::fabs(m) <= Epsilon()) return identity;
        const float cosine = Clamp(Dot3(a, b) / m);
        const float angle = static_cast<float>(c_runtime::Acos(cosine));
        V4 axis{std::fmaf(a.y, b.z, -(a.z * b.y)), std::fmaf(a.z, b.x, -(a.x * b.z)),
                std::fmaf(a.x, b.y, -(a.y * b.x)), C0()};
        // Opposite vectors have a real angle but a vanishing cross product, so a perpendicular of
        // a is built instead. For a = (0, 0, 2), i is 2 and j is 0, which gives (2, 0, 0).
        // Starting from the largest component keeps the new axis from being short. Parallel
        // vectors have angle 0, skip this and get the identity from AxisAngle.
        if (angle > 0.0f && std::sqrt(Dot3(axis, axis)) < Epsilon()) {
            const int i = LargestAxis(a), j = (i + 1) % 3, k = (i + 2) % 3;
            axis[i] = -a[j];
            axis[j] = a[i];
            axis[k] = C0();
        }
        return AxisAngle(axis, angle);
    }

    using Matrix = std::array<float, 16>;
    // A rotation about b that brings the part of a perpendicular to b onto the matching part of e,
    // followed by a further turn of angle about b. With b zero, or e parallel to b, there is no
    // side direction to match and only the further turn remains.
    Matrix Twist(V4 a, V4 b, V4 e, float angle) const {
        V4 q1{C0(), C0(), C0(), C1()};
        const float bb = Dot3(b, b);
        if (bb != 0.0f && !AreParallel(e, b, Epsilon())) {
            const float reciprocal = C1() / bb;
            // Removes from v its component along b, v - b * (v.b / b.b); b need not be unit
            // length.
            auto perpendicular = [&](V4 v) {
                const float t = Dot3(v, b) * reciprocal;
                V4 out{};
                for (int k = 0; k < 3; ++k) out[k] = -std::fmaf(b[k], t, -v[k]);
                out.w = C0();
                return out;
            };
            const V4 a2 = perpendicular(a), e2 = perpendicular(e);
            // g is the cosine between the two perpendicular parts plus one, so it nears 0 as they
            // become opposite. Rounding can take it just below 0, hence the sign flip.
            float g = Dot3(a2, e2) / (std::sqrt(Dot3(e2, e2)) * std::sqrt(Dot3(a2, a2))) + C1();
            if (g < C0()) g = -g;
            const double spread = std::bit_cast<double>(image_.Read<uint64_t>(sk::kTwistSpread));
            // For nearly opposite parts the cross product is too short to give a reliable axis, so
            // a half turn about b itself is used. The comparison is made in double, and a NaN g
            // fails it and takes the half turn as well.
            q1 = g >= spread ? Between(a2, e2) : AxisAngle(b, K(sk::kHalfTurn));
        }
        const V4 q2 = AxisAngle(b, angle);
        // The quaternion product q1 * q2, written out; the grouping of the sums fixes the
        // rounding.
        const float x = (q1.w * q2.x + q1.x * q2.w) + q1.y * q2.z - q1.z * q2.y;
        const float y = (q1.w * q2.y + q1.y * q2.w) + q1.z * q2.x - q1.x * q2.z;
        const float z = (q1.w * q2.z + q1.z * q2.w) + q1.x * q2.y - q1.y * q2.x;
        const float w = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
        const float one = C1(), zero = C0();
        // Laid out for row vectors, so the first row is where the x axis goes: q = (0, 0, 0.7071,
        // 0.7071), a quarter turn about z, gives (0, 1, 0) there.
        return {one - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), zero,
                2 * (x * y - z * w), one - 2 * (x * x + z * z), 2 * (y * z + x * w), zero,
                2 * (x * z + y * w), 2 * (y * z - x * w), one - 2 * (x * x + y * y), zero,
                zero, zero, zero, one};
    }

    void WriteMatrix(uint32_t at, const Matrix& m) const {
        for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(at + 4 * k, m[k]);
    }
    void Identity(uint32_t at) const {
        // Words 0, 5, 10 and 15 are the diagonal.
        for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(at + 4 * k, k % 5 == 0 ? C1() : C0());
    }
    void OriginRow(uint32_t at) const { Write(at + 48, {C0(), C0(), C0(), C1()}); }

    // out = identity x Ry(-pitch) x Rz(yaw), x axis along d.
    void AimX(uint32_t out, V4 d) const {
        // Pitch is the elevation of d above the xy plane and yaw its heading within it, so the
        // length of d does not matter.
        const float pitch = static_cast<float>(c_runtime::Atan2(d.z, std::sqrt(std::fmaf(d.x, d.x, d.y * d.y))));
        const float yaw = static_cast<float>(c_runtime::Atan2(d.y, d.x));
        // The rotation routines take the address of their angle, so both angles go through
        // scratch, in separate words.
        image_.Write<float>(scratch_ + kAngles, -pitch);
        image_.Write<float>(scratch_ + kAngles + 4, yaw);
        Identity(out);
        matrix_math::RotateY(image_.base(), out, out, scratch_ + kAngles, scratch_ + kRotationScratch);
        matrix_math::RotateZ(image_.base(), out, out, scratch_ + kAngles + 4, scratch_ + kRotationScratch);
        OriginRow(out);
    }

    // out = identity x Rx(-pitch) x Ry(yaw), z axis along d.
    void AimZ(uint32_t out, V4 d) const {
        // The same scheme as AimX with y as the elevation over the xz plane.
        const float pitch = static_cast<float>(c_runtime::Atan2(d.y, std::sqrt(std::fmaf(d.x, d.x, d.z * d.z))));
        const float yaw = static_cast<float>(c_runtime::Atan2(d.x, d.z));
        image_.Write<float>(scratch_ + kAngles, -pitch);
        image_.Write<float>(scratch_ + kAngles + 4, yaw);
        Identity(out);
        matrix_math::RotateX(image_.base(), out, out, scratch_ + kAngles, scratch_ + kRotationScratch);
        matrix_math::RotateY(image_.base(), out, out, scratch_ + kAngles + 4, scratch_ + kRotationScratch);
        OriginRow(out);
    }

    // The two-bone step: false when the target is out of reach (nothing
    // written but the aim).
    bool TwoBones(uint32_t aim, uint32_t upper, uint32_t lower, V4 d, float l1, float l2) const {
        AimX(aim, d);
        const float D = std::sqrt(Dot3(d, d));
        // A target exactly at full stretch also counts as out of reach. The caller must therefore
        // have filled upper and lower with a usable straight pose beforehand.
        if (l1 + l2 <= D) return false;
        const float h = K(sk::kUpY);
        // Law of cosines for the triangle l1, l2, D, with h as the factor 2 of its denominator.
        // For l1 = 3, l2 = 4, D = 5 and h = 2, cos_a is 18 / 30 = 0.6 and cos_b is 0. A target too
        // close to form a triangle is handled by the clamp.
        const float cos_a = Clamp((l1 * l1 - l2 * l2 + D * D) / (D * l1 * h));
        const float cos_b = Clamp((l1 * l1 + l2 * l2 - D * D) / (l2 * l1 * h));
        const float sin_a = Sqrt(-std::fmaf(cos_a, cos_a, -C1()));
        const float sin_b = Sqrt(-std::fmaf(cos_b, cos_b, -C1()));
        // Only the upper left two by two block is written, a turn about z; the other words must
        // already be set.
        image_.Write<float>(upper + 0, cos_a);
        image_.Write<float>(upper + 4, sin_a);
        image_.Write<float>(upper + 16, -sin_a);
        image_.Write<float>(upper + 20, cos_a);
        // b is the inner angle at the joint, so the lower bone turns by b plus half a turn. In the
        // 3, 4, 5 case the upper bone ends at (1.8, 2.4) and the lower adds (3.2, -2.4), which
        // lands on (5, 0).
        image_.Write<float>(lower + 0, -cos_b);
        image_.Write<float>(lower + 4, -sin_b);
        image_.Write<float>(lower + 16, sin_b);
        image_.Write<float>(lower + 20, -cos_b);
        return true;
    }

    // The skeleton's words.
    int32_t Int(uint32_t a) const { return image_.Read<int32_t>(a); }
    // Node, M and P follow a table pointer held in the skeleton and do not check the index; test
    // it with Valid first.
    uint32_t Node(uint32_t s, int32_t i) const { return image_.Read<uint32_t>(s + sk::kNodes) + sk::kNodeSize * i; }
    uint32_t M(uint32_t s, int32_t i) const { return image_.Read<uint32_t>(s + sk::kMatrices) + sk::kMatrixSize * i; }
    uint32_t P(uint32_t s, int32_t i) const { return image_.Read<uint32_t>(s + sk::kPoses) + sk::kPoseSize * i; }
    int32_t N(uint32_t s) const { return Int(image_.Read<uint32_t>(s + sk::kHeader) + sk::kDataNodeCount); }
    // A negative index fails here, so links to a parent, target or source can use one to mean
    // none.
    bool Valid(uint32_t s, int32_t i) const { return i >= 0 && i < N(s); }
    // Copies three raw words, which keeps their exact bits, into the translation row and leaves
    // its w alone.
    void Position(uint32_t to, uint32_t from) const {
        for (uint32_t k = 0; k < 12; k += 4) image_.Write<uint32_t>(to + 48 + k, image_.Read<uint32_t>(from + k));
    }
    // Each guard bit marks one vector as initialised, so a vector whose bit is already set keeps
    // the value in the image.
    void SetUpStatics() const {
        const uint32_t guard = image_.Read<uint32_t>(sk::kLookAtStatics);
        if ((guard & 1) == 0) Write(sk::kLookAtUp, {C0(), K(sk::kUpY), C0(), C1()});
        if ((guard & 2) == 0) Write(sk::kLookAtReference, {C1(), C1(), C0(), C1()});
        image_.Write<uint32_t>(sk::kLookAtStatics, guard | 3);
    }

    // Turns node n so that its x axis points at the target node. The matrices of the parent and
    // the target are read as they stand, so they must be up to date first. An invalid target
    // returns before anything is written.
    void LookAt(uint32_t s, int32_t n) const {
        const int32_t t = Int(Node(s, n) + sk::kNodeTarget), p = Int(Node(s, n) + sk::kNodeParent);
        if (!Valid(s, t)) return;
        const uint32_t w = scratch_ + kW, inverse = scratch_ + kInverse, d = scratch_ + kTarget;
        // w is the node's frame before aiming: its pose position alone, carried through the parent
        // if there is one.
        Identity(w);
        Position(w, P(s, n));
        if (Valid(s, p)) matrix_math::Multiply(image_.base(), w, w, M(s, p));
        matrix_math::Inverse(image_.base(), inverse, w);
        matrix_math::Vec4Transform(image_.base(), d, inverse, M(s, t) + 48);
        AimX(M(s, n), Read(d));
        // Must run before the two vectors are read below, since the first call is what fills them.
        SetUpStatics();
        matrix_math::Vec4Transform(image_.base(), scratch_ + kReference, M(s, n), sk::kLookAtReference);
        // The reference vector has equal x and y. Its x lies along d after the aim and is dropped
        // by Twist, so it is the node's y axis that is rolled towards the up vector.
        WriteMatrix(scratch_ + kTwist, Twist(Read(scratch_ + kReference), Read(d), Read(sk::kLookAtUp), C0()));
        matrix_math::Multiply(image_.base(), M(s, n), M(s, n), scratch_ + kTwist);
        matrix_math::Multiply(image_.base(), M(s, n), M(s, n), w);
    }

    // Solves the chain a, b so that its end reaches c, bending towards the pole. The bone lengths
    // come from the nodes of a and b, but the parent p comes from node n. If any of the three
    // links is invalid, nothing is written.
    void TwoBone(uint32_t s, int32_t n) const {
        const uint32_t r = Node(s, n);
        const int32_t a = Int(r + sk::kNodeChainRoot), b = Int(r + sk::kNodeChainMiddle), c = Int(r + sk::kNodeTarget);
        const int32_t p = Int(r + sk::kNodeParent);
        if (!Valid(s, a) || !Valid(s, b) || !Valid(s, c)) return;
        const float l1 = K(Node(s, a) + sk::kNodeBoneLength), l2 = K(Node(s, b) + sk::kNodeBoneLength);
        const uint32_t w = scratch_ + kW, inverse = scratch_ + kInverse, target = scratch_ + kTwist;
        Identity(M(s, a));
        Position(M(s, a), P(s, a));
        if (Valid(s, p))
            matrix_math::Multiply(image_.base(), w, M(s, a), M(s, p));
        else
            matrix_math::Copy(image_.base(), w, M(s, a));
        Identity(M(s, c));
        const int32_t source = Int(Node(s, c) + sk::kNodePositionSource), pole = Int(Node(s, c) + sk::kNodePoleSource);
        // The target takes its position from the source node's matrix when that link is valid,
        // otherwise from its own pose.
        Position(M(s, c), Valid(s, source) ? M(s, source) + 48 : P(s, c));
        // This updates the pose itself, so the pole position persists; without a valid pole node
        // the one already stored there is used.
        if (Valid(s, pole)) Write(P(s, c) + sk::kPosePole, Read(M(s, pole) + 48));
        matrix_math::Inverse(image_.base(), inverse, w);
        // Row 48 of this product is the target position in the frame of w, which is what the
        // two-bone step needs.
        matrix_math::Multiply(image_.base(), target, M(s, c), inverse);
        const V4 d = Read(target + 48);
        Identity(M(s, b));
        // The middle joint sits at the end of the first bone, l1 along x. This is set first
        // because TwoBones fills in only the bend.
        Write(M(s, b) + 48, {l1, C0(), C0(), C1()});
        // The result can be ignored: when the target is out of reach, both matrices keep their
        // unbent rotation and the chain stretches along the aim.
        TwoBones(scratch_ + kAim, M(s, a), M(s, b), d, l1, l2);
        matrix_math::Multiply(image_.base(), M(s, a), M(s, a), scratch_ + kAim);
        // A point at the end of the first bone, moved one unit along y to give Twist a side
        // direction even when the chain is straight.
        Write(scratch_ + kTarget, {l1, C1(), C0(), C1()});
        matrix_math::Vec4Transform(image_.base(), scratch_ + kReference, M(s, a), scratch_ + kTarget);
        matrix_math::Vec4Transform(image_.base(), scratch_ + kPole, inverse, P(s, c) + sk::kPosePole);
        // Reuses the aim matrix's slot, so the aim must already have been multiplied in.
        WriteMatrix(scratch_ + kAim, Twist(Read(scratch_ + kReference), d, Read(scratch_ + kPole), C0()));
        matrix_math::Multiply(image_.base(), M(s, a), M(s, a), scratch_ + kAim);
        matrix_math::Multiply(image_.base(), M(s, a), M(s, a), w);
        // b is relative to a, so this comes last, once a has its final matrix.
        matrix_math::Multiply(image_.base(), M(s, b), M(s, b), M(s, a));
    }

private:
    // Byte offsets into scratch: matrices take 64 bytes, vectors 16 and the two angles 8. Slots
    // must not overlap, and TwoBone uses kTwist for the target matrix and kTarget for a point.
    static constexpr uint32_t kW = 0, kInverse = 64, kTarget = 128, kReference = 144, kPole = 160, kAngles = 176;
    static constexpr uint32_t kTwist = 192, kAim = 256, kRotationScratch = 320;
    // Held by reference, so the image must outlive the model.
    const GuestImage& image_;
    uint32_t scratch_;
};

}  // namespace solver_model
