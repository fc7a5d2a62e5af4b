// CarModel::ClaimParts: the claim sequence for every configuration state in
// both scene modes, as a trace of claims, look-ups, links, owners and
// set-ups against a host model of the sequence; refused claims for every
// kind; the kind-2 block packed in a race scene, against a second account of
// the packing written cell by cell; a car model ending at 2^32; and the
// claim reached through the car model's step at the end of its countdown.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "car_model_update/claim_world.h"
#include "pool_a/kind2_block_cells.h"
#include "pool_claims.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace claim_world;
namespace cells = pool_a_tests::kind2_block;

const ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

void ExpectClaims(World& w, uint32_t state, uint32_t mode, const std::string& name) {
    const Expected e = ExpectedClaims(w.car, w.scene, state, mode, w.refused);
    const auto trace = w.Trace();
    ASSERT_EQ(trace.size(), e.calls.size()) << name;
    for (size_t i = 0; i < trace.size(); ++i) {
        EXPECT_EQ(trace[i].address, e.calls[i].address) << name << " call " << i;
        EXPECT_EQ(trace[i].args, e.calls[i].args) << name << " call " << i << std::hex << " to " << trace[i].address;
    }
    for (const auto& [offset, value] : e.words) EXPECT_EQ(w.CarWord(offset), value) << name << " +" << offset;
}

struct SequenceCase {
    const char* name;
    uint32_t state, mode;
};

class ClaimSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ClaimSequence, ClaimsLinksAndSetsUpInOrder) {
    const SequenceCase& c = GetParam();
    for (const ConstantSet set : kSets) {
        World w(set, c.state, c.mode);
        w.PutCar(cm::kPoolB2Ready, 0);
        w.PutCar(cm::kPoolB2, 0x77777777u);
        w.Run(sub_820D9870);
        ExpectClaims(w, c.state, c.mode, c.name);
        const bool kind2 = c.state == 2 && c.mode == 1;
        if (kind2) {
            EXPECT_EQ(w.kind2_body_at_set_up, Record(0)) << "the kind-2 record holds the body before its set-up";
            EXPECT_EQ(w.CarWord(cm::kPoolB2Ready), 0u);
        } else {
            EXPECT_EQ(w.CarWord(cm::kPoolB2), 0x77777777u) << "no kind-2 record: its word is left";
            EXPECT_EQ(w.Word(Record(2) + cp::kKind2Body), kRecordCanary);
        }
        // Every call returns to its own address inside the function.
        const auto sites = w.ReturnAddresses();
        EXPECT_EQ(std::set<uint32_t>(sites.begin(), sites.end()).size(), sites.size()) << c.name;
        for (const uint32_t lr : sites) {
            EXPECT_GT(lr, cp::fn::kClaimParts) << c.name;
            EXPECT_LT(lr, cp::fn::kDrawStepModel) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, ClaimSequence,
                         ::testing::Values(SequenceCase{"State0FrontEnd", 0, 0}, SequenceCase{"State1Race", 1, 1},
                                           SequenceCase{"State2FrontEndHasNoKind2", 2, 0},
                                           SequenceCase{"State2RaceAddsKind2", 2, 1},
                                           SequenceCase{"State2ModeTwoHasNoKind2", 2, 2},
                                           SequenceCase{"State3FrontEnd", 3, 0}, SequenceCase{"State3Race", 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused claim (-1) skips its kind: no look-up, link or set-up of the
// record the pool would have found for -1, and the kind's word is 0.
struct RefusedCase {
    const char* name;
    std::set<uint32_t> refused;
    uint32_t state;
};

class RefusedClaim : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedClaim, SkipsTheKindAndLeavesItsWordZero) {
    const RefusedCase& c = GetParam();
    pool_claims::ResetForTesting();
    World w(ConstantSet::kScrambled, c.state, 1);
    w.refused = c.refused;
    for (const uint32_t word :
         {cm::kBody, cm::kModelParts, cm::kPoolB3, cm::kPoolB2, cm::kBlinkLights, cm::kPoolB6, cm::kPoolB5})
        w.PutCar(word, 0x66666666u);
    w.Run(sub_820D9870);
    ExpectClaims(w, c.state, 1, c.name);
    for (const uint32_t kind : c.refused) {
        for (const auto& call : w.Trace()) {
            if (call.address == cp::fn::kClaimB) continue;
            for (const uint32_t arg : call.args) EXPECT_NE(arg, Record(kind)) << c.name << " kind " << kind;
            if (call.address == cp::fn::kGetB || call.address == cp::fn::kCallClaimedB) {
                EXPECT_NE(call.args[1], kind) << c.name;
            }
        }
        for (uint32_t o = 0; o < kCanaryBytes; o += 4)
            ASSERT_EQ(w.Word(Record(kind) + o), kRecordCanary) << c.name << " kind " << kind << " +" << o;
    }
    pool_claims::ResetForTesting();
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedClaim,
                         ::testing::Values(RefusedCase{"Body", {0}, 2}, RefusedCase{"ModelParts", {1}, 2},
                                           RefusedCase{"Kind2", {2}, 2}, RefusedCase{"Kind3", {3}, 2},
                                           RefusedCase{"Kind4", {4}, 2}, RefusedCase{"Kind5", {5}, 2},
                                           RefusedCase{"Kind6InState3", {6}, 3}, RefusedCase{"Kind5InState3", {5}, 3},
                                           RefusedCase{"EveryKind", {0, 1, 2, 3, 4, 5}, 2},
                                           RefusedCase{"BothInState3", {5, 6}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The kind-2 block: the 36 words against the second account, for words
// around both rules' edges; the words past the block (the kind-5 block) are
// left.
TEST(Kind2Block, PacksAsTheSecondAccount) {
    struct Sources {
        uint32_t word5, word10;
    } const cases[] = {{7, 5},
                       {7, 3},
                       {5, 4},
                       {6, 3},
                       {0, 0},
                       {0xFFFFFFFFu, 0xFFFFFFFFu},
                       {0x7FFFFFFFu, 0x80000000u},
                       {0xFFFFFFFBu, 0xFFFFFFF9u}};
    for (const ConstantSet set : kSets) {
        for (const Sources& s : cases) {
            World w(set, 2, 1);
            for (uint32_t o = 3700; o < 4080; o += 4) w.PutCar(o, 0xC0000000u + o * 0x1357u);
            w.PutCar(3764, s.word5);
            w.PutCar(3784, s.word10);
            const uint32_t kind5_first = w.CarWord(4068);
            w.Run(sub_820D9870);
            const auto want = cells::Expected([&](uint32_t offset) { return w.CarWord(offset); });
            for (uint32_t i = 0; i < cells::kWords; ++i)
                EXPECT_EQ(w.CarWord(cells::kKind2Block + 4 * i), want[i])
                    << "word " << i << " with " << s.word5 << ", " << s.word10;
            EXPECT_EQ(w.CarWord(4068), kind5_first);
        }
    }
}

TEST(Kind2Block, TheWorkedExamples) {
    struct Case {
        uint32_t source, value, word, packed;
    } const cases[] = {{3764, 7, 0, 12}, {3764, 5, 0, 5}, {3784, 5, 4, 12}, {3784, 3, 4, 3}, {3784, 4, 4, 11}};
    for (const Case& c : cases) {
        World w(ConstantSet::kPlausible, 2, 1);
        w.PutCar(c.source, c.value);
        w.Run(sub_820D9870);
        EXPECT_EQ(w.CarWord(cp::kKind2Block + 4 * c.word), c.packed) << c.source << " = " << c.value;
    }
}

TEST(Kind2Block, NotPackedOutsideARaceScene) {
    for (const uint32_t mode : {0u, 2u}) {
        World w(ConstantSet::kScrambled, 2, mode);
        for (uint32_t i = 0; i < cells::kWords; ++i) w.PutCar(cp::kKind2Block + 4 * i, 0xABAB0000u + i);
        w.PutCar(3764, 9);
        w.Run(sub_820D9870);
        for (uint32_t i = 0; i < cells::kWords; ++i)
            EXPECT_EQ(w.CarWord(cp::kKind2Block + 4 * i), 0xABAB0000u + i) << "mode " << mode << " word " << i;
    }
}

// A car model whose last word is the window's last: the claims and the
// packing stay inside it.
TEST(TopOfTheWindow, ClaimsAndPacksACarModelEndingAt4GiB) {
    for (const uint32_t state : {2u, 3u}) {
        World w(ConstantSet::kScrambled, state, 1, kTopCar, kTopScene);
        static_assert(cm::kScene == cm::kSize - 4, "the scene word is the window's last");
        w.PutCar(3764, 8);
        w.Run(sub_820D9870);
        ExpectClaims(w, state, 1, "top");
        EXPECT_EQ(w.CarWord(cm::kScene), kTopScene);
        if (state == 2) { EXPECT_EQ(w.CarWord(cp::kKind2Block), 13u); }
    }
}

// Through its caller: CarModel::Step's countdown reaching 0 with the claim
// deferred runs the claims as built.
TEST(ThroughTheStep, TheDeferredClaimRunsTheSequence) {
    World w(ConstantSet::kPlausible, 2, 1);
    w.PutCar(cm::kCountdown, 1);
    w.PutCar(cm::kClaimDeferred, 1);
    w.Put(w.scene + 5048, 1);  // the scene holds its steps: Step ends after the claim
    w.Run(sub_820DA180);
    ExpectClaims(w, 2, 1, "step");
    EXPECT_EQ(w.CarWord(cm::kClaimDeferred), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
