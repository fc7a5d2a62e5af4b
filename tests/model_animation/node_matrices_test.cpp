// The node matrix composition in its translated form: a 12-node hierarchy
// (a parent after its child, position sources, solver nodes, second-pass
// nodes with and without 0x80 and a parent) against a host chain of the same
// products, with the draw state's notes of every multiply; node indices out
// of range on a canary image; the arrays crossing the top of the window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "interpolation/draw_state.h"
#include "matrix_math/products.h"
#include "skeleton_fixture.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/matrix_hook_calls.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;
using test_support::GuestImage;

struct Note {
    uint32_t out, a, b, caller;
    bool operator==(const Note&) const = default;
};

std::vector<Note> Notes(const std::vector<interpolation::MatrixHookCall>& calls) {
    std::vector<Note> notes;
    for (const auto& c : calls) notes.push_back({c.out, c.a, c.b, c.caller});
    return notes;
}

class NodeMatrices : public SkeletonWorld {
protected:
    // M(i) = M(i) x M(p) on the host copy, through the native product.
    void HostMultiply(const GuestImage& image, uint32_t out, uint32_t a, uint32_t b) {
        matrix_math::Multiply(image.base(), out, a, b);
    }
    void HostRow3(const GuestImage& image, uint32_t to, uint32_t from) {
        for (uint32_t k = 0; k < 16; k += 4) image.Write<uint32_t>(to + 48 + k, image.Read<uint32_t>(from + 48 + k));
    }
    // The solvers' lines: the record words of nodes 4 and 6 (the builder's
    // fill) name no node, so each solver says which node it was handed.
    static size_t Count(const std::string& text, const std::string& line) {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }
};

// 0 root; 1 (kind -1) under 0; 2 under 5, which comes later; 3 under 1 with
// the position of 2; 4 look-at; 5 under 0; 6 two-bone; 7 (kind 3) under 6
// with the position of 0; 8 kind 7 (nothing); second pass from 9: 9 with 0x80
// under 3, 10 without 0x80 under 1, 11 with 0x80 and no parent.
sb::SkeletonPlan Hierarchy() {
    sb::SkeletonPlan plan;
    plan.nodes = {
        {.parent = -1},
        {.parent = 0, .kind = -1},
        {.parent = 5},
        {.parent = 1, .source = 2},
        {.parent = 0, .kind = 8},
        {.parent = 0},
        {.parent = 5, .kind = 16},
        {.parent = 6, .source = 0, .kind = 3},
        {.parent = 2, .kind = 7},
        {.parent = 3, .kind = 0x80},
        {.parent = 1, .kind = 0},
        {.parent = -1, .kind = 0x80},
    };
    plan.second_first = 9;
    plan.second_count = 3;
    return plan;
}

TEST_F(NodeMatrices, TwelveNodesComposeDownTheHierarchyAsEachParentStandsAtThatMoment) {
    Place(Hierarchy());
    // A base matrix that changes the root.
    sb::WriteMatrices(image_, kObject + sk::kBaseMatrix, 1, 3);
    const GuestImage expected = image_.Clone();
    test_support::MatrixHookCalls hooks;
    test_support::LogFileCapture log;
    const PPCContext ctx = Run(&__imp__sub_8259C3A8, {kObject});

    auto m = [&](uint32_t i) { return Matrix(i); };
    HostMultiply(expected, m(0), m(0), kObject + sk::kBaseMatrix);
    HostMultiply(expected, m(1), m(1), m(0));
    HostMultiply(expected, m(2), m(2), m(5));  // 5 not composed yet
    HostMultiply(expected, m(3), m(3), m(1));
    HostRow3(expected, m(3), m(2));
    HostMultiply(expected, m(5), m(5), m(0));
    HostMultiply(expected, m(7), m(7), m(6));
    HostRow3(expected, m(7), m(0));
    HostMultiply(expected, m(10), m(10), m(1));
    HostMultiply(expected, m(9), m(9), m(3));
    for (uint32_t w = 0; w < 12 * 64; w += 4)
        EXPECT_EQ(Word(kMatrices + w), expected.Read<uint32_t>(kMatrices + w)) << "node " << w / 64 << " +" << w % 64;

    const uint32_t root = sk::kRootMultiplyReturn, first = sk::kFirstPassMultiplyReturn,
                   second = sk::kSecondPassMultiplyReturn;
    const std::vector<interpolation::MatrixHookCall> calls = hooks.Multiplies();
    EXPECT_EQ(Notes(calls), (std::vector<Note>{{m(0), m(0), kObject + sk::kBaseMatrix, root},
                                               {m(1), m(1), m(0), first},
                                               {m(2), m(2), m(5), first},
                                               {m(3), m(3), m(1), first},
                                               {m(5), m(5), m(0), first},
                                               {m(7), m(7), m(6), first},
                                               {m(10), m(10), m(1), first},
                                               {m(9), m(9), m(3), second}}));
    // Node 2 took node 5's matrix as it was before node 5 was composed.
    ASSERT_EQ(calls.size(), 8u);
    std::array<uint32_t, 16> uncomposed{};
    std::memcpy(uncomposed.data(), calls[2].bWords.data(), 64);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(uncomposed[k], sb::MatrixWord(0, 5, k)) << k;

    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "SolveLookAtNode: node 4 targets"), 1u) << text;
    EXPECT_EQ(Count(text, "SolveTwoBoneNode: node 6 has the chain"), 1u) << text;
    EXPECT_EQ(Count(text, "SolveLookAtNode"), 1u) << text;
    EXPECT_EQ(Count(text, "SolveTwoBoneNode"), 1u) << text;
    // The composition leaves the flush bits set, as the multiplies do.
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, guest::kFlushBits);
}

TEST_F(NodeMatrices, UpdateMatricesComposesOnlyAnAnimatedSkeleton) {
    Place(Hierarchy(), 0, false);
    test_support::MatrixHookCalls hooks;
    test_support::LogFileCapture log;
    Run(&__imp__sub_825998A0, {kObject});
    EXPECT_TRUE(hooks.Multiplies().empty());
    EXPECT_EQ(Count(log.Text(), "SolveLookAtNode"), 0u);
    image_.Write<uint32_t>(kObject + sk::kNodeTimes, kNodeTimes);
    Run(&__imp__sub_825998A0, {kObject});
    EXPECT_EQ(hooks.Multiplies().size(), 8u);
    EXPECT_EQ(Count(log.Text(), "SolveLookAtNode"), 1u);
}

struct Hostile {
    const char* name;
    int32_t root = 0;
    int32_t parent = -1;  // of node 2
    int32_t source = -1;  // of node 2
    int32_t second_first = 0, second_count = 0;
    uint32_t records = 4;  // node records written (the header says 4)
};

// Four nodes with the identity as the base: with every index out of range a
// correct run changes no word of the image but the stack, and makes only the
// root's multiply (none for a root out of range).
TEST_F(NodeMatrices, IndicesOutOfRangeCountAsNoneAndNothingIsWrittenOutsideTheArrays) {
    const Hostile cases[] = {
        {.name = "RootMinusOne", .root = -1},
        {.name = "RootAtN", .root = 4},
        {.name = "RootHuge", .root = 0x40000000},
        {.name = "ParentAtN", .parent = 4},
        {.name = "ParentMinusTwo", .parent = -2},
        {.name = "ParentWrapping", .parent = 0x04000000},
        {.name = "SourceAtN", .source = 4},
        {.name = "SourceWrapping", .source = 0x04000000},
        {.name = "SourceLowest", .source = INT32_MIN},
        {.name = "SecondPassPastN", .second_first = 2, .second_count = 5, .records = 7},
        {.name = "SecondPassFromBelowZero", .second_first = -2, .second_count = 3},
        {.name = "SecondPassBeyondN", .second_first = 6, .second_count = 2, .records = 8},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        sb::SkeletonPlan plan;
        plan.nodes.resize(c.records);
        plan.node_count = 4;
        plan.nodes[2].parent = c.parent;
        plan.nodes[2].source = c.source;
        // Records past N that a second pass beyond N would compose.
        for (uint32_t i = 4; i < c.records; ++i) plan.nodes[i] = {.parent = 0, .kind = 0x80};
        plan.second_first = c.second_first;
        plan.second_count = c.second_count;
        Place(plan);
        // Canaries right after the matrices.
        sb::WriteMatrices(image_, kMatrices + 4 * 64, 4, 9);
        image_.Write<int32_t>(kObject + sk::kRoot, c.root);
        const GuestImage before = image_.Clone();
        test_support::MatrixHookCalls hooks;
        Run(&__imp__sub_8259C3A8, {kObject});
        const auto changed = test_support::ChangedAddresses(before, image_, 8, [](uint32_t a) {
            return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
        });
        EXPECT_TRUE(changed.empty()) << std::hex << (changed.empty() ? 0u : changed[0]);
        const bool root_valid = c.root >= 0 && c.root < 4;
        EXPECT_EQ(hooks.Multiplies().size(), root_valid ? 1u : 0u);
    }
}

// Node matrices from 0xFFFFFFC0: node 0 below the top, nodes 1 to 3 at the
// bottom of the window; the same words and notes as the same skeleton's
// matrices in the middle of memory, the addresses wrapped.
TEST_F(NodeMatrices, MatricesCrossingTheTopOfTheWindowComposeThroughTheWrap) {
    sb::SkeletonPlan plan = Row(4);
    plan.nodes[1].parent = 0;
    plan.nodes[2].parent = 1;
    plan.nodes[2].source = 3;
    plan.nodes[3].parent = 0;
    Place(plan);
    sb::WriteMatrices(image_, kObject + sk::kBaseMatrix, 1, 3);
    const GuestImage reference = image_.Clone();
    test_support::MatrixHookCalls hooks;
    {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        __imp__sub_8259C3A8(ctx, reference.base());
    }
    const auto middle = Notes(hooks.Multiplies());
    constexpr uint32_t kTop = 0xFFFFFFC0u;
    for (uint32_t w = 0; w < 4 * 64; w += 4) image_.Write<uint32_t>(kTop + w, Word(kMatrices + w));
    image_.Write<uint32_t>(kObject + sk::kMatrices, kTop);
    Run(&__imp__sub_8259C3A8, {kObject});
    for (uint32_t w = 0; w < 4 * 64; w += 4)
        EXPECT_EQ(Word(kTop + w), reference.Read<uint32_t>(kMatrices + w)) << "+" << w;
    std::vector<Note> wrapped;
    for (Note n : middle) {
        auto move = [](uint32_t a) { return a >= kMatrices && a < kMatrices + 256 ? a - kMatrices + kTop : a; };
        wrapped.push_back({move(n.out), move(n.a), move(n.b), n.caller});
    }
    EXPECT_EQ(Notes(hooks.Multiplies()), wrapped);
    EXPECT_EQ(wrapped[1].out, 0u);  // node 1 at the bottom of the window
}

}  // namespace QEL_TEST_UNIT
}  // namespace
