// The boot world's player on the program's own input layer: the input
// manager Input::Create builds, its update run by the scheduler, the action
// mappers and controls the game systems start, update and shut down, and a
// virtual game controller beneath them (the fixture: BootSevenCarsDriven,
// race_boot_world.h). A press held on the pad before a pass reaches the
// player's car input on that pass; what the input layer leaves at the
// start-up and at the end is the program's.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "input/input_manager.h"
#include "input/pads.h"
#include "race_boot_world.h"
#include "records/action_mapper.h"
#include "records/game_app.h"

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

namespace am = ::action_mappers;
namespace ci = ::race_data::car_input;
namespace pads = ::race_flow::pads;
constexpr uint32_t kRacing = 23;
constexpr uint32_t kPlayersInput = 0;
constexpr uint32_t kManagerBaseTable = 0x82000A38;  // what the manager's destructor leaves  // the car-input table's slot of the player's car

// The input layer as the start-up leaves it, seen on the race's first pass:
// the four mappers each bound to its pad (its values block the logical
// pad's, its processor the last listener of the pad's slot), the owner the
// game component's interface, the pad map 0 to 3; and at the end the
// controls' shutdown: the owner cleared and every listener list empty.
TEST_F(BootSevenCarsDriven, TheStartUpBindsFourMappersToTheManagersPadsAndTheShutdownUnbindsThem) {
    race_pass_limit_ = 2;
    struct Mapper {
        uint32_t at = 0, values = 0, last_listener = 0, listeners = 0;
        uint8_t bound = 0;
    };
    std::vector<Mapper> mappers;
    std::vector<uint32_t> pad_map;
    uint32_t owner = 0, game_interface = 0, manager_table = 0;
    race_pass_ = [&] {
        if (!mappers.empty()) return;
        manager_table = Read<uint32_t>(input_manager_);
        game_interface = Read<uint32_t>(application_ + game_core::game_app::kGameInterface);
        owner = Read<uint32_t>(am::kOwnerWord);
        for (uint32_t p = 0; p < 4; ++p) {
            Mapper m;
            m.at = Read<uint32_t>(pads::kMapperTable + pads::kEntrySize * p);
            m.values = Read<uint32_t>(m.at + am::kPadValues);
            m.bound = Read<uint8_t>(m.at + am::kBound);
            const uint32_t list = input_manager_ + input::kManagerListeners + input::kListenerListSize * p;
            m.listeners = Read<uint32_t>(list + 8);
            m.last_listener = Read<uint32_t>(Read<uint32_t>(Read<uint32_t>(list + 4) + 4) + 8);
            mappers.push_back(m);
            pad_map.push_back(Read<uint32_t>(pads::kPadMap + 4 * p));
        }
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    ASSERT_NE(input_manager_, 0u) << "Input::Create made no manager";
    EXPECT_EQ(manager_table, input::kManagerTable);
    EXPECT_EQ(Read<uint32_t>(input_manager_), kManagerBaseTable) << "the application's release destroys the manager";
    ASSERT_EQ(mappers.size(), 4u) << "the race never ran";
    EXPECT_EQ(owner, game_interface - game_core::game_component::kGameInterface + game_core::game_component::kInterface16)
        << "the owner is the game component's interface";
    EXPECT_EQ(pad_map, (std::vector<uint32_t>{0, 1, 2, 3}));
    for (uint32_t p = 0; p < 4; ++p) {
        const Mapper& m = mappers[p];
        EXPECT_NE(m.at, 0u) << "pad " << p;
        EXPECT_EQ(m.bound, 1u) << "pad " << p;
        EXPECT_EQ(m.values, input::ManagerLogicalPad(input_manager_, p) + input::kLogicalPadValues) << "pad " << p;
        EXPECT_EQ(m.listeners, 1u) << "pad " << p;
        EXPECT_EQ(m.last_listener, m.at + am::kProcessor) << "pad " << p;
    }
    EXPECT_EQ(Read<uint32_t>(am::kOwnerWord), 0u) << "the controls' shutdown clears the owner";
    for (uint32_t p = 0; p < 4; ++p)
        EXPECT_EQ(Read<uint32_t>(input_manager_ + input::kManagerListeners + input::kListenerListSize * p + 8), 0u)
            << "slot " << p << "'s listeners after the shutdown";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
