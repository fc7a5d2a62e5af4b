// The program's way into a race, from the boot: the title boots through its
// movie into mode 4, whose first tick is the front end's race choice (the
// movie list of one entry that leads to mode 1, as the menus' race start
// writes it, and the race data that choice leaves); the game systems switch
// to the boot mode, which plays that entry and names mode 1; the next pass
// of the game systems' update creates the race mode with the real factory
// and constructor and starts it with the real Race::BuildTasks, whose nine
// real registrations fill the task list; from then on each pass of the
// game systems' update runs the real Race::Tick through the mode's tick
// delegate.
//
// Where it stops: the race's first update starts the course's collision
// load and the race scene's scenery load, which read the course table and
// the course's files (title data and archive files this world does not
// hold); both are recording stand-ins here, so the race waits in its
// loading states on every later pass until the test ends the game.
#include <string>
#include <utility>
#include <vector>

#include "boot_world.h"
#include "guest/unbuilt_body.h"
#include "records/boot_mode.h"
#include "records/game_modes.h"
#include "records/game_systems.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_cameras.h"
#include "records/race_tasks.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C9960)  // Params::Init, recorded on the way into the race
QEL_TEST_STAND_IN(820CC2A8)  // Params::RequestTables, recorded on the way into the race
QEL_TEST_STAND_IN(8210A8D0)  // Strings::LoadBanks, recorded: the boot's text start-up is a stand-in
QEL_TEST_STAND_IN(820FF368)  // TrackCollision::Load, where the race's first tick stops
QEL_TEST_STAND_IN(8215B790)  // RaceScene::CreateScenery, the same tick's scenery load

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gs = game_core::game_systems;
namespace rt = race_tasks;
namespace mh = game_core::message_handlers;
namespace gm = game_core::game_messages;
namespace td = game_core::table_delegate;

// The menus' race start leaves the list {0, 11, 11, 11, 11} with target mode
// 1, interruptible, at position 0; the race set-up it runs leaves set-up
// origin 1 and race mode 2 in the race data.
constexpr uint32_t kRaceEntry = 0;
constexpr uint32_t kSetupOrigin = 1, kRaceMode = 2;
// How many passes the race ticks before the test ends the game.
constexpr int kRacePasses = 3;
constexpr uint32_t kParamsInit = 0x820C9960u, kParamsRequestTables = 0x820CC2A8u;
constexpr uint32_t kTextLoad = 0x8210ADF8u;       // Text::Load
constexpr uint32_t kStringsLoadBanks = 0x8210A8D0u;  // Strings::LoadBanks
constexpr uint32_t kCourseLoad = 0x820FF368u;     // TrackCollision::Load
constexpr uint32_t kSceneryLoad = 0x8215B790u;    // RaceScene::CreateScenery

// What one pass of the scheduler finds, before its handlers run.
struct Pass {
    uint32_t mode_id = 0, mode = 0;  // the current mode id and the game systems' mode object
    std::vector<uint32_t> states;    // the nine modules' states in task-list order, while the race exists
    uint32_t tick_counter = 0;       // the game systems' tick counter
};

class RaceBoot : public BootWorld {
protected:
    RaceBoot() {
        // The car parameter tables and the text banks are files this world
        // does not hold (and the boot's text start-up is a stand-in, so there
        // is no strings object to load into).
        for (const auto& [address, name] : {std::pair{kParamsInit, "params init"},
                                            std::pair{kParamsRequestTables, "params request tables"},
                                            std::pair{kTextLoad, "text load"},
                                            std::pair{kStringsLoadBanks, "text banks load"}}) {
            const std::string line = name;
            fakes_.BindBody(address, [this, line](PPCContext&, uint8_t*) { log_.push_back(line); });
        }
        // Pad 0 of the controls' pad table: the movie list is interruptible,
        // so the boot mode asks pad 0's skip button; nothing is pressed.
        const uint32_t pad = Object(std::vector<uint32_t>(12, Answering("", [] { return 0u; })));
        Write<uint32_t>(movie_list::kPadRecords, pad);

        front_end_choice_ = [this] {
            log_.push_back("front end race choice");
            // The title mode loads the front end's data once before its menus run.
            Call(&sub_82106618);
            Write<uint32_t>(movie_list::kEntries, kRaceEntry);
            for (uint32_t n = 1; n < movie_list::kEntryCount; ++n) Write<uint32_t>(movie_list::kEntries + 4 * n, movie_list::kEnd);
            Write<uint32_t>(movie_list::kTargetMode, mode_id::kRace);
            Write<uint32_t>(movie_list::kInterruptible, 1);
            Write<uint32_t>(movie_list::kPosition, 0);
            const uint32_t race_data = Read<uint32_t>(race_data::kPointer);
            ASSERT_NE(race_data, 0u) << "the game data's load made the race data";
            Write<uint32_t>(race_data + race_data::kSetupOrigin, kSetupOrigin);
            Write<uint32_t>(race_data + race_data::kRaceMode, kRaceMode);
            passes_until_movie_ends_ = 2;
        };
        // The course's loads: the course table and the course's files are
        // title data and archive files this world does not hold.
        for (const auto& [address, name] : {std::pair{kCourseLoad, "race course load"},
                                            std::pair{kSceneryLoad, "race scenery load"}}) {
            const std::string line = name;
            fakes_.BindBody(address, [this, line](PPCContext&, uint8_t*) {
                log_.push_back(line);
                load_states_.push_back(Read<uint32_t>(race_ + rt::StateWord(rt::kRaceStart)));
            });
        }
        // The race cameras' rows use a member-function delegate class of
        // their own (title data): its invoke calls the function on the
        // object plus the adjustment.
        Write<uint32_t>(race_cameras::kMemberClass + 4 * td::kSlotInvoke, Handler("", [](PPCContext& ctx, uint8_t* b) {
                            const uint32_t self = static_cast<uint32_t>(ctx.r3);
                            const uint32_t function = guest::load_be<uint32_t>(b, self + td::kFunction);
                            ctx.r3 = static_cast<uint32_t>(guest::load_be<uint32_t>(b, self + td::kObject) +
                                                           guest::load_be<uint32_t>(b, self + td::kAdjustment));
                            guest::CallIndirect(ctx, b, function);
                        }));
        // The race mode's class as the image holds it: the start is the
        // task build, slot 6 the tick, slot 7 the deleting destructor.
        std::vector<uint32_t> slots(8, Handler(""));
        slots[game_mode::kSlotStart] = Handler("race build", [this](PPCContext& ctx, uint8_t*) {
            race_ = static_cast<uint32_t>(ctx.r3);
            Call(&sub_82151D20, ctx.r3);
            built_ = Snapshot();
        });
        slots[game_mode::kSlotStop] = Handler("race stop");
        slots[game_mode::kSlotTick] = rt::fn::kTick;
        slots[game_mode::kSlotDeletingDestructor] = 0x82107590u;  // RaceMode::DeletingDestructor
        for (uint32_t slot = 0; slot < slots.size(); ++slot) Write<uint32_t>(rt::kClass + 4 * slot, slots[slot]);

        on_pass_ = [this] {
            Pass pass;
            pass.mode_id = Read<uint32_t>(gs::kCurrentModeId);
            pass.mode = race_;
            pass.tick_counter = Read<uint32_t>(gs::kTickCounter);
            if (race_ != 0)
                for (const uint32_t table : rt::kTaskTables) pass.states.push_back(Read<uint32_t>(race_ + rt::StateWord(table)));
            passes_seen_.push_back(pass);
            if (race_ != 0 && ++race_passes_ > kRacePasses) PostShutDown();
        };
    }

    // The race mode's words just after its build.
    struct Built {
        std::vector<uint32_t> tables;
        std::vector<uint32_t> entry_counts;
        uint32_t updates = 0, delegate_pointer = 0;
        std::vector<uint32_t> delegate;
        std::vector<uint32_t> enable_words;
        uint32_t mode_id = 0, previous_id = 0, music_wanted = 0, music_playing = 0;
    };
    Built Snapshot() const {
        Built b;
        const uint32_t record = race_ + game_mode::kMessages;
        const uint32_t count = Read<uint32_t>(record + gm::kTableCount);
        for (uint32_t n = 0; n < count && n < gm::kTableCapacity; ++n) {
            const uint32_t table = Read<uint32_t>(record + gm::kTables + 4 * n);
            b.tables.push_back(table - race_);
            b.entry_counts.push_back(Read<uint32_t>(table + mh::kCount));
        }
        b.updates = Read<uint32_t>(race_ + rt::kUpdatesWord);
        b.delegate_pointer = Read<uint32_t>(race_ + rt::kTickDelegatePointer);
        for (uint32_t n = 0; n < 4; ++n) b.delegate.push_back(Read<uint32_t>(race_ + rt::kTickDelegate + 4 * n));
        for (uint32_t n = 0; n < gs::kEnableWordCount; ++n) b.enable_words.push_back(Read<uint32_t>(gs::kEnableWords + 4 * n));
        b.mode_id = Read<uint32_t>(gs::kCurrentModeId);
        b.previous_id = Read<uint32_t>(gs::kPreviousModeId);
        b.music_wanted = Read<uint32_t>(gs::kMusicWanted);
        b.music_playing = Read<uint32_t>(gs::kMusicPlaying);
        return b;
    }

    std::vector<uint32_t> load_states_;  // the race start's state at each course load
    uint32_t race_ = 0;  // the race mode object, once the game systems start it
    Built built_;
    std::vector<Pass> passes_seen_;
    int race_passes_ = 0;
};

TEST_F(RaceBoot, TheFrontEndsRaceChoiceBootsIntoGameMode1AndTheRaceBuildsItsTasks) {
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);

    // The way in: the first movie, mode 4 and its choice (with the front
    // end's data load), the boot mode again for the race's entry, then the
    // race mode's build; the race's first update asks for the course's two
    // loads and, through the race menus' in-race UI, the race's text banks.
    std::vector<std::string> path;
    for (const std::string& line : Story()) {
        for (const char* prefix : {"movie play", "boot mode", "mode 4 ", "front end", "text ", "params ", "race "}) {
            if (line.rfind(prefix, 0) == 0) {
                path.push_back(line);
                break;
            }
        }
    }
    EXPECT_EQ(path, (std::vector<std::string>{"movie play 710", "boot mode stop", "mode 4 start", "mode 4 tick",
                                              "front end race choice", "text load", "params init",
                                              "params request tables", "mode 4 stop", "mode 4 deleted",
                                              "movie play 700", "boot mode stop", "race build",
                                              "race course load", "race scenery load", "text banks load"}));
    ASSERT_NE(race_, 0u);

    // The build: the nine modules in the task list in their delivery order,
    // each registered (its table holds entries), the updates word set and
    // the tick delegate built to reach slot 6 through the thunk.
    EXPECT_EQ(built_.tables, std::vector<uint32_t>(std::begin(rt::kTaskTables), std::end(rt::kTaskTables)));
    ASSERT_EQ(built_.entry_counts.size(), rt::kModuleCount);
    for (uint32_t n = 0; n < rt::kModuleCount; ++n) EXPECT_GT(built_.entry_counts[n], 0u) << "module " << n;
    EXPECT_EQ(built_.updates, 1u);
    EXPECT_EQ(built_.delegate_pointer, race_ + rt::kTickDelegate);
    EXPECT_EQ(built_.delegate, (std::vector<uint32_t>{rt::kTickDelegateClass, race_, rt::kTickThunk, 0}));
    // The switch: mode 1 after the boot mode; set-up origin 1 enables the
    // last three controls words only; the menu music of mode 4 stopped when
    // the boot mode came, and the race wants none.
    EXPECT_EQ(built_.mode_id, mode_id::kRace);
    EXPECT_EQ(built_.previous_id, mode_id::kBoot);
    EXPECT_EQ(built_.enable_words, (std::vector<uint32_t>{0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(built_.music_wanted, 0u);
    EXPECT_EQ(built_.music_playing, 0u);

    // The race's ticks through the game systems' update.
    std::vector<Pass> race_passes;
    for (const Pass& pass : passes_seen_)
        if (pass.mode != 0) race_passes.push_back(pass);
    ASSERT_FALSE(race_passes.empty());
    // The race's first update starts the course's loads: the collision
    // load and the race scene's scenery, both on the update
    // message while the race start is still in its first state (1).
    EXPECT_EQ(load_states_, (std::vector<uint32_t>{1, 1}));
    // Every pass after the build finds the race loading: the race start,
    // the race flow, the cameras and the rules in 3, the racers' driving and
    // the scene in 2, the menus, the car audio and the overlays in 1; the
    // race start waits there for the course that this world does not load.
    ASSERT_GE(race_passes.size(), 2u);
    for (size_t n = 0; n < race_passes.size(); ++n) {
        EXPECT_EQ(race_passes[n].mode_id, mode_id::kRace) << "pass " << n;
        EXPECT_EQ(race_passes[n].states, (std::vector<uint32_t>{3, 3, 2, 3, 3, 2, 1, 1, 1})) << "pass " << n;
        if (n > 0) {
            EXPECT_EQ(race_passes[n].tick_counter, race_passes[n - 1].tick_counter + 1) << "one update a pass";
        }
    }
    // Nothing on the way wrote into guest page 0.
    for (uint32_t at = 0; at < 0x1000; at += 4) {
        EXPECT_EQ(Read<uint32_t>(at), 0u) << "guest word 0x" << std::hex << at;
    }
}

// Without the stand-ins the same path ends at the course's collision load:
// the course table is title data this world does not write, so the race
// data's course names no record inside the title's image, and the load ends
// the title with a line that says so instead of reading guest page 0.
TEST_F(RaceBoot, WithoutTheCourseTheRacesFirstUpdateEndsTheTitleAtTheCollisionLoad) {
    guest::UnbindBody(kCourseLoad);
    EXPECT_EXIT(
        {
            RunStartupWalk();
            RunMain();
        },
        testing::ExitedWithCode(1), "course 0: the course table's record 0x00000000 lies outside the title's image");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
