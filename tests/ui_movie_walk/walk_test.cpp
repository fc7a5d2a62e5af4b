// UiMovie::Draw and the node walk against the host model: a movie of nested
// groups and sub-scenes with clips, tints, scales, rotations and pivots,
// whose pictures and primitives reach the quad builders' fakes in the
// model's order with the contexts the model composes and whose texts land in
// the list as the model queues them; the child range's order and the skips
// (hidden, a scale within eps, a NaN scale, an unknown tag, empty and
// negative ranges); the root's transform composed again at every draw; and a
// movie, a text list and a stack ending at 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/ui_movie_file.h"
#include "walk_fixture.h"
#include "walk_model.h"

namespace ui_movie_walk_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mf = test_support::ui_movie;

constexpr uint32_t kFile = test_support::kScratch + 0x10000;
constexpr uint32_t kSlots = test_support::kScratch + 0x300;
constexpr uint32_t kWord = 0xFFFFFFFFu;
constexpr uint32_t kCapacity = 16;

struct Placed {
    mf::MovieFile file;
    uint32_t at;
    uint32_t Node(uint32_t scene, uint32_t index) const { return at + file.nodes[scene][index]; }
    uint32_t Scene(uint32_t scene = 0) const { return at + file.scenes[scene]; }
};

class DrawWalkTest : public WalkTest {
public:
    DrawWalkTest() { RecordQuadBuilders(); }

    Placed Place(const mf::MoviePlan& plan, uint32_t at = kFile) {
        Placed p{mf::BuildMovieFile(plan), at};
        mf::Place(image_, at, mf::FixedUp(p.file.bytes, at));
        return p;
    }

    // A reset context at `context`, and a list of kCapacity items at
    // `items` (every word patterned) with its count 0.
    void Prepare(uint32_t context, uint32_t list, uint32_t items) {
        Run(&sub_8259D930, {context});
        SetWord(list + 0, items);
        SetWord(list + 4, kCapacity);
        SetWord(list + 8, 0);
        for (uint32_t k = 0; k < kCapacity * ti::kBytes / 4; ++k) SetWord(items + 4 * k, 0x6D000000u + k);
    }

    // The walk run and the model's over the same words; every handed call,
    // every queued item and the movie's context compared.
    void ExpectAsModel(const Placed& movie, uint32_t context = kContext, uint32_t list = kList,
                       uint32_t stack = kStack) {
        ContextWords model_context = ContextAt(context);
        WalkModel model(image_, GetParam(), kModelScratch);
        model.Draw(model_context, movie.Scene(), kSlots, list, kWord);
        Run(&sub_8259FA00, {context, movie.Scene(), kSlots, list, kWord}, stack);

        ASSERT_EQ(handed_.size(), model.handed.size());
        for (size_t k = 0; k < handed_.size(); ++k) {
            const HandedCall& got = handed_[k];
            const HandedCall& want = model.handed[k];
            EXPECT_EQ(got.kind, want.kind) << k;
            EXPECT_EQ(got.node, want.node) << k;
            EXPECT_EQ(got.container, want.container) << k;
            EXPECT_EQ(got.sum, want.sum) << k;
            EXPECT_EQ(got.return_address, got.kind == 0 ? wk::sites::kDrawNodePicture : wk::sites::kDrawNodePrimitive);
            for (uint32_t w = 0; w < kContextWords; ++w) EXPECT_EQ(got.words[w], want.words[w]) << k << " word " << w;
        }
        const uint32_t items = Word(list);
        ASSERT_EQ(Word(list + 8), model.queued.size());
        for (size_t k = 0; k < model.queued.size(); ++k) {
            const uint32_t item = items + static_cast<uint32_t>(k) * ti::kBytes;
            const ModelItem& want = model.queued[k];
            EXPECT_EQ(Word(item + ti::kNode), want.node) << k;
            for (uint32_t w = 0; w < 16; ++w) EXPECT_EQ(Word(item + ti::kMatrix + 4 * w), want.matrix[w]) << k;
            EXPECT_EQ(Word(item + ti::kDepth), want.depth) << k;
            for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(Word(item + ti::kColour + 4 * w), want.colour_and_clip[w]) << k;
        }
        const ContextWords after = ContextAt(context);
        for (uint32_t w = 0; w < kContextWords; ++w) EXPECT_EQ(after[w], model_context[w]) << "context word " << w;
    }

    std::vector<uint32_t> HandedNodes() const {
        std::vector<uint32_t> nodes;
        for (const HandedCall& c : handed_) nodes.push_back(c.node);
        return nodes;
    }

};

// Nested groups and sub-scenes: the group of the root's first three nodes
// rotated, scaled, pivoted and clipped, a mirrored sub-scene whose layer
// carries the sum past 2^32 and whose clip merges into the root's, tints at
// every level.
TEST_P(DrawWalkTest, NestedMovieReachesTheBuildersAndTheListAsTheModelHasIt) {
    const Placed m = Place(mf::SmallMovie());
    Prepare(kContext, kList, kItems);
    const uint32_t root = m.Scene(0), group = m.Node(0, 3), sub = m.Node(0, 5);
    namespace nd = wk::node;
    for (uint32_t k = 0; k < 4; ++k) SetWord(root + nd::kClip + 4 * k, std::array<uint32_t, 4>{0, 0, 640, 480}[k]);
    SetWord(root + nd::kColour + 0, 200);
    SetWord(root + nd::kColour + 4, 100);
    SetWord(root + nd::kColour + 8, 50);
    SetFloat(root + nd::kAlpha, 0.5f);
    SetFloat(group + nd::kRotation, 30.0f);
    SetFloat(group + nd::kScaleX, 2.0f);
    SetFloat(group + nd::kScaleY, 0.5f);
    SetWord(group + nd::kPivotX, 4);
    SetWord(group + nd::kPivotY, static_cast<uint32_t>(-6));
    for (uint32_t k = 0; k < 4; ++k) SetWord(group + nd::kClip + 4 * k, std::array<uint32_t, 4>{10, 20, 110, 220}[k]);
    SetFloat(sub + nd::kScaleX, -1.0f);
    for (uint32_t k = 0; k < 4; ++k) SetWord(sub + nd::kClip + 4 * k, std::array<uint32_t, 4>{0, 50, 100, 100}[k]);
    SetWord(sub + nd::kLayer, 0xFFFFFFFEu);
    SetWord(m.Node(0, 0) + nd::kPivotX, 32);
    SetWord(m.Node(0, 0) + nd::kPivotY, 16);
    SetFloat(m.Node(0, 0) + nd::kAlpha, 0.25f);
    SetWord(m.Node(0, 1) + nd::kColour + 0, 128);
    SetWord(m.Node(0, 1) + nd::kColour + 4, 64);
    SetFloat(m.Node(1, 0) + nd::kRotation, -45.0f);

    ExpectAsModel(m);

    // The order itself: the sub-scene's picture, then the group's primitive
    // and picture, then the root's own primitive and picture.
    EXPECT_EQ(HandedNodes(), (std::vector<uint32_t>{m.Node(1, 0), m.Node(0, 1), m.Node(0, 0), m.Node(0, 1), m.Node(0, 0)}));
    ASSERT_EQ(handed_.size(), 5u);
    EXPECT_EQ(handed_[0].container, m.Scene(1)) << "a sub-scene is its own container";
    EXPECT_EQ(handed_[1].container, root) << "a group's children are the root's entries";
    EXPECT_GE(handed_[0].sum, uint64_t{1} << 32) << "the sum is kept in 64 bits";
    EXPECT_EQ(handed_[0].words[27], 1u) << "the mirrored sub-scene sets the scaled flag";
    if (GetParam() == ConstantSet::kPlausible) {
        // The builder's scales are 1.0, the plausible ONE: no flag but the
        // sub-scene's, which its sibling group does not see.
        EXPECT_EQ(handed_[3].words[27], 0u) << "a sibling's flag is not seen";
    }
    // The clip merge: the group's clip inside the root's, the sub-scene's
    // merged by max, min, min, max.
    EXPECT_EQ(handed_[1].words[16], 10u);
    EXPECT_EQ(handed_[1].words[18], 110u);
    EXPECT_EQ(handed_[0].words[16], 0u);
    EXPECT_EQ(handed_[0].words[17], 0u);
    EXPECT_EQ(handed_[0].words[18], 100u);
    EXPECT_EQ(handed_[0].words[19], 480u);
    // Two texts in the sub-scene and the group's, the root's own last.
    EXPECT_EQ(Word(kList + 8), 3u);
    EXPECT_EQ(Word(kItems + ti::kNode), m.Node(1, 1));
}

struct SkipCase {
    std::string name;
    int32_t first, count;
    std::function<void(DrawWalkTest&, const Placed&)> change;
    std::vector<uint32_t> drawn;  // node indices in the order handed
};

class WalkSkipTest : public DrawWalkTest {};

// Six pictures at the root; each case changes the range or a node.
TEST_P(WalkSkipTest, RangeOrderAndSkipsAsTheModelHasThem) {
    namespace nd = wk::node;
    const float eps = test_support::physics::TitleK(wk::words::kEps, GetParam());
    const std::vector<SkipCase> cases = {
        {"range 2 to 4", 2, 3, {}, {4, 3, 2}},
        {"whole range", 0, 6, {}, {5, 4, 3, 2, 1, 0}},
        {"count 0", 0, 0, {}, {}},
        {"negative count", 3, -2, {}, {}},
        {"hidden", 0, 6, [](DrawWalkTest& t, const Placed& m) { t.SetWord(m.Node(0, 3) + nd::kVisible, 0); },
         {5, 4, 2, 1, 0}},
        {"scale x at eps", 0, 6,
         [eps](DrawWalkTest& t, const Placed& m) { t.SetFloat(m.Node(0, 1) + nd::kScaleX, eps); }, {5, 4, 3, 2, 0}},
        {"scale y at -eps", 0, 6,
         [eps](DrawWalkTest& t, const Placed& m) { t.SetFloat(m.Node(0, 4) + nd::kScaleY, -eps); }, {5, 3, 2, 1, 0}},
        {"NaN scale", 0, 6,
         [](DrawWalkTest& t, const Placed& m) {
             t.SetFloat(m.Node(0, 2) + nd::kScaleX, std::numeric_limits<float>::quiet_NaN());
         },
         {5, 4, 3, 1, 0}},
        {"mirrored", 0, 6, [](DrawWalkTest& t, const Placed& m) { t.SetFloat(m.Node(0, 2) + nd::kScaleX, -1.0f); },
         {5, 4, 3, 2, 1, 0}},
        {"unknown tag", 0, 6,
         [](DrawWalkTest& t, const Placed& m) { t.SetWord(m.Node(0, 0) + nd::kTag, ui_movies::tag::kTransform); },
         {5, 4, 3, 2, 1}},
    };
    mf::MoviePlan plan;
    for (uint32_t k = 0; k < 6; ++k) plan.scenes[0].nodes.push_back({.tag = mf::kPicture, .id = 1 + k, .layer = 1, .frames = 1});
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        handed_.clear();
        const Placed m = Place(plan);
        Prepare(kContext, kList, kItems);
        SetWord(m.Scene() + nd::kFirstChild, static_cast<uint32_t>(c.first));
        SetWord(m.Scene() + nd::kChildCount, static_cast<uint32_t>(c.count));
        if (c.change) c.change(*this, m);
        ExpectAsModel(m);
        std::vector<uint32_t> want;
        for (const uint32_t i : c.drawn) want.push_back(m.Node(0, i));
        EXPECT_EQ(HandedNodes(), want);
    }
}

// The movie's own context carries over: the root's offset moves it again at
// every draw, even with nothing to draw.
TEST_P(DrawWalkTest, RootTransformIsComposedAgainAtEveryDraw) {
    mf::MoviePlan plan;
    plan.scenes[0].nodes = {{.tag = mf::kPicture, .id = 1, .frames = 1}};
    const Placed m = Place(plan);
    Prepare(kContext, kList, kItems);
    SetWord(m.Scene() + wk::node::kChildCount, 0);
    SetFloat(m.Scene() + wk::node::kOffsetX, 3.0f);
    SetWord(m.Scene() + wk::node::kOffsetY, std::bit_cast<uint32_t>(K(wk::words::kZero)));
    std::vector<float> xs;
    for (int draw = 0; draw < 3; ++draw) {
        ExpectAsModel(m);
        xs.push_back(Float(kContext + 48));
    }
    EXPECT_TRUE(handed_.empty());
    EXPECT_NE(xs[0], xs[1]);
    EXPECT_NE(xs[1], xs[2]);
    EXPECT_EQ(Word(kContext + dc::kSlots), kSlots);
    EXPECT_EQ(Word(kContext + dc::kWord), kWord);
}

// A movie's context at the very top of the window, its text list and file
// below it; then the stack ending at 2^32 with the movie below it: every
// word where the guest's 32-bit arithmetic puts it.
TEST_P(DrawWalkTest, ContextOrStackEndingAtTheTopOfTheWindow) {
    const mf::MoviePlan plan = mf::SmallMovie();
    const uint32_t length = static_cast<uint32_t>(mf::BuildMovieFile(plan).bytes.size());
    for (const bool stack_at_top : {false, true}) {
        SCOPED_TRACE(stack_at_top ? "stack at the top" : "context at the top");
        handed_.clear();
        const uint32_t top = stack_at_top ? 0u - 0x2000u : 0u;
        const uint32_t context = top - dc::kBytes, list = context - 16, items = list - kCapacity * ti::kBytes;
        const Placed m = Place(plan, (items - 16 - length) & ~15u);
        Prepare(context, list, items);
        SetFloat(m.Node(0, 3) + wk::node::kRotation, 90.0f);
        ExpectAsModel(m, context, list, stack_at_top ? 0u : kStack);
        EXPECT_EQ(handed_.size(), 5u);
        EXPECT_EQ(Word(list + 8), 3u);
        if (stack_at_top) {
            EXPECT_EQ(Word(0u - wk::frames::kDrawNode), 0u) << "the outermost frame's back chain";
            EXPECT_EQ(handed_[4].context, 0u - wk::frames::kDrawNode + wk::frames::kChildContext);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, DrawWalkTest,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, WalkSkipTest,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_walk_test
