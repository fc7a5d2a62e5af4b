// CarModel::UpdateParts, CarModel::PushParams, CarModel::ClaimNextPoolB5 and
// CarModel::UpdateBlock3804: the front end's refresh in scene mode 0 (no
// claim, no release), in mode 1 (new model parts and panel claimed before
// the old ones go back) and for configuration kind 2 (the kind-2 set
// replaced, its parameters built); refused claims leaving the word at 0 and
// touching no other record; the parameter push; the second kind-5 claim.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "car_model_update/update_fixture.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "pool_claims.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace car_model_update_fixture;
namespace fn = car_model_fn;

// Each UpdateParts case runs once per constant set, so an expectation that held only through the
// values of one set would fail under the other.
const ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

// Filters the pools' and links' calls out of the log.
std::vector<uint32_t> ClaimCalls(const Car& car) {
    // Keeps the calls in the order they were made, so tests can compare whole sequences. The
    // parameter refreshes are dropped; a pool or link routine that is not in this list cannot make
    // a sequence check fail, so a new one has to be added here.
    std::vector<uint32_t> out;
    for (const uint32_t address : car.Order())
        if (address == fn::kClaimB || address == fn::kGetB || address == fn::kCallClaimedB ||
            address == fn::kCallClaimedB2 || address == ufn::kPartLinkSet || address == ufn::kSetWith4048 ||
            address == ufn::kModelPartsSetOwner || address == ufn::kPartLinkSetOwner)
            out.push_back(address);
    return out;
}

class UpdateParts : public ::testing::TestWithParam<ConstantSet> {
protected:
    // A ready car model (the update answers 1 at once).
    static void Ready(Car& car) {
        // The ready word starts at 1 so that a test expecting 0 after the run proves it was
        // cleared, and a test expecting 1 proves it was left alone.
        car.HoldParts();
        car.PutCar(cm::kReady, 1);
    }
};

TEST_P(UpdateParts, ModeZeroClaimsNothingAndRefreshesTheParameters) {
    // The arguments are the constant set, the scene mode and the configuration kind. Kind 2 is
    // chosen because it replaces one more record in mode 1; an empty claim list here shows that
    // mode 0 holds that back too.
    Car car(GetParam(), 0, 2);
    Ready(car);
    car.PutCar(cm::kParams, 5);
    // Both words start at 7, which is neither expected result, so the 1 and the 0 checked below
    // must have been stored by the run.
    car.PutCar(cm::kForcedOne, 7);
    car.PutCar(cm::kForcedZero, 7);
    car.Run(sub_820DA758, car.at.car);
    EXPECT_TRUE(ClaimCalls(car).empty());
    EXPECT_EQ(car.CarWord(cm::kForcedOne), 1u);
    EXPECT_EQ(car.CarWord(cm::kForcedZero), 0u);
    // The copy goes to the body's object, not to the body record that points to it, and r4 is the
    // guest address of the block inside the car. The size is asserted first because indexing an
    // empty list would be undefined.
    const auto copy = car.To(ufn::kCopyParams3696);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].at_entry.r3, car.at.body_object);
    EXPECT_EQ(copy[0].at_entry.r4, car.at.car + cm::kParams);
    const auto params = car.To(ufn::kModelPartsSetParams);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].at_entry.r3, car.at.model_parts);
    EXPECT_EQ(params[0].at_entry.r4, car.at.car + cm::kBlock60);
    const auto panel = car.To(ufn::kPoolB3UpdateParams);
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].at_entry.r3, car.at.panel);
    EXPECT_EQ(panel[0].at_entry.r4, car.at.car + cm::kBlock120);
    EXPECT_EQ(car.CarWord(cm::kReady), 1u) << "mode 0 keeps the preparation";
}

TEST_P(UpdateParts, ModeOneClaimsTheNewPartsBeforeReleasingTheOld) {
    Car car(GetParam(), 1, 1);
    Ready(car);
    car.Run(sub_820DA758, car.at.car);
    // Kind 1 takes the first five calls: claim, look-up, link, set-up, owner. Kind 3 takes the
    // next four: claim, look-up, link, set-up. Both releases come last, so for a while the old and
    // new records are held together and the pool needs a free one of each kind.
    const std::vector<uint32_t> expected = {fn::kClaimB, fn::kGetB, ufn::kPartLinkSet, fn::kCallClaimedB,
                                            ufn::kModelPartsSetOwner, fn::kClaimB, fn::kGetB, ufn::kSetWith4048,
                                            fn::kCallClaimedB, fn::kCallClaimedB2, fn::kCallClaimedB2};
    EXPECT_EQ(ClaimCalls(car), expected);
    const auto claims = car.To(fn::kClaimB);
    // A claim takes the scene in r3 and the kind in r4; kind 1 is asked for before kind 3.
    EXPECT_EQ(claims[0].at_entry.r3, car.at.scene);
    EXPECT_EQ(claims[0].at_entry.r4, 1u);
    EXPECT_EQ(claims[1].at_entry.r4, 3u);
    const auto set_ups = car.To(fn::kCallClaimedB);
    // The set-up names the record by its claimed index in r5 and takes the parameter block's
    // address in r6, while the link calls below take the record's address.
    EXPECT_EQ(set_ups[0].at_entry.r5, NewIndex(1));
    EXPECT_EQ(set_ups[0].at_entry.r6, car.at.car + cm::kBlock60);
    EXPECT_EQ(set_ups[1].at_entry.r5, NewIndex(3));
    EXPECT_EQ(set_ups[1].at_entry.r6, car.at.car + cm::kBlock120);
    EXPECT_EQ(car.To(ufn::kPartLinkSet)[0].at_entry.r3, NewRecord(1));
    EXPECT_EQ(car.To(ufn::kPartLinkSet)[0].at_entry.r4, car.at.body);
    EXPECT_EQ(car.To(ufn::kSetWith4048)[0].at_entry.r3, NewRecord(3));
    EXPECT_EQ(car.To(ufn::kSetWith4048)[0].at_entry.r4, car.at.body);
    EXPECT_EQ(car.To(ufn::kModelPartsSetOwner)[0].at_entry.r3, NewRecord(1));
    EXPECT_EQ(car.To(ufn::kModelPartsSetOwner)[0].at_entry.r4, car.at.car + cm::kConfig);
    // A release also names its record by index. Checking for the old index catches a release made
    // with the index just claimed, which would give away the record the car now holds.
    const auto releases = car.To(fn::kCallClaimedB2);
    EXPECT_EQ(releases[0].at_entry.r4, 1u);
    EXPECT_EQ(releases[0].at_entry.r5, OldIndex(1));
    EXPECT_EQ(releases[1].at_entry.r4, 3u);
    EXPECT_EQ(releases[1].at_entry.r5, OldIndex(3));
    EXPECT_EQ(car.CarWord(cm::kModelParts), NewRecord(1));
    EXPECT_EQ(car.CarWord(cm::kPoolB3), NewRecord(3));
    // The new records are not prepared yet. With these words at 0 the next update has to ask the
    // parts again instead of answering from the old flag.
    for (const uint32_t word : {cm::kReady, cm::kModelPartsReady, cm::kPoolB3Ready}) EXPECT_EQ(car.CarWord(word), 0u);
    EXPECT_EQ(car.CarWord(cm::kPoolB2), car.at.set) << "kind 1 keeps its kind-2 word";
}

TEST_P(UpdateParts, KindTwoInTheRaceReplacesItsSet) {
    Car car(GetParam(), 1, 2);
    Ready(car);
    // In each pair the second entry is the source offset and the first the destination. The source
    // offset is part of the value, so a source at offset 16 would hold 0xC0DE0010 and a copy from
    // the wrong word shows up at once.
    for (const auto& pair : up::kKind2Words) car.PutCar(pair[1], 0xC0DE0000u + pair[1]);
    // The tail is a straight copy of the start of this block: the word at k = 4 holds 0xB10C0004
    // and is expected at kKind2Tail + 4.
    for (uint32_t k = 0; k < up::kKind2TailSize; k += 4) car.PutCar(cm::kBlock120 + k, 0xB10C0000u + k);
    car.PutCar(cm::kPoolB2Ready, 1);
    car.Run(sub_820DA758, car.at.car);
    const auto releases = car.To(fn::kCallClaimedB2);
    // The releases of kinds 1 and 3 come first, as in the kind-1 case, so the kind-2 release is at
    // index 2.
    ASSERT_EQ(releases.size(), 3u);
    EXPECT_EQ(releases[2].at_entry.r4, 2u);
    EXPECT_EQ(releases[2].at_entry.r5, OldIndex(2));
    const auto claims = car.To(fn::kClaimB);
    ASSERT_EQ(claims.size(), 3u);
    EXPECT_EQ(claims[2].at_entry.r4, 2u);
    const std::vector<uint32_t> order = ClaimCalls(car);
    // Stepping back four entries is valid because the asserts above already prove three releases
    // and three claims. Unlike kinds 1 and 3, kind 2 releases first, so its new claim can be given
    // the slot just freed.
    const std::vector<uint32_t> tail(order.end() - 4, order.end());
    EXPECT_EQ(tail, (std::vector<uint32_t>{fn::kCallClaimedB2, fn::kClaimB, fn::kGetB, fn::kCallClaimedB}))
        << "the old set goes back before the new one is claimed";
    for (const auto& pair : up::kKind2Words) EXPECT_EQ(car.CarWord(pair[0]), 0xC0DE0000u + pair[1]) << pair[0];
    for (uint32_t k = 0; k < up::kKind2TailSize; k += 4)
        EXPECT_EQ(car.CarWord(up::kKind2Tail + k), 0xB10C0000u + k) << k;
    // No link call appears in the kind-2 sequence above; the body's address is checked as a word
    // stored in the new record.
    EXPECT_EQ(car.Word(NewRecord(2) + up::kPoolB2Body), car.at.body);
    const auto set_ups = car.To(fn::kCallClaimedB);
    ASSERT_EQ(set_ups.size(), 3u);
    EXPECT_EQ(set_ups[2].at_entry.r6, car.at.car + up::kKind2Params);
    EXPECT_EQ(car.CarWord(cm::kPoolB2), NewRecord(2));
    EXPECT_EQ(car.CarWord(cm::kPoolB2Ready), 0u);
    EXPECT_EQ(car.CarWord(cm::kReady), 0u);
}

TEST_P(UpdateParts, NothingWhileTheUpdateAnswersZero) {
    Car car(GetParam(), 1, 2);
    Ready(car);
    // The hold word makes the update answer 0 although the ready word is 1. The whole log must
    // then be empty, so the parameter refresh is skipped along with the claims.
    car.PutCar(cm::kHold, 1);
    car.Run(sub_820DA758, car.at.car);
    EXPECT_TRUE(car.Order().empty());
}

INSTANTIATE_TEST_SUITE_P(Sets, UpdateParts, ::testing::ValuesIn(kSets));

// A refused claim leaves the part's word at 0: no look-up, no set-up, no
// link, nothing stored into the list's first record (the canary at the
// address a look-up of -1 would reach); the old record still goes back.
class Refused : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Refused, LeavesTheWordAtZeroOtherRecordsAloneAndTheCarReadyWithoutIt) {
    const uint32_t kind = GetParam();
    // The error line is written only for the first refusal of a pool and kind. Without this reset
    // an earlier refusal in the same process would leave the count below at 0 instead of 1.
    pool_claims::ResetForTesting();
    test_support::LogFileCapture log;
    // Mode 1 with kind 2 claims all three kinds, so one set-up serves every value of the
    // parameter.
    Car car(ConstantSet::kScrambled, 1, 2);
    car.HoldParts();
    car.PutCar(cm::kReady, 1);
    car.Refuse(kind);
    const uint32_t canary = NewRecord(kind);
    for (uint32_t k = 0; k < 64; k += 4) car.Put(canary + k, 0xCA4A0000u + k);
    car.Run(sub_820DA758, car.at.car);
    const uint32_t word = kind == 1 ? cm::kModelParts : kind == 3 ? cm::kPoolB3 : cm::kPoolB2;
    EXPECT_EQ(car.CarWord(word), 0u);
    for (uint32_t k = 0; k < 64; k += 4) EXPECT_EQ(car.Word(canary + k), 0xCA4A0000u + k) << k;
    // The two kinds that are not refused are still looked up and set up, so the loops test the
    // kind in r4 instead of expecting no calls.
    for (const auto& call : car.To(fn::kGetB)) EXPECT_NE(call.at_entry.r4, kind);
    for (const auto& call : car.To(fn::kCallClaimedB)) EXPECT_NE(call.at_entry.r4, kind);
    bool released = false;
    for (const auto& call : car.To(fn::kCallClaimedB2)) released = released || call.at_entry.r4 == kind;
    EXPECT_TRUE(released) << "the old record of the kind still goes back";
    EXPECT_EQ(test_support::Occurrences(log.Text(), "CarModel::UpdateParts: pool B has no free record of kind " +
                                                        std::to_string(kind)),
              1u)
        << log.Text();
    // The car becomes ready without the part: its readiness is not asked.
    const uint32_t routine = kind == 1 ? ufn::kModelPartsUpdate : kind == 3 ? ufn::kPoolB3Bind : ufn::kPoolB2Update;
    // The count is taken before the second routine runs, so only calls made by that update can
    // change it.
    const uint64_t asked = car.fakes.CallCount(routine);
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, 1u);
    EXPECT_EQ(car.CarWord(cm::kReady), 1u);
    EXPECT_EQ(car.fakes.CallCount(routine), asked);
    // The update does not try the claim again: the word is still 0 once the car is ready.
    EXPECT_EQ(car.CarWord(word), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Refused, ::testing::Values(1u, 3u, 2u));

// The release of the old records is a draw step under 0x820C5C88: hidden, the
// fake is not called, and the car takes its new records and becomes ready
// with them.
TEST(UpdatePartsHidden, TheOldRecordsReleaseIsSkippedAndTheCarBecomesReady) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820C5C88");
    debug::ResetDrawStepsForTesting();
    Car car(ConstantSet::kPlausible, 1, 1);
    car.HoldParts();
    car.PutCar(cm::kReady, 1);
    car.Run(sub_820DA758, car.at.car);
    // The same mode and kind give two releases when the step is not hidden, so an empty list here
    // is the effect of the hide text.
    EXPECT_TRUE(car.To(fn::kCallClaimedB2).empty());
    EXPECT_EQ(car.CarWord(cm::kModelParts), NewRecord(1));
    EXPECT_EQ(car.CarWord(cm::kPoolB3), NewRecord(3));
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, 1u);
    EXPECT_EQ(car.CarWord(cm::kReady), 1u);
    debug::ResetDrawStepsForTesting();
}

// PushParams: only a ready car model outside configuration kind 3 takes its
// parameters again; a body without its object is not called through.
struct PushCase {
    const char* name;
    uint32_t config_kind;
    uint32_t ready;
    bool body_object;
    // Whether the copy and the rebuild are expected in the log.
    bool pushed;
    // Stays 1 only for kind 3, where the routine leaves the flags alone.
    uint32_t ready_after;
};

class PushParams : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushParams, DropsTheFlagsAndHandsTheBlockOn) {
    const PushCase& c = GetParam();
    Car car(ConstantSet::kPlausible, 1, c.config_kind);
    car.HoldParts();
    car.PutCar(cm::kReady, c.ready);
    car.PutCar(cm::kBodyParamsApplied, 1);
    if (!c.body_object) car.Put(car.at.body + up::kBodyObject, 0);
    car.Run(sub_820D9D48, car.at.car);
    EXPECT_EQ(car.CarWord(cm::kReady), c.ready_after);
    // The applied word starts at 1 and drops only for a ready car outside kind 3. It is what tells
    // NotReady apart, since the ready word is 0 there before and after. BodyWithoutObject drops
    // both flags although nothing is called.
    EXPECT_EQ(car.CarWord(cm::kBodyParamsApplied), c.ready && c.config_kind != 3 ? 0u : 1u);
    if (c.pushed) {
        // The whole log is compared, so the copy must come before the rebuild and no other logged
        // call may occur.
        EXPECT_EQ(car.Order(), (std::vector<uint32_t>{ufn::kCopyParams3696, ufn::kRebuildBody}));
        EXPECT_EQ(car.To(ufn::kCopyParams3696)[0].at_entry.r3, car.at.body_object);
        EXPECT_EQ(car.To(ufn::kCopyParams3696)[0].at_entry.r4, car.at.car + cm::kParams);
        EXPECT_EQ(car.To(ufn::kRebuildBody)[0].at_entry.r3, car.at.body_object);
    } else {
        EXPECT_TRUE(car.Order().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PushParams,
                         ::testing::Values(PushCase{"Ready", 1, 1, true, true, 0},
                                           PushCase{"NotReady", 1, 0, true, false, 0},
                                           PushCase{"KindThree", 3, 1, true, false, 1},
                                           PushCase{"BodyWithoutObject", 1, 1, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClaimNextPoolB5, TwiceClaimsOnce) {
    Car car(ConstantSet::kScrambled, 1, 1);
    car.HoldParts();
    // A value other than 0 or 1, so the 0 expected below must have been stored by the claim.
    car.PutCar(cm::kNextPoolB5Ready, 9);
    EXPECT_EQ(car.Run(sub_820D9E00, car.at.car).r3, 1u);
    EXPECT_EQ(car.Run(sub_820D9E00, car.at.car).r3, 0u);
    // The list covers both runs: the second answers 0 and adds no call, so it cannot take another
    // record.
    EXPECT_EQ(ClaimCalls(car),
              (std::vector<uint32_t>{fn::kClaimB, fn::kGetB, ufn::kPartLinkSetOwner, fn::kCallClaimedB}));
    EXPECT_EQ(car.CarWord(cm::kSecondKind5Wanted), 1u);
    EXPECT_EQ(car.CarWord(cm::kNextPoolB5Ready), 0u);
    EXPECT_EQ(car.CarWord(cm::kNextPoolB5), NewRecord(5));
    EXPECT_EQ(car.To(ufn::kPartLinkSetOwner)[0].at_entry.r3, NewRecord(5));
    EXPECT_EQ(car.To(ufn::kPartLinkSetOwner)[0].at_entry.r4, car.at.body);
    EXPECT_EQ(car.To(fn::kCallClaimedB)[0].at_entry.r6, car.at.car + cm::kBlock156);
    EXPECT_EQ(car.CarWord(cm::kPoolB5), car.at.groups) << "the draw swaps it in";
}

TEST(ClaimNextPoolB5, ARefusedClaimRequestsNothing) {
    pool_claims::ResetForTesting();
    Car car(ConstantSet::kPlausible, 1, 1);
    car.HoldParts();
    car.Refuse(5);
    EXPECT_EQ(car.Run(sub_820D9E00, car.at.car).r3, 0u);
    // The refused claim ends the routine before the look-up, and the wanted word stays 0 where a
    // successful claim sets it to 1.
    EXPECT_EQ(ClaimCalls(car), (std::vector<uint32_t>{fn::kClaimB}));
    EXPECT_EQ(car.CarWord(cm::kNextPoolB5), 0u);
    EXPECT_EQ(car.CarWord(cm::kSecondKind5Wanted), 0u);
}

TEST(UpdateBlock3804, HandsThePanelItsBlock) {
    Car car(ConstantSet::kPlausible, 1, 1);
    car.HoldParts();
    // An arbitrary answer, used to show that the routine hands the callee's r3 back unchanged.
    car.Answer(ufn::kPoolB3SetParams, 0x77u);
    EXPECT_EQ(car.Run(sub_820D9F40, car.at.car).r3, 0x77u);
    ASSERT_EQ(car.To(ufn::kPoolB3SetParams).size(), 1u);
    EXPECT_EQ(car.To(ufn::kPoolB3SetParams)[0].at_entry.r3, car.at.panel);
    EXPECT_EQ(car.To(ufn::kPoolB3SetParams)[0].at_entry.r4, car.at.car + cm::kBlock120);
    // Without a panel the routine answers 0 itself. The call count of 1 below is still the call
    // from the first run.
    car.PutCar(cm::kPoolB3, 0);
    EXPECT_EQ(car.Run(sub_820D9F40, car.at.car).r3, 0u);
    EXPECT_EQ(car.To(ufn::kPoolB3SetParams).size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
