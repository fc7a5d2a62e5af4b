// A whole two-player pause through the race menus module's built handlers:
// the pause handler of race HUD kind 4 opens the movie-5 menu (its player
// flag from the module's word +9616, its row set from the race UI's
// restored-race bit), each tick runs the paused update (the menu's screen,
// its result turned into a race message) and the menu's steps, and the
// chosen row's result reaches the race state as its message.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "menu_world.h"
#include "records/message_tables.h"
#include "records/race_menus.h"

namespace pause_menu_two_test {
namespace whole_pause_cases {

namespace mod = race_menus::module;
namespace ui = race_menus::ui;
namespace gm = game_core::game_messages;

constexpr uint32_t kModule = 0x42000000u, kUi = 0x42010000u, kQueue = 0x42020000u + 4;
constexpr uint32_t kOnPausePreRace = 0x8216D600u, kUpdatePause = 0x8216DB70u;

struct Pause {
    MenuWorld& w;
    Pause(MenuWorld& world, uint32_t sub_menu_flag, bool restored) : w(world) {
        w.Run(fn::kCreate3);
        w.Write<uint32_t>(kModule + mod::kUi, kUi);
        w.Write<uint32_t>(kModule + mod::kSetupOrigin, 4);
        w.Write<uint32_t>(kModule + mod::kSubMenuFlag, sub_menu_flag);
        w.Write<uint32_t>(kUi + ui::kFlags, restored ? 0xFFFF0001u : 0xFFFF0000u);
        w.Write<uint32_t>(kUi + ui::kSubMenu, w.At().cell);
        w.Write<uint32_t>(race_menus::kUiPointer, kUi);
        w.Run(kOnPausePreRace, kModule, kQueue);
    }
    void Tick(const Input& in) {
        w.input = in;
        w.Run(kUpdatePause, kModule, kQueue);
        w.Run(fn::kUpdateList2, w.At().cell);
        w.input = Idle();
    }
    std::vector<uint32_t> Messages() const {
        std::vector<uint32_t> ids;
        const uint32_t pending = w.Word(kQueue + gm::kQueuePending);
        for (uint32_t k = 0; k < pending; ++k)
            ids.push_back(w.Word(kQueue + gm::kQueueRing + game_core::message::kSize * k + game_core::message::kId));
        return ids;
    }
};

TEST(WholePause, TheHandlerOpensTheMenuWithTheModulesFlagAndTheUisRowSet) {
    for (auto [flag, restored] : {std::pair{0u, false}, std::pair{1u, true}, std::pair{5u, false}}) {
        MenuWorld w;
        Pause p(w, flag, restored);
        EXPECT_EQ(w.Word(w.At().list + 60), flag != 0 ? 1u : 0u);
        EXPECT_EQ(w.Word(w.At().block + m5::kPlayer), flag != 0 ? 1u : 0u);
        EXPECT_EQ(w.Word(w.At().block + m5::kRowSet), restored ? 1u : 0u);
        EXPECT_EQ(w.sounds, (std::vector<uint32_t>{6}));
    }
}

TEST(WholePause, ResumeReachesTheRaceStateAsMessage29) {
    MenuWorld w;
    Pause p(w, 0, false);
    for (int i = 0; i < 4 && w.Screen() != 0; ++i) p.Tick(Idle());
    ASSERT_EQ(w.Screen(), 0u);
    p.Tick(Select());  // the plausible set's row 0: resume
    for (int i = 0; i < 4 && p.Messages().empty(); ++i) p.Tick(Idle());
    EXPECT_EQ(p.Messages(), (std::vector<uint32_t>{29}));
}

TEST(WholePause, AQuestionAnsweredYesReachesTheRaceStateAsItsMessage) {
    MenuWorld w;
    Pause p(w, 1, false);
    for (int i = 0; i < 4 && w.Screen() != 0; ++i) p.Tick(Idle());
    p.Tick(Move(1));
    p.Tick(Move(1));  // the plausible set's row 2: code 5, result 2
    p.Tick(Select());
    ASSERT_EQ(w.questions, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}}));
    EXPECT_TRUE(p.Messages().empty());
    w.dialog_answer = 1;
    for (int i = 0; i < 4 && p.Messages().empty(); ++i) p.Tick(Idle());
    EXPECT_EQ(p.Messages(), (std::vector<uint32_t>{48}));
}

}  // namespace whole_pause_cases
}  // namespace pause_menu_two_test
