// The whole normal race flow in one world: the race mode suite's scripted
// race (mode_race_script.h: the nine modules built by Race::BuildTasks, the
// race start and race rules registered by their real code, four racers on a
// straight chain of route sections), started where the race start module
// fades to black after loading (state 4) and the race rules have not begun
// (state 1). Every tick is a real Race::Tick; the handlers the rows name are
// the translated ones, reached through the lookup table, and the script
// moves the racers while the rules race (state 23).
//
// Around them: overlay slot 0's fades modelled by the world; the archive
// queue, the car models' readiness, the scene's pool B, the scenery, the
// scene release, the transition, the achievements, the AI drivers' ranked
// start and reset, the start snapshot and the rivals test answered by
// recording fakes; the race menus stubbed by one update row of their own
// that posts the step request (40) once the rules wait for it (state 30) and
// answers nothing else. The stage set-up (message 17) and the progress
// record's reset by RaceRules::Begin are recording fakes: the scripted
// progress record stands for the stage they would build. The race end and
// the next step's choice run their code: the scripted race's recording fake
// of the race end is replaced by the handler itself in the lookup table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mode_race_script.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/race_rules.h"
#include "records/race_start.h"
#include "records/race_tasks.h"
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
inline constexpr uint32_t kOperatorDelete = 0x825A9B58u;  // the progress record's release
inline constexpr uint32_t kTransitionMove = 0x82247A60u;  // Transition::MoveToAnimation
inline constexpr uint32_t kAchievementsCheck = 0x82290788u;
inline constexpr uint32_t kAchievementsAward = 0x82290A30u;
inline constexpr uint32_t kSceneryObject = 0x48100000u;
inline constexpr uint32_t kSceneRecordObject = 0x48130000u;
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

class FlowRace {
public:
    FlowRace() {
        auto& world = race_.world();
        world.ModelFades();
        world.Write<uint32_t>(race_tasks::kOverlay0Alpha, rs::kOpaqueAlpha);  // black after loading
        world.Write<uint32_t>(race_tasks::kScenery, kSceneryObject);
        world.Write<uint32_t>(race_tasks::kSceneRecord, kSceneRecordObject);
        world.SetSetupOrigin(2);
        world.SetRaceMode(2);
        world.SetRaceFlags(0);

        world.FakeBody(kArchiveQueueCount, "Archive::QueueCount", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        world.FakeBody(kScenePoolsUpdateB, "ScenePools::UpdateB", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        world.FakeBody(kSceneryIsLoaded, "Scenery::IsLoaded", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        world.FakeBody(kSceneRelease, "Scene::Release");
        world.FakeBody(kStartRanked, "AiDrivers::StartRanked");
        world.FakeBody(kResetAll, "AiDrivers::ResetAll");
        world.FakeBody(kPlayerAmongRivals, "RaceRules::PlayerAmongRivals", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        world.FakeBody(kCarModelsReady, "RaceRules::CarModelsReady", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        world.FakeBody(kTakeStart, "RacerSnapshots::TakeStart");
        world.FakeBody(rh::kOnSetUpStage, "RaceRules::OnSetUpStage");
        world.FakeBody(race_rules::fn::kProgressReset, "RaceProgress::Reset");
        world.FakeBody(kOperatorDelete, "operator delete");
        world.FakeBody(kTransitionMove, "Transition::MoveToAnimation");
        world.FakeBody(kAchievementsCheck, "Achievements::Check", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        world.FakeBody(kAchievementsAward, "Achievements::Award");

        for (const auto& [address, function] : Handlers()) world.image_.PlaceInLookupTable(address, function);
        StubRaceMenus();

        world.SetState(race_tasks::kRaceStart, rs::state::kFadeOut);
        world.SetState(race_tasks::kRaceRules, 1);
        world.NoteStates();
        world.ClearTrace();
        world.OnDelegate([this](uint32_t handler, uint32_t object, PPCContext&, uint8_t*) {
            for (uint32_t table : {race_tasks::kRaceStart, race_tasks::kRaceRules})
                if (object == race_.world().At(table))
                    runs_.push_back({table, handler, race_.world().State(table)});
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
    mode_race::ScriptedRace& race() { return race_; }

private:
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

    mutable mode_race::ScriptedRace race_;  // its world has no const readers
    std::vector<HandlerRun> runs_;
    std::vector<uint32_t> rules_states_, start_states_;
    uint32_t racing_ticks_ = 0;
    bool step_requested_ = false;
};

}  // namespace flow_test
