// The single steps of the hand-over on their edges, both forms word for word
// and then what each leaves: AiPath::SetMode with the mode it holds and
// others, AiDriver::ClearPlan with and without branch kinds, SetFlag2 over
// values whose low 16 bits differ from their truth, SetParams without a
// record and SetSkill's copy of `enabled`, StartRace for a driver without a
// vehicle over a dirty page 0; and the r3 each translated form leaves.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/resets.h"
#include "ai_drivers_guest.h"
#include "qel_pch.h"
#include "reset_fixture.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"

namespace ai_drivers_reset_test {
namespace {
namespace QEL_TEST_UNIT {

// Reports each difference between the two forms as its own non-fatal failure, so the test goes on
// to its checks of the native result. Callers use the same world again afterwards as the starting
// state, so they run this before anything that changes the world itself.
void ExpectSameForms(Call call, const ResetWorld& world, const PPCContext& ctx) {
    const auto outcome = RunForms(call, world.image(), ctx);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << Name(call) << ": " << difference;
}

// Runs the native form on a copy of the world and answers the copy.
test_support::GuestImage AfterNative(Call call, const ResetWorld& world, const PPCContext& ctx) {
    // The call runs on a clone and on a copy of the context, because RunNative writes guest memory
    // and, for some calls, r3. The world therefore still holds the state before the call, and a
    // test can compare the two images.
    test_support::GuestImage copy = world.image().Clone();
    PPCContext run = ctx;
    RunNative(call, run, copy.base());
    return copy;
}

// One call of SetMode: the path holds `held`, the call gives `given`, and `changes` says whether
// the two differ, which is when the path is reset.
struct ModeCase {
    std::string name;
    uint32_t held, given;
    bool changes;
    uint32_t normalizer;  // 0: the one it held
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class SetModeCases : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SetModeCases, ChangesOnlyAnotherModeAndResetsThePathThen) {
    const ModeCase& c = GetParam();
    const ResetWorld world;
    const uint32_t p = world.Driver(3) + dr::kPath;
    // The record is scrambled by the fixture, so the words under test are set to markers here. An
    // entry count of 5 and a normalizer of 0x82123456 are values that neither a reset nor a mode
    // change stores, which tells a kept field from a written one.
    world.SetWord(p + pa::kPlanMode, c.held);
    world.SetWord(p + pa::kNormalizer, 0x82123456u);
    world.image().Write<int16_t>(p + pa::kEntryCount, 5);
    // Context also stores the given mode in guest memory and passes its address. It has to run
    // before the clone is taken, or the argument word would count as a change in the check that no
    // word changes.
    const PPCContext ctx = world.Context(Call::kSetMode, 3, c.given);
    ExpectSameForms(Call::kSetMode, world, ctx);
    const auto copy = AfterNative(Call::kSetMode, world, ctx);
    EXPECT_EQ(copy.Read<uint32_t>(p + pa::kPlanMode), c.changes ? c.given : c.held);
    // A 0 in the case stands for the marker written above. Mode 2 over a held 1 expects the marker
    // to stay although the entry count drops from 5 to 0, so the reset of the path by itself must
    // not touch the normalizer.
    EXPECT_EQ(copy.Read<uint32_t>(p + pa::kNormalizer), c.normalizer != 0 ? c.normalizer : 0x82123456u);
    EXPECT_EQ(copy.Read<int16_t>(p + pa::kEntryCount), c.changes ? 0 : 5);
    if (!c.changes) {
        EXPECT_TRUE(ChangedAddresses(world.image(), copy).empty()) << "no word changes";
    }
}

// The cases cover an equal mode, the two modes with a normalizer of their own, and modes that have
// none. 0x80000000 is such a mode: given over a held 0 it must be stored whole and reset the path,
// like 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetModeCases,
    ::testing::Values(ModeCase{"ZeroHeldStaysWithItsPath", 0, 0, false, 0},
                      ModeCase{"OneHeldStaysWithItsPath", 1, 1, false, 0},
                      ModeCase{"SevenHeldStays", 7, 7, false, 0},
                      ModeCase{"OneToZeroTakesTheBranchNormalizer", 1, 0, true, ai_drivers::kNormalizeByBranch},
                      ModeCase{"ZeroToOneTakesTheLaneNormalizer", 0, 1, true, ai_drivers::kNormalizeByLane},
                      ModeCase{"TwoKeepsTheNormalizer", 1, 2, true, 0},
                      ModeCase{"HighBitModeKeepsTheNormalizer", 0, 0x80000000u, true, 0}),
    [](const auto& info) { return info.param.name; });

// One pair of branch kinds for ClearPlan. 0xFFFFFFFF means no kind, and one kind other than that
// is enough to have the path reset.
struct PlanCase {
    std::string name;
    uint32_t group, leader;
    bool resets_path;
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class ClearPlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ClearPlanCases, ResetsThePathOnlyForABranchKind) {
    const PlanCase& c = GetParam();
    const ResetWorld world;
    const uint32_t d = world.Driver(4);
    world.BranchKinds(4, c.group, c.leader);
    // The entry count is the witness for the path: a reset brings the 5 to 0, while a ClearPlan
    // that leaves the path alone keeps it.
    world.image().Write<int16_t>(d + dr::kPath + pa::kEntryCount, 5);
    const PPCContext ctx = world.Context(Call::kClearPlan, 4);
    ExpectSameForms(Call::kClearPlan, world, ctx);
    const auto copy = AfterNative(Call::kClearPlan, world, ctx);
    // From here to the branch kinds the expectations are the same for each case: the plan is
    // cleared and both kinds end as none, whether or not the path is reset.
    EXPECT_EQ(copy.Read<uint32_t>(d + dr::kPlanPair), 0xFFFFFFFFu);
    EXPECT_EQ(copy.Read<int32_t>(d + dr::kState), 0);
    EXPECT_EQ(copy.Read<uint16_t>(d + dr::kTargetMask), 0);
    // The last component of the vector is compared as a raw word with the guest's own constant, so
    // the check does not depend on what value the constant set puts there.
    EXPECT_EQ(copy.Read<uint32_t>(d + dr::kPlanVectorB + 12), world.Word(0x82000A30u));
    EXPECT_EQ(copy.Read<uint32_t>(d + dr::kPath + pa::kGroupBranchKind), 0xFFFFFFFFu);
    EXPECT_EQ(copy.Read<uint32_t>(d + dr::kPath + pa::kLeaderBranchKind), 0xFFFFFFFFu);
    EXPECT_EQ(copy.Read<int16_t>(d + dr::kPath + pa::kEntryCount), c.resets_path ? 0 : 5);
}

// BothZero guards the meaning of none: 0 is a branch kind like 3, so a test for zero in place of
// 0xFFFFFFFF would wrongly keep the path.
INSTANTIATE_TEST_SUITE_P(BranchKinds, ClearPlanCases,
                         ::testing::Values(PlanCase{"BothNoneKeepsThePath", 0xFFFFFFFFu, 0xFFFFFFFFu, false},
                                           PlanCase{"LeaderSet", 0xFFFFFFFFu, 3, true},
                                           PlanCase{"GroupSet", 3, 0xFFFFFFFFu, true},
                                           PlanCase{"BothZero", 0, 0, true}),
                         [](const auto& info) { return info.param.name; });

// A value for SetFlag2 with its two results: `latched` is the truth of the full 32-bit word,
// `half114` its low 16 bits. For 0x00010000 these are 1 and 0, so neither can be derived from the
// other.
struct FlagCase {
    uint32_t value;
    uint32_t latched;
    uint16_t half114;
};

class SetFlag2Cases : public ::testing::TestWithParam<FlagCase> {};

TEST_P(SetFlag2Cases, LatchFromTheWordObjectFromItsLowHalf) {
    const FlagCase& c = GetParam();
    const ResetWorld world;
    for (const uint32_t slot : {kAiSlot, kNoObjectSlot, kNoCarSlot}) {
        SCOPED_TRACE(SlotName(slot));
        const uint32_t d = world.Driver(slot);
        // Starting from all bits clear and all bits set shows that only the latched bit moves.
        // With value 0 and flags 0xFFFFFFFF, each bit but dr::kLatched must stay set.
        for (const uint32_t flags : {0u, 0xFFFFFFFFu}) {
            world.SetWord(d + dr::kFlags, flags);
            const PPCContext ctx = world.Context(Call::kSetFlag2, slot, c.value);
            ExpectSameForms(Call::kSetFlag2, world, ctx);
            const auto copy = AfterNative(Call::kSetFlag2, world, ctx);
            // The shift puts the expected truth value into bit 1, where the latched flag sits.
            EXPECT_EQ(copy.Read<uint32_t>(d + dr::kFlags), (flags & ~dr::kLatched) | (c.latched << 1));
            // A driver without a vehicle or without a collision object has no half to look at. The
            // flags are still checked for it, since the latch must follow the value in either
            // case.
            if (world.Object(slot) != 0) {
                EXPECT_EQ(copy.Read<uint16_t>(world.Object(slot) + ai::kObjectHalf114), c.half114);
            }
        }
    }
}

// The test names use the decimal value, so 0x00010000 appears as Value65536. The values must stay
// distinct, because gtest needs unique names.
INSTANTIATE_TEST_SUITE_P(Values, SetFlag2Cases,
                         ::testing::Values(FlagCase{0, 0, 0}, FlagCase{1, 1, 1}, FlagCase{0x00010000u, 1, 0},
                                           FlagCase{0xFFFF, 1, 0xFFFF}, FlagCase{0x80000000u, 1, 0}),
                         [](const auto& info) { return "Value" + std::to_string(info.param.value); });

// With the vehicle accessors translated too, the translated SetFlag2 reaches
// Object::SetHalf114 inline: the same words as the native.
TEST(SetFlag2AccessorsTranslated, SameWordsAsTheNative) {
    const ResetWorld world;
    // The low half 0x5A5A differs both from the full word 0x00025A5A and from the truth value 1,
    // so storing the wrong one of the three shows.
    const PPCContext ctx = world.Context(Call::kSetFlag2, kAiSlot, 0x00025A5Au);
    const auto outcome = test_support::RunTwoForms(
        world.image(), ctx,
        [](PPCContext& c, uint8_t* base) {
            // RunForms offers no place for a second switch, so the two forms are set up by hand
            // here. The accessors are switched only around the translated run; RunTranslated turns
            // off the driver switch itself.
            test_support::ScopedSwitch accessors(FLAGS_native_vehicle_accessors_storage_(), false);
            RunTranslated(Call::kSetFlag2, c, base);
        },
        [](PPCContext& c, uint8_t* base) { RunNative(Call::kSetFlag2, c, base); }, CallFrames(Call::kSetFlag2));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const auto copy = AfterNative(Call::kSetFlag2, world, ctx);
    EXPECT_EQ(copy.Read<uint16_t>(world.Object(kAiSlot) + ai::kObjectHalf114), 0x5A5A);
}

// SetParams with and without a record, then SetSkill: without a source the
// load takes the defaults (value 1 = 100); `enabled` is the word, unchanged.
TEST(SetParamsAndSkill, RecordOrNoneThenTheLoad) {
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "with a record" : "without");
        const ResetWorld world;
        const uint32_t d = world.Driver(kAiSlot);
        const uint32_t params = record ? world.Params(kAiSlot) : 0;
        const PPCContext set = world.Context(Call::kSetParams, kAiSlot, params);
        ExpectSameForms(Call::kSetParams, world, set);
        PPCContext run = set;
        // Unlike the other steps this one runs on the world itself, because the SetSkill below has
        // to load from the source that SetParams leaves. The comparison of the forms comes first,
        // as it needs the state before the call.
        RunNative(Call::kSetParams, run, world.base());
        EXPECT_EQ(world.Word(d + dr::kParams), params);
        // The skill source points into the record, at its skill table. Without a record it must be
        // 0 and not the bare offset of the table.
        EXPECT_EQ(world.Word(d + dr::kSkill + sk::kSource), record ? params + ai_drivers::params::kSkillTable : 0u);
        EXPECT_EQ(world.Word(d + dr::kSkill + sk::kEnabled), 0u);

        const PPCContext load = world.Context(Call::kSetSkill, kAiSlot, 7);
        ExpectSameForms(Call::kSetSkill, world, load);
        const auto copy = AfterNative(Call::kSetSkill, world, load);
        // An argument of 7 separates a copy of the word from a truth value, which would leave 1.
        EXPECT_EQ(copy.Read<uint32_t>(d + dr::kSkill + sk::kEnabled), 7u);
        const int16_t value0 = copy.Read<int16_t>(d + dr::kSkill + sk::kValues);
        // With a record, value 0 is the slot's own number from the fixture, kSkillValue0 plus the
        // slot; the default is 500. The values are 16 bits wide, so value 1 lies two bytes further
        // on.
        EXPECT_EQ(value0, record ? kSkillValue0 + static_cast<int16_t>(kAiSlot) : 500);
        EXPECT_EQ(copy.Read<int16_t>(d + dr::kSkill + sk::kValues + 2), record ? 90 : 100);
        EXPECT_EQ(copy.Read<float>(d + dr::kFixedTargetSpeed), static_cast<float>(value0));
        // The fixture places -7.25 in this field of the vehicle, so a load that left it alone
        // would fail against the constant word.
        EXPECT_EQ(copy.Read<uint32_t>(ai::AiImage::Vehicle(kAiSlot) + ai_drivers::vehicle::kBonusOut),
                  world.Word(0x82000A30u));
    }
}

// A negative skill value 0 converts exactly, sign and all.
TEST(SetParamsAndSkill, NegativeSkillValueZero) {
    const ResetWorld world;
    const uint32_t d = world.Driver(3);
    // The fixture already points the driver's skill source at this table, so no SetParams is
    // needed before the load. -32768 is the lowest 16-bit value; read as unsigned it would become
    // 32768.
    world.image().Write<int16_t>(world.Params(3) + ai_drivers::params::kSkillTable, -32768);
    const PPCContext load = world.Context(Call::kSetSkill, 3, 1);
    ExpectSameForms(Call::kSetSkill, world, load);
    const auto copy = AfterNative(Call::kSetSkill, world, load);
    EXPECT_EQ(copy.Read<float>(d + dr::kFixedTargetSpeed), -32768.0f);
}

// qel-fix: a driver without a vehicle reads its car's flag word as 0, not
// from page 0: latched (page 0's 0x81 would have made it a local player's),
// nothing written below 0x1000, and no path mode change.
TEST(StartRaceWithoutVehicle, ReadsNoPageZero) {
    const ResetWorld world;
    // The vehicle pointer is 0 for this slot, so an unguarded read of the flag word would land at
    // this low address. 0x81 joins the bits the fixture gives to the first (0x01) and second
    // (0x80) player's car.
    world.SetWord(ai_drivers::vehicle::kFlagWord, 0x81u);  // page 0's word at +6148
    const uint32_t d = world.Driver(kNoCarSlot);
    const uint32_t mode = world.Word(d + dr::kPath + pa::kPlanMode);
    const PPCContext ctx = world.Context(Call::kStartRace, kNoCarSlot);
    ExpectSameForms(Call::kStartRace, world, ctx);
    // Agreement between the forms would not show a mistake they share, so each runs on its own
    // clone and is held to the same expected values.
    for (const bool native : {false, true}) {
        const test_support::GuestImage copy = world.image().Clone();
        PPCContext run = ctx;
        if (native) RunNative(Call::kStartRace, run, copy.base());
        else RunTranslated(Call::kStartRace, run, copy.base());
        // Both bits are checked together: the driver must end up latched and driving. The mode is
        // compared with the scrambled word it held before, which shows that SetMode stored
        // nothing.
        EXPECT_EQ(copy.Read<uint32_t>(d + dr::kFlags) & (dr::kLatched | dr::kDriving), dr::kLatched | dr::kDriving);
        EXPECT_EQ(copy.Read<uint32_t>(d + dr::kPath + pa::kPlanMode), mode);
        EXPECT_EQ(copy.Read<uint32_t>(d + dr::kSkill + sk::kEnabled), 1u);
        EXPECT_FALSE(WritesPageZero(world.image(), copy));
    }
}

// The r3 each translated form leaves, where the result carries no meaning:
// what its last call left (the skill steps leave the skill block, the path's
// reset its owner word).
struct LeftCase {
    Call call;
    bool keep_path;  // branch kinds none: ClearPlan keeps the path
    // Works out the expected r3 from the world before the call. A null pointer stands for the
    // plain value 1, the argument that SetFlag2 is given.
    uint32_t (*expected)(const ResetWorld&, uint32_t d);
};

TEST(TranslatedResults, WhatTheLastCallLeft) {
    // The unary plus turns each captureless lambda into a plain function pointer, the type that
    // LeftCase holds.
    const auto skill = +[](const ResetWorld&, uint32_t d) { return d + dr::kSkill; };
    const auto driver = +[](const ResetWorld&, uint32_t d) { return d; };
    const auto owner = +[](const ResetWorld& w, uint32_t d) { return w.Word(d + dr::kPath + pa::kOwner); };
    const std::vector<LeftCase> cases = {
        {Call::kResetControl, true, skill}, {Call::kResetToMode1, true, skill}, {Call::kResetToMode0, true, skill},
        {Call::kSetSkill, true, skill},     {Call::kSetParams, true, skill},    {Call::kStartRace, true, driver},
        {Call::kStartRace, false, owner},   {Call::kClearPlan, true, driver},   {Call::kClearPlan, false, owner},
        {Call::kRestart, true, owner},      {Call::kPathReset, true, owner},    {Call::kSetFlag2, true, nullptr},
    };
    // The calls below change the world itself, so each case builds a new one.
    for (const LeftCase& c : cases) {
        SCOPED_TRACE(Name(c.call) + (c.keep_path ? "" : " with a branch kind"));
        const ResetWorld world;
        const uint32_t d = world.Driver(kAiSlot);
        world.BranchKinds(kAiSlot, c.keep_path ? 0xFFFFFFFFu : 2u, 0xFFFFFFFFu);
        world.SetWord(d + dr::kPath + pa::kOwner, world.Driver(4));  // an owner other than the driver shows
        PPCContext ctx = world.Context(c.call, kAiSlot, c.call == Call::kSetParams ? world.Params(kAiSlot) : 1);
        const uint32_t expected = c.expected ? c.expected(world, d) : 1u;
        test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
        // The translated functions are called directly because RunTranslated puts the entry r3
        // back after most of them, which would hide the very value checked here.
        switch (c.call) {
            case Call::kResetControl: sub_82139580(ctx, world.base()); break;
            case Call::kStartRace: sub_82139DA0(ctx, world.base()); break;
            case Call::kSetParams: sub_82138D00(ctx, world.base()); break;
            case Call::kResetToMode1: ai_guest::AiDriver_ResetToMode1(ctx, world.base()); break;
            case Call::kResetToMode0: ai_guest::AiDriver_ResetToMode0(ctx, world.base()); break;
            case Call::kSetSkill: ai_guest::AiDriver_SetSkill(ctx, world.base()); break;
            case Call::kClearPlan: ai_guest::AiDriver_ClearPlan(ctx, world.base()); break;
            case Call::kRestart: ai_guest::AiDriver_Restart(ctx, world.base()); break;
            case Call::kPathReset: ai_guest::AiPath_Reset(ctx, world.base()); break;
            case Call::kSetFlag2: ai_guest::AiDriver_SetFlag2(ctx, world.base()); break;
            default: FAIL();
        }
        // Only the low 32 bits count: a guest address is one word, and Context fills the upper
        // half of the register with garbage.
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), expected);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_reset_test
