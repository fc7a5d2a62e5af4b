// The race world the race tasks' suites run in: a RaceMode built by the
// game core's real constructor on a heap of the world's own, the race data
// and save slot 0 of the race image, messages posted and delivered through
// the game core's real ring and pump, the in-race UI object, a model of
// overlay slot 0's fades, a tick driver and a trace of what happened.
//
// The constructor's callees of other areas are recording fakes, and so are
// the registrations of the five modules of other areas (they add no rows).
// The race flow's and the racers' driving registrations are built: a suite
// that wants them quiet lists 82160AE0 and 82174D28 as stand-ins and calls
// QuietBuiltModules(). A suite that calls ModelFades() lists the fades
// 8209D038 and 8209D0C8 as stand-ins.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/race_tasks.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace test_support::race_world {

using physics::ConstantSet;

// Where the world's own things lie (clear of the race image's records).
inline constexpr uint32_t kModeHeap = 0x58000000u;     // the RaceMode's block and later blocks
inline constexpr uint32_t kHeapPattern = 0xCDCDCDCDu;  // every word of a fresh block
inline constexpr uint32_t kResult = 0x57F00000u;       // the tick's ModeTickResult
inline constexpr uint32_t kUiObject = 0x57F00100u;     // the in-race UI object (its pointer at race_tasks::kRaceUi)
inline constexpr uint32_t kUiClass = 0x57F00200u;      // its class table, kUiSlots slots
inline constexpr uint32_t kUiSlots = 16;
inline constexpr uint32_t kFakeCode = 0x825EC000u;     // fresh fake addresses

// One thing the trace saw, in order.
struct Event {
    enum class Kind { kDelivered, kState, kCall } kind;
    std::string name;       // message id, table name or fake name
    uint32_t values[4]{};   // delivered: id, a, b; state: from, to; call: r3, r4, r5
    double f1 = 0;          // call: f1
};

struct RaceWorldOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t cars = 0;
};

class RaceWorld {
public:
    explicit RaceWorld(const RaceWorldOptions& options = {});
    RaceWorld(const RaceWorld&) = delete;
    RaceWorld& operator=(const RaceWorld&) = delete;

    uint8_t* base() const { return image_.base(); }
    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }

    // The RaceMode and its words.
    uint32_t mode() const { return mode_; }
    uint32_t At(uint32_t offset) const { return mode_ + offset; }
    uint32_t Messages() const { return mode_ + race_tasks::kMessages; }
    uint32_t Interface() const { return mode_ + race_tasks::kSecondInterface; }
    uint32_t State(uint32_t table) const { return Read<uint32_t>(At(race_tasks::StateWord(table))); }
    void SetState(uint32_t table, uint32_t state) const { Write<uint32_t>(At(race_tasks::StateWord(table)), state); }
    uint32_t Updates() const { return Read<uint32_t>(At(race_tasks::kUpdatesWord)); }
    void SetUpdates(uint32_t value) const { Write<uint32_t>(At(race_tasks::kUpdatesWord), value); }
    // Appends the nine tables to the task list as the build does, for suites
    // that deliver without running the build.
    void FillTaskList() const;

    // Writes a row {state, id, 0, 0} -> next state into a module's table
    // (RaceMode offset of the table) as MessageHandlers::Add leaves one: a
    // member-function delegate calling handler with r3 = the module (none:
    // the empty delegate).
    void AddRow(uint32_t table, uint32_t state, uint32_t id, uint32_t next_state, uint32_t handler = 0) const;

    // Messages: post through the game core's checked post, deliver by the
    // real pump with r3 = the mode + 36 (each delivered message traced).
    bool Post(uint32_t id, uint32_t a = 0, uint32_t b = 0) const;
    void Pump();
    void Deliver(uint32_t id) {
        Post(id);
        Pump();
    }

    // The race data and save slot 0 (SaveData::Of(0)).
    uint32_t RaceData(uint32_t offset) const { return race::RaceField(offset); }
    void SetSetupOrigin(uint32_t value) const;
    void SetRaceMode(uint32_t value) const;
    void SetRaceFlags(uint32_t value) const;
    uint32_t RaceFlags() const;
    uint32_t Save(uint32_t offset) const { return race::kSaveSlot0 + offset; }

    // Binds stand-in bodies on the built race flow and racers' driving
    // registrations that add no rows.
    void QuietBuiltModules();

    // The in-race UI object's class slot n (a recording fake "Ui.slot<n>").
    uint32_t UiSlot(uint32_t n) const { return Read<uint32_t>(kUiClass + 4 * n); }

    // Overlay slot 0's fades: Set and SetToColor bound as bodies that start
    // a falling or rising fade of the slot; each tick whose update message
    // was delivered counts the counters down (a rising fade that ends leaves
    // the alpha at 255).
    void ModelFades();

    // The delegates the pump reaches: every invoke of the member-function or
    // member-function-pointer class calls hook(handler, object, ctx, base)
    // with the context as the handler will get it (r3, or r4 for a member
    // pointer, already the object) before the handler runs; the empty
    // class's invoke calls it with handler 0 and the delegate's object word,
    // except for the tables' shared default slot (a message no row matched).
    // A hook that returns true has answered the call: the handler's code
    // does not run. One hook at a time; an empty one removes it.
    using DelegateHook = std::function<bool(uint32_t handler, uint32_t object, PPCContext& ctx, uint8_t* base)>;
    void OnDelegate(DelegateHook hook) { delegate_hook_ = std::move(hook); }

    // Ticks: Race::Tick with r3 = kResult and r4 = the mode, n times (or
    // until a tick asks for a mode change); returns the result's mode, or 0.
    uint32_t Tick(uint32_t n = 1);
    bool ChangeAsked() const { return Read<uint8_t>(kResult + race_tasks::kResultChange) != 0; }
    uint32_t NextMode() const { return Read<uint32_t>(kResult + race_tasks::kResultMode); }
    // Render-only passes: deliver only the draw message, k times.
    void RenderOnly(uint32_t k);

    // A recording fake, traced with r3..r5 and f1, then its behaviour. Fake
    // binds it at a function's address both for indirect calls and as the
    // body (so direct calls of an unbuilt function, and of a built one the
    // suite lists as a stand-in, reach it; two of the 64 fake slots);
    // FakeBody binds the body only; NewFake binds one at a fresh address for
    // indirect calls (class slots, handlers).
    void Fake(uint32_t address, std::string name, FakeCallees::Behaviour behaviour = {});
    void FakeBody(uint32_t address, std::string name, FakeCallees::Behaviour behaviour = {});
    uint32_t NewFake(std::string name, FakeCallees::Behaviour behaviour = {});

    // The trace, and its parts as plain lists.
    const std::vector<Event>& Trace() const { return trace_; }
    void ClearTrace() { trace_.clear(); }
    std::vector<uint32_t> DeliveredIds() const;
    std::vector<std::string> CallNames() const;
    // The traced calls of one fake, as {r3, r4, r5}, in order.
    std::vector<std::array<uint32_t, 3>> CallsOf(const std::string& name) const;
    // The ids of the messages waiting in the mode's queue, oldest first.
    std::vector<uint32_t> Queued() const;
    // Notes the nine tables' state changes since the last look.
    void NoteStates();

    // Runs a function from a fresh context (lr = race::kReturnAddress).
    PPCContext Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const;

    GuestImage image_;
    FakeCallees fakes_{image_};

private:
    uint32_t Allocate(uint32_t size);
    void BindDelegateClasses();
    FakeCallees::Behaviour Traced(std::string name, FakeCallees::Behaviour behaviour);
    void StepFades();
    void TraceDelivered(uint32_t head);

    uint32_t mode_ = 0;
    uint32_t next_block_ = kModeHeap;
    uint32_t next_fake_ = kFakeCode;
    uint32_t seen_states_[race_tasks::kModuleCount]{};
    bool fades_modelled_ = false;
    std::vector<Event> trace_;
    DelegateHook delegate_hook_;
};

// The modules' names in task-list order (for traces and case names).
const char* ModuleName(uint32_t index);

}  // namespace test_support::race_world
