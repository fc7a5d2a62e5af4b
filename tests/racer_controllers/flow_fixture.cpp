/*
 * Builds a guest race whose flow module can be driven by messages, and gives tests access to its
 * state and car inputs. The module's table is constructed, filled by the builder and listed with
 * the message record, in that order; after that a posted message waits in the queue until a pump
 * carries it through the delegate fakes to a handler. FlowRace performs these steps and the first
 * tick in its constructor, so a test starts with the car inputs already created.
 */
#include "flow_fixture.h"

#include <utility>

#include "guest/indirect_call.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "support/race_image.h"

namespace flow_test {
namespace {

namespace gc = ::game_core;
namespace rf = ::race_flow;
using test_support::race_flow::kMessages;
using test_support::race_flow::kModule;
using test_support::race_flow::kQueue;

}  // namespace

// The pointer `calls` is kept by the bound fake, so the vector must live as long as messages are
// pumped.
void PrepareModule(const GuestImage& image, FakeCallees& fakes, std::vector<HandlerCall>* calls) {
    for (uint32_t at = 0; at < rf::module::kSize; at += 4) image.Write<uint32_t>(kModule + at, kStaleWord);
    test_support::race::Call(image, &sub_82108160, {kModule});  // MessageHandlers::MessageHandlers

    image.Write<uint32_t>(gc::table_delegate::kMemberFunctionClass + 4 * gc::table_delegate::kSlotInvoke,
                          kMemberInvokeFake);
    image.Write<uint32_t>(gc::table_delegate::kEmptyClass + 4 * gc::table_delegate::kSlotInvoke, kEmptyInvokeFake);
    // Stands between pump and handler. The handler address is read before r3 is overwritten, since
    // r3 is the only way to the delegate, and the call is recorded before the handler runs, with
    // the pump's r1 still in place.
    fakes.Bind(kMemberInvokeFake, [calls](PPCContext& ctx, uint8_t* base) {
        const uint32_t delegate = static_cast<uint32_t>(ctx.r3);
        const uint32_t handler = guest::load_be<uint32_t>(base, delegate + gc::table_delegate::kFunction);
        if (calls) calls->push_back({handler, static_cast<uint32_t>(ctx.r1)});
        ctx.r3 = guest::load_be<uint32_t>(base, delegate + gc::table_delegate::kObject);
        guest::CallIndirect(ctx, base, handler);
    });
    fakes.Bind(kEmptyInvokeFake);

    // The handlers the table binds, where the program's function table puts
    // them: each address reaches its callable name (the override, where the
    // handler has one).
    const std::pair<uint32_t, PPCFunc*> handlers[] = {
        {0x8215F728u, &sub_8215F728}, {0x8215F5E8u, &sub_8215F5E8}, {0x8215FC28u, &sub_8215FC28},
        {0x82160940u, &sub_82160940}, {0x8215FC30u, &sub_8215FC30}, {0x8215FB90u, &sub_8215FB90},
        {0x82160948u, &sub_82160948}, {0x821609E0u, &sub_821609E0}, {0x8215F7B0u, &sub_8215F7B0},
        {0x8215FC38u, &sub_8215FC38}, {0x82106540u, &sub_82106540},
    };
    // The indirect call in the fake above finds its target through this table, so a handler newly
    // bound by the module needs an entry here too.
    for (const auto& [address, function] : handlers) image.PlaceInLookupTable(address, function);
}

void RegisterModule(const GuestImage& image) { test_support::race::Call(image, &sub_82160AE0, {kModule}); }

void ListModule(const GuestImage& image) { gc::RegisterTable(image.base(), kMessages, kModule); }

// Only queues the message; no handler runs until Pump.
void Post(const GuestImage& image, uint32_t id) { gc::PostMessage(image.base(), kQueue, id, 0, 0); }

void Pump(const GuestImage& image) { test_support::race::Call(image, &sub_821062E8, {kQueue}); }

uint32_t ModuleState(const GuestImage& image) { return image.Read<uint32_t>(kModule + rf::module::kState); }

// Writes the state word directly, so no handler runs for the change itself.
void SetModuleState(const GuestImage& image, uint32_t state) {
    image.Write<uint32_t>(kModule + rf::module::kState, state);
}

// The pad lambda captures `this` and looks at pad_words on each read, so a test may set or change
// the answers after construction, but the object must stay at its address. The heap switch is a
// member so that it is already off when the constructor body ticks and the car inputs are
// allocated.
FlowRace::FlowRace(const RaceFlowOptions& options)
    : image(test_support::race_flow::MakeRaceFlowImage(options)),
      fakes(image),
      arena(fakes),
      ai(fakes),
      pads(fakes, image,
           [this](uint32_t pad, uint32_t action, uint32_t slot) { return pad_words ? pad_words(pad, action, slot) : 0; }),
      native_heap_(FLAGS_native_heap_storage_(), false) {
    // The race data's car entries of the racers: the players' marked as
    // theirs, none held (racer flags without 0x400).
    for (const auto& racer : options.racers)
        image.Write<uint32_t>(test_support::race::CarEntry(racer.car_entry) + ::race_data::car_entry::kFlags,
                              racer.vehicle_flags);
    // The order matters: the builder needs a constructed table, and the tick reaches OnSetUp only
    // once the table is filled and listed.
    PrepareModule(image, fakes, &handler_calls);
    RegisterModule(image);
    ListModule(image);
    Tick();
}

void FlowRace::Send(uint32_t id) {
    Post(image, id);
    Pump(image);
}

// The table holds 32-bit guest addresses, so slot 2 is read at offset 8.
uint32_t FlowRace::InputRecord(uint32_t k) const {
    return image.Read<uint32_t>(::race_data::kCarInputTable + 4 * k);
}

// Returns copies, so a snapshot taken before a message can be compared with one taken after it.
std::array<std::array<uint8_t, 20>, 7> FlowRace::Inputs() const {
    std::array<std::array<uint8_t, 20>, 7> inputs{};
    for (uint32_t k = 0; k < inputs.size(); ++k) inputs[k] = test_support::race_flow::InputAt(image, InputRecord(k));
    return inputs;
}

}  // namespace flow_test
