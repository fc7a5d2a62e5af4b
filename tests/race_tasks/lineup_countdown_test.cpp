// The start countdown's tick: 120 ticks counted, message 28 on the 121st with
// the countdown's race flags cleared and the AI drivers reset; the player
// leaving the rivals posts 19 on any tick and clears the AI drivers.
#include <gtest/gtest.h>

#include <vector>

#include "lineup_fixture.h"
#include "records/message_tables.h"
#include "records/race_progress.h"
#include "support/fake_callees.h"

PPC_FUNC(sub_821674A0);  // RaceRules::UpdateCountdown

namespace lineup_test {
namespace {

namespace gm = game_core::game_messages;
namespace rm = race_rules_module;

constexpr uint32_t kModule = kScratch + 0x500000;
constexpr uint32_t kQueue = kScratch + 0x540000;
constexpr uint32_t kClearAll = 0x8213A140u;
constexpr uint32_t kResetAll = 0x82139750u;
constexpr uint32_t kOtherFlags = 0x40000101u;

struct Countdown : Race {
    test_support::FakeCallees fakes{image};
    std::vector<uint32_t> ai_calls;
    Countdown() {
        fakes.BindBody(kClearAll, [this](PPCContext&, uint8_t*) { ai_calls.push_back(kClearAll); });
        fakes.BindBody(kResetAll, [this](PPCContext&, uint8_t*) { ai_calls.push_back(kResetAll); });
        image.Write<uint32_t>(kModule + rm::kStateTicks, 0);
        image.Write<uint32_t>(kModule + rm::kWord9620, 0x5A5A5A5Au);
        image.Write<uint32_t>(kRaceData + race_data::kRaceFlags, kOtherFlags | 0x3000u);
    }
    void Tick() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kModule;
        ctx.r4 = kQueue;
        sub_821674A0(ctx, image.base());
    }
    std::vector<uint32_t> Posted() const {
        std::vector<uint32_t> ids;
        const uint32_t n = image.Read<uint32_t>(kQueue + gm::kQueuePending);
        for (uint32_t i = 0; i < n; ++i) ids.push_back(image.Read<uint32_t>(kQueue + gm::kQueueRing + 12 * i));
        return ids;
    }
    uint32_t Ticks() const { return image.Read<uint32_t>(kModule + rm::kStateTicks); }
};

TEST(UpdateCountdown, PostsTheRaceOnItsHundredAndTwentyFirstTick) {
    Countdown c;
    for (uint32_t tick = 1; tick <= 120; ++tick) {
        c.Tick();
        ASSERT_TRUE(c.Posted().empty()) << tick;
        ASSERT_EQ(c.Ticks(), tick);
    }
    EXPECT_TRUE(c.ai_calls.empty());
    c.Tick();
    EXPECT_EQ(c.Posted(), std::vector<uint32_t>{28});
    EXPECT_EQ(c.Ticks(), 0u);
    EXPECT_EQ(c.image.Read<uint32_t>(kModule + rm::kWord9620), 0u);
    EXPECT_EQ(c.image.Read<uint32_t>(kRaceData + race_data::kRaceFlags), kOtherFlags);
    EXPECT_EQ(c.ai_calls, std::vector<uint32_t>{kResetAll});
}

TEST(UpdateCountdown, APlayerLeavingTheRivalsAbortsTheStartOnAnyTick) {
    Countdown c;
    c.image.Write<uint32_t>(kModule + rm::kStateTicks, 120);
    c.Place(1, 2, 0);  // section 2 neither is nor links to the player's
    c.Tick();
    EXPECT_EQ(c.Posted(), std::vector<uint32_t>{19});
    EXPECT_EQ(c.Ticks(), 0u);
    EXPECT_EQ(c.image.Read<uint32_t>(kModule + rm::kWord9620), 0u);
    EXPECT_EQ(c.image.Read<uint32_t>(kRaceData + race_data::kRaceFlags), kOtherFlags | 0x3000u);
    EXPECT_EQ(c.ai_calls, std::vector<uint32_t>{kClearAll});
}

}  // namespace
}  // namespace lineup_test
