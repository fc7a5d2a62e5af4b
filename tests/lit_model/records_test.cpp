// The lit model record in the car scene: its construction by the scene's
// set-up (the head, the 25 parts named from their groups' tables, the call
// script), the reset's words, the kind-6 set-up claiming a pool-A object
// through the real pools (and, with none free, leaving the record without
// one: absent to the preparation, the update and the release), the release
// with and without an object, the destructor that does not release, Delete
// by its flags and the linked object's update; one record ending at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "lit_model/records_fixture.h"
#include "pool_claims.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace lit_model_fixture;
using cs::ExpectedCall;

class Records : public ::testing::TestWithParam<ConstantSet> {
protected:
    explicit Records(uint32_t objects = 7) : lit_({.constants = GetParam(), .objects = objects}) {
        pool_claims::ResetForTesting();
    }

    uint32_t Word(uint32_t at) const { return lit_.Word(at); }
    uint32_t ObjectState(uint32_t object) const { return Word(object + 16); }

    LitScene lit_;
};

// Every record the scene built: its head, its words, and each part's name in
// the field its group gives it, from its own entry of its group's table.
TEST_P(Records, TheScenesRecordsAreConstructedWithTheirPartsNamedByGroup) {
    for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t record = LitScene::Record(n);
        EXPECT_EQ(Word(record + 0), kVtableWord) << n;
        EXPECT_EQ(Word(record + 16), 0u) << n;
        EXPECT_EQ(Word(record + 20), n) << "numbered in list order";
        EXPECT_EQ(Word(record + 4), cs::CarScene::ListB(kKind)) << "linked into the kind-6 list";
        EXPECT_EQ(Word(record + kBlock), 0u) << "the block's first word";
        for (uint32_t at = kObjectWord; at <= kReadyWord; at += 4) EXPECT_EQ(Word(record + at), 0u) << "+" << at;
        for (uint32_t g = 0; g < Groups().size(); ++g) {
            const GroupMap& group = Groups()[g];
            for (uint32_t k = 0; k < group.parts; ++k) {
                const uint32_t part = LitScene::Part(record, g, k);
                const bool second = k < group.second_named;
                EXPECT_EQ(TextAt(lit_.scene.image, part + (second ? kSecondNameField : kNameField)), NameText(g, k))
                    << group.name << " part " << k;
                EXPECT_NE(TextAt(lit_.scene.image, part + (second ? kNameField : kSecondNameField)), NameText(g, k))
                    << group.name << " part " << k << ": named in the other field too";
                EXPECT_EQ(Word(part + 4), 0u) << group.name << " part " << k << " unbound";
            }
        }
    }
}

// The construction's calls as the record's description orders them: the
// list node, the parameter floats, each group's parts then its reset, and
// the record's reset (the float tables, then the three resets again); the
// group resets and the part constructions faked.
TEST_P(Records, ConstructionCallsItsStepsInOrder) {
    const uint32_t record = LitScene::Record(2), list = 0x4AE00000u;
    lit_.Trace(kListNode, &__imp__sub_82594050);
    lit_.Trace(kComputeParamFloats, &__imp__sub_820D45B0);
    lit_.Trace(kInitFloatTables, &__imp__sub_820D0A98);
    lit_.Trace(kResetParts, &__imp__sub_820E5880);
    lit_.Trace(kReset, &__imp__sub_820E5930);
    lit_.Trace(kConstructParts, &__imp__sub_820E68E8);
    for (uint32_t a : {kPartConstruct, kResetGroup[0], kResetGroup[1], kResetGroup[2]}) lit_.Fake(a);
    const PPCContext out = lit_.Run(kConstruct, record, list);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), record);

    const uint32_t block = record + kBlock;
    std::vector<ExpectedCall> want;
    want.push_back(ExpectedCall{"list node", kListNode}.R(3, record).R(4, list));
    want.push_back(ExpectedCall{"parameter floats", kComputeParamFloats}.R(3, record + 32));
    want.push_back(ExpectedCall{"parts block", kConstructParts}.R(3, block));
    for (uint32_t g = 0; g < Groups().size(); ++g) {
        for (uint32_t k = 0; k < Groups()[g].parts; ++k)
            want.push_back(ExpectedCall{"part constructed", kPartConstruct}.R(3, block + Groups()[g].offset + kPartSize * k));
        want.push_back(ExpectedCall{std::string(Groups()[g].name) + " reset", kResetGroup[g]}.R(3, block + Groups()[g].offset));
    }
    want.push_back(ExpectedCall{"record reset", kReset}.R(3, record));
    want.push_back(ExpectedCall{"float tables", kInitFloatTables}.R(3, record + 32));
    want.push_back(ExpectedCall{"parts reset", kResetParts}.R(3, block));
    for (uint32_t g = 0; g < Groups().size(); ++g)
        want.push_back(ExpectedCall{std::string(Groups()[g].name) + " reset", kResetGroup[g]}.R(3, block + Groups()[g].offset));
    EXPECT_EQ(lit_.Log(want), "");
    EXPECT_EQ(Word(record + 0), kVtableWord);
    EXPECT_EQ(Word(record + 16), 0u);
    EXPECT_EQ(Word(record + 20), 0xFFFFFFFFu);
}

// Each group's reset: part by part, the reset and then the name from the
// part's own entry of the group's table, read at the part (a table entry
// changed by the reset of its part shows), the first parts by the second
// name.
TEST_P(Records, GroupResetsResetThenNameEachPartFromItsTableEntry) {
    const uint32_t record = LitScene::Record(0);
    for (uint32_t g = 0; g < Groups().size(); ++g) {
        const GroupMap& group = Groups()[g];
        lit_.scene.log.Clear();
        lit_.Fake(kPartReset, [this, &group, record, g](PPCContext& ctx, uint8_t*) {
            const uint32_t k = (static_cast<uint32_t>(ctx.r3) - LitScene::Part(record, g, 0)) / kPartSize;
            lit_.Put(group.names + 4 * k, 0x7E000000u + 0x100u * g + k);  // seen only if read after the reset
        });
        lit_.Fake(kSetName);
        lit_.Fake(kSetName2);
        lit_.Run(kResetGroup[g], LitScene::Part(record, g, 0));
        std::vector<ExpectedCall> want;
        for (uint32_t k = 0; k < group.parts; ++k) {
            const uint32_t part = LitScene::Part(record, g, k);
            want.push_back(ExpectedCall{"part reset", kPartReset}.R(3, part));
            want.push_back(ExpectedCall{"part named", k < group.second_named ? kSetName2 : kSetName}
                               .R(3, part)
                               .R(4, 0x7E000000u + 0x100u * g + k));
        }
        EXPECT_EQ(lit_.Log(want), "") << group.name;
    }
}

// The reset writes the block's first word and +9760..+9792 and nothing else
// of its own (the float tables and the group resets faked): the scene word
// +9796 and the parameter words keep what they held.
TEST_P(Records, ResetClearsTheObjectModelAndReadyWordsOnly) {
    const uint32_t record = LitScene::Record(1);
    for (uint32_t o = 24; o < kRecordSize; o += 4) lit_.Put(record + o, 0xC0DE0000u + o);
    for (uint32_t a : {kInitFloatTables, kResetGroup[0], kResetGroup[1], kResetGroup[2]}) lit_.Fake(a);
    const test_support::GuestImage before = lit_.scene.image.Clone();
    lit_.Run(kReset, record);
    std::set<uint32_t> want{record + kBlock};
    for (uint32_t at = kObjectWord; at <= kReadyWord; at += 4) want.insert(record + at);
    std::set<uint32_t> changed;
    for (uint32_t byte : test_support::race::ChangedOffStack(before, lit_.scene.image, 256)) changed.insert(byte & ~3u);
    EXPECT_EQ(changed, want);
    EXPECT_EQ(lit_.Log({ExpectedCall{"float tables", kInitFloatTables}.R(3, record + 32),
                        ExpectedCall{"group 1", kResetGroup[0]}.R(3, record + kBlock + 16),
                        ExpectedCall{"group 2", kResetGroup[1]}.R(3, record + kBlock + 1472),
                        ExpectedCall{"group 3", kResetGroup[2]}.R(3, record + kBlock + 3152)}),
              "");
}

TEST_P(Records, SetUpCopiesTheParametersKeepsTheSceneAndClaimsAnObject) {
    const uint32_t record = LitScene::Record(0), params = lit_.Params(0);
    lit_.Trace(kClaimA, &__imp__sub_820C42C8);
    lit_.Trace(kCallClaimedA, &__imp__sub_820C4338);
    const PPCContext out = lit_.Run(kSetUpB6, record, params);
    for (uint32_t o = 0; o < 3696; o += 4) ASSERT_EQ(Word(record + 32 + o), Word(params + o)) << "+" << 32 + o;
    EXPECT_EQ(Word(record + 32 + 3696), 0u) << "the copy ends at the parts block";
    EXPECT_EQ(Word(record + kSceneWord), cs::kScene);
    EXPECT_EQ(Word(record + kObjectWord), LitScene::Object(0));
    EXPECT_EQ(ObjectState(LitScene::Object(0)), 3u);
    EXPECT_EQ(lit_.Log({ExpectedCall{"claim", kClaimA}.R(3, cs::kPoolA).R(4, 6).R(5, 0),
                        ExpectedCall{"object set-up", kCallClaimedA}.R(3, cs::kPoolA).R(4, 6).R(5, 0).R(6, params),
                        ExpectedCall{"the object's own set-up", kObjectSetUp}.R(3, LitScene::Object(0)).R(4, params)}),
              "");
    // The result is the set-up's (its handler, a fake, left r3 as it came).
    EXPECT_EQ(static_cast<uint32_t>(out.r3), LitScene::Object(0));
}

TEST_P(Records, EachRecordClaimsAnObjectOfItsOwn) {
    const uint32_t first = LitScene::Record(0), second = LitScene::Record(1);
    lit_.Run(kSetUpB6, first, lit_.Params(0));
    lit_.Run(kSetUpB6, second, lit_.Params(1));
    EXPECT_EQ(Word(first + kObjectWord), LitScene::Object(0));
    EXPECT_EQ(Word(second + kObjectWord), LitScene::Object(1));
}

class Exhausted : public Records {
protected:
    Exhausted() : Records(1) {}
};

// No free object: +9760 stays 0, one error line for all refusals, nothing
// of another record's changes; the record is then absent: ready at once
// without the readiness routine or a bind, no update call, and a release
// that only resets.
TEST_P(Exhausted, ARecordWithoutAnObjectLeavesTheOthersAloneAndIsAbsent) {
    test_support::LogFileCapture lines;
    const uint32_t holder = LitScene::Record(0), record = LitScene::Record(1), again = LitScene::Record(2);
    lit_.Run(kSetUpB6, holder, lit_.Params(0));
    ASSERT_EQ(Word(holder + kObjectWord), LitScene::Object(0));
    const uint32_t params = lit_.Params(1);
    const test_support::GuestImage before = lit_.scene.image.Clone();
    lit_.Run(kSetUpB6, record, params);
    EXPECT_EQ(Word(record + kObjectWord), 0u);
    for (uint32_t address : test_support::race::ChangedOffStack(before, lit_.scene.image, 8000))
        EXPECT_TRUE(address - (record + 32) < 3696 || (address & ~3u) == record + kSceneWord)
            << "changed outside the record's parameters and scene word: 0x" << std::hex << address;
    lit_.Put(again + kObjectWord, 0x5EED0000u);  // a stale word: the refusal leaves 0, not what was there
    lit_.Run(kSetUpB6, again, lit_.Params(2));
    EXPECT_EQ(Word(again + kObjectWord), 0u);
    const std::string text = lines.Text();
    EXPECT_EQ(test_support::Occurrences(text, "ScenePools::SetUpB6: pool A has no free object of kind 6"), 1u) << text;

    lit_.scene.log.Clear();
    for (uint32_t a : {kSetUp4064, kBindParts, kUpdateAnimated, kCallA, kReset}) lit_.Fake(a);
    EXPECT_EQ(static_cast<uint32_t>(lit_.Run(kPrepare, record).r3), 1u) << "counts as ready";
    for (uint32_t n = 0; n < 6; ++n) EXPECT_EQ(Word(record + kModelWords + 4 * n), 0u) << "model " << n;
    lit_.Run(kUpdateLinked, record);
    lit_.Run(kOnClaimedB6, record);
    EXPECT_EQ(lit_.Log({ExpectedCall{"the release's reset", kReset}.R(3, record)}), "")
        << "no readiness, bind, update or pool-A release";
}

TEST_P(Records, ReleaseGivesTheObjectBackThenResets) {
    const uint32_t record = LitScene::Record(0);
    lit_.Run(kSetUpB6, record, lit_.Params(0));
    lit_.scene.log.Clear();
    lit_.Fake(kReset);
    lit_.Run(kOnClaimedB6, record);
    EXPECT_EQ(lit_.Log({ExpectedCall{"the object's release", kObjectRelease}.R(3, LitScene::Object(0)),
                        ExpectedCall{"the reset", kReset}.R(3, record)}),
              "");
    EXPECT_EQ(ObjectState(LitScene::Object(0)), 0u);
}

TEST_P(Records, ReleaseHandsCallATheObjectsOwnIndex) {
    const uint32_t record = LitScene::Record(0), object = LitScene::Object(4);
    lit_.Put(record + kObjectWord, object);
    lit_.Put(object + 20, 0x0000A5C3u);  // an index CallA would not find: its call is faked
    lit_.Fake(kCallA);
    lit_.Fake(kReset);
    lit_.Run(kOnClaimedB6, record);
    EXPECT_EQ(lit_.Log({ExpectedCall{"release", kCallA}.R(3, cs::kPoolA).R(4, 6).R(5, 0x0000A5C3u),
                        ExpectedCall{"the reset", kReset}.R(3, record)}),
              "");
}

TEST_P(Records, ReleaseWithoutAnObjectOnlyResets) {
    const uint32_t record = LitScene::Record(0);
    ASSERT_EQ(Word(record + kObjectWord), 0u);
    lit_.Fake(kCallA);
    lit_.Fake(kReset);
    lit_.Run(kOnClaimedB6, record);
    EXPECT_EQ(lit_.Log({ExpectedCall{"the reset", kReset}.R(3, record)}), "");
}

// The destructor: the parts destroyed from group 3's last to group 1's
// first under PoolB6's table, then the list node under the base's table; no
// release: the object stays claimed and +9760 keeps it.
TEST_P(Records, DestructorDestroysThePartsLastFirstAndDoesNotRelease) {
    const uint32_t record = LitScene::Record(0);
    lit_.Run(kSetUpB6, record, lit_.Params(0));
    lit_.Put(record + 0, 0x12345678u);
    lit_.scene.log.Clear();
    std::vector<uint32_t> tables;
    auto table = [&](PPCContext&, uint8_t*) { tables.push_back(Word(record)); };
    lit_.Fake(kEmptyDestructor, table);
    lit_.Fake(kListNodeDestruct, table);
    for (uint32_t a : {kOnClaimedB6, kCallA, kReset}) lit_.Fake(a);
    lit_.Run(kDestruct, record);
    std::vector<ExpectedCall> want;
    for (uint32_t g = 3; g-- > 0;)
        for (uint32_t k = Groups()[g].parts; k-- > 0;)
            want.push_back(ExpectedCall{"part destroyed", kEmptyDestructor}.R(3, LitScene::Part(record, g, k)));
    want.push_back(ExpectedCall{"list node", kListNodeDestruct}.R(3, record));
    EXPECT_EQ(lit_.Log(want), "");
    ASSERT_EQ(tables.size(), 26u);
    EXPECT_EQ(tables.front(), kVtableWord);
    EXPECT_EQ(tables.back(), 0x82004F90u) << "the pool object base's";
    EXPECT_EQ(Word(record + kObjectWord), LitScene::Object(0));
    EXPECT_EQ(ObjectState(LitScene::Object(0)), 3u);
}

struct DeleteCase {
    uint32_t flags;
    bool frees;
};

class Deletes : public ::testing::TestWithParam<DeleteCase> {
protected:
    LitScene lit_;
};

TEST_P(Deletes, DestroysAndFreesByBitZero) {
    const uint32_t record = LitScene::Record(0);
    lit_.Fake(kDestruct);
    lit_.Fake(kFree);
    const PPCContext out = lit_.Run(kDelete, record, GetParam().flags);
    std::vector<ExpectedCall> want{ExpectedCall{"destructor", kDestruct}.R(3, record)};
    if (GetParam().frees) want.push_back(ExpectedCall{"free", kFree}.R(3, record));
    EXPECT_EQ(lit_.Log(want), "");
    EXPECT_EQ(static_cast<uint32_t>(out.r3), record);
}

INSTANTIATE_TEST_SUITE_P(Flags, Deletes,
                         ::testing::Values(DeleteCase{0, false}, DeleteCase{1, true}, DeleteCase{2, false},
                                           DeleteCase{0xFFFFFFFFu, true}),
                         [](const auto& info) { return "Flags" + std::to_string(info.param.flags & 0xFu); });

// The update hands the object on as a tail call: r4..r10 (the colour
// triples passed by value) and the caller's return address reach it as
// they came.
TEST_P(Records, UpdateLinkedTailCallsTheObjectsUpdateWithEverythingElseAsItCame) {
    const uint32_t record = LitScene::Record(0);
    lit_.Put(record + kObjectWord, LitScene::Object(3));
    PPCContext seen{};
    lit_.Fake(kUpdateAnimated, [&seen](PPCContext& ctx, uint8_t*) { seen = ctx; });
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = record;
    const uint64_t in[] = {0x3F80000040000000ull, 0x4040000040800000ull, 0x40A0000040C00000ull, 0x40E00000u,
                           0x41000000u,          0x41100000u,          0x41200000u};
    uint64_t* regs[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    for (size_t i = 0; i < 7; ++i) *regs[i] = in[i];
    ctx.lr = 0x820DA4C4u;
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    cs::FunctionTableEntry(kUpdateLinked)(ctx, lit_.scene.image.base());
    ASSERT_EQ(lit_.scene.fakes.CallCount(kUpdateAnimated), 1u);
    EXPECT_EQ(static_cast<uint32_t>(seen.r3), LitScene::Object(3));
    const uint64_t out[] = {seen.r4, seen.r5, seen.r6, seen.r7, seen.r8, seen.r9, seen.r10};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(out[i], in[i]) << "r" << i + 4;
    EXPECT_EQ(static_cast<uint32_t>(seen.lr), 0x820DA4C4u);
    EXPECT_EQ(static_cast<uint32_t>(seen.r1), r1) << "no frame of its own";
}

INSTANTIATE_TEST_SUITE_P(Sets, Records, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
INSTANTIATE_TEST_SUITE_P(Sets, Exhausted, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
