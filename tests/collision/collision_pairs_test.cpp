// The collision world's pairs and the objects' groups: the pair rule, the
// lists through the pairs, removal with the last pair moved into the hole,
// the group masks, translated against native with the list invariants
// checked, a decline in the middle of a scan, and the guards: a full pair
// array refuses the pair, RemoveObject of an object outside the world
// changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "car_physics/collision_pairs.h"
#include "support/fake_callees.h"
#include "support/once_log_child.h"
#include "support/text_count.h"
#include "world_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = car_physics::pair;
using test_support::ScratchMask;
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kAddGroups = 0x820B7CC8u;
constexpr uint32_t kRemoveGroups = 0x820B7CF0u;
constexpr uint32_t kRemoveObject = 0x820B9448u;
constexpr uint32_t kAddPairs = 0x820B94B0u;
constexpr uint32_t kObjects = 6;
constexpr uint32_t kNextCheckBits = kFillBits;  // the bits of 0x82000A34

// The frames of the translated functions nested below the entry r1: each
// keeps its back chain, LR word and up to four register saves.
ScratchMask Frames(uint32_t depth) {
    ScratchMask mask;
    for (uint32_t d = 0; d < depth; ++d) ph::AddFrameWords(mask, kEntryR1, {d * cp::kFrame, cp::kFrame, 32});
    return mask;
}

PPCFunc* FunctionAt(uint32_t address) {
    switch (address) {
        case kAddGroups: return &sub_820B7CC8;
        case kRemoveGroups: return &sub_820B7CF0;
        case kRemoveObject: return &sub_820B9448;
        default: return &sub_820B94B0;
    }
}

class PairsTest : public WorldTest {
protected:
    void MakeWorld(uint32_t capacity) {
        Create(image_.base(), kObjects, capacity, 4);
        ASSERT_NE(World(), 0u);
        // A guard word just past the pair array.
        image_.Write<uint32_t>(Field(cw::kPairs) + capacity * cw::kPairSize, 0x6A5A5A5Au);
    }

    // Object i enters the active list with its group words; the pair-list
    // head cleared as set-up does.
    void Enter(uint32_t i, uint32_t groups, uint32_t mask = 0xFFFFFFFFu, uint32_t owner = 0) {
        Activate({i});
        image_.Write<uint32_t>(Object(i) + cp::kGroups, groups);
        image_.Write<uint32_t>(Object(i) + cp::kCollideMask, mask);
        image_.Write<uint32_t>(Object(i) + cw::kObjectOwner, owner);
        image_.Write<uint32_t>(Object(i) + cp::kPairHead, 0);
    }

    uint32_t Index(uint32_t object) const { return (object - Field(cw::kObjects)) / cw::kObjectSize; }
    uint32_t Pair(uint32_t slot) const { return Field(cw::kPairs) + slot * cw::kPairSize; }

    // The pairs in slot order as (A, B) object indices.
    Pairs InUse() const {
        Pairs pairs;
        for (uint32_t s = 0; s < Field(cw::kPairCount); ++s)
            pairs.emplace_back(Index(W(Pair(s) + cp::kObjectA)), Index(W(Pair(s) + cp::kObjectB)));
        return pairs;
    }

    // Object i's pair list as slots, its back links checked on the way.
    std::vector<uint32_t> ListOf(uint32_t i) const {
        std::vector<uint32_t> slots;
        const uint32_t x = Object(i);
        uint32_t previous = 0;
        for (uint32_t p = W(x + cp::kPairHead); p != 0 && slots.size() <= 40;) {
            const bool is_a = W(p + cp::kObjectA) == x;
            EXPECT_TRUE(is_a || W(p + cp::kObjectB) == x) << "a pair without the object in its list";
            EXPECT_EQ(W(p + (is_a ? cp::kPreviousA : cp::kPreviousB)), previous) << "back link";
            slots.push_back((p - Field(cw::kPairs)) / cw::kPairSize);
            previous = p;
            p = W(p + (is_a ? cp::kNextA : cp::kNextB));
        }
        return slots;
    }

    // Every pair in use stands once in the lists of both of its objects,
    // and the lists hold nothing else.
    void ExpectListsMatchTheArray(const char* where) {
        std::vector<uint32_t> seen(Field(cw::kPairCount), 0);
        for (uint32_t i : List(cw::kActiveObjects)) {
            for (uint32_t s : ListOf(i)) {
                ASSERT_LT(s, seen.size()) << where << ": a list names a slot out of use";
                ++seen[s];
            }
        }
        for (uint32_t s = 0; s < seen.size(); ++s) EXPECT_EQ(seen[s], 2u) << where << ": slot " << s;
        EXPECT_EQ(W(Field(cw::kPairs) + Field(cw::kPairCapacity) * cw::kPairSize), 0x6A5A5A5Au) << where;
    }

    PPCContext Call(uint32_t r3, uint32_t r4 = 0) const {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = r3;
        ctx.r4 = r4;
        return ctx;
    }

    // Both forms of the function at `address` agree; then it runs natively
    // on the test's image.
    void RunCompared(uint32_t address, uint32_t r3, uint32_t r4 = 0) {
        const PPCContext ctx = Call(r3, r4);
        EXPECT_SAME_FORMS(image_, ctx, FunctionAt(address), FLAGS_native_car_physics_storage_(), Frames(4));
        PPCContext run = ctx;
        FunctionAt(address)(run, image_.base());
    }

    // Objects 0 to 3 in groups 1, 2, 4, 8 with empty masks; then each
    // (object, mask) in turn takes that mask and adds its pairs.
    void PairFour(std::initializer_list<std::pair<uint32_t, uint32_t>> masks) {
        for (uint32_t i : {0u, 1u, 2u, 3u}) Enter(i, 1u << i, 0);
        for (auto [x, groups] : masks) {
            image_.Write<uint32_t>(Object(x) + cp::kCollideMask, groups);
            RunCompared(kAddPairs, Object(x), groups);
        }
    }
};

// Objects enter and AddPairs runs with the whole mask, as AddObject does.
struct RuleCase {
    const char* name;
    uint32_t first_groups, first_owner;
    uint32_t second_groups, second_mask, second_owner;
    Pairs expected;
};

class PairRule : public PairsTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(PairRule, AddPairsMakesThePairsTheGroupsJustify) {
    const RuleCase& c = GetParam();
    MakeWorld(8);
    Enter(1, c.first_groups, 0xFFFFFFFFu, c.first_owner);
    RunCompared(kAddPairs, Object(1), 0xFFFFFFFFu);
    EXPECT_TRUE(InUse().empty()) << "the first object finds nobody";
    Enter(4, c.second_groups, c.second_mask, c.second_owner);
    RunCompared(kAddPairs, Object(4), c.second_mask);
    EXPECT_EQ(InUse(), c.expected);
    ExpectListsMatchTheArray(c.name);
    if (!c.expected.empty()) {
        EXPECT_EQ(W(Pair(0) + cp::kNextCheck), kNextCheckBits);
        EXPECT_EQ(W(Pair(0) + cp::kSeparatingFaces), 0u);
        EXPECT_EQ(W(Object(1) + cp::kPairHead), Pair(0));
        EXPECT_EQ(W(Object(4) + cp::kPairHead), Pair(0));
        for (uint32_t link : {cp::kPreviousA, cp::kPreviousB, cp::kNextA, cp::kNextB}) EXPECT_EQ(W(Pair(0) + link), 0u);
    }
    // A second AddPairs finds the pair and makes no other.
    RunCompared(kAddPairs, Object(4), c.second_mask);
    EXPECT_EQ(InUse(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PairRule,
    ::testing::Values(RuleCase{"second pairs with first", 0x3, 0, 0x1, 0xFFFFFFFFu, 0, {{4, 1}}},
                      RuleCase{"mask misses the groups", 0x2, 0, 0x1, 0xFFFFFFFDu, 0, {}},
                      RuleCase{"same owner", 0x1, 0x77, 0x1, 0xFFFFFFFFu, 0x77, {}},
                      RuleCase{"owners both zero", 0x1, 0, 0x1, 0xFFFFFFFFu, 0, {{4, 1}}},
                      RuleCase{"different owners", 0x1, 0x77, 0x1, 0xFFFFFFFFu, 0x78, {{4, 1}}},
                      RuleCase{"top-byte group pairs", 0x01000000u, 0, 0x1, 0xFF000000u, 0, {{4, 1}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ' || ch == '-') ch = '_';
        return name;
    });

TEST_F(PairsTest, ListsKeepTheOrderOfCreationAndAnExistingPairInReverseIsFound) {
    MakeWorld(8);
    for (uint32_t i : {0u, 1u, 2u}) Enter(i, 0x1);
    RunCompared(kAddPairs, Object(0), 0xFFFFFFFFu);  // the active list is 2, 1, 0
    EXPECT_EQ(InUse(), (Pairs{{0, 2}, {0, 1}}));
    RunCompared(kAddPairs, Object(1), 0xFFFFFFFFu);
    EXPECT_EQ(InUse(), (Pairs{{0, 2}, {0, 1}, {1, 2}})) << "(1, 0) exists as (0, 1)";
    EXPECT_EQ(ListOf(0), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(ListOf(1), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(ListOf(2), (std::vector<uint32_t>{0, 2}));
    ExpectListsMatchTheArray("three objects");
}

// Three pairs (0,1), (2,3), (0,2) in slots 0 to 2; RemovePair of one slot.
struct RemoveCase {
    uint32_t slot;
    Pairs expected;
};

class RemovingAPair : public PairsTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemovingAPair, TheLastPairFillsTheHole) {
    MakeWorld(8);
    PairFour({{0u, 0x2u}, {2u, 0x8u}, {0u, 0x4u}});
    ASSERT_EQ(InUse(), (Pairs{{0, 1}, {2, 3}, {0, 2}}));
    image_.Write<uint32_t>(Pair(2) + cp::kSeparatingFaces, 0x00000C03u);
    const PPCContext ctx = Call(GetParam().slot);
    auto outcome = test_support::RunTwoForms(
        image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820B8A88(c, base); },
        [](PPCContext& c, uint8_t* base) {
            uint32_t r3 = 0;
            ASSERT_TRUE(car_physics::CollisionWorldRemovePair(base, static_cast<uint32_t>(c.r3), &r3));
            c.r3 = r3;
        },
        Frames(3));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, Pair(GetParam().slot));
    PPCContext run = ctx;
    __imp__sub_820B8A88(run, image_.base());
    EXPECT_EQ(InUse(), GetParam().expected);
    ExpectListsMatchTheArray("after the removal");
    if (GetParam().slot == 0) {
        EXPECT_EQ(W(Pair(0) + cp::kSeparatingFaces), 0x0C03u) << "moved whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, RemovingAPair,
                         ::testing::Values(RemoveCase{2, {{0, 1}, {2, 3}}}, RemoveCase{0, {{0, 2}, {2, 3}}},
                                           RemoveCase{1, {{0, 1}, {0, 2}}}));

TEST_F(PairsTest, RemoveObjectTakesItsPairsAndLeavesTheOthersInPlace) {
    MakeWorld(8);
    PairFour({{0u, 0x2u}, {2u, 0x8u}, {3u, 0x1u}});
    ASSERT_EQ(InUse(), (Pairs{{0, 1}, {2, 3}, {3, 0}}));
    RunCompared(kRemoveObject, Object(0));
    EXPECT_EQ(InUse(), (Pairs{{2, 3}}));
    EXPECT_EQ(List(cw::kActiveObjects), (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(List(cw::kFreeObjects), (std::vector<uint32_t>{0, 4, 5}));
    EXPECT_EQ(Field(cw::kActiveCount), 3u);
    EXPECT_EQ(W(Object(1) + cp::kPairHead), 0u);
    ExpectListsMatchTheArray("after RemoveObject");
}

// AddGroups and RemoveGroups on object 0 of three objects in groups 1, 2, 4.
struct GroupCase {
    const char* name;
    uint32_t address, mask, bits;
    uint32_t mask_after;
    Pairs expected;
    uint32_t one_groups = 0x2;
};

class GroupChange : public PairsTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupChange, TheMaskAndThePairsFollow) {
    const GroupCase& c = GetParam();
    MakeWorld(8);
    Enter(1, c.one_groups, 0x0);
    Enter(2, 0x4, 0x1);  // 2's own mask justifies (0, 2) whatever 0 loses
    Enter(0, 0x1, c.mask);
    RunCompared(kAddPairs, Object(0), c.mask);
    RunCompared(c.address, Object(0), c.bits);
    EXPECT_EQ(W(Object(0) + cp::kCollideMask), c.mask_after);
    EXPECT_EQ(InUse(), c.expected);
    ExpectListsMatchTheArray(c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupChange,
    ::testing::Values(GroupCase{"AddAlreadySet", kAddGroups, 0x6, 0x2, 0x6, {{0, 2}, {0, 1}}},
                      GroupCase{"AddTopByteOnly", kAddGroups, 0x2, 0x81000000u, 0x81000002u, {{0, 1}}},
                      GroupCase{"AddNewGroup", kAddGroups, 0x2, 0x01000004u, 0x01000006u, {{0, 1}, {0, 2}}},
                      GroupCase{"RemoveNotHeld", kRemoveGroups, 0x6, 0x8, 0x6, {{0, 2}, {0, 1}}},
                      GroupCase{"RemoveTopByteOnly", kRemoveGroups, 0xFF000006u, 0x7F000000u, 0x80000006u,
                                {{0, 2}, {0, 1}}},
                      GroupCase{"RemoveUnjustified", kRemoveGroups, 0x6, 0x2, 0x4, {{0, 2}}},
                      GroupCase{"RemoveStillJustified", kRemoveGroups, 0x6, 0x4, 0x2, {{0, 2}, {0, 1}}},
                      // Kept as the title has it: (0, 1) goes although 0's
                      // remaining group 0x2 still matches 1's groups.
                      GroupCase{"RemoveDespiteTheRemainingMask", kRemoveGroups, 0x6, 0x4, 0x2, {{0, 2}}, 0x6}),
    [](const auto& info) { return std::string(info.param.name); });

// A capacity-2 world with three objects that all pair: the third pair is
// refused, the word past the array stays, both forms agree.
TEST_F(PairsTest, AFullPairArrayRefusesThePair) {
    MakeWorld(2);
    for (uint32_t i : {0u, 1u, 2u}) Enter(i, 0x1);
    const uint64_t refused = car_physics::RefusedPairs();
    RunCompared(kAddPairs, Object(0), 0x1);
    RunCompared(kAddPairs, Object(1), 0x1);
    EXPECT_EQ(InUse(), (Pairs{{0, 2}, {0, 1}}));
    EXPECT_EQ(Field(cw::kPairCount), 2u);
    ExpectListsMatchTheArray("full");
    EXPECT_EQ(car_physics::RefusedPairs(), refused + 3) << "two runs compared, one on the image";
}

TEST_F(PairsTest, AFullArrayLogsOnceAndThenACount) {
    const std::string text = test_support::LogOfAChild("QEL_PAIRS_FULL_LOG", "pairs-full", [this] {
        MakeWorld(1);
        for (uint32_t i : {0u, 1u, 2u}) Enter(i, 0x1);
        for (int k = 0; k < 4; ++k) {
            PPCContext ctx = Call(Object(0), 0x1);
            sub_820B94B0(ctx, image_.base());
        }
    });
    EXPECT_EQ(test_support::Occurrences(text, "the pair array is full (1 pairs); the pair is not made"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "pairs refused for a full array"), 0u) << "within 5 s";
}

// After a Reset every object is free: RemoveObject of one changes nothing.
TEST_F(PairsTest, RemoveObjectOfAFreeObjectChangesNothing) {
    MakeWorld(8);
    for (uint32_t i : {0u, 1u}) Enter(i, 0x1);
    RunCompared(kAddPairs, Object(0), 0x1);
    PPCContext reset = MakeContext(kEntryR1);
    sub_820B85E8(reset, image_.base());
    const std::vector<uint8_t> before(image_.base() + World(), image_.base() + World() + 0x3000);
    RunCompared(kRemoveObject, Object(1));
    EXPECT_EQ(std::memcmp(before.data(), image_.base() + World(), before.size()), 0);
    EXPECT_EQ(List(cw::kFreeObjects), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(List(cw::kActiveObjects).empty());
}

// A seeded run of group changes, removals and entries: both forms agree at
// every step and the lists match the array after it.
TEST_F(PairsTest, SeededSequenceAgreesInBothFormsAtEveryStep) {
    MakeWorld(64);
    std::mt19937 random{4401};
    std::vector<bool> active(kObjects, false);
    for (int step = 0; step < 120; ++step) {
        const uint32_t i = random() % kObjects;
        const uint32_t bits = (random() & 0x7u) | ((random() & 1u) << 24);
        const std::string where = "step " + std::to_string(step);
        if (!active[i]) {
            Activate({i});
            image_.Write<uint32_t>(Object(i) + cp::kGroups, (random() & 0x7u) | 0x1000000u * (random() & 1u));
            image_.Write<uint32_t>(Object(i) + cp::kCollideMask, 0xFFFFFFFFu);
            image_.Write<uint32_t>(Object(i) + cw::kObjectOwner, random() % 3 == 0 ? 0x55u : 0u);
            image_.Write<uint32_t>(Object(i) + cp::kPairHead, 0);
            RunCompared(kAddPairs, Object(i), 0xFFFFFFFFu);
            active[i] = true;
        } else {
            switch (random() % 4) {
                case 0: RunCompared(kAddGroups, Object(i), bits); break;
                case 1:
                case 2: RunCompared(kRemoveGroups, Object(i), bits); break;
                default:
                    RunCompared(kRemoveObject, Object(i));
                    active[i] = false;
            }
        }
        ExpectListsMatchTheArray(where.c_str());
        if (HasFailure()) break;
    }
}

// A pair array laid over the end of a memory region: a move from or into
// the slot that crosses it cannot be a host copy, so the native removal
// declines there and the translated scan finishes. The slots before hold no
// pair of the object by then.
TEST_F(PairsTest, ADeclineInTheMiddleOfTheScanCompletesAsTranslated) {
    MakeWorld(8);
    // Slot 2 at 0x7FFFFFF0 crosses 0x80000000; slot 3 lies above it.
    image_.Write<uint32_t>(World() + cw::kPairs, 0x7FFFFFF0u - 2 * cw::kPairSize);
    image_.Write<uint32_t>(World() + cw::kPairCapacity, 4);
    image_.Write<uint32_t>(Field(cw::kPairs) + 4 * cw::kPairSize, 0x6A5A5A5Au);
    test_support::FakeCallees fakes{image_};
    // The title's memcpy for the ranges its native copy refuses.
    fakes.BindBody(0x825A7410u, [](PPCContext& c, uint8_t* base) {
        for (uint32_t k = 0; k < static_cast<uint32_t>(c.r5); ++k)
            base[static_cast<uint32_t>(c.r3) + k] = base[static_cast<uint32_t>(c.r4) + k];
    });
    // Slots: (0,1), (2,0), (1,2) crossing the region's end, (0,3).
    PairFour({{0u, 0x2u}, {2u, 0x1u}, {1u, 0x4u}, {0u, 0x8u}});
    ASSERT_EQ(InUse(), (Pairs{{0, 1}, {2, 0}, {1, 2}, {0, 3}}));
    ASSERT_LT(Pair(2), 0x80000000u);
    ASSERT_GT(Pair(2) + cw::kPairSize, 0x80000000u);
    uint32_t r3 = 0;
    {
        GuestImage copy = image_.Clone();
        EXPECT_FALSE(car_physics::CollisionWorldRemovePairsOf(copy.base(), Object(0), &r3));
        EXPECT_EQ(copy.Read<uint32_t>(World() + cw::kPairCount), 3u) << "slot 0 went before the decline";
    }
    // RemoveGroups of 0x2 and 0x8 declines at the same slot after removing
    // slot 0: the translated scan leaves (1, 2) and (2, 0).
    {
        image_.Write<uint32_t>(Object(0) + cp::kCollideMask, 0xF);
        GuestImage copy = image_.Clone();
        PPCContext ctx = Call(Object(0), 0xA);
        EXPECT_SAME_FORMS(copy, ctx, &sub_820B7CF0, FLAGS_native_car_physics_storage_(), Frames(4));
        sub_820B7CF0(ctx, copy.base());
        EXPECT_EQ(copy.Read<uint32_t>(World() + cw::kPairCount), 2u);
        EXPECT_EQ(copy.Read<uint32_t>(Pair(0) + cp::kObjectA), Object(1));
        EXPECT_EQ(copy.Read<uint32_t>(Pair(1) + cp::kObjectA), Object(2));
        EXPECT_EQ(copy.Read<uint32_t>(Object(0) + cp::kCollideMask), 0x5u);
    }
    RunCompared(kRemoveObject, Object(0));
    EXPECT_EQ(InUse(), (Pairs{{1, 2}}));
    ExpectListsMatchTheArray("after the declined removal");
}

TEST_F(PairsTest, EachNativeLogsItsLabelsOnce) {
    const std::string text = test_support::LogOfAChild("QEL_PAIRS_ONCE_LOG", "pairs-once", [this] {
        MakeWorld(8);
        for (uint32_t i : {0u, 1u, 2u}) Enter(i, 0x1);
        for (int k = 0; k < 2; ++k) {
            for (auto [address, r3, r4] : {std::tuple{kAddPairs, 0u, 0x1u}, {kAddPairs, 1u, 0x1u},
                                           {kRemoveGroups, 0u, 0x1u}, {kAddGroups, 0u, 0x1u},
                                           {kRemoveObject, 1u, 0u}, {kRemoveObject, 0u, 0u}}) {
                PPCContext ctx = Call(Object(r3), r4);
                FunctionAt(address)(ctx, image_.base());
            }
            Enter(0, 0x1);
            Enter(1, 0x1);
        }
    });
    for (const char* label : {"sub_820B94B0 CollisionWorld::AddPairs", "sub_820B9448 CollisionWorld::RemoveObject",
                              "sub_820B7CC8 CollisionObject::AddGroups", "sub_820B7CF0 CollisionObject::RemoveGroups",
                              "sub_820B8A88 CollisionWorld::RemovePair", "sub_820B8BA8 CollisionWorld::RemovePairsOf",
                              "sub_820B8AF8 CollisionWorld::RemovePairsByGroups", "sub_820B8C20 CollisionWorld::HasPair",
                              "sub_820BC068 CollisionWorld::LinkPair", "sub_820BBC40 CollisionWorld::UnlinkPair",
                              "sub_820BBD30 CollisionWorld::MovePair"})
        EXPECT_EQ(test_support::Occurrences(text, std::string("native running (game): ") + label), 1u) << label;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
