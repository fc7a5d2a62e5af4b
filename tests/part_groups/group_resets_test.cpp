// The part groups' resets and constructors and the parts block's reset, on
// blocks filled with a pattern: every word a reset writes holds the value
// the group layouts give and every other keeps the pattern (the model
// part's operations faked, so that the parts' words show what the reset
// itself wrote); the calls in order, each part reset then named from its
// own entry of its type's table; the type-A reset's size table cleared
// last; the constructors' parts constructed first to last, the two vectors'
// w set before the reset; the block's reset clearing its head, resetting the
// eight groups in order and the second groups' side words after them. Groups
// at the top of the window too.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "part_groups/part_groups_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_groups_fixture;
using cs::ExpectedCall;

// The types' resets and constructors, and the functions that follow each
// (the end of its range).
constexpr uint32_t kResets[4] = {0x820E74B8u, 0x820E7918u, 0x820E7C08u, 0x820E7F90u};
constexpr uint32_t kResetEnds[4] = {0x820E7598u, 0x820E79C8u, 0x820E7CA0u, 0x820E8028u};
constexpr uint32_t kConstructors[4] = {0x820E8A80u, 0x820E99C0u, 0x820EA8E8u, 0x820EB320u};
constexpr uint32_t kConstructorEnds[4] = {0x820E8AE8u, 0x820E9A28u, 0x820EA950u, 0x820EB388u};
constexpr uint32_t kPartConstruct = 0x820D0270u;
constexpr uint32_t kPartReset = 0x820CEA08u;
constexpr uint32_t kSetName = 0x820CE900u;
constexpr uint32_t kMemset = 0x825A71D0u;
constexpr uint32_t kOneWord = 0x82000A30u, kZeroWord = 0x82000A34u;
constexpr uint32_t kCanary = 64;  // pattern bytes checked around a group

uint32_t Pattern(uint32_t address) { return 0x6B000000u ^ (address * 2654435761u >> 8); }

// The words a type's reset writes (group offsets), from the layouts.
std::map<uint32_t, uint32_t> ResetWords(uint32_t group, uint32_t c30, uint32_t c34) {
    const GroupMap& map = Groups()[group];
    std::map<uint32_t, uint32_t> w;
    if (TypeOf(group) == 0) {
        for (uint32_t o : {0u, 4u, 8u}) w[o] = 0;
        for (uint32_t o = 12; o < 300; o += 4) w[o] = 0;  // the size table
        w[300] = 1;
        for (uint32_t k = 0; k < 6; ++k) {
            w[304 + 4 * k] = 0xFFFFFFFFu;  // the bone list, its sixth word too
            w[328 + 4 * k] = c34;          // the bone and placement values
        }
        w[352] = c34;
        w[356] = c34;
    } else {
        w[0] = 0;
        w[8] = 0;
        w[12] = 1;
    }
    for (const uint32_t v : {map.vectors, map.vectors + 16}) {
        w[v] = w[v + 4] = w[v + 8] = c34;
        w[v + 12] = c30;
    }
    return w;
}

struct Placement {
    const char* name;
    uint32_t group;  // in Groups()
    bool top;        // the group ends at 2^32
};
const Placement kPlacements[] = {
    {"A", kA, false}, {"AAtTheTop", kA, true}, {"B", kB, false}, {"C", kC2, false}, {"D", kD, false},
    {"DAtTheTop", kD2, true},
};

class GroupTypes : public ::testing::TestWithParam<std::tuple<ConstantSet, Placement>> {
protected:
    GroupTypes() : groups_({.constants = std::get<0>(GetParam()), .records = 1}) {
        const Placement& p = std::get<1>(GetParam());
        map_ = &Groups()[p.group];
        type_ = TypeOf(p.group);
        group_ = p.top ? 0u - map_->size : PartGroupsScene::Group(PartGroupsScene::Record(0), p.group);
        first_ = group_ - kCanary;
        end_ = p.top ? 0x100000000ull : uint64_t{group_} + map_->size + kCanary;
        for (uint64_t a = first_; a < end_; a += 4) groups_.Put(static_cast<uint32_t>(a), Pattern(static_cast<uint32_t>(a)));
        c30_ = groups_.scene.TitleWord(kOneWord);
        c34_ = groups_.scene.TitleWord(kZeroWord);
    }

    uint32_t Part(uint32_t k) const { return group_ + map_->first_part + kPartSize * k; }

    // Every word from the canary before the group to the one after it: the
    // value `written` gives, else the pattern.
    void ExpectWords(const std::map<uint32_t, uint32_t>& written) const {
        unsigned wrong = 0;
        for (uint64_t a = first_; a < end_ && wrong < 8; a += 4) {
            const uint32_t at = static_cast<uint32_t>(a);
            const uint32_t offset = at - group_;
            const auto it = at >= group_ ? written.find(offset) : written.end();
            const uint32_t want = it != written.end() ? it->second : Pattern(at);
            if (groups_.Word(at) != want) {
                ++wrong;
                ADD_FAILURE() << "group +" << static_cast<int32_t>(offset) << ": 0x" << std::hex << groups_.Word(at)
                              << ", want 0x" << want << (it != written.end() ? "" : " (the pattern)");
            }
        }
    }

    PartGroupsScene groups_;
    const GroupMap* map_ = nullptr;
    uint32_t type_ = 0, group_ = 0, first_ = 0;
    uint64_t end_ = 0;
    uint32_t c30_ = 0, c34_ = 0;
};

// The reset's words word for word, its calls in order (each part reset,
// then named from its entry of its type's table), each returning inside the
// reset; the type-A reset's last call clears its size table after every
// other word is in place.
TEST_P(GroupTypes, ResetWritesTheLayoutsValuesAndNamesEachPart) {
    groups_.Fake(kPartReset);
    groups_.Fake(kSetName);
    std::map<uint32_t, uint32_t> at_clear;  // the group's words when the size table is cleared
    groups_.Fake(kMemset, [this, &at_clear](PPCContext& ctx, uint8_t*) {
        for (uint32_t o = 0; o < map_->size; o += 4) at_clear[o] = groups_.Word(group_ + o);
        for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i)
            groups_.scene.image.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + i, static_cast<uint8_t>(ctx.r4));
    });
    groups_.Run(kResets[type_], group_);

    const std::map<uint32_t, uint32_t> written = ResetWords(std::get<1>(GetParam()).group, c30_, c34_);
    ExpectWords(written);
    std::vector<ExpectedCall> want;
    for (uint32_t k = 0; k < map_->parts; ++k) {
        want.push_back(ExpectedCall{"part reset", kPartReset}.R(3, Part(k)));
        want.push_back(ExpectedCall{"part named", kSetName}.R(3, Part(k)).R(4, NameAddress(type_, k)));
    }
    if (type_ == 0) want.push_back(ExpectedCall{"size table cleared", kMemset}.R(3, group_ + 12).R(4, 0).R(5, 288));
    EXPECT_EQ(groups_.Log(want), "");
    for (const auto& call : groups_.scene.log.Calls()) {
        EXPECT_GT(call.lr, kResets[type_]);
        EXPECT_LT(call.lr, kResetEnds[type_]);
    }
    if (type_ != 0) return;
    ASSERT_FALSE(at_clear.empty());
    for (const auto& [offset, value] : at_clear) {
        if (offset >= 12 && offset < 300) continue;
        EXPECT_EQ(value, groups_.Word(group_ + offset)) << "+" << offset << " written after the size table";
    }
}

// The constructor: every part constructed first to last, then c30 into the
// two vectors' w, then the reset; r3 = the group. Nothing else written.
TEST_P(GroupTypes, ConstructorConstructsThePartsSetsTheTwoWAndResets) {
    uint32_t w1 = 0, w2 = 0;
    groups_.Fake(kPartConstruct);
    groups_.Fake(kResets[type_], [this, &w1, &w2](PPCContext&, uint8_t*) {
        w1 = groups_.Word(group_ + map_->vectors + 12);
        w2 = groups_.Word(group_ + map_->vectors + 28);
    });
    const PPCContext out = groups_.Run(kConstructors[type_], group_);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), group_);

    std::vector<ExpectedCall> want;
    for (uint32_t k = 0; k < map_->parts; ++k) want.push_back(ExpectedCall{"part constructed", kPartConstruct}.R(3, Part(k)));
    want.push_back(ExpectedCall{"reset", kResets[type_]}.R(3, group_));
    EXPECT_EQ(groups_.Log(want), "");
    EXPECT_EQ(w1, c30_);
    EXPECT_EQ(w2, c30_);
    ExpectWords({{map_->vectors + 12, c30_}, {map_->vectors + 28, c30_}});
    const auto calls = groups_.scene.log.Calls();
    ASSERT_EQ(calls.size(), map_->parts + 1);
    for (const auto& call : calls) {
        EXPECT_GT(call.lr, kConstructors[type_]);
        EXPECT_LT(call.lr, kConstructorEnds[type_]);
    }
    EXPECT_LT(calls.front().lr, calls.back().lr);
}

INSTANTIATE_TEST_SUITE_P(Types, GroupTypes,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::ValuesIn(kPlacements)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible"
                                                                                                  : "Scrambled") +
                                    std::get<1>(info.param).name;
                         });

class Block : public ::testing::TestWithParam<ConstantSet> {
protected:
    Block() : groups_({.constants = GetParam(), .records = 1}) {}
    PartGroupsScene groups_;
};

// With the group resets faked: the head's seven words cleared, the eight
// resets in block order, and the four second groups' side words cleared;
// nothing else of the block written.
TEST_P(Block, ResetGroupsClearsTheHeadResetsInOrderAndClearsTheSecondSides) {
    const uint32_t record = PartGroupsScene::Record(0), block = record + kBlock;
    for (uint32_t o = 0; o < kBlockSize; o += 4) groups_.Put(block + o, Pattern(block + o));
    for (const uint32_t reset : kResets) groups_.Fake(reset);
    groups_.Run(0x820E85C8u, block);
    std::vector<ExpectedCall> want;
    for (uint32_t g = 0; g < Groups().size(); ++g)
        want.push_back(ExpectedCall{std::string(Groups()[g].name) + " reset", kResets[TypeOf(g)]}.R(
            3, PartGroupsScene::Group(record, g)));
    EXPECT_EQ(groups_.Log(want), "");
    std::map<uint32_t, uint32_t> written;
    for (uint32_t o = 0; o < 28; o += 4) written[o] = 0;
    for (const uint32_t g : {kA2, kB2, kC2, kD2}) written[Groups()[g].offset + Groups()[g].side] = 0;
    for (uint32_t o = 0; o < kBlockSize; o += 4) {
        const auto it = written.find(o);
        ASSERT_EQ(groups_.Word(block + o), it != written.end() ? it->second : Pattern(block + o)) << "block +" << o;
    }
    for (const auto& call : groups_.scene.log.Calls()) {
        EXPECT_GT(call.lr, 0x820E85C8u);
        EXPECT_LT(call.lr, 0x820E8668u);
    }
}

// With the resets as built: the first group of each type keeps the side
// word 1 its reset set, the second has 0; every part of every group named
// from its type's table and unbound.
TEST_P(Block, ResetGroupsLeavesEachSideWordAndEveryPartNamed) {
    const uint32_t record = PartGroupsScene::Record(0), block = record + kBlock;
    groups_.Run(0x820E85C8u, block);
    for (uint32_t g = 0; g < Groups().size(); ++g) {
        const GroupMap& map = Groups()[g];
        const uint32_t group = PartGroupsScene::Group(record, g);
        EXPECT_EQ(groups_.Word(group + map.side), map.side_value) << map.name;
        for (uint32_t k = 0; k < map.parts; ++k) {
            const uint32_t part = PartGroupsScene::Part(record, g, k);
            EXPECT_EQ(TextAt(groups_.scene.image, part + kNameField), NameText(TypeOf(g), k)) << map.name << " " << k;
            EXPECT_EQ(groups_.Word(part + 4), 0u) << map.name << " part " << k << " unbound";
            EXPECT_EQ(groups_.Word(part + 228), 0xFFFFFFFFu) << map.name << " part " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Block, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
