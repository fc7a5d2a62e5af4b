// The race rules module in the race world with its reset and restore
// handlers (and the phase reset that leads into state 28) running their
// translated code (the rest of the table recorded
// only, as in the rules fixture), and recording fakes for what they call
// outside the race rules: the snapshot restores, the playback reset, the
// placing for the start, the progress record's reset and the transition.
// The stage list, the set-up origin, the race flags and overlay slot 0's
// fade counters are the test's to set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_rules.h"
#include "records/race_tasks.h"
#include "rules_fixture.h"
#include "support/race_image.h"
#include "support/race_stage_list.h"

namespace restore_test {

using rules_test::ConstantSet;
using rules_test::kModule;
using rules_test::kProgressRecord;
namespace h = ::race_rules::handler;
namespace rd = ::race_data;
namespace rt = ::race_tasks;

inline constexpr uint32_t kRestoreAll = 0x821046F8u;
inline constexpr uint32_t kResetPlayback = 0x82104E68u;
inline constexpr uint32_t kRestoreOnRoute = 0x82104898u;
inline constexpr uint32_t kPlaceForStart = 0x82171978u;
inline constexpr uint32_t kShow = 0x822478D0u;
inline constexpr uint32_t kRaceObject = 0x5C000000u;

class RestoreWorld {
public:
    explicit RestoreWorld(ConstantSet constants = ConstantSet::kScrambled) : rules({.constants = constants}) {
        rules.RunOwnCode(h::kOnClearRaceFlags, &sub_82164740);
        rules.RunOwnCode(h::kUpdateReset, &sub_82168620);
        rules.RunOwnCode(h::kUpdateRestore, &sub_82168858);
        rules.RunOwnCode(h::kOnFadeOutToRestore, &sub_821647B0);
        rules.RunOwnCode(h::kUpdateRestoreAfterFade, &sub_82168708);
        rules.RunOwnCode(h::kOnEnterStage, &sub_82164820);
        rules.RunOwnCode(h::kUpdateRestoreFade, &sub_82167A40);
        rules.RunOwnCode(h::kOnResetPhase, &sub_82163348);
        auto& race = rules.race;
        race.FakeBody(kRestoreAll, "RacerSnapshots::RestoreAll");
        race.FakeBody(kResetPlayback, "ResetPlayback");
        race.FakeBody(kRestoreOnRoute, "RestoreOnRoute");
        race.FakeBody(kPlaceForStart, "Racers::PlaceForStart");
        race.Fake(kShow, "Transition::Show");
        race.Write<uint32_t>(::race_object::kPointer, kRaceObject);
        SetStage(1, 0);
        SetFade(0, 0);
        race.SetSetupOrigin(3);
        rules.resets.clear();
        ClearTrace();
    }

    // The current stage (index 0 of one) of the given type, and the stage
    // list's word +808.
    void SetStage(uint32_t type, uint32_t word808) const {
        test_support::race::WriteStageList(rules.race, {1, 0, word808});
        rules.race.Write<uint32_t>(rules.race.RaceData(rd::kStages) + rd::stage::kType, type);
    }
    void SetFade(uint32_t a, uint32_t b) const {
        rules.race.Write<uint32_t>(rt::kOverlay0FadeA, a);
        rules.race.Write<uint32_t>(rt::kOverlay0FadeB, b);
    }
    uint32_t Module(uint32_t offset) const { return rules.Word(kModule + offset); }
    void SetModule(uint32_t offset, uint32_t value) const { rules.race.Write<uint32_t>(kModule + offset, value); }

    // A handler called directly with r3 = the module and r4 = the queue.
    PPCContext Run(PPCFunc* handler) const { return rules.race.Call(handler, {kModule, rules.Queue()}); }
    // Delivers what is pending (the handlers of the rows it reaches run) and
    // returns the ids delivered since the trace was last cleared.
    std::vector<uint32_t> Deliver() {
        rules.race.Pump();
        return rules.race.DeliveredIds();
    }
    std::vector<std::string> Calls() const { return rules.race.CallNames(); }
    // The handlers that ran since the trace was last cleared, in order.
    std::vector<rules_test::HandlerRan> HandlersRan() const { return rules.HandlersRan(); }
    // Clears the delivered ids, the callees' calls and the handlers that ran.
    void ClearTrace() {
        rules.race.ClearTrace();
        rules.handler_calls.clear();
    }

    rules_test::RulesModule rules;
};

}  // namespace restore_test
