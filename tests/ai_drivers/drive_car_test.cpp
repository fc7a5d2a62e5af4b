// DriveCar and the idle update through their overrides, off against on,
// every word, r3, f1, the flush bits and the stack compared: the hand-over
// of AiDriver::Update over latched x driving x start mode; no driver table
// and no vehicle writing nothing below 0x1000, a missing vehicle's flag word
// taken as 0; the vehicle's start and player bytes; a record whose span
// leaves its region declining, and the overrides then running the translated
// functions; the idle update's neutral outputs and its mode reset; and the
// two hooks behaving as the overrides.
#include <gtest/gtest.h>

#include <bit>

#include "ai_drivers/drive.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/path_calls.h"
#include "ai_drivers/pedals.h"
#include "ai_drivers/flags.h"
#include "drive_fixture.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"
#include "guest/trampoline.h"
#include "hooks/ai_driver_hooks.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace ai_drivers_drive_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ci = ai_drivers::car_input;
using test_support::ScopedSwitch;

constexpr uint32_t kHandedOverSpeed = 0x82008948u;  // the fixed target speed ResetControl sets
constexpr uint32_t kMarkerSpeed = 0x42C80000u;      // 100.0: no hand-over ran

std::vector<uint32_t> LowWrites(const test_support::GuestImage& before, const test_support::GuestImage& after) {
    return test_support::ChangedAddresses(before, after, 16, [](uint32_t a) { return a < 0x1000u; });
}

struct HandOverCase {
    bool latched, driving;
    uint32_t mode;
};

// With the latch clear, or the mode equal to the driving bit: ResetControl
// for a non-zero mode, StartRace for 0; otherwise neither.
TEST(HandOver, FollowsTheLatchTheDrivingBitAndTheStartMode) {
    for (const bool latched : {false, true})
        for (const bool driving : {false, true})
            for (const uint32_t mode : {0u, 1u, 2u}) {
                SCOPED_TRACE(testing::Message() << "latched " << latched << ", driving " << driving << ", mode " << mode);
                DriveWorld world;
                const uint32_t d = world.driver();
                uint32_t flags = world.Word(d + dr::kFlags) & ~(dr::kLatched | dr::kDriving);
                flags |= (latched ? dr::kLatched : 0) | (driving ? dr::kDriving : 0);
                world.SetWord(d + dr::kFlags, flags);
                world.SetWord(d + dr::kFixedTargetSpeed, kMarkerSpeed);
                const PPCContext ctx = world.DriveCarContext(mode);
                const auto outcome = DriveCarForms(world.image(), ctx);
                ExpectNoDifferences(outcome);
                EXPECT_EQ(outcome.native.r3, ctx.r3);
                EXPECT_EQ(outcome.translated.r3, ctx.r3);
                test_support::GuestImage after = world.image().Clone();
                PPCContext run = ctx;
                {
                    ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
                    sub_8215F678(run, after.base());
                }
                const uint32_t left = after.Read<uint32_t>(d + dr::kFlags);
                const uint32_t speed = after.Read<uint32_t>(d + dr::kFixedTargetSpeed);
                const bool hands_over = !latched || mode == (driving ? 1u : 0u);
                if (!hands_over) {
                    EXPECT_EQ(left & (dr::kLatched | dr::kDriving), flags & (dr::kLatched | dr::kDriving));
                    EXPECT_EQ(speed, kMarkerSpeed);
                } else if (mode != 0) {  // ResetControl: latched, not driving, the handed-over speed
                    EXPECT_EQ(left & (dr::kLatched | dr::kDriving), dr::kLatched);
                    EXPECT_EQ(speed, world.Word(kHandedOverSpeed));
                } else {  // StartRace: driving, latched (an AI car)
                    EXPECT_EQ(left & (dr::kLatched | dr::kDriving), dr::kLatched | dr::kDriving);
                    EXPECT_NE(speed, kMarkerSpeed);
                }
                // The path and the drive ran in every case.
                EXPECT_EQ(after.Read<uint8_t>(world.input() + ci::kControlByte), 2);
            }
}

// The drive below Update's frame: with the hand-over calling nothing and the
// path update stopping at once (no lane), the drive tree's words and DriveCar's
// slot and mode words are compared with only the frames' own saves masked,
// on the entries the warm-up ticks left.
TEST(DriveCar, TheDriveRunsBelowUpdateWithEveryFrameWordCompared) {
    for (const ConstantSet set : {ConstantSet::kScrambled, ConstantSet::kPlausible}) {
        SCOPED_TRACE(set == ConstantSet::kScrambled ? "scrambled" : "plausible");
        DriveWorld world({.set = set});
        const uint32_t d = world.driver();
        world.SetWord(d + dr::kFlags, world.Word(d + dr::kFlags) | dr::kLatched | dr::kDriving);
        world.image().Write<int16_t>(d + dr::kLane, -1);
        const PPCContext ctx = world.DriveCarContext(0);
        const auto outcome = DriveCarForms(world.image(), ctx, DriveCarFramesWithoutPathTree());
        ExpectNoDifferences(outcome);
        test_support::GuestImage after = world.image().Clone();
        PPCContext run = ctx;
        ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
        sub_8215F678(run, after.base());
        EXPECT_EQ(after.Read<uint32_t>(kEntryR1 - ai_drivers::frames::kDriveCar + 80), kSlot);
        EXPECT_EQ(after.Read<uint32_t>(kEntryR1 - ai_drivers::frames::kDriveCar + 84), 0u);
        // The pedals ran (their steer-eased word, 0 or 1, over the stack's pattern).
        const uint32_t drive_r1 = kEntryR1 - ai_drivers::frames::kDriveCar - ai_drivers::drive_frames::kDriverUpdate -
                                  ai_drivers::drive_frames::kDrive;
        EXPECT_LE(after.Read<uint32_t>(drive_r1 - ai_drivers::pedal_frames::kUpdatePedals + 80), 1u);
    }
}

TEST(DriveCar, WithoutADriverTableClearsTheInputAndWritesNothingBelow0x1000) {
    DriveWorld world;
    world.ai().RemoveDriverTable();
    for (uint32_t k = 0; k < 20; ++k) world.image().Write<uint8_t>(world.input() + k, static_cast<uint8_t>(0x31 + k));
    const PPCContext ctx = world.DriveCarContext(1);
    const auto outcome = DriveCarForms(world.image(), ctx);
    ExpectNoDifferences(outcome);
    EXPECT_EQ(outcome.native.f1, kEntryF1) << "no drive ran";
    test_support::GuestImage after = world.image().Clone();
    PPCContext run = ctx;
    {
        ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
        sub_8215F678(run, after.base());
    }
    EXPECT_TRUE(LowWrites(world.image(), after).empty());
    for (uint32_t k = 0; k < 17; ++k) EXPECT_EQ(after.Read<uint8_t>(world.input() + k), 0) << k;
    EXPECT_EQ(after.Read<uint8_t>(world.input() + ci::kControlByte), 2);
    EXPECT_EQ(after.Read<uint8_t>(world.input() + 18), 0x31 + 18);
    EXPECT_EQ(after.Read<uint8_t>(world.input() + 19), 0x31 + 19);
    // The vehicle's bytes are DriveCar's own writes before the table test.
    EXPECT_EQ(after.Read<uint8_t>(world.vehicle() + ai_drivers::vehicle::kStarted), 1);
}

TEST(DriveCar, WithoutAVehicleSkipsTheVehicleBytesAndWritesNothingBelow0x1000) {
    for (const bool latched : {false, true}) {
        SCOPED_TRACE(latched);
        DriveWorld world({.vehicle_table = false});
        const uint32_t d = world.driver();
        world.SetWord(d + dr::kFlags, (world.Word(d + dr::kFlags) & ~dr::kLatched) | (latched ? dr::kLatched : 0));
        const PPCContext ctx = world.DriveCarContext(0);
        ExpectNoDifferences(DriveCarForms(world.image(), ctx));
        test_support::GuestImage after = world.image().Clone();
        PPCContext run = ctx;
        {
            ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
            sub_8215F678(run, after.base());
        }
        EXPECT_TRUE(LowWrites(world.image(), after).empty());
    }
}

// Without a vehicle the drive takes the vehicle's flag word as 0 and reads
// no word for it: with 0x04000000 at guest 6148 (where a vehicle at 0 would
// keep its flag word) the car is not braked and has no handbrake, and the
// drive runs its normal path (the target speed, steering and pedals).
TEST(DriveCar, WithoutAVehicleTheFlagWordIsTakenAsZeroNotReadAtGuest6148) {
    for (const ConstantSet set : {ConstantSet::kScrambled, ConstantSet::kPlausible}) {
        SCOPED_TRACE(set == ConstantSet::kScrambled ? "scrambled" : "plausible");
        DriveWorld world({.set = set, .vehicle_table = false});
        const uint32_t d = world.driver();
        world.SetWord(d + dr::kFlags, world.Word(d + dr::kFlags) | dr::kLatched | dr::kDriving);
        world.SetWord(ai_drivers::vehicle::kFlagWord, 0x04000000u);
        world.SetFloat(d + dr::kTargetSpeed, 55.5f);
        const PPCContext ctx = world.DriveCarContext(0);
        ExpectNoDifferences(DriveCarForms(world.image(), ctx));
        test_support::GuestImage after = world.image().Clone();
        PPCContext run = ctx;
        {
            ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
            sub_8215F678(run, after.base());
        }
        const uint32_t in = world.input();
        EXPECT_EQ(after.Read<uint16_t>(in + ci::kHandbrake), 0) << "as the input's clear left it";
        EXPECT_NE(after.Read<uint16_t>(in + ci::kBrake), FieldOf(world.K(0x82000A30u) * world.K(ai_drivers::kInputScale)));
        EXPECT_NE(after.Read<float>(d + dr::kTargetSpeed), 55.5f) << "the target speed step ran";
        EXPECT_EQ(after.Read<uint8_t>(in + ci::kControlByte), 2);
    }
}

TEST(DriveCar, ALocalPlayersCarHasItsByteClearedAndTheStartByteSet) {
    // The start byte: 0 becomes 1, any other value stays.
    for (const uint32_t flag : {0x01u, 0x80u, 0x02u})
        for (const uint8_t started : {uint8_t{0}, uint8_t{7}}) {
            SCOPED_TRACE(testing::Message() << "flag " << flag << ", start byte " << int{started});
            DriveWorld world;
            world.SetWord(world.vehicle() + ai_drivers::vehicle::kFlagWord, flag);
            world.image().Write<uint8_t>(world.vehicle() + ai_drivers::vehicle::kPlayerByte, 9);
            world.image().Write<uint8_t>(world.vehicle() + ai_drivers::vehicle::kStarted, started);
            const PPCContext ctx = world.DriveCarContext(0);
            ExpectNoDifferences(DriveCarForms(world.image(), ctx));
            test_support::GuestImage after = world.image().Clone();
            PPCContext run = ctx;
            ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
            sub_8215F678(run, after.base());
            EXPECT_EQ(after.Read<uint8_t>(world.vehicle() + ai_drivers::vehicle::kPlayerByte), flag == 0x02u ? 9 : 0);
            EXPECT_EQ(after.Read<uint8_t>(world.vehicle() + ai_drivers::vehicle::kStarted), started == 0 ? 1 : started);
        }
}

// The span from record + 5676 crossing 0xA0000000, or starting above it:
// both natives decline and write nothing.
TEST(Declining, ARecordSpanOutsideOneRegionWritesNothing) {
    DriveWorld world;
    for (const uint32_t record : {0xA0000000u - 5676u - 100u, 0xA0001000u}) {
        SCOPED_TRACE(record);
        test_support::GuestImage copy = world.image().Clone();
        PPCContext ctx = world.DriveCarContext(0);
        const guest::GuestEnv env{&ctx, copy.base()};
        const ai_drivers::PathCalls calls{&env, &ai_drivers::CallNormalizer};
        bool done = true;
        EXPECT_EQ(ai_drivers::UpdateIdle(copy.base(), record, kEntryR1 - ai_drivers::frames::kUpdateIdle, calls, &done),
                  0u);
        EXPECT_FALSE(done);
        // DriveCar tests its slot's record: the table moved so that slot 2's is `record`.
        copy.Write<uint32_t>(ai_drivers::kDriverTableWord, record - kSlot * ai_drivers::kDriverSize);
        test_support::GuestImage before = copy.Clone();
        uint64_t result = 0x77;
        double f1 = 3.5;
        EXPECT_FALSE(ai_drivers::DriveCar(copy.base(), world.input(), kSlot, 0, kEntryR1 - ai_drivers::frames::kDriveCar,
                                          calls, &result, &f1));
        EXPECT_EQ(result, 0x77u);
        EXPECT_EQ(f1, 3.5);
        EXPECT_TRUE(test_support::ChangedAddresses(before, copy, 8).empty());
        EXPECT_TRUE(test_support::ChangedAddresses(world.image(), copy, 8, [&](uint32_t a) {
                        return a != ai_drivers::kDriverTableWord && (a & ~3u) != ai_drivers::kDriverTableWord;
                    }).empty());
    }
}

// Through the overrides: with the switch on, a declining native leaves the
// call to the translated function, so switch on and switch off agree word
// for word, and DriveCar's input is cleared with its byte +17 at 2 (the
// translated DriveCar ran). The record beyond the region holds zeros but
// for its path's owner and a lane of -1, so that its path update stops at
// once.
TEST(Declining, TheOverridesThenRunTheTranslatedFunctions) {
    for (const uint32_t record : {0xA0000000u - 5676u - 100u, 0xA0001000u}) {
        SCOPED_TRACE(record);
        DriveWorld world;
        world.SetWord(ai_drivers::kDriverTableWord, record - kSlot * ai_drivers::kDriverSize);
        world.SetWord(record + dr::kPath, record);
        world.image().Write<int16_t>(record + dr::kLane, -1);
        for (uint32_t k = 0; k < 20; ++k) world.image().Write<uint8_t>(world.input() + k, static_cast<uint8_t>(0x31 + k));
        PPCContext drive_ctx = world.DriveCarContext(0);
        const auto drive = DriveCarForms(world.image(), drive_ctx);
        ExpectNoDifferences(drive);
        test_support::GuestImage after = world.image().Clone();
        {
            ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
            sub_8215F678(drive_ctx, after.base());
        }
        // Cleared, then driven: an empty path gives no target, so neutral fields.
        const uint16_t neutral = FieldOf(world.K(0x82000A34u) * world.K(ai_drivers::kInputScale));
        EXPECT_EQ(after.Read<uint32_t>(world.input() + ci::kFlagWord), 0u);
        EXPECT_EQ(after.Read<uint16_t>(world.input() + ci::kThrottle), neutral);
        EXPECT_EQ(after.Read<uint16_t>(world.input() + ci::kBrake), neutral);
        EXPECT_EQ(after.Read<uint16_t>(world.input() + ci::kSteering), neutral);
        for (uint32_t k = ci::kHandbrake; k < ci::kControlByte; ++k) EXPECT_EQ(after.Read<uint8_t>(world.input() + k), 0) << k;
        EXPECT_EQ(after.Read<uint8_t>(world.input() + ci::kControlByte), 2);
        EXPECT_EQ(after.Read<uint8_t>(world.input() + 18), 0x31 + 18);

        PPCContext idle_ctx = world.IdleContext();
        idle_ctx.r3 = record;
        ExpectNoDifferences(IdleForms(world.image(), idle_ctx));
    }
}

TEST(UpdateIdle, NeutralOutputsAndTheModeResetWhileLatched) {
    for (const bool latched : {false, true}) {
        SCOPED_TRACE(latched);
        DriveWorld world;
        const uint32_t d = world.driver();
        world.SetWord(d + dr::kFlags, (world.Word(d + dr::kFlags) & ~dr::kLatched) | (latched ? dr::kLatched : 0));
        world.SetFloat(d + dr::kSteeringOutput, 0.5f);
        world.SetFloat(d + dr::kThrottleOutput, 0.75f);
        world.SetFloat(d + dr::kBrakeOutput, 0.25f);
        world.image().Write<uint8_t>(d + dr::kHandbrakeRequest, 1);
        world.SetWord(d + dr::kFixedTargetSpeed, kMarkerSpeed);
        const PPCContext ctx = world.IdleContext();
        const auto outcome = IdleForms(world.image(), ctx);
        ExpectNoDifferences(outcome);
        EXPECT_EQ(outcome.native.f1, kEntryF1);
        test_support::GuestImage after = world.image().Clone();
        PPCContext run = ctx;
        {
            ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
            sub_821399A8(run, after.base());
        }
        const uint32_t zero = world.Word(0x82000A34u);
        EXPECT_EQ(after.Read<uint32_t>(d + dr::kSteeringOutput), zero);
        EXPECT_EQ(after.Read<uint32_t>(d + dr::kThrottleOutput), zero);
        EXPECT_EQ(after.Read<uint32_t>(d + dr::kBrakeOutput), zero);
        EXPECT_EQ(after.Read<uint8_t>(d + dr::kHandbrakeRequest), 0);
        // ResetToMode0 un-latches and sets the fixed target speed from skill value 0.
        EXPECT_EQ((after.Read<uint32_t>(d + dr::kFlags) & dr::kLatched) != 0, false);
        EXPECT_EQ(after.Read<uint32_t>(d + dr::kFixedTargetSpeed) != kMarkerSpeed, latched);
    }
}

// The hooks against the overrides, each switch setting.
TEST(Hooks, BehaveAsTheOverrides) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native);
        DriveWorld world;
        ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
        const auto drive = test_support::RunTwoForms(
            world.image(), world.DriveCarContext(1), [](PPCContext& c, uint8_t* base) { sub_8215F678(c, base); },
            [](PPCContext& c, uint8_t* base) { hooks::AiDriveCar(c, base); });
        ExpectNoDifferences(drive);
        const auto idle = test_support::RunTwoForms(
            world.image(), world.IdleContext(), [](PPCContext& c, uint8_t* base) { sub_821399A8(c, base); },
            [](PPCContext& c, uint8_t* base) { hooks::AiUpdateIdle(c, base); });
        ExpectNoDifferences(idle);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_drive_test
