// The boot world's player on the program's own input layer: the input
// manager Input::Create builds, its update run by the scheduler, the action
// mappers and controls the game systems start, update and shut down, and a
// virtual game controller beneath them (the fixture: BootSevenCarsDriven,
// race_boot_world.h). A press held on the pad before a pass reaches the
// player's car input on that pass; what the input layer leaves at the
// start-up and at the end is the program's.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "action_mappers/flags.h"
#include "hooks/sign_in.h"
#include "input/flags.h"
#include "input/input_manager.h"
#include "input/pads.h"
#include "kivo/local_user.h"
#include "race_boot_world.h"
#include "racer_controllers/flags.h"
#include "records/action_mapper.h"
#include "records/data_tables.h"
#include "records/game_app.h"
#include "records/online_layer.h"
#include "records/save_game.h"
#include "records/static_init.h"
#include "user/profile_settings.h"

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

namespace am = ::action_mappers;
namespace ci = ::race_data::car_input;
namespace pads = ::race_flow::pads;
constexpr uint32_t kRacing = 23;
constexpr uint32_t kPlayersInput = 0;               // the car-input table's slot of the player's car
constexpr uint32_t kManagerBaseTable = 0x82000A38;  // what the manager's destructor leaves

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

// A script of pad states over the race's first racing passes: each state is
// held on the controller before a pass's input update, and the player's car
// input that pass's control tick writes follows it (read at the next pass's
// start): the throttle from the right trigger, the steering from the left
// stick (the title's steering is positive to the left), the brake from the
// left trigger; the A button is pressed in the player's mapper on the pass
// it goes down and held, not pressed again, while it stays down.
struct Held {
    int from, to;  // racing passes, both included
    int32_t steer, throttle;
    bool brake, a;
    int throttle_sign, brake_sign, steering_sign;  // what the car input holds after the pass
};
constexpr int32_t kFull = 32767;
const Held kScript[] = {
    {0, 7, 0, kFull, false, false, 1, 0, 0},          // accelerate
    {8, 11, -kFull, kFull, false, false, 1, 0, 1},    // steer left
    {12, 15, kFull, kFull, false, false, 1, 0, -1},   // steer right
    {16, 19, 0, kFull, false, false, 1, 0, 0},        // straight
    {20, 23, 0, 0, true, false, 0, 1, 0},             // off the throttle, brake
    {24, 25, 0, 0, false, false, 0, 0, 0},            // coast
    {26, 28, 0, 0, false, true, 0, 0, 0},             // A down for three passes
    {29, 31, 0, 0, false, false, 0, 0, 0},
};
constexpr int kScriptPasses = 32;
constexpr uint32_t kConfirmBit = 1u << (::race_results::kConfirm - am::kFirstActionId);

int Sign(int value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// Both forms of the layer: the natives of the input manager, the action
// mappers and the racer controllers (their switches on), or every one of
// them translated.
class BootOnThePadForms : public BootSevenCarsDriven, public testing::WithParamInterface<bool> {
protected:
    test_support::ScopedSwitch input_{FLAGS_native_input_storage_(), GetParam()},
        mappers_{FLAGS_native_action_mappers_storage_(), GetParam()},
        racers_{FLAGS_native_racer_controllers_storage_(), GetParam()};
};

TEST_P(BootOnThePadForms, EachPadStateHeldBeforeAPassReachesThePlayersCarOnThatPass) {
    namespace bits = ::race_flow::input_bits;
    race_pass_limit_ = 4000;
    max_passes_ = race_pass_limit_ + 200;
    struct Seen {
        uint32_t bits;
        int throttle, brake, steering;
        uint32_t pressed, held;
    };
    std::vector<Seen> seen;  // seen[r]: at the start of racing pass r + 1
    int racing = 0;
    race_pass_ = [&] {
        if (racing > kScriptPasses || Read<uint32_t>(race_ + rt::StateWord(rt::kRaceRules)) != kRacing) return;
        if (racing > 0) {
            const uint32_t input = Read<uint32_t>(::race_data::kCarInputTable + 4 * kPlayersInput);
            const uint32_t mapper = Read<uint32_t>(pads::kMapperTable);
            seen.push_back({Read<uint32_t>(input + ci::kBits), Read<uint16_t>(input + ci::kThrottle),
                            Read<uint16_t>(input + ci::kBrake),
                            static_cast<int16_t>(Read<uint16_t>(input + ci::kSteering)),
                            Read<uint32_t>(mapper + am::kPressed), Read<uint32_t>(mapper + am::kHeld)});
        }
        if (racing == kScriptPasses) {
            race_pass_limit_ = race_passes_;  // the game ends on this pass
            ++racing;
            return;
        }
        for (const Held& held : kScript) {
            if (racing < held.from || racing > held.to) continue;
            controls_ = {.throttle = held.throttle, .steer = held.steer};
            confirm_ = held.a;
            pad_.Move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, held.brake ? BootPad::kAxisMax : BootPad::kTriggerAtRest);
        }
        ++racing;
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    ASSERT_EQ(seen.size(), static_cast<size_t>(kScriptPasses)) << "the race did not run the script";
    for (const Held& held : kScript) {
        for (int r = held.from; r <= held.to; ++r) {
            const Seen& s = seen[static_cast<size_t>(r)];
            EXPECT_EQ(Sign(s.throttle), held.throttle_sign) << "racing pass " << r << " throttle " << s.throttle;
            EXPECT_EQ(Sign(s.brake), held.brake_sign) << "racing pass " << r << " brake " << s.brake;
            EXPECT_EQ(Sign(s.steering), held.steering_sign) << "racing pass " << r << " steering " << s.steering;
            EXPECT_EQ((s.bits & bits::kThrottleOn) != 0, held.throttle_sign > 0) << "racing pass " << r;
            EXPECT_EQ((s.bits & (bits::kBraking | bits::kReverse)) != 0, held.brake)
                << "racing pass " << r << " bits 0x" << std::hex << s.bits;
            EXPECT_EQ((s.held & kConfirmBit) != 0, held.a) << "racing pass " << r << ": A held";
            EXPECT_EQ((s.pressed & kConfirmBit) != 0, held.a && r == held.from) << "racing pass " << r << ": A pressed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BootInput, BootOnThePadForms, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Natives") : std::string("Translated");
                         });

// The game data's tables come through the program's archive layer: the
// creation measures the twelve files and places them in one block in their
// order (items, resource 84, the eight 56-byte tables, the 20- and the
// 40-byte table), the requests fill it, and by the race's first pass every
// load has arrived (the race start waits for none), the items are counted
// and every entry table reads in the title's byte order up to its end entry;
// the lookup finds a 20-byte entry by its keys. The save manager keeps the
// game component's interface and names the save game's root; at the end
// the game systems' shutdown clears it and the archive's release gives its
// staging block and extra buffer back. On the scrambled words, whose table
// ids are not the plausible set's.
TEST_F(RaceBoot, TheDataTablesLoadThroughTheArchiveAndTheSaveManagerAndTheArchiveAreReleasedAtTheEnd) {
    namespace dt = ::data_tables;
    namespace bdt = boot_data_tables;
    constexpr uint32_t kStagingBlock = 0x826A5114, kStagingSize = 0x826A5118, kExtraBuffer = 0x826A5134;
    uint32_t tables = 0, save_application = 0, staging_during = 0, game_interface = 0, save_component = 0;
    std::vector<uint32_t> words;  // the object's words +4, +8 and its placed pointers, on the first race pass
    std::vector<std::vector<uint32_t>> entries;  // tables 0 to 9, every word up to the end entry's
    int32_t found = 0, not_found = 0;
    race_pass_ = [&] {
        if (tables != 0) return;
        tables = Read<uint32_t>(dt::kTablesWord);
        save_application = Read<uint32_t>(save_game::manager::kApplication);
        game_interface = Read<uint32_t>(application_ + game_core::game_app::kGameInterface);
        save_component = Read<uint32_t>(application_ + game_core::game_app::kSaveComponent);
        staging_during = Read<uint32_t>(kStagingBlock);
        if (tables == 0) return;
        for (const uint32_t at : {dt::kPending, dt::kItemCount, dt::kBlock}) words.push_back(Read<uint32_t>(tables + at));
        const auto table_at = [&](uint32_t t) {
            return Read<uint32_t>(tables + (t == bdt::kTable20   ? dt::kTable20
                                            : t == bdt::kTable40 ? dt::kTable40
                                                                 : dt::kTables56 + 4 * t));
        };
        for (uint32_t t = 0; t <= bdt::kTable40; ++t) {
            std::vector<uint32_t> table;
            for (uint32_t at = 0; at < bdt::EntrySize(t) * (bdt::EntriesOf(t) + 1); at += 4)
                table.push_back(Read<uint32_t>(table_at(t) + at));
            entries.push_back(table);
        }
        found = static_cast<int32_t>(Call(&sub_821171B0, bdt::Key20A(1), bdt::Key20B(1)));
        not_found = static_cast<int32_t>(Call(&sub_821171B0, bdt::Key20A(1), bdt::Key20B(0)));
        words.push_back(Read<uint32_t>(tables + dt::kItems));
        words.push_back(Read<uint32_t>(tables + dt::kResource84));
        for (uint32_t t = 0; t <= bdt::kTable40; ++t) words.push_back(table_at(t));
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    ASSERT_NE(tables, 0u) << "no data tables by the race's first pass";
    ASSERT_EQ(words.size(), 3u + 12u);
    EXPECT_EQ(words[0], 0u) << "loads still to arrive";
    EXPECT_EQ(words[1], dt::kLoadedItemCount);
    // The placement: the block holds the files one after another in the
    // order they are asked for.
    const std::vector<bdt::File> files = bdt::Files(set_);
    uint32_t at = words[2];
    for (size_t f = 0; f < files.size(); ++f) {
        EXPECT_EQ(words[3 + f], at) << "file " << files[f].id << "'s place in the block";
        at += static_cast<uint32_t>(files[f].bytes.size());
    }
    EXPECT_EQ(Read<uint16_t>(words[3] + dt::kItemSize * 399), 399u) << "item 399's own id";
    // Every word swapped into the title's order, the end entries' too.
    for (uint32_t t = 0; t <= bdt::kTable40; ++t) {
        const uint32_t words = bdt::EntrySize(t) / 4;
        for (uint32_t e = 0; e <= bdt::EntriesOf(t); ++e)
            for (uint32_t k = 0; k < words; ++k)
                EXPECT_EQ(entries[t][words * e + k], bdt::LoadedWord(t, e, k))
                    << "table " << t << " entry " << e << " word " << k;
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(not_found, -1);

    EXPECT_EQ(save_application,
              game_interface - game_core::game_component::kGameInterface + game_core::game_component::kInterface16)
        << "the save manager keeps the game component's interface";
    ASSERT_EQ(save_root_names_.size(), 1u);
    EXPECT_EQ(save_root_names_[0], std::pair(save_component, save_game::kManagerRootNameText));
    EXPECT_EQ(Read<uint32_t>(save_game::manager::kApplication), 0u) << "the save manager after the shutdown";
    EXPECT_NE(staging_during, 0u);
    EXPECT_EQ(Read<uint32_t>(kStagingBlock), 0u) << "the archive's staging block after its release";
    EXPECT_EQ(Read<uint32_t>(kStagingSize), 0u);
    EXPECT_EQ(Read<uint32_t>(kExtraBuffer), 0u);
}

// The online tick's sign-in update runs for real: its first pass signs the
// local user in and starts the online profile's read through the platform's
// profile-settings read; a later pass takes the read's fourth setting into
// the six user words. Before main the initialisers set up the online
// session record and clear the voice record's first nine words, and work
// out the post effects' EDRAM tiles and the garage cars' reset; the
// application's skinning services are the program's own; at exit the
// session record keeps no platform session and every archive request slot
// gets its base table back.
TEST_F(BootWorld, TheSignInUpdateReadsTheLocalProfileAndTheStaticRecordsAreSetUpAndReleased) {
    namespace si = hooks::sign_in;
    namespace pr = ::online_layer::profile_read;
    namespace sr = ::online_layer::static_records;
    namespace sti = ::static_init;
    constexpr uint32_t kPattern = 0xA5A5A5A5u;
    constexpr uint32_t kPostEffectTiles = 0x826C5DC0u;  // a 1024 x 576 surface, 2x multisampled
    constexpr uint32_t kGarageCars = 0x82814EB8u, kGarageCarBytes = 1972, kGarageCarWord1964 = 1964;
    constexpr uint32_t kBaseObjectTable = 0x82010B5Cu;
    for (uint32_t at = 0; at < 144; at += 4) Write<uint32_t>(sti::kOnlineSession + at, kPattern);
    for (uint32_t at = 0; at < 40; at += 4) Write<uint32_t>(sti::kOnlineState + at, kPattern);
    for (const uint32_t word : si::kUserWords) Write<uint32_t>(word, kPattern);

    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(Read<uint32_t>(sti::kOnlineSession + sr::kHandle), sr::kNoSession);
    EXPECT_EQ(Read<uint32_t>(sti::kOnlineSession + sr::kFlags), sr::kStartFlags);
    EXPECT_EQ(Read<uint32_t>(sti::kOnlineSession + sr::kPublicSlots), 1u);
    EXPECT_EQ(Read<uint32_t>(sti::kOnlineSession + 68), kPattern) << "a word the construction does not set";
    for (uint32_t k = 0; k < sr::kClearedWords; ++k) EXPECT_EQ(Read<uint32_t>(sti::kOnlineState + 4 * k), 0u) << k;
    EXPECT_EQ(Read<uint32_t>(sti::kOnlineState + 36), kPattern);
    // ceil(1024 / 80) x 80 columns, 2 x 576 rows, 4 bytes, in 5,120-byte tiles.
    EXPECT_EQ(Read<uint32_t>(kPostEffectTiles), 13u * 80u * 1152u * 4u / 5120u);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(Read<uint32_t>(kGarageCars + kGarageCarBytes * i + kGarageCarWord1964), 1u) << "garage car " << i;

    // The skinning services while the game runs: each its table and the job
    // pool it was given.
    namespace app = game_core::game_app;
    std::vector<uint32_t> services, application_words;
    on_pass_ = [&] {
        if (!services.empty()) return;
        for (const uint32_t at : {app::kSkinningA, app::kJobPoolA, app::kSkinningB, app::kJobPoolB})
            application_words.push_back(Read<uint32_t>(application_ + at));
        for (const uint32_t global : {app::kSkinningAGlobal, app::kSkinningBGlobal}) {
            const uint32_t service = Read<uint32_t>(global);
            services.insert(services.end(), {service, Read<uint32_t>(service), Read<uint32_t>(service + 4)});
        }
    };
    EXPECT_EQ(RunMain(), 0u);
    ASSERT_EQ(services.size(), 6u);
    EXPECT_EQ(services[0], application_words[0]);
    EXPECT_EQ(services[1], 0x82002848u);
    EXPECT_EQ(services[2], application_words[1]);
    EXPECT_EQ(services[3], application_words[2]);
    EXPECT_EQ(services[4], 0x82002840u);
    EXPECT_EQ(services[5], application_words[3]);
    EXPECT_NE(services[2], services[5]);
    for (const uint32_t service : {services[0], services[3]})
        EXPECT_EQ(Read<uint32_t>(service), 0x82000AB4u) << "the release leaves the base table";
    EXPECT_EQ(Read<uint32_t>(si::kSignedInMask), 1u);
    EXPECT_EQ(Read<uint32_t>(si::kSignedIn), 1u);
    EXPECT_EQ(Read<uint64_t>(si::kXuid), user::kXuid);
    EXPECT_EQ(Read<uint16_t>(si::kUserName), uint16_t{'U'});
    EXPECT_EQ(Read<uint16_t>(si::kUserName + 6), uint16_t{'r'});
    EXPECT_EQ(Read<uint16_t>(si::kUserName + 8), 0u);
    // The read: the platform's size, a results buffer the platform filled
    // for the local user, and the 26 records' data buffers.
    const uint32_t results = Read<uint32_t>(pr::kResults);
    ASSERT_NE(results, 0u);
    EXPECT_EQ(Read<uint32_t>(pr::kResultsSize), user::kProfileBufferSize);
    EXPECT_EQ(Read<uint32_t>(results), user::profile::kSettingCount);
    EXPECT_EQ(Read<uint32_t>(results + 4), results + user::profile::kFirstSetting);
    const uint32_t second = results + user::profile::kFirstSetting + user::profile::kSettingSize;
    EXPECT_EQ(Read<uint32_t>(second + user::profile::kSettingId), user::kProfileTable[1].id);
    EXPECT_EQ(Read<uint32_t>(second + user::profile::kValue), user::kProfileTable[1].value);
    std::vector<uint32_t> data;
    for (uint32_t i = 0; i < pr::kSettingCount; ++i) {
        const uint32_t record = pr::kSettings + pr::kSettingBytes * i;
        // Record 3's size word is the word 0x826C6728 that the tick later
        // gives the fourth setting's value.
        const uint32_t size = i == 3 ? user::kProfileTable[3].value : i < 23 ? 256u : 1000u;
        EXPECT_EQ(Read<uint32_t>(record + pr::kDataSize), size) << i;
        data.push_back(Read<uint32_t>(record + pr::kData));
        EXPECT_NE(data.back(), 0u) << i;
    }
    std::sort(data.begin(), data.end());
    EXPECT_EQ(std::adjacent_find(data.begin(), data.end()), data.end()) << "each record has a buffer of its own";
    // The later pass took the read's result.
    EXPECT_EQ(Read<uint32_t>(si::kChanged), 0u) << "the read's result still untaken";
    EXPECT_EQ(Read<uint32_t>(si::kRefreshRequest), 0u);
    for (const uint32_t word : si::kUserWords) EXPECT_EQ(Read<uint32_t>(word), user::kProfileTable[3].value) << word;

    RunExitProcessing();
    EXPECT_EQ(Read<uint32_t>(sti::kOnlineSession + sr::kHandle), sr::kNoSession);
    for (uint32_t n = 0; n < sti::kRequestSlotCount; ++n)
        ASSERT_EQ(Read<uint32_t>(sti::kRequestSlots + sti::kRequestSlotSize * n), kBaseObjectTable) << "slot " << n;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
