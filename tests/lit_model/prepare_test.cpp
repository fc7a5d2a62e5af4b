// The lit model record's preparation and binding in the car scene: waiting
// for the pool-A object without changing anything, then taking its block,
// six models and two words and binding the parts; the ready word; a repeated
// call repeating the work; the binds' script (group 1's models, the matrix
// binds of groups 2 and 3) and the entry values handed on with whatever the
// binds left; a record and an object ending at 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "lit_model/records_fixture.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace lit_model_fixture;
using cs::ExpectedCall;

inline constexpr uint32_t kObjectBlock = 9764;
inline constexpr uint32_t kGroup1Value2 = kBlock + 1456;  // record +5184
inline constexpr uint32_t kGroup1Value3 = kBlock + 1460;  // record +5188
inline constexpr uint32_t kObjectModels[6] = {4256, 4720, 5184, 5648, 6112, 6576};
inline constexpr uint32_t kEntryValue = 0x82006420u;

// The record and its object: the object's two words distinct, the ready
// check scripted by `ready` (the answers of its calls in turn, 1 after).
class Prepare : public ::testing::TestWithParam<ConstantSet> {
protected:
    Prepare() : lit_({.constants = GetParam()}) {}

    void Link(uint32_t record, uint32_t object) {
        lit_.Put(record + kObjectWord, object);
        lit_.Put(object + 7040, 0xA1B2C3D4u);
        lit_.Put(object + 7048, 0x5E6F7081u);
    }
    void Ready(std::vector<uint32_t> answers) {
        lit_.Fake(kSetUp4064, [answers, call = size_t{0}](PPCContext& ctx, uint8_t*) mutable {
            ctx.r3 = call < answers.size() ? answers[call] : 1u;
            ++call;
        });
    }
    uint32_t Prepared(uint32_t record) { return static_cast<uint32_t>(lit_.Run(kPrepare, record).r3); }
    uint32_t Word(uint32_t at) const { return lit_.Word(at); }

    void ExpectTaken(uint32_t record, uint32_t object) {
        EXPECT_EQ(Word(record + kObjectBlock), object + 3776);
        for (uint32_t n = 0; n < 6; ++n) EXPECT_EQ(Word(record + kModelWords + 4 * n), object + kObjectModels[n]) << n;
        EXPECT_EQ(Word(record + kGroup1Value2), 0xA1B2C3D4u) << "the object's +7040";
        EXPECT_EQ(Word(record + kGroup1Value3), 0x5E6F7081u) << "the object's +7048";
        EXPECT_EQ(Word(record + kReadyWord), 0u) << "never set here";
    }

    LitScene lit_;
};

TEST_P(Prepare, WhileTheObjectIsNotReadyNothingChanges) {
    const uint32_t record = LitScene::Record(0), object = LitScene::Object(2);
    Link(record, object);
    Ready({0, 0});
    lit_.Fake(kBindParts);
    const test_support::GuestImage before = lit_.scene.image.Clone();
    EXPECT_EQ(Prepared(record), 0u);
    EXPECT_EQ(Prepared(record), 0u);
    EXPECT_TRUE(test_support::race::ChangedOffStack(before, lit_.scene.image).empty());
    EXPECT_EQ(lit_.Log({ExpectedCall{"ready?", kSetUp4064}.R(3, object), ExpectedCall{"ready?", kSetUp4064}.R(3, object)}),
              "");
    // Then ready: the words are taken and the parts bound, once per call.
    EXPECT_EQ(Prepared(record), 1u);
    ExpectTaken(record, object);
    EXPECT_EQ(lit_.scene.fakes.CallCount(kBindParts), 1u);
}

TEST_P(Prepare, OnceReadyTakesTheObjectsWordsAndBindsThePartsOnEveryCall) {
    const uint32_t record = LitScene::Record(1), object = LitScene::Object(5);
    Link(record, object);
    Ready({});
    lit_.Fake(kBindParts);
    EXPECT_EQ(Prepared(record), 1u);
    ExpectTaken(record, object);
    lit_.Put(record + kModelWords, 0);
    lit_.Put(object + 7040, 0x0BADF00Du);
    EXPECT_EQ(Prepared(record), 1u) << "a repeated call repeats the work";
    EXPECT_EQ(Word(record + kModelWords), object + kObjectModels[0]);
    EXPECT_EQ(Word(record + kGroup1Value2), 0x0BADF00Du);
    const ExpectedCall ready = ExpectedCall{"ready?", kSetUp4064}.R(3, object);
    const ExpectedCall bind = ExpectedCall{"binds", kBindParts}.R(3, record + kBlock).R(4, record + kModelWords);
    EXPECT_EQ(lit_.Log({ready, bind, ready, bind}), "");
}

TEST_P(Prepare, ASetReadyWordAnswersAtOnce) {
    const uint32_t record = LitScene::Record(0);
    Link(record, LitScene::Object(0));
    lit_.Put(record + kReadyWord, 0x80000000u);
    Ready({0});
    lit_.Fake(kBindParts);
    const test_support::GuestImage before = lit_.scene.image.Clone();
    EXPECT_EQ(Prepared(record), 1u);
    EXPECT_TRUE(test_support::race::ChangedOffStack(before, lit_.scene.image).empty());
    EXPECT_EQ(lit_.Log({}), "");
}

// The binds as the record's description gives them, through the real
// BindParts and group binders with the part binds faked: `leaves` says what
// a bind fake leaves in its part (its model and a node index, or nothing),
// and the entry values go to whatever the parts then hold.
struct BindCase {
    const char* name;
    bool binds_write;
};

class Binds : public ::testing::TestWithParam<std::tuple<ConstantSet, BindCase>> {
protected:
    Binds() : lit_({.constants = std::get<0>(GetParam())}) {}
    static uint32_t Index(uint32_t part) { return 0x300u + part % 0x10000u / 16; }
    LitScene lit_;
};

TEST_P(Binds, GroupsBindToTheirModelsAndTheEntryValuesFollowTheBinds) {
    const bool writes = std::get<1>(GetParam()).binds_write;
    const uint32_t record = LitScene::Record(0), object = LitScene::Object(1);
    lit_.Put(record + kObjectWord, object);
    lit_.Fake(kSetUp4064, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    for (uint32_t bind : {kBindToNode, kBindToNodeWithMatrix})
        lit_.Fake(bind, [this, writes](PPCContext& ctx, uint8_t*) {
            const uint32_t part = static_cast<uint32_t>(ctx.r3);
            if (writes) {
                lit_.Put(part + 4, static_cast<uint32_t>(ctx.r4));
                lit_.Put(part + 228, Index(part));
            }
            ctx.r3 = writes ? 1u : 0u;
        });
    lit_.Fake(kSetEntryValueAndWord);
    ASSERT_EQ(static_cast<uint32_t>(lit_.Run(kPrepare, record).r3), 1u);

    uint32_t m[6];
    for (uint32_t n = 0; n < 6; ++n) m[n] = object + kObjectModels[n];
    const uint64_t value = std::bit_cast<uint64_t>(static_cast<double>(lit_.TitleFloat(kEntryValue)));
    std::vector<ExpectedCall> want{ExpectedCall{"ready?", kSetUp4064}.R(3, object)};
    const uint32_t group1_models[6] = {3, 0, 2, 2, 0, 1};
    for (uint32_t k = 0; k < 6; ++k)
        want.push_back(ExpectedCall{"group 1 bind", kBindToNode}.R(3, LitScene::Part(record, 0, k)).R(4, m[group1_models[k]]));
    auto group = [&](uint32_t g, uint32_t model, std::vector<uint32_t> value_parts) {
        for (uint32_t k = 0; k < Groups()[g].parts; ++k)
            want.push_back(ExpectedCall{std::string(Groups()[g].name) + " bind",
                                        k < Groups()[g].second_named ? kBindToNodeWithMatrix : kBindToNode}
                               .R(3, LitScene::Part(record, g, k))
                               .R(4, model));
        for (uint32_t k : value_parts) {
            const uint32_t part = LitScene::Part(record, g, k);
            want.push_back(ExpectedCall{std::string(Groups()[g].name) + " entry value", kSetEntryValueAndWord}
                               .R(3, writes ? model : 0u)
                               .R(4, writes ? Index(part) : 0xFFFFFFFFu)
                               .F(1, value));
        }
    };
    group(1, m[4], {5});
    group(2, m[5], {9, 10});
    EXPECT_EQ(lit_.Log(want), "");
}

INSTANTIATE_TEST_SUITE_P(Sets, Prepare, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
INSTANTIATE_TEST_SUITE_P(
    Sets, Binds,
    ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                       ::testing::Values(BindCase{"BindsWrite", true}, BindCase{"BindsLeaveTheReset", false})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled") +
               std::get<1>(info.param).name;
    });

// A record, or an object, ending at 2^32: the record constructed, set up,
// prepared and released there, every word where the guest's 32-bit
// arithmetic puts it.
struct TopCase {
    const char* name;
    uint32_t record;
    uint32_t object;
};

class TopOfWindow : public ::testing::TestWithParam<TopCase> {
protected:
    LitScene lit_;
};

TEST_P(TopOfWindow, TheRecordsWordsLandBelowTheTop) {
    const uint32_t record = GetParam().record, object = GetParam().object;
    for (uint32_t o = 0; o < kRecordSize; o += 4) lit_.Put(record + o, 0xC0DE0000u + o);
    lit_.Run(kConstruct, record, cs::CarScene::ListB(kKind));
    EXPECT_EQ(lit_.Word(record + 0), kVtableWord);
    EXPECT_EQ(TextAt(lit_.scene.image, LitScene::Part(record, 2, 11) + kNameField), NameText(2, 11));
    EXPECT_EQ(lit_.Word(record + kReadyWord), 0u);
    // The set-up's claim faked to hand out the object at the top.
    lit_.Fake(kClaimA, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    lit_.Fake(kGetA, [object](PPCContext& ctx, uint8_t*) { ctx.r3 = object; });
    lit_.Fake(kCallClaimedA);
    const uint32_t params = lit_.Params(0);
    lit_.Run(kSetUpB6, record, params);
    EXPECT_EQ(lit_.Word(record + kSceneWord), cs::kScene);
    EXPECT_EQ(lit_.Word(record + 32 + 3692), lit_.Word(params + 3692));
    EXPECT_EQ(lit_.Word(record + kObjectWord), object);
    lit_.Put(object + 7040, 0x11112222u);
    lit_.Put(object + 7048, 0x33334444u);
    lit_.Fake(kSetUp4064, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    lit_.Fake(kBindParts);
    EXPECT_EQ(static_cast<uint32_t>(lit_.Run(kPrepare, record).r3), 1u);
    EXPECT_EQ(lit_.Word(record + kObjectBlock), object + 3776);
    EXPECT_EQ(lit_.Word(record + kModelWords + 20), object + 6576);
    EXPECT_EQ(lit_.Word(record + kGroup1Value2), 0x11112222u);
    EXPECT_EQ(lit_.Word(record + kGroup1Value3), 0x33334444u);
    lit_.scene.log.Clear();
    lit_.Fake(kCallA);
    lit_.Put(object + 20, 4);
    lit_.Run(kOnClaimedB6, record);
    EXPECT_EQ(lit_.Log({ExpectedCall{"release", kCallA}.R(3, cs::kPoolA).R(4, 6).R(5, 4)}), "");
    for (uint32_t at = kObjectWord; at <= kReadyWord; at += 4) EXPECT_EQ(lit_.Word(record + at), 0u) << "+" << at;
    EXPECT_EQ(lit_.Word(record + kSceneWord), cs::kScene) << "the record's last word";
}

INSTANTIATE_TEST_SUITE_P(Top, TopOfWindow,
                         ::testing::Values(TopCase{"RecordAtTheTop", 0xFFFFD9B0u, LitScene::Object(0)},
                                           TopCase{"ObjectAtTheTop", LitScene::Record(0), 0xFFFFE474u}),
                         [](const auto& info) { return std::string(info.param.name); });
static_assert(0xFFFFD9B0ull + kRecordSize == 0x100000000ull);
static_assert(0xFFFFE474ull + 7052 == 0x100000000ull);

}  // namespace QEL_TEST_UNIT
}  // namespace
