#include "whole_race_input/scripted_pad_world.h"

#include "action_mappers/flags.h"
#include "debug/pause_menu_log_pass.h"
#include "hooks/heap_setup.h"
#include "input/flags.h"
#include "input/gamepads.h"
#include "input/input_manager.h"
#include "input/pads.h"
#include "input_hooks/flags.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "qel_pch.h"
#include "racer_controllers/flags.h"
#include "records/action_mapper.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/pad_input_layer.h"
#include "support/ptr_list_fakes.h"
#include "support/race_image.h"

namespace scripted_pad_test {
namespace {

namespace am = action_mappers;
namespace rd = race_data;
namespace rf = race_flow;
namespace rfi = test_support::race_flow;
namespace race = test_support::race;
using test_support::kScratch;

constexpr uint32_t kPlayerVehicle = 2;
constexpr uint32_t kVehicleSpeed = 48;  // f32, m/s
constexpr uint32_t kArenaNext = kScratch + 0x0FFF0;
constexpr uint32_t kArena = kScratch + 0x10000;
constexpr uint32_t kRegisterMessage = 0x82FF0100;
constexpr uint32_t kRegisterUpdate = 0x82FF0200;
constexpr uint32_t kHeapHandle = 0x00C0FFEE;

// Kept outside the class because the query is a plain function pointer with no world to ask.
bool render_only = false;
bool RenderOnly() { return render_only; }

// A bump allocator that never frees. The size is rounded up to 16 and 16 more are added: 12 bytes
// advance the next address by 32, and a zero size still advances it by 16, so blocks stay
// distinct.
void ArenaNew(PPCContext& ctx, uint8_t* base) {
    const uint32_t size = static_cast<uint32_t>(ctx.r3);
    const uint32_t block = guest::load_be<uint32_t>(base, kArenaNext);
    guest::store_be<uint32_t>(base, kArenaNext, block + ((size + 15) & ~15u) + 16);
    ctx.r3 = block;
}

// Works on a copy of the context, since ArenaNew overwrites r3 and the list function calling this
// still needs its own registers.
uint32_t NewNode(PPCContext& ctx, uint8_t* base) {
    PPCContext call = ctx;
    call.r3 = 12;
    ArenaNew(call, base);
    return static_cast<uint32_t>(call.r3);
}

rfi::RaceFlowOptions Options() {
    return {.constants = test_support::physics::ConstantSet::kPlausible,
            .racers = {{.vehicle = kPlayerVehicle, .car_entry = 0, .vehicle_flags = rf::vehicle::kFirstPlayer}}};
}

}  // namespace

// Members initialise in the header's order: memory_ and fakes_ need image_ built first. The heap
// and by-tick switches stay on whatever native says.
ScriptedPadWorld::ScriptedPadWorld(bool native)
    : heap_(FLAGS_native_heap_storage_(), true),
      input_(FLAGS_native_input_storage_(), native),
      mappers_(FLAGS_native_action_mappers_storage_(), native),
      racers_(FLAGS_native_racer_controllers_storage_(), native),
      by_tick_(FLAGS_input_mappers_by_tick_storage_(), true),
      image_(rfi::MakeRaceFlowImage(Options())),
      memory_(kivo::memory::Memory::CreateOver(image_.base())),
      fakes_(image_),
      ai_(fakes_) {
    memory::testing::ResetHeap();
    render_only = false;
    debug::SetRenderOnlyPassQuery(&RenderOnly);

    image_.Write<uint32_t>(hooks::kProcessHeapHandle, kHeapHandle);
    // ArenaNew reads its next address from this word, so it is set before anything can allocate.
    image_.Write<uint32_t>(kArenaNext, kArena);
    fakes_.Bind(0x825A18D8, &test_support::ClearValuesInit);
    fakes_.Bind(0x825A6880, &ArenaNew);
    fakes_.BindBody(0x825A6880, &ArenaNew);
    fakes_.BindBody(0x820AD058, &test_support::PtrListConstruct<&NewNode>);
    fakes_.BindBody(0x82095958, &test_support::PtrListInsert<&NewNode>);

    // The player's racer ready to be driven.
    image_.Write<uint32_t>(race::CarEntry(0) + rd::car_entry::kFlags, rd::racer_flags::kFirstPlayer);
    image_.Write<uint32_t>(race::CarEntry(0) + rd::car_entry::kWord3892, 1);
    image_.Write<uint8_t>(rfi::Vehicle(kPlayerVehicle) + rf::vehicle::kStarted, 1);

    // The input manager where the owner hands it out, then the mappers.
    test_support::pad_input::Start(image_, fakes_,
                                   {.owner = rfi::kInputOwner,
                                    .manager = rfi::kInputManager,
                                    .records = kScratch + 0x100,
                                    .owner_fake = rfi::kOwnerManagerFake,
                                    .register_message = kRegisterMessage,
                                    .register_update = kRegisterUpdate});
}

// This body runs before members are destroyed, so the heap is reset while memory_ and the image
// still exist.
ScriptedPadWorld::~ScriptedPadWorld() {
    debug::SetRenderOnlyPassQuery(nullptr);
    memory::testing::ResetHeap();
}

void ScriptedPadWorld::RunInputAndMappers() { test_support::pad_input::Update(image_, rfi::kInputManager); }

// Input goes first so the racing state sees this tick's press, not the previous one's.
void ScriptedPadWorld::LogicPass() {
    render_only = false;
    RunInputAndMappers();
    race::Call(image_, &sub_821609E0, {rfi::kModule, rfi::kQueue});  // RaceFlow::OnState23, the racing state
}

void ScriptedPadWorld::RenderOnlyPass() {
    render_only = true;
    RunInputAndMappers();
    render_only = false;
}

// Steering is stored as 16 bits and reinterpreted as signed: 0xFFFF reads as -1.
CarInput ScriptedPadWorld::Input() const {
    const uint32_t at = race::CarInput(kPlayerVehicle);
    return {image_.Read<uint32_t>(at + rd::car_input::kBits), image_.Read<uint16_t>(at + rd::car_input::kThrottle),
            image_.Read<uint16_t>(at + rd::car_input::kBrake),
            static_cast<int16_t>(image_.Read<uint16_t>(at + rd::car_input::kSteering))};
}

void ScriptedPadWorld::SetSpeed(float metres_per_second) const {
    image_.Write<float>(rfi::Vehicle(kPlayerVehicle) + kVehicleSpeed, metres_per_second);
}

std::array<uint8_t, 20> ScriptedPadWorld::CarInputBytes() const {
    return rfi::InputAt(image_, race::CarInput(kPlayerVehicle));
}

uint32_t ScriptedPadWorld::Manager() const { return rfi::kInputManager; }

}  // namespace scripted_pad_test
