// A movie with pictures through the title's per-frame update across logic
// ticks and render-only passes, once with native_ui_movies off and once on:
// the words each pass leaves (the movie record the replay puts back, the
// command list's chunks, the whole image at the end) and the renderer's
// hand-overs must be the same, so that frame pacing sees one movie whichever
// form draws it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "frame_pacing/pass_facts.h"
#include "frame_pacing/ui_movie_replay.h"
#include "pacing_world.h"
#include "records/ui_movies.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/ui_movie_stage.h"
#include "ui_movies/flags.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mf = test_support::ui_movie;
using frame_pacing::GameMessages_SetRenderOnlyPass;
using test_support::physics::ConstantSet;

constexpr uint32_t kMovie = test_support::kScratch + 0x10000;
constexpr uint32_t kArea = 0x4C000000u;
constexpr uint32_t kTicks = 3, kRenderOnlyPerTick = 2;

// Three textured pictures (the second clipped, the third of two frames), an
// untextured primitive, one animation on them all.
mf::MoviePlan PicturesMovie() {
    mf::MoviePlan plan;
    plan.scenes[0].name = "menu";
    plan.scenes[0].nodes = {
        {.tag = mf::kPicture, .id = 10, .layer = 3, .frames = 1},
        {.tag = mf::kPicture, .id = 11, .layer = 7, .frames = 1},
        {.tag = mf::kPicture, .id = 12, .layer = 5, .frames = 2},
        {.tag = mf::kPrimitive, .id = 13, .layer = 12, .textures = 0, .vertices = 4},
    };
    plan.scenes[0].animations = {0};
    plan.animations = {{.name = "in", .length = 1000.0f, .targets = {10, 11, 12, 13}, .tracks = 2, .keys = 3}};
    return plan;
}

// A renderer hand-over as the fake saw it.
struct HandOver {
    uint32_t r1, lr, r3, r4, r5;
    uint64_t f1;
    bool operator==(const HandOver&) const = default;
};

// What one form left: the movie record and the list's chunks after each
// pass, the hand-overs in order, and the image.
struct FormRun {
    test_support::GuestImage image;
    std::vector<std::vector<uint8_t>> records, chunks;
    std::vector<uint64_t> drawn;  // hand-overs after each pass
    std::vector<HandOver> hand_overs;
};

class MovieFormsReplayTest : public PacingWorld, public testing::WithParamInterface<ConstantSet> {
protected:
    ~MovieFormsReplayTest() override {
        frame_pacing::ResetUiMovieReplayForTesting();
        GameMessages_SetRenderOnlyPass(false);
    }

    FormRun Run(bool native) {
        ResetAll();
        frame_pacing::ResetUiMovieReplayForTesting();
        FormRun run;
        test_support::FakeCallees fakes{run.image};
        test_support::physics::WriteTitleConstants(run.image, GetParam());
        const mf::UpdateStage stage = mf::StageForUpdate(run.image, fakes, kMovie, kArea, PicturesMovie());
        mf::TextureSlotZero(run.image);
        mf::ClipTopSceneNode(run.image, stage, 1, {16, 8, 200, 120});
        test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
        const auto pass = [&](bool render_only) {
            GameMessages_SetRenderOnlyPass(render_only);
            PPCContext ctx = Context();
            ctx.r3 = kMovie;
            ctx.r4 = 0;
            ctx.lr = 0x82123456;
            sub_8211D2F8(ctx, run.image.base());
            run.records.push_back(mf::Take(run.image, kMovie, 0xA000));
            run.chunks.push_back(mf::Take(run.image, stage.Storage(), 0x10000));
            run.drawn.push_back(stage.HandOvers(fakes));
        };
        for (uint32_t tick = 0; tick < kTicks; ++tick) {
            pass(false);
            for (uint32_t k = 0; k < kRenderOnlyPerTick; ++k) pass(true);
        }
        for (const auto& call : fakes.CallsTo(stage.hand_over)) {
            const PPCContext& c = call.at_entry;
            run.hand_overs.push_back({static_cast<uint32_t>(c.r1), static_cast<uint32_t>(c.lr),
                                      static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                      static_cast<uint32_t>(c.r5), std::bit_cast<uint64_t>(c.f1)});
        }
        GameMessages_SetRenderOnlyPass(false);
        return run;
    }
};

TEST_P(MovieFormsReplayTest, BothFormsLeaveTheSameWordsAndHandOversOnEveryPass) {
    const FormRun translated = Run(false);
    const FormRun native = Run(true);
    ASSERT_EQ(translated.records.size(), kTicks * (1 + kRenderOnlyPerTick));
    ASSERT_EQ(native.records.size(), translated.records.size());
    for (size_t p = 0; p < translated.records.size(); ++p) {
        const uint64_t before = p == 0 ? 0 : translated.drawn[p - 1];
        EXPECT_GT(translated.drawn[p], before) << "pass " << p << " draws";
        EXPECT_EQ(native.drawn[p], translated.drawn[p]) << "pass " << p;
        EXPECT_TRUE(native.records[p] == translated.records[p]) << "movie record after pass " << p;
        EXPECT_TRUE(native.chunks[p] == translated.chunks[p]) << "command list after pass " << p;
    }
    // The replay puts the record back as the logic tick left it.
    for (uint32_t tick = 0; tick < kTicks; ++tick) {
        const size_t logic = tick * (1 + kRenderOnlyPerTick);
        for (uint32_t k = 1; k <= kRenderOnlyPerTick; ++k)
            EXPECT_TRUE(native.records[logic + k] == native.records[logic]) << "tick " << tick << " pass " << k;
    }
    EXPECT_TRUE(native.hand_overs == translated.hand_overs) << "renderer calls";
    // Everything else alike; below the update's r1 lie the callees' dead
    // frames, which the natives need not fill as the translations do.
    const uint32_t r1 = static_cast<uint32_t>(Context().r1);
    const auto changed = test_support::ChangedAddresses(translated.image, native.image, 64, [r1](uint32_t address) {
        return address >= r1 || address < r1 - 0x10000u;
    });
    EXPECT_EQ(changed, std::vector<uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(BothSets, MovieFormsReplayTest,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
