// The lists', load start's and texture animations' adapters against their
// translated functions, on two copies of one image: every byte of guest
// memory, r3, f1, the flush bits and the kept registers; below r1 only the
// frame words the native layer reproduces (its back chains and those of the
// title functions it enters) are compared.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "course_scenery/flags.h"
#include "course_scenery/lists.h"
#include "course_scenery/pools.h"
#include "guest/fp_mode.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course_scenery;
using namespace test_support::course_scenery::native;
using test_support::ScopedSwitch;
namespace l = cs::list;
namespace po = cs::pool_object;
namespace rec = cs::record;

constexpr uint32_t kScenery = kPools;
constexpr uint32_t kList = kScenery + rec::kObjectList;
// Past the hand-laid block at +0x1000 and the plans at +0x2000, so the lists' arrays overlap
// neither.
constexpr uint32_t kArrays = kRecords + 0x8000u;

// Runs f once in each form and reports every difference. `words` are distances below ctx.r1 of the
// stack words to compare; an empty list leaves the whole stack below r1 out.
void ExpectSame(const CourseSceneryImage& s, const PPCContext& ctx, PPCFunc* f, std::vector<uint32_t> words) {
    const auto outcome = test_support::RunBothForms(s.image, ctx, f, FLAGS_native_course_scenery_storage_(),
                                                    StackExcept(static_cast<uint32_t>(ctx.r1), std::move(words)));
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    // Checked against the entry context, because two forms that both changed the bits would still
    // agree with each other.
    EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, ctx.fp_control & guest::kFlushBits);
}

// A list of `capacity` items at (pointers, items), its distances given.
void WriteList(const CourseSceneryImage& s, uint32_t list, uint32_t capacity, uint32_t pointers, uint32_t items,
               const std::vector<float>& d) {
    // The count comes from d and the capacity is given apart, so equal values make a full list.
    // Each item takes 16 bytes: the distance, a word with one bit set, and a key of two halfwords,
    // (i % 7, 3 * i). Item 1 therefore has key (1, 3) and item 2 has (2, 6), which the add cases
    // rely on.
    s.Put(list + l::kKind, 4);
    s.Put(list + l::kCapacity, capacity);
    s.Put(list + l::kPointers, pointers);
    s.Put(list + l::kItems, items);
    s.Put(list + l::kCount, static_cast<uint32_t>(d.size()));
    for (uint32_t i = 0; i < d.size(); ++i) {
        const uint32_t item = items + 16 * i;
        s.Put(item, std::bit_cast<uint32_t>(d[i]));
        // The remainder keeps the shift below 32, as the sorted lists run to 134 items.
        s.Put(item + 4, 1u << (i % 32));
        s.image.Write<uint16_t>(item + 8, static_cast<uint16_t>(i % 7));
        s.image.Write<uint16_t>(item + 10, static_cast<uint16_t>(3 * i));
        s.Put(pointers + 4 * i, item);
    }
}

PPCContext ListContext(uint32_t list, uint64_t r5, uint64_t r6, bool flush) {
    PPCContext ctx = test_support::MakeContext();
    // Guest addresses are 32 bits wide, so the upper halves of r3 and r4 hold filler: a form that
    // used the full 64-bit register as an address would go astray.
    ctx.r3 = 0xFFFF000000000000ull | kScenery;
    ctx.r4 = 0x1234567800000000ull | list;
    ctx.r5 = r5;
    ctx.r6 = r6;
    if (flush) ctx.fp_control = 0x9FC0u;
    return ctx;
}

// `items` are the distances already in the list; `high` and `low` are the two halves of the key
// being added. With at_top the arrays lie at the end of the 32-bit address space.
struct AddCase {
    const char* name;
    std::vector<float> items;
    uint32_t capacity;
    double distance;
    uint32_t high, low;
    bool at_top = false;
};

class ListAddForms : public ::testing::TestWithParam<std::tuple<AddCase, ConstantSet>> {};

TEST_P(ListAddForms, BothFormsLeaveTheSameWords) {
    const AddCase& c = std::get<0>(GetParam());
    CourseSceneryImage s(std::get<1>(GetParam()));
    // Four items of 16 bytes from 0xFFFFFFC0 end exactly at 2^32, so an end address computed in 32
    // bits wraps to 0 and a loop bounded by it would stop at once.
    const uint32_t pointers = c.at_top ? 0xFFFFFF00u : kArrays, items = c.at_top ? 0xFFFFFFC0u : kArrays + 0x400;
    WriteList(s, kList, c.capacity, pointers, items, c.items);
    // Left out at the top, where the address just past the storage wraps to 0.
    if (!c.at_top) s.Put(items + 16 * c.capacity, 0x6A5D6A5Du);  // the storage's guard word
    // Both rounds start from the same list, since the comparison works on copies of the image.
    for (bool flush : {false, true}) {
        PPCContext ctx = ListContext(kList, 0xDEAD, c.high, flush);
        // The key travels in r6 and r7 and the distance in f1, as a double even though the list
        // stores singles.
        ctx.r7 = c.low;
        ctx.r8 = 0x00F00000u;
        ctx.f1 = c.distance;
        ExpectSame(s, ctx, &sub_820F1888, {});
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Whether a case updates or appends follows from WriteList's keys: {1, 3} meets item 1 and {2, 6}
// meets item 2, while {6, 9} and {5, 5} match nothing. In the NaN case item 1 is the one holding
// the NaN; ordered comparisons with it are false, so "less" and "not greater or equal" would part
// ways there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListAddForms,
    ::testing::Combine(
        ::testing::Values(AddCase{"IntoAnEmptyList", {}, 4, 2.5, 1, 0},
                          AddCase{"ANewKey", {1.0f, 2.0f}, 4, 0.1, 6, 9},
                          AddCase{"TheSameKeyNearer", {1.0f, 9.0f}, 4, 0.3, 1, 3},
                          AddCase{"TheSameKeyFarther", {1.0f, 9.0f}, 4, 30.0, 1, 3},
                          // A double just below the stored single: smaller as a double only.
                          AddCase{"JustBelowTheStoredSingle", {1.0f, 9.0f}, 4, std::nextafter(9.0, 0.0), 1, 3},
                          AddCase{"ANaNDistance", {1.0f, kNaN}, 4, 0.5, 1, 3},
                          AddCase{"IntoAFullList", {1.0f, 2.0f, 3.0f}, 3, 0.5, 5, 5},
                          AddCase{"AnExistingKeyOfAFullList", {1.0f, 2.0f, 3.0f}, 3, 0.5, 2, 6},
                          AddCase{"AtTheTop", {1.0f, 2.0f, 3.0f}, 4, 0.5, 5, 5, true}),
        ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    CaseAndSetName{});

// Takes remainders of mt19937's raw output, which the standard fixes, so a seed gives the same
// list on every platform; the library's distributions would not promise that. The mix favours
// ties: small whole numbers, 5.0 from two sources, and zeros of both signs that compare equal but
// differ in their bits. The default branch spans -200 to about 1362.
std::vector<float> Seeded(uint32_t seed, uint32_t n) {
    std::mt19937 rng(seed);
    std::vector<float> d(n);
    const float specials[] = {0.0f, -0.0f, kNaN, 5.0f, std::numeric_limits<float>::infinity()};
    for (uint32_t i = 0; i < n; ++i) {
        switch (rng() % 4) {
            case 0: d[i] = specials[rng() % 5]; break;
            case 1: d[i] = static_cast<float>(rng() % 6); break;
            case 2: d[i] = static_cast<float>(n - i); break;
            default: d[i] = static_cast<float>(rng() % 100000) / 64.0f - 200.0f; break;
        }
    }
    return d;
}

class ListSortForms : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(ListSortForms, SeededListsAndFixedOnesSortTheSameWay) {
    // Equal distances and NaNs leave more than one acceptable order, so matching memory means that
    // the native sort takes the same steps as the translated one, not merely that its result is
    // sorted.
    std::vector<std::vector<float>> lists = {{3.0f, 1.0f, 2.0f}, std::vector<float>(9, 4.0f)};
    // Sizes run from 13 to 134 in steps of 11.
    for (uint32_t seed = 1; seed <= 12; ++seed) lists.push_back(Seeded(seed, 2 + seed * 11));
    for (const auto& d : lists) {
        SCOPED_TRACE(d.size());
        CourseSceneryImage s(GetParam());
        const uint32_t n = static_cast<uint32_t>(d.size());
        WriteList(s, kList, n, kArrays, kArrays + 0x1000, d);
        // r5 and r6 are the first and last index, both included. The second call sorts only part
        // of the list, from 1 to n / 2; for the list of three that is the single item 1.
        ExpectSame(s, ListContext(kList, 0, n - 1, false), &sub_820F1930, {});
        ExpectSame(s, ListContext(kList, 1, n / 2, true), &sub_820F1930, {});
    }
}

TEST_P(ListSortForms, AListAtTheTopSortsTheSameWay) {
    CourseSceneryImage s(GetParam());
    // The 16 items fill 0xFFFFFEC0 to 0xFFFFFFC0, and the 16 pointers follow from there to 2^32,
    // so the end of the pointer array wraps to 0 in 32 bits.
    WriteList(s, kList, 16, 0xFFFFFFC0u, 0xFFFFFEC0u, Seeded(77, 16));
    ExpectSame(s, ListContext(kList, 0, 15, false), &sub_820F1930, {});
}

TEST_P(ListSortForms, ClearLeavesTheSameWords) {
    CourseSceneryImage s(GetParam());
    WriteList(s, kList, 4, kArrays, kArrays + 0x100, {1.0f, 2.0f});
    // Count and bound both start at 2, so a form that skipped clearing a word which the other
    // clears would show.
    s.Put(kList + l::kBound, 2);
    ExpectSame(s, ListContext(kList, 0, 0, true), &sub_820F1588, {});
}

INSTANTIATE_TEST_SUITE_P(Sets, ListSortForms, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// `keys` replace the two key halves that WriteList gives, one pair for each item.
struct LimitCase {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    uint32_t cap, last_view;
};

class LimitForms : public ::testing::TestWithParam<std::tuple<LimitCase, ConstantSet>> {};

TEST_P(LimitForms, BothFormsLeaveTheSameWordsAndSavedRegisters) {
    const LimitCase& c = std::get<0>(GetParam());
    CourseSceneryImage s(std::get<1>(GetParam()));
    const uint32_t n = static_cast<uint32_t>(c.keys.size());
    WriteList(s, kList, n, kArrays, kArrays + 0x1000, std::vector<float>(n, 1.0f));
    for (uint32_t i = 0; i < n; ++i) {
        s.image.Write<uint16_t>(kArrays + 0x1000 + 16 * i + 8, c.keys[i].first);
        s.image.Write<uint16_t>(kArrays + 0x1000 + 16 * i + 10, c.keys[i].second);
    }
    s.Put(kScenery + rec::kModelsKept, c.cap);
    s.Put(kScenery + rec::kLastView, c.last_view);
    PPCContext ctx = ListContext(kList, 0, 0, false);
    // Every register gets a value of its own in both halves, r27 being 0x111111110000001B and r31
    // 0x555555550000001F, so that a swapped save or one of only 32 bits shows. No StackExcept mask
    // is passed here, unlike in ExpectSame.
    ctx.lr = 0x820F5ABCu;
    for (unsigned r = 27; r < 32; ++r) ctx.gpr(r) = 0x1111111100000000ull * (r - 26) + r;
    const auto outcome = test_support::RunBothForms(s.image, ctx, &sub_820F2B80, FLAGS_native_course_scenery_storage_());
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    // Neither r12 nor lr is a register that a callee keeps under the PowerPC convention, so they
    // are compared here by name.
    EXPECT_EQ(outcome.native.r12, outcome.translated.r12);
    EXPECT_EQ(outcome.native.lr, outcome.translated.lr);
}

using K = std::pair<uint16_t, uint16_t>;
// They differ by one in the second half only, so lists that mix them show whether both forms tell
// the two apart in the same way.
const K kBig{0, 24}, kSmall{0, 23};
// Each list is longer than its cap, 12 against 8 and 11, 10 against 9 and 2 against 0, so there is
// always something over the limit. The 0xFFFF key is the largest a halfword holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitForms,
    ::testing::Combine(
        ::testing::Values(
            LimitCase{"CapEightOfTwelve",
                      {kBig, K{3, 9}, kBig, kBig, kBig, kBig, kBig, kBig, kSmall, K{4, 53}, kSmall, kSmall}, 8, 0},
            LimitCase{"TwoViews", std::vector<K>(12, K{2, 18}), 11, 1},
            LimitCase{"AreaFiveAndMore", {K{5, 1}, K{9, 0xFFFF}, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kSmall}, 9, 0},
            LimitCase{"CapZero", {kBig, kSmall}, 0, 0}),
        ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    CaseAndSetName{});

// ReleaseUnused over four passes (and more) on a pool of three objects in
// use, one loaded and left out, one visible, one still loading.
class ReleaseForms : public ::testing::TestWithParam<ConstantSet> {};

// Only the last of the five pools has objects in use. It has the test's class, whose Reset is
// reached by a real guest call, so the back chain of that call can be compared as well.
TEST_P(ReleaseForms, EveryPassLeavesTheSameWords) {
    CourseSceneryImage s(GetParam());
    BindClasses(s);
    LayOutPools(s.image, kPools, kBlock,
                {{1, 64, 64, kBaseClass}, {1, 64, 64, kBaseClass}, {1, 64, 64, kBaseClass},
                 {1, 64, 64, kBaseClass}, {3, 64, 64, kCustomClass}});
    const uint32_t d = kBlock + cs::descriptor::kSize * 4;
    // Moves the whole chain from the free list to the in-use list by its head alone, as the links
    // between the objects stay valid. The free head has to be read before it is zeroed.
    s.Put(d + cs::descriptor::kInUseHead, s.Word(d + cs::descriptor::kFreeHead));
    s.Put(d + cs::descriptor::kFreeHead, 0);
    const uint32_t flags[] = {po::kLoadedInUse, po::kVisibleInUse, po::kInUse | po::kRequested};
    for (uint32_t j = 0; j < 3; ++j) s.Put(ObjectAt(s.image, kPools, 4, j) + po::kFlags, flags[j]);
    s.Put(kList + l::kKind, 4);
    for (int pass = 0; pass < 7; ++pass) {
        SCOPED_TRACE(pass);
        ExpectSame(s, ListContext(kList, 0, 0, pass % 2 == 1), &sub_820F17C0,
                   {cs::frames::kReleaseUnused, cs::stack_words::kReleaseReset.stack});
        // ExpectSame leaves s as it was, so the translated form runs once more on s itself to
        // carry the state forward. Without this, all seven passes would compare the first one
        // again.
        ScopedSwitch off(FLAGS_native_course_scenery_storage_(), false);
        PPCContext ctx = ListContext(kList, 0, 0, false);
        sub_820F17C0(ctx, s.image.base());
        // Changes the middle object's expiry after the second pass, on the carried-forward image,
        // so the later passes start from a state that releasing alone would not have produced.
        if (pass == 1) cs::SetExpiring(s.image.base(), ObjectAt(s.image, kPools, 4, 1), 0);  // bound again
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ReleaseForms, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
