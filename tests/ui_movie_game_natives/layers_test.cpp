// The layers natively against the translation, tree by tree: the trees that
// fit the title's frames (64 children, 32 levels of nesting, mixed kinds
// under a top-level group, a copy at the top of the window) run natively and
// leave every word the translation leaves; those that do not (65 children,
// 33 levels, a negative layer word) are laid out by the translation with the
// switch set. The loader refuses only the trees the translated walk cannot
// hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "ui_movie_file_checks.h"
#include "ui_movies/game_layers.h"

namespace ui_movie_game_test {
namespace {

namespace frames = ui_movies::frames;

constexpr uint32_t kFile = test_support::kScratch + 0x10000;
// A stack with room for 34 of the assignment's frames.
constexpr uint32_t kDeepStack = test_support::kScratch + 0x00C00000;

mf::MoviePlan OneScene(std::vector<mf::NodePlan> nodes, uint32_t tail = 0) {
    mf::MoviePlan plan;
    plan.scenes[0].nodes = std::move(nodes);
    plan.scenes[0].tail = tail;
    return plan;
}

// `levels` groups each holding the next, the last holding a text.
mf::MoviePlan NestedGroups(uint32_t levels) {
    std::vector<mf::NodePlan> nodes;
    for (uint32_t g = 0; g < levels; ++g) nodes.push_back({.tag = mf::kGroup, .layer = 3, .first = g + 1, .count = 1});
    nodes.push_back({.tag = mf::kText, .layer = 1});
    return OneScene(std::move(nodes), levels);
}

struct TreeCase {
    std::string name;
    mf::MoviePlan plan;
    bool fits;   // LayersFit: the native runs
    bool loads;  // the loader's check: the translated walk can hold it
};

std::vector<TreeCase> Trees() {
    using mf::kGroup, mf::kPicture, mf::kPrimitive, mf::kScene, mf::kText, mf::kTransform;
    std::vector<TreeCase> out;
    out.push_back({"SixtyFourChildren",
                   OneScene(std::vector<mf::NodePlan>(64, mf::NodePlan{.tag = kPicture, .layer = 70})), true, true});
    {
        // Over three buckets: one bucket of 65 would be written over its
        // count, and the translation's walk would then run on for ever.
        std::vector<mf::NodePlan> spread;
        for (int32_t k = 0; k < 65; ++k) spread.push_back({.tag = kPicture, .layer = k % 3});
        out.push_back({"SixtyFiveChildren", OneScene(spread), false, true});
    }
    out.push_back({"ThirtyTwoLevels", NestedGroups(32), true, true});
    out.push_back({"ThirtyThreeLevels", NestedGroups(33), false, false});
    out.push_back({"ANegativeLayerWord",
                   OneScene({{.tag = kPicture, .layer = 4}, {.tag = kText, .layer = -1}}), false, false});
    {
        // Mixed kinds under a top-level group, a sub-scene among them.
        mf::MoviePlan plan;
        plan.scenes.resize(2);
        plan.scenes[0].nodes = {{.tag = kGroup, .layer = 21, .first = 2, .count = 5},
                                {.tag = kPicture, .layer = 11},
                                {.tag = kPicture, .layer = 2},
                                {.tag = kPrimitive, .layer = 63},
                                {.tag = kText, .layer = 0},
                                {.tag = kTransform, .layer = 5},
                                {.tag = kScene, .layer = 8, .scene = 1}};
        plan.scenes[0].tail = 5;
        plan.scenes[1].nodes = {{.tag = kText, .layer = 40}, {.tag = kPicture, .layer = 1}};
        out.push_back({"MixedKindsUnderATopLevelGroup", plan, true, true});
    }
    out.push_back({"NoChildren", OneScene({}), true, true});
    return out;
}

class Layers : public GameTest {
protected:
    // A fixed-up copy of `file` at `at`.
    void PlaceFixedUp(const mf::MovieFile& file, uint32_t at) {
        mf::Place(image_, at, file.bytes);
        PPCContext ctx = Args({at});
        sub_825A0EF0(ctx, image_.base());
        ASSERT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    }
    // The frames' saved words (the return address and r24 to r31), which
    // the native keeps in host registers: `levels` frames from `stack` down.
    static test_support::ScratchMask SavedWords(uint32_t stack, uint32_t levels) {
        test_support::ScratchMask mask;
        for (uint32_t d = 0; d <= levels; ++d) {
            const uint32_t top = stack - frames::kAssignLayers * d;
            mask.ranges.push_back({top - 8 - 8 * frames::kAssignLayersSaved, 8 + 8 * frames::kAssignLayersSaved});
        }
        return mask;
    }
};

TEST_P(Layers, EveryTreeLeavesTheTranslationsWords) {
    for (const TreeCase& c : Trees()) {
        SCOPED_TRACE(c.name);
        const mf::MovieFile file = mf::BuildMovieFile(c.plan);
        const uint32_t top = static_cast<uint32_t>((uint64_t{1} << 32) - ((file.bytes.size() + 15) & ~15u));
        for (const uint32_t at : {kFile, top}) {
            SCOPED_TRACE(at);
            PlaceFixedUp(file, at);
            const uint32_t scene = at + file.scenes[0];
            EXPECT_EQ(ui_movies::LayersFit(image_.base(), scene, scene), c.fits);
            const PPCContext ctx = Args({0x4D4D0000u, scene, scene, 0, 1}, kDeepStack);
            const auto outcome = ExpectSame(ctx, &sub_8211BD10, SavedWords(kDeepStack, 34));
            EXPECT_EQ(outcome.native.r3, 0x4D4D0000u);
            // The native form alone, where the tree fits: the same words.
            if (c.fits) {
                const auto direct = test_support::RunTwoForms(
                    image_, ctx, [](PPCContext& x, uint8_t* base) { __imp__sub_8211BD10(x, base); },
                    [](PPCContext& x, uint8_t* base) {
                        ui_movies::AssignLayers(base, static_cast<uint32_t>(x.r1), static_cast<uint32_t>(x.r3),
                                                static_cast<uint32_t>(x.r4), static_cast<uint32_t>(x.r5), 0, true);
                    },
                    SavedWords(kDeepStack, 34));
                for (const auto& d : direct.differences) ADD_FAILURE() << d;
            }
        }
    }
}

// The layer words the assignment gives (the native's model is the title's
// rule): a group passes its bucket down, a sub-scene its bucket to its own
// list, other kinds keep their words.
TEST_P(Layers, TheMixedTreeGetsItsTopLevelBucket) {
    const TreeCase mixed = Trees()[5];
    ASSERT_EQ(mixed.name, "MixedKindsUnderATopLevelGroup");
    const mf::MovieFile file = mf::BuildMovieFile(mixed.plan);
    PlaceFixedUp(file, kFile);
    const uint32_t scene = kFile + file.scenes[0];
    ui_movies::AssignLayers(image_.base(), kDeepStack, 0, scene, scene, 0, true);
    auto layer = [&](uint32_t s, uint32_t n) { return Word(kFile + file.nodes[s][n] + um::node::kLayer); };
    EXPECT_EQ(layer(0, 0), 21u);
    EXPECT_EQ(layer(0, 1), 146u);
    for (const uint32_t n : {2u, 3u, 4u}) EXPECT_EQ(layer(0, n), 582u + 2 * 21) << n;
    EXPECT_EQ(layer(0, 5), 5u);
    EXPECT_EQ(layer(0, 6), 8u);
    EXPECT_EQ(layer(1, 0), 624u);
    EXPECT_EQ(layer(1, 1), 624u);
}

// The first layer word the native sets logs SetLayer's label, once; the
// table's rows log nothing.
TEST_P(Layers, TheFirstLayerWordLogsSetLayerOnce) {
    const mf::MovieFile file = mf::BuildMovieFile(Trees()[5].plan);
    const std::string text = test_support::LogOfAChild("QEL_UI_MOVIE_GAME_ONCE_LOG", "qel-ui-movie-game-once", [&] {
        test_support::ScopedSwitch on(Switch(), true);
        PlaceFixedUp(file, kFile);
        const uint32_t scene = kFile + file.scenes[0];
        for (int round = 0; round < 2; ++round) {
            PPCContext ctx = Args({0, scene, scene, 0, 1}, kDeepStack);
            sub_8211BD10(ctx, image_.base());
            SetWord(kFile + 0x20, 3);
            ctx = Args({um::table::kAddress, kFile + 0x20});
            sub_8211B3F0(ctx, image_.base());
        }
    });
    EXPECT_EQ(test_support::NativeLabelCounts(text), (std::map<std::string, int>{{"sub_8211A660 SetLayer", 1}}));
}

// The loader refuses the trees the translated walk cannot hold (a 65th
// child in one bucket, a negative layer word, 33 levels of nesting) and
// takes the others, those the native declines too (65 children over three
// buckets): the fit test only chooses the form.
TEST_P(Layers, TheLoaderRefusesTheTreesTheWalkCannotHold) {
    std::vector<TreeCase> cases = Trees();
    cases.push_back({"SixtyFiveChildrenInOneBucket",
                     OneScene(std::vector<mf::NodePlan>(65, mf::NodePlan{.tag = mf::kPicture, .layer = 70})), false,
                     false});
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const mf::MovieFile file = mf::BuildMovieFile(c.plan);
        mf::Place(image_, kFile, file.bytes);
        EXPECT_EQ(ui_movie_file_checks::FileCheck(image_.base(), kFile, static_cast<uint32_t>(file.bytes.size()))
                      .Accepts(),
                  c.loads);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Layers, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace ui_movie_game_test
