// The whole normal race flow in one world: the race mode suite's scripted
// race (mode_race_script.h: the nine modules built by Race::BuildTasks, the
// race start and race rules registered by their real code, four racers on a
// straight chain of route sections), started where the race start module
// fades to black after loading (state 4) and the race rules have not begun
// (state 1). The rules start in 1 because registration leaves them there and
// Begin, on the first update, clears the phase word the stage load waits on;
// started in 3, that word would hold whatever the heap block held and the
// load would wait for ever. Every tick is a real Race::Tick; the handlers the
// rows name are the translated ones, reached through the lookup table, and
// the script moves the racers while the rules race (state 23).
//
// The race data is the fixture's own: one stage of four racers (car entries
// 0..3, their race entries in the race object, the player's followed with
// vehicle 0), the current stage 0 and word +808 = 1 (the event's last stage:
// the next step leaves the race), no racer records yet, and the save block
// pointer at a block of the world, so the race end adds its record and
// stores the save where it belongs (page 0 holds a pattern that shows any
// store through a null pointer).
//
// Begin's progress reset, the stage set-up (message 17) and the next step's
// reset run their own code. The set-up builds the record from the stage; the
// scripted record (route, slots, rule bits, racers on the chain) is written
// back over it once the stage is loaded (the line-up's first handler, 21),
// so that the racing state judges the script's race.
//
// Around them: overlay slot 0's fades modelled by the world; the archive
// queue, the scene's pool B, the scenery, the scene release, the transition,
// the achievements, the AI drivers' ranked start and reset, the start
// snapshot and the racers' placing for the start (the racers module's
// vehicles and windows) answered by recording fakes. The car models'
// readiness and the player-among-rivals test answer 1: both read other
// modules' data that this world does not build (the race scene's car slots,
// their claimed models and CarModel::Update; the racers' route sections and
// the route's section links). The race menus
// are stubbed by one update row of their own that posts the step request
// (40) once the rules wait for it (state 30) and answers nothing else, or
// (Menus::kRealWithoutUi) are their own module with no in-race UI. The
// race end and the next step's choice run their code: the scripted race's
// recording fake of the race end is replaced by the handler itself in the
// lookup table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mode_race_script.h"
#include "stage_fixture.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/race_menus.h"
#include "records/race_rules.h"
#include "records/race_start.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_tasks.h"
#include "records/save_image.h"
#include "support/race_image.h"
#include "support/race_world.h"

namespace flow_test {

namespace rh = race_rules::handler;
namespace rs = race_start;

inline constexpr uint32_t kArchiveQueueCount = rs::callee::kArchiveQueueCount;
inline constexpr uint32_t kScenePoolsUpdateB = rs::callee::kScenePoolsUpdateB;
inline constexpr uint32_t kSceneryIsLoaded = rs::callee::kSceneryIsLoaded;
inline constexpr uint32_t kSceneRelease = rs::callee::kSceneRelease;
inline constexpr uint32_t kStartRanked = 0x8213A8B0u;       // AiDrivers::StartRanked
inline constexpr uint32_t kResetAll = 0x82139750u;          // AiDrivers::ResetAll
inline constexpr uint32_t kPlayerAmongRivals = 0x82165AB0u;
inline constexpr uint32_t kCarModelsReady = 0x82163218u;  // RaceRules::CarModelsReady
inline constexpr uint32_t kTakeStart = 0x82104D40u;         // RacerSnapshots::TakeStart
inline constexpr uint32_t kPlaceForStart = stage_test::kPlaceForStart;
inline constexpr uint32_t kOperatorDelete = 0x825A9B58u;  // the progress record's release
inline constexpr uint32_t kTransitionMove = 0x82247A60u;  // Transition::MoveToAnimation
inline constexpr uint32_t kAchievementsCheck = 0x82290788u;
inline constexpr uint32_t kAchievementsAward = 0x82290A30u;
inline constexpr uint32_t kSceneryObject = 0x48100000u;
inline constexpr uint32_t kSceneRecordObject = 0x48130000u;
inline constexpr uint32_t kSaveBlockWord = save_image::kPointer;  // the save block the race end stores to
inline constexpr uint32_t kSaveBlock = 0x5C000000u;
inline constexpr uint32_t kRaceObject = 0x5C200000u;
static_assert(kSaveBlock + save_image::kSize <= kRaceObject, "the stored save ends before the race object");
inline constexpr uint32_t kPlayerEntryFlags = racer_entry::kFollowed | racer_entry::kHasVehicle;
inline constexpr uint32_t kPageSize = 0x1000;      // guest page 0, which a null save block would receive
inline constexpr uint32_t kPagePattern = 0x5AC3E1F0u;
inline constexpr uint32_t kStepRequest = 40;                // what the race menus post in state 30
inline constexpr uint32_t kMaxTicks = 400;

// One delegate the pump reached on the race start or race rules module: the
// module's table (RaceMode offset), the handler and the module's state as
// it ran (empty delegates are not noted).
struct HandlerRun {
    uint32_t module;
    uint32_t handler;
    uint32_t state;
};

// How the race menus take part: the stub row above, or their real module
// (registered by its translation, every handler in the lookup table) on a
// race whose set-up origin and stage type choose no UI kind.
enum class Menus { kStub, kRealWithoutUi };

// The race's set-up origin and its stage's type: origin 2 on a stage of type
// 0 (UI kind 2) unless a test asks for another.
struct FlowSetup {
    uint32_t origin = 2;
    uint32_t stage_type = 0;
};

class FlowRace {
public:
    explicit FlowRace(Menus menus = Menus::kStub, FlowSetup setup = {}) : setup_(setup) {
        auto& world = race_.world();
        world.ModelFades();
        world.Write<uint32_t>(race_tasks::kOverlay0Alpha, rs::kOpaqueAlpha);  // black after loading
        world.Write<uint32_t>(race_tasks::kScenery, kSceneryObject);
        world.Write<uint32_t>(race_tasks::kSceneRecord, kSceneRecordObject);
        world.SetSetupOrigin(setup.origin);
        world.SetRaceMode(2);
        world.SetRaceFlags(0);
        SetUpRaceData();

        world.FakeBody(kArchiveQueueCount, "Archive::QueueCount", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        world.FakeBody(kScenePoolsUpdateB, "ScenePools::UpdateB", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        world.FakeBody(kSceneryIsLoaded, "Scenery::IsLoaded", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        world.FakeBody(kSceneRelease, "Scene::Release");
        world.FakeBody(kStartRanked, "AiDrivers::StartRanked");
        world.FakeBody(kResetAll, "AiDrivers::ResetAll");
        world.FakeBody(kPlayerAmongRivals, "RaceRules::PlayerAmongRivals", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        world.FakeBody(kCarModelsReady, "RaceRules::CarModelsReady", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        world.FakeBody(kTakeStart, "RacerSnapshots::TakeStart");
        world.FakeBody(kPlaceForStart, "Racers::PlaceForStart");
        world.FakeBody(kOperatorDelete, "operator delete");
        world.FakeBody(kTransitionMove, "Transition::MoveToAnimation");
        world.FakeBody(kAchievementsCheck, "Achievements::Check", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        world.FakeBody(kAchievementsAward, "Achievements::Award");

        for (const auto& [address, function] : Handlers()) world.image_.PlaceInLookupTable(address, function);
        if (menus == Menus::kStub) StubRaceMenus();
        else RealRaceMenusWithoutUi();

        world.SetState(race_tasks::kRaceStart, rs::state::kFadeOut);
        world.SetState(race_tasks::kRaceRules, 1);
        world.NoteStates();
        world.ClearTrace();
        for (uint32_t a = 0; a < race_progress::kSize; a += 4) scripted_.push_back(world.Read<uint32_t>(mode_race::kProgress + a));
        world.OnDelegate([this](uint32_t handler, uint32_t object, PPCContext&, uint8_t*) {
            for (uint32_t table : {race_tasks::kRaceStart, race_tasks::kRaceRules})
                if (object == race_.world().At(table))
                    runs_.push_back({table, handler, race_.world().State(table)});
            if (object == race_.world().At(race_tasks::kRaceRules) && handler == rh::kOnStartAi) ReseedProgress();
            if (object == race_.world().At(race_tasks::kRaceRules) && handler == rh::kOnRaceEnd)
                outcome_at_race_end_ = race_.Outcome();
            return false;
        });
    }

    // Ticks until both modules are final (or kMaxTicks); the script moves
    // the racers on every racing tick. The number of ticks.
    uint32_t RunToFinal() {
        auto& world = race_.world();
        uint32_t tick = 0;
        while (tick < kMaxTicks && !(StartState() == rs::state::kFinished && RulesState() == 35)) {
            if (RulesState() == 23) race_.Place(++racing_ticks_);
            world.Tick();
            rules_states_.push_back(RulesState());
            start_states_.push_back(StartState());
            ++tick;
        }
        return tick;
    }

    uint32_t RulesState() const { return race_.world().State(race_tasks::kRaceRules); }
    uint32_t StartState() const { return race_.world().State(race_tasks::kRaceStart); }
    // The module's states in the order it took them (each state once per
    // stay), from the state before the first tick.
    std::vector<uint32_t> RulesPath() const { return Collapse(1, rules_states_); }
    std::vector<uint32_t> StartPath() const { return Collapse(rs::state::kFadeOut, start_states_); }
    // The delivered messages other than the update and the draw.
    std::vector<uint32_t> FlowMessages() const {
        std::vector<uint32_t> ids;
        for (uint32_t id : race_.world().DeliveredIds())
            if (id != race_tasks::message::kUpdate && id != race_tasks::message::kDraw) ids.push_back(id);
        return ids;
    }
    const std::vector<HandlerRun>& Runs() const { return runs_; }
    uint32_t Calls(const std::string& name) const { return race_.Calls(name); }
    uint32_t RacingTicks() const { return racing_ticks_; }
    // The guest words of page 0 that no longer hold the pattern.
    uint32_t ChangedWordsOfPageZero() const {
        uint32_t changed = 0;
        for (uint32_t a = 0; a < kPageSize; a += 4) changed += race_.world().Read<uint32_t>(a) != kPagePattern;
        return changed;
    }
    mode_race::ScriptedRace& race() { return race_; }
    // The progress record as the real stage set-up left it: its racer count
    // and the four slots' race entries.
    uint32_t SetUpRacerCount() const { return set_up_count_; }
    const std::vector<uint32_t>& SetUpEntries() const { return set_up_entries_; }
    // The outcome the race end found (the next step's reset clears it).
    std::pair<uint32_t, uint32_t> OutcomeAtRaceEnd() const { return outcome_at_race_end_; }

private:
    // The race data the race end and the next step's choice read: a stage
    // list of one stage, the current stage 0 and word +808 = 1 (the event's
    // last stage: the next step leaves the race), no racer records yet (the
    // race end adds the one of this race), and the save block pointer at a
    // block of the world's own that the race end's store fills.
    void SetUpRaceData() {
        namespace rd = race_data;
        namespace race = test_support::race;
        auto& world = race_.world();
        world.Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCount), 1);
        world.Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCurrent), 0);
        world.Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kWord808), 1);
        world.Write<uint32_t>(race::RaceField(rd::kRacerRecordCount), 0);
        world.Write<uint32_t>(kSaveBlockWord, kSaveBlock);
        // The stage of four racers (car entries 0..3) that the real
        // OnSetUpStage reads: their race entries in the race object, the
        // player's (entry 0) followed and holding vehicle 0, the one the
        // start's choice of active racers centres on.
        const std::vector<stage_test::StageRacer> racers = {
            {.id = 0, .entry_flags = kPlayerEntryFlags}, {.id = 1}, {.id = 2}, {.id = 3}};
        world.Write<uint32_t>(race_object::kPointer, kRaceObject);
        world.Write<uint32_t>(kRaceObject + race_object::kRacerCount, 0);
        stage_test::WriteStage(world, setup_.stage_type, 0, racers);
        stage_test::WriteRacers(world, kRaceObject, 4, racers);
        world.Write<uint32_t>(kRaceObject + race_object::kEntries + racer_entry::kVehicle, 0);
        for (uint32_t a = 0; a < kPageSize; a += 4) world.Write<uint32_t>(a, kPagePattern);
    }

    // The scripted progress record back over what Begin's reset and the
    // stage set-up built, once the stage is loaded (16 -> 21): the script's
    // route, slots and rule bits are what the racing state judges.
    void ReseedProgress() {
        if (reseeded_) return;
        reseeded_ = true;
        auto& world = race_.world();
        set_up_count_ = world.Read<uint32_t>(mode_race::kProgress + race_progress::kRacerCount);
        for (uint32_t i = 0; i < 4; ++i)
            set_up_entries_.push_back(world.Read<uint32_t>(mode_race::kProgress + race_progress::Slot(i) + racer_slot::kRaceEntry));
        for (uint32_t a = 0; a < race_progress::kSize; a += 4)
            race_.world().Write<uint32_t>(mode_race::kProgress + a, scripted_[a / 4]);
    }

    static std::vector<uint32_t> Collapse(uint32_t first, const std::vector<uint32_t>& states) {
        std::vector<uint32_t> path = {first};
        for (uint32_t s : states)
            if (s != path.back()) path.push_back(s);
        return path;
    }

    static std::vector<std::pair<uint32_t, PPCFunc*>> Handlers() {
        return {
            {rs::fn::kUpdateFadeOut, &sub_821515A0},   {rs::fn::kUpdateRelease, &sub_821516F0},
            {race_tasks::fn::kNothing, &sub_82106540}, {rh::kOnDispatch, &sub_82168AA8},
            {rh::kBegin, &sub_82164DC0},
            {rh::kOnSetUpStage, &sub_821654F8},        {rh::kUpdateStageLoad, &sub_82166B40},
            {rh::kOnStartAi, &sub_821643B0},           {rh::kUpdateLineUp, &sub_821692C8},
            {rh::kOnProgressReset, &sub_821643E0},     {rh::kUpdateCountdown, &sub_821674A0},
            {rh::kOnProgressStart, &sub_82164458},     {rh::kOnRaceEnd, &sub_821644D8},
            {rh::kUpdateResultChoice, &sub_82167970},  {rh::kOnResetPhaseShowTransition, &sub_82163358},
            {rh::kOnNextStep, &sub_82168FB8},          {rh::kOnFadeOut, &sub_82162310},
            {rh::kUpdateAwaitFadeEnd, &sub_82168F50},  {rh::kOnFreeProgress, &sub_82163920},
        };
    }

    // The race menus' one row: {its state, update} -> keep, a fake that
    // posts the step request once, on the first update that finds the rules
    // waiting in state 30.
    void StubRaceMenus() {
        auto& world = race_.world();
        const uint32_t handler = world.NewFake("RaceMenus::Update", [this](PPCContext& ctx, uint8_t* base) {
            if (RulesState() != 30 || step_requested_) return;
            step_requested_ = true;
            game_core::PostMessage(base, static_cast<uint32_t>(ctx.r4), kStepRequest, 0, 0);
        });
        world.AddRow(race_tasks::kRaceMenus, world.State(race_tasks::kRaceMenus), race_tasks::message::kUpdate, 0,
                     handler);
    }

    // The race menus' own registration on their block (state 0, 65 rows),
    // each row's handler reached through the lookup table. No UI kind is
    // chosen, so the unbuilt RaceUi::Create and RaceUi::Destroy are never
    // reached; the previous race's UI has gone (the pointer word is 0).
    void RealRaceMenusWithoutUi() {
        auto& world = race_.world();
        world.Write<uint32_t>(race_menus::kUiPointer, 0);
        namespace mh = race_menus::handler;
        const std::pair<uint32_t, PPCFunc*> handlers[] = {
            {mh::kOnCreate, &sub_8216CA28},          {mh::kOnBindHud, &sub_8216D450},
            {mh::kOnSetSubMenuFlag, &sub_8216C648},  {mh::kOnDestroy, &sub_8216C208},
            {mh::kSetOverlaysStateOne, &sub_8215E140}, {mh::kNothing, &sub_82106540},
            {mh::kUpdatePreRace, &sub_8216C210},     {mh::kDrawPreRace, &sub_8216C2A0},
            {mh::kOnShowOverlay, &sub_8216C510},     {mh::kOnPausePreRace, &sub_8216D600},
            {mh::kOnShowPanelLoop, &sub_8216C470},   {mh::kUpdateOverlay, &sub_8216C530},
            {mh::kDrawOverlay, &sub_8216C5B8},       {mh::kOnHideOverlay, &sub_8216C520},
            {mh::kOnStartCountdown, &sub_8216CC60},  {mh::kUpdatePanelLoop, &sub_8216C4C0},
            {mh::kDrawPanelLoop, &sub_8216C480},     {mh::kOnHidePanelLoop, &sub_8216C500},
            {mh::kUpdateCountdown, &sub_8216CB98},   {mh::kDrawCountdown, &sub_8216C330},
            {mh::kOnPauseRace, &sub_8216DA40},       {mh::kOnFinishInCountdown, &sub_8216E668},
            {mh::kOnCountdownPanelLoop, &sub_8216C3E8}, {mh::kUpdateRace, &sub_8216D918},
            {mh::kDrawRace, &sub_8216CE00},          {mh::kOnToggleGauges, &sub_8216CEB8},
            {mh::kOnFinish, &sub_8216E5B0},          {mh::kUpdatePause, &sub_8216DB70},
            {mh::kDrawPausePreRace, &sub_8216CF08},  {mh::kOnClosePause, &sub_8216C658},
            {mh::kDrawGauges, &sub_8216C460},        {mh::kDrawPauseRace, &sub_8216CFE0},
            {mh::kDrawPauseCountdown, &sub_8216D0C8}, {mh::kUpdateFinished, &sub_8216DFD0},
            {mh::kDrawFinished, &sub_8216D6D0},      {mh::kOnLeaveResults, &sub_8216D198},
            {mh::kUpdateResults, &sub_8216DD88},     {mh::kDrawResults, &sub_8216C6D8},
        };
        for (const auto& [guest, host] : handlers) world.image_.PlaceInLookupTable(guest, host);
        world.Call(&__imp__sub_8216E6E8, {world.At(race_tasks::kRaceMenus)});  // RaceMenus::Register
    }

    FlowSetup setup_;
    mutable mode_race::ScriptedRace race_;  // its world has no const readers
    std::vector<HandlerRun> runs_;
    std::vector<uint32_t> rules_states_, start_states_;
    uint32_t racing_ticks_ = 0;
    bool step_requested_ = false;
    std::vector<uint32_t> scripted_;  // the scripted progress record, word by word
    bool reseeded_ = false;
    uint32_t set_up_count_ = 0;            // what the stage set-up left in the record, before the reseed
    std::vector<uint32_t> set_up_entries_;
    std::pair<uint32_t, uint32_t> outcome_at_race_end_{};
};

}  // namespace flow_test
