// UiMovie::UpdateAndDraw's steps in order on a movie whose pose restore,
// animation application, draw and texts are recording fakes: both lists
// empty, the last play-list animation ending (result 0, then 1), hold (the
// same times, the texts held, result 1, no end states), and a movie without
// a working scene (result 1, nothing called, guest page 0 untouched).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "checked_call.h"
#include "movie_steps.h"
#include "command_list/list_record.h"
#include "qel_pch.h"
#include "records/ui_movie_recorders.h"
#include "records/ui_movies.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/render_recording.h"
#include "support/stand_in.h"
#include "support/title_constants.h"

QEL_TEST_STAND_IN(82119B80)
QEL_TEST_STAND_IN(825A08E0)
QEL_TEST_STAND_IN(8259FA00)
QEL_TEST_STAND_IN(8211CD90)

namespace ui_movie_update_test {
namespace {

namespace mv = ui_movies::movie;
namespace al = ui_movies::animation_list;
using test_support::physics::ConstantSet;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000u;
constexpr uint32_t kHandOver = 0x82FF3100u;

class Update : public testing::TestWithParam<ConstantSet> {
protected:
    Update() { movie_.Place(kMovie); }
    // Named animation n of the given length, started on the play list.
    void Start(uint32_t n, float length) { movie_.Start(n, length); }
    uint32_t UpdateOnce(uint32_t hold) {
        steps_.clear();
        return CheckedCall(image_, &__imp__sub_8211D2F8, kMovie, hold);
    }
    std::vector<std::string> Drawn(uint32_t held) const {
        return {"draw working", fmt::format("texts held {}", held), "reset 678", "reset 678", "reset 148",
                "reset 148", "pose working from backup 0 0"};
    }
    static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    const bool constants_ = (test_support::physics::WriteTitleConstants(image_, GetParam()), true);
    MovieSteps movie_{image_, fakes_, kHandOver};
    std::vector<std::string>& steps_ = movie_.steps;
};

const std::string kBackupPose = "pose backup from working 0 0";

TEST_P(Update, BothListsEmptyDrawsTheWorkingSceneAndAnswersOne) {
    EXPECT_EQ(UpdateOnce(0), 1u);
    EXPECT_EQ(steps_, Join({kBackupPose}, Drawn(0)));
}

// Length 1, step 1: applied at 0 (running), then at 1, where it ends: the
// update answers 0, applies it once more after the draw and keeps its end
// state in the backup scene; the next update, with nothing playing, 1.
TEST_P(Update, TheLastAnimationEndingAnswersZeroThenOne) {
    Start(0, 1.0f);
    EXPECT_EQ(UpdateOnce(0), 1u);
    EXPECT_EQ(steps_, Join({kBackupPose, "apply 0 at 0"}, Drawn(0)));
    EXPECT_EQ(UpdateOnce(0), 0u);
    EXPECT_EQ(steps_, Join(Join({kBackupPose, "apply 0 at 1"}, Drawn(0)), {"apply 0 at 1", kBackupPose}));
    EXPECT_EQ(static_cast<int16_t>(image_.Read<uint16_t>(kMovie + mv::kPlayList + al::kCount)), 0);
    EXPECT_EQ(UpdateOnce(0), 1u);
    EXPECT_EQ(steps_, Join({kBackupPose}, Drawn(0)));
}

TEST_P(Update, HoldDrawsTheSameFrameWithoutAdvancing) {
    Start(0, 5.0f);
    EXPECT_EQ(UpdateOnce(0), 1u);  // applied at 0, now at 1
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(UpdateOnce(1), 1u) << k;
        EXPECT_EQ(steps_, Join({kBackupPose, "apply 0 at 1"}, Drawn(1))) << k;
    }
    EXPECT_EQ(UpdateOnce(0), 1u);
    EXPECT_EQ(steps_, Join({kBackupPose, "apply 0 at 1"}, Drawn(0)));
}

TEST_P(Update, AMovieWithoutAWorkingSceneAnswersOneAndDrawsNothing) {
    image_.Write<uint32_t>(kMovie + mv::kScenes, 0);
    const test_support::GuestImage before = image_.Clone();
    test_support::LogFileCapture log;
    EXPECT_EQ(UpdateOnce(0), 1u);
    EXPECT_TRUE(steps_.empty());
    const uint32_t stack = static_cast<uint32_t>(test_support::MakeContext().r1) - 0x1000;
    EXPECT_TRUE(
        test_support::ChangedAddresses(before, image_, 16, [stack](uint32_t a) { return a - stack >= 0x1000; })
            .empty());
    EXPECT_NE(log.Text().find("has no working scene"), std::string::npos) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(BothSets, Update, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace ui_movie_update_test
