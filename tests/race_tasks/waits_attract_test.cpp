// The attract race (state 34): each tick with no fade of slot 0 running, the
// four pad slots' mappers are asked, in pad order, for action 152 and then
// 159 (an inactive entry is skipped); the first answer ends the race at once,
// and so does the 1,800th counted tick. The end fades to black and posts 48;
// state 36 then waits for the fade and posts 49.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/action_mapper.h"
#include "records/race_progress.h"
#include "waits_fixture.h"

namespace waits_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = ::race_rules_module;
namespace am = ::action_mappers;

constexpr uint32_t kPadSlotWords = 0x826BABA4u;
constexpr uint32_t kMappers = 0x57F10000u;  // mapper k at + 0x100 k, its class at + 0x80

// Four fake mappers; pad slot p uses table entry kEntryOf[p] (not p, so a
// translation that indexes the table by the pad slot shows).
constexpr uint32_t kEntryOf[4] = {2, 0, 3, 1};

struct Ask {
    uint32_t pad, action;
    bool operator==(const Ask&) const = default;
};

class Attract {
public:
    explicit Attract(std::vector<uint32_t> inactive_pads = {}) {
        for (uint32_t pad = 0; pad < 4; ++pad) {
            const uint32_t entry = am::kMapperTableWords + am::kMapperEntrySize * kEntryOf[pad];
            const uint32_t mapper = kMappers + 0x100 * pad;
            const uint32_t vtable = mapper + 0x80;
            const uint32_t ask = rules.race.NewFake("Mapper" + std::to_string(pad), [this, pad](PPCContext& ctx, uint8_t*) {
                const uint32_t action = static_cast<uint32_t>(ctx.r4);
                asks.push_back({pad, action});
                ctx.r3 = (fires && fires->first == pad && fires->second == action && tick >= fire_tick) ? 1 : 0;
            });
            rules.SetWord(mapper, vtable);
            rules.SetWord(vtable + 4 * 10, ask);
            rules.SetWord(entry, mapper);
            bool off = false;
            for (uint32_t p : inactive_pads) off = off || p == pad;
            rules.SetWord(entry + am::kMapperEntryBlocked, off ? 1u : 0u);
            rules.SetWord(kPadSlotWords + 4 * pad, kEntryOf[pad]);
        }
        rules.SetState(3);
        rules.SetFade(255, 0, 0);
        rules.SetModuleWord(rm::kStateTicks, 0x7777u);
        rules.Send(46);  // fade in: state 34, counter 0
        rules.SetFade(0, 0, 0);
        rules.callee_calls.clear();
        rules.posted.clear();
    }
    void Tick() {
        ++tick;
        rules.Tick();
    }

    WaitsModule rules;
    std::vector<Ask> asks;
    std::optional<std::pair<uint32_t, uint32_t>> fires;  // pad and action that answer
    uint32_t fire_tick = 0;
    uint32_t tick = 0;
};

TEST(AttractRace, EndsAfterExactly1800CountedTicksWhenNoPadFires) {
    Attract a;
    ASSERT_EQ(a.rules.State(), 34u);
    ASSERT_EQ(a.rules.ModuleWord(rm::kStateTicks), 0u);

    a.Tick();
    EXPECT_EQ(a.asks, (std::vector<Ask>{{0, 152}, {0, 159}, {1, 152}, {1, 159}, {2, 152}, {2, 159}, {3, 152},
                                        {3, 159}}));
    for (uint32_t t = 2; t < 1800; ++t) a.Tick();
    EXPECT_EQ(a.rules.ModuleWord(rm::kStateTicks), 1799u);
    EXPECT_EQ(a.rules.State(), 34u);
    EXPECT_TRUE(a.rules.callee_calls.empty());

    a.Tick();
    EXPECT_EQ(a.rules.State(), 36u);
    EXPECT_EQ(a.rules.ModuleWord(rm::kStateTicks), 0u);
    EXPECT_EQ(a.rules.CalleeNames(), std::vector<std::string>{"SetToColor"});
    EXPECT_EQ(a.rules.posted.back(), 48u);
}

TEST(AttractRace, ThenWaitsForTheFadeAndShutsDown) {
    Attract a;
    a.fires = {{1, 159}};
    a.Tick();
    ASSERT_EQ(a.rules.State(), 36u);
    a.rules.SetFade(120, 0, 9);
    a.rules.posted.clear();
    a.Tick();
    EXPECT_EQ(a.rules.State(), 36u);
    a.rules.SetFade(255, 0, 0);
    a.Tick();
    EXPECT_EQ(a.rules.posted, (std::vector<uint32_t>{0, 0, 49}));
    EXPECT_EQ(a.rules.State(), 37u);
}

TEST(AttractRace, CountsNothingAndAsksNoPadWhileAFadeRuns) {
    Attract a;
    a.rules.SetFade(40, 3, 0);
    for (int t = 0; t < 5; ++t) a.Tick();
    a.rules.SetFade(40, 0, 3);
    a.Tick();
    EXPECT_TRUE(a.asks.empty());
    EXPECT_EQ(a.rules.ModuleWord(rm::kStateTicks), 0u);
    EXPECT_EQ(a.rules.State(), 34u);
}

struct PadCase {
    const char* name;
    uint32_t pad, action;
    std::vector<uint32_t> inactive;
    std::vector<Ask> asks;  // on the tick that ends the race
};

void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

class PadEnds : public testing::TestWithParam<PadCase> {};

TEST_P(PadEnds, TheRaceAtOnceWithoutAskingFurther) {
    const PadCase& c = GetParam();
    Attract a(c.inactive);
    a.fires = {{c.pad, c.action}};
    a.fire_tick = 7;
    for (int t = 0; t < 6; ++t) a.Tick();
    a.asks.clear();

    a.Tick();

    EXPECT_EQ(a.asks, c.asks);
    EXPECT_EQ(a.rules.State(), 36u);
    EXPECT_EQ(a.rules.ModuleWord(rm::kStateTicks), 0u);
    EXPECT_EQ(a.rules.CalleeNames(), std::vector<std::string>{"SetToColor"});
    EXPECT_EQ(a.rules.posted.back(), 48u);
}

INSTANTIATE_TEST_SUITE_P(
    RulesWaits, PadEnds,
    testing::Values(PadCase{"Pad0Action152", 0, 152, {}, {{0, 152}}},
                    PadCase{"Pad0Action159", 0, 159, {}, {{0, 152}, {0, 159}}},
                    PadCase{"Pad2Action152", 2, 152, {}, {{0, 152}, {0, 159}, {1, 152}, {1, 159}, {2, 152}}},
                    PadCase{"Pad3Action159", 3, 159, {},
                            {{0, 152}, {0, 159}, {1, 152}, {1, 159}, {2, 152}, {2, 159}, {3, 152}, {3, 159}}},
                    PadCase{"Pad3Action152PastInactivePads0And1", 3, 152, {0, 1}, {{2, 152}, {2, 159}, {3, 152}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AttractRace, AnInactivePadThatWouldFireIsNeverAsked) {
    Attract a({1});
    a.fires = {{1, 152}};
    for (int t = 0; t < 3; ++t) a.Tick();
    for (const Ask& ask : a.asks) EXPECT_NE(ask.pad, 1u);
    EXPECT_EQ(a.rules.State(), 34u);
    EXPECT_EQ(a.rules.ModuleWord(rm::kStateTicks), 3u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace waits_test
