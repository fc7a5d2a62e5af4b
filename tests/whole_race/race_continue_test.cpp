// The seven-car race past its end (the world: race_world.h): the player's
// car, its pad driven by the test, races one lap of the ring to the race
// end with the real race menus and their in-race UI, and the player's
// confirm on the end screens takes the race through the continue choice,
// the race rules' next step, the race's closing and its release to the
// tick's result, which names the next game mode.
//
// Two set-ups (set-up origin 1 in both): the front end's random race (race
// mode 2), as the no-car race of the real menus is (race_frame_test.cpp),
// whose end screen is the day report; and race mode 0, which the race data's
// reset in the car entries' set-up leaves, whose end screen is the race
// summary (UI movie 7). The world's UI movies are one-scene movies with no
// animation; movie 7 is given the named animations 0 to 7 the summary's
// steps play (the title's movie has them): without them the summary's
// opening starts an animation past the movie's count, which never ends, and
// the end screen waits for good. The pads are the idle pads
// of the seven-car world (recording fakes below the action mappers), pad 0
// driven round the ring by RingDriver (race_world.h), its "pressed" read
// answering the confirm action on the scripted ticks. The scene is answered from its
// loaded handler on, as in the seven-car world. Plausible title words only:
// on the scrambled words the first physics steps still break the cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "car_physics/collision_world.h"
#include "qel_pch.h"
#include "race_world.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_menus.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_results.h"
#include "records/race_tasks.h"
#include "records/race_ui_setup.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "support/free_bytes_watch.h"
#include "support/fresh_heap.h"
#include "support/race_image.h"
#include "support/stand_in.h"
#include "support/title_constants.h"
#include "support/ui_movie_file.h"

extern "C" void __real_sub_82164B50(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820B6498(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820C3B78(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;
namespace rt = race_tasks;
namespace rf = ::race_flow;

constexpr uint32_t kNextStepMessage = 0x82164B50u;  // RaceRules::NextStepMessage
constexpr uint32_t kVehicleStep = 0x820B6498u;      // Vehicle::Step
constexpr uint32_t kVehiclesDestroy = 0x820C3B78u;  // Vehicles::Destroy
constexpr uint32_t kCars = 7;
constexpr uint32_t kRaceEnd = 26, kNextStepWait = 30;
// The messages of the race's end, in the order they first come: the result
// chosen (38), the step request of the results' menu (40), the leave the
// next step chooses (48), the closing (49) and the release (50).
constexpr uint32_t kEndMessages[] = {38, 40, 48, 49, 50};
constexpr uint32_t kLeave = 48;
// A set-up of the race's end: the race mode, the mode the race's end names,
// whether the end screen is the race summary (else the day report), and
// where the cars' scratch records lie (at kTopEntriesScratch the seventh
// ends at 2^32), and the title words: each race on both sets.
struct EndSetUp {
    const char* name;
    uint32_t race_mode, next_mode;
    bool summary;
    uint32_t scratch;
    ConstantSet set = ConstantSet::kPlausible;  // the title words the race runs on
};
// Race mode 2 leaves the choice of the next mode to the save data's race
// totals, which send this save's player to 9; race mode 0 (with set-up
// origin 1) chooses mode 2.
constexpr EndSetUp kEndSetUps[] = {{"TheRandomRace", 2, 9, false, kEntriesScratch},
                                   {"RaceModeZero", 0, 2, true, kTopEntriesScratch},
                                   {"TheRandomRaceScrambled", 2, 9, false, kEntriesScratch, ConstantSet::kScrambled},
                                   {"RaceModeZeroScrambled", 0, 2, true, kTopEntriesScratch, ConstantSet::kScrambled}};
void PrintTo(const EndSetUp& set_up, std::ostream* out) { *out << set_up.name; }
// The player's script on the end screens: confirm on every 20th tick, from
// tick 10 on.
constexpr bool ConfirmPressed(uint32_t tick) { return tick % 20 == 10; }
constexpr uint32_t kIdleTicks = 40;
constexpr uint32_t kRelease = 0, kTickBegins = 1;  // no vehicle record lies at either

// A racer entry's flags, route place (section and slice) and vehicle.
struct RacerWords {
    uint32_t flags, place, vehicle;
};

// What one race to its next mode showed: the race ends, then the ticks of
// the end screens until the tick's result asks for a mode change.
struct ContinueRun {
    uint32_t racing_ticks = 0, end_ticks = 0;
    bool rules_waited = false, menus_waited = false;  // 30 and 21 held over the idle ticks
    std::vector<uint32_t> end_messages;                // the ids above 1 delivered from the race end on
    std::vector<uint32_t> rules, menus, start, flow, driving;
    std::vector<uint32_t> next_step_answers;  // RaceRules::NextStepMessage's returns
    bool change = false;
    uint32_t next_mode = 0;
    // Vehicle::Step's calls from the race end on, in order with the
    // vehicles' release and the ticks: the vehicle stepped, kRelease for
    // Vehicles::Destroy, kTickBegins before each tick.
    std::vector<uint32_t> steps_and_release;
    std::vector<uint32_t> vehicles_at_end;  // the four vehicles' records
    uint32_t racing_state_at_end = 0;
    struct Words {
        uint32_t race_object, vehicles, ai_drivers, collision_world, ui, car_inputs;
    } before{}, after{};
    bool page0_untouched = false, video_output_untouched = false;
    // The native heap's free bytes from the race's build on: the bytes
    // watched, the ranges handed out meanwhile and the bytes written that
    // nobody was given.
    uint64_t free_bytes_watched = 0;
    size_t handed_out = 0;
    std::vector<test_support::FreeBytesWatch::Change> free_bytes_written;
    // The seven racer entries' flags, route place and vehicle around the
    // next step's decision.
    std::vector<RacerWords> entries_at_step[2];
    std::vector<uint32_t> active_at_step;  // the active racers after it, by racer
    // Each tick's active racers' vehicles from the race end on, by tick.
    std::vector<std::vector<uint32_t>> active_vehicles;
    // The race summary's record when the menus go on to the results (13
    // words; none when there is no summary), and the race time the race end
    // kept in the player's racer record.
    std::vector<uint32_t> summary_at_results;
    uint32_t kept_race_time = 0;
};

// UI movie 7, the race summary's, with the named animations 0 to 7 on its
// root scene, each of half the builder's default length.
void AddSummaryMovie(RaceStartWorld& race) {
    namespace mf = test_support::ui_movie;
    constexpr uint32_t kSummaryMovie = 7, kNamedAnimations = 8;
    mf::MoviePlan movie;
    for (uint32_t a = 0; a < kNamedAnimations; ++a) {
        movie.animations.push_back(mf::AnimationPlan{.name = "a" + std::to_string(a), .length = 1.0f});
        movie.scenes[0].animations.push_back(a);
    }
    race.archive_.Add(race.W(race_ui_setup::kMovieResourceTable + 4 * kSummaryMovie),
                      {mf::BuildContainer({mf::BuildMovieFile(movie).bytes})});
}

// The active racers (the race object's table, nearest first) by racer,
// and the vehicles they hold.
std::vector<uint32_t> ActiveRacers(const RaceStartWorld& race) {
    const uint32_t object = race.W(race_object::kPointer);
    std::vector<uint32_t> racers;
    for (uint32_t k = 0; k < race.W(object + race_object::kRacerCount); ++k)
        racers.push_back((race.W(object + race_object::kActive + 4 * k) - object - race_object::kEntries) / racer_entry::kSize);
    return racers;
}
std::vector<uint32_t> ActiveVehicles(const RaceStartWorld& race) {
    const uint32_t object = race.W(race_object::kPointer), vehicles = race.W(rf::vehicle::kTableWord);
    std::vector<uint32_t> out;
    for (const uint32_t n : ActiveRacers(race))
        out.push_back(vehicles + rf::vehicle::kSize * race.W(object + race_object::kEntries + racer_entry::kSize * n + racer_entry::kVehicle));
    return out;
}
std::vector<RacerWords> RacerEntries(const RaceStartWorld& race) {
    namespace re = racer_entry;
    const uint32_t object = race.W(race_object::kPointer);
    std::vector<RacerWords> out;
    for (uint32_t n = 0; n < kCars; ++n) {
        const uint32_t entry = object + race_object::kEntries + re::kSize * n;
        out.push_back({race.W(entry + re::kFlags), race.W(entry + re::kSection), race.W(entry + re::kVehicle)});
    }
    return out;
}

ContinueRun::Words WordsOf(const RaceStartWorld& race) {
    return {race.W(race_object::kPointer), race.W(rf::vehicle::kTableWord), race.W(rf::ai_driver::kTableWord),
            race.W(car_physics::world::kWorldGlobal), race.W(rt::kRaceUi), race.W(race_data::kCarInputTable)};
}

ContinueRun RunToTheNextMode(const EndSetUp& set_up, uint32_t idle_ticks) {
    constexpr uint32_t kMostRacingTicks = 3 * 2400, kMostEndTicks = 600;
    ContinueRun run;
    RaceStartWorld race(set_up.set, 1);
    SetUpRaceEntries(race, SevenCars(set_up.set), set_up.scratch);
    race.LoadText();
    race.world_.ModelFades();
    ConnectIdlePads(race);
    std::vector<uint32_t> answered;
    AnswerTheScene(race, answered);
    RingDriver pad(race, EntriesRingRadius());
    pad.AnswerPresses(race_results::kConfirm);
    bool after_end = false;
    race.world_.fakes_.BindBody(kNextStepMessage, [&](PPCContext& ctx, uint8_t* base) {
        run.entries_at_step[0] = RacerEntries(race);
        __real_sub_82164B50(ctx, base);
        run.entries_at_step[1] = RacerEntries(race);
        run.active_at_step = ActiveRacers(race);
        run.next_step_answers.push_back(static_cast<uint32_t>(ctx.r3));
    });
    race.world_.fakes_.BindBody(kVehicleStep, [&](PPCContext& ctx, uint8_t* base) {
        if (after_end) run.steps_and_release.push_back(static_cast<uint32_t>(ctx.r3));
        __real_sub_820B6498(ctx, base);
    });
    race.world_.fakes_.BindBody(kVehiclesDestroy, [&](PPCContext& ctx, uint8_t* base) {
        run.steps_and_release.push_back(kRelease);
        __real_sub_820C3B78(ctx, base);
    });
    race.StartRaceMenus();
    AddSummaryMovie(race);
    race.world_.SetRaceMode(set_up.race_mode);
    std::vector<uint8_t> page0(4096), video_output(0x100);
    for (uint32_t k = 0; k < page0.size(); ++k) page0[k] = race.world_.Read<uint8_t>(k);
    for (uint32_t k = 0; k < video_output.size(); ++k) video_output[k] = race.world_.Read<uint8_t>(kVideoOutput + k);

    const test_support::FreeBytesWatch free_bytes(race.world_.image_);
    race.world_.SetSetupOrigin(1);
    race.world_.Call(&sub_82151D20, {race.world_.mode()});
    race.world_.Deliver(4);
    // The player's car drives round the ring (RingDriver::Aim).
    for (; run.racing_ticks < kMostRacingTicks && race.world_.State(rt::kRaceRules) != kRaceEnd; ++run.racing_ticks) {
        pad.Aim();
        race.world_.Tick();
        race.world_.NoteStates();
    }
    run.racing_state_at_end = race.StatesOf("race rules").back();
    if (run.racing_state_at_end != kRaceEnd) return run;
    pad.Stop();
    after_end = true;
    race.world_.ClearTrace();
    const uint32_t vehicles = race.W(rf::vehicle::kTableWord);
    for (uint32_t v = 0; v < 4; ++v) run.vehicles_at_end.push_back(vehicles + rf::vehicle::kSize * v);
    run.before = WordsOf(race);
    {
        namespace rp = ::race_progress;
        const uint32_t records = race.world_.RaceData(race_data::kRacerRecords);
        run.kept_race_time = race.W(records + rp::Racer(0) - rp::kRacerRecord + ::racer_progress::kRaceTime);
    }

    run.rules_waited = run.menus_waited = true;
    for (uint32_t t = 0; t < idle_ticks; ++t) {
        run.steps_and_release.push_back(kTickBegins);
        race.world_.Tick();
        race.world_.NoteStates();
        run.active_vehicles.push_back(ActiveVehicles(race));
        if (t == 0) continue;  // the tick after the race end takes the rules to their wait
        run.rules_waited = run.rules_waited && race.world_.State(rt::kRaceRules) == kNextStepWait;
        run.menus_waited = run.menus_waited && race.world_.State(rt::kRaceMenus) == race_menus::state::kFinished;
    }
    for (; run.end_ticks < kMostEndTicks && !race.world_.ChangeAsked(); ++run.end_ticks) {
        pad.pressed = ConfirmPressed(run.end_ticks);
        run.steps_and_release.push_back(kTickBegins);
        const uint32_t menus = race.world_.State(rt::kRaceMenus);
        race.world_.Tick();
        race.world_.NoteStates();
        const uint32_t summary = race.W(race_results::statics::kSummary);
        if (menus == race_menus::state::kFinished && race.world_.State(rt::kRaceMenus) == race_menus::state::kResults && summary != 0)
            for (uint32_t k = 0; k < 52; k += 4) run.summary_at_results.push_back(race.W(summary + k));
    }
    run.change = race.world_.ChangeAsked();
    run.next_mode = race.world_.NextMode();
    for (const uint32_t id : race.world_.DeliveredIds())
        if (id > 1) run.end_messages.push_back(id);
    run.rules = race.StatesOf("race rules");
    run.menus = race.StatesOf("race menus");
    run.start = race.StatesOf("race start");
    run.flow = race.StatesOf("race flow");
    run.driving = race.StatesOf("racers' driving");
    run.after = WordsOf(race);
    run.free_bytes_watched = free_bytes.Watched();
    run.handed_out = free_bytes.HandedOut().size();
    run.free_bytes_written = free_bytes.Changes();
    run.page0_untouched = run.video_output_untouched = true;
    for (uint32_t k = 0; k < page0.size(); ++k) run.page0_untouched = run.page0_untouched && race.world_.Read<uint8_t>(k) == page0[k];
    for (uint32_t k = 0; k < video_output.size(); ++k)
        run.video_output_untouched = run.video_output_untouched && race.world_.Read<uint8_t>(kVideoOutput + k) == video_output[k];
    return run;
}

// The distinct ids of `ids` in the order of their first coming.
std::vector<uint32_t> FirstComings(const std::vector<uint32_t>& ids) {
    std::vector<uint32_t> out;
    for (const uint32_t id : ids)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    return out;
}

// One race a set-up, run once for the suite's tests.
const ContinueRun& RunOf(const EndSetUp& set_up) {
    static std::map<std::string, ContinueRun> runs;
    const auto found = runs.find(set_up.name);
    if (found != runs.end()) return found->second;
    return runs.emplace(set_up.name, RunToTheNextMode(set_up, kIdleTicks)).first->second;
}

class RaceContinue : public testing::TestWithParam<EndSetUp> {
protected:
    void SetUp() override {
        ASSERT_EQ(Run().racing_state_at_end, kRaceEnd) << "no race end in " << Run().racing_ticks << " ticks";
    }
    static const ContinueRun& Run() { return RunOf(GetParam()); }
};

// After the race end the race waits: the rules in their wait for the next
// step (30) and the menus on the end screen (21) hold over 40 ticks without
// a press. Then the script's confirms take the end screen to the results
// (22), whose menu posts the step
// request (40) on every update while its choice stands; the rules take the
// first one in their wait, and their next step, decided once, chooses the
// leave (48: one stage, none after it): the rules' leave (36), the closing
// (49) of every module (37) and the release (50) to their end (35), the
// menus' leave (24) and destruction (25), and the race start's end fills
// the tick's result with the mode change and the next mode. Guest page 0
// and the video output stay untouched.
TEST_P(RaceContinue, TheConfirmOnTheEndScreensTakesTheRaceThroughTheNextStepToTheNextMode) {
    const ContinueRun& run = Run();
    EXPECT_TRUE(run.rules_waited) << "the rules left their wait without a press";
    EXPECT_TRUE(run.menus_waited) << "the end screen went on without a press";
    ASSERT_TRUE(run.change) << "no mode change in " << run.end_ticks << " ticks of the script";
    EXPECT_EQ(run.next_mode, GetParam().next_mode);
    EXPECT_EQ(FirstComings(run.end_messages), std::vector<uint32_t>(std::begin(kEndMessages), std::end(kEndMessages)));
    EXPECT_GT(std::count(run.end_messages.begin(), run.end_messages.end(), 40u), 1);
    EXPECT_EQ(run.next_step_answers, std::vector<uint32_t>{kLeave}) << "the next step is decided once";
    // The states from the race end on (StatesOf begins with 0).
    const auto from_end = [](const std::vector<uint32_t>& states) { return std::vector<uint32_t>(states.begin() + 1, states.end()); };
    EXPECT_EQ(from_end(run.rules), (std::vector<uint32_t>{kNextStepWait, 36, 37, 35}));
    EXPECT_EQ(from_end(run.menus), (std::vector<uint32_t>{race_menus::state::kFinished, race_menus::state::kResults,
                                                          race_menus::state::kEnded, 25}));
    for (const auto* module : {&run.start, &run.flow, &run.driving}) EXPECT_EQ(from_end(*module), (std::vector<uint32_t>{37, 35}));
    EXPECT_TRUE(run.page0_untouched);
    EXPECT_TRUE(run.video_output_untouched);
}

// The end screen is the set-up's own: in race mode 0 the race summary,
// opened at the race end with the race's five words (1, the race time the
// race end kept in the player's racer record, ...) and movie 7, has run its
// steps to its last screen (1: done) when the menus go on to the results;
// in the random race it was never opened (its record all 0).
TEST_P(RaceContinue, TheEndScreenIsTheSetUpsOwnAndRunsToItsEnd) {
    constexpr uint32_t kSource = 0, kRaceTime = 4, kMovie = 20, kScreen = 24;
    const ContinueRun& run = Run();
    const std::vector<uint32_t>& summary = run.summary_at_results;
    ASSERT_EQ(summary.size(), 13u) << "the menus did not go on to the results";
    if (!GetParam().summary) {
        EXPECT_EQ(std::count(summary.begin(), summary.end(), 0u), 13);
        return;
    }
    EXPECT_EQ(summary[kSource / 4], 1u);
    EXPECT_NE(run.kept_race_time, 0u);
    EXPECT_EQ(summary[kRaceTime / 4], run.kept_race_time);
    EXPECT_NE(summary[kMovie / 4], 0u);
    EXPECT_EQ(summary[kScreen / 4], 1u);
}

// The next step, decided while the vehicles still run, resets the racers
// for the start: the progress record's slot entry (the player's) loses the
// race's marks (0x10 among them) and keeps the rest of its flags; the active
// racers are chosen again for the start, at most four, the player's first;
// no racer's route place changes, and a racer holds a vehicle afterwards
// exactly when it is among the active racers.
TEST_P(RaceContinue, TheNextStepClearsThePlayersRaceMarksAndChoosesTheRacersForTheStart) {
    namespace re = racer_entry;
    constexpr uint32_t kRaceMarks = 0x2000 | 0x1000 | 0x10 | 0x4000 | 0x400;
    const ContinueRun& run = Run();
    ASSERT_EQ(run.next_step_answers.size(), 1u);
    const std::vector<RacerWords>& before = run.entries_at_step[0];
    const std::vector<RacerWords>& after = run.entries_at_step[1];
    ASSERT_EQ(before.size(), kCars);
    ASSERT_EQ(after.size(), kCars);
    EXPECT_NE(before[0].flags & 0x10, 0u) << "the player's entry carries the race's mark";
    EXPECT_EQ(after[0].flags & ~re::kHasVehicle, before[0].flags & ~kRaceMarks & ~re::kHasVehicle);
    EXPECT_NE(after[0].flags & re::kFollowed, 0u);
    ASSERT_FALSE(run.active_at_step.empty());
    EXPECT_LE(run.active_at_step.size(), 4u);
    EXPECT_EQ(run.active_at_step.front(), 0u);
    for (uint32_t n = 0; n < kCars; ++n) {
        SCOPED_TRACE(testing::Message() << "racer " << n);
        EXPECT_EQ(after[n].place, before[n].place);
        const bool active = std::find(run.active_at_step.begin(), run.active_at_step.end(), n) != run.active_at_step.end();
        EXPECT_EQ((after[n].flags & re::kHasVehicle) != 0, active);
        EXPECT_EQ(after[n].vehicle != 0xFFFFFFFFu, active);
        if (n > 0) {
            // A racer that gets a vehicle at this step is placed anew and
            // carries the set-up mark from then on.
            const bool placed = active && (before[n].flags & re::kHasVehicle) == 0;
            const uint32_t kept = ~(re::kHasVehicle | (placed ? re::kSetUp : 0u));
            EXPECT_EQ(after[n].flags & kept, before[n].flags & kept);
        }
    }
}

// The race's release tears the racers down as the race's end does: the
// race object, the vehicles, the AI drivers, the collision world and the
// in-race UI are gone (their words 0), the vehicles once (Vehicles::Destroy)
// and after every step of theirs: the four vehicles were stepped on every
// idle tick the race waited at its end, and none after their release.
TEST_P(RaceContinue, TheReleaseTearsTheRaceDownAndStepsNoVehicleAfterIt) {
    const ContinueRun& run = Run();
    for (const uint32_t word : {run.before.race_object, run.before.vehicles, run.before.ai_drivers, run.before.collision_world,
                                run.before.ui})
        EXPECT_NE(word, 0u);
    EXPECT_EQ(run.after.race_object, 0u);
    EXPECT_EQ(run.after.vehicles, 0u);
    EXPECT_EQ(run.after.ai_drivers, 0u);
    EXPECT_EQ(run.after.collision_world, 0u);
    EXPECT_EQ(run.after.ui, 0u);
    const std::vector<uint32_t>& events = run.steps_and_release;
    ASSERT_EQ(std::count(events.begin(), events.end(), kRelease), 1) << "the vehicles released once";
    const auto release = std::find(events.begin(), events.end(), kRelease);
    EXPECT_EQ(std::count_if(release, events.end(), [](uint32_t e) { return e != kRelease && e != kTickBegins; }), 0)
        << "a vehicle stepped after the release";
    // The ticks, each the steps it made: every idle tick after the one that
    // takes the rules to their wait steps each vehicle of that tick's active
    // racers, and nothing but the race's vehicles is stepped. (On that
    // first tick the active racers are chosen again.)
    std::vector<std::vector<uint32_t>> ticks;
    for (auto e = events.begin(); e != release; ++e) {
        if (*e == kTickBegins) {
            ticks.emplace_back();
        } else if (!ticks.empty()) {
            ticks.back().push_back(*e);
        }
    }
    ASSERT_GT(ticks.size(), kIdleTicks);
    ASSERT_EQ(run.active_vehicles.size(), kIdleTicks);
    for (uint32_t t = 1; t < kIdleTicks; ++t) {
        EXPECT_FALSE(run.active_vehicles[t].empty());
        for (const uint32_t vehicle : run.active_vehicles[t])
            EXPECT_NE(std::find(ticks[t].begin(), ticks[t].end(), vehicle), ticks[t].end())
                << "idle tick " << t << std::hex << ", vehicle " << vehicle;
    }
    for (const std::vector<uint32_t>& tick : ticks)
        for (const uint32_t stepped : tick)
            EXPECT_NE(std::find(run.vehicles_at_end.begin(), run.vehicles_at_end.end(), stepped), run.vehicles_at_end.end()) << std::hex << stepped;
}

// From the race's build to the tick's result no byte of the native heap's
// that was free before the build and that the heap did not hand out since
// (a block placed, grown or moved) is written: the race's own blocks, the
// vehicles', the racers', the UI's, come and go through the heap, and
// nothing writes past them or into them once they are given back.
TEST_P(RaceContinue, NoByteOfTheHeapThatNobodyWasGivenIsWritten) {
    const ContinueRun& run = Run();
    ASSERT_TRUE(run.change);
    EXPECT_GT(run.free_bytes_watched, 0x10000000u) << "the heap's range was free when the race was built";
    EXPECT_GT(run.handed_out, 0u) << "the race takes its blocks from the heap";
    EXPECT_TRUE(run.free_bytes_written.empty()) << test_support::Describe(run.free_bytes_written);
}

INSTANTIATE_TEST_SUITE_P(SevenCars, RaceContinue, testing::ValuesIn(kEndSetUps),
                         [](const testing::TestParamInfo<EndSetUp>& info) { return std::string(info.param.name); });

// The watch over the heap's free bytes on a small heap: blocks a, b and c
// of 64 bytes placed, b given back (a gap among the blocks, one of its
// bytes left non-zero as a freed block's bytes are), then the watch started.
// Each case acts and names the one byte the watch must report, or none.
struct WatchCase {
    const char* name;
    // Acts on the blocks; answers the byte it wrote last (where the watch
    // must report it, when it must).
    std::function<uint32_t(uint32_t a, uint32_t b, uint32_t c, const test_support::GuestImage&)> act;
    bool reported;
};
constexpr uint32_t kStaleByte = 0xA7;
const WatchCase kWatchCases[] = {
    {"AByteInAGapAmongTheBlocks", [](uint32_t, uint32_t b, uint32_t, const auto& image) {
         image.template Write<uint8_t>(b + 9, 1);
         return b + 9;
     }, true},
    {"AFreedBlocksStaleByteOverwrittenWithZero", [](uint32_t, uint32_t b, uint32_t, const auto& image) {
         image.template Write<uint8_t>(b + 4, 0);
         return b + 4;
     }, true},
    {"AnOverrunPastTheLastBlock", [](uint32_t, uint32_t, uint32_t c, const auto& image) {
         image.template Write<uint32_t>(c + 64, 0x01000000u);
         return c + 64;
     }, true},
    {"TheLastByteOfTheHeapsRange", [](uint32_t, uint32_t, uint32_t, const auto& image) {
         const uint32_t last = memory::testing::RangeBase() + memory::kRangeSize - 1;
         image.template Write<uint8_t>(last, 0x80);
         return last;
     }, true},
    {"ABlockHandedOutInTheGap", [](uint32_t, uint32_t, uint32_t, const auto& image) {
         const uint32_t p = memory::Alloc(48, 0);
         image.template Write<uint8_t>(p + 47, 1);
         return p + 47;
     }, false},
    {"ABlockHandedOutAndGivenBackAgain", [](uint32_t, uint32_t, uint32_t, const auto& image) {
         const uint32_t p = memory::Alloc(4000, 0);
         memory::Free(p);
         image.template Write<uint8_t>(p + 3000, 1);
         return p + 3000;
     }, false},
    {"ABlockGrownInPlace", [](uint32_t, uint32_t, uint32_t c, const auto& image) {
         EXPECT_EQ(memory::Realloc(c, 200, 0), c);
         image.template Write<uint8_t>(c + 199, 1);
         return c + 199;
     }, false},
    {"ABlockMovedToAPlaceOfItsOwn", [](uint32_t a, uint32_t, uint32_t, const auto& image) {
         const uint32_t moved = memory::Realloc(a, 1000, 0);
         EXPECT_NE(moved, a);
         image.template Write<uint8_t>(moved + 999, 1);
         return moved + 999;
     }, false},
    {"PagesHandedOut", [](uint32_t, uint32_t, uint32_t, const auto& image) {
         const uint32_t p = memory::AllocPages(0x2000, 0);
         image.template Write<uint8_t>(p + 0x1FFF, 1);
         return p + 0x1FFF;
     }, false},
    // Physical memory is one memory behind three views: the byte written at
    // 0xE1100000 is reported where the first view shows it, 0xA1101000 (the
    // view at 0xE0000000 is shifted by a page).
    {"APhysicalPageNobodyWasGiven", [](uint32_t, uint32_t, uint32_t, const auto& image) {
         image.template Write<uint8_t>(0xE1100000u, 0x3C);
         return 0xA1101000u;
     }, true},
    {"PhysicalMemoryHandedOut", [](uint32_t, uint32_t, uint32_t, const auto& image) {
         constexpr uint32_t kReadWrite = 0x4;
         const uint32_t p = memory::AllocPhysical(0x1800, 0, 0xFFFFFFFFu, 0, kReadWrite);
         image.template Write<uint8_t>(p + 0x17FF, 1);
         return p + 0x17FF;
     }, false},
};
void PrintTo(const WatchCase& c, std::ostream* out) { *out << c.name; }

class FreeBytesWatchTest : public testing::TestWithParam<WatchCase> {};

TEST_P(FreeBytesWatchTest, ReportsAWriteToAByteNobodyWasGivenAndNoOther) {
    const test_support::GuestImage image;
    test_support::FreshHeap heap(image);
    const uint32_t a = memory::Alloc(64, 0), b = memory::Alloc(64, 0), c = memory::Alloc(64, 0);
    image.Write<uint8_t>(b + 4, kStaleByte);
    ASSERT_TRUE(memory::Free(b));
    const test_support::FreeBytesWatch watch(image);
    EXPECT_EQ(watch.Watched(), uint64_t{memory::kRangeSize} - 2 * 64);
    const uint32_t written = GetParam().act(a, b, c, image);
    const std::vector<test_support::FreeBytesWatch::Change> changes = watch.Changes();
    if (!GetParam().reported) {
        EXPECT_TRUE(changes.empty()) << test_support::Describe(changes);
        return;
    }
    ASSERT_EQ(changes.size(), 1u) << test_support::Describe(changes);
    EXPECT_EQ(changes[0].address, written);
    EXPECT_EQ(changes[0].now, image.Read<uint8_t>(written));
    EXPECT_EQ(changes[0].was, written == b + 4 ? kStaleByte : 0u);
}

INSTANTIATE_TEST_SUITE_P(SmallHeap, FreeBytesWatchTest, testing::ValuesIn(kWatchCases),
                         [](const testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace

QEL_TEST_STAND_IN(82164B50)  // RaceRules::NextStepMessage
QEL_TEST_STAND_IN(820B6498)  // Vehicle::Step
QEL_TEST_STAND_IN(820C3B78)  // Vehicles::Destroy
