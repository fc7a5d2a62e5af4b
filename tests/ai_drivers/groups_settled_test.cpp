// The settling test: IsSettled over pace states and gaps against its
// translated form, AllSettled through its override with its 6,320-byte frame
// compared word for word, no driver record changed by either form, and the
// three declines that leave everything untouched before the translated
// function runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai_drivers/groups.h"
#include "ai_groups_guest.h"
#include "groups_fixture.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"

namespace ai_drivers_groups_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gf = ai_drivers::group_frames;

constexpr uint32_t kState2Far = 0x82002568u, kState2Near = 0x82008D44u;
constexpr uint32_t kState3Far = 0x820027A8u, kState3Near = 0x82008E5Cu;
constexpr uint32_t kSpeedLimit = 0x82008930u, kSpeedMargin = 0x820021F4u;
constexpr uint32_t kSlot = 3, kTarget = 4;

// Where the gap lies against a state's window [near, far].
enum class Gap { kFar, kAboveFar, kNear, kBelowNear, kNaN };

float GapFor(const GroupWorld& w, int32_t state, Gap where) {
    const float far = w.K(state == 3 ? kState3Far : kState2Far);
    const float near = w.K(state == 3 ? kState3Near : kState2Near);
    switch (where) {
        case Gap::kFar: return far;
        case Gap::kAboveFar: return std::nextafter(far, INFINITY);
        case Gap::kNear: return near;
        case Gap::kBelowNear: return std::nextafter(near, -INFINITY);
        case Gap::kNaN: return std::nanf("");
    }
    return 0.0f;
}

struct SettledCase {
    std::string name;
    int32_t state;
    uint16_t mask;  // the driver's target mask
    Gap gap;
    uint32_t settled;
};

void PrintTo(const SettledCase& c, std::ostream* os) { *os << c.name; }

std::vector<SettledCase> SettledCases() {
    const uint16_t target = 1u << kTarget;
    return {
        {"StateZero", 0, target, Gap::kAboveFar, 1},
        {"StateFour", 4, target, Gap::kAboveFar, 1},
        {"StateFive", 5, target, Gap::kBelowNear, 1},
        {"StateSix", 6, target, Gap::kAboveFar, 1},
        {"NoPickableTarget", 2, 1u << kSlot, Gap::kAboveFar, 1},  // only its own slot
        {"StateTwoAtFar", 2, target, Gap::kFar, 1},
        {"StateTwoAboveFar", 2, target, Gap::kAboveFar, 0},
        {"StateTwoAtNear", 2, target, Gap::kNear, 1},
        {"StateTwoBelowNear", 2, target, Gap::kBelowNear, 0},
        {"StateTwoNaN", 2, target, Gap::kNaN, 1},
        {"StateThreeAtFar", 3, target, Gap::kFar, 1},
        {"StateThreeAboveFar", 3, target, Gap::kAboveFar, 0},
        {"StateThreeBelowNear", 3, target, Gap::kBelowNear, 0},
        {"StateThreeNaN", 3, target, Gap::kNaN, 1},
    };
}

class Settled : public ::testing::TestWithParam<SettledCase> {};

// Both forms agree on both constant sets; the plausible constants keep near
// below far, so that there the window is one and the answer is known.
TEST_P(Settled, BothFormsTestTheGapToTheTarget) {
    const SettledCase& c = GetParam();
    for (const auto set : {test_support::physics::ConstantSet::kPlausible, test_support::physics::ConstantSet::kScrambled}) {
        GroupWorld world(set);
        world.Race({{kMember, 2}, {kMember, 3}, {kMember, 4}, {kMember, 6}}, 7);
        world.Pace(kSlot, c.state, c.mask, 40.0f);
        world.OtherGap(kSlot, kTarget, GapFor(world, c.state == 3 ? 3 : 2, c.gap));
        PPCContext ctx = world.Context();
        ctx.r3 = world.Driver(kSlot);
        test_support::ScratchMask mask;
        test_support::physics::AddFrameWords(mask, kEntryR1, {0, gf::kIsSettled.size, 8 * gf::kIsSettled.gprs});
        const auto outcome = test_support::RunTwoForms(
            world.image(), ctx, [](PPCContext& x, uint8_t* base) { ai_guest::AiDriver_IsSettled(x, base); },
            [](PPCContext& x, uint8_t* base) {
                ppc_ops::EnterScalar(x);
                x.r3 = ai_drivers::IsSettled(base, static_cast<uint32_t>(x.r3));
            },
            mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        if (set != test_support::physics::ConstantSet::kPlausible) continue;
        EXPECT_EQ(outcome.native.r3, c.settled);
        EXPECT_EQ(outcome.translated.r3, c.settled);
    }
}

INSTANTIATE_TEST_SUITE_P(States, Settled, ::testing::ValuesIn(SettledCases()),
                         [](const auto& info) { return info.param.name; });

// One member of the group in a race: its state and speed, and whether its
// gap lies in its window.
struct Member {
    uint32_t slot;
    int32_t state;
    float speed;
    bool in_window = true;
    bool member = true;  // false: a racer entry outside the group naming `slot`
};

struct AllCase {
    std::string name;
    std::vector<Member> members;
    bool expect_by_speed;  // the lowest speed decides (else `result`)
    uint32_t result = 0;
    bool lead = true;  // a racer outside the group comes first
};

void PrintTo(const AllCase& c, std::ostream* os) { *os << c.name; }

// The race: with `lead`, a racer outside the group (slot 1) first, then one
// entry per member in order.
void PlaceGroup(const GroupWorld& world, const std::vector<Member>& members, bool lead = true) {
    std::vector<ai::RacerValues> racers;
    if (lead) racers.push_back({0, 1});
    const uint16_t mask = 0x7F;  // every car but its own may be the target
    for (const Member& m : members) {
        if (!m.member) {
            racers.push_back({0, static_cast<int32_t>(m.slot)});
            continue;
        }
        racers.push_back({kMember, static_cast<int32_t>(m.slot)});
        world.Pace(m.slot, m.state, mask, m.speed);
        for (uint32_t other = 0; other < ai_drivers::kDriverCount; ++other) {
            const int32_t s = m.state == 3 ? 3 : 2;
            world.OtherGap(m.slot, other, GapFor(world, s, m.in_window ? Gap::kNear : Gap::kAboveFar));
        }
    }
    world.Race(racers);
}

std::vector<AllCase> AllCases() {
    return {
        {"NoMember", {}, true},
        {"OneSettledMemberSlowOrFast", {{3, 2, -1000.0f}}, false, 1},
        {"OneUnsettledMember", {{3, 2, 500.0f, false}}, false, 0},
        {"TwoSettled", {{2, 2, 10.0f}, {4, 3, 30.0f}}, true},
        {"TwoSettledOneVeryFast", {{2, 6, 1.0e9f}, {4, 3, 1.0e9f}}, true},
        {"SecondUnsettled", {{2, 2, 10.0f}, {4, 3, 30.0f, false}, {6, 2, 5.0f}}, false, 0},
        // Seven entries, all members: the seventh (the slowest) is read.
        {"SevenMembers",
         {{0, 2, 12.0f}, {1, 3, 14.0f}, {2, 2, 9.0f}, {3, 4, 11.0f}, {4, 5, 13.0f}, {5, 2, 10.0f}, {6, 3, 8.0f}},
         true, 0, false},
        {"SeventhMemberUnsettled",
         {{0, 2, 12.0f}, {1, 3, 14.0f}, {2, 2, 9.0f}, {3, 4, 11.0f}, {4, 5, 13.0f}, {5, 2, 10.0f},
          {6, 3, 8.0f, false}},
         false, 0, false},
    };
}

class AllSettledRace : public ::testing::TestWithParam<AllCase> {};

TEST_P(AllSettledRace, BothFormsAgreeAndChangeNoRecord) {
    const AllCase& c = GetParam();
    for (const auto set : {test_support::physics::ConstantSet::kPlausible, test_support::physics::ConstantSet::kScrambled}) {
        GroupWorld world(set);
        PlaceGroup(world, c.members, c.lead);
        const PPCContext ctx = world.Context();
        const auto outcome = test_support::RunBothForms(world.image(), ctx, &sub_8213ADF8,
                                                        FLAGS_native_ai_drivers_storage_(), CallFrames(Call::kAllSettled));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        uint32_t expected = c.result;
        if (c.expect_by_speed) {
            double best = world.K(kSpeedLimit);
            for (const Member& m : c.members) best = std::min<double>(best, m.speed);
            if (c.members.size() == 1) expected = 1;
            else expected = ppc_ops::Fadds(world.K(kSpeedMargin), best) > world.K(kSpeedLimit) ? 1 : 0;
        }
        if (set == test_support::physics::ConstantSet::kPlausible || !c.expect_by_speed) {
            EXPECT_EQ(outcome.native.r3, expected);
        }
        for (const bool native : {false, true}) {
            const test_support::GuestImage copy = world.image().Clone();
            PPCContext run = ctx;
            RunForm(Call::kAllSettled, native, run, copy.base());
            for (uint32_t at = 0; at < ai_drivers::kDriverTableSize; at += 4)
                ASSERT_EQ(copy.Read<uint32_t>(ai::kDriverTable + at), world.Word(ai::kDriverTable + at))
                    << (native ? "native" : "translated") << " changed the table at +" << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, AllSettledRace, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.name; });

// Nine racers: the entries past the seven slots name a slow member (entry 7)
// and an unsettled one (entry 8); neither is read, so both forms answer what
// the race of the first seven entries answers (1 on the plausible constants).
TEST(AllSettledNineRacers, TheEntriesPastTheSevenSlotsAreNotRead) {
    for (const auto set : {test_support::physics::ConstantSet::kPlausible, test_support::physics::ConstantSet::kScrambled}) {
        const float fast = GroupWorld(set).K(kSpeedLimit) + 5.0f;
        std::vector<Member> entries = {{0, 2, fast}, {1, 3, fast}, {2, 4, fast}, {3, 2, fast},
                                       {4, 5, fast}, {5, 2, 0.0f, true, false}, {6, 2, 0.0f, true, false}};
        GroupWorld first(set);
        PlaceGroup(first, entries, false);
        entries.push_back({5, 2, -1000.0f});
        entries.push_back({6, 2, fast, false});
        GroupWorld nine(set);
        PlaceGroup(nine, entries, false);
        for (const bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            PPCContext reference = first.Context();
            RunForm(Call::kAllSettled, native, reference, first.image().Clone().base());
            if (set == test_support::physics::ConstantSet::kPlausible) {
                EXPECT_EQ(reference.r3, 1u);
            }
            const test_support::GuestImage copy = nine.image().Clone();
            PPCContext run = nine.Context();
            RunForm(Call::kAllSettled, native, run, copy.base());
            EXPECT_EQ(run.r3, reference.r3);
        }
        EXPECT_SAME_FORMS(nine.image(), nine.Context(), sub_8213ADF8, FLAGS_native_ai_drivers_storage_(),
                          CallFrames(Call::kAllSettled));
    }
}

// With two settled members the lowest speed decides against the limit: a
// table over speeds on both sides of it (plausible constants).
TEST(AllSettledSpeed, TheLowestMemberSpeedRaisedByTheMarginMustPassTheLimit) {
    GroupWorld probe(test_support::physics::ConstantSet::kPlausible);
    const float limit = probe.K(kSpeedLimit);
    const float margin = probe.K(kSpeedMargin);
    const float edge = limit - margin;  // raised by the margin: the limit itself
    for (const float low : {edge - 1.0f, edge, edge + 1.0f, limit + 5.0f}) {
        GroupWorld world(test_support::physics::ConstantSet::kPlausible);
        PlaceGroup(world, {{2, 2, low}, {3, 2, limit + 50.0f}});
        PPCContext run = world.Context();
        RunForm(Call::kAllSettled, true, run, world.base());
        const double capped = std::min<double>(low, limit);
        EXPECT_EQ(run.r3, ppc_ops::Fadds(margin, capped) > limit ? 1u : 0u) << "lowest speed " << low;
    }
}

// The three declines: the native answers false and writes nothing; the
// override then gives what the translated function gives.
struct DeclineCase {
    std::string name;
    uint32_t r1;     // the caller's stack pointer
    uint32_t table;  // the driver table's address (0: the fixture's)
};

void PrintTo(const DeclineCase& c, std::ostream* os) { *os << c.name; }

class Declines : public ::testing::TestWithParam<DeclineCase> {};

TEST_P(Declines, WriteNothingAndLeaveTheWorkToTheTranslatedForm) {
    const DeclineCase& c = GetParam();
    GroupWorld world;
    PlaceGroup(world, {{2, 2, 10.0f}, {4, 3, 20.0f}});
    if (c.table != 0) {
        // The table moved: its seven records copied to their new place.
        for (uint32_t at = 0; at < ai_drivers::kDriverTableSize; at += 4)
            world.SetWord(c.table + at, world.Word(ai::kDriverTable + at));
        world.SetWord(ai_drivers::kDriverTableWord, c.table);
    }
    const PPCContext ctx = world.Context(c.r1);
    {
        const test_support::GuestImage copy = world.image().Clone();
        uint32_t result = 0xDEADBEEFu;
        EXPECT_FALSE(ai_drivers::AllSettled(copy.base(), c.r1 - gf::kAllSettled.size, &result));
        EXPECT_EQ(result, 0xDEADBEEFu);
        EXPECT_TRUE(ChangedAddresses(world.image(), copy).empty());
    }
    EXPECT_SAME_FORMS(world.image(), ctx, sub_8213ADF8, FLAGS_native_ai_drivers_storage_(),
                      CallFrames(Call::kAllSettled, c.r1));
}

INSTANTIATE_TEST_SUITE_P(
    Copies, Declines,
    ::testing::ValuesIn(std::vector<DeclineCase>{
        // The copy area at 0xA0000000 and up.
        {"CopyAreaInPhysicalMemory", 0xA0100000u, 0},
        // Record 2 (at + 12,320) runs over the end of the view at 0x90000000.
        {"RecordLeavesItsRegion", kEntryR1, 0x90000000u - 12320u - 100u},
        // The first member's record (2) fits; the second's (4, at + 24,640)
        // runs over the end of the view: nothing is copied for the first.
        {"SecondRecordLeavesItsRegion", kEntryR1, 0x90000000u - 24640u - 100u},
        // The view at 0x90000000 maps the bytes of the one at 0x80000000: the
        // guest ranges are apart, but record 2 lies on the copy area's bytes.
        {"RecordAliasesTheCopyArea", 0x8F000000u, 0x9F000000u - 6320u + 80u - 12320u + 400u},
        // The copy area lies inside record 2 (the frame below r1 overlaps it).
        {"RangesOverlap", ai::kDriverTable + 2 * ai_drivers::kDriverSize + 6320u - 80u + 400u, 0},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_groups_test
