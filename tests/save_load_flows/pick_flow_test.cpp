// The player pick (command 7): which player's press counts, through the
// pads' mappers (their fired query at +40), the inactive entries skipped
// unasked, and the notice closed towards message 16.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flow_world.h"
#include "records/save_load_flows.h"
#include "records/saves.h"

namespace pick_flow_test {

using flow_world::Opened;
using flow_world::World;
namespace fl = save_load_flows;
namespace pd = save_load_flows::pads;
namespace pr = save_load_screen::params;
namespace st = save_load_screen::step;

// The mapper of pad n sits at 0x100 * n and its table 0x80 further on, inside the same stride, so
// pad 2 has its mapper at 0x44000200 and its table at 0x44000280.
constexpr uint32_t kMappers = 0x44000000u;  // four mappers, 0x100 apart, each with its table
constexpr uint32_t kQuery = 0x82F30000u;    // the fired queries, one per pad
// One past the last player, so it can't be mistaken for a real answer of 0 to 3.
constexpr uint32_t kNone = 4;

// Pads of players 0 to 3 (a mixed order), so that the entry read is the
// player's pad's.
constexpr uint32_t kPads[4] = {2, 0, 3, 1};

// Writes the chain the pick follows: player to pad, pad to entry, entry to mapper, mapper to
// table, table to query. The fakes at its end capture this object's address, so it must stay in
// place and alive while the world ticks.
struct Pads {
    World& w;
    // Read when a query runs, not when the fakes are bound, so a test may change the presses
    // between ticks.
    std::set<std::pair<uint32_t, uint32_t>> pressed;  // (player, action)
    std::vector<std::pair<uint32_t, uint32_t>> asked;

    // The inactive set holds player numbers, not pad numbers; the flag goes into the entry of that
    // player's pad.
    explicit Pads(World& world, std::set<uint32_t> inactive = {}) : w(world) {
        for (uint32_t player = 0; player < 4; ++player) {
            // Player 0 has pad 2, so his entry is the third one. Code that indexed the entries by
            // player would reach pad 0 for him, which is player 1's, and the query would be logged
            // under player 1.
            const uint32_t pad = kPads[player];
            const uint32_t mapper = kMappers + 0x100 * pad, table = mapper + 0x80;
            w.image.Write<uint32_t>(pd::kPlayerPads + 4 * player, pad);
            w.image.Write<uint32_t>(pd::kEntries + pd::kEntryBytes * pad, mapper);
            w.image.Write<uint32_t>(pd::kEntries + pd::kEntryBytes * pad + 4, inactive.count(player) ? 1u : 0u);
            w.image.Write<uint32_t>(mapper, table);
            w.image.Write<uint32_t>(table + 4 * pd::kFiredSlot, kQuery + 4 * pad);
            w.fakes.Bind(kQuery + 4 * pad, [this, player, mapper](PPCContext& ctx, uint8_t*) {
                // The query must be handed the mapper itself, not its table or its entry.
                EXPECT_EQ(static_cast<uint32_t>(ctx.r3), mapper);
                const uint32_t action = static_cast<uint32_t>(ctx.r4);
                asked.push_back({player, action});
                // The upper bits are set in both answers, so the low byte alone carries the
                // result. A caller that tested the whole register would take the 0xFFFFFF00 of an
                // unpressed action for a press.
                ctx.r3 = pressed.count({player, action}) ? 0xFFFFFF01u : 0xFFFFFF00u;  // a byte answer
            });
        }
    }
};

struct Case {
    std::string name;
    std::set<std::pair<uint32_t, uint32_t>> pressed;
    std::set<uint32_t> inactive;
    uint32_t player;  // kNone: no hit
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

const std::vector<Case>& Cases() {
    static const std::vector<Case> all = {
        {"Player0Confirms", {{0, 159}}, {}, 0},
        {"Player0GoesBack", {{0, 158}}, {}, 0},
        {"Player0s152DoesNotCount", {{0, 152}}, {}, kNone},
        {"Player1sConfirmDoesNotCount", {{1, 159}, {2, 158}}, {}, kNone},
        {"Player1Presses152", {{1, 152}}, {}, 1},
        {"Player3Presses152", {{3, 152}}, {}, 3},
        {"TheLowerPlayerWinsATie", {{2, 152}, {3, 152}}, {}, 2},
        {"Player0BeforePlayer1", {{0, 158}, {1, 152}}, {}, 0},
        {"AnInactivePadIsSkipped", {{0, 159}, {1, 152}, {3, 152}}, {0, 1}, 3},
        {"NobodyPresses", {}, {}, kNone},
        {"AllInactive", {{0, 159}, {1, 152}, {2, 152}, {3, 152}}, {0, 1, 2, 3}, kNone},
    };
    return all;
}

class PickPresses : public testing::TestWithParam<Case> {};

TEST_P(PickPresses, FindTheFirstPlayerThatPressed) {
    const Case& c = GetParam();
    World w;
    Pads pads(w, c.inactive);
    pads.pressed = c.pressed;
    // 9 is no player number, so finding it afterwards proves that nothing was written.
    w.SetParam(pr::kAnsweringPlayer, 9);
    // The wait step is set directly, without the opening, so a single tick is one whole search
    // over the players.
    w.image.Write<uint32_t>(w.step + st::kCurrent, fl::step::kPickWait);
    w.Tick();
    if (c.player == kNone) {
        EXPECT_EQ(w.Param(pr::kAnsweringPlayer), 9u);
        // Without a hit the step stays where it is and the search can run again on the next tick.
        EXPECT_EQ(w.Step(st::kCurrent), fl::step::kPickWait);
    } else {
        EXPECT_EQ(w.Param(pr::kAnsweringPlayer), c.player);
        // The hit is stored, the notice closed and the step moved on within the same tick.
        EXPECT_EQ(w.LogOf("close").size(), 1u);
        EXPECT_EQ(w.Step(st::kCurrent), fl::step::kPickFinish);
    }
    for (auto [player, action] : pads.asked) {
        EXPECT_EQ(c.inactive.count(player), 0u) << "an inactive pad was asked: " << player;
        // Player 0 answers with 159 or 158 and the others with 152; asking a player for the wrong
        // action fails here even when the right player was found.
        EXPECT_TRUE(player == 0 ? action == 159 || action == 158 : action == 152) << player << " " << action;
    }
    // Player 0 asks 159 first, then 158; the search stops at the hit.
    if (c.player == 0 && c.pressed.count({0, 159})) {
        EXPECT_EQ(pads.asked.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PickPresses, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PickFlow, TheNoticeOpensAndThePressEndsWithMessage16) {
    World w;
    Pads pads(w);
    // Both start at the opposite of what the opening must leave, so a missing write shows.
    w.SetParam(pr::kResult, 0), w.SetParam(pr::kAbort, 1);
    w.Open(fl::fn::kPickOpen);
    EXPECT_EQ(w.Param(pr::kResult), 1u);
    EXPECT_EQ(w.Param(pr::kAbort), 0u);
    EXPECT_EQ(w.Param(pr::kMessageCode), 0u);
    EXPECT_EQ(w.Param(pr::kConfirmShown), 1u);
    EXPECT_EQ(w.LogOf("ListInit").size(), 1u);
    // Nobody presses during these ticks, so the notice must have opened once and still be waiting
    // when the press is added below.
    w.Ticks(5);
    EXPECT_EQ(w.opened(), (std::vector<Opened>{{fl::transition::kOpenNotice, 0, fl::layout::kQuestion}}));
    pads.pressed = {{2, 152}};
    ASSERT_TRUE(w.RunToIdle());
    EXPECT_EQ(w.Param(pr::kAnsweringPlayer), 2u);
    EXPECT_EQ(w.Messages(), std::vector<uint32_t>{16});
}

TEST(PickFlow, RunsWithTheParametersAtTheTopOfTheWindow) {
    World w(World::Top::kParams);
    Pads pads(w);
    pads.pressed = {{3, 152}};
    w.Open(fl::fn::kPickOpen);
    ASSERT_TRUE(w.RunToIdle());
    EXPECT_EQ(w.Param(pr::kAnsweringPlayer), 3u);
    EXPECT_EQ(w.Messages(), std::vector<uint32_t>{16});
}

}  // namespace pick_flow_test
