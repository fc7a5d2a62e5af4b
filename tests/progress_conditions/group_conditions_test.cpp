// The group conditions (9, 19, 21, 22, 23), their group mask of matching
// items, and the play-time seconds (16), translated, through the real
// condition dispatcher over the data tables' 400 items, save slot 0's item
// records and play ticks, and the title's item-kind class table (both sets):
// a table of each condition's edges, seeded random worlds against a host
// model of the masks, and the unlock state of an item handing its own tier
// on. One placement puts the items, the condition record, the tier key and
// the stack at the top of the 4 GiB window.
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ai_drivers/flags.h"
#include "progress_fixture.h"
#include "records/data_tables.h"
#include "records/progress_conditions.h"
#include "support/caller_context.h"
#include "support/progress_placement_words.h"
#include "support/scoped_switch.h"

namespace progress_test {
namespace group_cases {
namespace {

namespace cg = progress_conditions::groups;
namespace pci = progress_conditions::item;
namespace kw = test_support::physics::class_words;
using test_support::ScopedSwitch;

inline constexpr uint32_t kTables = 0x40300000u;
inline constexpr uint32_t kItemBytes = data_tables::kItemSize;
inline constexpr uint32_t kItemsBytes = kItemBytes * pci::kCount;
inline constexpr uint32_t kItemRecords = kSave + progress_conditions::save::kItemRecords;
inline constexpr int16_t kTierKey = 3;
inline constexpr uint8_t kNoGroup = 200;  // a group no count or test reaches

// Where a world puts the items, the condition record, the tier key, the
// kind and mode words handed to the group mask, and the stack. At the top
// the record ends at 2^32, the tier key and the two words lie just below it
// and the items end where they start.
struct Placement {
    uint32_t items, record, tier, words, stack;
    std::string name;
};
const Placement kLow{0x40400000u, 0x41A00000u, 0x41900000u, 0x41900010u, test_support::kStackTop - 0x100, "Low"};
const Placement kTop{static_cast<uint32_t>(0x100000000ull - 32 - kItemsBytes),
                     static_cast<uint32_t>(0x100000000ull - 20), 0xFFFFFFE8u, 0xFFFFFFE0u,
                     static_cast<uint32_t>(0x100000000ull - 32 - kItemsBytes - 0x1000), "AtTheTop"};

struct ItemFields {
    uint8_t group = kNoGroup;
    int8_t unlock_kind = 0, kind = 0;
    int16_t mode = 0, tier = 0;
    uint16_t finish = 1;
};

class GroupWorld : public ProgressWorld {
public:
    GroupWorld(ConstantSet set, const Placement& at) : ProgressWorld(set), at_(at), items_(pci::kCount) {
        image().Write<uint32_t>(data_tables::kTablesWord, kTables);
        image().Write<uint32_t>(kTables + data_tables::kItems, at_.items);
        for (uint32_t i = 0; i < pci::kCount; ++i) Set(i, {});
        TierKey(kTierKey);
    }

    const Placement& at() const { return at_; }
    uint32_t ItemAddress(uint32_t i) const { return at_.items + kItemBytes * i; }
    const ItemFields& Fields(uint32_t i) const { return items_.at(i); }

    void Set(uint32_t i, const ItemFields& f) {
        items_.at(i) = f;
        const uint32_t a = ItemAddress(i);
        image().Write<int16_t>(a + pci::kId, static_cast<int16_t>(i));
        image().Write<uint8_t>(a + pci::kGroup, f.group);
        image().Write<int8_t>(a + pci::kUnlockKind, f.unlock_kind);
        image().Write<int8_t>(a + pci::kKind, f.kind);
        image().Write<int16_t>(a + cg::kModeMask, f.mode);
        image().Write<int16_t>(a + pci::kTier, f.tier);
        image().Write<uint16_t>(kItemRecords + 12 * i + progress_conditions::save::kFinishCount, f.finish);
    }
    void TierKey(int16_t tier) const { image().Write<int16_t>(at_.tier, tier); }
    void PlayTicks(uint32_t ticks) const { image().Write<uint32_t>(kSave + cg::kPlayTicks, ticks); }

    // The class table's entry of a kind in this world's set, and the first
    // kind of a class.
    int32_t Class(uint32_t kind) const {
        return (set() == ConstantSet::kPlausible ? kw::kPlausibleClasses : kw::kScrambledClasses)[kind];
    }
    int8_t KindOfClass(int32_t c) const {
        for (uint32_t k = 0; k < kw::kKinds; ++k)
            if (Class(k) == c) return static_cast<int8_t>(k);
        ADD_FAILURE() << "no kind of class " << c;
        return 0;
    }

    // A context calling from a caller's frame on this placement's stack.
    PPCContext Caller(uint32_t r3, uint32_t r4) const {
        PPCContext ctx = test_support::MakeContext(at_.stack);
        ctx.r3 = 0xDEADBEEF00000000ull | r3;
        ctx.r4 = r4;
        for (uint32_t g = 25; g <= 31; ++g) ctx.gpr(g) = 0x0101010101010101ull * g;
        ctx.lr = test_support::kCallerReturn;
        return ctx;
    }

    // The real Evaluate on a record {expected, id, arguments} at the
    // placement's record address; its answer, after checking that the
    // stack and the caller's saved registers come back.
    uint32_t Evaluate(int16_t expected, uint16_t id, const std::array<int32_t, 4>& args) const {
        image().Write<int16_t>(at_.record + 0, expected);
        image().Write<uint16_t>(at_.record + 2, id);
        for (uint32_t k = 0; k < 4; ++k) image().Write<int32_t>(at_.record + 4 + 4 * k, args[k]);
        PPCContext ctx = Caller(at_.record, at_.tier);
        PPCContext before = ctx;
        sub_82142820(ctx, base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), static_cast<uint32_t>(before.r1)) << "the stack is back";
        for (uint32_t g = 25; g <= 31; ++g) EXPECT_EQ(ctx.gpr(g), before.gpr(g)) << "r" << g << " is the caller's";
        return static_cast<uint32_t>(ctx.r3);
    }

private:
    Placement at_;
    std::vector<ItemFields> items_;
};

// ---------------------------------------------------------------------------
// The host model of the masks, from the title's definitions.

std::optional<int32_t> ModelClass(const GroupWorld& w, int32_t kind) {
    if (kind < 0 || kind >= static_cast<int32_t>(kw::kKinds)) return std::nullopt;
    return w.Class(static_cast<uint32_t>(kind));
}
uint64_t Bit(uint32_t group) { return group < 64 ? uint64_t{1} << group : 0; }
int32_t Counted(uint64_t mask) { return std::popcount(mask & ((uint64_t{1} << 48) - 1)); }

uint64_t ModelCompleteMask(const GroupWorld& w) {
    uint64_t mask = ~uint64_t{0};
    for (uint32_t i = 0; i < pci::kCount; ++i)
        if (w.Fields(i).finish == 0) mask &= ~Bit(w.Fields(i).group);
    return mask;
}
uint64_t ModelMatchingMask(const GroupWorld& w, int16_t tier, int32_t kind, int32_t mode) {
    const std::optional<int32_t> c = ModelClass(w, kind);
    uint64_t mask = ~uint64_t{0};
    for (uint32_t i = 0; i < pci::kCount; ++i) {
        const ItemFields& f = w.Fields(i);
        const std::optional<int32_t> ic = ModelClass(w, f.kind);
        const bool matches = f.tier == tier && c && ic && *c == *ic && (static_cast<int32_t>(f.mode) & mode) != 0 &&
                             f.finish != 0;
        if (!matches) mask &= ~Bit(f.group);
    }
    return mask;
}
bool ModelAtLeastEvery(int64_t value, const std::array<int32_t, 4>& args) {
    for (int32_t a : args)
        if (a >= 0 && value < a) return false;
    return true;
}
uint32_t ModelCondition(const GroupWorld& w, uint16_t id, const std::array<int32_t, 4>& a, int16_t tier) {
    switch (id) {
        case 9:
            return ModelAtLeastEvery(Counted(ModelCompleteMask(w)), a) ? 1 : 0;
        case 19:
            for (int32_t g : a)
                if (g >= 0 && g < 48 && (ModelCompleteMask(w) & Bit(static_cast<uint32_t>(g))) == 0) return 0;
            return 1;
        case 21:
            if (a[0] < 0 || a[1] < 0 || a[2] <= 0) return 1;
            return Counted(ModelMatchingMask(w, tier, a[0], a[1])) >= a[2] ? 1 : 0;
        case 22:
            if (a[0] < 0 || a[1] < 0) return 1;
            return Counted(ModelMatchingMask(w, tier, a[0], 7)) >= a[1] ? 1 : 0;
        case 23:
            if (a[0] < 0) return 1;
            for (uint32_t i = 0; i < pci::kCount; ++i) {
                const ItemFields& f = w.Fields(i);
                const std::optional<int32_t> ic = ModelClass(w, f.kind);
                const bool left_out = f.unlock_kind == 1 || (f.unlock_kind >= 3 && f.unlock_kind <= 5);
                if (ic && *ic == a[0] && f.tier <= tier && !left_out && f.finish == 0) return 0;
            }
            return 1;
    }
    ADD_FAILURE() << "no model of condition " << id;
    return 0;
}

// ---------------------------------------------------------------------------
// The case table.

using Args = std::array<int32_t, 4>;
struct GroupCase {
    std::string name;
    int16_t expected;
    uint16_t id;
    std::function<Args(const GroupWorld&)> arguments;
    std::function<void(GroupWorld&)> setup;
    uint32_t answer;
};

auto A(int32_t a, int32_t b = -1, int32_t c = -1, int32_t d = -1) {
    return [=](const GroupWorld&) { return Args{a, b, c, d}; };
}
auto Nothing() {
    return [](GroupWorld&) {};
}
// Item i unfinished in each of `groups`, from item 10 on.
auto Unfinished(std::vector<uint32_t> groups) {
    return [=](GroupWorld& w) {
        uint32_t i = 10;
        for (uint32_t g : groups) w.Set(i++, {.group = static_cast<uint8_t>(g), .finish = 0});
    };
}
// Condition 21's and 22's reference: kind 2 with mode bit 1, at the tier key.
inline constexpr int8_t kKind = 2;
inline constexpr int16_t kMode = 0x0001;
ItemFields Matching(uint8_t group) { return {.group = group, .kind = kKind, .mode = kMode, .tier = kTierKey}; }
// Items 20 and 21 matching in group 2, item 22 in group 2 made by `change`.
auto GroupTwoWith(std::function<void(ItemFields&, const GroupWorld&)> change) {
    return [=](GroupWorld& w) {
        w.Set(20, Matching(2));
        w.Set(21, Matching(2));
        ItemFields f = Matching(2);
        change(f, w);
        w.Set(22, f);
    };
}
// Condition 23's reference: an unfinished item 30 of kind 4 at the tier key,
// changed by `change`; the argument is kind 4's class.
auto ClassItem(std::function<void(ItemFields&)> change) {
    return [=](GroupWorld& w) {
        ItemFields f{.kind = 4, .tier = kTierKey, .finish = 0};
        change(f);
        w.Set(30, f);
    };
}
auto ClassOfFour() {
    return [](const GroupWorld& w) { return Args{w.Class(4), -1, -1, -1}; };
}
auto Ticks(uint32_t ticks) {
    return [=](GroupWorld& w) { w.PlayTicks(ticks); };
}
// 2 min 5 s and 29 ticks.
inline constexpr uint32_t kTwoMinutesFive = 1800 * 2 + 30 * 5 + 29;
// 32,767 min 59 s and 29 ticks: the longest time the minutes' 15 bits hold.
inline constexpr uint32_t kLongest = 1800u * 32767 + 30 * 59 + 29;

const GroupCase kCases[] = {
    // 9: the complete groups among 0 to 47.
    {"NoUnfinishedItemLeavesAllFortyEightGroupsComplete", 1, 9, A(48), Nothing(), 1},
    {"FortyNineGroupsAreNeverComplete", 1, 9, A(49), Nothing(), 0},
    {"EachGroupWithAnUnfinishedItemIsIncomplete", 1, 9, A(45), Unfinished({0, 5, 5, 47}), 1},
    {"ThreeIncompleteGroupsLeaveFortyFive", 1, 9, A(46), Unfinished({0, 5, 5, 47}), 0},
    {"EveryNonNegativeArgumentIsAFloor", 1, 9, A(10, 48, -5), Unfinished({7}), 0},
    {"Groups31And32AreBitsOfTheirOwn", 1, 9, A(46), Unfinished({31, 32}), 1},
    {"Groups31And32ClearTwoBits", 1, 9, A(47), Unfinished({31, 32}), 0},
    {"GroupsFrom48OnAreNotCounted", 1, 9, A(48), Unfinished({48, 63}), 1},
    {"AGroupOf64OrMoreClearsNoBit", 1, 9, A(48), Unfinished({64, 128, 191, 255}), 1},
    {"AFinishCountWithItsTopBitIsFinished", 1, 9, A(48),
     [](GroupWorld& w) { w.Set(10, {.group = 3, .finish = 0x8000}); }, 1},
    {"AllArgumentsNegativeHoldsWithIncompleteGroups", 1, 9, A(-1),
     [](GroupWorld& w) {
         for (uint32_t g = 0; g < 48; ++g) w.Set(10 + g, {.group = static_cast<uint8_t>(g), .finish = 0});
     },
     1},
    {"ExpectingZeroHoldsWhenAGroupIsMissing", 0, 9, A(48), Unfinished({0}), 1},
    // 19: the named groups complete.
    {"AllNamedGroupsComplete", 1, 19, A(0, 5, 47), Unfinished({6, 46}), 1},
    {"ANamedGroupWithAnUnfinishedItemFails", 1, 19, A(0, 5, 47), Unfinished({47}), 0},
    {"TheLastArgumentIsTestedToo", 1, 19, A(-1, -1, -1, 6), Unfinished({6}), 0},
    {"GroupsPast47AndNegativeArgumentsArePassedOver", 1, 19, A(48, -1, 100, 63), Unfinished({48, 63, 100}), 1},
    {"AGroupWithoutItemsIsComplete", 1, 19, A(7), Unfinished({8}), 1},
    {"Group31IsItsOwnBit", 1, 19, A(30, 32), Unfinished({31}), 1},
    {"Group31IncompleteFails", 1, 19, A(31), Unfinished({31}), 0},
    {"ExpectingZeroHoldsForAnIncompleteGroup", 0, 19, A(12), Unfinished({12}), 1},
    // 21: the groups of matching items, at least argument 2.
    {"AKindArgumentBelowZeroHolds", 1, 21, A(-1, 1, 48), Unfinished({0, 1, 2}), 1},
    {"AModeArgumentBelowZeroHolds", 1, 21, A(kKind, -1, 48), Unfinished({0, 1, 2}), 1},
    {"ACountOfZeroHolds", 1, 21, A(kKind, 1, 0), Unfinished({0, 1, 2}), 1},
    {"ACountOfZeroExpectingZeroFails", 0, 21, A(kKind, 1, 0), Unfinished({0}), 0},
    {"AGroupOfMatchingItemsIsComplete", 1, 21, A(kKind, kMode, 48),
     GroupTwoWith([](ItemFields&, const GroupWorld&) {}), 1},
    {"AnItemOfAnotherTierClearsItsGroup", 1, 21, A(kKind, kMode, 48),
     GroupTwoWith([](ItemFields& f, const GroupWorld&) { f.tier = kTierKey + 1; }), 0},
    {"AnItemOfAKindOfTheSameClassMatches", 1, 21, A(kKind, kMode, 48),
     GroupTwoWith([](ItemFields& f, const GroupWorld& w) {
         for (int8_t k = 0; k < 10; ++k)
             if (k != kKind && w.Class(static_cast<uint32_t>(k)) == w.Class(kKind)) f.kind = k;
     }),
     1},
    {"AnItemOfAnotherClassClearsItsGroup", 1, 21, A(kKind, kMode, 48),
     GroupTwoWith([](ItemFields& f, const GroupWorld&) { f.kind = 4; }), 0},
    {"AnItemSharingNoModeBitClearsItsGroup", 1, 21, A(kKind, kMode, 48),
     GroupTwoWith([](ItemFields& f, const GroupWorld&) { f.mode = 0x0002; }), 0},
    {"AnItemSharingOneModeBitMatches", 1, 21, A(kKind, 0x0104, 48),
     [](GroupWorld& w) {
         for (uint32_t i = 20; i < 23; ++i) {
             ItemFields f = Matching(2);
             f.mode = static_cast<int16_t>(i == 20 ? 0x0004 : 0x0106);
             w.Set(i, f);
         }
     },
     1},
    {"AnUnfinishedMatchingItemClearsItsGroup", 1, 21, A(kKind, kMode, 48),
     GroupTwoWith([](ItemFields& f, const GroupWorld&) { f.finish = 0; }), 0},
    {"TheCountIsAtLeastArgumentTwo", 1, 21, A(kKind, kMode, 46),
     [](GroupWorld& w) {
         w.Set(20, Matching(0));
         w.Set(21, {.group = 1, .kind = kKind, .mode = kMode, .tier = kTierKey, .finish = 0});
         w.Set(22, {.group = 47, .kind = 4, .mode = kMode, .tier = kTierKey});
     },
     1},
    {"TwoClearedGroupsFallShortOfFortySeven", 1, 21, A(kKind, kMode, 47),
     [](GroupWorld& w) {
         w.Set(21, {.group = 1, .kind = kKind, .mode = kMode, .tier = kTierKey, .finish = 0});
         w.Set(22, {.group = 47, .kind = 4, .mode = kMode, .tier = kTierKey});
     },
     0},
    {"ANonMatchingItemPast47ClearsNoCountedGroup", 1, 21, A(kKind, kMode, 48),
     [](GroupWorld& w) { w.Set(20, {.group = 50, .kind = 4}); }, 1},
    {"AnItemOfAKindPastTheTableMatchesNoClass", 1, 21,
     [](const GroupWorld& w) { return Args{w.KindOfClass(0), kMode, 48, -1}; },
     [](GroupWorld& w) { w.Set(20, {.group = 5, .kind = 10, .mode = kMode, .tier = kTierKey}); }, 0},
    {"AKindArgumentPastTheTableMatchesNoItem", 1, 21, A(10, kMode, 48),
     [](GroupWorld& w) {
         w.Set(20, {.group = 5, .kind = w.KindOfClass(0), .mode = kMode, .tier = kTierKey});
     },
     0},
    // 22: the groups of matching items with mode mask 7, at least argument 1.
    {"AnyFlagWithAKindBelowZeroHolds", 1, 22, A(-1, 48), Unfinished({0}), 1},
    {"AnyFlagWithACountBelowZeroHolds", 1, 22, A(kKind, -1), Unfinished({0}), 1},
    {"AnyFlagWithACountOfZeroHoldsWhateverIsCleared", 1, 22, A(kKind, 0),
     [](GroupWorld& w) {
         for (uint32_t g = 0; g < 48; ++g) w.Set(10 + g, {.group = static_cast<uint8_t>(g), .finish = 0});
     },
     1},
    {"AnyFlagMatchesTheThirdModeBit", 1, 22, A(kKind, 48),
     GroupTwoWith([](ItemFields& f, const GroupWorld&) { f.mode = 0x0004; }), 1},
    {"AnyFlagClearsAGroupWithAModeOutsideSeven", 1, 22, A(kKind, 48),
     GroupTwoWith([](ItemFields& f, const GroupWorld&) { f.mode = 0x0008; }), 0},
    {"AnyFlagCountsAgainstArgumentOneNotTwo", 1, 22, A(kKind, 47, 99),
     GroupTwoWith([](ItemFields& f, const GroupWorld&) { f.mode = 0x0008; }), 1},
    {"AnyFlagComparesTheTier", 1, 22, A(kKind, 48),
     GroupTwoWith([](ItemFields& f, const GroupWorld&) { f.tier = -kTierKey; }), 0},
    // 23: every unfinished item of the class at or below the tier key is of
    // a kind the test leaves out.
    {"AClassBelowZeroHolds", 1, 23, A(-1), ClassItem([](ItemFields&) {}), 1},
    {"AnUnfinishedItemOfTheClassFails", 1, 23, ClassOfFour(), ClassItem([](ItemFields&) {}), 0},
    {"ExpectingZeroHoldsForAnUnfinishedItem", 0, 23, ClassOfFour(), ClassItem([](ItemFields&) {}), 1},
    {"AFinishedItemOfTheClassPasses", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.finish = 2; }), 1},
    {"ArgumentZeroIsAClassNotAKind", 1, 23, A(4), ClassItem([](ItemFields&) {}), 1},
    {"AnItemAboveTheTierKeyPasses", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.tier = kTierKey + 1; }), 1},
    {"AnItemFarBelowTheTierKeyFails", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.tier = -32768; }), 0},
    {"UnlockKindOneIsLeftOut", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.unlock_kind = 1; }), 1},
    {"UnlockKindThreeIsLeftOut", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.unlock_kind = 3; }), 1},
    {"UnlockKindFourIsLeftOut", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.unlock_kind = 4; }), 1},
    {"UnlockKindFiveIsLeftOut", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.unlock_kind = 5; }), 1},
    {"UnlockKindTwoCounts", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.unlock_kind = 2; }), 0},
    {"UnlockKindSixCounts", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.unlock_kind = 6; }), 0},
    {"ANegativeUnlockKindCounts", 1, 23, ClassOfFour(), ClassItem([](ItemFields& f) { f.unlock_kind = -1; }), 0},
    {"AnItemOfAKindPastTheTableIsOfNoClass", 1, 23, A(0), ClassItem([](ItemFields& f) { f.kind = 10; }), 1},
    // 16: the whole seconds of the play ticks.
    {"PlaySecondsAtLeast", 1, 16, A(125), Ticks(kTwoMinutesFive), 1},
    {"PlaySecondsBelow", 1, 16, A(100, 126), Ticks(kTwoMinutesFive), 0},
    {"PlayMillisecondsAreDropped", 1, 16, A(2), Ticks(59), 0},
    {"ANegativeTickCountCountsItsMagnitude", 1, 16, A(125), Ticks(0u - kTwoMinutesFive), 1},
    {"ANegativeTickCountIsNotMore", 1, 16, A(126), Ticks(0u - kTwoMinutesFive), 0},
    {"TheLongestPlayTimeCountsEveryMinute", 1, 16, A(32767 * 60 + 59), Ticks(kLongest), 1},
    {"TheLongestPlayTimeIsNoMore", 1, 16, A(32767 * 60 + 60), Ticks(kLongest), 0},
    {"PlaySecondsWithAllArgumentsNegativeHold", 1, 16, A(-1, -2, -3, -4), Ticks(0), 1},
    {"PlaySecondsExpectingZeroHoldWhenBelow", 0, 16, A(1), Ticks(29), 1},
};

struct GroupParam {
    ConstantSet set;
    const Placement* at;
    std::string name;
};

void PrintTo(const GroupParam& p, std::ostream* os) { *os << p.name; }

class GroupConditions : public testing::TestWithParam<GroupParam> {};

TEST_P(GroupConditions, EveryCaseGivesTheTitlesAnswer) {
    for (const bool native : {true, false}) {
        ScopedSwitch drivers(FLAGS_native_ai_drivers_storage_(), native);
        for (const GroupCase& c : kCases) {
            SCOPED_TRACE(c.name + (native ? " (native race time)" : " (translated race time)"));
            GroupWorld w(GetParam().set, *GetParam().at);
            c.setup(w);
            EXPECT_EQ(w.Evaluate(c.expected, c.id, c.arguments(w)), c.answer);
        }
    }
}

// Seeded random worlds: items spread over groups 0 to 70 and a few past 63,
// kinds -2 to 11, three tiers, four mode bits and the top bit, about a
// quarter unfinished. The group mask is compared whole with the model for
// kinds, modes and tiers around the world's; each condition's answer with
// the model's over random arguments.
TEST_P(GroupConditions, RandomWorldsAgreeWithTheModel) {
    int matched_groups = 0, answers_of_each[2] = {0, 0};
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GroupWorld w(GetParam().set, *GetParam().at);
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (uint32_t i = 0; i < pci::kCount; ++i) {
            static constexpr int16_t kModes[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0003, static_cast<int16_t>(0x8000)};
            w.Set(i, {.group = static_cast<uint8_t>(pick(0, 19) == 0 ? pick(64, 255) : pick(0, 70)),
                      .unlock_kind = static_cast<int8_t>(pick(-1, 6)),
                      .kind = static_cast<int8_t>(pick(0, 15) == 0 ? pick(-2, 11) : pick(0, 3)),
                      .mode = kModes[pick(0, 5)],
                      .tier = static_cast<int16_t>(pick(2, 4)),
                      .finish = static_cast<uint16_t>(pick(0, 3) == 0 ? 0 : pick(1, 0xFFFF))});
        }
        for (int16_t tier : {2, 3, 4}) {
            w.TierKey(tier);
            for (int32_t kind : {0, 1, 3, 10, -1}) {
                for (int32_t mode : {1, 7, 0x8000, static_cast<int32_t>(0xFFFF8000u), 0}) {
                    w.image().Write<int32_t>(w.at().words, kind);
                    w.image().Write<int32_t>(w.at().words + 4, mode);
                    PPCContext ctx = w.Caller(w.at().tier, w.at().words);
                    ctx.r5 = w.at().words + 4;
                    sub_82140340(ctx, w.base());
                    const uint64_t model = ModelMatchingMask(w, tier, kind, mode);
                    EXPECT_EQ(ctx.r3, model) << "tier " << tier << " kind " << kind << " mode 0x" << std::hex << mode;
                    matched_groups += Counted(model);
                }
            }
            for (int trial = 0; trial < 12; ++trial) {
                for (uint16_t id : {9, 19, 21, 22, 23}) {
                    Args a{};
                    for (int32_t& x : a) x = pick(-3, 50);
                    if (id == 21 || id == 22) a[1] = pick(0, 4) == 0 ? -1 : pick(1, 9);
                    if (id == 23) a[0] = pick(0, 1) == 0 ? w.Class(static_cast<uint32_t>(pick(0, 9))) : pick(-1, 3);
                    const uint32_t want = ModelCondition(w, id, a, tier);
                    EXPECT_EQ(w.Evaluate(1, id, a), want)
                        << "condition " << id << " args " << a[0] << " " << a[1] << " " << a[2] << " " << a[3];
                    ++answers_of_each[want];
                }
            }
        }
    }
    // The worlds reach matching groups and both answers.
    EXPECT_GT(matched_groups, 0);
    EXPECT_GT(answers_of_each[0], 20);
    EXPECT_GT(answers_of_each[1], 20);
}

INSTANTIATE_TEST_SUITE_P(BothSets, GroupConditions,
                         testing::Values(GroupParam{ConstantSet::kPlausible, &kLow, "Plausible"},
                                         GroupParam{ConstantSet::kScrambled, &kLow, "Scrambled"},
                                         GroupParam{ConstantSet::kScrambled, &kTop, "ScrambledAtTheTop"}),
                         [](const testing::TestParamInfo<GroupParam>& info) { return info.param.name; });

// The unlock state hands the item's own tier (+42, its unlock block's +2)
// to condition 23: an unfinished item of the class at tier 5 holds back an
// item of tier 5 (shown locked) and not one of tier 4 (available).
TEST(GroupConditionCallers, TheUnlockStateTestsAnItemAgainstItsOwnTier) {
    for (const Placement* at : {&kLow, &kTop}) {
        SCOPED_TRACE(at->name);
        GroupWorld w(ConstantSet::kScrambled, *at);
        w.Set(40, {.kind = 4, .tier = 5, .finish = 0});
        for (const auto& [item, tier, state] : {std::tuple{50u, int16_t{4}, 1u}, std::tuple{51u, int16_t{5}, 2u}}) {
            w.Set(item, {.kind = 0, .tier = tier});
            const uint32_t block = w.ItemAddress(item) + pci::kUnlockBlock;
            w.image().Write<int16_t>(block + 8 + 0, 1);
            w.image().Write<uint16_t>(block + 8 + 2, 23);
            for (uint32_t k = 0; k < 4; ++k)
                w.image().Write<int32_t>(block + 8 + 4 + 4 * k, k == 0 ? w.Class(4) : -1);
            w.image().Write<int16_t>(block + 28 + 0, 1);
            w.image().Write<uint16_t>(block + 28 + 2, 0);
            PPCContext ctx = w.Caller(w.ItemAddress(item), 0);
            sub_82142EC0(ctx, w.base());
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), state) << "item " << item << " of tier " << tier;
        }
    }
}

}  // namespace
}  // namespace group_cases
}  // namespace progress_test
