// UiMovie::DrawStill: the second scene takes the working scene's pose, the
// working scene is drawn with the movie's slots and texts (the texts not
// held), the two resets follow; no entry moves, nothing is applied and the
// working scene is not restored afterwards. With the pose, the application,
// the draw and the texts faked, over the animation lists' states and a movie
// ending at 2^32; a movie without a working scene; and the real walk, quads,
// recorders and texts reached through the HUD panel's draw, the running
// program's caller, beside the update the panel runs instead.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "checked_call.h"
#include "command_list/list_record.h"
#include "movie_steps.h"
#include "qel_pch.h"
#include "records/race_hud.h"
#include "records/ui_movie_recorders.h"
#include "records/ui_movies.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/render_recording.h"
#include "support/title_constants.h"
#include "support/ui_movie_stage.h"

namespace ui_movie_update_test {
namespace {
namespace QEL_TEST_UNIT {

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace al = ui_movies::animation_list;
namespace rr = ui_movies::recorders;
using test_support::physics::ConstantSet;

constexpr uint32_t kHandOver = 0x82FF3180u;
// A movie record ending at 2^32, its start on a 16-byte boundary.
constexpr uint32_t kTopMovie = 0u - ((mv::kBytes + 15u) & ~15u);

// What is on the lists before the draw: named animations started on the
// play list, and of those the ones moved to the loop list.
struct ListCase {
    const char* name;
    std::vector<uint32_t> playing;
    std::vector<uint32_t> looping;
    uint32_t movie;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class DrawStill : public testing::TestWithParam<std::pair<ListCase, ConstantSet>> {
protected:
    DrawStill() { movie_.Place(GetParam().first.movie); }
    std::vector<uint8_t> Lists() const {
        std::vector<uint8_t> bytes;
        for (uint32_t at = movie_.Movie() + mv::kPlayList; at < movie_.Movie() + mv::kLoopList + al::kBytes; ++at)
            bytes.push_back(image_.Read<uint8_t>(at));
        return bytes;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    const bool constants_ = (test_support::physics::WriteTitleConstants(image_, GetParam().second), true);
    MovieSteps movie_{image_, fakes_, kHandOver};
};

const std::vector<std::string> kStillSteps = {
    "pose backup from working 0 0", "draw working", "texts held 0", "reset 678", "reset 678", "reset 148", "reset 148"};

TEST_P(DrawStill, DrawsThePoseOfTheWorkingSceneAndMovesNoEntry) {
    const ListCase& c = GetParam().first;
    const uint32_t movie = movie_.Movie();
    for (uint32_t n : c.playing) movie_.Start(n, 5.0f);
    for (uint32_t n : c.looping) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = movie;
        ctx.r4 = n;
        ctx.r5 = 1;                        // to the loop list
        sub_8211DCE8(ctx, image_.base());  // MoveNamedAnimation
    }
    const std::vector<uint8_t> lists = Lists();
    const test_support::GuestImage before = image_.Clone();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        movie_.steps.clear();
        CheckedCall(image_, &__imp__sub_8211D280, movie, 0);
        EXPECT_EQ(movie_.steps, kStillSteps);
        EXPECT_EQ(Lists(), lists) << "no time moves and no entry leaves or changes lists";
    }
    // Only the command list's words and the stack change.
    const uint32_t stack = static_cast<uint32_t>(test_support::MakeContext().r1) - 0x1000;
    for (uint32_t a :
         test_support::ChangedAddresses(before, image_, 64, [stack](uint32_t a) { return a - stack >= 0x1000; }))
        EXPECT_TRUE(a - MovieSteps::kList < 0x2000u || a - ::command_list::kOpenChunkCount < 4u)
            << fmt::format("{:08X}", a);
}

std::vector<std::pair<ListCase, ConstantSet>> Cases() {
    const ListCase lists[] = {
        {"NothingPlaying", {}, {}, test_support::kScratch + 0x100000u},
        {"OnePlaying", {0}, {}, test_support::kScratch + 0x100000u},
        {"OnePlayingOneLooping", {0, 1}, {1}, test_support::kScratch + 0x100000u},
        {"OneLoopingAtTheTopOfTheWindow", {2}, {2}, kTopMovie},
    };
    std::vector<std::pair<ListCase, ConstantSet>> out;
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled})
        for (const ListCase& c : lists) out.emplace_back(c, set);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Lists, DrawStill, testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.first.name) +
           (info.param.second == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
});

TEST(DrawStillUnloaded, AMovieWithoutAWorkingSceneDrawsNothingAndSaysSo) {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    for (uint32_t a : {um::fn::kRestorePose, 0x8259FA00u, 0x8211CD90u}) fakes.BindBody(a);
    const uint32_t movie = test_support::kScratch + 0x100000u;
    CheckedCall(image, &sub_8211A9E8, movie, 0);  // InitAnimationLists: no scenes
    const test_support::GuestImage before = image.Clone();
    test_support::LogFileCapture log;
    CheckedCall(image, &__imp__sub_8211D280, movie, 0);
    EXPECT_TRUE(fakes.Calls().empty());
    const uint32_t stack = static_cast<uint32_t>(test_support::MakeContext().r1) - 0x1000;
    EXPECT_TRUE(
        test_support::ChangedAddresses(before, image, 16, [stack](uint32_t a) { return a - stack >= 0x1000; }).empty());
    EXPECT_NE(log.Text().find("UiMovie::DrawStill: movie 0x"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("has no working scene"), std::string::npos) << log.Text();
}

// The HUD panel's draw in mode 0 with movie 10's draw flag clear draws the
// movie still through the real walk; with the flag set it runs the update,
// which advances the animation. Both hand the same chunks to the renderer.
constexpr uint32_t kPanel = test_support::kScratch + 0x80000u;
constexpr uint32_t kMovie10 = test_support::kScratch + 0x200000u;
constexpr uint32_t kArea = 0x4C000000u;

class DrawStillFromThePanel : public testing::TestWithParam<ConstantSet> {
protected:
    DrawStillFromThePanel() {
        test_support::ui_movie::TextureSlotZero(image_);
        image_.Write<uint32_t>(kPanel + race_hud::panel::kMode, 0);
        image_.Write<uint32_t>(kPanel + race_hud::panel::kMovie10, kMovie10);
    }
    std::vector<std::pair<uint32_t, float>> Handed(size_t from) const {
        std::vector<std::pair<uint32_t, float>> out;
        const auto calls = fakes_.CallsTo(stage_.hand_over);
        for (size_t n = from; n < calls.size(); ++n)
            out.emplace_back(static_cast<uint32_t>(calls[n].at_entry.r5), static_cast<float>(calls[n].at_entry.f1));
        return out;
    }
    std::vector<uint8_t> Copy(uint32_t k) const {
        return test_support::ui_movie::Take(image_, stage_.loaded.copies[k],
                                            static_cast<uint32_t>(stage_.loaded.file.bytes.size()));
    }
    void Draw(uint32_t draw_flag) {
        image_.Write<uint32_t>(kPanel + race_hud::panel::kDrawMovie10, draw_flag);
        CheckedCall(image_, &sub_822141E8, kPanel, 0);  // HudPanel::Draw(panel, hold 0)
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    const bool constants_ = (test_support::physics::WriteTitleConstants(image_, GetParam()), true);
    test_support::ui_movie::UpdateStage stage_ =
        test_support::ui_movie::StageForUpdate(image_, fakes_, kMovie10, kArea, 1000.0f);
};

TEST_P(DrawStillFromThePanel, TheStillDrawKeepsTheTimeAndTheScenesAndHandsOverWhatTheUpdateDoes) {
    const auto k = [this](uint32_t word) { return test_support::physics::TitleK(word, GetParam()); };
    const float quad = k(ui_movies::quad_words::kZero), clip = k(rr::kClipResetDepth), state = k(rr::kStateResetDepth);
    // The primitive at 12, the picture at 3, then the resets at 678 and 148.
    const std::vector<std::pair<uint32_t, float>> expected = {{12, quad},   {3, quad},   {678, clip},
                                                              {678, state}, {148, clip}, {148, state}};
    const float start = stage_.PlayTime(image_);
    // The second scene's picture moved away: the still draw gives it the
    // working scene's position again.
    const uint32_t working_node = stage_.loaded.Node(0, 0, 0), second_node = stage_.loaded.Node(1, 0, 0);
    const std::vector<uint8_t> second = Copy(1);
    image_.Write<float>(second_node + ui_movies::node::kPositionX, 12345.0f);
    const std::vector<uint8_t> working = Copy(0);

    Draw(0);
    EXPECT_EQ(Handed(0), expected);
    EXPECT_EQ(stage_.PlayTime(image_), start) << "drawn still: the animation stands";
    EXPECT_EQ(Copy(0), working) << "the working scene as it was";
    EXPECT_EQ(image_.Read<float>(second_node + ui_movies::node::kPositionX),
              image_.Read<float>(working_node + ui_movies::node::kPositionX));
    EXPECT_EQ(Copy(1), second) << "the second scene has the working scene's pose again";
    EXPECT_EQ(image_.Read<uint8_t>(stage_.List() + ::command_list::kOpenFlag), 0) << "no chunk left open";

    const size_t before_update = fakes_.CallsTo(stage_.hand_over).size();
    Draw(1);
    EXPECT_EQ(Handed(before_update), expected);
    EXPECT_EQ(stage_.PlayTime(image_), start + image_.Read<float>(um::kStep)) << "the update advances it";

    const size_t before_still = fakes_.CallsTo(stage_.hand_over).size();
    const float advanced = stage_.PlayTime(image_);
    Draw(0);
    EXPECT_EQ(Handed(before_still), expected);
    EXPECT_EQ(stage_.PlayTime(image_), advanced);
}

INSTANTIATE_TEST_SUITE_P(BothSets, DrawStillFromThePanel,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_update_test
