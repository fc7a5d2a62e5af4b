// The scene pools' calls on one record: the set-up calls on a claimed record
// and the two releases, each kind reaching its own handler, kinds out of
// range calling none, beside the built claims, gets and model search (under
// both of their forms); and pool A's record, created and reset.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "pools_fixture.h"
#include "support/title_end_catcher.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace pools_fixture;
using test_support::ScopedSwitch;

// Passed as the last argument of a set-up call and expected unchanged in the handler's r4.
constexpr uint32_t kParameter = 0xC0DE0006u;

// ---- Set-up calls: each kind's own handler on a claimed record ----

struct SetUpCase {
    const char* name;
    PPCFunc* function;
    // Picks the pool's base, its lists and its handler table together, so it has to agree with the
    // function: sub_820C4338 goes with false, sub_820C5B28 with true.
    bool pool_b;
    uint32_t kind;
};

class SetUpCalls : public Pools, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(SetUpCalls, ClaimedRecordRunsItsKindsHandlerAndIsAnswered) {
    const SetUpCase& c = GetParam();
    const uint32_t pool = c.pool_b ? kScene : kPoolA;
    // State 0 is free and 3 is claimed. Two claimed records follow a free one and position 2 is
    // asked for, so a call that took the first claimed record would answer records[1] and fail.
    const auto records = Fill(c.pool_b ? ListB(c.kind) : ListA(c.kind), {0, 3, 3});
    const PPCContext after = Call(c.function, pool, c.kind, 2, kParameter);
    EXPECT_EQ(after.r3, records[2]);
    const uint32_t handler = c.pool_b ? kSetUpB[c.kind] : kSetUpA[c.kind];
    const auto calls = fakes_.Calls();
    // Stops the test here unless exactly one call was logged, since calls[0] is read next.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, handler);
    EXPECT_EQ(calls[0].at_entry.r3, records[2]);
    EXPECT_EQ(calls[0].at_entry.r4, kParameter);
    EXPECT_EQ(State(records[2]), 3u) << "the set-up leaves the state";
}

TEST_P(SetUpCalls, UnclaimedRecordsAnswerZeroAndCallNothing) {
    const SetUpCase& c = GetParam();
    const uint32_t pool = c.pool_b ? kScene : kPoolA;
    // State 5 is neither free nor claimed, and the set-up has to refuse it just as it refuses 0,
    // leaving both states as they were.
    const auto records = Fill(c.pool_b ? ListB(c.kind) : ListA(c.kind), {0, 5});
    for (uint32_t position : {0u, 1u}) {
        EXPECT_EQ(Call(c.function, pool, c.kind, position, kParameter).r3, 0u) << position;
        EXPECT_EQ(State(records[position]), position == 0 ? 0u : 5u);
    }
    EXPECT_TRUE(fakes_.Calls().empty());
}

// One case for each kind with a handler: 0 to 6 in pool A, 0 to 7 in pool B. The cases keep only
// pointers to their names, which is why the names are literals.
std::vector<SetUpCase> SetUpCases() {
    std::vector<SetUpCase> cases;
    static const char* const kA[] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6"};
    static const char* const kB[] = {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"};
    for (uint32_t k = 0; k < 7; ++k) cases.push_back({kA[k], &sub_820C4338, false, k});
    for (uint32_t k = 0; k < 8; ++k) cases.push_back({kB[k], &sub_820C5B28, true, k});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetUpCalls, ::testing::ValuesIn(SetUpCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Releases: CallA whatever the state, CallClaimedB2 only when claimed ----

struct ReleaseCase {
    const char* name;
    bool pool_b;
    uint32_t kind;
    uint32_t state;
    // True for pool A in whatever state the record is, but for pool B only in state 3. B7Free and
    // B2State5 are therefore the two cases with false.
    bool runs;  // the handler runs and the state becomes 0
};

class Releases : public Pools, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Releases, RunTheKindsReleaseHandlerThenFreeTheRecord) {
    const ReleaseCase& c = GetParam();
    // The record to release is at position 1, behind a claimed neighbour that shows whether the
    // release touched the wrong one.
    const auto records = Fill(c.pool_b ? ListB(c.kind) : ListA(c.kind), {3, c.state});
    Call(c.pool_b ? &sub_820C5C88 : &sub_820C4488, c.pool_b ? kScene : kPoolA, c.kind, 1);
    const auto calls = fakes_.Calls();
    if (c.runs) {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].address, c.pool_b ? kReleaseB[c.kind] : kReleaseA[c.kind]);
        EXPECT_EQ(calls[0].at_entry.r3, records[1]);
        // For A3Free the state was 0 from the start, so there only the logged call proves that the
        // release ran.
        EXPECT_EQ(State(records[1]), 0u);
    } else {
        EXPECT_TRUE(calls.empty());
        // A refused release must leave the state too: B2State5 still reads 5 afterwards.
        EXPECT_EQ(State(records[1]), c.state);
    }
    EXPECT_EQ(State(records[0]), 3u) << "the neighbour stays claimed";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Releases,
    ::testing::Values(ReleaseCase{"A0Claimed", false, 0, 3, true}, ReleaseCase{"A3Free", false, 3, 0, true},
                      ReleaseCase{"A6State5", false, 6, 5, true}, ReleaseCase{"A1Claimed", false, 1, 3, true},
                      ReleaseCase{"A2Claimed", false, 2, 3, true}, ReleaseCase{"A4Claimed", false, 4, 3, true},
                      ReleaseCase{"A5Claimed", false, 5, 3, true}, ReleaseCase{"B0Claimed", true, 0, 3, true},
                      ReleaseCase{"B1Claimed", true, 1, 3, true}, ReleaseCase{"B2Claimed", true, 2, 3, true},
                      ReleaseCase{"B3Claimed", true, 3, 3, true}, ReleaseCase{"B4Claimed", true, 4, 3, true},
                      ReleaseCase{"B5Claimed", true, 5, 3, true}, ReleaseCase{"B6Claimed", true, 6, 3, true},
                      ReleaseCase{"B7Claimed", true, 7, 3, true}, ReleaseCase{"B7Free", true, 7, 0, false},
                      ReleaseCase{"B2State5", true, 2, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Kinds past the last: the list is still looked up at base + 12 x kind and a
// release still clears the state word there, but no handler is called.
struct OutOfRangeCase {
    const char* name;
    bool pool_b;
    uint32_t kind;
};

class KindsOutOfRange : public Pools, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(KindsOutOfRange, CallNoHandlerButReleasesStillClearTheState) {
    const OutOfRangeCase& c = GetParam();
    const uint32_t pool = c.pool_b ? kScene : kPoolA;
    // Pool A's lists start at +56, so kind 7's would lie at 56 + 12 x 7 = 140, just past the
    // 140-byte record. The test puts a list there so that the lookup finds real records.
    const auto records = Fill(c.pool_b ? ListB(c.kind) : ListA(c.kind), {3, 3});
    // The set-up still answers the claimed record, although it has no handler to run for the kind.
    EXPECT_EQ(Call(c.pool_b ? &sub_820C5B28 : &sub_820C4338, pool, c.kind, 1, kParameter).r3, records[1]);
    Call(c.pool_b ? &sub_820C5C88 : &sub_820C4488, pool, c.kind, 1);
    // Checked once after both calls, so it covers the set-up and the release.
    EXPECT_TRUE(fakes_.Calls().empty());
    EXPECT_EQ(State(records[1]), 0u);
    EXPECT_EQ(State(records[0]), 3u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindsOutOfRange,
                         ::testing::Values(OutOfRangeCase{"A7", false, 7}, OutOfRangeCase{"A8", false, 8},
                                           OutOfRangeCase{"B8", true, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pools, ANegativeKindCallsNoHandler) {
    // Kind -1 names the list 12 bytes below kind 0's: pool A's +44.
    const auto records = Fill(kPoolA + sc::kPoolALists - sc::kListSize, {3});
    // Minus one as a 64-bit register holds it, sign-extended. The handler choice must reject it,
    // while the list lookup still steps back by one list.
    Call(&sub_820C4488, kPoolA, 0xFFFFFFFFFFFFFFFFull, 0);
    EXPECT_TRUE(fakes_.Calls().empty());
    EXPECT_EQ(State(records[0]), 0u);
}

TEST_F(Pools, AHiddenReleaseOfPoolBDoesNotRun) {
    const auto records = Fill(ListB(7), {3});
    {
        test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820C5C88");
        // The order is text, reset, call, here and again after the block, so that each call runs
        // under the text then in force.
        debug::ResetDrawStepsForTesting();
        Call(&sub_820C5C88, kScene, 7, 0);
        EXPECT_EQ(State(records[0]), 3u);
        EXPECT_TRUE(fakes_.Calls().empty());
    }
    debug::ResetDrawStepsForTesting();
    // The same call on the same record now releases it, which shows that the hidden step held it
    // back before and not the record's state.
    Call(&sub_820C5C88, kScene, 7, 0);
    EXPECT_EQ(State(records[0]), 0u);
}

// ---- The built claims, gets and model search beside the new calls ----

class EachAccessorForm : public Pools, public ::testing::WithParamInterface<bool> {
protected:
    // Set once the Pools base is built and undone before that base is torn down, so the whole test
    // body runs in one form.
    ScopedSwitch accessors_{FLAGS_native_vehicle_accessors_storage_(), GetParam()};
};

// Each test of this suite runs twice, with the switch off as Translated and on as Native, and both
// forms must give the same answers.
INSTANTIATE_TEST_SUITE_P(Forms, EachAccessorForm, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Native") : std::string("Translated"); });

TEST_P(EachAccessorForm, ClaimsTakeTheFirstFreeRecordUntilNoneIsLeft) {
    const auto records = Fill(ListB(4), {3, 0, 0});
    // A claim answers the record's position, not its address, and moves the state from 0 to 3.
    // That is why the next claim passes over position 1 and answers 2.
    EXPECT_EQ(Call(&sub_820C5AB0, kScene, 4).r3, 1u);
    EXPECT_EQ(State(records[1]), 3u);
    EXPECT_EQ(Call(&sub_820C5AB0, kScene, 4).r3, 2u);
    // With no free record left the answer is -1 across all 64 bits of r3, not just the lower half.
    EXPECT_EQ(Call(&sub_820C5AB0, kScene, 4).r3, 0xFFFFFFFFFFFFFFFFull);
}

TEST_P(EachAccessorForm, ARecordInState5IsNeverClaimedNorAnswered) {
    const auto records = Fill(ListA(2), {5});
    // A claim wants state 0, while the get and the set-up want state 3. The list's only record is
    // in state 5 and meets neither, so the claim answers -1 and the other two answer 0.
    EXPECT_EQ(Call(&sub_820C42C8, kPoolA, 2).r3, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(State(records[0]), 5u);
    EXPECT_EQ(Call(&sub_820C4420, kPoolA, 2, 0).r3, 0u);
    EXPECT_EQ(Call(&sub_820C4338, kPoolA, 2, 0, kParameter).r3, 0u);
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_P(EachAccessorForm, FindModelCountsOnlyClaimedModelsWithTheKey) {
    constexpr uint32_t kKey = 0x51u;
    const auto records = Fill(ListB(7), {3, 3, 3, 3, 0});
    // One key for each of the five records. Those that match and are claimed sit at 0, 2 and 3, so
    // the last argument counts matches and not positions: 1 gives records[2], and 2 gives
    // records[3].
    const uint32_t keys[] = {kKey, 0x52u, kKey, kKey, kKey};
    for (size_t i = 0; i < records.size(); ++i) image_.Write<uint32_t>(records[i] + sc::kRecordModelKey, keys[i]);
    EXPECT_EQ(Call(&sub_820C5D70, kScene, kKey, 0).r3, records[0]);
    EXPECT_EQ(Call(&sub_820C5D70, kScene, kKey, 1).r3, records[2]);
    EXPECT_EQ(Call(&sub_820C5D70, kScene, kKey, 2).r3, records[3]);
    EXPECT_EQ(Call(&sub_820C5D70, kScene, kKey, 3).r3, 0u) << "the free model at 4 does not count";
}

TEST_P(EachAccessorForm, AReleasedCarModelIsClaimedAgainAtItsPosition) {
    const auto records = Fill(ListB(7), {3, 3, 3});
    Call(&sub_820C5C88, kScene, 7, 1);
    ASSERT_EQ(fakes_.CallCount(kReleaseB[7]), 1u);
    EXPECT_EQ(fakes_.CallsTo(kReleaseB[7])[0].at_entry.r3, records[1]);
    // The release has put state 0 back at position 1 while 0 and 2 stay claimed, so the claim can
    // only answer 1.
    EXPECT_EQ(Call(&sub_820C5AB0, kScene, 7).r3, 1u);
    // The get answers a record only in state 3, so this also shows that the claim has marked it
    // again.
    EXPECT_EQ(Call(&sub_820C5C20, kScene, 7, 1).r3, records[1]);
}

TEST_P(EachAccessorForm, AFreePoolARecordIsStillReleased) {
    const auto records = Fill(ListA(5), {0});
    Call(&sub_820C4488, kPoolA, 5, 0);
    // The state is 0 both before and after, so the call count is what shows that the release did
    // its work.
    EXPECT_EQ(fakes_.CallCount(kReleaseA[5]), 1u);
    EXPECT_EQ(State(records[0]), 0u);
    EXPECT_EQ(Call(&sub_820C42C8, kPoolA, 5).r3, 0u);
}

TEST_P(EachAccessorForm, Record1888OfZeroIsZeroAndOfAnythingElseIsPlus1888) {
    EXPECT_EQ(Call(&sub_820C4550, 0).r3, 0u);
    // 1888 is 0x760, added to the address as it stands.
    EXPECT_EQ(Call(&sub_820C4550, 0x40600000u).r3, 0x40600760u);
    EXPECT_EQ(Call(&sub_820C4550, 1u).r3, 1u + 1888u) << "no test of the record";
}

// ---- Pool A's record ----

TEST_F(Pools, CreateAllocatesCommittedPagesAndStartsInState0) {
    constexpr uint32_t kNew = 0x40800000u;
    image_.Write<uint32_t>(sc::kPoolAGlobal, 0);
    // Garbage in the state word, and 0 in the global above, so that the values checked later can
    // only come from the call.
    image_.Write<uint32_t>(kNew + sc::kPoolAState, 0xDEADBEEFu);
    fakes_.BindBody(kVirtualAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kNew; });
    // The four arguments are marks that must not reach the allocation, whose own r3 to r6 are
    // checked below.
    const PPCContext after = Call(&sub_820C3C40, 0x11u, 0x22u, 0x33u, 0x44u);
    const auto calls = fakes_.CallsTo(kVirtualAlloc);
    ASSERT_EQ(calls.size(), 1u);
    // VirtualAlloc's arguments in order: no wanted address, 140 bytes, MEM_COMMIT and
    // PAGE_READWRITE. Only the lower halves are compared.
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), 0u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 140u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), 0x1000u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r6), 4u);
    EXPECT_EQ(image_.Read<uint32_t>(sc::kPoolAGlobal), kNew);
    EXPECT_EQ(image_.Read<uint32_t>(kNew + sc::kPoolAState), 0u);
    EXPECT_EQ(after.r3, kNew);
}

// Without the record the scene's reset would write guest words 0 and 4
// through the global's 0: a failed allocation ends the title at once, with
// nothing written through the null record before.
TEST_F(Pools, CreateWithNoPagesEndsTheTitleWithOneLine) {
    image_.Write<uint32_t>(sc::kPoolAState, 0x0BADF00Du);
    fakes_.BindBody(kVirtualAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    // The statement runs in a child process, so what it writes to the guest image cannot be read
    // here; the next test looks at the memory. Exit code 2 would mean that the call had returned.
    EXPECT_EXIT(
        {
            Call(&sub_820C3C40, 0);
            std::_Exit(2);  // returned: not ended
        },
        testing::ExitedWithCode(1), "scene pools: pool A's 140-byte record could not be allocated; ending the program");
}

TEST_F(Pools, CreateWithNoPagesStoresNothingBeforeItEnds) {
    // Turns the end of the title into a TitleEnded exception, which leaves this process alive to
    // read guest memory afterwards.
    test_support::TitleEndCatcher catcher;
    image_.Write<uint32_t>(sc::kPoolAGlobal, 0x40800000u);
    // The bare field offset used as a guest address is where a write through a null record would
    // land.
    image_.Write<uint32_t>(sc::kPoolAState, 0x0BADF00Du);
    fakes_.BindBody(kVirtualAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    // Stays 0 if the call returns normally, so the check for 1 below fails in that case too.
    int exit_code = 0;
    try {
        Call(&sub_820C3C40, 0);
    } catch (const test_support::TitleEnded& ended) {
        exit_code = ended.exit_code;
    }
    EXPECT_EQ(exit_code, 1);
    // The global does take the failed allocation's 0 in place of the old address; it is the state
    // write through it that must not happen.
    EXPECT_EQ(image_.Read<uint32_t>(sc::kPoolAGlobal), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(sc::kPoolAState), 0x0BADF00Du);
}

TEST_F(Pools, ResetSharesTheRecordTheGlobalNames) {
    // Every word gets a value of its own, so a stray write to any of the 35 words shows.
    for (uint32_t offset = 0; offset < sc::kPoolASize; offset += 4) image_.Write<uint32_t>(kPoolA + offset, 0xA0000000u + offset);
    const PPCContext after = Call(&sub_820C3C80, 0x12345678u);
    for (uint32_t offset = 0; offset < sc::kPoolASize; offset += 4) {
        // Only the first two words change, to 2 and 4; the other 33 keep their fill.
        const uint32_t expected = offset == 0 ? 2u : offset == 4 ? 4u : 0xA0000000u + offset;
        EXPECT_EQ(image_.Read<uint32_t>(kPoolA + offset), expected) << offset;
    }
    // The argument is not the record's address and comes back untouched, so the reset found the
    // record without it.
    EXPECT_EQ(after.r3, 0x12345678u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
