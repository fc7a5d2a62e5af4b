// Skipping the intro: the frame wait's tick wait and the logo movie's end.
#include <gtest/gtest.h>

#include <string>

#include "guest/bound_body.h"
#include "hooks/boot_hooks.h"
#include "hooks/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "../helpers/child_log.h"

// The hooks' translated bodies, redirected here (see CMakeLists.txt): a body
// a test bound runs in their place.
extern "C" void __real___imp__sub_82107C58(PPCContext& ctx, uint8_t* base);
extern "C" void __real___imp__sub_820A4450(PPCContext& ctx, uint8_t* base);
extern "C" void __wrap___imp__sub_82107C58(PPCContext& ctx, uint8_t* base) {
    if (!guest::CallBoundBody(ctx, base, 0x82107C58u)) __real___imp__sub_82107C58(ctx, base);
}
extern "C" void __wrap___imp__sub_820A4450(PPCContext& ctx, uint8_t* base) {
    if (!guest::CallBoundBody(ctx, base, 0x820A4450u)) __real___imp__sub_820A4450(ctx, base);
}

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kMovieWait = 0x82107C58;
constexpr uint32_t kMovieFinished = 0x820A4450;
constexpr uint32_t kWaiter = kScratch + 0x100;

class IntroSkipTest : public testing::Test {
protected:
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();

    void SetUp() override { hooks::ResetBootStateForTesting(); }
    void TearDown() override {
        FLAGS_skip_intro_storage_().set(false);
        FLAGS_log_boot_modes_storage_().set(false);
        hooks::ResetBootStateForTesting();
    }
    // The movie wait, whose body asks the movie-finished query once.
    uint32_t FinishedInsideTheMovieWait() {
        uint32_t answer = 0xFFFF;
        fakes_.BindBody(kMovieFinished, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        fakes_.BindBody(kMovieWait, [&](PPCContext& ctx, uint8_t* base) {
            sub_820A4450(ctx, base);
            answer = static_cast<uint32_t>(ctx.r3);
        });
        ctx_.r3 = kWaiter;
        sub_82107C58(ctx_, image_.base());
        return answer;
    }
};

TEST_F(IntroSkipTest, WithoutSkipTheTickWaitAlwaysRuns) {
    EXPECT_FALSE(hooks::TitleScreen_SkipTickWait(false));
    EXPECT_FALSE(hooks::TitleScreen_SkipTickWait(true));
    EXPECT_FALSE(hooks::TitleScreen_SkipTickWait(false));
}

TEST_F(IntroSkipTest, WithSkipTheTickWaitIsSkippedUntilTheFirstRace) {
    FLAGS_skip_intro_storage_().set(true);
    EXPECT_TRUE(hooks::TitleScreen_SkipTickWait(false));
    EXPECT_TRUE(hooks::TitleScreen_SkipTickWait(false));
    EXPECT_FALSE(hooks::TitleScreen_SkipTickWait(true));
    EXPECT_FALSE(hooks::TitleScreen_SkipTickWait(false)) << "after a race, never again";
}

TEST_F(IntroSkipTest, WithSkipAMovieEndsAfterItsFirstRenderedFrame) {
    FLAGS_skip_intro_storage_().set(true);
    EXPECT_EQ(FinishedInsideTheMovieWait(), 0u) << "nothing rendered yet: the title's query";
    hooks::TitleScreen_MovieRendered();
    EXPECT_EQ(FinishedInsideTheMovieWait(), 1u);
    EXPECT_EQ(fakes_.CallsTo(kMovieFinished).size(), 1u) << "the second answer is the patch's own";
}

TEST_F(IntroSkipTest, WithoutSkipTheTitlesQueryAlwaysRuns) {
    hooks::TitleScreen_MovieRendered();
    EXPECT_EQ(FinishedInsideTheMovieWait(), 0u);
    EXPECT_EQ(fakes_.CallsTo(kMovieFinished).size(), 1u);
}

TEST_F(IntroSkipTest, OutsideTheMovieWaitTheTitlesQueryRuns) {
    FLAGS_skip_intro_storage_().set(true);
    FinishedInsideTheMovieWait();
    hooks::TitleScreen_MovieRendered();
    fakes_.BindBody(kMovieFinished, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    sub_820A4450(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, 0u);
}

TEST_F(IntroSkipTest, TheMovieWaitLineShowsTheObjectAndItsWord) {
    image_.Write<uint32_t>(kWaiter + hooks::kMovieWaitWord, 3);
    fakes_.BindBody(kMovieWait);
    const std::string text = test_support::LinesLoggedBy([&] {
        FLAGS_log_boot_modes_storage_().set(true);
        ctx_.r3 = kWaiter;
        sub_82107C58(ctx_, image_.base());
    });
    EXPECT_EQ(test_support::CountOf(text, "boot modes: movie wait, this 40000100 +9608 3"), 1u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
