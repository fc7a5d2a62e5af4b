// The soft-node step in its translated form, against a host model written
// from the step's rules on a copy of the same image: the drop on the first
// run, the integration with gravity (a double), the push and the damped
// spring, the two constraint passes around the owner's slots 2 and 3, the
// quads' normals and the orientation through SkeletonBase::AimNode (the
// model's aim: the runtime's atan2 and the rotation natives). Both constant sets; a 3 x 3 cloth
// over 100 steps, the edge cases as a table, hostile indices on a canary
// image and node matrices crossing the top of the window.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "c_runtime/trig_functions.h"
#include "interpolation/draw_state.h"
#include "matrix_math/transforms.h"
#include "skeleton_fixture.h"
#include "support/differential.h"
#include "support/matrix_hook_calls.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::TitleK;
namespace words = test_support::physics::skeleton_words;

// Runs the translated step sub_8259BB98 on one guest image and HostStep on a clone of it, then
// compares the two word for word. SoftNodes lays out the skeleton, the soft records and the
// owner's class table; tests then move nodes and records, and clone only when the setup is
// finished. A node's position and velocity live in its soft record and carry over from step to
// step, while its matrix is rebuilt from its parent's in each pass. HostStep therefore has to
// repeat the order of passes and the rounding of each operation, not just the formulas. What a
// fake slot changes in one image must be changed in the other too.
constexpr uint32_t kSoft = kScratch + 0x120000;    // the SoftNode array (16-byte aligned)
constexpr uint32_t kVtable = kScratch + 0x130000;  // the owner's class table
// Addresses that stand for the owner's two virtual methods. They are bound to fakes in the
// SoftNodes constructor and put in the class table by PlaceSoft.
constexpr uint32_t kSlot2 = 0x82FF0100u, kSlot3 = 0x82FF0200u;
constexpr uint32_t kPush = kScratch + 0x131000;

// The translated code keeps its stack frames inside the image and the host model has none, so the
// range from kStackTop - kStackSize up to kStackTop is left out of comparisons.
bool OutsideStack(uint32_t a) {
    return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
}

// The host's arithmetic with denormals kept, whatever flush mode the last
// translated vector code left in the control register.
class HostRounding {
public:
    // The mask 0x8040 clears flush-to-zero (bit 15) and denormals-are-zero (bit 6) of MXCSR. With
    // either set, tiny results would become zero and the words would differ.
    HostRounding() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ & ~0x8040u); }
    ~HostRounding() { _mm_setcsr(saved_); }
    // A copy would restore the saved register a second time, at the wrong moment, so copying is
    // ruled out.
    HostRounding(const HostRounding&) = delete;
    HostRounding& operator=(const HostRounding&) = delete;

private:
    uint32_t saved_;
};

// This lies inside the image under comparison and only the model writes it, so ExpectImage skips
// 0x1000 bytes from here.
constexpr uint32_t kHostScratch = kScratch + 0x1F0000;  // the host model's angles and rotation scratch

// SkeletonBase::AimNode's rules: p = atan2(d.y, sqrt(d.x d.x + d.z^2)), q =
// atan2(d.x, d.z), out = identity (c1, c0) x Rx(-p) x Ry(q), row 3 (c0, c0,
// c0, c1).
void HostAim(const GuestImage& image, uint32_t out, uint32_t direction) {
    const float x = image.Read<float>(direction), y = image.Read<float>(direction + 4),
                z = image.Read<float>(direction + 8);
    // z * z is rounded first and x * x is then fused onto it, an order that decides the last bit.
    // For the direction (1, 0, 0) the pitch is atan2(0, 1) = 0 and the yaw is atan2(1, 0), a
    // quarter turn.
    const float pitch = static_cast<float>(c_runtime::Atan2(y, std::sqrt(std::fmaf(x, x, z * z))));
    const float yaw = static_cast<float>(c_runtime::Atan2(x, z));
    // The rotation natives take their angle by address, so both angles go into the scratch area
    // first, with the work area 0x100 above them.
    image.Write<float>(kHostScratch, -pitch);
    image.Write<float>(kHostScratch + 4, yaw);
    const uint32_t one = image.Read<uint32_t>(sk::kOneWord), zero = image.Read<uint32_t>(sk::kZeroWord);
    // k % 5 == 0 picks words 0, 5, 10 and 15, the diagonal. The values are copied as words from
    // the image because the scrambled set need not hold 1 and 0 there.
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(out + 4 * k, k % 5 == 0 ? one : zero);
    matrix_math::RotateX(image.base(), out, out, kHostScratch, kHostScratch + 0x100);
    matrix_math::RotateY(image.base(), out, out, kHostScratch + 4, kHostScratch + 0x100);
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(out + 48 + 4 * k, k == 3 ? one : zero);
}

// The step's rules on an image.
class HostStep {
public:
    HostStep(const GuestImage& image, ConstantSet set) : m_(image), set_(set) {}

    // Both do nothing by default, as the fixture's fakes do. A test whose fake moves a node has to
    // give the matching member the same effect on the expected image.
    std::function<void()> slot2 = [] {}, slot3 = [] {};

    void Simulate(uint32_t push) {
        const HostRounding rounding;
        const float c0 = K(sk::kZeroWord);
        // Without a push the three components are c0 as the constant set has it, not a literal
        // zero, so they still enter the sums in state 1.
        const float f[3] = {push ? m_.Read<float>(push) : c0, push ? m_.Read<float>(push + 4) : c0,
                            push ? m_.Read<float>(push + 8) : c0};
        // The double is joined from two word reads, with the word at the lower address as its high
        // half.
        const double g = std::bit_cast<double>(static_cast<uint64_t>(m_.Read<uint32_t>(words::kGravityStep)) << 32 |
                                               m_.Read<uint32_t>(words::kGravityStep + 4));
        // Nodes are visited in record order and write their matrices at once. A child that comes
        // after its parent thus sees the parent's new position within the same pass: node 6 of the
        // cloth follows node 3 as just moved.
        ForSoft([&](uint32_t k, uint32_t p, uint32_t r) {
            // This brings the parent's rotation along with its position. The rotation stays if
            // Orient later passes the node over; the position is overwritten below.
            CopyMatrix(k, p);
            const float rest = Rest(k);
            float q[3], v[3];
            for (uint32_t c = 0; c < 3; ++c) q[c] = F(r + sk::kSoftPosition + 4 * c), v[c] = F(r + sk::kSoftVelocity + 4 * c);
            // The flag is read for each node and set only at the end of the step, so the whole
            // first run takes this branch.
            if (m_.Read<uint32_t>(kObject + sk::kSimulated) == 0) {
                // With the parent at (1, 2, 3) and a rest length of 0.5 the node starts at (1,
                // 1.5, 3). Push, gravity and the old record play no part, and the early return
                // leaves the state as it was.
                const float y = Row3(p, 1) - rest;
                W(r + 0, Row3(p, 0)), W(r + 4, y), W(r + 8, Row3(p, 2));
                m_.Write<uint32_t>(r + 12, m_.Read<uint32_t>(sk::kOneWord));
                for (uint32_t c = 0; c < 12; c += 4) m_.Write<uint32_t>(r + sk::kSoftVelocity + c, m_.Read<uint32_t>(sk::kZeroWord));
                m_.Write<uint32_t>(r + sk::kSoftVelocity + 12, m_.Read<uint32_t>(sk::kOneWord));
                // Only y needs writing, since x and z came over with the parent's matrix.
                W(MatrixOf(k) + sk::kRow3 + 4, y);
                return;
            }
            const uint32_t state = m_.Read<uint32_t>(r + sk::kSoftState);
            // Push and gravity reach a node in state 1 only. State 2 misses them for one step and
            // then becomes 1 below; other values miss them for good.
            if (state == 1) {
                q[0] = q[0] + f[0];
                // The push is added and rounded in single precision, then g is taken off in double
                // and the result rounded once. Rounding g to single first can change the last bit.
                q[1] = static_cast<float>(static_cast<double>(q[1] + f[1]) - g);
                q[2] = q[2] + f[2];
            }
            // The position moves with the velocity of the previous step; the spring below then
            // works from the new position.
            for (uint32_t c = 0; c < 3; ++c) q[c] = std::fmaf(v[c], K(sk::kPositionStepWord), q[c]);
            // The spring adds the gap between the hanging point and the new position to the
            // velocity. With the parent's y at 2, a rest length of 0.5 and the node at 1, v[1]
            // grows by 0.5 before damping. The grouping fixes the rounding, so it must not be
            // rearranged.
            v[0] = (Row3(p, 0) - q[0]) + v[0];
            v[1] = ((Row3(p, 1) - rest) - q[1]) + v[1];
            v[2] = (Row3(p, 2) - q[2]) + v[2];
            for (uint32_t c = 0; c < 3; ++c) {
                v[c] = v[c] * K(sk::kDampingWord);
                W(r + sk::kSoftPosition + 4 * c, q[c]);
                W(r + sk::kSoftVelocity + 4 * c, v[c]);
                W(MatrixOf(k) + sk::kRow3 + 4 * c, q[c]);
            }
            if (state == 2) m_.Write<uint32_t>(r + sk::kSoftState, 1);
        });
        // One pass comes before the slots, so they see nodes within reach of their parents, and
        // one after, so that whatever they move is pulled back.
        Constrain();
        slot2();
        slot3();
        Constrain();
        // The normals are built from the positions in the matrices, so this has to follow the last
        // constraint pass, and Orient needs the finished sums.
        Accumulate();
        Orient();
        m_.Write<uint32_t>(kObject + sk::kSimulated, 1);
    }

    void Constrain() {
        const HostRounding rounding;
        // Positions are taken from the records and the matrix is overwritten by the parent's, so a
        // slot that moved only a matrix would have no effect on the node here.
        ForSoft([&](uint32_t k, uint32_t p, uint32_t r) {
            CopyMatrix(k, p);
            const float rest = Rest(k);
            float d[3];
            for (uint32_t c = 0; c < 3; ++c) d[c] = Row3(p, c) - F(r + 4 * c);
            // The sum starts with x * x rounded, then fuses in y and then z; another order could
            // give another last bit.
            const float len = std::sqrt(std::fmaf(d[2], d[2], std::fmaf(d[1], d[1], d[0] * d[0])));
            // The link is a rope, not a rod: a node nearer than its rest length is left alone. The
            // test for zero also keeps the division below from dividing by it.
            if (rest <= len && len != 0.0f) {  // a node on its parent stays
                // For a parent at (1, 2, 3), a node at (1, -4, 3) and a rest length of 0.5, d is
                // (0, 6, 0), len is 6 and s is 0.5 / 6. The new y is 2 - 6 s = 1.5. The reciprocal
                // is rounded before it is multiplied, so rest / len is not an exact substitute.
                const float s = rest * (K(sk::kOneWord) / len);
                for (uint32_t c = 0; c < 3; ++c) W(r + 4 * c, -std::fmaf(d[c], s, -Row3(p, c)));
            }
            for (uint32_t c = 0; c < 3; ++c) W(MatrixOf(k) + sk::kRow3 + 4 * c, F(r + 4 * c));
        });
    }

    void Accumulate() {
        const HostRounding rounding;
        // This clears the records of ordinary nodes in the range as well, not just those of soft
        // ones.
        ForRecords([&](uint32_t, uint32_t r) {
            for (uint32_t c = 0; c < 12; c += 4) m_.Write<uint32_t>(r + sk::kSoftNormal + c, m_.Read<uint32_t>(sk::kZeroWord));
            m_.Write<uint32_t>(r + sk::kSoftNormal + 12, m_.Read<uint32_t>(sk::kOneWord));
            m_.Write<uint32_t>(r + sk::kSoftQuadCount, 0);
        });
        const uint32_t quads = m_.Read<uint32_t>(kObject + sk::kQuads);
        // The list begins with its count and the index groups of 16 bytes start at offset 16. A
        // count of zero or below leaves the loop unentered.
        const int32_t count = m_.Read<int32_t>(quads);
        for (int32_t q = 0; q < count; ++q) {
            int32_t i[4];
            bool valid = true;
            for (uint32_t c = 0; c < 4; ++c) {
                i[c] = m_.Read<int32_t>(quads + 16 + 16 * q + 4 * c);
                // A single index outside [0, N) drops the whole quad, before any matrix is looked
                // up with it.
                valid = valid && i[c] >= 0 && i[c] < N();
            }
            if (!valid) continue;
            float e1[3], e2[3];
            // The third index takes no part in the normal, though its node receives it. For
            // corners 0, 1 and 3 at (0, -1, 0), (1, -1, 0) and (0, -2, 0), e1 is (-1, 0, 0), e2 is
            // (1, 1, 0) and the normal is (0, 0, -1).
            for (uint32_t c = 0; c < 3; ++c) {
                e1[c] = Row3(i[0], c) - Row3(i[1], c);
                e2[c] = Row3(i[1], c) - Row3(i[3], c);
            }
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            // The normal goes in at its full length, so larger quads weigh more. A node named
            // twice in one quad gets it twice and is counted twice.
            for (int32_t node : i) {
                if ((m_.Read<uint32_t>(NodeRecord(node) + sk::kNodeKind) & sk::kKindSoft) == 0) continue;
                // The soft flag alone does not give a node a record. A soft node outside the
                // second pass would index before or past the array, so it is skipped.
                const int32_t j = node - S();
                if (j < 0 || j >= M()) continue;
                const uint32_t r = kSoft + sk::kSoftNodeSize * j;
                for (uint32_t c = 0; c < 3; ++c) W(r + sk::kSoftNormal + 4 * c, F(r + sk::kSoftNormal + 4 * c) + n[c]);
                m_.Write<uint32_t>(r + sk::kSoftQuadCount, m_.Read<uint32_t>(r + sk::kSoftQuadCount) + 1);
            }
        }
    }

    void Orient() {
        const HostRounding rounding;
        ForRecords([&](uint32_t k, uint32_t r) {
            // A node no quad reached keeps the rotation copied from its parent, and its normal
            // stays unscaled.
            if (m_.Read<uint32_t>(r + sk::kSoftQuadCount) == 0) return;
            float v[3];
            for (uint32_t c = 0; c < 3; ++c) v[c] = F(r + sk::kSoftNormal + 4 * c);
            // The estimate 1 / sqrt(d), then r + r (1/2 - (d/2) r^2) as
            // fused steps; a d of zero leaves the normal.
            const float d = std::fmaf(v[2], v[2], std::fmaf(v[1], v[1], v[0] * v[0]));
            if (d != 0.0f) {
                float e = 1.0f / std::sqrt(d);
                // One refinement of the estimate. For the normal (0, 0, 2), d is 4 and e is 0.5;
                // the correction is 0.5 - 2 * 0.25 = 0, so e stays 0.5 and the normal becomes (0,
                // 0, 1).
                e = std::fmaf(e, -std::fmaf(0.5f * d, e * e, -0.5f), e);
                for (uint32_t c = 0; c < 3; ++c) W(r + sk::kSoftNormal + 4 * c, v[c] * e);
            }
            // HostAim fills the whole matrix, row 3 included, so the node's position is kept aside
            // and put back afterwards.
            uint32_t row3[4];
            for (uint32_t c = 0; c < 4; ++c) row3[c] = m_.Read<uint32_t>(MatrixOf(k) + sk::kRow3 + 4 * c);
            HostAim(m_, MatrixOf(k), r + sk::kSoftNormal);
            for (uint32_t c = 0; c < 4; ++c) m_.Write<uint32_t>(MatrixOf(k) + sk::kRow3 + 4 * c, row3[c]);
        });
    }

private:
    // This takes the value from the set while other lines read constant words from the image, so
    // the set given to the constructor must be the one PlaceSoft wrote.
    float K(uint32_t address) const { return TitleK(address, set_); }
    float F(uint32_t address) const { return m_.Read<float>(address); }
    void W(uint32_t address, float value) const { m_.Write<float>(address, value); }
    uint32_t Header() const { return m_.Read<uint32_t>(kObject + sk::kHeader); }
    // The counts are read from the image each time, so the model works with the same out-of-range
    // values as the code under test.
    int32_t N() const { return m_.Read<int32_t>(Header() + sk::kDataNodeCount); }
    int32_t M() const { return m_.Read<int32_t>(Header() + sk::kDataSecondCount); }
    int32_t S() const { return m_.Read<int32_t>(Header() + sk::kDataSecondFirst); }
    uint32_t NodeRecord(int32_t n) const { return m_.Read<uint32_t>(kObject + sk::kNodes) + sk::kNodeSize * n; }
    uint32_t MatrixOf(int32_t n) const { return m_.Read<uint32_t>(kObject + sk::kMatrices) + sk::kMatrixSize * n; }
    float Row3(int32_t n, uint32_t c) const { return F(MatrixOf(n) + sk::kRow3 + 4 * c); }
    float Rest(int32_t n) const { return F(NodeRecord(n) + sk::kNodeRestLength); }
    // Copying words rather than floats keeps each bit pattern as it is.
    void CopyMatrix(int32_t to, int32_t from) const {
        for (uint32_t k = 0; k < 64; k += 4) m_.Write<uint32_t>(MatrixOf(to) + k, m_.Read<uint32_t>(MatrixOf(from) + k));
    }
    // Records j below min(M, N - S) whose node S + j is in [0, N).
    void ForRecords(const std::function<void(int32_t, uint32_t)>& each) const {
        // With S = 1, M = 7 and N = 4 only records 0 to 2 are visited, for nodes 1 to 3. With S =
        // -2 and M = 6 records 0 and 1 are skipped, and record 2 still belongs to node 0. With S =
        // 5 the bound is -1 and nothing runs.
        for (int32_t j = 0; j < M() && j < N() - S(); ++j) {
            const int32_t k = S() + j;
            if (k < 0 || k >= N()) continue;
            each(k, kSoft + sk::kSoftNodeSize * j);
        }
    }
    // The soft nodes among them with a parent in [0, N).
    void ForSoft(const std::function<void(int32_t, int32_t, uint32_t)>& each) const {
        ForRecords([&](int32_t k, uint32_t r) {
            if ((m_.Read<uint32_t>(NodeRecord(k) + sk::kNodeKind) & sk::kKindSoft) == 0) return;
            const int32_t p = m_.Read<int32_t>(NodeRecord(k) + sk::kNodeParent);
            if (p < 0 || p >= N()) return;
            each(k, p, r);
        });
    }

    // A reference, so the image has to outlive the model. Writes through it change the guest
    // memory even from const methods.
    const GuestImage& m_;
    ConstantSet set_;
};

class SoftNodes : public SkeletonWorld {
protected:
    SoftNodes() {
        // The binding calls through the member when the slot is reached, so a test can replace
        // slot2_ or slot3_ after construction.
        fakes_.Bind(kSlot2, [this](PPCContext& ctx, uint8_t* base) { slot2_(ctx, base); });
        fakes_.Bind(kSlot3, [this](PPCContext& ctx, uint8_t* base) { slot3_(ctx, base); });
    }
    // The skeleton with its SoftNode records (as Init leaves them: every w
    // c1, state 1, the rest distinct) and the owner's class table.
    void PlaceSoft(const sb::SkeletonPlan& plan, ConstantSet set = ConstantSet::kScrambled) {
        Place(plan);
        set_ = set;
        // The constants go in before the records, which take their w words from the image below.
        test_support::physics::WriteTitleConstants(image_, set);
        image_.Write<uint32_t>(kObject + sk::kSoftNodes, kSoft);
        const uint32_t one = image_.Read<uint32_t>(sk::kOneWord);
        // Four records beyond the second pass are filled too, so a write past the last used one
        // changes a known value.
        for (int32_t j = 0; j < plan.second_count + 4; ++j) {
            const uint32_t r = kSoft + sk::kSoftNodeSize * j;
            for (uint32_t k = 0; k < 64; k += 4) image_.Write<float>(r + k, 0.03125f * static_cast<float>(j + 1) + 0.001f * k);
            // Offsets 12, 28 and 44 are the w words of three 16-byte vectors. They must be set
            // after the fill, which covers them.
            for (uint32_t w : {12u, 28u, 44u}) image_.Write<uint32_t>(r + w, one);
            image_.Write<uint32_t>(r + sk::kSoftQuadCount, 0);
            image_.Write<uint32_t>(r + sk::kSoftState, 1);
        }
        // The object's class table pointer is redirected, so the step's two virtual calls land in
        // the fakes.
        image_.Write<uint32_t>(kObject + sk::kVtable, kVtable);
        image_.Write<uint32_t>(kVtable + 4 * sk::kOwnerSlotFirst, kSlot2);
        image_.Write<uint32_t>(kVtable + 4 * sk::kOwnerSlotSecond, kSlot3);
    }
    uint32_t Record(uint32_t j) const { return kSoft + sk::kSoftNodeSize * j; }
    float Row3(uint32_t n, uint32_t c) const { return image_.Read<float>(Matrix(n) + sk::kRow3 + 4 * c); }
    void PlaceNode(uint32_t n, float x, float y, float z) {
        for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(Matrix(n) + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
        image_.Write<float>(Matrix(n) + sk::kRow3 + 0, x);
        image_.Write<float>(Matrix(n) + sk::kRow3 + 4, y);
        image_.Write<float>(Matrix(n) + sk::kRow3 + 8, z);
    }
    void SetPosition(uint32_t j, float x, float y, float z) {
        image_.Write<float>(Record(j) + 0, x);
        image_.Write<float>(Record(j) + 4, y);
        image_.Write<float>(Record(j) + 8, z);
    }
    // The translated body is called directly with the object and the address of the push; 0 means
    // no push.
    void Simulate(uint32_t push) { Run(&__imp__sub_8259BB98, {kObject, push}); }
    void ExpectImage(const GuestImage& expected, const char* what = "") const {
        const auto changed = test_support::ChangedAddresses(expected, image_, 8, [](uint32_t a) {
            return OutsideStack(a) && (a < kHostScratch || a >= kHostScratch + 0x1000);
        });
        EXPECT_TRUE(changed.empty()) << what << std::hex << " first differing word 0x"
                                     << (changed.empty() ? 0u : changed[0]) << ": 0x"
                                     << (changed.empty() ? 0u : Word(changed[0])) << ", wanted 0x"
                                     << (changed.empty() ? 0u : expected.Read<uint32_t>(changed[0]));
    }
    ConstantSet set_ = ConstantSet::kScrambled;
    FakeCallees::Behaviour slot2_ = [](PPCContext&, uint8_t*) {}, slot3_ = [](PPCContext&, uint8_t*) {};
};

// A 3 x 3 cloth under three anchors 0..2 at (x, 0, 0): soft node 3 + 3r + c
// hangs from the node above it; four quads.
sb::SkeletonPlan Cloth() {
    sb::SkeletonPlan plan;
    plan.nodes = {{}, {}, {}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            plan.nodes.push_back({.parent = r == 0 ? c : 3 * r + c, .kind = 0x100, .rest_length = Bits(0.75f + 0.125f * c)});
    plan.second_first = 3;
    plan.second_count = 9;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) {
            // The corners go round the cell: the first quad is 3, 4, 7, 6.
            const int32_t a = 3 + 3 * r + c;
            plan.quads.push_back({a, a + 1, a + 4, a + 3});
        }
    return plan;
}

TEST_F(SoftNodes, AHangingClothOverAHundredStepsMatchesTheHostModelOnBothSets) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        PlaceSoft(Cloth(), set);
        for (uint32_t a = 0; a < 3; ++a) PlaceNode(a, static_cast<float>(a), 0.0f, 0.0f);
        image_.Write<float>(kPush + 0, 0.015625f);
        image_.Write<float>(kPush + 4, 0.0f);
        image_.Write<float>(kPush + 8, -0.0078125f);
        GuestImage expected = image_.Clone();
        HostStep host(expected, set);
        for (int step = 0; step < 100; ++step) {
            SCOPED_TRACE(step);
            // Record 4 belongs to node 7. The change is made in both images so that one step
            // without push and gravity is also compared in the middle of the run.
            if (step == 40) image_.Write<uint32_t>(Record(4) + sk::kSoftState, 2), expected.Write<uint32_t>(Record(4) + sk::kSoftState, 2);
            if (step == 1) {
                test_support::MatrixHookCalls hooks;
                Simulate(kPush);
                // Each soft node's copy of its parent: once in the
                // integration, once in each constraint pass.
                std::vector<uint32_t> callers;
                for (const auto& c : hooks.Copies()) callers.push_back(c.caller);
                // Nine soft nodes give nine copies in the integration, then nine in each of the
                // two constraint passes, told apart by the return address of the caller.
                std::vector<uint32_t> wanted(9, sk::kSimulateCopyReturn);
                wanted.insert(wanted.end(), 18, sk::kConstrainCopyReturn);
                EXPECT_EQ(callers, wanted);
            } else {
                Simulate(kPush);
            }
            host.Simulate(kPush);
            ExpectImage(expected);
            // Once the images differ, later steps would only repeat the difference. HasFailure
            // holds for the whole test, so a failure on the first set also ends the second after
            // one step.
            if (HasFailure()) break;
        }
        // Only the plausible constants promise believable motion; on the scrambled set agreement
        // with the model is the whole check. The factor 1.0001 leaves room for rounding in the
        // pull.
        if (set == ConstantSet::kPlausible) {
            // Every node hangs within its rest length of its parent, below it,
            // and was pushed towards +x.
            const sb::SkeletonPlan plan = Cloth();
            for (uint32_t k = 3; k < 12; ++k) {
                const uint32_t p = static_cast<uint32_t>(plan.nodes[k].parent);
                float d2 = 0;
                for (uint32_t c = 0; c < 3; ++c) d2 += (Row3(k, c) - Row3(p, c)) * (Row3(k, c) - Row3(p, c));
                EXPECT_LE(std::sqrt(d2), std::bit_cast<float>(plan.nodes[k].rest_length) * 1.0001f) << k;
                EXPECT_LT(Row3(k, 1), Row3(p, 1)) << k;
                EXPECT_GT(Row3(k, 0), Row3(p, 0)) << k;
            }
            EXPECT_EQ(image_.Read<uint32_t>(kObject + sk::kSimulated), 1u);
        }
    }
}

// The edge cases: one soft node 1 under node 0 at (1, 2, 3), rest 0.5; the
// host model and a check of meaning on the plausible set.
TEST_F(SoftNodes, EdgeCases) {
    struct Case {
        const char* name;
        uint32_t simulated;  // +152
        uint32_t state;
        float position[3];
        float velocity[3];
        float rest;
        bool push;
        bool quad;  // node 1 in a quad with nodes 0, 2, 3 (not soft)
        // Called for the plausible set only, after the step has already been compared with the
        // model.
        std::function<void(const GuestImage& before)> meaning;
    };
    const Case cases[] = {
        {"FirstStepDropsBelowTheParentWhateverThePush", 0, 1, {9, 9, 9}, {5, 5, 5}, 0.5f, true, false,
         [this](const GuestImage&) {
             EXPECT_EQ(Row3(1, 0), 1.0f);
             EXPECT_EQ(Row3(1, 1), 1.5f);
             EXPECT_EQ(Row3(1, 2), 3.0f);
             for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(image_.Read<float>(Record(0) + sk::kSoftVelocity + 4 * c), 0.0f);
         }},
        {"AFarNodeIsPulledOntoTheSphereAlongTheLineToItsParent", 1, 1, {1, -4, 3}, {0, 0, 0}, 0.5f, false, false,
         [this](const GuestImage&) {
             EXPECT_EQ(Row3(1, 0), 1.0f);
             // The pull goes through a square root and a reciprocal, so y is compared with a
             // tolerance; x and z have no offset from the parent and come out exact.
             EXPECT_NEAR(Row3(1, 1), 1.5f, 1e-6);
             EXPECT_EQ(Row3(1, 2), 3.0f);
         }},
        {"StateOneWithoutAPushIsLoweredByG", 1, 1, {1, 1.75f, 3}, {0, 0, 0}, 0.5f, false, false,
         [this](const GuestImage&) {
             // The node ends about 0.253 below its parent, inside the rest length of 0.5, so the
             // constraint passes leave the lowered height alone.
             EXPECT_EQ(Row3(1, 1), static_cast<float>(1.75 - 9.8 / 3600));
         }},
        {"StateTwoSkipsGravityOnceAndBecomesOne", 1, 2, {1, 1.75f, 3}, {0, 0, 0}, 0.5f, true, false,
         [this](const GuestImage&) {
             EXPECT_EQ(Row3(1, 1), 1.75f);
             EXPECT_EQ(Row3(1, 0), 1.0f) << "no push either";
             EXPECT_EQ(image_.Read<uint32_t>(Record(0) + sk::kSoftState), 1u);
         }},
        {"StateThreeNeverTakesThem", 1, 3, {1, 1.75f, 3}, {0, 0, 0}, 0.5f, true, false,
         [this](const GuestImage&) {
             EXPECT_EQ(Row3(1, 1), 1.75f);
             EXPECT_EQ(image_.Read<uint32_t>(Record(0) + sk::kSoftState), 3u);
         }},
        {"ANodeInNoQuadKeepsItsParentsRotation", 1, 1, {1, 1.75f, 3}, {0.25f, 0, 0}, 0.5f, false, false,
         [this](const GuestImage&) {
             // The twelve words are rows 0 to 2. Row 3 is left out because the velocity has moved
             // the node away from its parent.
             for (uint32_t k = 0; k < 12; ++k)
                 EXPECT_EQ(Word(Matrix(1) + 4 * k), Word(Matrix(0) + 4 * k)) << k;

         }},
        {"AQuadOfOrdinaryNodesAddsNothingToThem", 1, 1, {1, 1.75f, 3}, {0, 0, 0}, 0.5f, false, true,
         [this](const GuestImage&) {
             // Nodes 0, 2 and 3 lack the soft flag, so node 1 alone takes the normal of this quad.
             EXPECT_EQ(image_.Read<uint32_t>(Record(0) + sk::kSoftQuadCount), 1u) << "node 1 is soft";
             EXPECT_NE(Word(Matrix(1) + 8), Word(Matrix(0) + 8)) << "turned to its normal";
         }},
        {"AZeroRestLengthOnTheParentStaysThere", 1, 3, {1, 2, 3}, {0, 0, 0}, 0.0f, false, false,
         [this](const GuestImage&) {
             // State 3 keeps gravity out, so the distance is exactly zero. Then rest <= len holds,
             // and only the check for zero length stops the division.
             EXPECT_EQ(Row3(1, 0), 1.0f);
             EXPECT_EQ(Row3(1, 1), 2.0f);
             EXPECT_EQ(Row3(1, 2), 3.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
            SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
            sb::SkeletonPlan plan;
            plan.nodes = {{}, {.parent = 0, .kind = 0x100, .rest_length = Bits(c.rest)}, {}, {}};
            plan.second_first = 1;
            plan.second_count = 1;
            if (c.quad) plan.quads = {{0, 1, 2, 3}};
            PlaceSoft(plan, set);
            PlaceNode(0, 1, 2, 3);
            PlaceNode(2, 1, 0, 0);
            PlaceNode(3, 0, 1, 0.5f);
            image_.Write<uint32_t>(kObject + sk::kSimulated, c.simulated);
            image_.Write<uint32_t>(Record(0) + sk::kSoftState, c.state);
            SetPosition(0, c.position[0], c.position[1], c.position[2]);
            for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(Record(0) + sk::kSoftVelocity + 4 * k, c.velocity[k]);
            for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(kPush + 4 * k, 0.0625f * (k + 1));
            // The clone is taken after the last write of the setup, so both sides start from the
            // same words.
            GuestImage expected = image_.Clone();
            HostStep(expected, set).Simulate(c.push ? kPush : 0);
            const GuestImage before = image_.Clone();
            Simulate(c.push ? kPush : 0);
            ExpectImage(expected);
            if (set == ConstantSet::kPlausible) c.meaning(before);
        }
    }
}

// G enters at its full double value: the scrambled G rounded to single
// first gives another height word (the set's note), and so does the
// plausible one for a tiny height found by a search.
TEST_F(SoftNodes, GravityIsSubtractedAtItsFullDoubleValue) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        sb::SkeletonPlan plan;
        // The long rest length keeps the constraint passes from moving the small heights the
        // search is after.
        plan.nodes = {{}, {.parent = 0, .kind = 0x100, .rest_length = Bits(64.0f)}};
        plan.second_first = 1;
        plan.second_count = 1;
        PlaceSoft(plan, set);
        const double g = std::bit_cast<double>(static_cast<uint64_t>(image_.Read<uint32_t>(words::kGravityStep)) << 32 |
                                               image_.Read<uint32_t>(words::kGravityStep + 4));
        const float f = test_support::physics::TitleK(sk::kZeroWord, set);
        float height = 0;
        bool found = false;
        // Within one binade the two differences round alike for every
        // height (the height is on the binade's grid, so only G's place on it
        // counts): the search runs over binades, from G's own size up.
        for (int e = -40; e <= 8 && !found; ++e)
            for (float m : {1.0f, 1.3f, 1.7f, -1.0f, -1.3f, -1.7f}) {
                const HostRounding rounding;
                const float y = std::ldexp(m, e);
                const float sum = y + f;
                // Both sides start from the same single-precision sum, so they can differ only
                // through the rounding of g itself.
                if (static_cast<float>(sum - g) != static_cast<float>(sum - static_cast<double>(static_cast<float>(g)))) {
                    height = y;
                    found = true;
                    break;
                }
            }
        ASSERT_TRUE(found) << "no height tried tells the two roundings apart";
        PlaceNode(0, 0, 0, 0);
        image_.Write<uint32_t>(kObject + sk::kSimulated, 1);
        SetPosition(0, 0, height, 0);
        for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(Record(0) + sk::kSoftVelocity + 4 * k, 0.0f);
        Simulate(0);
        const HostRounding rounding;
        // The velocity is zero, yet the position step still runs, so it is repeated here with a
        // zero factor.
        const float wanted = std::fmaf(0.0f, test_support::physics::TitleK(sk::kPositionStepWord, set),
                                       static_cast<float>((height + f) - g));
        // Comparing the bits catches a difference in the last place and tells 0 from -0.
        EXPECT_EQ(Bits(Row3(1, 1)), Bits(wanted));
    }
}

// Slots 2 and 3 run between the two constraint passes, in that order: slot
// 2 sees the node already on its sphere and throws it far off; slot 3 sees
// it still there; the second pass brings it back.
TEST_F(SoftNodes, SlotsTwoAndThreeRunBetweenTheTwoConstraintPassesInThatOrder) {
    sb::SkeletonPlan plan;
    plan.nodes = {{}, {.parent = 0, .kind = 0x100, .rest_length = Bits(0.5f)}};
    plan.second_first = 1;
    plan.second_count = 1;
    PlaceSoft(plan, ConstantSet::kPlausible);
    PlaceNode(0, 1, 2, 3);
    image_.Write<uint32_t>(kObject + sk::kSimulated, 1);
    SetPosition(0, 1, -6, 3);
    std::vector<std::string> order;
    slot2_ = [&](PPCContext& ctx, uint8_t*) {
        order.push_back("slot 2");
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kObject);
        EXPECT_NEAR(image_.Read<float>(Record(0) + 4), 1.5f, 1e-6) << "the first pass ran";
        // The record is moved, not the matrix, since the next constraint pass takes positions from
        // the record.
        SetPosition(0, 1, 2, 30);
    };
    slot3_ = [&](PPCContext& ctx, uint8_t*) {
        order.push_back("slot 3");
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kObject);
        EXPECT_EQ(image_.Read<float>(Record(0) + 8), 30.0f) << "no pass between the slots";
    };
    GuestImage expected = image_.Clone();
    HostStep host(expected, ConstantSet::kPlausible);
    host.slot2 = [&] {
        // The same throw on the expected image; the second slot only looks, so the model needs
        // nothing for it.
        for (uint32_t k = 0; k < 3; ++k) expected.Write<float>(Record(0) + 4 * k, std::array{1.0f, 2.0f, 30.0f}[k]);
    };
    host.Simulate(0);
    Simulate(0);
    EXPECT_EQ(order, (std::vector<std::string>{"slot 2", "slot 3"}));
    // From z = 30 with the parent at z = 3, the distance of 27 is cut to 0.5, which gives 3.5.
    EXPECT_EQ(Row3(1, 2), 3.5f) << "the second pass pulled it back";
    ExpectImage(expected);
    const auto calls = fakes_.CallsTo(kSlot2);
    ASSERT_EQ(calls.size(), 1u);
    // The link register at entry shows that the call came from the expected place in the step.
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.lr), sk::kSimulateSlot2Return);
}

// Hostile indices: parents, quads and second-pass ranges outside the arrays.
// Four node records (N = 4) with canaries after them; nothing outside the
// arrays is written, and what is in range matches the host model.
TEST_F(SoftNodes, HostileIndicesWriteNothingOutsideTheArrays) {
    struct Hostile {
        const char* name;
        int32_t parent = 0;  // of node 2
        int32_t first = 1, count = 3;
        std::array<int32_t, 4> quad{1, 2, 3, 1};
        int32_t soft_kind_of_0 = 0;  // node 0's kind
    };
    const Hostile cases[] = {
        {.name = "ParentAtN", .parent = 4},
        {.name = "ParentMinusTwo", .parent = -2},
        {.name = "ParentWrapping", .parent = 0x04000000},
        {.name = "QuadIndexAtN", .quad = {1, 2, 4, 3}},
        {.name = "QuadIndexBelowZero", .quad = {-1, 2, 3, 1}},
        {.name = "QuadIndexHuge", .quad = {1, 0x40000000, 3, 1}},
        {.name = "SecondPassPastN", .first = 1, .count = 7},
        {.name = "SecondPassFromBelowZero", .first = -2, .count = 6},
        {.name = "SecondPassBeyondN", .first = 5, .count = 2},
        {.name = "SoftNodeBeforeTheSecondPassInAQuad", .quad = {0, 1, 2, 3}, .soft_kind_of_0 = 0x100},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        sb::SkeletonPlan plan;
        // Eight plausible soft nodes are laid out but the count says four, so an index taken past
        // N would meet usable data and leave visible changes.
        plan.nodes.assign(8, {.parent = 0, .kind = 0x100, .rest_length = Bits(0.5f)});
        plan.nodes[0] = {.kind = c.soft_kind_of_0};
        plan.nodes[2].parent = c.parent;
        plan.node_count = 4;
        plan.second_first = c.first;
        plan.second_count = c.count;
        // The second quad names node 1 first and last, so its two edges are opposite and its
        // normal is zero. It still counts for its nodes, twice for node 1.
        plan.quads = {c.quad, {1, 2, 3, 1}};
        PlaceSoft(plan);
        // Canaries after the four matrices.
        sb::WriteMatrices(image_, kMatrices + 4 * 64, 4, 9);
        for (uint32_t n = 0; n < 4; ++n) PlaceNode(n, 1.0f + n, -1.0f * n, 0.5f * n);
        GuestImage expected = image_.Clone();
        HostStep host(expected, set_);
        // The first step sets kSimulated, so the later ones go through the integration with the
        // same bad indices.
        for (int step = 0; step < 3; ++step) {
            host.Simulate(kPush);
            Simulate(kPush);
            ExpectImage(expected);
        }
    }
}

// Node matrices from 0xFFFFFF80: nodes 0 and 1 below the top, 2 and 3 at the
// bottom of the window; the same words as the same skeleton in the middle.
TEST_F(SoftNodes, MatricesCrossingTheTopOfTheWindowStepThroughTheWrap) {
    sb::SkeletonPlan plan;
    plan.nodes = {{}, {.parent = 0, .kind = 0x100}, {.parent = 1, .kind = 0x100}, {.parent = 2, .kind = 0x100}};
    plan.second_first = 1;
    plan.second_count = 3;
    plan.quads = {{1, 2, 3, 0}};
    PlaceSoft(plan);
    PlaceNode(0, 0.5f, 4.0f, -1.0f);
    // The clone is taken before the matrices move, so it keeps them in the middle of the window.
    const GuestImage reference = image_.Clone();
    for (int step = 0; step < 3; ++step) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = kPush;
        __imp__sub_8259BB98(ctx, reference.base());
    }
    constexpr uint32_t kTop = 0xFFFFFF80u;
    // kTop + 0x80 wraps to address 0, so the 256 bytes of four matrices split evenly, two on each
    // side.
    for (uint32_t w = 0; w < 256; w += 4) image_.Write<uint32_t>(kTop + w, Word(kMatrices + w));
    image_.Write<uint32_t>(kObject + sk::kMatrices, kTop);
    for (int step = 0; step < 3; ++step) Simulate(kPush);
    // The matrices lie at different addresses in the two images, so they are compared by offset
    // instead of through ExpectImage.
    for (uint32_t w = 0; w < 256; w += 4) EXPECT_EQ(Word(kTop + w), reference.Read<uint32_t>(kMatrices + w)) << w;
    for (uint32_t w = 0; w < 4 * 64; w += 4) EXPECT_EQ(Word(kSoft + w), reference.Read<uint32_t>(kSoft + w)) << w;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
