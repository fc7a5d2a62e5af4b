// The race flow module as the race builds it: the race flow image with the
// module's handler table constructed, RaceFlow::Register run on it and the
// module registered with the image's message record, so that messages
// posted to the queue reach the flow's handlers through the title's
// GameMessages::Pump. The two delegate classes the table's entries use are
// answered by fakes: the member-function class calls its function with
// r3 = the bound object (r4, the queue, as the pump set it), the empty
// class does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/fake_callees.h"
#include "support/race_flow_image.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"

namespace flow_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::race_flow::RaceFlowOptions;

// The fakes of the delegate classes' invoke slots.
inline constexpr uint32_t kMemberInvokeFake = 0x82F03000u;
inline constexpr uint32_t kEmptyInvokeFake = 0x82F03010u;

// Words the module's table holds before its construction: every one is
// written by the construction or the builder, or is left unread.
inline constexpr uint32_t kStaleWord = 0xA5A5A5A5u;

// One call of a handler through the member-function delegate: the handler's
// guest address and the r1 it was entered with.
struct HandlerCall {
    uint32_t handler;
    uint32_t r1;
    bool operator==(const HandlerCall&) const = default;
};

// The module's handler table constructed (over stale words) and the
// delegate classes bound; the builder not yet run. Each handler the
// member-function class calls is added to `calls` when it is given.
void PrepareModule(const GuestImage& image, FakeCallees& fakes, std::vector<HandlerCall>* calls = nullptr);

// RaceFlow::Register(module), translated, from a fresh context.
void RegisterModule(const GuestImage& image);

// The module's table registered with the image's message record.
void ListModule(const GuestImage& image);

// Posts {id, 0, 0} to the queue.
void Post(const GuestImage& image, uint32_t id);
// GameMessages::Pump on the queue, from a fresh context.
void Pump(const GuestImage& image);

uint32_t ModuleState(const GuestImage& image);
void SetModuleState(const GuestImage& image, uint32_t state);

// A race as the flow meets it: the image with its module built and listed,
// the title's heap (RaceArena), the AI drivers' and the pads' fakes, and
// the racers' car entries with their player bits and none held, and
// the first tick run (state 1: RaceFlow::OnSetUp creates the car inputs
// from the arena and the module moves to state 3). The native heap layer is
// off, so the car inputs are the arena's blocks under either form. The pads
// answer through `pad_words` (nothing pressed while it is empty).
class FlowRace {
public:
    explicit FlowRace(const RaceFlowOptions& options);

    // Posts {id, 0, 0} and pumps.
    void Send(uint32_t id);
    void Tick() { Send(0); }

    uint32_t State() const { return ModuleState(image); }
    // The car input record of table slot k, and its 20 bytes.
    uint32_t InputRecord(uint32_t k) const;
    std::array<std::array<uint8_t, 20>, 7> Inputs() const;

    GuestImage image;
    FakeCallees fakes;
    test_support::race::RaceArena arena;
    test_support::race_flow::FakeAi ai;
    test_support::race_flow::FakePads::WordAnswer pad_words;
    test_support::race_flow::FakePads pads;
    // Every handler the pump reached, in order.
    std::vector<HandlerCall> handler_calls;

private:
    test_support::ScopedSwitch native_heap_;
};

}  // namespace flow_test
