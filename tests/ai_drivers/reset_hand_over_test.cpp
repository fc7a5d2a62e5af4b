// The hand-over states as a transition table: every hand-over operation from
// every start state, for an AI car, a local player's car, a car without a
// collision object and a driver without a vehicle; both forms compared word
// for word, and each checked against the state it must leave (the driving
// and latched bits, the collision object's +114, the path's mode and reset,
// the skill block, the fixed target speed, the pace plan).
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/resets.h"
#include "qel_pch.h"
#include "reset_fixture.h"

namespace ai_drivers_reset_test {
namespace {
namespace QEL_TEST_UNIT {

// Cases() multiplies slots, start states and operations into Case values, and each runs in a
// ResetWorld of its own. Prepare first brings the driver into the start state and lays down marks,
// and only then are the context and the "before" values taken. The two forms are compared with
// each other, then each runs again on a fresh clone and is checked against absolute values, so a
// mistake both share still fails. The world's image stays as prepared throughout and serves as the
// reference.
enum class Start { kScrambled, kReset, kDriving, kHandedOver, kIdle };
std::string StartName(Start s) {
    switch (s) {
        case Start::kScrambled: return "FromScrambled";
        case Start::kReset: return "FromReset";
        case Start::kDriving: return "FromDriving";
        case Start::kHandedOver: return "FromHandedOver";
        case Start::kIdle: return "FromIdle";
    }
    return "?";
}

// Brings driver `slot` into a start state natively, then marks what the
// operation must clear or keep: path hold set, a pace plan, branch kinds
// none (or a group branch kind, which makes the plan's clear reset the
// path), five path entries, the object's +114 and the vehicle's +2432.
void Prepare(const ResetWorld& world, uint32_t slot, Start start, bool branch) {
    uint8_t* base = world.base();
    const uint32_t d = world.Driver(slot);
    const uint32_t frame = kEntryR1 - 512;
    // A scrambled start skips this, so the operation meets whatever the fixture's seed left in the
    // flags, mode and skill block.
    if (start != Start::kScrambled) {
        ai_drivers::ResetDriver(base, d);
        ai_drivers::SetParams(base, d, world.Params(slot));
    }
    // Idle is reached by way of driving: the race start runs first and ResetToMode0 then takes it
    // back.
    if (start == Start::kDriving || start == Start::kIdle) ai_drivers::StartRace(base, d, frame);
    if (start == Start::kHandedOver) ai_drivers::ResetControl(base, d, frame);
    if (start == Start::kIdle) ai_drivers::ResetToMode0(base, d, frame);
    // The marks go in after the natives, which would otherwise clear them. The OR keeps the
    // driving and latched bits of the start state.
    world.SetWord(d + dr::kFlags, world.Word(d + dr::kFlags) | dr::kPathHold);
    // 3 is told apart from the 0 that a cleared plan leaves, so the checks can see whether an
    // operation cleared the plan or kept it.
    world.SetWord(d + dr::kState, 3);
    world.SetWord(d + dr::kPreviousState, 2);
    world.image().Write<uint16_t>(d + dr::kTargetMask, 0x55);
    world.BranchKinds(slot, branch ? 2u : 0xFFFFFFFFu, 0xFFFFFFFFu);
    // A path reset leaves 0 entries, so a 5 found afterwards means the path was not reset.
    world.image().Write<int16_t>(d + dr::kPath + pa::kEntryCount, 5);
    // The operations write 0 or 1 here, so 0x7777 can only survive where nothing was stored.
    if (world.Object(slot) != 0) world.image().Write<uint16_t>(world.Object(slot) + ai::kObjectHalf114, 0x7777);
    if (slot != kNoCarSlot)
        world.image().Write<uint32_t>(ai::AiImage::Vehicle(slot) + ai_drivers::vehicle::kBonusOut, 0x40E80000u);
}

struct Case {
    uint32_t slot;
    Start start;
    Call op;
    bool branch = false;  // a group branch kind set before the operation
};

class HandOver : public ::testing::TestWithParam<Case> {};

TEST_P(HandOver, BothFormsAgreeAndLeaveTheState) {
    const Case c = GetParam();
    // The seed depends on the slot alone (7 for slot 0, 13 for slot 6), so all cases of one slot
    // begin from the same scrambled words.
    const ResetWorld world(phys::ConstantSet::kScrambled, 7 + c.slot);
    Prepare(world, c.slot, c.start, c.branch);
    const PPCContext ctx = world.Context(c.op, c.slot);
    // Only the reset is also run through its guest entry point; the other operations are compared
    // by RunForms alone.
    if (c.op == Call::kReset)
        EXPECT_SAME_FORMS(world.image(), ctx, sub_8213AAA8, FLAGS_native_ai_drivers_storage_(), CallFrames(c.op));
    const auto outcome = RunForms(c.op, world.image(), ctx);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    const uint32_t d = world.Driver(c.slot);
    const bool has_vehicle = c.slot != kNoCarSlot;
    const bool local = c.slot == kFirstPlayerSlot || c.slot == kSecondPlayerSlot;
    const uint32_t object = world.Object(c.slot);
    const uint32_t vehicle = has_vehicle ? ai::AiImage::Vehicle(c.slot) : 0;
    // Taken before the run because the path is reset only when the mode really changes, and a
    // driver without a vehicle must keep this value unless the full reset runs.
    const uint32_t mode_before = world.Word(d + dr::kPath + pa::kPlanMode);
    std::vector<uint8_t> skill_before(40);
    std::memcpy(skill_before.data(), world.base() + d + dr::kSkill, 40);

    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const test_support::GuestImage copy = world.image().Clone();
        // The call changes the registers, so each form gets its own copy of the context as well as
        // of the image.
        PPCContext run = ctx;
        if (native) RunNative(c.op, run, copy.base());
        else RunTranslated(c.op, run, copy.base());
        const auto word = [&](uint32_t at) { return copy.Read<uint32_t>(at); };
        const uint32_t flags = word(d + dr::kFlags);
        const uint32_t mode = word(d + dr::kPath + pa::kPlanMode);
        const int16_t entries = copy.Read<int16_t>(d + dr::kPath + pa::kEntryCount);
        // Without an object there is no address to read; 0 is a filler, and every check of it
        // below is guarded by the same condition.
        const uint16_t half114 = object != 0 ? copy.Read<uint16_t>(object + ai::kObjectHalf114) : 0;
        const uint32_t speed = word(d + dr::kFixedTargetSpeed);
        const uint32_t enabled = word(d + dr::kSkill + sk::kEnabled);
        const int16_t value0 = copy.Read<int16_t>(d + dr::kSkill + sk::kValues);
        const int16_t value1 = copy.Read<int16_t>(d + dr::kSkill + sk::kValues + 2);
        const int32_t state = copy.Read<int32_t>(d + dr::kState);
        EXPECT_EQ(flags & dr::kPathHold, 0u) << "every operation clears the path hold";
        switch (c.op) {
            case Call::kReset:
                EXPECT_EQ(flags, 0u);
                EXPECT_EQ(mode, 1u) << "stored directly, with or without a vehicle";
                if (object != 0) {
                    EXPECT_EQ(half114, 0x7777) << "the reset leaves the object";
                }
                EXPECT_EQ(std::memcmp(copy.base() + d + dr::kSkill, skill_before.data(), 40), 0);
                // The expected speed is read from the image rather than written as a number, so it
                // follows the constants the world was built with.
                EXPECT_EQ(speed, world.Word(0x82001FC0u));
                EXPECT_EQ(state, 0);
                EXPECT_EQ(entries, 0);
                break;
            case Call::kStartRace: {
                const uint32_t latched = local ? 0u : 1u;
                EXPECT_EQ(flags & dr::kDriving, dr::kDriving);
                // The shift brings the latched bit down to 0 or 1, the same number the collision
                // object must hold at +114.
                EXPECT_EQ((flags & dr::kLatched) >> 1, latched);
                if (object != 0) {
                    EXPECT_EQ(half114, latched);
                }
                EXPECT_EQ(mode, has_vehicle ? 0u : mode_before);
                // An AI car coming from the reset has mode 1, so the change to 0 empties the path.
                // Coming from driving it is already in mode 0 and keeps its 5 entries, unless a
                // branch kind makes the plan's clear reset the path.
                EXPECT_EQ(entries, c.branch || (has_vehicle && mode_before != 0) ? 0 : 5)
                    << "a change of mode, or the plan's clear with a branch kind, resets the path";
                EXPECT_EQ(word(d + dr::kPath + pa::kGroupBranchKind), 0xFFFFFFFFu);
                EXPECT_EQ(word(d + dr::kPath + pa::kLeaderBranchKind), 0xFFFFFFFFu);
                EXPECT_EQ(enabled, 1u);
                // Each slot has its own value, so loading another slot's record shows: slot 2 must
                // get 432 and slot 6 must get 436.
                EXPECT_EQ(value0, kSkillValue0 + static_cast<int16_t>(c.slot)) << "loaded from the source";
                // Compared as bits, so the conversion must be exact: a value of 432 has to give
                // the word of 432.0f.
                EXPECT_EQ(speed, std::bit_cast<uint32_t>(static_cast<float>(value0)));
                EXPECT_EQ(state, 0) << "the plan is cleared";
                if (has_vehicle) {
                    EXPECT_EQ(word(vehicle + ai_drivers::vehicle::kBonusOut), world.Word(0x82000A30u));
                }
                break;
            }
            // Both operations must leave the same state, so they share one set of checks.
            case Call::kResetControl:
            case Call::kResetToMode1:
                EXPECT_EQ(flags & dr::kDriving, 0u);
                EXPECT_EQ(flags & dr::kLatched, dr::kLatched);
                if (object != 0) {
                    EXPECT_EQ(half114, 1);
                }
                EXPECT_EQ(mode, has_vehicle ? 1u : mode_before);
                // From the reset or the handed-over state a car is already in mode 1 and keeps its
                // 5 entries; from driving, mode 0 changes to 1 and they go. Without a vehicle the
                // mode is not touched, so the path stays.
                EXPECT_EQ(entries, has_vehicle && mode_before != 1 ? 0 : 5);
                EXPECT_EQ(enabled, 0u);
                // These are fixed values, the same for every slot, unlike the record values a race
                // start loads.
                EXPECT_EQ(value0, 500);
                EXPECT_EQ(value1, 80);
                EXPECT_EQ(speed, world.Word(0x82008948u));
                EXPECT_EQ(state, 3) << "the plan stays";
                if (has_vehicle) {
                    EXPECT_EQ(word(vehicle + ai_drivers::vehicle::kBonusOut), world.Word(0x82000A30u));
                }
                break;
            case Call::kResetToMode0:
                EXPECT_EQ(flags & dr::kDriving, 0u);
                // Cleared for every slot, AI cars included, where a race start latches them.
                EXPECT_EQ(flags & dr::kLatched, 0u);
                if (object != 0) {
                    EXPECT_EQ(half114, 0);
                }
                EXPECT_EQ(mode, has_vehicle ? 0u : mode_before);
                // The mirror of the mode 1 case: from driving or idle the mode is already 0 and
                // the entries stay.
                EXPECT_EQ(entries, has_vehicle && mode_before != 0 ? 0 : 5);
                EXPECT_EQ(enabled, 0u);
                EXPECT_EQ(value0, 500);
                EXPECT_EQ(speed, std::bit_cast<uint32_t>(500.0f));
                EXPECT_EQ(state, 3);
                if (has_vehicle) {
                    EXPECT_EQ(word(vehicle + ai_drivers::vehicle::kBonusOut), 0x40E80000u) << "+2432 stays";
                }
                break;
            // Reached only when Cases() gains an operation that has no expectations here.
            default: FAIL();
        }
        // Slots without a vehicle or an object hold address 0 there, so a store made without
        // testing for it would land in page 0.
        EXPECT_FALSE(WritesPageZero(world.image(), copy));
    }
}

// Five slots, five starts and five operations give 125 cases; the branch-kind cases below add 2
// times 5, so 135 in all.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const uint32_t slot : {kAiSlot, kFirstPlayerSlot, kSecondPlayerSlot, kNoObjectSlot, kNoCarSlot})
        for (const Start start : {Start::kScrambled, Start::kReset, Start::kDriving, Start::kHandedOver, Start::kIdle})
            for (const Call op : {Call::kReset, Call::kStartRace, Call::kResetControl, Call::kResetToMode1,
                                  Call::kResetToMode0})
                cases.push_back({slot, start, op});
    // StartRace's plan clear with a branch kind set resets the path: from
    // every start state, with and without a vehicle.
    for (const uint32_t slot : {kAiSlot, kNoCarSlot})
        for (const Start start : {Start::kScrambled, Start::kReset, Start::kDriving, Start::kHandedOver, Start::kIdle})
            cases.push_back({slot, start, Call::kStartRace, true});
    return cases;
}

// Test names must be unique: the suffix separates a branch-kind case from the plain race start
// with the same slot and start state.
INSTANTIATE_TEST_SUITE_P(States, HandOver, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return SlotName(info.param.slot) + StartName(info.param.start) + "Then" + Name(info.param.op) +
           (info.param.branch ? "WithABranchKind" : "");
});

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_reset_test
