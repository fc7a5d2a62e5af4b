#include "shared_model/shared_model_fixture.h"

#include <gtest/gtest.h>

namespace shared_model_fixture {
namespace {

constexpr uint32_t kDefinitionBytes = 16;

// The next array's offset after `bytes` at `offset` and its canary word, kept
// on a 16-byte boundary.
uint32_t After(uint32_t offset, uint32_t bytes) { return (offset + bytes + 4 + 15) & ~15u; }

}  // namespace

// Each canary sits right behind its array's last entry, ahead of the alignment padding, so a write
// one word too far hits it. The addresses follow from the rooms, not from the counts in the
// definition.
std::vector<uint32_t> SkeletonArrays::Canaries() const {
    const uint32_t N = node_room, M = special_room;
    return {definition + kDefinitionBytes,
            nodes + shared_model_node::kSize * N,
            bind[0] + 16 * N,
            bind[1] + 16 * N,
            bind[2] + 16 * N,
            states + shared_model_state::kSize * N,
            specials + shared_model_point::kSize * M,
            matrices + shared_model_matrix::kSize * N};
}

// Boundaries are relative to `at`, so the addresses are 16-byte aligned only if `at` is. One node
// and one special put the nodes at +32, bind[0] at +208 and the matrices at +544. Sums wrap modulo
// 2^32: a block whose last byte is 0xFFFFFFFF gets an `end` of 0.
SkeletonArrays PackArrays(uint32_t at, uint32_t nodes, uint32_t specials) {
    // Offsets from `at`, each array on a 16-byte boundary of its own.
    const uint32_t nodes_at = After(0, kDefinitionBytes);
    const uint32_t bind0 = After(nodes_at, shared_model_node::kSize * nodes);
    const uint32_t bind1 = After(bind0, 16 * nodes);
    const uint32_t bind2 = After(bind1, 16 * nodes);
    const uint32_t states = After(bind2, 16 * nodes);
    const uint32_t specials_at = After(states, shared_model_state::kSize * nodes);
    const uint32_t matrices = After(specials_at, shared_model_point::kSize * specials);
    SkeletonArrays a;
    a.node_room = nodes;
    a.special_room = specials;
    a.definition = at;
    a.nodes = at + nodes_at;
    a.bind[0] = at + bind0;
    a.bind[1] = at + bind1;
    a.bind[2] = at + bind2;
    a.states = at + states;
    a.specials = at + specials_at;
    a.matrices = at + matrices;
    // The last canary ends the span: no padding after it, so that arrays
    // packed to end at 2^32 reach the window's last byte.
    a.end = a.matrices + shared_model_matrix::kSize * nodes + 4;
    return a;
}

uint32_t ArraysSize(uint32_t nodes, uint32_t specials) {
    // Packed from 0, `end` is the size itself: 612 for one node and one special.
    const SkeletonArrays a = PackArrays(0, nodes, specials);
    return a.end;
}

std::array<uint32_t, 4> BindVector(uint32_t which, uint32_t n) {
    std::array<uint32_t, 4> v{};
    // Which 1, n 2, k 3 gives 1.5 + 0.25 + 0.1875 + 4 = 5.9375. One node's values span less than
    // the step of 2 between nodes, so none repeat.
    for (uint32_t k = 0; k < 4; ++k) v[k] = Bits(1.5f + 0.25f * which + 0.0625f * k + 2.0f * n);
    return v;
}

std::array<uint32_t, 16> NodeMatrix(uint32_t n) {
    std::array<uint32_t, 16> m{};
    // Node 0 runs from -3.25 to -1.375 and node 1 from 1.25 to 3.125, which steps over both 0 and
    // 1.
    for (uint32_t k = 0; k < 16; ++k) m[k] = Bits(-3.25f + 0.125f * k + 4.5f * n);
    return m;
}

World::World(ConstantSet constant_set) : set(constant_set) {
    test_support::physics::WriteTitleConstants(image, set);
}

// The context comes back by value, while memory effects stay in the image and carry over to the
// next run.
PPCContext World::Run(PPCFunc* body, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint32_t lr) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.lr = lr;
    body(ctx, image.base());
    return ctx;
}

std::vector<test_support::LoggedCall> World::Log() const {
    std::vector<test_support::LoggedCall> log;
    for (const test_support::RecordedCall& call : fakes.Calls()) log.push_back(test_support::Logged(call));
    return log;
}

SkeletonArrays World::WriteSkeleton(const SkeletonPlan& plan, uint32_t at) const {
    const uint32_t written = static_cast<uint32_t>(plan.nodes.size());
    const uint32_t specials = plan.special_count > 0 ? static_cast<uint32_t>(plan.special_count) : 0;
    // Special states get at least one entry per node, whatever the plan's count: 3 nodes with a
    // count of -1 or 2 give room for 3, a count of 5 gives 5.
    const SkeletonArrays a = PackArrays(at, written, specials < written ? written : specials);
    // The counts go in as the plan has them, negative or too large included; only the arrays' room
    // is bounded by what is really written.
    Put(a.definition + shared_model_definition::kNodeCount, static_cast<uint32_t>(plan.N()));
    Put(a.definition + shared_model_definition::kSpecialCount, static_cast<uint32_t>(plan.special_count));
    Put(a.definition + shared_model_definition::kFirstSpecial, static_cast<uint32_t>(plan.first_special));
    for (uint32_t n = 0; n < written; ++n) {
        const NodePlan& node = plan.nodes[n];
        const uint32_t d = a.Node(n);
        EXPECT_LT(node.name.size(), 64u) << "node " << n << "'s name";
        // The vector at +64 is written after the name, so it would overwrite the tail of a longer
        // one.
        image.WriteText(d + shared_model_node::kName, node.name);
        for (uint32_t k = 0; k < 4; ++k) Put(d + shared_model_node::kVector + 4 * k, node.vector[k]);
        Put(d + shared_model_node::kParent, static_cast<uint32_t>(node.parent));
        Put(d + shared_model_node::kFlags, node.flags);
        PutF(d + shared_model_node::kRestLength, node.rest_length);
        for (uint32_t which = 0; which < 3; ++which) {
            const std::array<uint32_t, 4> v = BindVector(which, n);
            for (uint32_t k = 0; k < 4; ++k) Put(a.Bind(which, n) + 4 * k, v[k]);
        }
        // Each word encodes its place: node 2, offset 8 holds 0x5A002008. Special states use 0x5B
        // instead, so a stray copy shows its source.
        for (uint32_t o = 0; o < shared_model_state::kSize; o += 4) Put(a.State(n) + o, 0x5A000000u + 0x1000u * n + o);
        const std::array<uint32_t, 16> m = NodeMatrix(n);
        for (uint32_t k = 0; k < 16; ++k) Put(a.Matrix(n) + 4 * k, m[k]);
    }
    for (uint32_t i = 0; i < a.special_room; ++i)
        for (uint32_t o = 0; o < shared_model_point::kSize; o += 4) Put(a.Special(i) + o, 0x5B000000u + 0x1000u * i + o);
    for (uint32_t canary : a.Canaries()) Put(canary, kCanary);
    return a;
}

// Stores addresses only; the arrays must already be in the image, and the counts stay in the
// definition.
void World::Attach(uint32_t s, const SkeletonArrays& a) const {
    Put(s + ss::kDefinition, a.definition);
    Put(s + ss::kNodes, a.nodes);
    Put(s + ss::kBind0, a.bind[0]);
    Put(s + ss::kBind1, a.bind[1]);
    Put(s + ss::kBind2, a.bind[2]);
    Put(s + ss::kStates, a.states);
    Put(s + ss::kSpecialStates, a.specials);
    Put(s + ss::kMatrices, a.matrices);
}

}  // namespace shared_model_fixture
