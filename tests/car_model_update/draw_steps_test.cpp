// The car model's three draw steps: which component steps each calls by the
// ready word, the configuration state, the part words and +4072; group 1's
// triples in r4 .. r9 for every model step, groups 2 and 3 in r4 .. r10 and
// the outgoing words for the part set; the kind-4 step with its block, not
// run while hidden; zero words calling nothing; a car model ending at 2^32.
#include "debug/draw_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "car_model_update/claim_world.h"
#include "debug/flags.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace claim_world;
namespace f = cp::fn;

// Lies apart from the pool records, so a bind call given the kind-2 record (0x45020000) in place
// of the object it holds shows up in the trace.
constexpr uint32_t kKind2Object = 0x46000000u;

// A car model holding every part, its colour rows distinct words.
void Hold(World& w) {
    // Every word written here is nonzero, so a test that wants one absent has to clear it after
    // this call; clearing it first would be undone.
    w.PutCar(cm::kReady, 1);
    for (const uint32_t kind : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Indexed by kind, with a filler at 0 because the kinds start at 1: kind 3 picks
        // cm::kPoolB3 and stores 0x45030000 there.
        static constexpr uint32_t kWords[] = {0,           cm::kModelParts, cm::kPoolB2, cm::kPoolB3, cm::kBlinkLights,
                                              cm::kPoolB5, cm::kPoolB6};
        w.PutCar(kWords[kind], Record(kind));
    }
    // The model step binds the object found in this word before it steps the kind-2 record, and
    // skips the bind when the word is 0.
    w.Put(Record(2) + cp::kBindObject, kKind2Object);
    // This is the +4072 word. The part-set draw needs it nonzero; the kind-4 step runs without it.
    w.PutCar(cm::kBlock156 + 4, 1);
    // Each word carries its own offset, so a swapped or shifted argument cannot match: +64 holds
    // 0xD0000040. Group 1 lies at +64 to +111 and groups 2 and 3 at +112 to +207, with filled
    // words on either side to expose a read outside them.
    for (uint32_t o = 48; o < 224; o += 4) w.PutCar(o, 0xD0000000u + o);
}

// r3 and the doublewords from car model + `from`, as the trace shows them.
std::vector<uint32_t> StepArgs(const World& w, uint32_t record, uint32_t from, uint32_t doublewords) {
    // r3 comes first, then each doubleword as its low word followed by its high word. The guest is
    // big-endian, so the low half sits at +4: from 64, the first pair is 0xD0000044, 0xD0000040.
    std::vector<uint32_t> args{record};
    for (uint32_t k = 0; k < doublewords; ++k) {
        args.push_back(w.CarWord(from + 8 * k + 4));
        args.push_back(w.CarWord(from + 8 * k));
    }
    return args;
}

// Six doublewords from +64 are the 48 bytes of group 1, one for each of r4 to r9.
Call Model(const World& w, uint32_t step, uint32_t record) { return {step, StepArgs(w, record, 64, 6)}; }

struct ModelCase {
    const char* name;
    uint32_t state;
    std::vector<uint32_t> cleared;  // car model words set to 0
    // Zeroes the object word inside the kind-2 record while the car keeps the record; `cleared`
    // cannot express this, as it takes car model offsets.
    bool no_kind2_object;
    std::vector<uint32_t> steps;  // the component steps, in order
};

class DrawStepModelCase : public ::testing::TestWithParam<ModelCase> {};

TEST_P(DrawStepModelCase, RunsTheComponentStepsWithGroupOne) {
    const ModelCase& c = GetParam();
    World w(ConstantSet::kScrambled, c.state, 1);
    Hold(w);
    for (const uint32_t word : c.cleared) w.PutCar(word, 0);
    if (c.no_kind2_object) w.Put(Record(2) + cp::kBindObject, 0);
    w.Run(sub_820D9B68);
    std::vector<Call> want;
    // The case names only the steps; their records and arguments are filled in here. The bind
    // differs from the rest: it takes the kind-2 object alone, with no colour words.
    for (const uint32_t step : c.steps) {
        if (step == f::kStepKind6) want.push_back(Model(w, step, Record(6)));
        if (step == f::kStepModelParts) want.push_back(Model(w, step, Record(1)));
        if (step == f::kStepKind3) want.push_back(Model(w, step, Record(3)));
        if (step == f::kBindKind2) want.push_back({step, {kKind2Object}});
        if (step == f::kStepKind2) want.push_back(Model(w, step, Record(2)));
    }
    EXPECT_EQ(w.Trace(), want);
    // Each call has to return to an address between the model step's entry and the parts step's,
    // which shows that the model step itself made it.
    for (const uint32_t lr : w.ReturnAddresses()) {
        EXPECT_GT(lr, f::kDrawStepModel);
        EXPECT_LT(lr, f::kDrawStepParts);
    }
}

// States 1 and 2 step the same three records, while state 3 steps the kind-6 record alone. A
// missing record drops its own step and leaves the others in order; a missing kind-2 record takes
// its bind along too.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawStepModelCase,
    ::testing::Values(
        ModelCase{"Parts", 1, {}, false, {f::kStepModelParts, f::kStepKind3, f::kBindKind2, f::kStepKind2}},
        ModelCase{"State2", 2, {}, false, {f::kStepModelParts, f::kStepKind3, f::kBindKind2, f::kStepKind2}},
        ModelCase{"State3TheKind6RecordOnly", 3, {}, false, {f::kStepKind6}},
        ModelCase{"NotReady", 1, {cm::kReady}, false, {}}, ModelCase{"NotReadyInState3", 3, {cm::kReady}, false, {}},
        ModelCase{"NoKind2Record", 1, {cm::kPoolB2}, false, {f::kStepModelParts, f::kStepKind3}},
        ModelCase{"Kind2WithoutItsObject", 1, {}, true, {f::kStepModelParts, f::kStepKind3, f::kStepKind2}},
        ModelCase{"NoModelParts", 1, {cm::kModelParts}, false, {f::kStepKind3, f::kBindKind2, f::kStepKind2}},
        ModelCase{"NoKind3", 1, {cm::kPoolB3}, false, {f::kStepModelParts, f::kBindKind2, f::kStepKind2}},
        ModelCase{"NoKind6InState3", 3, {cm::kPoolB6}, false, {}},
        ModelCase{"NoRecords", 1, {cm::kModelParts, cm::kPoolB3, cm::kPoolB2}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PartsCase {
    const char* name;
    uint32_t state;
    std::vector<uint32_t> cleared;
    // Whether the step under test makes its call: the part-set draw in one suite, the kind-4 step
    // in the other.
    bool draws;
};

class DrawStepPartsCase : public ::testing::TestWithParam<PartsCase> {};

TEST_P(DrawStepPartsCase, DrawsGroupsTwoAndThreeByValue) {
    const PartsCase& c = GetParam();
    // The second car starts at 0xFFFFEC00, so its 5,120 bytes end exactly where 32-bit addresses
    // wrap to 0.
    for (const uint32_t car : {kCar, kTopCar}) {
        World w(ConstantSet::kPlausible, c.state, 1, car, car == kCar ? kScene : kTopScene);
        Hold(w);
        for (const uint32_t word : c.cleared) w.PutCar(word, 0);
        w.Run(sub_820D9C50);
        // A silent step leaves no return address or stack words to check, so the loop goes on to
        // the next car.
        if (!c.draws) {
            EXPECT_EQ(w.Trace(), std::vector<Call>{}) << c.name;
            continue;
        }
        // Groups 2 and 3 are 96 bytes passed by value: seven doublewords, +112 to +167, fill r4 to
        // r10, and the other 40 bytes go to the stack.
        EXPECT_EQ(w.Trace(), (std::vector<Call>{{f::kDrawPartSet, StepArgs(w, Record(5), 112, 7)}})) << c.name;
        std::vector<uint32_t> rest;
        // Starts where the registers stopped, 112 + 7 * 8 = 168. These ten words are compared in
        // address order, without the low-word-first order of StepArgs.
        for (uint32_t o = 168; o < 208; o += 4) rest.push_back(w.CarWord(o));
        EXPECT_EQ(w.part_set_stack, rest) << c.name << ": the block's last 40 bytes in the outgoing words";
        EXPECT_GT(w.ReturnAddresses().at(0), f::kDrawStepParts);
        EXPECT_LT(w.ReturnAddresses().at(0), f::kDrawStep4224);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawStepPartsCase,
                         ::testing::Values(PartsCase{"Draws", 1, {}, true}, PartsCase{"State2Draws", 2, {}, true},
                                           PartsCase{"State3IsSilent", 3, {}, false},
                                           PartsCase{"NotReady", 1, {cm::kReady}, false},
                                           PartsCase{"Word4072Zero", 1, {cm::kBlock156 + 4}, false},
                                           PartsCase{"NoKind5Record", 1, {cm::kPoolB5}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class DrawStep4224Case : public ::testing::TestWithParam<PartsCase> {};

TEST_P(DrawStep4224Case, RunsWithItsBlock) {
    const PartsCase& c = GetParam();
    World w(ConstantSet::kScrambled, c.state, 1);
    Hold(w);
    for (const uint32_t word : c.cleared) w.PutCar(word, 0);
    w.Run(sub_820D9D10);
    // The block goes as an address inside the car model, unlike the colour groups, so the trace
    // holds two arguments and none of the block's contents.
    const std::vector<Call> want =
        c.draws ? std::vector<Call>{{f::kStepKind4, {Record(4), w.car + cm::kBlock52}}} : std::vector<Call>{};
    EXPECT_EQ(w.Trace(), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawStep4224Case,
                         ::testing::Values(PartsCase{"Runs", 1, {}, true}, PartsCase{"State3IsSilent", 3, {}, false},
                                           PartsCase{"NotReady", 1, {cm::kReady}, false},
                                           PartsCase{"NoKind4Record", 1, {cm::kBlinkLights}, false},
                                           PartsCase{"Word4072DoesNotMatter", 1, {cm::kBlock156 + 4}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawStep4224Hidden, DoesNotRun) {
    // The car is held as in the Runs case above, in state 1 with every part, so the empty trace is
    // down to the flag.
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820DCBC0");
    debug::ResetDrawStepsForTesting();
    World w(ConstantSet::kPlausible, 1, 1);
    Hold(w);
    w.Run(sub_820D9D10);
    EXPECT_EQ(w.Trace(), std::vector<Call>{});
    debug::ResetDrawStepsForTesting();
}

// With the ready word 0 none of the three steps calls anything, whatever the
// car holds.
TEST(DrawSteps, NothingWhileNotReady) {
    for (const uint32_t state : {0u, 1u, 2u, 3u}) {
        World w(ConstantSet::kScrambled, state, 1);
        Hold(w);
        w.PutCar(cm::kReady, 0);
        // The steps run one after another on the same world, so the one trace gathers the calls of
        // them all.
        for (PPCFunc* step : {&sub_820D9B68, &sub_820D9C50, &sub_820D9D10, &sub_820D9D40}) w.Run(step);
        EXPECT_EQ(w.Trace(), std::vector<Call>{}) << "state " << state;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
