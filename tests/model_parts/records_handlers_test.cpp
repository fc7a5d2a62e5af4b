// The record's pool handlers and owner links in the car scene: the kind-1
// set-up claiming a model set through the real pools (and, with none free,
// leaving the record without one and every other record's model set as it
// was), the release with and without a model set, the initialisation's
// words, the owner links, the front end's parameter change by scene mode
// and the model set's draw entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/records_fixture.h"
#include "pool_claims.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_parts_fixture;
using cs::ExpectedCall;

// The tests below run these functions for real; the fakes stand only behind them, in the routines
// they call.
constexpr uint32_t kSetUpB1 = 0x820DF1D0u;
constexpr uint32_t kPartLinkSet = 0x820DF1A8u;
constexpr uint32_t kSetOwner = 0x820DF1C0u;
constexpr uint32_t kSetParams = 0x820E08B0u;
constexpr uint32_t kDrawPoolObject = 0x820E0908u;
constexpr uint32_t kUpdate = 0x820E2E68u;
constexpr uint32_t kHasPoint = 0x820DF2A0u;

// The fixture is built anew for each test, so the pool claims are reset each time. The block steps
// are faked here because Constructed runs the record's constructor, which calls them.
class Handlers : public PartsScene {
protected:
    explicit Handlers(uint32_t mode = 0, uint32_t model_sets = 7) : PartsScene(mode, model_sets) {
        pool_claims::ResetForTesting();
        FakeBlockSteps();
    }

    // A constructed record linked to body n, set up with parameter block n.
    uint32_t SetUp(uint32_t n) {
        // The link has to come before the set-up, which hands the linked body's pool-A object on
        // to the model set.
        const uint32_t record = Constructed(n);
        Run(kPartLinkSet, record, Body(n));
        Run(kSetUpB1, record, Params(n));
        return record;
    }

    // Reads a pool-A object's state with the pool-B head's offset, as the state word lies at the
    // same place in both.
    uint32_t ObjectState(uint32_t object) const { return Word(object + pool_b_head::kState); }
};

TEST_F(Handlers, SetUpCopiesTheParametersAndClaimsAModelSetHandedTheBodysObject) {
    const uint32_t record = Constructed(0);
    // Body 3 is paired with record 0 and model set 0, so an index taken from the wrong one gives
    // another object address and fails the check.
    Run(kPartLinkSet, record, Body(3));
    const uint32_t params = Params(0);
    Run(kSetUpB1, record, params);
    for (uint32_t w = 0; w < 15; ++w) EXPECT_EQ(Word(record + 108 + 4 * w), Word(params + 4 * w)) << "P" << w;
    EXPECT_EQ(Word(record + 104), ModelSet(0));
    EXPECT_EQ(ObjectState(ModelSet(0)), pool_b_head::kStateClaimed);
    EXPECT_EQ(Word(ModelSet(0) + 24), BodyObject(3)) << "the model set's +24 holds the body's pool-A object";
    // The model set is set up with the record's parameter words.
    EXPECT_EQ(Log({ExpectedCall{"the model set's set-up", kKind1SetUp}.R(3, ModelSet(0)).R(4, record + 108)}), "");
}

// Neither record is released in between, so the second set-up has to pass over the object the
// first one claimed.
TEST_F(Handlers, EachRecordClaimsItsOwnModelSet) {
    const uint32_t first = SetUp(0), second = SetUp(1);
    EXPECT_EQ(Word(first + 104), ModelSet(0));
    EXPECT_EQ(Word(second + 104), ModelSet(1));
    EXPECT_EQ(Word(ModelSet(1) + 24), BodyObject(1));
}

class Exhausted : public Handlers {
protected:
    // Two model sets in pool A: the first two set-ups use them up and the third finds none.
    Exhausted() : Handlers(0, 2) {}
};

// No free model set: the record keeps +104 = 0, the error line comes once,
// no other record's model set changes, and the record is ready and unbound:
// no readiness call, no rebuild, no point present, no draw.
TEST_F(Exhausted, ARecordWithoutAModelSetLeavesTheOthersAloneAndIsAbsent) {
    test_support::LogFileCapture lines;
    const uint32_t first = SetUp(0), second = SetUp(1);
    ASSERT_EQ(Word(first + 104), ModelSet(0));
    ASSERT_EQ(Word(second + 104), ModelSet(1));
    const uint32_t record = Constructed(2);
    Run(kPartLinkSet, record, Body(2));
    const uint32_t params = Params(2);
    // The copy is taken after the link, which writes +24 and +28 itself, so the comparison shows
    // the set-up's changes alone.
    const test_support::GuestImage before = image().Clone();
    Run(kSetUpB1, record, params);
    EXPECT_EQ(Word(record + 104), 0u);
    // The unsigned difference checks both ends at once: an address below +108 wraps to a huge
    // value, so +104 gives 0xFFFFFFFC and fails. The 60 bytes are the 15 parameter words.
    for (uint32_t address : test_support::race::ChangedOffStack(before, image()))
        EXPECT_TRUE(address - (record + 108) < 60) << "changed outside the record's parameters: 0x" << std::hex << address;
    // A second refusal of the same kind writes no second line.
    const uint32_t again = Constructed(3);
    Run(kPartLinkSet, again, Body(3));
    Run(kSetUpB1, again, Params(3));
    EXPECT_EQ(Word(again + 104), 0u);
    const std::string text = lines.Text();
    EXPECT_EQ(test_support::Occurrences(text, "ScenePools::SetUpB1: pool A has no free object of kind 1"), 1u) << text;

    // The set-ups' own calls are dropped from the log, and the three callees are faked so that a
    // call to one of them would be recorded there.
    scene.log.Clear();
    Fake(kReadiness);
    Fake(kObjectDraw);
    Fake(kRebuild);
    EXPECT_EQ(static_cast<uint32_t>(Run(kUpdate, record).r3), 1u) << "counts as ready";
    EXPECT_EQ(Word(record + 100), 0u);
    for (int32_t point = 0; point <= 23; ++point)
        EXPECT_EQ(static_cast<uint32_t>(Run(kHasPoint, record, static_cast<uint32_t>(point)).r3), 0u) << point;
    Run(kDrawPoolObject, record, 0x11111111u);
    EXPECT_EQ(Log({}), "") << "no readiness, rebuild or draw call";
}

TEST_F(Handlers, ReleaseGivesTheModelSetBackThenInitialises) {
    const uint32_t record = SetUp(0);
    // Without the clear, the calls made by the set-up would stand in front of the two expected
    // ones.
    scene.log.Clear();
    Fake(kInit);
    Run(kOnClaimedB1, record);
    // The order matters: the initialisation zeroes +104, and after that the record no longer knows
    // which model set to give back.
    EXPECT_EQ(Log({ExpectedCall{"the model set's release", kKind1Release}.R(3, ModelSet(0)),
                   ExpectedCall{"the initialisation", kInit}.R(3, record)}),
              "");
    // The initialisation is a fake here, so the free state comes from the release itself.
    EXPECT_EQ(ObjectState(ModelSet(0)), pool_b_head::kStateFree);
}

TEST_F(Handlers, ReleaseWithoutAModelSetOnlyInitialises) {
    const uint32_t record = Constructed(0);
    // Constructed fills the record with nonzero words first, so a zero here was written by the
    // constructor.
    ASSERT_EQ(Word(record + 104), 0u);
    Fake(kInit);
    Fake(kCallA);
    Run(kOnClaimedB1, record);
    EXPECT_EQ(Log({ExpectedCall{"the initialisation", kInit}.R(3, record)}), "");
}

TEST_F(Handlers, InitialisationClearsTheWordsAndSetsTheSceneAndP13) {
    const uint32_t record = PartsRecord(0);
    // Each word holds its own offset, so a word left alone can be told from one that was written:
    // +168 must still read 0xEE0000A8.
    for (uint32_t o = 0; o < kRecordSize; o += 4) scene.image.Write<uint32_t>(record + o, 0xEE000000u + o);
    Run(kInit, record);  // the parameter block's initialiser as built; InitParts a fake
    // The parameter words: all 0 but P13.
    for (uint32_t w = 0; w < 15; ++w) EXPECT_EQ(Word(record + 108 + 4 * w), w == 13 ? 3u : 0u) << "P" << w;
    // The 17 slot words run from +32 to +96, directly before the word at +100.
    for (uint32_t slot = 0; slot < 17; ++slot) EXPECT_EQ(Word(record + 32 + 4 * slot), 0u) << "slot " << slot;
    for (uint32_t at : {24u, 28u, 100u, 104u, 37280u}) EXPECT_EQ(Word(record + at), 0u) << "+" << at;
    EXPECT_EQ(Word(record + 37284), cs::kScene);
    // Untouched: the head, +168..+175 and the owner word.
    EXPECT_EQ(Word(record + 16), 0xEE000010u);
    EXPECT_EQ(Word(record + 168), 0xEE0000A8u);
    EXPECT_EQ(Word(record + 37248), 0xEE000000u + 37248);
}

TEST_F(Handlers, InitialisationCallsTheBlockInitialisersInOrder) {
    const uint32_t record = PartsRecord(0);
    // With the parameter block's initialiser faked as well, both callees are recorded, and the log
    // shows their order and the address each one gets in r3.
    Fake(kInitBlock60);
    scene.log.Clear();
    Run(kInit, record);
    EXPECT_EQ(Log({ExpectedCall{"the parameter block", kInitBlock60}.R(3, record + 108),
                   ExpectedCall{"the part-set block", kInitParts}.R(3, record + 176)}),
              "");
}

TEST_F(Handlers, OwnerLinksStoreTheirWordsAndKeepR3) {
    const uint32_t record = PartsRecord(0), body = Body(4);
    EXPECT_EQ(static_cast<uint32_t>(Run(kPartLinkSet, record, body).r3), record);
    EXPECT_EQ(Word(record + 24), body);
    // This word is derived through the body: the link reads the object's address that Body stored
    // there and adds 3760.
    EXPECT_EQ(Word(record + 28), BodyObject(4) + 3760);
    EXPECT_EQ(static_cast<uint32_t>(Run(kSetOwner, record, kCarModel + 32).r3), record);
    EXPECT_EQ(Word(record + 37248), kCarModel + 32);
}

struct ModeCase {
    uint32_t mode;
    bool rebuilds;
};

// No record is constructed in these tests, so the block steps need no fakes. The parameter is set
// before the fixture is built, which lets the constructor pick the scene's mode from it.
class ParamsByMode : public PartsScene, public ::testing::WithParamInterface<ModeCase> {
protected:
    ParamsByMode() : PartsScene(GetParam().mode) {}
};

TEST_P(ParamsByMode, CopiesAndRebuildsOutsideTheRace) {
    const uint32_t record = PartsRecord(0);
    for (uint32_t w = 0; w < 15; ++w) scene.image.Write<uint32_t>(record + 108 + 4 * w, 0xAB000000u + w);
    // The initialisation would store this scene word; the record is filled by hand here, so it is
    // written directly.
    scene.image.Write<uint32_t>(record + 37284, cs::kScene);
    Fake(kRebuild);
    const uint32_t params = Params(5);
    Run(kSetParams, record, params);
    // The old and new words never coincide: P2 becomes 0x50000502 in modes 0 and 2 and stays
    // 0xAB000002 in mode 1.
    for (uint32_t w = 0; w < 15; ++w)
        EXPECT_EQ(Word(record + 108 + 4 * w), GetParam().rebuilds ? Word(params + 4 * w) : 0xAB000000u + w) << w;
    std::vector<ExpectedCall> want;
    if (GetParam().rebuilds) want.push_back(ExpectedCall{"the rebuild", kRebuild}.R(3, record));
    EXPECT_EQ(Log(want), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, ParamsByMode,
                         ::testing::Values(ModeCase{0, true}, ModeCase{1, false}, ModeCase{2, true}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(Handlers, DrawPoolObjectHandsTheModelSetOnWithTheOtherRegistersAsTheyCame) {
    const uint32_t record = PartsRecord(0);
    scene.image.Write<uint32_t>(record + 104, ModelSet(2));
    PPCContext seen{};
    // The fake copies the whole context on entry, so the checks see the registers exactly as the
    // callee received them.
    Fake(kObjectDraw, [&seen](PPCContext& ctx, uint8_t*) { seen = ctx; });
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = record;
    // The first two values use the upper 32 bits, so a register cut to a word on the way would
    // show.
    const uint64_t in[] = {0x1111111122222222ull, 0x3333333344444444ull, 0x55555555u, 0x66666666u,
                           0x77777777u,          0x88888888u,          0x99999999u};
    uint64_t* regs[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    for (size_t i = 0; i < 7; ++i) *regs[i] = in[i];
    ctx.f1 = 1.25;
    ctx.lr = 0x820DA444u;
    // Called through the function table with a context of its own, because the test has to choose
    // every argument register, f1 and the link register.
    cs::FunctionTableEntry(kDrawPoolObject)(ctx, scene.image.base());
    // An assertion, since without the call the captured context would still be all zeros and the
    // comparisons below would mean nothing.
    ASSERT_EQ(scene.fakes.CallCount(kObjectDraw), 1u);
    EXPECT_EQ(static_cast<uint32_t>(seen.r3), ModelSet(2));
    const uint64_t out[] = {seen.r4, seen.r5, seen.r6, seen.r7, seen.r8, seen.r9, seen.r10};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(out[i], in[i]) << "r" << i + 4;
    EXPECT_EQ(seen.f1, 1.25);
    EXPECT_EQ(static_cast<uint32_t>(seen.lr), 0x820DA444u) << "a tail call: the caller's return address";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
