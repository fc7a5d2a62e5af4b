// The part groups record in the car scene: the reset's words and calls on a
// pattern-filled record; the kind-5 set-up's row copy (variant zero and
// set, source kind 3 with the link's row t + 45), the caller's block after
// the write-back, the part numbers' pair and flags as a table of cases, the
// pool-A object's claim and link (owner or no owner) through the real
// pools; with no free object, a record left without one that writes
// nowhere else and whose setters and draw make no call; the release; and a
// record ending at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "part_groups/part_groups_fixture.h"
#include "pool_claims.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_groups_fixture;
using cs::ExpectedCall;

inline constexpr uint32_t kOwner = 0x4AE00000u;        // a car body record
inline constexpr uint32_t kOwnerObject = 0x4AE10000u;  // its pool-A object
inline constexpr uint32_t kLinkBlock = 0x4AE20000u;    // a parameter block whose first word is the car number
// Parameter words, from the parameters' start.
inline constexpr uint32_t kSourceKindAt = 0, kPart1At = 16, kPart2At = 32, kVariantAt = 68, kRowAt = 80;
inline constexpr uint32_t kWord88At = 88, kFlag1At = 116, kFlag2At = 120;

std::string SetName(const ::testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

class Record : public ::testing::TestWithParam<ConstantSet> {
protected:
    explicit Record(uint32_t objects = 3) : groups_({.constants = GetParam(), .objects = objects}) {
        pool_claims::ResetForTesting();
    }

    uint32_t Word(uint32_t at) const { return groups_.Word(at); }
    void Put(uint32_t at, uint32_t value) const { groups_.Put(at, value); }

    // A source block: distinct words with the words that steer the set-up
    // set as given.
    uint32_t Source(uint32_t n, uint32_t kind, uint32_t variant, int32_t part1, int32_t part2) const {
        const uint32_t at = groups_.Params(n);
        Put(at + kSourceKindAt, kind);
        Put(at + kVariantAt, variant);
        Put(at + kPart1At, static_cast<uint32_t>(part1));
        Put(at + kPart2At, static_cast<uint32_t>(part2));
        return at;
    }
    void Own(uint32_t record, uint32_t t) const {
        Put(record + kOwnerWord, kOwner);
        groups_.PlaceOwner(kOwner, kOwnerObject, t);
    }
    void Link(uint32_t record, uint32_t t) const {
        Put(record + kOwnerWord, 0);
        Put(record + kLinkWord, kLinkBlock);
        Put(kLinkBlock, t);
    }

    PartGroupsScene groups_;
};

// The reset on a pattern-filled record: its six words 0, the scene word,
// then the parameters' defaults and the groups' reset; nothing else of the
// record changes.
TEST_P(Record, ResetClearsItsWordsThenResetsTheParametersAndTheGroups) {
    const uint32_t record = PartGroupsScene::Record(1);
    Put(record + kSceneWord, 0x5EED5EEDu);
    groups_.Fake(kInitBlock156);
    groups_.Fake(0x820E85C8u);  // PoolB5::ResetGroups
    const test_support::GuestImage before = groups_.scene.image.Clone();
    groups_.Run(kReset, record);
    const std::set<uint32_t> cleared = {kOwnerWord, kObjectWord, kReadyLatch, kDoneLatch, kLinkWord, kLink2Word};
    std::set<uint32_t> changed;
    for (uint32_t byte : test_support::race::ChangedOffStack(before, groups_.scene.image, 256))
        changed.insert((byte & ~3u) - record);
    std::set<uint32_t> want = cleared;
    want.insert(kSceneWord);
    EXPECT_EQ(changed, want);
    for (uint32_t at : cleared) EXPECT_EQ(Word(record + at), 0u) << "+" << at;
    EXPECT_EQ(Word(record + kSceneWord), cs::kScene);
    EXPECT_EQ(groups_.Log({ExpectedCall{"the parameters' defaults", kInitBlock156}.R(3, record + kParams),
                           ExpectedCall{"the groups' reset", 0x820E85C8u}.R(3, record + kBlock)}),
              "");
}

// The row copy. The car model number comes from the owner's object unless
// the source kind is 3 without a variant, which takes the link's first word
// + 45; a variant keeps row word 3's place (+120) as copied. The part
// numbers are negative but not -1, so the flags keep row word 10.
struct RowCase {
    const char* name;
    uint32_t kind;
    uint32_t variant;
    uint32_t row;        // the row the set-up should take
    bool keeps_word3;    // +120 left as copied
};

class Rows : public ::testing::TestWithParam<std::tuple<ConstantSet, RowCase>> {
protected:
    Rows() : groups_({.constants = std::get<0>(GetParam())}) { pool_claims::ResetForTesting(); }
    PartGroupsScene groups_;
};

TEST_P(Rows, TheRowOfTheCarsModelNumberFillsTheParameters) {
    const RowCase& c = std::get<1>(GetParam());
    const uint32_t record = PartGroupsScene::Record(0);
    const uint32_t owner_t = 21, link_t = 4;
    groups_.Put(record + kOwnerWord, kOwner);
    groups_.PlaceOwner(kOwner, kOwnerObject, owner_t);
    groups_.Put(record + kLinkWord, kLinkBlock);
    groups_.Put(kLinkBlock, link_t);
    for (uint32_t t : {owner_t, link_t + 45, link_t}) groups_.DistinctCarRow(t);
    const uint32_t source = groups_.Params(0);
    groups_.Put(source + kSourceKindAt, c.kind);
    groups_.Put(source + kVariantAt, c.variant);
    groups_.Put(source + kPart1At, static_cast<uint32_t>(-5));
    groups_.Put(source + kPart2At, static_cast<uint32_t>(-232));
    const uint32_t word3 = groups_.Word(source + kWord88At);
    groups_.Run(kSetUpB5, record, source);

    const uint32_t row = kCarTable + kCarRow * c.row;
    for (uint32_t w = 1; w <= 9; ++w) {
        const uint32_t want = w == 3 && c.keeps_word3 ? word3 : groups_.Word(row + 4 * w);
        EXPECT_EQ(groups_.Word(record + kParams + kRowAt + 4 * (w - 1)), want) << "row word " << w;
    }
    EXPECT_EQ(groups_.Word(record + kParams + kFlag1At), groups_.Word(row + 40)) << "row word 10";
    EXPECT_EQ(groups_.Word(record + kParams + kFlag2At), groups_.Word(row + 40)) << "row word 10";
    // Words outside the row's keep the source's.
    for (uint32_t o : {0u, 4u, 8u, 44u, 68u, 72u, 76u, 124u, 152u})
        EXPECT_EQ(groups_.Word(record + kParams + o), groups_.Word(source + o)) << "+" << o;
}

INSTANTIATE_TEST_SUITE_P(
    BothSets, Rows,
    ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                       ::testing::Values(RowCase{"NoVariantKind0", 0, 0, 21, false},
                                         RowCase{"NoVariantKind3TakesTheLinksRow", 3, 0, 4 + 45, false},
                                         RowCase{"NoVariantKind2", 2, 0, 21, false},
                                         RowCase{"VariantKeepsWord3", 0, 7, 21, true},
                                         RowCase{"VariantKind3StillTakesTheOwners", 3, 1, 21, true},
                                         RowCase{"NegativeVariant", 0, 0xFFFFFFFFu, 21, true})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled") +
               std::get<1>(info.param).name;
    });

// The caller's block after the write-back holds the row and the row's flags
// and its unchanged part numbers (-1, -1): the pair and the flags come after
// it, into the record only.
TEST_P(Record, TheCallersBlockGetsTheRowButNotThePairOrTheFlags) {
    const uint32_t record = PartGroupsScene::Record(0);
    Own(record, 20);
    const auto row = groups_.DistinctCarRow(20);
    const uint32_t source = Source(0, 0, 0, -1, -1);
    groups_.Fake(kCodePair, [this](PPCContext& ctx, uint8_t*) {
        Put(static_cast<uint32_t>(ctx.r4), 190);
        Put(static_cast<uint32_t>(ctx.r5), 77);
    });
    groups_.Run(kSetUpB5, record, source);
    for (uint32_t o = 0; o < kParamsSize; o += 4) {
        if (o == kPart1At || o == kPart2At || o == kFlag1At || o == kFlag2At) continue;
        EXPECT_EQ(Word(source + o), Word(record + kParams + o)) << "+" << o;
    }
    EXPECT_EQ(Word(source + kPart1At), 0xFFFFFFFFu);
    EXPECT_EQ(Word(source + kPart2At), 0xFFFFFFFFu);
    EXPECT_EQ(Word(source + kFlag1At), row[10]);
    EXPECT_EQ(Word(source + kFlag2At), row[10]);
    EXPECT_EQ(Word(record + kParams + kPart1At), 190u);
    EXPECT_EQ(Word(record + kParams + kPart2At), 77u);
    EXPECT_EQ(Word(record + kParams + kFlag1At), 0u) << "190: none";
    EXPECT_EQ(Word(record + kParams + kFlag2At), 1u);
    EXPECT_EQ(Word(source + kRowAt), row[1]);
    EXPECT_EQ(Word(source + kRowAt + 32), row[9]);
}

// The part numbers: the model's pair only when both are -1, with an owner,
// for a car model number of 18 and up; then each number that is not
// negative gives its flag (1 unless it is 190), a negative one keeps row
// word 10.
struct PartCase {
    const char* name;
    int32_t part1, part2;
    bool owner;
    uint32_t t;
    bool pair;               // CodePair called
    int32_t flag1, flag2;    // -1: row word 10
};

class Parts : public ::testing::TestWithParam<PartCase> {
protected:
    Parts() { pool_claims::ResetForTesting(); }
    PartGroupsScene groups_;
};

TEST_P(Parts, ThePairAndTheFlagsFollowThePartNumbers) {
    const PartCase& c = GetParam();
    const uint32_t record = PartGroupsScene::Record(0);
    const uint32_t link_t = 2;
    groups_.Put(record + kOwnerWord, c.owner ? kOwner : 0u);
    if (c.owner) groups_.PlaceOwner(kOwner, kOwnerObject, c.t);
    groups_.Put(record + kLinkWord, kLinkBlock);
    groups_.Put(kLinkBlock, link_t);
    const auto row = groups_.DistinctCarRow(c.owner ? c.t : link_t + 45);
    const uint32_t source = groups_.Params(0);
    groups_.Put(source + kSourceKindAt, c.owner ? 0u : 3u);
    groups_.Put(source + kVariantAt, 0);
    groups_.Put(source + kPart1At, static_cast<uint32_t>(c.part1));
    groups_.Put(source + kPart2At, static_cast<uint32_t>(c.part2));
    groups_.Trace(kCodePair, &__imp__sub_820D39D8);
    groups_.Run(kSetUpB5, record, source);
    const auto pairs = groups_.scene.log.CallsTo(kCodePair);
    ASSERT_EQ(pairs.size(), c.pair ? 1u : 0u);
    if (c.pair) {
        EXPECT_EQ(pairs[0].r[0], c.t);
        EXPECT_EQ(pairs[0].r[1], record + kParams + kPart1At);
        EXPECT_EQ(pairs[0].r[2], record + kParams + kPart2At);
    } else {
        EXPECT_EQ(groups_.Word(record + kParams + kPart1At), static_cast<uint32_t>(c.part1));
        EXPECT_EQ(groups_.Word(record + kParams + kPart2At), static_cast<uint32_t>(c.part2));
    }
    EXPECT_EQ(groups_.Word(record + kParams + kFlag1At), c.flag1 < 0 ? row[10] : static_cast<uint32_t>(c.flag1));
    EXPECT_EQ(groups_.Word(record + kParams + kFlag2At), c.flag2 < 0 ? row[10] : static_cast<uint32_t>(c.flag2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Parts,
    ::testing::Values(PartCase{"BothUnchosenModel18", -1, -1, true, 18, true, -1, -1},
                      PartCase{"BothUnchosenModel17", -1, -1, true, 17, false, -1, -1},
                      PartCase{"BothUnchosenNoOwner", -1, -1, false, 0, false, -1, -1},
                      // Past 44 the title's pair is -232 for both: negative, the row's flags stay.
                      PartCase{"BothUnchosenModel45", -1, -1, true, 45, true, -1, -1},
                      PartCase{"FirstChosen", 5, -1, true, 30, false, 1, -1},
                      PartCase{"SecondChosenZero", -1, 0, true, 30, false, -1, 1},
                      PartCase{"NoneAndChosen", 190, 3, true, 30, false, 0, 1},
                      PartCase{"NegativeAndNone", -232, 190, true, 30, false, -1, 0},
                      PartCase{"BothNone", 190, 190, true, 19, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The claim through the real pools: ClaimA(pool A, 5, 0), GetA, the
// object's set-up with the record's parameters; the owner's object into
// the object's +24, the link untouched; the result is the set-up's.
TEST_P(Record, SetUpClaimsAnObjectAndLinksItToTheOwnersObject) {
    const uint32_t record = PartGroupsScene::Record(0), object = PartGroupsScene::Object(0);
    Own(record, 9);
    groups_.DistinctCarRow(9);
    Put(record + kLinkWord, kLinkBlock);
    const uint32_t source = Source(0, 0, 0, 4, 6);
    const uint32_t link_before = Word(object + 3264);
    groups_.Trace(kClaimA, &__imp__sub_820C42C8);
    groups_.Trace(kCallClaimedA, &__imp__sub_820C4338);
    const PPCContext out = groups_.Run(kSetUpB5, record, source);
    EXPECT_EQ(Word(record + kObjectWord), object);
    EXPECT_EQ(Word(object + 16), 3u) << "claimed";
    EXPECT_EQ(Word(object + 24), kOwnerObject);
    EXPECT_EQ(Word(object + 3264), link_before) << "no link with an owner";
    EXPECT_EQ(groups_.Log({ExpectedCall{"claim", kClaimA}.R(3, cs::kPoolA).R(4, 5).R(5, 0),
                           ExpectedCall{"object set-up", kCallClaimedA}
                               .R(3, cs::kPoolA)
                               .R(4, 5)
                               .R(5, 0)
                               .R(6, record + kParams),
                           ExpectedCall{"the object's own set-up", kObjectSetUp}.R(3, object).R(4, record + kParams)}),
              "");
    EXPECT_EQ(static_cast<uint32_t>(out.r3), object);
}

TEST_P(Record, WithoutAnOwnerTheObjectReceivesTheLink) {
    const uint32_t record = PartGroupsScene::Record(1), object = PartGroupsScene::Object(0);
    Link(record, 3);
    groups_.DistinctCarRow(3 + 45);
    const uint32_t source = Source(0, 3, 0, 4, 6);
    const uint32_t owner_word_before = Word(object + 24);
    groups_.Run(kSetUpB5, record, source);
    EXPECT_EQ(Word(record + kObjectWord), object);
    EXPECT_EQ(Word(object + 3264), kLinkBlock);
    EXPECT_EQ(Word(object + 24), owner_word_before) << "no owner's object";
}

TEST_P(Record, EachRecordClaimsAnObjectOfItsOwn) {
    for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t record = PartGroupsScene::Record(n);
        Link(record, 1);
        groups_.DistinctCarRow(46);
        groups_.Run(kSetUpB5, record, Source(n, 3, 0, 4, 6));
        EXPECT_EQ(Word(record + kObjectWord), PartGroupsScene::Object(n)) << n;
    }
}

class Exhausted : public Record {
protected:
    Exhausted() : Record(1) {}
};

// No free object: +28 stays 0 (a stale word too), no link anywhere, one
// error line for all refusals, nothing of another record or object changes
// and nothing below guest 1024; then the setters keep their words in the
// record and make no call, and the forwarding draw makes none.
TEST_P(Exhausted, ARecordWithoutAnObjectWritesOnlyIntoItself) {
    test_support::LogFileCapture lines;
    const uint32_t holder = PartGroupsScene::Record(0), record = PartGroupsScene::Record(1);
    const uint32_t again = PartGroupsScene::Record(2);
    for (uint32_t r : {holder, record, again}) Own(r, 25);
    groups_.DistinctCarRow(25);
    groups_.Run(kSetUpB5, holder, Source(0, 0, 0, 4, 6));
    ASSERT_EQ(Word(holder + kObjectWord), PartGroupsScene::Object(0));
    const uint32_t source = Source(1, 0, 0, 4, 6);
    const test_support::GuestImage before = groups_.scene.image.Clone();
    groups_.scene.log.Clear();
    const PPCContext out = groups_.Run(kSetUpB5, record, source);
    EXPECT_EQ(Word(record + kObjectWord), 0u);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), 0u);
    for (uint32_t address : test_support::race::ChangedOffStack(before, groups_.scene.image, 8000))
        EXPECT_TRUE(address - (record + kParams) < kParamsSize || address - source < kParamsSize ||
                    (address & ~3u) == record + kObjectWord)
            << "changed outside the record's parameters and the caller's block: 0x" << std::hex << address;
    EXPECT_EQ(groups_.scene.log.CallsTo(kObjectSetUp).size(), 0u);
    Put(again + kObjectWord, 0x5EED0000u);  // a stale word: the refusal leaves 0
    groups_.Run(kSetUpB5, again, Source(2, 0, 0, 4, 6));
    EXPECT_EQ(Word(again + kObjectWord), 0u);
    const std::string text = lines.Text();
    EXPECT_EQ(test_support::Occurrences(text, "ScenePools::SetUpB5: pool A has no free object of kind 5"), 1u)
        << text;

    groups_.scene.log.Clear();
    for (uint32_t a : {kCopyParams156, kUpdatePart2336, kUpdateWords44, kDrawObjectSet}) groups_.Fake(a);
    const test_support::GuestImage quiet = groups_.scene.image.Clone();
    groups_.RunWith(kSetTriples, {record, 1, 2, 0x0000000C3F800000ull, 0x4000000000000000ull, 0x0000001740A00000ull,
                                    0x40C0000000000000ull});
    groups_.Run(kSetWord100, record, 5);
    groups_.Run(kSetWord120, record, 6);
    groups_.Run(kSetWords44And60, record, 7, 8);
    groups_.RunWith(kDrawPartSet, {record, 9, 10, 11, 12, 13, 14, 15});
    EXPECT_EQ(groups_.Log({}), "") << "no call through the zero object word";
    for (uint32_t address : test_support::race::ChangedOffStack(quiet, groups_.scene.image, 8000))
        EXPECT_TRUE(address - (record + kParams) < kParamsSize)
            << "a setter wrote outside the record's parameters: 0x" << std::hex << address;
    EXPECT_EQ(Word(record + 104), 1u);
    EXPECT_EQ(Word(record + 100), 5u);
    EXPECT_EQ(Word(record + 120), 6u);
    EXPECT_EQ(Word(record + 60), 8u);
}

TEST_P(Record, ReleaseGivesTheObjectBackThenResets) {
    const uint32_t record = PartGroupsScene::Record(0), object = PartGroupsScene::Object(0);
    Own(record, 9);
    groups_.DistinctCarRow(9);
    groups_.Run(kSetUpB5, record, Source(0, 0, 0, 4, 6));
    groups_.scene.log.Clear();
    groups_.Fake(kReset);
    groups_.Run(kOnClaimedB5, record);
    EXPECT_EQ(groups_.Log({ExpectedCall{"the object's release", kObjectRelease}.R(3, object),
                           ExpectedCall{"the reset", kReset}.R(3, record)}),
              "");
    EXPECT_EQ(Word(object + 16), 0u);
}

TEST_P(Record, ReleaseHandsCallATheObjectsOwnIndex) {
    const uint32_t record = PartGroupsScene::Record(0), object = PartGroupsScene::Object(2);
    Put(record + kObjectWord, object);
    Put(object + 20, 0x0000A5C3u);
    groups_.Fake(kCallA);
    groups_.Fake(kReset);
    groups_.Run(kOnClaimedB5, record);
    EXPECT_EQ(groups_.Log({ExpectedCall{"release", kCallA}.R(3, cs::kPoolA).R(4, 5).R(5, 0x0000A5C3u),
                           ExpectedCall{"the reset", kReset}.R(3, record)}),
              "");
}

TEST_P(Record, ReleaseWithoutAnObjectOnlyResets) {
    const uint32_t record = PartGroupsScene::Record(0);
    Put(record + kObjectWord, 0);
    groups_.Fake(kCallA);
    groups_.Fake(kReset);
    groups_.Run(kOnClaimedB5, record);
    EXPECT_EQ(groups_.Log({ExpectedCall{"the reset", kReset}.R(3, record)}), "");
}

INSTANTIATE_TEST_SUITE_P(BothSets, Record, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, Exhausted, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

// A record ending at 2^32 with its object just below the top: the reset,
// the set-up (claim faked to hand out that object) and the release put
// every word where the guest's 32-bit arithmetic puts it.
TEST(PartGroupsTop, TheRecordsWordsLandBelowTheTop) {
    pool_claims::ResetForTesting();
    PartGroupsScene groups;
    const uint32_t record = 0u - kRecordSize, object = 0u - 0x2000u;
    ASSERT_EQ(record, 0xFFFFBE60u);
    for (uint32_t o = 0; o < kRecordSize; o += 4) groups.Put(record + o, 0xC0DE0000u + o);
    groups.Fake(0x820E85C8u);  // PoolB5::ResetGroups
    groups.Run(kReset, record);
    EXPECT_EQ(groups.Word(record + kSceneWord), cs::kScene);
    EXPECT_EQ(groups.Word(record + kLink2Word), 0u);
    EXPECT_EQ(groups.Word(record + kParams + 124), 0xFFFFFFFFu) << "the defaults' +124";
    EXPECT_EQ(groups.Word(record + kRecordSize - 4), 0xC0DE0000u + kRecordSize - 4) << "the last word";
    EXPECT_EQ(groups.Log({ExpectedCall{"groups", 0x820E85C8u}.R(3, record + kBlock)}), "");

    groups.Put(record + kLinkWord, kLinkBlock);
    groups.Put(kLinkBlock, 2);
    groups.DistinctCarRow(47);
    groups.Fake(kClaimA, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    groups.Fake(kGetA, [object](PPCContext& ctx, uint8_t*) { ctx.r3 = object; });
    groups.Fake(kCallClaimedA);
    const uint32_t source = groups.Params(0);
    groups.Put(source + kSourceKindAt, 3);
    groups.Put(source + kVariantAt, 0);
    groups.Put(source + kPart1At, static_cast<uint32_t>(-3));
    groups.Put(source + kPart2At, static_cast<uint32_t>(-4));
    groups.Run(kSetUpB5, record, source);
    EXPECT_EQ(groups.Word(record + kObjectWord), object);
    EXPECT_EQ(groups.Word(object + 3264), kLinkBlock);
    EXPECT_EQ(groups.Word(record + kParams + kFlag2At), groups.Word(kCarTable + kCarRow * 47 + 40));

    groups.Fake(kCopyParams156);
    groups.RunWith(kSetTriples, {record, 11, 12, 0x0000000D40400000ull, 0x4080000000000000ull, 0x0000000E40A00000ull,
                                  0x40C0000000000000ull});
    EXPECT_EQ(groups.Word(record + 104), 11u);
    EXPECT_EQ(groups.Word(record + 76), 13u);
    groups.scene.log.Clear();
    groups.Fake(kCallA);
    groups.Fake(kReset);
    groups.Run(kOnClaimedB5, record);
    EXPECT_EQ(groups.Log({ExpectedCall{"release", kCallA}.R(3, cs::kPoolA).R(4, 5).R(5, groups.Word(object + 20)),
                          ExpectedCall{"reset", kReset}.R(3, record)}),
              "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
