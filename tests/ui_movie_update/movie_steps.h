// The update's and the still draw's steps as lines, for a movie whose pose
// restore, animation application, draw and texts are recording fakes and
// whose reset chunks reach a recording renderer: "pose {to} from {from} {r6}
// {r7}", "apply {n} at {t}", "draw {scene}", "texts held {r5}", "reset
// {layer}". The scenes are named "working" and "backup"; named animation n's
// record lies at kRecords + 0x40 n, and the application answers whether its
// time is still below the record's length. The movie is placed with empty
// lists and the two scenes; Start puts a named animation on the play list.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_call.h"
#include "command_list/list_record.h"
#include "qel_pch.h"
#include "records/ui_movie_recorders.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"

namespace ui_movie_update_test {

class MovieSteps {
public:
    static constexpr uint32_t kWorking = 0x4A000000u, kBackup = 0x4B000000u;
    static constexpr uint32_t kRecords = test_support::kScratch + 0x800u;  // animation n at + 0x40 n
    static constexpr uint32_t kList = test_support::kScratch + 0x300000u;
    static constexpr uint32_t kRenderer = test_support::kScratch + 0x310000u;

    MovieSteps(const test_support::GuestImage& image, test_support::FakeCallees& fakes, uint32_t hand_over)
        : image_(image) {
        namespace um = ui_movies;
        namespace mv = ui_movies::movie;
        namespace rr = ui_movies::recorders;
        image_.Write<float>(um::kStep, 1.0f);
        image_.Write<float>(um::kStartValue, 0.0f);
        test_support::WriteCommandList(image_, kList, {kList + 0x1000, 256, 0});
        image_.Write<uint32_t>(rr::kRendererWord, kRenderer);
        image_.Write<uint32_t>(rr::kListWord, kList);
        image_.Write<uint32_t>(kRenderer, kRenderer + 0x100);
        image_.Write<uint32_t>(kRenderer + 0x100 + 4 * rr::kHandOverSlot, hand_over);
        fakes.Bind(hand_over, [this](PPCContext& ctx, uint8_t*) {
            steps.push_back(fmt::format("reset {}", static_cast<uint32_t>(ctx.r5)));
        });
        fakes.BindBody(um::fn::kRestorePose, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), movie_);
            steps.push_back(fmt::format("pose {} from {} {} {}", Scene(ctx.r4), Scene(ctx.r5),
                                        static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7)));
        });
        fakes.BindBody(um::fn::kApplyAnimation, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t record = static_cast<uint32_t>(ctx.r4);
            const float t = static_cast<float>(ctx.f1);
            steps.push_back(fmt::format("apply {} at {}", (record - kRecords) / 0x40, t));
            ctx.r3 = t < image_.Read<float>(record + um::animation::kLength) ? 1 : 0;
        });
        fakes.BindBody(0x8259FA00u, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), movie_ + mv::kDrawContext);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), movie_ + mv::kTextureSlots);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r6), movie_ + mv::kTextList);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r7), 0xFFFFFFFFu);
            steps.push_back(fmt::format("draw {}", Scene(ctx.r4)));
        });
        fakes.BindBody(0x8211CD90u, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), movie_);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), movie_ + mv::kTextList);
            steps.push_back(fmt::format("texts held {}", static_cast<uint32_t>(ctx.r5)));
        });
    }

    // The movie at `movie`: its lists initialised, the two scenes.
    void Place(uint32_t movie) {
        namespace mv = ui_movies::movie;
        movie_ = movie;
        CheckedCall(image_, &sub_8211A9E8, movie, 0);  // InitAnimationLists
        image_.Write<uint32_t>(movie + mv::kScenes, kWorking);
        image_.Write<uint32_t>(movie + mv::kScenes + 4, kBackup);
    }
    // Named animation n of the given length, started on the play list.
    void Start(uint32_t n, float length) {
        namespace mv = ui_movies::movie;
        namespace nm = ui_movies::named;
        image_.Write<float>(kRecords + 0x40 * n + ui_movies::animation::kLength, length);
        image_.Write<uint32_t>(movie_ + mv::kNamed + nm::kBytes * n + nm::kScene, 0x4E000000u + n);
        image_.Write<uint32_t>(movie_ + mv::kNamed + nm::kBytes * n + nm::kAnimation, kRecords + 0x40 * n);
        if (image_.Read<uint32_t>(movie_ + mv::kNamedCount) <= n) {
            image_.Write<uint32_t>(movie_ + mv::kNamedCount, n + 1);  // registered
        }
        ASSERT_EQ(CheckedCall(image_, &sub_8211DAC8, movie_, n), movie_ + mv::kLastStarted);  // PlayNamed(n, 0, ...)
    }
    uint32_t Movie() const { return movie_; }

    std::vector<std::string> steps;

private:
    static std::string Scene(uint64_t reg) {
        const uint32_t s = static_cast<uint32_t>(reg);
        return s == kWorking ? "working" : s == kBackup ? "backup" : fmt::format("{:08X}", s);
    }

    const test_support::GuestImage& image_;
    uint32_t movie_ = 0;
};

}  // namespace ui_movie_update_test
