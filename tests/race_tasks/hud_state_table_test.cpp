// The rows of states 2 to 11 as data through the real pump: each row's
// message in its state moves the module to the row's next state and runs
// the row's handler with the state already changed; every other message of
// those states changes nothing and runs nothing. And without an in-race UI
// every handler returns at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "hud_fixture.h"

namespace hud_test {
namespace {
namespace QEL_TEST_UNIT {

std::string RowName(const Row& row) {
    return "State" + std::to_string(row.state) + "Message" + std::to_string(row.message);
}

class HudRows : public ::testing::TestWithParam<Row> {};

TEST_P(HudRows, TheMessageMovesTheStateBeforeTheHandlerRuns) {
    const Row& row = GetParam();
    // Origin 7 and above: the handlers branch to nothing, and the mode-free
    // ones call only operations every origin reaches.
    HudWorld hud({.origin = 7});
    hud.SetState(row.state);
    hud.Send(row.message);
    const uint32_t next = row.next == 0 ? row.state : row.next;
    EXPECT_EQ(hud.State(), next);
    ASSERT_EQ(hud.Ran().size(), 1u);
    EXPECT_EQ(hud.Ran()[0], (HandlerRan{row.handler, next}));
}

INSTANTIATE_TEST_SUITE_P(Hud, HudRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return RowName(info.param); });

// Every message the module takes or posts, and a few it never sees.
constexpr uint32_t kMessages[] = {0, 1, 4, 5, 6, 7, 17, 19, 20, 21, 24, 26, 29, 30, 38, 40,
                                  42, 43, 44, 45, 48, 49, 50, 58, 2, 3, 27, 59};

TEST(HudRows, NoOtherMessageOfTheseStatesMovesTheStateOrRunsAHandler) {
    std::set<uint32_t> states;
    for (const Row& row : kRows) states.insert(row.state);
    for (uint32_t state : states) {
        for (uint32_t message : kMessages) {
            const bool has_row = std::any_of(kRows.begin(), kRows.end(), [&](const Row& row) {
                return row.state == state && row.message == message;
            });
            if (has_row) continue;
            HudWorld hud({.origin = 7});
            hud.SetState(state);
            hud.Send(message);
            EXPECT_EQ(hud.State(), state) << "state " << state << " message " << message;
            EXPECT_TRUE(hud.Ran().empty()) << "state " << state << " message " << message;
        }
    }
}

// Without an in-race UI (no UI kind chosen at creation) every handler
// returns at once: nothing is called, nothing is posted, nothing written
// through the null UI, while the table's state change still happens.
TEST_P(HudRows, WithoutAnInRaceUiTheHandlerReturnsAtOnce) {
    const Row& row = GetParam();
    for (uint32_t origin : {1u, 4u, 5u, 0u}) {
        HudWorld hud({.origin = origin, .ui = false});
        hud.choice = 1;
        hud.gauges_report = 1;
        for (uint32_t offset = 0; offset < 0x1000; offset += 4) hud.world.Write<uint32_t>(offset, kStaleWord);
        hud.world.Write<uint32_t>(kModule + ::race_menus::module::kSubMenuFlag, 1);
        hud.SetState(row.state);
        hud.Send(row.message);
        EXPECT_EQ(hud.State(), row.next == 0 ? row.state : row.next);
        EXPECT_TRUE(hud.Calls().empty()) << origin;
        EXPECT_EQ(hud.world.DeliveredIds(), (std::vector<uint32_t>{row.message})) << origin;
        EXPECT_EQ(hud.module_word(::race_menus::module::kSubMenuFlag), 1u) << origin;
        for (uint32_t offset = 0; offset < 0x1000; offset += 4)
            ASSERT_EQ(hud.world.Read<uint32_t>(offset), kStaleWord) << origin << " +" << offset;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace hud_test
