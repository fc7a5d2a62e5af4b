// The title-screen update with the attract race brought forward.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hooks/boot_hooks.h"
#include "hooks/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kUpdate = 0x822221A0;
constexpr uint32_t kScreen = kScratch + 0x100;
constexpr uint32_t kTimer = kScreen + hooks::kTitleScreenIdleTicks;

// What the faked update does in its tick: add one to the timer, set it to zero, or add one and put
// another address into the title-screen pointer.
enum class Title { kAdvances, kResets, kMovesTheScreen };

// before and after are the timer's values around one whole call of the override, the title's own
// step included.
struct AttractCase {
    const char* name;
    int32_t seconds;
    uint32_t before;
    Title title;
    uint32_t after;
};

class AttractRace : public testing::TestWithParam<AttractCase> {
protected:
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    // The setting is global to the process, so it goes back to 0 for later tests.
    void TearDown() override { FLAGS_attract_after_s_storage_().set(0); }
};

TEST_P(AttractRace, SetsTheTimerOnlyInTheTickThatReachesTheSetting) {
    const auto& c = GetParam();
    FLAGS_attract_after_s_storage_().set(c.seconds);
    image_.Write<uint32_t>(hooks::kTitleScreen, kScreen);
    image_.Write<uint32_t>(kTimer, c.before);
    // Stands in for the title's update, which runs before the override looks at the timer: 149
    // first becomes 150 here, and only then 599.
    fakes_.BindBody(kUpdate, [&](PPCContext&, uint8_t* base) {
        const uint32_t t = guest::load_be<uint32_t>(base, kTimer);
        if (c.title == Title::kAdvances) guest::store_be<uint32_t>(base, kTimer, t + 1);
        if (c.title == Title::kResets) guest::store_be<uint32_t>(base, kTimer, 0);
        if (c.title == Title::kMovesTheScreen) {
            guest::store_be<uint32_t>(base, hooks::kTitleScreen, kScreen + 0x100);
            guest::store_be<uint32_t>(base, kTimer, t + 1);
        }
    });
    const PPCContext before = ctx_;
    sub_822221A0(ctx_, image_.base());
    EXPECT_EQ(image_.Read<uint32_t>(kTimer), c.after);
    const auto calls = fakes_.CallsTo(kUpdate);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::memcmp(&calls[0].at_entry, &before, sizeof(PPCContext)), 0) << "the title's own update";
}

// Five seconds are 150 ticks, 30 to the second. A tick that ends at 150 or later jumps to 599, so
// 400 does too, but 148 only becomes 149. Twenty-five seconds would be 750 ticks, past 599, so the
// title keeps its own pace. 100'000'000 seconds are 3'000'000'000 ticks, too many for a signed
// 32-bit product, and must not count as reached. After a reset or a change of screen the old timer
// keeps what the title wrote.
INSTANTIATE_TEST_SUITE_P(
    Settings, AttractRace,
    testing::Values(AttractCase{"FiveSecondsAt150Ticks", 5, 149, Title::kAdvances, 599},
                    AttractCase{"FiveSecondsOneTickEarly", 5, 148, Title::kAdvances, 149},
                    AttractCase{"FiveSecondsLater", 5, 400, Title::kAdvances, 599},
                    AttractCase{"TwentyFiveSecondsLeaveItToTheTitle", 25, 597, Title::kAdvances, 598},
                    AttractCase{"TheTitlesOwnLastTicks", 5, 598, Title::kAdvances, 599},
                    AttractCase{"ZeroSecondsChangeNothing", 0, 149, Title::kAdvances, 150},
                    AttractCase{"NegativeSecondsChangeNothing", -5, 149, Title::kAdvances, 150},
                    AttractCase{"AHugeSettingDoesNotWrapToAnEarlyStart", 100'000'000, 149, Title::kAdvances, 150},
                    AttractCase{"ATimerTheTitleResetStays", 5, 300, Title::kResets, 0},
                    AttractCase{"AnotherTitleScreenIsLeftAlone", 5, 300, Title::kMovesTheScreen, 301}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AttractRaceWithoutATitleScreen, OnlyTheTitlesUpdateRuns) {
    GuestImage image;
    FakeCallees fakes(image);
    fakes.BindBody(kUpdate);
    FLAGS_attract_after_s_storage_().set(5);
    PPCContext ctx = test_support::MakeContext();
    sub_822221A0(ctx, image.base());
    // Cleared by hand, since a plain TEST has no TearDown, and ahead of the checks.
    FLAGS_attract_after_s_storage_().set(0);
    EXPECT_EQ(fakes.CallsTo(kUpdate).size(), 1u);
    // With no title screen set, this is where the timer would lie if a zero pointer were taken for
    // a screen; it must stay unwritten.
    EXPECT_EQ(image.Read<uint32_t>(hooks::kTitleScreenIdleTicks), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
