// A host model of the shared model's pose update, written from the title's
// behaviour in host single floats (one rounding per operation, fmaf where the
// title fuses a multiply-add, the runtime library's atan2 and pow natives):
// the placement, the heading nodes, the follow velocity, the swinging points
// and the two follow values. The engine's pose steps are the caller's: the
// node matrices step is a hook the test gives both sides; the others write
// nothing in these tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/title_constants.h"

namespace shared_model_pose_model {

using Matrix = std::array<float, 16>;  // four rows, the translation in row 3
using Vec4 = std::array<float, 4>;

// The title's words the update reads, in one constant set.
struct Words {
    float one, zero;
    float velocity_damping;   // c
    float heading_base;
    float movement_gain;
    double height_base;       // A of the height factor
    float speed_scale;
    float gain_below, gain_above;  // the follow gains for a velocity y below zero and otherwise
    float filter;             // follow value B's share of A
    float damping;            // follow value A's and the swing's damping
    float gravity, step, stiffness;
};
Words WordsOf(test_support::physics::ConstantSet set);

struct NodeDefinition {
    uint32_t flags = 0;   // 0x80 heading node, 0x100 swinging node
    int32_t parent = -1;
    float rest = 0.0f;    // a swinging node's rest length
};

// A special node's point state.
struct Point {
    Vec4 position{};
    Vec4 velocity{};
    uint32_t moved = 0;  // 1 once the point has been moved
};

struct Pose {
    int32_t node_count = 0, special_count = 0, first = 0;
    std::vector<NodeDefinition> nodes;  // node_count of each below
    std::vector<float> headings;        // each node state's heading angle
    std::vector<Matrix> matrices;
    std::vector<Point> points;          // special_count
    uint32_t posed = 0;                 // 1 after an update, 0 after a reset
    uint32_t follow = 1;
    float follow_a = 0.0f, follow_b = 0.0f;
    Matrix current{}, previous{};
    Vec4 movement{}, velocity{};
    Vec4 position{};                    // the model's position
};

// The engine's node matrices step as the test runs it on both sides.
using NodeMatricesStep = std::function<void(Pose&)>;

// The car model's two calls: the placement, then the update with no queue.
void SetPlacement(Pose& pose, const Matrix& placement, const Words& w);
void Update(Pose& pose, const Words& w, const NodeMatricesStep& node_matrices);

// The special nodes' range the update runs over: below the special count and
// below node count - first; a node index below 0 is none.
int32_t SpecialEnd(const Pose& pose);

}  // namespace shared_model_pose_model
