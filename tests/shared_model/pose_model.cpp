/*
 * Computes in host floats the pose a guest update should leave, so a test can compare the two word
 * by word. SetPlacement comes first, because it stores the placement that Update measures movement
 * from. Update then writes the heading angles, lets the caller's hook build the node matrices, and
 * calls Follow, which runs Swing over the special nodes and overwrites some of those matrices. The
 * Pose carries state from one update to the next, so results depend on the whole sequence of
 * calls.
 */
#include "shared_model/pose_model.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/trig_functions.h"

namespace shared_model_pose_model {

namespace ph = test_support::physics;

Words WordsOf(ph::ConstantSet set) {
    namespace pw = ph::shared_model_words;
    auto k = [set](uint32_t address) { return ph::TitleK(address, set); };
    // The double is stored as two 32-bit words, high word first; both are widened to 64 bits so
    // that the shift keeps every bit.
    const uint64_t high = ph::TitleWordValue(pw::kHeightBase, set);
    const uint64_t low = ph::TitleWordValue(pw::kHeightBase + 4, set);
    Words w{};
    w.one = k(0x82000A30u);
    w.zero = k(0x82000A34u);
    w.velocity_damping = k(0x82001BE4u);
    w.heading_base = k(0x82001FB4u);
    w.movement_gain = k(0x820029F0u);
    w.height_base = std::bit_cast<double>(high << 32 | low);
    w.speed_scale = k(0x82001070u);
    w.gain_below = k(0x820029D4u);
    w.gain_above = k(0x82002A14u);
    w.filter = k(pw::kFollowFilterB);
    w.damping = k(0x82002A2Cu);
    w.gravity = k(0x82002208u);
    w.step = k(pw::kSwingStep);
    w.stiffness = k(0x820021E4u);
    return w;
}

// With 9 nodes, first 6 and a count of 40 the result is 3; with first 12 it is -3, so loops up to
// it do not run. A negative first passes through here, and IsNode rejects those nodes.
int32_t SpecialEnd(const Pose& pose) {
    // node count - first as the 32-bit difference
    const auto left = static_cast<int32_t>(static_cast<uint32_t>(pose.node_count) - static_cast<uint32_t>(pose.first));
    return std::min(pose.special_count, left);
}

namespace {

bool IsNode(const Pose& pose, int64_t n) { return n >= 0 && n < pose.node_count; }

// The swinging point of special node i hangs below its parent's matrix.
void Swing(Pose& pose, int32_t i, const Vec4& v, const Words& w) {
    // The sum is 64-bit so that a huge first cannot overflow before IsNode tests it.
    const int64_t n = int64_t{pose.first} + i;
    if (!IsNode(pose, n)) return;
    const NodeDefinition& d = pose.nodes[n];
    if ((d.flags & 0x100u) == 0 || d.parent == -1 || !IsNode(pose, d.parent)) return;
    Matrix& m = pose.matrices[n];
    // Nodes run in ascending order, so a parent that swings earlier in the loop hands on its
    // already moved matrix.
    m = pose.matrices[d.parent];
    Point& p = pose.points[i];
    const float r = d.rest;
    if (pose.posed != 0 && pose.follow != 0) {
        // The first following update only marks the point; the shift by v and gravity starts with
        // the next one.
        if (p.moved == 1) {
            p.position[0] = p.position[0] - v[0];
            p.position[1] = (p.position[1] - v[1]) - w.gravity;
            p.position[2] = p.position[2] - v[2];
        } else {
            p.moved = 1;
        }
        for (int k = 0; k < 3; ++k) p.position[k] = std::fmaf(p.velocity[k], w.step, p.position[k]);
        float dx = m[12] - p.position[0];
        float dy = m[13] - p.position[1];
        float dz = m[14] - p.position[2];
        const float length = std::sqrt(std::fmaf(dx, dx, std::fmaf(dz, dz, dy * dy)));
        // Written as a negation so that a NaN length also enters. Rest 0.75 at length 1.5 gives q
        // 0.5; rest 0 at length 0 gives 0/0, and the NaN stays in the position.
        if (!(length < r)) {
            const float q = r / length;
            dx = q * dx;
            dy = q * dy;
            dz = q * dz;
            p.position[0] = m[12] - dx;
            p.position[1] = m[13] - dy;
            p.position[2] = m[14] - dz;
        }
        p.velocity[0] = w.stiffness * dx + p.velocity[0];
        // A point hanging straight down at its rest length has dy equal to r, so the spring adds
        // nothing here.
        p.velocity[1] = (dy - r) * w.stiffness + p.velocity[1];
        p.velocity[2] = w.stiffness * dz + p.velocity[2];
        for (int k = 0; k < 3; ++k) p.velocity[k] = p.velocity[k] * w.damping;
        for (int k = 0; k < 3; ++k) m[12 + k] = p.position[k];
    } else {
        p.position = {m[12], m[13] - r, m[14], w.one};
        p.velocity = {w.zero, w.zero, w.zero, w.one};
        m[13] = p.position[1];
    }
}

void Follow(Pose& pose, const Words& w) {
    float d[3];
    // This is the change in movement since the last following update: a steady 0.4 per update
    // gives about 0, and the velocity then only decays.
    for (int k = 0; k < 3; ++k) d[k] = (pose.current[12 + k] - pose.previous[12 + k]) - pose.movement[k];
    float h = static_cast<float>(c_runtime::Pow(w.height_base, d[1]));
    // The factor never drops below w.one; a NaN power fails the comparison and also gives w.one.
    h = h > w.one ? static_cast<float>(c_runtime::Pow(w.height_base, d[1])) : w.one;
    const float gain = h * w.movement_gain;
    const float v[3] = {gain * d[0], d[1] * gain, d[2] * gain};
    Vec4& V = pose.velocity;
    V[0] = (v[0] + V[0]) * w.velocity_damping;
    V[1] = (V[1] + v[1]) * w.velocity_damping;
    V[2] = (v[2] + V[2]) * w.velocity_damping;
    V[3] = w.one;
    const Vec4 handed = V;
    for (int32_t i = 0; i < SpecialEnd(pose); ++i) Swing(pose, i, handed, w);
    if (pose.posed != 0 && pose.follow != 0) {
        const float sign = w.zero > V[0] ? -1.0f : 1.0f;
        const float length = std::sqrt(std::fmaf(V[0], V[0], std::fmaf(V[2], V[2], V[1] * V[1])));
        const float u = (length * sign) * w.speed_scale;
        const float g = V[1] < w.zero ? w.gain_below : w.gain_above;
        const float a = pose.follow_a;
        // Uses the old follow_a, while the new follow_a below takes this new b, so the order
        // matters.
        const float b = std::fmaf(g, u, -a) + pose.follow_b;
        pose.follow_b = b;
        pose.follow_a = std::fmaf(a, w.damping, w.filter * b);
        // Must precede the copy into previous, or the movement would be zero.
        for (int k = 0; k < 3; ++k) pose.movement[k] = pose.current[12 + k] - pose.previous[12 + k];
        pose.movement[3] = w.one;
        pose.previous = pose.current;
    }
    // Set last, so the first update takes the rest branch in Swing, and set even when following is
    // off.
    pose.posed = 1;
}

}  // namespace

void SetPlacement(Pose& pose, const Matrix& placement, const Words& w) {
    pose.current = placement;
    if (pose.posed == 0) {
        pose.previous = placement;
        pose.movement = {w.zero, w.zero, w.zero, w.one};
    }
    pose.position = {placement[12], placement[13], placement[14], placement[15]};
}

void Update(Pose& pose, const Words& w, const NodeMatricesStep& node_matrices) {
    if (pose.special_count > 0) {
        for (int32_t i = 0; i < SpecialEnd(pose); ++i) {
            const int64_t n = int64_t{pose.first} + i;
            if (!IsNode(pose, n) || (pose.nodes[n].flags & 0x80u) == 0) continue;
            const float turn = static_cast<float>(c_runtime::Atan2(pose.current[8], pose.current[10]));
            pose.headings[n] = w.heading_base + turn;
        }
    }
    // Runs before Follow, which reads the parents' matrices built here.
    if (pose.node_count > 0) node_matrices(pose);
    if (pose.special_count > 0) Follow(pose, w);
}

}  // namespace shared_model_pose_model
