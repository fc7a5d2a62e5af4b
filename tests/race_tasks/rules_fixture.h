// The race rules module as the race holds it: the shared race world's
// RaceMode (its rules block as the game core's constructor leaves it: the
// heap pattern but for the count and state), RaceRules::Register run on the
// block and the nine tables in the task list, so that messages posted to the
// mode's record reach the rules' handlers through the title's
// GameMessages::Pump.
//
// The world's delegate hook records which handler each member-function
// delegate was given, the module's state at that moment, r3 (the bound
// object) and r4 (the queue, as the pump set it); OnFadeOut (its stand-in,
// on which a case may bind a body) and the empty function then run their
// code, every other handler is a recording fake answered in the hook, with
// the behaviour a case gives it. Empty delegates are counted. RaceProgress::Create
// and Reset are stand-ins: Create stores kProgressRecord (or what the case
// asks) at the race progress word.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include "records/race_rules.h"
#include "support/module_rows.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_world.h"
#include "support/title_constants.h"

namespace rules_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

// The module record in the world's RaceMode (its first block); the fixture
// checks the world put it there.
inline constexpr uint32_t kModule = test_support::race_world::kModeHeap + ::race_tasks::kRaceRules;
inline constexpr uint32_t kProgressRecord = 0x49400000u;  // the record Create hands out
inline constexpr uint32_t kStaleWord = test_support::race_world::kHeapPattern;  // the block's words before Register
inline constexpr uint32_t kOldProgressWord = 0x4A5A0000u; // the race progress word before Register

// One handler the member-function delegate ran.
struct HandlerCall {
    uint32_t handler;
    uint32_t state;  // the module's state when it was called
    uint32_t r3;
    uint32_t r4;
    bool operator==(const HandlerCall&) const = default;
};

// One handler the pump reached and the module's state then (a HandlerCall
// without its registers).
using test_support::HandlerRan;

struct RulesOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t created_record = kProgressRecord;  // what Create stores (0: the allocation failed)
    bool register_module = true;                // false: construct only
};

class RulesModule {
public:
    explicit RulesModule(const RulesOptions& options = {});

    // RaceRules::Register(module), translated, from a fresh context.
    void Register();

    // Posts {id, a, b} and pumps once.
    void Send(uint32_t id, uint32_t a = 0, uint32_t b = 0);
    // The message record the pump and the handlers get.
    uint32_t Queue() const { return race.Messages(); }

    uint32_t State() const;
    void SetState(uint32_t state) const;
    uint32_t Word(uint32_t address) const { return image.Read<uint32_t>(address); }

    // Gives a faked handler a behaviour (it is still recorded).
    void OnHandler(uint32_t handler, std::function<void(PPCContext&, uint8_t*)> behaviour);
    // Lets a faked handler run its translated code (it is still recorded).
    void RunOwnCode(uint32_t handler, void (*code)(PPCContext&, uint8_t*));
    // The handlers that ran, in order, with the state each saw.
    std::vector<HandlerRan> HandlersRan() const;
    // Posts {id, 0, 0} into the queue a handler was given (r4).
    static void PostFrom(PPCContext& ctx, uint8_t* base, uint32_t id);

    test_support::race_world::RaceWorld race;
    const GuestImage& image;
    FakeCallees& fakes;
    std::vector<HandlerCall> handler_calls;
    uint32_t empty_rows = 0;  // rows with the empty delegate the pump reached
    // The stand-ins' calls: the r3 Reset was given, in order.
    std::vector<uint32_t> resets;
    uint32_t creates = 0;

private:
    std::map<uint32_t, std::function<void(PPCContext&, uint8_t*)>> behaviours_;
};

}  // namespace rules_test
