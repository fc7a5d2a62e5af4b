// The shared model's placement and pose update, on both title-word sets,
// with the engine's pose steps recording fakes (the node matrices step
// writing matrices of its own from the placement): 100 updates of a
// placement that moves, climbs, stops, turns and descends against the host
// model (heading, velocity, follow values, movement, every swinging point and
// node matrix), with following on and off; the first update hanging the
// points at rest; the edge cases of the special nodes, the swinging nodes and
// the rest lengths; the deferred record with a queue and without; the calls'
// order, arguments and return addresses; hostile skeleton indexes leaving
// every word outside the skeleton's entries as it was; the model and the
// skeleton's arrays at the top of the guest window.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "records/shared_model.h"
#include "shared_model/pose_model.h"
#include "shared_model/shared_model_fixture.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace shared_model_fixture;
namespace pm = shared_model_pose_model;
namespace sites = shared_model_pose_sites;
namespace sn = shared_model_node;
namespace sp = shared_model_point;
namespace st = shared_model_state;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
constexpr uint32_t kS = kModel + sm::kSkeleton;
constexpr uint32_t kPlacementAt = 0x48200000u;  // the matrix the car model hands in
constexpr uint32_t kQueue = 0x48300000u;        // a job queue: its table, slot 1 a fake
constexpr uint32_t kQueueTable = 0x48300100u;
constexpr uint32_t kQueueSubmit = 0x82F81000u;

// The engine's pose steps the update calls, each with r3 = S.
constexpr uint32_t kEngineSteps[] = {fn::kSetNodeEulerTransform, fn::kRotateNodeEuler, fn::kUpdateNodeMatrices,
                                     fn::kAccumulateNormals, fn::kOrientSimulatedNodes};

pm::Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// A placement turned by `heading` about y at `at`.
pm::Matrix Placement(float heading, float x, float y, float z) {
    const float c = std::cos(heading), s = std::sin(heading);
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, x, y, z, 1};
}

// The engine's node matrix n as the node matrices fake builds it: the
// placement's rows with the translation moved by the node's own offset.
pm::Matrix EngineMatrix(const pm::Matrix& placement, int32_t n) {
    pm::Matrix m = placement;
    m[12] = placement[12] + (0.375f * static_cast<float>(n) - 1.0f);
    m[13] = placement[13] + (1.5f + 0.25f * static_cast<float>(n));
    m[14] = placement[14] + 0.125f * static_cast<float>(n);
    return m;
}
void EngineMatrices(pm::Pose& pose) {
    const auto nodes = static_cast<int32_t>(pose.matrices.size());
    for (int32_t n = 0; n < std::min(pose.node_count, nodes); ++n) pose.matrices[n] = EngineMatrix(pose.current, n);
}

// The skeleton of the long runs: three plain nodes and six special ones (a
// heading node, a chain of two swinging nodes, two more, one of them also a
// heading node, and a swinging node without a parent).
SkeletonPlan PoseSkeleton() {
    SkeletonPlan plan;
    plan.nodes = {
        {"root", -1, 0, 1.0f},
        {"hang_a", 0, 0, 1.0f},
        {"hang_b", 0, 0, 1.0f},
        {"heading", 0, sn::kHeading, 1.0f},
        {"swing_a", 1, sn::kSwinging, 0.75f},
        {"swing_a2", 4, sn::kSwinging, 0.5f},
        {"swing_b", 2, sn::kSwinging, 1.25f},
        {"swing_turn", 6, sn::kSwinging | sn::kHeading, 0.4f},
        {"loose", -1, sn::kSwinging, 1.0f},
    };
    plan.first_special = 3;
    plan.special_count = 6;
    return plan;
}

struct PoseWorld {
    explicit PoseWorld(ConstantSet set, const SkeletonPlan& plan, uint32_t model = kModel,
                       uint32_t arrays_at = kSkeletonArrays)
        : world(set), plan(plan), s(model + sm::kSkeleton), model(model), words(pm::WordsOf(set)) {
        arrays = world.WriteSkeleton(plan, arrays_at);
        world.Attach(s, arrays);
        WriteFreshPoseWords();
        for (const uint32_t step : kEngineSteps) world.Fake(step);
        world.Fake(fn::kUpdateNodeMatrices, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t at = static_cast<uint32_t>(ctx.r3);
            pm::Matrix placement;
            for (uint32_t k = 0; k < 16; ++k) placement[k] = world.Float(at + ss::kPlacement + 4 * k);
            for (int32_t n = 0; n < EngineNodes(); ++n) PutMatrix(arrays.Matrix(n), EngineMatrix(placement, n));
        });
    }
    // The nodes the engine's step builds: the definition's, where they are written.
    int32_t EngineNodes() const { return std::min(plan.N(), static_cast<int32_t>(arrays.node_room)); }

    // The pose words as the skeleton object's constructor leaves them.
    void WriteFreshPoseWords() const {
        const float z = words.zero, one = words.one;
        world.Put(s + ss::kPoseValid, 0);
        world.Put(s + ss::kFollowEnable, 1);
        world.PutF(s + ss::kFollowA, z);
        world.PutF(s + ss::kFollowB, z);
        PutMatrix(s + ss::kPlacement, Identity());
        PutMatrix(s + ss::kPreviousPlacement, Identity());
        PutVector(s + ss::kMovement, {z, z, z, one});
        PutVector(s + ss::kVelocity, {z, z, z, one});
    }
    void PutMatrix(uint32_t at, const pm::Matrix& m) const {
        for (uint32_t k = 0; k < 16; ++k) world.PutF(at + 4 * k, m[k]);
    }
    void PutVector(uint32_t at, const pm::Vec4& v) const {
        for (uint32_t k = 0; k < 4; ++k) world.PutF(at + 4 * k, v[k]);
    }
    pm::Matrix MatrixAt(uint32_t at) const {
        pm::Matrix m;
        for (uint32_t k = 0; k < 16; ++k) m[k] = world.Float(at + 4 * k);
        return m;
    }
    pm::Vec4 VectorAt(uint32_t at) const {
        pm::Vec4 v;
        for (uint32_t k = 0; k < 4; ++k) v[k] = world.Float(at + 4 * k);
        return v;
    }

    // The pose as guest memory holds it (the node definitions from `plan`, the
    // skeleton this fixture wrote).
    pm::Pose Read() const {
        pm::Pose p;
        p.node_count = plan.N();
        p.special_count = plan.special_count;
        p.first = plan.first_special;
        for (const NodePlan& node : plan.nodes) p.nodes.push_back({node.flags, node.parent, node.rest_length});
        for (uint32_t n = 0; n < arrays.node_room; ++n) {
            p.headings.push_back(world.Float(arrays.State(n) + st::kHeading));
            p.matrices.push_back(MatrixAt(arrays.Matrix(n)));
        }
        for (uint32_t i = 0; i < arrays.special_room; ++i) {
            const uint32_t at = arrays.Special(i);
            p.points.push_back({VectorAt(at + sp::kPosition), VectorAt(at + sp::kVelocity), world.Word(at + sp::kMoved)});
        }
        p.posed = world.Word(s + ss::kPoseValid);
        p.follow = world.Word(s + ss::kFollowEnable);
        p.follow_a = world.Float(s + ss::kFollowA);
        p.follow_b = world.Float(s + ss::kFollowB);
        p.current = MatrixAt(s + ss::kPlacement);
        p.previous = MatrixAt(s + ss::kPreviousPlacement);
        p.movement = VectorAt(s + ss::kMovement);
        p.velocity = VectorAt(s + ss::kVelocity);
        p.position = VectorAt(model + sm::kPosition);
        return p;
    }

    // The car model's two calls: SetPlacement, then Update with no queue.
    void Step(const pm::Matrix& placement) const {
        PutMatrix(kPlacementAt, placement);
        world.Run(&__imp__sub_820EF418, model, kPlacementAt);
        world.Run(&__imp__sub_820EF250, model, 0);
    }

    World world;
    SkeletonPlan plan;
    uint32_t s, model;
    pm::Words words;
    SkeletonArrays arrays;
};

// The first word two poses differ in, "" when none: floats by their bits,
// except that a NaN matches any NaN (the host model's NaNs follow the host's
// rules, the translation's the processor's).
std::string FirstDifference(const pm::Pose& got, const pm::Pose& want) {
    std::string out;
    auto word = [&](const std::string& what, uint32_t g, uint32_t w) {
        const bool both_nan = std::isnan(std::bit_cast<float>(g)) && std::isnan(std::bit_cast<float>(w));
        if (out.empty() && g != w && !both_nan)
            out = what + ": got 0x" + fmt::format("{:08X}", g) + " want 0x" + fmt::format("{:08X}", w) + " (" +
                  fmt::format("{} vs {}", std::bit_cast<float>(g), std::bit_cast<float>(w)) + ")";
    };
    auto f = [&](const std::string& what, float g, float w) {
        word(what, std::bit_cast<uint32_t>(g), std::bit_cast<uint32_t>(w));
    };
    auto floats = [&](const std::string& what, const auto& g, const auto& w) {
        for (size_t k = 0; k < g.size(); ++k) f(what + "[" + std::to_string(k) + "]", g[k], w[k]);
    };
    for (size_t n = 0; n < want.headings.size(); ++n) f("node state " + std::to_string(n) + " heading", got.headings[n], want.headings[n]);
    for (size_t n = 0; n < want.matrices.size(); ++n) floats("node matrix " + std::to_string(n), got.matrices[n], want.matrices[n]);
    for (size_t i = 0; i < want.points.size(); ++i) {
        floats("point " + std::to_string(i) + " position", got.points[i].position, want.points[i].position);
        floats("point " + std::to_string(i) + " velocity", got.points[i].velocity, want.points[i].velocity);
        word("point " + std::to_string(i) + " moved", got.points[i].moved, want.points[i].moved);
    }
    word("pose valid", got.posed, want.posed);
    word("follow enable", got.follow, want.follow);
    f("follow A", got.follow_a, want.follow_a);
    f("follow B", got.follow_b, want.follow_b);
    floats("placement", got.current, want.current);
    floats("previous placement", got.previous, want.previous);
    floats("movement", got.movement, want.movement);
    floats("velocity", got.velocity, want.velocity);
    floats("position", got.position, want.position);
    return out;
}

// The path of the long runs, update t of 100: forward and climbing, a stop,
// a turn while descending, a sidestep, a last stop.
pm::Matrix PathPlacement(int t) {
    float heading = 0.0f, x = 2.0f, y = 0.5f, z = -3.0f;
    for (int u = 1; u <= t; ++u) {
        if (u < 30) {
            z += 0.4f;
            y += 0.05f;
        } else if (u >= 50 && u < 80) {
            heading += 0.06f;
            x += 0.3f * std::sin(heading);
            z += 0.3f * std::cos(heading);
            y -= 0.03f;
        } else if (u >= 80 && u < 90) {
            x -= 0.2f;
        }
    }
    return Placement(heading, x, y, z);
}

// Places and updates both sides `updates` times along the path (update t at
// PathPlacement(stride t)), each update's pose compared; the first
// difference fails the test.
void FollowThePath(const PoseWorld& w, pm::Pose& model, int updates, int stride) {
    for (int t = 0; t < updates; ++t) {
        const pm::Matrix placement = PathPlacement(stride * t);
        w.Step(placement);
        pm::SetPlacement(model, placement, w.words);
        pm::Update(model, w.words, EngineMatrices);
        ASSERT_EQ(FirstDifference(w.Read(), model), "") << "update " << t;
    }
}

struct LongRun {
    const char* name;
    uint32_t follow;
};
const LongRun kLongRuns[] = {{"following", 1}, {"not following", 0}};

TEST(SharedModelPose, HundredUpdatesOfAMovingStoppingAndTurningPlacementAgreeWithTheHostModel) {
    for (const ConstantSet set : kSets) {
        for (const LongRun& run : kLongRuns) {
            SCOPED_TRACE(testing::Message() << run.name << (set == ConstantSet::kPlausible ? " plausible" : " scrambled"));
            PoseWorld w(set, PoseSkeleton());
            w.world.Put(w.s + ss::kFollowEnable, run.follow);
            pm::Pose model = w.Read();
            FollowThePath(w, model, 100, 1);
            if (HasFatalFailure()) return;
            // The run moved the points and the follow values (or, not
            // following, kept them hanging and the values as they were).
            const pm::Pose end = w.Read();
            if (run.follow) {
                EXPECT_NE(end.follow_b, w.words.zero);
                EXPECT_EQ(end.points[1].moved, 1u);
            } else {
                EXPECT_EQ(end.follow_a, w.words.zero);
                EXPECT_EQ(end.follow_b, w.words.zero);
            }
            for (const uint32_t canary : w.arrays.Canaries()) EXPECT_EQ(w.world.Word(canary), kCanary);
        }
    }
}

// The first update after construction: no follow filter, every swinging
// point R below its parent at rest, the node's matrix the parent's with its
// y lowered by R; the movement stays (z, z, z, 1f) and the pose is valid.
TEST(SharedModelPose, TheFirstUpdateHangsEachPointItsRestLengthBelowItsParent) {
    for (const ConstantSet set : kSets) {
        PoseWorld w(set, PoseSkeleton());
        const pm::Pose before = w.Read();
        const pm::Matrix placement = Placement(0.7f, 10.0f, 4.0f, -6.0f);
        w.Step(placement);
        const pm::Pose after = w.Read();
        const float z = w.words.zero, one = w.words.one;
        struct Hanging {
            uint32_t i;  // special node
            int32_t node, parent;
            float rest;
        };
        for (const Hanging h : {Hanging{1, 4, 1, 0.75f}, {2, 5, 4, 0.5f}, {3, 6, 2, 1.25f}, {4, 7, 6, 0.4f}}) {
            SCOPED_TRACE(h.node);
            pm::Matrix parent = after.matrices[h.parent];
            const pm::Point& p = after.points[h.i];
            EXPECT_EQ(p.position[0], parent[12]);
            EXPECT_EQ(p.position[1], parent[13] - h.rest);
            EXPECT_EQ(p.position[2], parent[14]);
            EXPECT_EQ(p.position[3], one);
            EXPECT_EQ(p.velocity, (pm::Vec4{z, z, z, one}));
            EXPECT_EQ(p.moved, before.points[h.i].moved);  // left as it was
            parent[13] = p.position[1];
            EXPECT_EQ(after.matrices[h.node], parent);
        }
        EXPECT_EQ(after.follow_a, z);
        EXPECT_EQ(after.follow_b, z);
        EXPECT_EQ(after.movement, (pm::Vec4{z, z, z, one}));
        EXPECT_EQ(after.previous, placement);
        EXPECT_EQ(after.posed, 1u);
        EXPECT_EQ(after.position, (pm::Vec4{placement[12], placement[13], placement[14], placement[15]}));
    }
}

// The placement's copies: the current one always, the previous one and the
// movement only while the skeleton has no pose.
TEST(SharedModelPose, SetPlacementKeepsThePreviousPlacementOnlyBeforeTheFirstPose) {
    for (const ConstantSet set : kSets) {
        for (const uint32_t posed : {0u, 1u}) {
            SCOPED_TRACE(posed);
            PoseWorld w(set, PoseSkeleton());
            w.world.Put(w.s + ss::kPoseValid, posed);
            const pm::Matrix previous = Placement(-0.25f, 1.0f, 2.0f, 3.0f);
            const pm::Vec4 movement = {0.5f, -0.25f, 0.125f, 2.0f};
            w.PutMatrix(w.s + ss::kPreviousPlacement, previous);
            w.PutVector(w.s + ss::kMovement, movement);
            const pm::Matrix placement = Placement(1.1f, -7.0f, 0.75f, 12.5f);
            w.PutMatrix(kPlacementAt, placement);
            test_support::MatrixHookCalls hooks;
            w.world.Run(&__imp__sub_820EF418, w.model, kPlacementAt);
            EXPECT_EQ(w.MatrixAt(w.s + ss::kPlacement), placement);
            EXPECT_EQ(w.VectorAt(w.model + sm::kPosition),
                      (pm::Vec4{placement[12], placement[13], placement[14], placement[15]}));
            const auto copies = hooks.Copies();
            if (posed) {
                EXPECT_EQ(w.MatrixAt(w.s + ss::kPreviousPlacement), previous);
                EXPECT_EQ(w.VectorAt(w.s + ss::kMovement), movement);
                ASSERT_EQ(copies.size(), 1u);
            } else {
                EXPECT_EQ(w.MatrixAt(w.s + ss::kPreviousPlacement), placement);
                EXPECT_EQ(w.VectorAt(w.s + ss::kMovement),
                          (pm::Vec4{w.words.zero, w.words.zero, w.words.zero, w.words.one}));
                ASSERT_EQ(copies.size(), 2u);
                EXPECT_EQ(copies[1].out, w.s + ss::kPreviousPlacement);
                EXPECT_EQ(copies[1].b, kPlacementAt);
                EXPECT_EQ(copies[1].caller, sites::kPlacePrevious);
            }
            EXPECT_EQ(copies[0].out, w.s + ss::kPlacement);
            EXPECT_EQ(copies[0].b, kPlacementAt);
            EXPECT_EQ(copies[0].caller, sites::kPlaceCurrent);
            EXPECT_EQ(w.world.Word(w.s + ss::kPoseValid), posed);
        }
    }
}


// One update's calls: the engine's steps with r3 = S in their order, the
// copies of the parents' matrices and of the placement, each from its site.
TEST(SharedModelPose, AnUpdateCallsTheEngineStepsInOrderAndCopiesFromItsOwnSites) {
    for (const ConstantSet set : kSets) {
        PoseWorld w(set, PoseSkeleton());
        w.Step(PathPlacement(0));
        const size_t first = w.world.Log().size();
        test_support::MatrixHookCalls hooks;
        w.Step(PathPlacement(5));
        const std::vector<test_support::LoggedCall> all = w.world.Log();
        const std::vector<test_support::LoggedCall> log(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
        auto step = [&](const char* name, uint32_t callee, uint32_t lr) {
            test_support::ExpectedCall call{name, callee};
            call.R(3, w.s);
            call.lr = lr;
            return call;
        };
        EXPECT_EQ(test_support::FirstDifferingCall(
                      log, {step("node transforms", fn::kSetNodeEulerTransform, sites::kPoseEuler),
                            step("node rotations", fn::kRotateNodeEuler, sites::kPoseRotate),
                            step("node matrices", fn::kUpdateNodeMatrices, sites::kPoseMatrices),
                            step("normals", fn::kAccumulateNormals, sites::kFollowNormals),
                            step("orientation", fn::kOrientSimulatedNodes, sites::kFollowOrient)}),
                  "");
        const auto copies = hooks.Copies();
        struct Copy {
            uint32_t out, from, caller;
        };
        const Copy want[] = {
            {w.s + ss::kPlacement, kPlacementAt, sites::kPlaceCurrent},
            {w.arrays.Matrix(4), w.arrays.Matrix(1), sites::kSwingCopy},
            {w.arrays.Matrix(5), w.arrays.Matrix(4), sites::kSwingCopy},
            {w.arrays.Matrix(6), w.arrays.Matrix(2), sites::kSwingCopy},
            {w.arrays.Matrix(7), w.arrays.Matrix(6), sites::kSwingCopy},
            {w.s + ss::kPreviousPlacement, w.s + ss::kPlacement, sites::kFollowCopy},
        };
        ASSERT_EQ(copies.size(), std::size(want));
        for (size_t k = 0; k < copies.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(copies[k].out, want[k].out);
            EXPECT_EQ(copies[k].b, want[k].from);
            EXPECT_EQ(copies[k].caller, want[k].caller);
        }
        EXPECT_TRUE(hooks.Multiplies().empty());
    }
}

// The edge cases: a second update (after a first one at rest, unless the
// case says otherwise) on a skeleton the case shapes, from a state it may
// prepare; every word against the host model, then the case's own meaning.
struct EdgeCase {
    const char* name;
    std::function<void(SkeletonPlan&)> shape;
    bool settled;  // a first update before the state is prepared
    std::function<void(PoseWorld&)> prepare;
    std::function<void(const PoseWorld&, const pm::Pose& before, const pm::Pose& after,
                       const std::vector<test_support::LoggedCall>& calls)>
        check;
};

constexpr float kFirstHeading = 0.35f, kSecondHeading = 0.7f;
pm::Matrix FirstPlacement() { return Placement(kFirstHeading, 1.0f, 2.0f, 3.0f); }
pm::Matrix SecondPlacement() { return Placement(kSecondHeading, 1.5f, 2.25f, 3.5f); }

std::vector<uint32_t> Callees(const std::vector<test_support::LoggedCall>& calls) {
    std::vector<uint32_t> out;
    for (const test_support::LoggedCall& call : calls) out.push_back(call.callee);
    return out;
}
float Distance(const pm::Matrix& m, const pm::Vec4& p) {
    const double dx = m[12] - p[0], dy = m[13] - p[1], dz = m[14] - p[2];
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}
// Point i at `offset` from the translation of node `parent`'s matrix as the
// next update's engine step gives it, with a zero velocity, moved.
void PlacePoint(PoseWorld& w, uint32_t i, int32_t parent, const pm::Vec4& offset, uint32_t moved = 1) {
    const pm::Matrix m = EngineMatrix(SecondPlacement(), parent);
    w.PutVector(w.arrays.Special(i) + sp::kPosition, {m[12] + offset[0], m[13] + offset[1], m[14] + offset[2], 1.0f});
    w.PutVector(w.arrays.Special(i) + sp::kVelocity, {0.0f, 0.0f, 0.0f, 1.0f});
    w.world.Put(w.arrays.Special(i) + sp::kMoved, moved);
}

const EdgeCase kEdgeCases[] = {
    {"without special nodes only the engine's node steps run",
     [](SkeletonPlan& s) { s.special_count = 0; }, false, {},
     [](const PoseWorld&, const pm::Pose& before, const pm::Pose& after, const auto& calls) {
         EXPECT_EQ(Callees(calls), (std::vector<uint32_t>{fn::kSetNodeEulerTransform, fn::kUpdateNodeMatrices}));
         EXPECT_EQ(after.velocity, before.velocity);
         EXPECT_EQ(after.posed, 0u);
         EXPECT_EQ(after.headings, before.headings);
     }},
    {"without nodes the special nodes' loops are empty and the follow still runs",
     [](SkeletonPlan& s) { s.node_count = 0; }, false, {},
     [](const PoseWorld&, const pm::Pose& before, const pm::Pose& after, const auto& calls) {
         EXPECT_EQ(Callees(calls),
                   (std::vector<uint32_t>{fn::kRotateNodeEuler, fn::kAccumulateNormals, fn::kOrientSimulatedNodes}));
         EXPECT_EQ(after.matrices, before.matrices);
         EXPECT_EQ(after.headings, before.headings);
         EXPECT_EQ(after.posed, 1u);
     }},
    {"a swinging node without a parent keeps the engine's matrix", {}, true, {},
     [](const PoseWorld&, const pm::Pose& before, const pm::Pose& after, const auto&) {
         EXPECT_EQ(after.matrices[8], EngineMatrix(SecondPlacement(), 8));
         EXPECT_EQ(after.points[5].position, before.points[5].position);
         EXPECT_EQ(after.points[5].velocity, before.points[5].velocity);
     }},
    {"a special node without the swinging flag keeps the engine's matrix", {}, true, {},
     [](const PoseWorld&, const pm::Pose& before, const pm::Pose& after, const auto&) {
         EXPECT_EQ(after.matrices[3], EngineMatrix(SecondPlacement(), 3));
         EXPECT_EQ(after.points[0].position, before.points[0].position);
     }},
    {"a heading node's angle is the base angle plus the placement's heading", {}, false, {},
     [](const PoseWorld& w, const pm::Pose&, const pm::Pose& after, const auto&) {
         for (const int32_t n : {3, 7}) {
             EXPECT_NEAR(after.headings[n], w.words.heading_base + kSecondHeading, 1e-6f) << n;
             // The state's other words are the fixture's.
             for (uint32_t o = 0; o < st::kSize; o += 4)
                 if (o != st::kHeading) {
                     EXPECT_EQ(w.world.Word(w.arrays.State(n) + o), 0x5A000000u + 0x1000u * n + o);
                 }
         }
     }},
    {"a point farther than its rest length is pulled back onto that sphere", {}, true,
     [](PoseWorld& w) { PlacePoint(w, 1, 1, {2.0f, -1.5f, 1.0f}); },
     [](const PoseWorld&, const pm::Pose&, const pm::Pose& after, const auto&) {
         EXPECT_NEAR(Distance(after.matrices[1], after.points[1].position), 0.75f, 1e-5f);
         EXPECT_EQ(after.matrices[4][12], after.points[1].position[0]);
         EXPECT_EQ(after.matrices[4][13], after.points[1].position[1]);
         EXPECT_EQ(after.matrices[4][14], after.points[1].position[2]);
     }},
    {"a nearer point stays where its step put it and only springs", {}, true,
     [](PoseWorld& w) { PlacePoint(w, 3, 2, {0.125f, -0.25f, 0.0625f}); },
     [](const PoseWorld&, const pm::Pose&, const pm::Pose& after, const auto&) {
         EXPECT_LT(Distance(after.matrices[2], after.points[3].position), 1.25f - 0.1f);
         // The spring pulls up towards the rest length's end: its y velocity
         // rises by (dy - R) s, the point's new velocity not zero.
         EXPECT_NE(after.points[3].velocity[1], 0.0f);
         EXPECT_EQ(after.matrices[6][13], after.points[3].position[1]);
     }},
    {"a point on its parent with a rest length of 0 becomes NaN and stays NaN",
     [](SkeletonPlan& s) { s.nodes[6].rest_length = 0.0f; }, true,
     [](PoseWorld& w) { PlacePoint(w, 3, 2, {0.0f, 0.0f, 0.0f}, 0); },
     [](const PoseWorld&, const pm::Pose&, const pm::Pose& after, const auto&) {
         for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(after.points[3].position[k])) << k;
         EXPECT_TRUE(std::isnan(after.matrices[6][13]));
         EXPECT_TRUE(std::isnan(after.points[4].position[1]));  // its child hangs from it
     }},
    {"not following, the points hang at rest and the follow values keep", {}, true,
     [](PoseWorld& w) { w.world.Put(w.s + ss::kFollowEnable, 0); },
     [](const PoseWorld& w, const pm::Pose& before, const pm::Pose& after, const auto&) {
         const pm::Matrix parent = after.matrices[1];
         EXPECT_EQ(after.points[1].position[1], parent[13] - 0.75f);
         EXPECT_EQ(after.points[1].velocity, (pm::Vec4{w.words.zero, w.words.zero, w.words.zero, w.words.one}));
         EXPECT_EQ(after.follow_a, before.follow_a);
         EXPECT_EQ(after.follow_b, before.follow_b);
         EXPECT_EQ(after.movement, before.movement);
         EXPECT_EQ(after.previous, FirstPlacement());
         EXPECT_NE(after.velocity, before.velocity);
     }},
};

TEST(SharedModelPose, EdgeCasesAgreeWithTheHostModelAndMeanWhatTheySay) {
    for (const ConstantSet set : kSets) {
        for (const EdgeCase& c : kEdgeCases) {
            SCOPED_TRACE(testing::Message() << c.name << (set == ConstantSet::kPlausible ? ", plausible" : ", scrambled"));
            SkeletonPlan plan = PoseSkeleton();
            if (c.shape) c.shape(plan);
            PoseWorld w(set, plan);
            if (c.settled) w.Step(FirstPlacement());
            if (c.prepare) c.prepare(w);
            pm::Pose model = w.Read();
            const pm::Pose before = model;
            const size_t first = w.world.Log().size();
            w.Step(SecondPlacement());
            pm::SetPlacement(model, SecondPlacement(), w.words);
            pm::Update(model, w.words, EngineMatrices);
            const pm::Pose after = w.Read();
            const std::vector<test_support::LoggedCall> all = w.world.Log();
            const std::vector<test_support::LoggedCall> calls(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
            EXPECT_EQ(FirstDifference(after, model), "");
            c.check(w, before, after, calls);
            // A NaN stays one: a third update keeps the case's NaNs.
            if (std::isnan(after.points[3].position[0])) {
                w.Step(SecondPlacement());
                EXPECT_TRUE(std::isnan(w.Read().points[3].position[0]));
            }
        }
    }
}

// The deferred record, filled before anything else: with a queue, its slot 1
// takes S + 216 and 1 and nothing is posed; without, the pose runs at once.
// Words +216 (table), +220 (the embedded object), +236 and +240 (the call
// object's table) are left as they were.
TEST(SharedModelPose, TheDeferredRecordIsFilledAndQueuedOrRunAtOnce) {
    for (const ConstantSet set : kSets) {
        for (const bool queued : {true, false}) {
            SCOPED_TRACE(queued ? "queued" : "at once");
            PoseWorld w(set, PoseSkeleton());
            const uint32_t record = w.s + ss::kDeferred;
            for (uint32_t o = 0; o < sd::kSize; o += 4) w.world.Put(record + o, 0xEE000000u + o);
            w.world.Put(kQueue, kQueueTable);
            w.world.Put(kQueueTable + 4 * sd::kQueueSlot, kQueueSubmit);
            w.world.fakes.Bind(kQueueSubmit);
            const size_t first = w.world.Log().size();
            w.PutMatrix(kPlacementAt, FirstPlacement());
            w.world.Run(&__imp__sub_820EF418, w.model, kPlacementAt);
            w.world.Run(&__imp__sub_820EF250, w.model, queued ? kQueue : 0);
            EXPECT_EQ(w.world.Word(record + sd::kWord8), 0u);
            EXPECT_EQ(w.world.Word(record + sd::kWord12), 0u);
            EXPECT_EQ(w.world.Byte(record + sd::kByte16), 0u);
            EXPECT_EQ(w.world.Byte(record + sd::kByte17), 1u);
            EXPECT_EQ(w.world.Byte(record + sd::kPending), 0u);
            EXPECT_EQ(w.world.Byte(record + sd::kPending + 1), 0x10u);  // the byte after it, the pattern's
            EXPECT_EQ(w.world.Word(record + sd::kTarget), w.s);
            EXPECT_EQ(w.world.Word(record + sd::kMethod), fn::kUpdatePose);
            EXPECT_EQ(w.world.Word(record + sd::kAdjustment), 0u);
            for (const uint32_t kept : {sd::kVtable, sd::kData, sd::kObject, sd::kCall})
                EXPECT_EQ(w.world.Word(record + kept), 0xEE000000u + kept) << kept;
            const std::vector<test_support::LoggedCall> all = w.world.Log();
            const std::vector<test_support::LoggedCall> calls(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
            if (queued) {
                test_support::ExpectedCall submit{"the queue's slot 1", kQueueSubmit};
                submit.R(3, kQueue).R(4, record).R(5, sd::kQueueArgument);
                submit.lr = sites::kScheduleQueue;
                EXPECT_EQ(test_support::FirstDifferingCall(calls, {submit}), "");
                EXPECT_EQ(w.world.Word(w.s + ss::kPoseValid), 0u);
            } else {
                EXPECT_EQ(Callees(calls), (std::vector<uint32_t>(std::begin(kEngineSteps), std::end(kEngineSteps))));
                EXPECT_EQ(w.world.Word(w.s + ss::kPoseValid), 1u);
            }
        }
    }
}

// The pose run the way the record names it: UpdatePose (the record's method)
// with r3 = the record's target and r4 = S + 220 gives the words an update
// at once gives.
TEST(SharedModelPose, TheRecordsMethodOnItsTargetPosesAsAnUpdateAtOnce) {
    for (const ConstantSet set : kSets) {
        pm::Pose at_once;
        {
            PoseWorld w(set, PoseSkeleton());  // one world at a time: the fakes' bindings are the process's
            w.Step(FirstPlacement());
            at_once = w.Read();
        }
        PoseWorld w(set, PoseSkeleton());
        w.PutMatrix(kPlacementAt, FirstPlacement());
        w.world.Put(kQueue, kQueueTable);
        w.world.Put(kQueueTable + 4 * sd::kQueueSlot, kQueueSubmit);
        w.world.fakes.Bind(kQueueSubmit);
        w.world.Run(&__imp__sub_820EF418, w.model, kPlacementAt);
        w.world.Run(&__imp__sub_820EF250, w.model, kQueue);
        const uint32_t record = w.s + ss::kDeferred;
        ASSERT_EQ(w.world.Word(record + sd::kMethod), fn::kUpdatePose);
        EXPECT_EQ(w.world.Word(w.s + ss::kPoseValid), 0u);
        w.world.Run(&__imp__sub_820F0628, w.world.Word(record + sd::kTarget), record + sd::kData);
        EXPECT_EQ(FirstDifference(w.Read(), at_once), "");
    }
}

// The guest words outside `allowed` (start, length) and the test stack that
// differ between the images.
std::vector<uint32_t> ChangedOutside(const test_support::GuestImage& before, const test_support::GuestImage& after,
                                     const std::vector<std::pair<uint32_t, uint32_t>>& allowed) {
    return test_support::ChangedAddresses(before, after, 16, [&](uint32_t address) {
        if (address - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize) return false;
        for (const auto& [at, size] : allowed)
            if (address - at < size) return false;
        return true;
    });
}
// What an update may write: S, the model's position, and the entries of the
// node states and node matrices below the definition's node count and of the
// special states within the special nodes' range.
std::vector<std::pair<uint32_t, uint32_t>> PoseWrites(const PoseWorld& w, const pm::Pose& pose) {
    const auto nodes = static_cast<uint32_t>(std::max(pose.node_count, 0));
    const auto specials = static_cast<uint32_t>(std::max(pm::SpecialEnd(pose), 0));
    return {{w.s, ss::kSize},
            {w.model + sm::kPosition, sm::kVectorSize},
            {kPlacementAt, 64},  // the placements handed in
            {w.arrays.states, st::kSize * nodes},
            {w.arrays.specials, sp::kSize * specials},
            {w.arrays.matrices, shared_model_matrix::kSize * nodes}};
}

// Special nodes past the node count, a first index past it or below 0, and
// parents outside the nodes: nothing outside the skeleton's entries changes,
// the canaries hold, and the pose is the host model's (its range
// min(count, node count - first), nodes below 0 and parents outside the
// nodes taken as none). The definition counts 9 nodes; three more are
// written after them, swinging heading nodes with a parent, which the title
// would take for nodes.
struct HostileCase {
    const char* name;
    int32_t first, count;
    std::vector<std::pair<uint32_t, int32_t>> parents;  // node, parent
};
const HostileCase kHostileCases[] = {
    {"special nodes running past the node count", 6, 40, {}},
    {"the first special node past the nodes", 12, 3, {}},
    {"the first special node at the node count", 9, 4, {}},
    {"a first special node below 0", -2, 8, {}},
    {"parents of -2, N and 0x7FFFFFFF", 3, 6, {{4, -2}, {5, 9}, {6, 0x7FFFFFFF}}},
    {"a parent of N on the last node", 3, 40, {{8, 9}}},
};

TEST(SharedModelPose, HostileSkeletonIndexesLeaveEveryWordOutsideTheEntries) {
    for (const ConstantSet set : kSets) {
        for (const HostileCase& c : kHostileCases) {
            SCOPED_TRACE(c.name);
            SkeletonPlan plan = PoseSkeleton();
            plan.node_count = static_cast<int32_t>(plan.nodes.size());
            for (int extra = 0; extra < 3; ++extra) plan.nodes.push_back({"beyond", 1, 0, 0.5f});
            plan.first_special = c.first;
            plan.special_count = c.count;
            for (const auto& [node, parent] : c.parents) plan.nodes[node].parent = parent;
            for (NodePlan& node : plan.nodes) node.flags |= sn::kSwinging | sn::kHeading;
            PoseWorld w(set, plan);
            pm::Pose model = w.Read();
            const test_support::GuestImage before = w.world.image.Clone();
            FollowThePath(w, model, 4, 20);
            EXPECT_EQ(ChangedOutside(before, w.world.image, PoseWrites(w, model)), std::vector<uint32_t>{});
            for (const uint32_t canary : w.arrays.Canaries()) EXPECT_EQ(w.world.Word(canary), kCanary);
        }
    }
}

// The model ending at 2^32, then the skeleton's arrays ending there: the
// guest's 32-bit sums reach every word, and nothing past the window.
struct TopCase {
    const char* name;
    uint32_t model;
    bool arrays_at_top;
};
const TopCase kTopCases[] = {
    {"the model", 0u - sm::kSize, false},
    {"the skeleton's arrays", kModel, true},
};

TEST(SharedModelPose, AModelAndSkeletonArraysAtTheTopOfTheWindow) {
    const SkeletonPlan plan = PoseSkeleton();
    const uint32_t nodes = static_cast<uint32_t>(plan.nodes.size());
    // The arrays packed as high as they go (their last canary ends 12 bytes
    // below 2^32, the packing keeping 16-byte starts); the node matrices are
    // then moved up to end at 2^32.
    uint32_t arrays_top = 0u - ArraysSize(nodes, nodes);
    while (PackArrays(arrays_top, nodes, nodes).end != 0u - 12u) --arrays_top;
    for (const ConstantSet set : kSets) {
        for (const TopCase& c : kTopCases) {
            SCOPED_TRACE(c.name);
            const uint32_t at = c.arrays_at_top ? arrays_top : kSkeletonArrays;
            PoseWorld w(set, plan, c.model, at);
            if (c.arrays_at_top) {
                std::vector<pm::Matrix> matrices;
                for (uint32_t n = 0; n < nodes; ++n) matrices.push_back(w.MatrixAt(w.arrays.Matrix(n)));
                w.arrays.matrices = 0u - shared_model_matrix::kSize * nodes;
                for (uint32_t n = 0; n < nodes; ++n) w.PutMatrix(w.arrays.Matrix(n), matrices[n]);
                w.world.Attach(w.s, w.arrays);
            }
            pm::Pose model = w.Read();
            const test_support::GuestImage before = w.world.image.Clone();
            FollowThePath(w, model, 6, 15);
            EXPECT_EQ(ChangedOutside(before, w.world.image, PoseWrites(w, model)), std::vector<uint32_t>{});
            for (const uint32_t canary : w.arrays.Canaries()) {
                if (canary == 0u) continue;  // the moved matrices' canary would lie past the window
                EXPECT_EQ(w.world.Word(canary), kCanary);
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
