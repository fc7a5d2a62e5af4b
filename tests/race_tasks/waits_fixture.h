// The race rules module of the shared rules fixture with the waits' handlers
// running their own code: the fade, transition and loading handlers run
// while every other handler stays the rules fixture's recording fake (a case
// may give one a behaviour). The fades, the transition, the archive queue
// and the AI start are recording fakes in callee_calls, each call's r3 to r5
// noted, and r7 (the slot) of a fade; the archive queue answers `queued`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "rules_fixture.h"

namespace waits_test {

using rules_test::ConstantSet;
using rules_test::HandlerRan;
using rules_test::kModule;
using rules_test::kProgressRecord;

// One call of a faked callee: its name, r3 to r5 and a fade's r7.
struct CalleeCall {
    std::string name;
    uint32_t r3 = 0;
    uint32_t r4 = 0;
    uint32_t r5 = 0;
    uint32_t r7 = 0;
    bool operator==(const CalleeCall&) const = default;
};

class WaitsModule : public rules_test::RulesModule {
public:
    explicit WaitsModule(ConstantSet constants = ConstantSet::kScrambled);

    // Posts {id, 0, 0} and pumps once (message 0 is the tick), noting the
    // ids the pump delivered in `posted`.
    void Send(uint32_t id);
    void Tick() { Send(0); }

    void SetWord(uint32_t address, uint32_t value) const { race.Write<uint32_t>(address, value); }
    uint32_t ModuleWord(uint32_t offset) const { return Word(kModule + offset); }
    void SetModuleWord(uint32_t offset, uint32_t value) const { SetWord(kModule + offset, value); }
    // Overlay slot 0: its alpha and its two running counters.
    void SetFade(uint32_t alpha, uint32_t fall, uint32_t rise) const;

    // The names of the fakes called, in order.
    std::vector<std::string> CalleeNames() const;

    std::vector<CalleeCall> callee_calls;
    std::vector<uint32_t> posted;  // ids the pump delivered, in order
    uint32_t queued = 0;           // what Archive::QueueCount answers
    std::function<void()> fakes_set_up;  // runs inside the RaceRules::OnSetUpStage fake

    // Binds a recording fake of a callee in callee_calls (a built one as a
    // body, so the suite lists it as a stand-in; an unbuilt one also for
    // indirect calls); `answer` runs after the call is noted.
    void FakeCallee(uint32_t address, std::string name, bool built,
                    std::function<void(PPCContext&, uint8_t*)> answer = {});
};

// The warning lines on the category "qel" of a captured log that hold the text.
size_t WarningLines(const std::string& log, const std::string& text);

}  // namespace waits_test
