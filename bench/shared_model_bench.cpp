// The course's shared model, translated, against host references of the
// same arithmetic, in one run (bench_support::RunPaired: rounds taken in
// turns, the ratio computed in this run; "native" in the counters is the
// translated code, "host" the reference). A car model places and poses the
// shared model on every update, and the cockpit panel records it every
// frame.
//
// Update: kUpdatesPerRound calls of SharedModel::SetPlacement (0x820EF418)
// and SharedModel::Update (0x820EF250, no queue) with a placement that moves,
// stops and turns, on a skeleton of a root, a heading node and 4 or 16
// swinging nodes hanging in a chain; the engine's pose steps are the tests'
// recording fakes (empty). The host side runs the same placement copies,
// heading angle (c_runtime::Atan2), height factor (c_runtime::Pow), damped
// velocity, swinging points and follow filter on host arrays; both sides are
// checked to agree, word for word, before the timing.
//
// Draw: kDrawsPerRound calls of SharedModel::Draw (0x820EFA78) of a model of
// 8 parts (4 skinned) with both entry lists, into a real command list set
// back before each round: the three header slots of each of the 16 lists go
// through CommandList::OpenChunk and AllocateSlots. The engine's recorders
// and the draw list are recording fakes. The host side composes the same
// model matrix (matrix_math's rotations), computes the same layer keys and
// writes the same 48 slots into guest memory. The figures are nanoseconds
// per update or draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "c_runtime/logpow_functions.h"
#include "c_runtime/trig_functions.h"
#include "guest/byte_order.h"
#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "shared_model/shared_model_fixture.h"
#include "support/paired.h"
#include "support/render_recording.h"
#include "support/stand_in.h"

// The engine's pose steps and the draw's recorders, faked by the worlds.
QEL_TEST_STAND_IN(8259ACE0)
QEL_TEST_STAND_IN(8259AF20)
QEL_TEST_STAND_IN(8259C3A8)
QEL_TEST_STAND_IN(8259A400)
QEL_TEST_STAND_IN(8259B660)
QEL_TEST_STAND_IN(825953D0)
QEL_TEST_STAND_IN(82595490)
QEL_TEST_STAND_IN(82594AD8)
QEL_TEST_STAND_IN(82595550)
QEL_TEST_STAND_IN(82594FD0)
QEL_TEST_STAND_IN(8258AB18)

namespace {

using namespace shared_model_fixture;
namespace node = shared_model_node;
namespace point = shared_model_point;

constexpr int kRounds = 7;
// One full cycle of Placement, so each round holds the driving, standing and turning-back
// stretches in the same shares.
constexpr int64_t kUpdatesPerRound = 200;
constexpr int64_t kDrawsPerRound = 40;
constexpr uint32_t kPlacementAt = 0x49000000u;
// The skeleton lies inside the model object, so offsets from kS reach the words the translated
// calls work on when they are handed kModel.
constexpr uint32_t kS = kModel + sm::kSkeleton;

// a * c + b with a single rounding; note that the addend comes last. Agrees compares bits, so
// swapping a fused step for a separate multiply and add, or the reverse, can break the match in
// the last place.
float Fmadds(float a, float c, float b) { return std::fmaf(a, c, b); }

// The placement of update u: moving forward and turning for 80 updates,
// standing for 40, then turning on the spot and moving back.
std::array<float, 16> Placement(int64_t u) {
    // The stretches join without a jump at 80 (heading 0.8, travel 40) and at 120. The wrap does
    // jump: t = 199 gives heading -0.78 and travel 20.25, and the next update is back at 0 and 0,
    // which gives the swinging points a hard pull once a cycle.
    const int64_t t = u % 200;
    const float heading = t < 80 ? 0.01f * static_cast<float>(t) : t < 120 ? 0.8f : 0.8f - 0.02f * static_cast<float>(t - 120);
    const float travel = t < 80 ? 0.5f * static_cast<float>(t) : t < 120 ? 40.0f : 40.0f - 0.25f * static_cast<float>(t - 120);
    const float s = std::sin(heading), c = std::cos(heading);
    // Four rows of four, the translation in elements 12 to 14. Elements 8 and 10 hold the sine and
    // cosine of the heading, which is what Update feeds to Atan2. The height steps through 0 to
    // 0.75 every seven updates, even while the car stands, so the vertical terms keep working.
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, travel * s, 0.125f * static_cast<float>(t % 7), travel * c, 1};
}

// ---------------------------------------------------------------------------
// The pose: the host reference of the follow simulation.
struct HostPose {
    // Special i is node first + i. The points are indexed by special, while parent, flags, rest,
    // matrices and headings are indexed by node.
    int32_t first = 1, specials = 0, count = 0;
    std::vector<int32_t> parent;
    std::vector<uint32_t> flags;
    std::vector<float> rest;
    std::vector<std::array<float, 16>> matrices;  // node matrices
    std::vector<std::array<float, 16>> points;    // special states (x y z w, ..., vx vy vz w, moved at 13)
    std::vector<float> headings;                  // state +20 per node
    // cur and prev are the placements of this update and the last, move the translation between
    // them as of the last update, and vel the damped velocity that drags the points. a and b are
    // the two states of the follow filter.
    std::array<float, 16> cur{}, prev{};
    std::array<float, 4> move{}, vel{};
    float a = 0, b = 0;
    uint32_t valid = 0, enable = 1;
    std::array<float, 4> position{};

    // The title's words.
    float one, zero, damping, heading_base, gain, speed, gain_low, gain_high, filter_b, filter_a, gravity, step,
        stiffness;
    double height_base;

    void SetPlacement(const std::array<float, 16>& m) {
        cur = m;
        // Until the first Update has set valid, the previous placement is made equal to the
        // current one, so the first difference is nil and the points are not thrown by the
        // distance from the origin. SetPlacement must therefore come before Update.
        if (valid == 0) {
            prev = m;
            move = {zero, zero, zero, one};
        }
        for (int k = 0; k < 4; ++k) position[k] = m[12 + k];
    }

    // Moves one hanging point and places its node there. A node that does not swing, or has no
    // parent, is left as it is.
    void Swing(int32_t i) {
        const int32_t n = first + i;
        if ((flags[n] & node::kSwinging) == 0 || parent[n] == -1) return;
        std::array<float, 16>& m = matrices[n];
        // The node starts from its parent's matrix and keeps that rotation; only the translation
        // changes below. The parent must already be placed in this update, which holds because
        // Update goes through the specials in rising order and each swinging node hangs from the
        // one before it.
        m = matrices[parent[n]];
        std::array<float, 16>& p = points[i];
        const float r = rest[n];
        if (valid != 0 && enable != 0) {
            // Element 13 holds an integer mark in a float's bits, hence the bit casts. The first
            // simulated update only sets the mark; the carried velocity and gravity are taken off
            // from the next one on.
            if (std::bit_cast<uint32_t>(p[13]) == 1) {
                p[0] = p[0] - vel[0];
                p[1] = (p[1] - vel[1]) - gravity;
                p[2] = p[2] - vel[2];
            } else {
                p[13] = std::bit_cast<float>(1u);
            }
            for (int k = 0; k < 3; ++k) p[k] = Fmadds(p[8 + k], step, p[k]);
            float dx = m[12] - p[0], dy = m[13] - p[1], dz = m[14] - p[2];
            const float len = std::sqrt(Fmadds(dx, dx, Fmadds(dz, dz, dy * dy)));
            // A point at or beyond the rest length is pulled back along the line to its parent; a
            // nearer one stays where it is. With r = 0.25 and len = 0.5, q is 0.5, the offset is
            // halved and the point ends 0.25 away. For a positive r, a len of zero skips the
            // division.
            if (!(len < r)) {
                const float q = r / len;
                dx = q * dx;
                dy = q * dy;
                dz = q * dz;
                p[0] = m[12] - dx;
                p[1] = m[13] - dy;
                p[2] = m[14] - dz;
            }
            p[8] = stiffness * dx + p[8];
            // The offset left after the pull is fed into the point's own velocity. Vertically the
            // rest length comes off first, so a point hanging straight down at its full length,
            // where dy equals r, gets no push.
            p[9] = (dy - r) * stiffness + p[9];
            p[10] = stiffness * dz + p[10];
            // The point's velocity decays by the same constant that the follow filter in Update
            // uses for a.
            for (int k = 0; k < 3; ++k) p[8 + k] = p[8 + k] * filter_a;
            for (int k = 0; k < 3; ++k) m[12 + k] = p[k];
        } else {
            // On the first update, or with following off, the point is set straight below its
            // parent at the rest length with no velocity. With five nodes in a chain, each one
            // hangs from the position just given to the node above.
            p[0] = m[12];
            p[1] = m[13] - r;
            p[2] = m[14];
            p[3] = one;
            p[11] = one;
            p[8] = p[9] = p[10] = zero;
            m[13] = p[1];
        }
    }

    // Works from the placement last given to SetPlacement. The order matters: the velocity comes
    // first because Swing reads it, and the follow values and prev come last because the steps
    // above still need the old ones.
    void Update() {
        if (specials > 0) {
            for (int32_t i = 0; i < specials; ++i)
                if ((flags[first + i] & node::kHeading) != 0)
                    headings[first + i] =
                        heading_base + static_cast<float>(c_runtime::Atan2(static_cast<double>(cur[8]), static_cast<double>(cur[10])));
            float d[3];
            // The change in movement, not the movement itself: this update's travel less the last
            // one's. A car that sets off at a steady 0.5 along one axis gives 0.5 once and then 0,
            // so the points are disturbed by starting, stopping and turning.
            for (int k = 0; k < 3; ++k) d[k] = (cur[12 + k] - prev[12 + k]) - move[k];
            float h = static_cast<float>(c_runtime::Pow(height_base, static_cast<double>(d[1])));
            // h is the power, but not below one. When the power is the larger it is worked out a
            // second time, and that call is part of the host's time.
            h = h > one ? static_cast<float>(c_runtime::Pow(height_base, static_cast<double>(d[1]))) : one;
            const float k = h * gain;
            const float v[3] = {k * d[0], d[1] * k, d[2] * k};
            // The new push is added before the damping, so it is damped in the update that brings
            // it.
            vel = {(v[0] + vel[0]) * damping, (vel[1] + v[1]) * damping, (v[2] + vel[2]) * damping, one};
            for (int32_t i = 0; i < specials; ++i) Swing(i);
            // valid still has its value from before this call, so the first update skips this
            // block, as it skips the simulated branch of Swing.
            if (valid != 0 && enable != 0) {
                // The length alone has no direction, so the sign of the x velocity is given to it.
                // The sign of the vertical velocity then chooses the gain.
                const float sign = zero > vel[0] ? -1.0f : 1.0f;
                const float len = std::sqrt(Fmadds(vel[0], vel[0], Fmadds(vel[2], vel[2], vel[1] * vel[1])));
                const float u = (len * sign) * speed;
                const float g = vel[1] < zero ? gain_low : gain_high;
                // b gathers the scaled speed less a, and a is then filtered from the new b.
                // Updating a first would feed the wrong value into b.
                const float b2 = std::fmaf(g, u, -a) + b;
                b = b2;
                a = Fmadds(a, filter_a, filter_b * b2);
                // move has to be taken before prev is overwritten, or it would be nil each time.
                for (int k2 = 0; k2 < 3; ++k2) move[k2] = cur[12 + k2] - prev[12 + k2];
                move[3] = one;
                prev = cur;
            }
        }
        // Set even when there are no special nodes, so the next SetPlacement keeps prev as it
        // stands.
        valid = 1;
    }
};

// The same skeleton twice: in guest memory for the translated code and in a HostPose for the
// reference. Both must be given the same placements in the same order, since each carries its
// state from update to update.
class PoseWorld : public World {
public:
    PoseWorld(uint32_t swinging) : World(ConstantSet::kPlausible) {
        SkeletonPlan plan;
        plan.nodes.push_back({.name = "root"});
        plan.nodes.push_back({.name = "head", .parent = 0, .flags = node::kHeading});
        // Swinging node i is node i + 2 and hangs from node i + 1, so the first hangs from the
        // heading node and the rest form a chain. Rest lengths repeat as 0.25, 0.375 and 0.5.
        for (uint32_t i = 0; i < swinging; ++i)
            plan.nodes.push_back(
                {.name = "s", .parent = static_cast<int32_t>(i + 1), .flags = node::kSwinging, .rest_length = 0.25f + 0.125f * static_cast<float>(i % 3)});
        // The root is not special. The heading node is special 0, which is why the count is one
        // more than the swinging nodes: 5 specials and 6 nodes for 4 swinging.
        plan.first_special = 1;
        plan.special_count = static_cast<int32_t>(swinging + 1);
        arrays = WriteSkeleton(plan);
        Attach(kS, arrays);
        Put(kS + ss::kFollowEnable, 1);
        // Matches the host's valid = 0, so both sides take their first-update path on the same
        // placement.
        Put(kS + ss::kPoseValid, 0);
        for (uint32_t o = ss::kPlacement; o < ss::kSize; o += 4) Put(kS + o, 0);
        for (uint32_t a : {fn::kSetNodeEulerTransform, fn::kRotateNodeEuler, fn::kUpdateNodeMatrices,
                           fn::kAccumulateNormals, fn::kOrientSimulatedNodes})
            Fake(a);

        // The host's matrices and points are read back from guest memory after WriteSkeleton, so
        // both sides start from the same bits.
        host.count = static_cast<int32_t>(plan.nodes.size());
        host.specials = plan.special_count;
        for (uint32_t n = 0; n < plan.nodes.size(); ++n) {
            host.parent.push_back(plan.nodes[n].parent);
            host.flags.push_back(plan.nodes[n].flags);
            host.rest.push_back(plan.nodes[n].rest_length);
            std::array<float, 16> m{};
            for (uint32_t e = 0; e < 16; ++e) m[e] = Float(arrays.Matrix(n) + 4 * e);
            host.matrices.push_back(m);
            host.headings.push_back(0);
        }
        for (int32_t i = 0; i < host.specials; ++i) {
            std::array<float, 16> p{};
            for (uint32_t e = 0; e < 16; ++e) p[e] = Float(arrays.Special(static_cast<uint32_t>(i)) + 4 * e);
            host.points.push_back(p);
        }
        // The constants come from the words in guest memory, so a different constant set would
        // reach both sides alike.
        host.one = K(sk::kOne);
        host.zero = K(sk::kZero);
        host.damping = K(sk::kVelocityDamping);
        host.heading_base = K(sk::kHeadingBase);
        host.gain = K(sk::kMovementGain);
        host.speed = K(sk::kSpeedScale);
        host.gain_low = K(sk::kFollowGainLow);
        host.gain_high = K(sk::kFollowGainHigh);
        host.filter_b = K(sk::kFollowFilterB);
        host.filter_a = K(sk::kFollowFilterA);
        host.gravity = K(sk::kSwingGravity);
        host.step = K(sk::kSwingStep);
        host.stiffness = K(sk::kSwingStiffness);
        // The one constant here held as a double; reading it as a 32-bit word would take only half
        // of it.
        host.height_base = std::bit_cast<double>(image.Read<uint64_t>(sk::kHeightBase));
    }

    // Storing the sixteen placement words in guest memory is part of the translated side's time,
    // as building the placement is part of both.
    void Translated(int64_t u) const {
        const std::array<float, 16> m = Placement(u);
        for (uint32_t e = 0; e < 16; ++e) PutF(kPlacementAt + 4 * e, m[e]);
        Run(&sub_820EF418, kModel, kPlacementAt);
        Run(&sub_820EF250, kModel, 0);
    }
    void Host(int64_t u) {
        host.SetPlacement(Placement(u));
        host.Update();
    }

    // Every swinging point, node matrix and follow value agrees.
    bool Agrees() const {
        // Compared as bits, not as floats: 0 and -0 count as different, and NaNs with the same
        // bits as equal.
        for (int32_t n = 0; n < host.count; ++n)
            for (uint32_t e = 0; e < 16; ++e)
                if (Word(arrays.Matrix(static_cast<uint32_t>(n)) + 4 * e) != Bits(host.matrices[n][e])) return false;
        for (int32_t i = 0; i < host.specials; ++i)
            for (uint32_t e = 0; e < 12; ++e)
                if (Word(arrays.Special(static_cast<uint32_t>(i)) + 4 * e) != Bits(host.points[i][e])) return false;
        // Node 1 is the heading node, the only one whose heading Update writes.
        if (Word(arrays.State(1) + shared_model_state::kHeading) != Bits(host.headings[1])) return false;
        return Word(kS + ss::kFollowA) == Bits(host.a) && Word(kS + ss::kFollowB) == Bits(host.b);
    }

    SkeletonArrays arrays;
    HostPose host;
};

void Update(benchmark::State& state) {
    const uint32_t swinging = static_cast<uint32_t>(state.range(0));
    PoseWorld world(swinging);
    // A hundred updates take both sides through the driving stretch and into the standing one,
    // past the first-update branches, before the poses are compared.
    for (int64_t u = 0; u < 100; ++u) {
        world.Translated(u);
        world.Host(u);
    }
    if (!world.Agrees()) {
        state.SkipWithError("the host reference does not agree with the translated pose");
        return;
    }
    int64_t next = 100;
    const auto translated = [&]() -> int64_t {
        for (int64_t i = 0; i < kUpdatesPerRound; ++i) {
            world.Translated(next + i);
            benchmark::ClobberMemory();
        }
        return kUpdatesPerRound;
    };
    const auto host = [&]() -> int64_t {
        for (int64_t i = 0; i < kUpdatesPerRound; ++i) {
            world.Host(next + i);
            benchmark::ClobberMemory();
        }
        // Only the host side moves next on. Placement repeats after 200 updates and a round is 200
        // long, so both sides get the same placements whichever of them runs first. A round size
        // that is not a multiple of 200 would break this.
        next += kUpdatesPerRound;
        return kUpdatesPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    state.counters["swinging_nodes"] = static_cast<double>(swinging);
    // The state runs on through the timed rounds, so this also shows that both sides took the same
    // number of updates and did not drift apart.
    state.counters["agrees_after"] = world.Agrees() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The draw.
constexpr uint32_t kParts = 8;
constexpr uint32_t kPartTable = 0x4B100000u;
constexpr uint32_t kList = 0x4B200000u;
constexpr uint32_t kStorage = 0x4B300000u;
constexpr uint32_t kQueue = 0x4B400000u, kQueueClass = 0x4B400100u, kAddFake = 0x82FE0200u;
constexpr uint32_t kDefinition = 0x4B500000u;
constexpr uint32_t kT = 0x4B600000u, kE = 0x4B600200u, kPalette = 0x4B700000u;
constexpr uint32_t kHostMatrix = 0x4B800000u, kHostAngle = 0x4B800100u, kHostScratch = 0x4B800200u;
constexpr uint32_t kHostSlots = 0x4B900000u;
constexpr uint32_t kCapacity = 4096;

// A distinct address for each part and list, so a slot's argument tells which record it came from:
// part 1, list 1 gives 0x4C000110.
uint32_t RecordOf(uint32_t p, uint32_t list) { return 0x4C000000u + 0x100u * p + 0x10u * list; }
// Parts 0 to 6 go up in steps of 60 to 360; the last jumps to 420 + 700 = 1120, well clear of the
// others.
uint32_t LayerOffset(uint32_t p) { return 60u * p + (p == 7 ? 700u : 0u); }

// A model whose draw runs against fakes that return fixed addresses. Host writes those same
// addresses as slot arguments, so the two must be changed together.
class DrawWorld : public World {
public:
    DrawWorld() : World(ConstantSet::kPlausible) {
        Put(kModel + sm::kParts, kPartTable);
        Put(kModel + sm::kPartCount, kParts);
        Put(kModel + sm::kDrawFlags, sm::kDrawBit);
        Put(kS + ss::kDefinition, kDefinition);
        Put(kDefinition + shared_model_definition::kNodeCount, 13);
        for (uint32_t p = 0; p < kParts; ++p) {
            // Odd parts are skinned, which makes 4 of the 8.
            Put(kPartTable + shared_model_part::kSize * p + shared_model_part::kSkinned, p % 2);
            Put(kPartTable + shared_model_part::kSize * p + shared_model_part::kLayerOffset, LayerOffset(p));
        }
        const float angles[3] = {0.375f, -1.25f, 2.0625f}, position[3] = {12.5f, -3.75f, 101.0f},
                    scale[3] = {1.5f, 0.75f, -2.25f};
        for (uint32_t k = 0; k < 3; ++k) {
            PutF(kModel + sm::kAngles + 4 * k, angles[k]);
            PutF(kModel + sm::kPosition + 4 * k, position[k]);
            PutF(kModel + sm::kScale + 4 * k, scale[k]);
        }
        Put(sk::kLayerKey0, 100);
        Put(sk::kLayerKey1, 300);
        Put(sk::kCommandList, kList);
        Put(sk::kDrawList, kQueue);
        // The draw list is called through its class's function table: the first word of the object
        // points to the table, and the entry at the slot, four bytes each, holds the address bound
        // to the fake.
        Put(kQueue, kQueueClass);
        Put(kQueueClass + 4 * sk::kDrawListSlot, kAddFake);
        PutF(kT + 72, 37.625f);
        fakes.Bind(kAddFake);
        Fake(fn::kRecordTransforms, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kT; });
        Fake(fn::kRecordPartExtras, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kE; });
        Fake(fn::kPartMeshWord, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 2; });
        // r4 carries the part and r5 the list, the same pair Host passes to RecordOf.
        Fake(fn::kRecordPart, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = RecordOf(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
        });
        Fake(fn::kMultiplyMatrices, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kPalette; });
        Fake(fn::kSkinPartBones);
        Reset();
    }

    // Draws add to the list one after another, 40 x 48 = 1,920 slots in a round, so it has to be
    // set back between rounds.
    void Reset() const { test_support::WriteCommandList(image, kList, {kStorage, kCapacity, 0}); }
    void Translated() const { Run(&sub_820EFA78, kModel, 0x4BA00000u); }

    // The same matrix, keys and slots on the host: the model matrix by
    // matrix_math's rotations, then for every part and list the clamped keys
    // and the three slots written.
    void Host() const {
        uint8_t* base = image.base();
        // Elements 0, 5, 10 and 15 are the diagonal, so this is the identity. The scale then goes
        // over the first three of them, 20 bytes apart.
        for (uint32_t e = 0; e < 16; ++e) guest::store_be<uint32_t>(base, kHostMatrix + 4 * e, e % 5 == 0 ? Bits(1.0f) : 0u);
        for (uint32_t k = 0; k < 3; ++k)
            guest::store_be<uint32_t>(base, kHostMatrix + 20 * k, Word(kModel + sm::kScale + 4 * k));
        guest::store_be<uint32_t>(base, kHostAngle, Word(kModel + sm::kAngles));
        // The rotations work in place and take the angle by address, so each angle is stored just
        // before its call. X, Y, Z is the order of the product and cannot be changed freely.
        matrix_math::RotateX(base, kHostMatrix, kHostMatrix, kHostAngle, kHostScratch);
        guest::store_be<uint32_t>(base, kHostAngle, Word(kModel + sm::kAngles + 4));
        matrix_math::RotateY(base, kHostMatrix, kHostMatrix, kHostAngle, kHostScratch);
        guest::store_be<uint32_t>(base, kHostAngle, Word(kModel + sm::kAngles + 8));
        matrix_math::RotateZ(base, kHostMatrix, kHostMatrix, kHostAngle, kHostScratch);
        // Written after the rotations, so the position itself is not turned.
        for (uint32_t k = 0; k < 3; ++k)
            guest::store_be<uint32_t>(base, kHostMatrix + 48 + 4 * k, Word(kModel + sm::kPosition + 4 * k));
        const uint32_t key0 = Word(sk::kLayerKey0), key1 = Word(sk::kLayerKey1);
        uint32_t slot = kHostSlots;
        for (uint32_t p = 0; p < kParts; ++p) {
            const uint32_t k = Word(kPartTable + shared_model_part::kSize * p + shared_model_part::kLayerOffset);
            // Each key is the base plus the part's offset, held at the limit. Part 2 has offset
            // 120, so the sums are 220 and 420 before the limit is applied.
            Put(sk::kLayerKey0, std::min(key0 + k, sk::kLayerKeyLimit));
            Put(sk::kLayerKey1, std::min(key1 + k, sk::kLayerKeyLimit));
            for (uint32_t list = 0; list < 2; ++list) {
                const uint32_t args[3] = {kT, kE, RecordOf(p, list)};
                const uint16_t ids[3] = {shared_model_commands::kTransformId, shared_model_commands::kTransformId,
                                         shared_model_commands::kDrawId};
                // slot runs on across lists and parts: 8 x 2 x 3 = 48 slots of 16 bytes, 768 bytes
                // in all, written over again by the next call.
                for (uint32_t s = 0; s < 3; ++s, slot += 16) {
                    guest::store_be<uint16_t>(base, slot + shared_model_commands::kSlotId, ids[s]);
                    guest::store_be<uint32_t>(base, slot + shared_model_commands::kSlotArgument, args[s]);
                }
            }
            // The base keys go back after each part; otherwise the offsets would add up from part
            // to part, and the translated draw would start from changed keys.
            Put(sk::kLayerKey0, key0);
            Put(sk::kLayerKey1, key1);
        }
    }
};

void Draw(benchmark::State& state) {
    DrawWorld world;
    // One draw before the timing proves the set-up: with two lists for each of 8 parts, the draw
    // list's fake must have been called 16 times.
    world.Translated();
    if (world.fakes.CallCount(kAddFake) != 2 * kParts) {
        state.SkipWithError("the draw did not queue both lists of every part");
        return;
    }
    const auto translated = [&]() -> int64_t {
        for (int64_t i = 0; i < kDrawsPerRound; ++i) {
            world.Translated();
            benchmark::ClobberMemory();
        }
        return kDrawsPerRound;
    };
    const auto host = [&]() -> int64_t {
        for (int64_t i = 0; i < kDrawsPerRound; ++i) {
            world.Host();
            benchmark::ClobberMemory();
        }
        return kDrawsPerRound;
    };
    bench_support::PairedTimes times;
    // Unlike the pose, a draw needs nothing from the one before, so Reset can run between rounds.
    // It also clears what the checking draw left on the list.
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host, [&] { world.Reset(); });
    bench_support::Report(state, times);
    state.counters["parts"] = kParts;
    state.counters["slots_per_draw"] = 2 * kParts * shared_model_commands::kSlots;
}

// A single iteration, because RunPaired already repeats the work: 7 rounds of 200 updates for each
// side, or of 40 draws below.
BENCHMARK(Update)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Draw)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
