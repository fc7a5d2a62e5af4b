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

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace al = ui_movies::animation_list;
namespace nm = ui_movies::named;
namespace rr = ui_movies::recorders;
using test_support::physics::ConstantSet;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000u;
constexpr uint32_t kWorking = 0x4A000000u, kBackup = 0x4B000000u;
constexpr uint32_t kRecords = test_support::kScratch + 0x800u;  // animation n at + 0x40 n
constexpr uint32_t kList = test_support::kScratch + 0x300000u;
constexpr uint32_t kRenderer = test_support::kScratch + 0x310000u;
constexpr uint32_t kHandOver = 0x82FF3100u;

class Update : public testing::TestWithParam<ConstantSet> {
protected:
    Update() {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        Call(&sub_8211A9E8, kMovie, 0);  // InitAnimationLists
        image_.Write<uint32_t>(kMovie + mv::kScenes, kWorking);
        image_.Write<uint32_t>(kMovie + mv::kScenes + 4, kBackup);
        image_.Write<float>(um::kStep, 1.0f);
        image_.Write<float>(um::kStartValue, 0.0f);
        test_support::WriteCommandList(image_, kList, {kList + 0x1000, 256, 0});
        image_.Write<uint32_t>(rr::kRendererWord, kRenderer);
        image_.Write<uint32_t>(rr::kListWord, kList);
        image_.Write<uint32_t>(kRenderer, kRenderer + 0x100);
        image_.Write<uint32_t>(kRenderer + 0x100 + 4 * rr::kHandOverSlot, kHandOver);
        fakes_.Bind(kHandOver, [this](PPCContext& ctx, uint8_t*) {
            steps_.push_back(fmt::format("reset {}", static_cast<uint32_t>(ctx.r5)));
        });
        fakes_.BindBody(um::fn::kRestorePose, [this](PPCContext& ctx, uint8_t*) {
            steps_.push_back(fmt::format("pose {} from {} {} {}", Scene(ctx.r4), Scene(ctx.r5),
                                         static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7)));
        });
        fakes_.BindBody(um::fn::kApplyAnimation, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t record = static_cast<uint32_t>(ctx.r4);
            const float t = static_cast<float>(ctx.f1);
            steps_.push_back(fmt::format("apply {} at {}", (record - kRecords) / 0x40, t));
            ctx.r3 = t < image_.Read<float>(record + um::animation::kLength) ? 1 : 0;
        });
        fakes_.BindBody(0x8259FA00u, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie + mv::kDrawContext);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), kMovie + mv::kTextureSlots);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r6), kMovie + mv::kTextList);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r7), 0xFFFFFFFFu);
            steps_.push_back(fmt::format("draw {}", Scene(ctx.r4)));
        });
        fakes_.BindBody(0x8211CD90u, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), kMovie + mv::kTextList);
            steps_.push_back(fmt::format("texts held {}", static_cast<uint32_t>(ctx.r5)));
        });
    }
    static std::string Scene(uint64_t reg) {
        const uint32_t s = static_cast<uint32_t>(reg);
        return s == kWorking ? "working" : s == kBackup ? "backup" : fmt::format("{:08X}", s);
    }
    uint32_t Call(PPCFunc* function, uint32_t r3, uint32_t r4) { return CheckedCall(image_, function, r3, r4); }
    // Named animation n of the given length, started on the play list.
    void Start(uint32_t n, float length) {
        image_.Write<float>(kRecords + 0x40 * n + um::animation::kLength, length);
        image_.Write<uint32_t>(kMovie + mv::kNamed + nm::kBytes * n + nm::kScene, 0x4E000000u + n);
        image_.Write<uint32_t>(kMovie + mv::kNamed + nm::kBytes * n + nm::kAnimation, kRecords + 0x40 * n);
        if (image_.Read<uint32_t>(kMovie + mv::kNamedCount) <= n) {
            image_.Write<uint32_t>(kMovie + mv::kNamedCount, n + 1);  // registered
        }
        ASSERT_EQ(Call(&sub_8211DAC8, kMovie, n), kMovie + mv::kLastStarted);  // PlayNamed(n, 0, ...)
    }
    uint32_t UpdateOnce(uint32_t hold) {
        steps_.clear();
        return Call(&__imp__sub_8211D2F8, kMovie, hold);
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
    std::vector<std::string> steps_;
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
