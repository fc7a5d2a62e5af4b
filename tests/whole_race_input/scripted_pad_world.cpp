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
constexpr uint32_t kCreator = kScratch + 0x100;  // the manager's creator: +0 its registry, +4 its word
constexpr uint32_t kRegistry = kScratch + 0x200;
constexpr uint32_t kRegistryTable = kScratch + 0x300;
constexpr uint32_t kRegisterMessage = 0x82FF0100;
constexpr uint32_t kRegisterUpdate = 0x82FF0200;
constexpr uint32_t kHeapHandle = 0x00C0FFEE;
constexpr uint32_t kConfiguration = 1;

// The player's pad controls (save slot 0, player 0): steering from the left
// stick's pair (control 18), the throttle from the right trigger (14), the
// brake from the left trigger (13); every other slot unassigned.
constexpr uint32_t kSteeringControl = 18;
constexpr uint32_t kThrottleControl = 14;
constexpr uint32_t kBrakeControl = 13;

bool render_only = false;
bool RenderOnly() { return render_only; }

void ArenaNew(PPCContext& ctx, uint8_t* base) {
    const uint32_t size = static_cast<uint32_t>(ctx.r3);
    const uint32_t block = guest::load_be<uint32_t>(base, kArenaNext);
    guest::store_be<uint32_t>(base, kArenaNext, block + ((size + 15) & ~15u) + 16);
    ctx.r3 = block;
}

uint32_t NewNode(PPCContext& ctx, uint8_t* base) {
    PPCContext call = ctx;
    call.r3 = 12;
    ArenaNew(call, base);
    return static_cast<uint32_t>(call.r3);
}

// The title's tables of virtual operations that the path goes through, and
// where the program's function table puts each function.
void WriteTables(const GuestImage& image) {
    struct Slot {
        uint32_t table_word, function;
        PPCFunc* host;
    };
    const Slot slots[] = {
        // The manager's accessors and listener operations.
        {0x82000F48 + 8, 0x82098CD0, &sub_82098CD0},
        {0x82000F48 + 12, 0x82099430, &sub_82099430},
        {0x82000F48 + 16, 0x82099048, &sub_82099048},
        {0x82000F48 + 4 * rf::pads::kManagerPadSlot, 0x82098FE0, &sub_82098FE0},
        // The pads' values operations and the processor's update.
        {input::kLogicalPadTable + 4, input::kLogicalPadValuesFunction, &sub_82591B30},
        {input::kPhysicalPadTable + 4, input::kPhysicalPadValuesFunction, &sub_820988B8},
        {0x8206C0C4 + 4, 0x82592188, &sub_82592188},
        // The repeat's and the curve's reset and update.
        {am::kRepeatTable, am::kRepeatResetFunction, &sub_8243DC88},
        {am::kRepeatTable + 4, 0x8210B568, &sub_8210B568},
        {am::kCurveTable, am::kCurveResetFunction, &sub_82106540},
        {am::kCurveTable + 4, 0x8210B5B8, &sub_8210B5B8},
        // The mapper's setters and the four reads the pad read makes.
        {am::kMapperTable + 4 * am::kSlotSetThreshold, 0x8210B698, &sub_8210B698},
        {am::kMapperTable + 4 * am::kSlotSetRepeat, 0x8210BDF0, &sub_8210BDF0},
        {am::kMapperTable + 4 * am::kSlotSetCurve, 0x8210BE30, &sub_8210BE30},
        {am::kMapperTable + rf::mapper_slot::kHeld, 0x8210BE70, &sub_8210BE70},
        {am::kMapperTable + rf::mapper_slot::kPressed, 0x8210BF40, &sub_8210BF40},
        {am::kMapperTable + rf::mapper_slot::kFired, 0x8210C010, &sub_8210C010},
        {am::kMapperTable + rf::mapper_slot::kAnalogRaw, 0x8210BA28, &sub_8210BA28},
    };
    for (const Slot& slot : slots) {
        image.Write<uint32_t>(slot.table_word, slot.function);
        image.PlaceInLookupTable(slot.function, slot.host);
    }
    image.PlaceInLookupTable(0x8210B6E8, &sub_8210B6E8);
}

// Configuration 1: a button is on above half its travel and off below a
// quarter, no lockout, repeats after 20 ticks every 3, curves that pass the
// value through.
void WriteConfiguration(const GuestImage& image) {
    const uint32_t r = am::kConfigTable + am::kConfigSize * kConfiguration;
    image.Write<float>(r + am::kConfigOn, 0.5f);
    image.Write<float>(r + am::kConfigOff, 0.25f);
    image.Write<uint32_t>(r + am::kConfigLockout, 0);
    image.Write<uint32_t>(r + am::kConfigDelay, 20);
    image.Write<uint32_t>(r + am::kConfigPeriod, 3);
    image.Write<float>(r + am::kConfigCentre, 0.0f);
    image.Write<float>(r + am::kConfigDeadZone, 0.0f);
    image.Write<float>(r + am::kConfigSaturation, 1.0f);
}

void WriteControls(const GuestImage& image) {
    const uint32_t slots = race::kSaveSlot0 + rf::save_controls::kControls;
    for (uint32_t n = 0; n < rf::save_controls::kLastControl; ++n) image.Write<uint32_t>(slots + 4 * n, 0);
    image.Write<uint32_t>(slots + 4 * rf::pad_slot::kSteering, kSteeringControl);
    image.Write<uint32_t>(slots + 4 * rf::pad_slot::kThrottle, kThrottleControl);
    image.Write<uint32_t>(slots + 4 * rf::pad_slot::kBrake, kBrakeControl);
}

rfi::RaceFlowOptions Options() {
    return {.constants = test_support::physics::ConstantSet::kPlausible,
            .racers = {{.vehicle = kPlayerVehicle, .car_entry = 0, .vehicle_flags = rf::vehicle::kFirstPlayer}}};
}

}  // namespace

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

    // The gamepad reader over one virtual controller in slot 0.
    EXPECT_TRUE(SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
    pad_ = std::make_unique<input::testing_support::VirtualPad>();
    Start();
    Pump();

    image_.Write<uint32_t>(hooks::kProcessHeapHandle, kHeapHandle);
    image_.Write<uint32_t>(kArenaNext, kArena);
    WriteTables(image_);
    WriteConfiguration(image_);
    WriteControls(image_);
    image_.Write<uint32_t>(kCreator, kRegistry);
    image_.Write<uint32_t>(kCreator + 4, 0x5EED1234);
    image_.Write<uint32_t>(kRegistry, kRegistryTable);
    image_.Write<uint32_t>(kRegistryTable + 4, kRegisterMessage);
    image_.Write<uint32_t>(kRegistryTable + 8, kRegisterUpdate);
    fakes_.Bind(kRegisterMessage);
    fakes_.Bind(kRegisterUpdate);
    fakes_.Bind(rfi::kOwnerManagerFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = rfi::kInputManager; });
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
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = rfi::kInputManager;
    ctx.r4 = kCreator;
    sub_820991E0(ctx, image_.base());
    ctx = test_support::MakeContext();
    ctx.r3 = rfi::kInputOwner;
    ctx.r4 = kConfiguration;
    sub_8209F430(ctx, image_.base());
    EXPECT_NE(image_.Read<uint32_t>(am::kClientListWord), 0u) << "the mappers' client list";
}

ScriptedPadWorld::~ScriptedPadWorld() {
    debug::SetRenderOnlyPassQuery(nullptr);
    input::Gamepads_Stop();
    RunJobs();
    pad_.reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    memory::testing::ResetHeap();
}

void ScriptedPadWorld::Pump() {
    SDL_PumpEvents();
    RunJobs();
}

void ScriptedPadWorld::RunInputAndMappers() {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = rfi::kInputManager;
    sub_820990F0(ctx, image_.base());  // Input::Update through its override
    ctx = test_support::MakeContext();
    ctx.r3 = image_.Read<uint32_t>(am::kClientListWord);
    sub_8210B018(ctx, image_.base());  // ActionMappers::Update
}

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
