#include "support/pad_input_layer.h"

#include <gtest/gtest.h>

#include "input/pads.h"
#include "qel_pch.h"
#include "records/action_mapper.h"
#include "records/race_flow.h"
#include "support/race_image.h"

namespace test_support::pad_input {
namespace {

namespace am = action_mappers;
namespace rf = race_flow;
namespace race = test_support::race;

constexpr uint32_t kOwnerManagerSlot = 9;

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

// The configuration: a button is on above half its travel and off below a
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

}  // namespace

void WriteTitleData(const GuestImage& image) {
    WriteTables(image);
    WriteConfiguration(image);
}

void Start(const GuestImage& image, FakeCallees& fakes, const Place& place) {
    WriteTitleData(image);
    WriteControls(image);
    // The owner hands out the manager.
    image.Write<uint32_t>(am::kOwnerWord, place.owner);
    image.Write<uint32_t>(place.owner, place.owner + 0x100);
    image.Write<uint32_t>(place.owner + 0x100 + 4 * kOwnerManagerSlot, place.owner_fake);
    const uint32_t manager = place.manager;
    fakes.Bind(place.owner_fake, [manager](PPCContext& ctx, uint8_t*) { ctx.r3 = manager; });
    // The manager's creator: +0 its registry, +4 its word.
    const uint32_t creator = place.records, registry = place.records + 0x100, table = place.records + 0x200;
    image.Write<uint32_t>(creator, registry);
    image.Write<uint32_t>(creator + 4, 0x5EED1234);
    image.Write<uint32_t>(registry, table);
    image.Write<uint32_t>(table + 4, place.register_message);
    image.Write<uint32_t>(table + 8, place.register_update);
    fakes.Bind(place.register_message);
    fakes.Bind(place.register_update);

    PPCContext ctx = MakeContext();
    ctx.r3 = place.manager;
    ctx.r4 = creator;
    sub_820991E0(ctx, image.base());  // the input manager's constructor
    ctx = MakeContext();
    ctx.r3 = place.owner;
    ctx.r4 = kConfiguration;
    sub_8209F430(ctx, image.base());  // ActionMappers::Init
    EXPECT_NE(image.Read<uint32_t>(am::kClientListWord), 0u) << "the mappers' client list";
}

void Update(const GuestImage& image, uint32_t manager) {
    PPCContext ctx = MakeContext();
    ctx.r3 = manager;
    sub_820990F0(ctx, image.base());  // Input::Update through its override
    ctx = MakeContext();
    ctx.r3 = image.Read<uint32_t>(am::kClientListWord);
    sub_8210B018(ctx, image.base());  // ActionMappers::Update
}

}  // namespace test_support::pad_input
