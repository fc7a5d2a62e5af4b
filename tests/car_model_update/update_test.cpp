// CarModel::Update and CarModel::PrepareParts: the answers that touch
// nothing, a car without parts, configuration kind 3, the readiness with and
// without the kind-2 set's word by scene mode, the first part that is not
// ready stopping the test, the forced ready words and the one-time
// preparation's calls in order, parts without their objects, and hidden
// steps keeping r3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "car_model_update/update_fixture.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace car_model_update_fixture;

const ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

constexpr uint32_t kReadyWords[] = {cm::kReady,           cm::kBlinkLightsReady, cm::kPoolB2Ready,
                                    cm::kPoolB3Ready,     cm::kModelPartsReady,  cm::kBodyParamsApplied,
                                    cm::kBodyReady,       cm::kPoolB5Ready};

bool Has(const std::vector<uint32_t>& order, uint32_t address) {
    return std::find(order.begin(), order.end(), address) != order.end();
}

// The edge cases as a table: the car's state before the update, its answer,
// whether the ready flag ends set and whether the preparation ran.
struct EdgeCase {
    const char* name;
    uint32_t mode;
    uint32_t config_kind;
    bool parts;
    uint32_t hold, deferred;
    bool words_ready;        // every ready word but the kind-2 set's set beforehand
    uint32_t kind2_ready;
    uint32_t answer;
    uint32_t ready_after;
    bool prepared;
    bool any_call;
};

const EdgeCase kEdges[] = {
    {"HeldAnswersZeroTouchingNothing", 1, 1, true, 1, 0, false, 0, 0, 0, false, false},
    {"DeferredClaimAnswersZeroTouchingNothing", 1, 1, true, 0, 1, false, 0, 0, 0, false, false},
    {"WithoutPartsReadyAtOnceWithoutTheFlag", 1, 1, false, 0, 0, false, 0, 1, 0, false, false},
    {"KindThreeNeverSetsTheFlag", 1, 3, true, 0, 0, false, 0, 1, 0, false, true},
    {"ModeZeroNeedsNoKind2Word", 0, 1, true, 0, 0, true, 0, 1, 1, false, true},
    {"ModeOneNeedsTheKind2Word", 1, 1, true, 0, 0, true, 0, 1, 1, true, true},
    {"ModeOneWithEveryWordSetDoesNotPrepare", 1, 1, true, 0, 0, true, 1, 1, 1, false, true},
};

class Edges : public ::testing::TestWithParam<std::tuple<EdgeCase, ConstantSet>> {};

TEST_P(Edges, AnswerFlagAndPreparation) {
    const auto& [c, set] = GetParam();
    Car car(set, c.mode, c.config_kind);
    if (c.parts) car.HoldParts();
    car.PutCar(cm::kHold, c.hold);
    car.PutCar(cm::kClaimDeferred, c.deferred);
    if (c.words_ready)
        for (const uint32_t word : kReadyWords)
            if (word != cm::kReady && word != cm::kPoolB2Ready) car.PutCar(word, 1);
    car.PutCar(cm::kPoolB2Ready, c.kind2_ready);
    std::vector<uint32_t> before;
    for (uint32_t at = cm::kSetUp; at < cm::kSize; at += 4) before.push_back(car.CarWord(at));

    const PPCContext end = car.Run(sub_820DA318, car.at.car);

    EXPECT_EQ(static_cast<uint32_t>(end.r3), c.answer);
    EXPECT_EQ(car.CarWord(cm::kReady), c.ready_after);
    EXPECT_EQ(Has(car.Order(), ufn::kDrawStepModel), c.prepared);
    EXPECT_EQ(car.Order().empty(), !c.any_call);
    EXPECT_EQ(end.r1, test_support::MakeContext().r1);
    if (!c.any_call && c.answer == 0) {
        for (uint32_t k = 0, at = cm::kSetUp; at < cm::kSize; at += 4, ++k)
            EXPECT_EQ(car.CarWord(at), before[k]) << "+" << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Edges, ::testing::Combine(::testing::ValuesIn(kEdges), ::testing::ValuesIn(kSets)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// Configuration kind 3 prepares the kind-6 object, links its vectors into
// the kind-5 object and waits for it; the step with no kind-5 object stores
// nothing (the link would go to guest 16780).
TEST(KindThree, LinksTheLitObjectsVectorsIntoTheGroups) {
    Car car(ConstantSet::kScrambled, 1, 3);  // one car at a time: the fakes' pool is shared
    car.HoldParts();
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, 1u);
    EXPECT_EQ(car.Word(car.at.groups + up::kPoolB5Link2), car.at.lit_object + up::kPoolB6Vectors);
    EXPECT_EQ(car.Order(), (std::vector<uint32_t>{ufn::kPoolB6Prepare, ufn::kDrawStepA}));
    EXPECT_EQ(car.To(ufn::kPoolB6Prepare)[0].at_entry.r3, car.at.lit);
    EXPECT_EQ(car.To(ufn::kDrawStepA)[0].at_entry.r3, car.at.groups);
}

TEST(KindThree, WaitsForTheLitObject) {
    Car waiting(ConstantSet::kPlausible, 1, 3);
    waiting.HoldParts();
    waiting.Answer(ufn::kPoolB6Prepare, 0);
    EXPECT_EQ(waiting.Run(sub_820DA318, waiting.at.car).r3, 0u);
    EXPECT_EQ(waiting.Word(waiting.at.groups + up::kPoolB5Link2), 0u);
    EXPECT_EQ(waiting.Order(), (std::vector<uint32_t>{ufn::kPoolB6Prepare}));
}

TEST(KindThree, WithoutGroupsStoresNoLink) {
    Car no_groups(ConstantSet::kPlausible, 1, 3);
    no_groups.HoldParts();
    no_groups.PutCar(cm::kPoolB5, 0);
    const uint32_t low = no_groups.Word(up::kPoolB5Link2);
    EXPECT_EQ(no_groups.Run(sub_820DA318, no_groups.at.car).r3, 1u);
    EXPECT_EQ(no_groups.Word(up::kPoolB5Link2), low);
}

// Step 3 stops at the first part whose routine answers 0, each in turn: the
// parts after it are not asked and nothing is forced.
class StopsAt : public ::testing::TestWithParam<size_t> {};

TEST_P(StopsAt, TheFirstPartNotReady) {
    const size_t stop = GetParam();
    Car car(ConstantSet::kPlausible, 1, 1);
    car.HoldParts();
    car.Answer(kChecks[stop].routine, 0);
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, 0u);
    std::vector<uint32_t> expected;
    for (size_t k = 0; k <= stop; ++k) expected.push_back(kChecks[k].routine);
    EXPECT_EQ(car.Order(), expected);
    for (size_t k = 0; k <= stop; ++k) {
        const uint32_t record = car.CarWord(kChecks[k].word);
        const uint32_t r3 = k == 0 ? car.Word(record + up::kBodyObject) : record;
        EXPECT_EQ(car.To(kChecks[k].routine)[0].at_entry.r3, r3) << kChecks[k].name;
        const uint32_t lr = static_cast<uint32_t>(car.To(kChecks[k].routine)[0].at_entry.lr);
        EXPECT_TRUE(lr > ufn::kUpdate && lr < ufn::kUpdateEnd) << std::hex << lr;
    }
    for (const uint32_t word : kReadyWords) EXPECT_EQ(car.CarWord(word), 0u) << "+" << word;
}

INSTANTIATE_TEST_SUITE_P(EachPart, StopsAt, ::testing::Range<size_t>(0, kChecks.size()),
                         [](const auto& info) { return std::string(kChecks[info.param].name); });

// The body's object must also have reached its loaded state (+4088 = 3).
TEST(StopsAt, ABodyObjectNotLoaded) {
    Car car(ConstantSet::kScrambled, 1, 1);
    car.HoldParts();
    car.Put(car.at.body_object + up::kBodyObjectLoaded, 2);
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, 0u);
    EXPECT_EQ(car.Order(), (std::vector<uint32_t>{ufn::kBodyReady}));
}

// With every part ready but the flags not all set, the update forces all
// eight words (they are set when the preparation starts) and runs the
// preparation once, in its order, with its arguments.
// Also with the car model's record ending at 2^32.
class Forced : public ::testing::TestWithParam<std::tuple<ConstantSet, bool>> {};

TEST_P(Forced, FlagsThenTheSixPreparationCalls) {
    const auto [set, top] = GetParam();
    Car car(set, 1, 1, top ? TopLayout() : MiddleLayout());
    car.HoldParts();
    std::vector<uint32_t> at_preparation;
    car.fakes.BindBody(ufn::kPrepareKind1b, [&](PPCContext&, uint8_t*) {
        for (const uint32_t word : kReadyWords) at_preparation.push_back(car.CarWord(word));
    });
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, 1u);
    EXPECT_EQ(at_preparation, std::vector<uint32_t>(std::size(kReadyWords), 1u));
    const std::vector<uint32_t> expected = {
        ufn::kBodyReady,     ufn::kModelPartsUpdate, ufn::kPoolB3Bind,     ufn::kPoolB2Update, ufn::kBlinkBind,
        ufn::kDrawStepA,
        // CarModel::PrepareParts: the objects' preparations, then the posed record.
        ufn::kPrepareKind1b, ufn::kPrepareKind3,     ufn::kPrepareKind2,   ufn::kDrawStepPosed,
        ufn::kDrawStepB,     ufn::kPrepareKind1,     ufn::kDrawStepModel,  ufn::kSetModes,     ufn::kDrawStepParts};
    EXPECT_EQ(car.Order(), expected);
    const uint32_t r = car.at.car;
    EXPECT_EQ(car.To(ufn::kPrepareKind1b)[0].at_entry.r3, car.at.parts_object);
    EXPECT_EQ(car.To(ufn::kPrepareKind3)[0].at_entry.r3, car.at.panel_object);
    EXPECT_EQ(car.To(ufn::kPrepareKind2)[0].at_entry.r3, car.at.set_object);
    EXPECT_EQ(car.To(ufn::kDrawStepPosed)[0].at_entry.r3, car.at.groups_object);
    EXPECT_EQ(car.To(ufn::kDrawStepB)[0].at_entry.r3, car.at.groups);
    EXPECT_EQ(car.To(ufn::kPrepareKind1)[0].at_entry.r3, car.at.parts_object);
    EXPECT_EQ(car.To(ufn::kDrawStepModel)[0].at_entry.r3, r);
    EXPECT_EQ(car.To(ufn::kSetModes)[0].at_entry.r3, car.at.blink);
    EXPECT_EQ(car.To(ufn::kSetModes)[0].at_entry.r4, r + cm::kBlock52);
    EXPECT_EQ(car.To(ufn::kDrawStepParts)[0].at_entry.r3, r);
    // A second update finds the flag and prepares nothing more.
    const size_t calls = car.Order().size();
    EXPECT_EQ(car.Run(sub_820DA318, r).r3, 1u);
    EXPECT_EQ(car.Order().size(), calls + kChecks.size()) << "the five checks only";
}

INSTANTIATE_TEST_SUITE_P(SetsAndTop, Forced, ::testing::Combine(::testing::ValuesIn(kSets), ::testing::Bool()));

// The preparation in configuration kind 3 prepares the kind-6 object only,
// then the posed record.
TEST(PrepareParts, KindThreeTakesTheLitObject) {
    Car car(ConstantSet::kScrambled, 1, 3);
    car.HoldParts();
    car.Run(sub_820D9EA0, car.at.car);
    EXPECT_EQ(car.Order(), (std::vector<uint32_t>{ufn::kPrepareKind6, ufn::kDrawStepPosed}));
    EXPECT_EQ(car.To(ufn::kPrepareKind6)[0].at_entry.r3, car.at.lit_object);
}

// A part that a refused claim left without its object is absent: its
// routine is not called through the zero word and the car still becomes
// ready.
struct AbsentCase {
    const char* name;
    uint32_t record_offset;  // which record's object word is cleared
    uint32_t object_word;
    std::vector<uint32_t> missing;
};

class AbsentObject : public ::testing::TestWithParam<AbsentCase> {};

TEST_P(AbsentObject, IsNotCalledThrough) {
    const AbsentCase& c = GetParam();
    Car car(ConstantSet::kPlausible, 1, 1);
    car.HoldParts();
    car.Put(car.CarWord(c.record_offset) + c.object_word, 0);
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, 1u);
    EXPECT_EQ(car.CarWord(cm::kReady), 1u);
    for (const uint32_t routine : c.missing) EXPECT_FALSE(Has(car.Order(), routine)) << std::hex << routine;
    EXPECT_TRUE(Has(car.Order(), ufn::kDrawStepParts));
}

INSTANTIATE_TEST_SUITE_P(
    Objects, AbsentObject,
    ::testing::Values(AbsentCase{"Body", cm::kBody, up::kBodyObject, {ufn::kBodyReady}},
                      AbsentCase{"ModelParts", cm::kModelParts, up::kModelPartsObject,
                                 {ufn::kPrepareKind1b, ufn::kPrepareKind1}},
                      AbsentCase{"Panel", cm::kPoolB3, up::kPoolB3Object, {ufn::kPrepareKind3}},
                      AbsentCase{"Kind2Set", cm::kPoolB2, up::kPoolB2Object, {ufn::kPrepareKind2}},
                      AbsentCase{"Groups", cm::kPoolB5, up::kPoolB5Object, {ufn::kDrawStepPosed}}),
    [](const auto& info) { return std::string(info.param.name); });

// A hidden step does not run and r3 keeps the part's address, which the
// update takes as success.
struct HiddenCase {
    const char* name;
    const char* hide;
    std::vector<uint32_t> skipped;
};

class Hidden : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(Hidden, SkippedWithRThreeKept) {
    const HiddenCase& c = GetParam();
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), c.hide);
    debug::ResetDrawStepsForTesting();
    Car car(ConstantSet::kScrambled, 1, 1);
    car.HoldParts();
    for (const PartCheck& check : kChecks) car.Answer(check.routine, 0);  // would stop the update if run
    car.Answer(ufn::kDrawStepA, 0);
    for (const uint32_t routine : c.skipped) car.Answer(routine, 1);
    const bool all_hidden = c.skipped.size() == kChecks.size() + 1;
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, all_hidden ? 1u : 0u);
    for (const uint32_t routine : c.skipped) EXPECT_FALSE(Has(car.Order(), routine)) << std::hex << routine;
    if (all_hidden) {
        EXPECT_EQ(car.CarWord(cm::kReady), 1u);
    }
    debug::ResetDrawStepsForTesting();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Hidden,
    ::testing::Values(HiddenCase{"TheBodyReadiness", "820D4048", {ufn::kBodyReady}},
                      HiddenCase{"EveryCheck",
                                 "820D4048,820E2E68,820E4140,820DBFF8,820DDA60,820E7328",
                                 {ufn::kBodyReady, ufn::kModelPartsUpdate, ufn::kPoolB3Bind, ufn::kPoolB2Update,
                                  ufn::kBlinkBind, ufn::kDrawStepA}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Hidden, ThePreparationSkipsItsObjectsCalls) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820D9EA0");
    debug::ResetDrawStepsForTesting();
    Car car(ConstantSet::kPlausible, 1, 1);
    car.HoldParts();
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, 1u);
    for (const uint32_t routine : {ufn::kPrepareKind1b, ufn::kPrepareKind3, ufn::kPrepareKind2, ufn::kDrawStepPosed})
        EXPECT_FALSE(Has(car.Order(), routine)) << std::hex << routine;
    EXPECT_TRUE(Has(car.Order(), ufn::kDrawStepParts));
    debug::ResetDrawStepsForTesting();
}

// In configuration kind 3 the lit object's preparation is the part asked
// first: hidden, it is skipped with r3 kept (the record), and the car still
// answers ready, linking the vectors, although the fake would have answered
// 0 (in kind 3 only the draw sets the ready word).
TEST(Hidden, TheLitObjectsPreparationInKindThree) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820E5A68");
    debug::ResetDrawStepsForTesting();
    Car car(ConstantSet::kScrambled, 1, 3);
    car.HoldParts();
    car.Answer(ufn::kPoolB6Prepare, 0);
    EXPECT_EQ(car.Run(sub_820DA318, car.at.car).r3, 1u);
    EXPECT_EQ(car.Order(), (std::vector<uint32_t>{ufn::kDrawStepA}));
    EXPECT_EQ(car.Word(car.at.groups + up::kPoolB5Link2), car.at.lit_object + up::kPoolB6Vectors);
    EXPECT_EQ(car.CarWord(cm::kReady), 0u);
    debug::ResetDrawStepsForTesting();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
