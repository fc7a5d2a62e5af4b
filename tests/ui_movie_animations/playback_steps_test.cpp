// The playback step's phases over successive updates: the time tables of the
// lists' rules (length 10 with step 1 forward and backwards, step 3 clamped
// and finishing on the following update, with-next 0 holding the next entry
// back, with-next 1, 1, 0 playing together, a loop with step 3 wrapping to
// the start value, a backwards entry moved to the loop list), the finished
// list and its last application, and the sets' own step and start value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "animation_fixture.h"
#include "list_model.h"
#include "qel_pch.h"
#include "ui_movie_playback_steps.h"

namespace ui_movie_animations_test {
namespace {
namespace QEL_TEST_UNIT {

namespace nm = ui_movies::named;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kRecords = test_support::kScratch + 0x800;  // record n at + 0x40 n
constexpr uint32_t kFinished = test_support::kScratch + 0x2000;
constexpr uint32_t kNone = 0xFFFFFFFFu;

struct Applied {
    uint32_t named;
    float time;
    uint32_t backwards;
    bool operator==(const Applied&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Applied& a) {
    return os << "{" << a.named << ", " << a.time << ", " << a.backwards << "}";
}

class PlaybackSteps : public AnimationTest {
protected:
    void SetUp() override {
        Run(&sub_8211A9E8, {kMovie});
        fakes_.BindBody(um::fn::kApplyAnimation, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t record = static_cast<uint32_t>(ctx.r4);
            const float t = static_cast<float>(ctx.f1);
            applied_.push_back({(record - kRecords) / 0x40, t, static_cast<uint32_t>(ctx.r6)});
            // The rule of ApplyAnimation's result: running below the length
            // forward, above the start value backwards.
            const float start = image_.Read<float>(um::kStartValue);
            const float length = image_.Read<float>(record + um::animation::kLength);
            ctx.r3 = ctx.r6 != 0 ? (t > start ? 1 : 0) : (t < length ? 1 : 0);
        });
    }
    void Meaning(float step, float start) {
        image_.Write<float>(um::kStep, step);
        image_.Write<float>(um::kStartValue, start);
    }
    void Named(uint32_t n, float length) {
        image_.Write<float>(kRecords + 0x40 * n + um::animation::kLength, length);
        SetWord(kMovie + mv::kNamed + nm::kBytes * n + nm::kScene, 0x4E000000u + n);
        SetWord(kMovie + mv::kNamed + nm::kBytes * n + nm::kAnimation, kRecords + 0x40 * n);
        if (Word(kMovie + mv::kNamedCount) <= n) SetWord(kMovie + mv::kNamedCount, n + 1);  // registered
    }
    void Start(uint32_t n, uint32_t with_next, uint32_t backwards, uint32_t leave) {
        ASSERT_EQ(Run(&sub_8211DAC8, {kMovie, n, with_next, backwards, leave, 0}), kMovie + mv::kLastStarted);
    }
    // One update's phases 1 to 3 and 4 on a fresh finished list; the result,
    // and the applications of phases 1 to 3 and of phase 4.
    std::pair<uint32_t, std::vector<Applied>> Update(std::vector<Applied>* finished = nullptr) {
        const ListModel empty;
        for (uint32_t l = 0; l < 34; ++l) {
            image_.Write<uint16_t>(kFinished + 4 * l, static_cast<uint16_t>(empty.next[l]));
            image_.Write<uint16_t>(kFinished + 4 * l + 2, static_cast<uint16_t>(empty.slot[l]));
        }
        image_.Write<uint16_t>(kFinished + al::kCount, 0);
        PPCContext ctx = test_support::MakeContext();
        ctx.r31 = kMovie;
        ctx.r30 = kFinished;
        applied_.clear();
        ui_movie_playback::PlayListStep(ctx, image_.base());
        const uint32_t result = static_cast<uint32_t>(ctx.r27);
        ui_movie_playback::LoopListStep(ctx, image_.base());
        std::vector<Applied> steps = std::move(applied_);
        applied_.clear();
        ui_movie_playback::FinishedStep(ctx, image_.base());
        if (finished) *finished = applied_;
        return {result, steps};
    }
    int16_t Count(uint32_t list) const { return Half(kMovie + list + al::kCount); }
    std::vector<Applied> applied_;
};

TEST_P(PlaybackSteps, LengthTenStepOneForwardAndBackwards) {
    Meaning(1.0f, 0.0f);
    for (const uint32_t backwards : {0u, 1u}) {
        SCOPED_TRACE(backwards);
        Named(0, 10.0f);
        Start(0, 1, backwards, 1);
        for (int k = 0; k <= 10; ++k) {
            std::vector<Applied> finished;
            const auto [result, steps] = Update(&finished);
            const float t = backwards ? 10.0f - k : static_cast<float>(k);
            EXPECT_EQ(steps, (std::vector<Applied>{{0, t, backwards}})) << k;
            EXPECT_EQ(result, k < 10 ? 1u : 0u) << k;
            EXPECT_EQ(Count(mv::kPlayList), k < 10 ? 1 : 0) << k;
            // It leaves in the update that applies it at its end, and is applied there once more.
            const std::vector<Applied> last = k < 10 ? std::vector<Applied>{} : std::vector<Applied>{{0, t, 0}};
            EXPECT_EQ(finished, last) << k;
        }
        EXPECT_EQ(Update().second, std::vector<Applied>{});
    }
}

TEST_P(PlaybackSteps, StepThreeIsClampedAndFinishesOnTheFollowingUpdate) {
    Meaning(3.0f, 0.0f);
    Named(0, 10.0f);
    Start(0, 1, 0, 1);
    const float times[] = {0, 3, 6, 9, 10};
    for (int k = 0; k < 5; ++k) {
        const auto [result, steps] = Update();
        EXPECT_EQ(steps, (std::vector<Applied>{{0, times[k], 0}})) << k;
        EXPECT_EQ(result, k < 4 ? 1u : 0u) << k;
    }
    EXPECT_EQ(Count(mv::kPlayList), 0);
}

TEST_P(PlaybackSteps, WithNextZeroHoldsTheNextEntryBack) {
    Meaning(1.0f, 0.0f);
    Named(0, 2.0f);
    Named(1, 1.0f);
    Start(0, 0, 0, 0);
    Start(1, 0, 0, 0);
    std::vector<Applied> finished;
    EXPECT_EQ(Update().second, (std::vector<Applied>{{0, 0, 0}}));
    EXPECT_EQ(Update().second, (std::vector<Applied>{{0, 1, 0}}));
    const auto [result, steps] = Update(&finished);  // applied at its end: the group leaves
    EXPECT_EQ(steps, (std::vector<Applied>{{0, 2, 0}}));
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(finished, (std::vector<Applied>{{0, 2, 0}}));
    EXPECT_EQ(Update().second, (std::vector<Applied>{{1, 0, 0}})) << "from its start time";
    EXPECT_EQ(Update().second, (std::vector<Applied>{{1, 1, 0}}));
    EXPECT_EQ(Count(mv::kPlayList), 0);
}

TEST_P(PlaybackSteps, WithNextOneOneZeroPlayTogetherAndLeaveAsAGroup) {
    Meaning(1.0f, 0.0f);
    Named(0, 1.0f);
    Named(1, 3.0f);
    Named(2, 2.0f);
    Named(3, 1.0f);
    Start(0, 1, 0, 0);
    Start(1, 1, 0, 0);
    Start(2, 0, 0, 0);
    Start(3, 0, 0, 0);  // behind the group
    const std::vector<std::vector<Applied>> want = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
        {{0, 1, 0}, {1, 2, 0}, {2, 2, 0}},
        {{0, 1, 0}, {1, 3, 0}, {2, 2, 0}},  // none running: the group leaves
        {{3, 0, 0}},
    };
    for (size_t k = 0; k < want.size(); ++k) {
        std::vector<Applied> finished;
        const auto [result, steps] = Update(&finished);
        EXPECT_EQ(steps, want[k]) << k;
        EXPECT_EQ(result, k == 3 ? 0u : 1u) << k;
        if (k == 3) {
            EXPECT_EQ(finished, want[3]);
        }
    }
    EXPECT_EQ(Count(mv::kPlayList), 1);
}

TEST_P(PlaybackSteps, ALoopWrapsToTheStartValueAndABackwardsEntryLoopsForward) {
    Meaning(3.0f, 0.0f);
    Named(0, 10.0f);
    Start(0, 1, 0, 0);
    Run(&sub_8211DDE0, {kMovie, 0});
    const float times[] = {0, 3, 6, 9, 0, 3};
    for (const float t : times) {
        const auto [result, steps] = Update();
        EXPECT_EQ(steps, (std::vector<Applied>{{0, t, 0}}));
        EXPECT_EQ(result, 1u) << "an empty play list counts as running";
    }
    Run(&sub_8211DE30, {kMovie, 0});  // back to the play list at 6
    Run(&sub_8211DF20, {kMovie, 0});
    Named(1, 10.0f);
    Start(1, 1, 1, 0);
    Run(&sub_8211DDE0, {kMovie, 1});
    for (const float t : {10.0f, 0.0f, 3.0f}) EXPECT_EQ(Update().second, (std::vector<Applied>{{1, t, 0}}));
}

TEST_P(PlaybackSteps, TheSetsOwnStepAndStartValue) {
    // The title's words as the set has them, read at each use.
    const float step = image_.Read<float>(um::kStep), start = image_.Read<float>(um::kStartValue);
    Named(0, 7.0f);
    Start(0, 1, 0, 1);
    float t = start;
    for (int k = 0; k < 3; ++k) {
        const auto [result, steps] = Update();
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].time, t) << k;
        t = static_cast<float>(t + step);
        if (t < start) {
            t = start;
        } else if (t > 7.0f) {
            t = 7.0f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, PlaybackSteps, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_animations_test
