/*
 * Builds a guest image in which the race start module's own handlers run while the functions they
 * ask about loading are faked. The constructor fills the module, places the handlers by address
 * and binds the fakes, whose answers come from the shared world fields. A test calls Register
 * before sending messages, since that sets up the module and the task list. Send then copies the
 * world into guest memory, posts one message, pumps it and returns the handlers that ran.
 */
#include "start_fixture.h"

#include <gtest/gtest.h>

#include <utility>

#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "qel_pch.h"
#include "records/data_tables.h"
#include "records/message_tables.h"
#include "support/race_image.h"

namespace start_test {
namespace {

namespace gc = ::game_core;
namespace cal = ::race_start::callee;

// Guest values are 32 bits wide, so the upper half of the register is dropped.
uint32_t R3(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r3); }

}  // namespace

StartModule::StartModule(ConstantSet set)
    : race({.constants = set}), image(race.image_), fakes(race.fakes_), set(set) {
    // Filling with 0xFFFFFFFF keeps a field that was never set from passing as a zero; the entry
    // count and the state are left as the image has them.
    for (uint32_t at = 0; at < race_start::kSize; at += 4) {
        if (at == race_start::module::kEntryCount || at == race_start::module::kState) continue;
        image.Write<uint32_t>(kModule + at, 0xFFFFFFFFu);
    }

    EXPECT_EQ(race.At(race_tasks::kRaceStart), kModule);
    // Every delegate the pump reaches is noted, with the module's state and
    // the object as it ran; the handler's code then runs.
    race.OnDelegate([this](uint32_t handler, uint32_t object, PPCContext&, uint8_t*) {
        // The state is read before the handler runs, so a handler that moves the module from state
        // 1 to 2 is listed with 1.
        calls_.push_back({handler, State(), object});
        return false;
    });
    const std::pair<uint32_t, PPCFunc*> handlers[] = {
        {race_start::fn::kOnLoaded, &sub_82150DD0},     {race_start::fn::kOnBegin, &sub_82150DE0},
        {race_start::fn::kUpdateBegin, &sub_82151408},  {race_start::fn::kUpdateLoading, &sub_821514A0},
        {race_start::fn::kUpdateFadeOut, &sub_821515A0}, {race_start::fn::kUpdateRestart, &sub_82151698},
        {race_start::fn::kUpdateRelease, &sub_821516F0}, {race_tasks::fn::kNothing, &sub_82106540},
    };
    // The pump calls handlers by guest address, so each address has to lead to its function.
    for (const auto& [address, function] : handlers) image.PlaceInLookupTable(address, function);

    // The world.
    image.Write<uint32_t>(race_tasks::kScenery, kSceneryObject);
    image.Write<uint32_t>(race_tasks::kDataTables, kDataTablesObject);
    image.Write<uint32_t>(race_tasks::kSceneRecord, kSceneRecordObject);
    // The fakes hold this and read world when called, so a test can change an answer between
    // messages, but the fixture must stay at one address while they are bound.
    fakes.BindBody(cal::kSceneryIsLoaded, [this](PPCContext& ctx, uint8_t*) {
        callee_trace.push_back(cal::kSceneryIsLoaded);
        EXPECT_EQ(R3(ctx), kSceneryObject);
        ctx.r3 = world.scenery_loaded ? 1 : 0;
    });
    fakes.BindBody(cal::kTextIsLoaded, [this](PPCContext& ctx, uint8_t*) {
        callee_trace.push_back(cal::kTextIsLoaded);
        EXPECT_EQ(R3(ctx), kRaceUiObject);
        ctx.r3 = world.text_loaded ? 1 : 0;
    });
    fakes.BindBody(cal::kArchiveQueueCount, [this](PPCContext& ctx, uint8_t*) {
        callee_trace.push_back(cal::kArchiveQueueCount);
        ctx.r3 = world.archive_queued;
    });
    fakes.BindBody(cal::kScenePoolsUpdateB, [this](PPCContext& ctx, uint8_t*) {
        callee_trace.push_back(cal::kScenePoolsUpdateB);
        EXPECT_EQ(R3(ctx), kSceneRecordObject);
        ctx.r3 = world.pools_b;
    });
    fakes.BindBody(cal::kSceneRelease, [this](PPCContext&, uint8_t*) { callee_trace.push_back(cal::kSceneRelease); });
    WriteWorld();
}

// These three conditions are read from guest memory and not through a fake, so a change to world
// has no effect on them until this runs.
void StartModule::WriteWorld() const {
    image.Write<uint32_t>(race_tasks::kLoadStateA, world.load_state_a);
    image.Write<uint32_t>(race_tasks::kLoadStateB, world.load_state_b);
    image.Write<uint32_t>(kDataTablesObject + ::data_tables::kPending, world.tables_loading);
}

void StartModule::Register() {
    test_support::race::Call(image, &sub_821517D8, {kModule});
    // Filled only while the table is empty, so calling Register again does not fill it twice.
    if (image.Read<uint32_t>(race.Interface() + gc::game_messages::kTableCount) == 0) race.FillTaskList();
}

std::vector<HandlerCall> StartModule::Send(uint32_t id) {
    // Carries over whatever the test changed in world since the last message.
    WriteWorld();
    // The result covers this message alone; callee_trace is not cleared here and keeps growing.
    calls_.clear();
    race.Post(id);
    race.Pump();
    return calls_;
}

uint32_t StartModule::Pending() const {
    return image.Read<uint32_t>(race.Messages() + gc::game_messages::kQueuePending);
}

uint32_t StartModule::State() const { return Word(race_start::module::kState); }
void StartModule::SetState(uint32_t state) const { SetWord(race_start::module::kState, state); }

// The falling counter goes to the overlay's A word and the rising one to its B word; both are set
// together so neither keeps an earlier value.
void StartModule::SetFadeCounters(uint32_t falling, uint32_t rising) const {
    image.Write<uint32_t>(race_tasks::kOverlay0FadeA, falling);
    image.Write<uint32_t>(race_tasks::kOverlay0FadeB, rising);
}

}  // namespace start_test
