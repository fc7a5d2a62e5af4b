// The part groups record's construction and destruction: the constructor's
// steps in order (the list node, the head, the two default triples, the
// groups, the record's reset); the groups constructed in block order; the
// scene's records built through all of it, their parts named by type, their
// side words and vectors; a record built the same word for word at the top
// of the window;
// the destructor releasing the record under its own table, destroying the
// 64 parts from D''s last to A's first and unlinking it under the base's
// table; Delete by the flags' bit 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "part_groups/part_groups_fixture.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_groups_fixture;
using cs::ExpectedCall;

constexpr uint32_t kConstructGroups = 0x820ECC48u;
constexpr uint32_t kDestruct = 0x820ECDD0u;
constexpr uint32_t kDelete = 0x820ECEB8u;
constexpr uint32_t kDestructGroups = 0x820ECCB8u;
constexpr uint32_t kListNode = 0x82594050u;
constexpr uint32_t kListNodeDestruct = 0x825940B0u;
constexpr uint32_t kSetDefaultTriplet = 0x820D3B38u;
constexpr uint32_t kEmptyDestructor = 0x82106540u;
constexpr uint32_t kFree = 0x825A9B58u;
constexpr uint32_t kBaseVtable = 0x82004F90u;
constexpr uint32_t kGroupConstructors[4] = {0x820E8A80u, 0x820E99C0u, 0x820EA8E8u, 0x820EB320u};
constexpr uint32_t kOneWord = 0x82000A30u, kZeroWord = 0x82000A34u, kDefaultWord = 0x82001BE0u;
// The functions after each (the ends of their ranges).
constexpr uint32_t kConstructEnd = kDelete, kDestructEnd = 0x820ECE28u, kDestructGroupsEnd = kDestruct;

class Lifecycle : public ::testing::TestWithParam<ConstantSet> {
protected:
    Lifecycle() : groups_({.constants = GetParam(), .records = 2}) {}

    // The record's bytes hold a pattern by offset, so that two records
    // constructed alike compare word for word.
    void FillRecord(uint32_t record) const {
        for (uint32_t o = 0; o < kRecordSize; o += 4) groups_.Put(record + o, 0x3C000000u ^ (o * 40503u));
    }
    uint32_t C(uint32_t word) const { return groups_.scene.TitleWord(word); }

    PartGroupsScene groups_;
};

// The constructor's calls in order, each returning inside it, and its head:
// PoolB5's table, state 0, index -1; r3 = the record.
TEST_P(Lifecycle, ConstructorLinksSetsTheHeadAndTriplesThenConstructsAndResets) {
    const uint32_t record = PartGroupsScene::Record(1), list = cs::CarScene::ListB(kKind);
    FillRecord(record);
    groups_.Fake(kListNode);
    groups_.Trace(kSetDefaultTriplet, &__imp__sub_820D3B38);
    groups_.Fake(kConstructGroups);
    groups_.Fake(kReset);
    const test_support::GuestImage before = groups_.scene.image.Clone();
    const PPCContext out = groups_.Run(kConstruct, record, list);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), record);
    EXPECT_EQ(groups_.Log({ExpectedCall{"list node", kListNode}.R(3, record).R(4, list),
                           ExpectedCall{"first triple", kSetDefaultTriplet}.R(3, record + 76),
                           ExpectedCall{"second triple", kSetDefaultTriplet}.R(3, record + 88),
                           ExpectedCall{"groups", kConstructGroups}.R(3, record + kBlock),
                           ExpectedCall{"reset", kReset}.R(3, record)}),
              "");
    uint32_t previous = kConstruct;
    for (const auto& call : groups_.scene.log.Calls()) {
        EXPECT_GT(call.lr, previous);
        EXPECT_LT(call.lr, kConstructEnd);
        previous = call.lr;
    }
    EXPECT_EQ(groups_.Word(record + 0), kVtableWord);
    EXPECT_EQ(groups_.Word(record + 16), 0u);
    EXPECT_EQ(groups_.Word(record + 20), 0xFFFFFFFFu);
    for (const uint32_t triple : {76u, 88u}) {
        EXPECT_EQ(groups_.Word(record + triple), 0xFFFFFFFFu);
        EXPECT_EQ(groups_.Word(record + triple + 4), C(kDefaultWord));
        EXPECT_EQ(groups_.Word(record + triple + 8), C(kDefaultWord));
    }
    std::vector<uint32_t> words;
    for (const uint32_t a : test_support::race::ChangedOffStack(before, groups_.scene.image))
        if (words.empty() || words.back() != (a & ~3u)) words.push_back(a & ~3u);
    const std::vector<uint32_t> want = {record + 0,      record + 16,     record + 20,     record + 76,
                                        record + 80,     record + 84,     record + 88,     record + 92,
                                        record + 96};
    EXPECT_EQ(words, want) << "the head and the two triples only";
}

TEST_P(Lifecycle, ConstructPartGroupsConstructsTheEightGroupsInBlockOrder) {
    const uint32_t record = PartGroupsScene::Record(0), block = record + kBlock;
    for (const uint32_t c : kGroupConstructors) groups_.Fake(c);
    const PPCContext out = groups_.Run(kConstructGroups, block);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), block);
    std::vector<ExpectedCall> want;
    for (uint32_t g = 0; g < Groups().size(); ++g)
        want.push_back(ExpectedCall{Groups()[g].name, kGroupConstructors[TypeOf(g)]}.R(3, PartGroupsScene::Group(record, g)));
    EXPECT_EQ(groups_.Log(want), "");
    for (const auto& call : groups_.scene.log.Calls()) {
        EXPECT_GT(call.lr, kConstructGroups);
        EXPECT_LT(call.lr, kDestructGroups);
    }
}

class SceneBuilt : public ::testing::TestWithParam<ConstantSet> {
protected:
    SceneBuilt() : groups_({.constants = GetParam(), .records = 3, .construct = true}) {}
    uint32_t C(uint32_t word) const { return groups_.scene.TitleWord(word); }
    PartGroupsScene groups_;
};

// The scene's records as its set-up leaves them, each built by the record's
// constructor and numbered: the head; the block's head cleared; every group
// reset with its side word (1 in the first group of a type, 0 in the second)
// and its vectors (c34, c34, c34, c30), every part named from its type's
// table and unbound; the type-A groups' bone list -1 (all six words), bone
// values c34 and size table cleared.
TEST_P(SceneBuilt, EveryRecordHasItsEightGroupsResetAndEveryPartNamed) {
    for (uint32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const uint32_t record = PartGroupsScene::Record(n);
        EXPECT_EQ(groups_.Word(record + 0), kVtableWord);
        EXPECT_EQ(groups_.Word(record + 4), cs::CarScene::ListB(kKind)) << "linked into the kind-5 list";
        EXPECT_EQ(groups_.Word(record + 16), 0u);
        EXPECT_EQ(groups_.Word(record + 20), n) << "numbered in list order";
        for (uint32_t o = 0; o < 28; o += 4) EXPECT_EQ(groups_.Word(record + kBlock + o), 0u) << "block +" << o;
        for (uint32_t g = 0; g < Groups().size(); ++g) {
            SCOPED_TRACE(Groups()[g].name);
            const GroupMap& map = Groups()[g];
            const uint32_t group = PartGroupsScene::Group(record, g);
            EXPECT_EQ(groups_.Word(group + map.side), map.side_value);
            EXPECT_EQ(groups_.Word(group + 0), 0u);
            EXPECT_EQ(groups_.Word(group + 8), 0u);
            for (uint32_t k = 0; k < map.parts; ++k) {
                const uint32_t part = PartGroupsScene::Part(record, g, k);
                EXPECT_EQ(TextAt(groups_.scene.image, part + kNameField), NameText(TypeOf(g), k)) << "part " << k;
                EXPECT_EQ(groups_.Word(part + 4), 0u) << "part " << k << " unbound";
                EXPECT_EQ(groups_.Word(part + 228), 0xFFFFFFFFu) << "part " << k << " reset";
            }
            for (const uint32_t v : {map.vectors, map.vectors + 16}) {
                for (uint32_t e = 0; e < 12; e += 4) EXPECT_EQ(groups_.Word(group + v + e), C(kZeroWord)) << "+" << v + e;
                EXPECT_EQ(groups_.Word(group + v + 12), C(kOneWord)) << "+" << v + 12;
            }
            if (TypeOf(g) != 0) continue;
            for (uint32_t o = 12; o < 300; o += 4) ASSERT_EQ(groups_.Word(group + o), 0u) << "size table +" << o;
            for (uint32_t k = 0; k < 6; ++k) {
                EXPECT_EQ(groups_.Word(group + 304 + 4 * k), 0xFFFFFFFFu);
                EXPECT_EQ(groups_.Word(group + 328 + 4 * k), C(kZeroWord));
            }
            EXPECT_EQ(groups_.Word(group + 352), C(kZeroWord));
            EXPECT_EQ(groups_.Word(group + 356), C(kZeroWord));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SceneBuilt, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// A construction at the top of the window (the record ending at 2^32)
// leaves every word as at an ordinary address, but the list links.
TEST_P(Lifecycle, ARecordAtTheTopOfTheWindowIsConstructedTheSame) {
    const uint32_t ordinary = PartGroupsScene::Record(1), top = 0u - kRecordSize;
    static_assert(0x100000000ull - (0u - kRecordSize) == kRecordSize);
    FillRecord(ordinary);
    FillRecord(top);
    groups_.Run(kConstruct, ordinary, cs::CarScene::ListB(kKind));
    groups_.Run(kConstruct, top, cs::CarScene::ListB(kKind));
    unsigned differing = 0;
    for (uint32_t o = 0; o < kRecordSize && differing < 8; o += 4) {
        if (o >= 4 && o < 16) continue;  // the list node's owner and links
        if (groups_.Word(ordinary + o) != groups_.Word(top + o)) {
            ++differing;
            ADD_FAILURE() << "+" << o << ": 0x" << std::hex << groups_.Word(top + o) << " at the top, 0x"
                          << groups_.Word(ordinary + o) << " below";
        }
    }
    EXPECT_EQ(PartGroupsScene::Part(top, kD2, 11), 0u - 304u) << "D''s last part";
    EXPECT_EQ(TextAt(groups_.scene.image, 0u - 304u + kNameField), NameText(3, 11));
}

// The destructor: the release handler under PoolB5's table (the record's
// word +0 spoiled first), the groups' destruction, then the list node's
// destructor under the base's table.
TEST_P(Lifecycle, DestructorReleasesDestroysTheGroupsAndUnlinks) {
    const uint32_t record = PartGroupsScene::Record(0);
    groups_.Put(record + 0, 0x12345678u);
    std::vector<uint32_t> tables;
    auto table = [this, &tables, record](PPCContext&, uint8_t*) { tables.push_back(groups_.Word(record)); };
    groups_.Fake(kOnClaimedB5, table);
    groups_.Fake(kDestructGroups, table);
    groups_.Fake(kListNodeDestruct, table);
    groups_.Run(kDestruct, record);
    EXPECT_EQ(groups_.Log({ExpectedCall{"release", kOnClaimedB5}.R(3, record),
                           ExpectedCall{"groups", kDestructGroups}.R(3, record + kBlock),
                           ExpectedCall{"list node", kListNodeDestruct}.R(3, record)}),
              "");
    EXPECT_EQ(tables, (std::vector<uint32_t>{kVtableWord, kVtableWord, kBaseVtable}));
    EXPECT_EQ(groups_.Word(record), kBaseVtable);
    for (const auto& call : groups_.scene.log.Calls()) {
        EXPECT_GT(call.lr, kDestruct);
        EXPECT_LT(call.lr, kDestructEnd);
    }
}

// EmptyDestructor once per part, 64 in all: D' first, then D, C', C, B', B,
// A', A, each group from its last part to its first. Nothing written.
TEST_P(Lifecycle, DestructPartGroupsDestroysThe64PartsFromTheLast) {
    const uint32_t record = PartGroupsScene::Record(0);
    groups_.Fake(kEmptyDestructor);
    const test_support::GuestImage before = groups_.scene.image.Clone();
    groups_.Run(kDestructGroups, record + kBlock);
    std::vector<ExpectedCall> want;
    for (uint32_t g = static_cast<uint32_t>(Groups().size()); g-- > 0;)
        for (uint32_t k = Groups()[g].parts; k-- > 0;)
            want.push_back(ExpectedCall{std::string(Groups()[g].name) + " part " + std::to_string(k), kEmptyDestructor}
                               .R(3, PartGroupsScene::Part(record, g, k)));
    ASSERT_EQ(want.size(), 64u);
    EXPECT_EQ(groups_.Log(want), "");
    for (const auto& call : groups_.scene.log.Calls()) {
        EXPECT_GT(call.lr, kDestructGroups);
        EXPECT_LT(call.lr, kDestructGroupsEnd);
    }
    EXPECT_EQ(test_support::race::ChangedOffStack(before, groups_.scene.image), std::vector<uint32_t>{});
}

struct DeleteCase {
    uint32_t flags;
    bool frees;
};

class Deletes : public ::testing::TestWithParam<DeleteCase> {
protected:
    PartGroupsScene groups_;
};

TEST_P(Deletes, DestroysAndFreesByBitZero) {
    const uint32_t record = PartGroupsScene::Record(0);
    groups_.Fake(kDestruct);
    groups_.Fake(kFree);
    const PPCContext out = groups_.Run(kDelete, record, GetParam().flags);
    std::vector<ExpectedCall> want{ExpectedCall{"destructor", kDestruct}.R(3, record)};
    if (GetParam().frees) want.push_back(ExpectedCall{"free", kFree}.R(3, record));
    EXPECT_EQ(groups_.Log(want), "");
    EXPECT_EQ(static_cast<uint32_t>(out.r3), record);
}

INSTANTIATE_TEST_SUITE_P(Flags, Deletes,
                         ::testing::Values(DeleteCase{0, false}, DeleteCase{1, true}, DeleteCase{2, false},
                                           DeleteCase{0xFFFFFFFFu, true}),
                         [](const auto& info) { return "Flags" + std::to_string(info.param.flags & 0xFu); });
INSTANTIATE_TEST_SUITE_P(Sets, Lifecycle, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
