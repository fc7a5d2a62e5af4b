// The scenery lists' and texture animations' natives against host models
// written from the lists' rules: adding (search from the last item, the
// smaller distance, the OR of the flags, a full list left as it is), the
// quicksort's exact permutation (ties, -0, NaNs, reversed runs), the trim of
// large models, the expiry countdown of the streamed release, and the
// animations' ticks.
#include <gtest/gtest.h>

#include "course_scenery/host_quicksort.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "course_scenery/lists.h"
#include "course_scenery/pools.h"
#include "native_fixture.h"
#include "records/course_scenery.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using course_scenery_test::HostSort;
using test_support::GuestImage;
using test_support::kScratch;
using namespace test_support::course_scenery;
using namespace test_support::course_scenery::native;
namespace l = cs::list;
namespace po = cs::pool_object;

// Written directly behind the pointer array and the item storage, so a write one element too far
// shows up as a changed word.
constexpr uint32_t kGuard = 0x6A5D6A5Du;

// Returns a copy, so the bytes from before a call can be held against the image after it.
std::vector<uint8_t> Bytes(const GuestImage& image, uint32_t at, uint32_t n) {
    return std::vector<uint8_t>(image.base() + at, image.base() + at + n);
}

// A list of `capacity` items with its storage, pointer array and a guard
// word after each of them.
struct ListWorld {
    // The default layout leaves room for the 256 items of the largest seeded list: the pointers
    // start at +0x100 and the items at +0x10000. The count is not written here, so a new list
    // relies on the image reading as zero.
    explicit ListWorld(uint32_t capacity, uint32_t list = kScratch, uint32_t pointers = kScratch + 0x100,
                       uint32_t items = kScratch + 0x10000)
        : list(list), pointers(pointers), items(items), capacity(capacity) {
        image.Write<uint32_t>(list + l::kKind, 4);
        image.Write<uint32_t>(list + l::kCapacity, capacity);
        image.Write<uint32_t>(list + l::kPointers, pointers);
        image.Write<uint32_t>(list + l::kItems, items);
        // The sum is 32 bits wide and becomes 0 when the storage ends exactly at 2^32; there is no
        // word behind it then, and the guard is left out. With items at 0xFFFFFFC0 and capacity 4,
        // 0xFFFFFFC0 + 64 wraps to 0.
        if (pointers + 4 * capacity != 0) image.Write<uint32_t>(pointers + 4 * capacity, kGuard);
        if (items + 16 * capacity != 0) image.Write<uint32_t>(items + 16 * capacity, kGuard);
    }
    uint32_t Count() const { return image.Read<uint32_t>(list + l::kCount); }
    uint32_t Pointer(uint32_t p) const { return image.Read<uint32_t>(pointers + 4 * p); }
    // Distance and Flags take an item's guest address, while Pointer and Slot take a position in
    // the pointer array. Sorting moves pointers and leaves the items where they are, so the two
    // differ after a sort.
    float Distance(uint32_t item) const { return std::bit_cast<float>(image.Read<uint32_t>(item)); }
    uint32_t Flags(uint32_t item) const { return image.Read<uint32_t>(item + 4); }
    // Item storage index of pointer p.
    uint32_t Slot(uint32_t p) const { return (Pointer(p) - items) / 16; }
    // The last argument is expected back as the result on every path the tests take: a new item, a
    // merge and a full list.
    void Add(double d, uint32_t high, uint32_t low, uint32_t flags) {
        EXPECT_EQ(cs::ListAdd(image.base(), list, d, high, low, flags, 0x4AEA0000u), 0x4AEA0000u);
    }
    // Items straight into storage, in pointer order, keys (i, i).
    void Fill(const std::vector<float>& distances) {
        // Goes around ListAdd, so a test can set up what adding would merge or reject, such as a
        // NaN or an exact order of ties. There may be no more distances than the capacity, or the
        // items run over the guards.
        for (uint32_t i = 0; i < distances.size(); ++i) {
            const uint32_t item = items + 16 * i;
            image.Write<uint32_t>(item, std::bit_cast<uint32_t>(distances[i]));
            image.Write<uint32_t>(item + 4, 0);
            // The key is two halfwords at +8 and +10. Equal halves that count up make every item's
            // key different.
            image.Write<uint16_t>(item + 8, static_cast<uint16_t>(i));
            image.Write<uint16_t>(item + 10, static_cast<uint16_t>(i));
            image.Write<uint32_t>(pointers + 4 * i, item);
        }
        image.Write<uint32_t>(list + l::kCount, static_cast<uint32_t>(distances.size()));
    }
    GuestImage image;
    uint32_t list, pointers, items, capacity;
};

TEST(SceneryListNatives, ClearZeroesOnlyTheTwoCounts) {
    ListWorld w(4);
    w.Fill({1.0f, 2.0f});
    // Fill writes only the count, so the second word that ListClear resets needs a value of its
    // own; otherwise its zero would prove nothing.
    w.image.Write<uint32_t>(w.list + l::kBound, 2);
    cs::ListClear(w.image.base(), w.list);
    EXPECT_EQ(w.image.Read<uint32_t>(w.list + l::kBound), 0u);
    EXPECT_EQ(w.Count(), 0u);
    EXPECT_EQ(w.image.Read<uint32_t>(w.list + l::kCapacity), 4u);
    // The second item's distance is still in storage: clearing empties the list through its counts
    // and does not wipe the items.
    EXPECT_EQ(w.Distance(w.items + 16), 2.0f);
}

// Two distances added in turn under one key, and the single-precision distance that must remain.
struct AddCase {
    const char* name;
    double first, second;
    float expected;
};

class SceneryListAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(SceneryListAdd, TheSameKeyTwiceKeepsOneItemWithTheSmallerDistanceAndBothFlags) {
    const AddCase& c = GetParam();
    ListWorld w(4);
    w.Add(c.first, 7, 300, 0x0101);
    w.Add(c.second, 7, 300, 0x2002);
    ASSERT_EQ(w.Count(), 1u);
    EXPECT_EQ(w.Pointer(0), w.items);
    // Compared as bits because +0 and -0 are equal as floats; the case that adds -0 after +0 could
    // not fail otherwise.
    EXPECT_EQ(std::bit_cast<uint32_t>(w.Distance(w.items)), std::bit_cast<uint32_t>(c.expected));
    // 0x0101 | 0x2002 = 0x2103: the flags are merged whichever of the two distances is kept.
    EXPECT_EQ(w.Flags(w.items), 0x2103u);
    EXPECT_EQ(w.image.Read<uint16_t>(w.items + 8), 7u);
    EXPECT_EQ(w.image.Read<uint16_t>(w.items + 10), 300u);
}

// The order of the two adds matters. 2.5 must win both as the first and as the second distance,
// and a NaN that comes second must leave the stored 1.0 alone, since no comparison with a NaN is
// true.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneryListAdd,
    ::testing::Values(AddCase{"SmallerSecond", 10.0, 2.5, 2.5f}, AddCase{"LargerSecond", 2.5, 10.0, 2.5f},
                      AddCase{"EqualSecond", 3.0, 3.0, 3.0f},
                      // The double is rounded to single when stored.
                      AddCase{"RoundedToSingle", 0.1, 1.0, 0.1f},
                      // -0 is not smaller than +0.
                      AddCase{"NegativeZeroSecond", 0.0, -0.0, 0.0f},
                      AddCase{"NaNSecond", 1.0, std::numeric_limits<double>::quiet_NaN(), 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneryListNatives, AddNewKeysAppendInStorageAndPointerOrder) {
    ListWorld w(4);
    w.Add(5.0, 1, 0, 1);
    w.Add(4.0, 2, 0, 2);
    // Shares its first key half with the first item and differs in the second, so both halves must
    // be compared for this to become a third item. The distances fall from 5 to 3, which shows
    // that adding does not sort.
    w.Add(3.0, 1, 1, 4);
    ASSERT_EQ(w.Count(), 3u);
    for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(w.Pointer(p), w.items + 16 * p);
    EXPECT_EQ(w.image.Read<uint32_t>(w.items + 32 + 8), 0x00010001u);
    EXPECT_EQ(w.Flags(w.items + 16), 2u);
}

// Two items with one key (only a forward search would reach the first):
// the add from the last item updates the second.
TEST(SceneryListNatives, AddSearchesFromTheLastItem) {
    ListWorld w(4);
    w.Fill({9.0f, 9.0f});
    // Copies both key halves as one word, so items 0 and 1 both have the key (0, 0).
    w.image.Write<uint32_t>(w.items + 16 + 8, w.image.Read<uint32_t>(w.items + 8));
    w.Add(1.0, 0, 0, 8);
    EXPECT_EQ(w.Count(), 2u);
    EXPECT_EQ(w.Distance(w.items), 9.0f);
    EXPECT_EQ(w.Flags(w.items), 0u);
    EXPECT_EQ(w.Distance(w.items + 16), 1.0f);
    EXPECT_EQ(w.Flags(w.items + 16), 8u);
}

TEST(SceneryListNatives, AddToAFullListWritesNothingAndAnExistingKeyStillMerges) {
    ListWorld w(2);
    w.Add(5.0, 1, 0, 1);
    w.Add(4.0, 2, 0, 1);
    // 0x10100 bytes from the list take in its header, the pointer array and the items at +0x10000,
    // so a write to any of them by the refused add is seen.
    const std::vector<uint8_t> before = Bytes(w.image, kScratch, 0x10100);
    w.Add(1.0, 3, 0, 1);
    EXPECT_EQ(Bytes(w.image, kScratch, 0x10100), before);
    EXPECT_EQ(w.image.Read<uint32_t>(w.pointers + 8), kGuard);
    EXPECT_EQ(w.image.Read<uint32_t>(w.items + 32), kGuard);
    // The key (2, 0) is already in the list, so no free item is needed: the distance drops from 4
    // to 1 and the flags become 1 | 4 = 5.
    w.Add(1.0, 2, 0, 4);
    EXPECT_EQ(w.Distance(w.items + 16), 1.0f);
    EXPECT_EQ(w.Flags(w.items + 16), 5u);
}

// A list whose item storage ends at 2^32, its pointer array just below.
TEST(SceneryListNatives, AListEndingAtTheTopOfTheWindowFillsAndSorts) {
    // The four pointers end at 0xFFFFFFC0, where the items begin, so the pointers' guard lands in
    // the first item and is overwritten by the first add. The items end at 2^32 and get no guard.
    ListWorld w(4, kScratch, 0xFFFFFFB0u, 0xFFFFFFC0u);
    // Five adds for four places: the distances 10, 9, 8 and 7 are stored and the 6 is refused.
    // That is why the sorted list starts with 7, in slot 3.
    for (uint32_t k = 0; k < 5; ++k) w.Add(10.0 - k, k, 0, 0);
    ASSERT_EQ(w.Count(), 4u);
    cs::ListSort(w.image.base(), w.list, 0, 3);
    for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(w.Slot(p), 3 - p);
    EXPECT_EQ(w.Distance(w.Pointer(0)), 7.0f);
}

// Sorts the pointers first..last, both ends included, and returns the storage slot behind each
// pointer. The result is a permutation of the original positions, so it also shows how equal
// distances were moved.
std::vector<uint32_t> SortedSlots(const std::vector<float>& d, uint32_t first, uint32_t last) {
    ListWorld w(static_cast<uint32_t>(d.size()));
    w.Fill(d);
    cs::ListSort(w.image.base(), w.list, first, last);
    std::vector<uint32_t> slots;
    for (uint32_t p = 0; p < d.size(); ++p) slots.push_back(w.Slot(p));
    // The capacity equals the number of distances, so this guard follows the last pointer directly
    // and catches a swap beyond the end.
    EXPECT_EQ(w.image.Read<uint32_t>(w.pointers + 4 * d.size()), kGuard);
    return slots;
}

// The slots are pinned, not just the sorted distances, because the sort is not stable. For four
// equal distances the outer swaps give 3, 2, 1, 0 and each half then swaps once more, ending at 2,
// 3, 0, 1, where a stable sort would leave 0, 1, 2, 3.
TEST(SceneryListSort, FixedListsGiveTheirPinnedOrder) {
    EXPECT_EQ(SortedSlots({3.0f, 1.0f, 2.0f}, 0, 2), (std::vector<uint32_t>{1, 2, 0}));
    // Equal distances: the partition swaps 0-3 and 1-2, then each half.
    EXPECT_EQ(SortedSlots({4.0f, 4.0f, 4.0f, 4.0f}, 0, 3), (std::vector<uint32_t>{2, 3, 0, 1}));
    // Only first..last moves.
    EXPECT_EQ(SortedSlots({9.0f, 3.0f, 1.0f, 2.0f, 0.0f}, 1, 3), (std::vector<uint32_t>{0, 2, 3, 1, 4}));
    // first = last, first > last: nothing.
    EXPECT_EQ(SortedSlots({2.0f, 1.0f}, 1, 1), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(SortedSlots({2.0f, 1.0f}, 1, 0), (std::vector<uint32_t>{0, 1}));
}

std::vector<float> SeededDistances(uint32_t seed, uint32_t n) {
    // The standard fixes the output of mt19937 but not that of its distributions. Taking
    // remainders of the raw values gives the same lists with every standard library.
    std::mt19937 rng(seed);
    std::vector<float> d(n);
    const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 5.0f, 5.0f,
                              std::numeric_limits<float>::infinity()};
    for (uint32_t i = 0; i < n; ++i) {
        switch (rng() % 4) {
            case 0: d[i] = specials[rng() % 6]; break;
            case 1: d[i] = static_cast<float>(rng() % 8); break;  // ties
            case 2: d[i] = static_cast<float>(n - i); break;       // a reversed run
            // Steps of 1/128 from -300 up to about 481, so negative distances and fractions take
            // part as well.
            default: d[i] = std::ldexp(static_cast<float>(rng() % 100000), -7) - 300.0f; break;
        }
    }
    return d;
}

TEST(SceneryListSort, SeededListsMatchTheHostQuicksort) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // 2 is the smallest range that can swap; the larger sizes make the sort split its ranges
        // many times.
        for (uint32_t n : {2u, 17u, 256u}) {
            const std::vector<float> d = SeededDistances(seed * 977u + n, n);
            std::vector<uint32_t> order(n);
            for (uint32_t i = 0; i < n; ++i) order[i] = i;
            // The model sorts slot numbers by the same distances. The whole permutation is
            // compared because a list with NaNs has no sorted order to check, and ties would hide
            // a different partition.
            HostSort(order, d, 0, static_cast<int32_t>(n) - 1);
            ASSERT_EQ(SortedSlots(d, 0, n - 1), order) << "seed " << seed << " n " << n;
        }
    }
}

// LimitLargeModels over an object list in a scenery record.
struct LimitWorld {
    static constexpr uint32_t kScenery = kScratch + 0x20000;
    // The stack pointer handed to LimitLargeModels, which leaves its table of thresholds below
    // this address.
    static constexpr uint32_t kR1 = kScratch + 0x30000;
    // (area, object id) per item, in pointer order.
    LimitWorld(const std::vector<std::pair<uint16_t, uint16_t>>& keys, uint32_t cap, uint32_t last_view)
        : list(static_cast<uint32_t>(keys.size()), kScenery + cs::record::kObjectList) {
        list.image.Write<uint32_t>(kScenery + cs::record::kModelsKept, cap);
        list.image.Write<uint32_t>(kScenery + cs::record::kLastView, last_view);
        // Equal distances, as the cases depend only on the keys and their pointer order.
        std::vector<float> d(keys.size(), 1.0f);
        list.Fill(d);
        // Replaces the keys (i, i) that Fill wrote. This must come after Fill, which would
        // otherwise overwrite the areas and object ids.
        for (uint32_t i = 0; i < keys.size(); ++i) {
            list.image.Write<uint16_t>(list.items + 16 * i + 8, keys[i].first);
            list.image.Write<uint16_t>(list.items + 16 * i + 10, keys[i].second);
        }
        // The call is part of the construction, so a test only has to build a world and read its
        // slots.
        cs::LimitLargeModels(list.image.base(), kScenery, kR1);
    }
    std::vector<uint32_t> Slots() const {
        std::vector<uint32_t> s;
        for (uint32_t p = 0; p < list.capacity; ++p) s.push_back(list.Slot(p));
        return s;
    }
    ListWorld list;
};

// The keys in pointer order, the two scenery words that steer the trim, and the slots expected in
// the pointer array afterwards.
struct LimitCase {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    uint32_t cap, last_view;
    std::vector<uint32_t> slots;
};

class LimitLargeModels : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitLargeModels, KeepsLimitPlusOneLargeItemsAmongTheFirstCap) {
    const LimitCase& c = GetParam();
    LimitWorld w(c.keys, c.cap, c.last_view);
    EXPECT_EQ(w.Slots(), c.slots);
    // One threshold for each of the areas 0 to 4. They are expected on the guest stack from kR1 -
    // 80 on in every case, also where no pointer moves.
    const uint32_t thresholds[] = {24, 11, 18, 9, 54};
    for (uint32_t a = 0; a < 5; ++a) {
        EXPECT_EQ(w.list.image.Read<uint32_t>(LimitWorld::kR1 - 80 + 4 * a), thresholds[a]);
    }
}

using K = std::pair<uint16_t, uint16_t>;
// Each pair sits on or just below its area's threshold: id 24 in area 0 and id 9 in area 3 are
// large, while 23 in area 0 and 53 in area 4 are one short of it.
const K kBig{0, 24}, kSmall{0, 23}, kBig3{3, 9}, kSmall4{4, 53};

// With a last view of 0, six large items stay. In the first case positions 0 to 5 keep theirs,
// then 6 swaps with 8 and 7 with 9, so the large items move behind the cap and are not dropped.
// With two views eleven stay, and only position 11 swaps, with 12. Where only the last item is
// small, position 6 finds no replacement and keeps its large item.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitLargeModels,
    ::testing::Values(
        // Cap 8, count 12, eight large in front: 6 and 7 take the first small items of 8..10.
        LimitCase{"CapEightOfTwelve",
                  {kBig, kBig3, kBig, kBig, kBig, kBig, kBig, kBig, kSmall, kSmall4, kSmall, kSmall},
                  8, 0, {0, 1, 2, 3, 4, 5, 8, 9, 6, 7, 10, 11}},
        // Two views: ten may stay, plus one.
        LimitCase{"TwoViews", {kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kSmall, kSmall},
                  12, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11, 13}},
        // The last item is never a replacement.
        LimitCase{"LastItemNotTaken", {kBig, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kSmall}, 7, 0,
                  {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // Area 5 or more: not large (the table has five words).
        LimitCase{"AreaFiveIsSmall", {K{5, 60000}, kBig, kBig, kBig, kBig, kBig, kBig, kBig, kSmall, kSmall}, 8, 0,
                  {0, 1, 2, 3, 4, 5, 6, 8, 7, 9}},
        // Cap 0, and cap at the count: nothing changes.
        LimitCase{"CapZero", {kBig, kBig, kBig, kBig, kBig, kBig, kBig, kSmall, kSmall}, 0, 0,
                  {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        LimitCase{"CapAtCount", {kBig, kBig, kBig, kBig, kBig, kBig, kBig, kSmall}, 8, 0,
                  {0, 1, 2, 3, 4, 5, 6, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// ReleaseUnused over one pool of three objects, all in use.
struct ReleaseWorld {
    ReleaseWorld() {
        LayOutPools(image, kPools, kBlock, {{3, 64, 64, kBaseClass}});
        // The title's own reset in the class's slot 2: released natively.
        image.Write<uint32_t>(ClassTable(kBaseClass) + 4 * po::kResetSlot, cs::fn::kReset);
        const uint32_t d = kBlock;
        // Hands the whole free chain over as the in-use chain, which then runs through objects 0,
        // 1 and 2. The free head must be read before it is zeroed.
        image.Write<uint32_t>(d + cs::descriptor::kInUseHead, image.Read<uint32_t>(d + cs::descriptor::kFreeHead));
        image.Write<uint32_t>(d + cs::descriptor::kFreeHead, 0);
        for (uint32_t j = 0; j < 3; ++j) object[j] = ObjectAt(image, kPools, 0, j);
        // Nothing is put in this list, so each pass treats all three objects as left out.
        image.Write<uint32_t>(kList + l::kKind, 0);
    }
    void Pass() {
        // No way to call guest code is supplied: these passes must get by with the native reset
        // alone.
        const cs::Calls calls{nullptr, nullptr};
        EXPECT_EQ(cs::ReleaseUnused(image.base(), calls, kR1, kPools, kList), 0u);
    }
    uint32_t Flags(uint32_t j) const { return image.Read<uint32_t>(object[j] + po::kFlags); }
    int32_t Countdown(uint32_t j) const { return static_cast<int32_t>(image.Read<uint32_t>(object[j] + po::kExpiry)); }
    // Follows the next links from the in-use head until a zero link, giving the objects' indices
    // in chain order.
    std::vector<uint32_t> InUse() const {
        std::vector<uint32_t> v;
        for (uint32_t o = image.Read<uint32_t>(kBlock + cs::descriptor::kInUseHead); o != 0;
             o = image.Read<uint32_t>(o + po::kNext)) {
            v.push_back(image.Read<uint32_t>(o + po::kIndex));
        }
        return v;
    }
    static constexpr uint32_t kList = kScratch;
    static constexpr uint32_t kR1 = kScratch + 0x8000;
    GuestImage image;
    uint32_t object[3];
};

// Object 0 counts 2, 1, 0 over three passes and is released by the fourth. Object 1 spends its
// first pass losing the visible flag, so it runs one pass behind and goes at the fifth. Object 2
// is not loaded and does not start a countdown.
TEST(SceneryListReleaseUnused, AnObjectLeftOutIsReleasedAtTheFourthPass) {
    ReleaseWorld w;
    w.image.Write<uint32_t>(w.object[0] + po::kFlags, po::kLoadedInUse);
    w.image.Write<uint32_t>(w.object[1] + po::kFlags, po::kVisibleInUse);
    w.image.Write<uint32_t>(w.object[2] + po::kFlags, po::kInUse | po::kVisible);  // still loading
    w.Pass();
    EXPECT_EQ(w.Flags(0), po::kExpiringInUse);
    EXPECT_EQ(w.Countdown(0), 2);
    EXPECT_EQ(w.Flags(1), po::kLoadedInUse);  // only made not visible
    EXPECT_EQ(w.Flags(2), po::kInUse);
    w.Pass();
    EXPECT_EQ(w.Countdown(0), 1);
    EXPECT_EQ(w.Countdown(1), 2);  // object 1 starts a pass later
    w.Pass();
    EXPECT_EQ(w.Countdown(0), 0);
    // A countdown of 0 is not yet a release; the object stays in use until the next pass finds it
    // there.
    EXPECT_EQ(w.InUse(), (std::vector<uint32_t>{0, 1, 2}));
    w.Pass();
    EXPECT_EQ(w.InUse(), (std::vector<uint32_t>{1, 2}));
    // The free list was empty at the start, so its head can only be object 0 once the release has
    // put it there.
    EXPECT_EQ(w.image.Read<uint32_t>(kBlock + cs::descriptor::kFreeHead), w.object[0]);
    EXPECT_EQ(w.Flags(0), 0u);
    // Release's reset frame: its back chain below ReleaseUnused's frame.
    EXPECT_EQ(w.image.Read<uint32_t>(ReleaseWorld::kR1 - 224), ReleaseWorld::kR1 - 112);
    EXPECT_EQ(w.Countdown(1), 0);
    w.Pass();
    EXPECT_EQ(w.InUse(), (std::vector<uint32_t>{2}));
    for (int k = 0; k < 10; ++k) w.Pass();
    EXPECT_EQ(w.InUse(), (std::vector<uint32_t>{2}));  // still loading: never released
}

// The countdown reads 2, 1, then 2, 1, 0 after the expiring flag is cleared, and the release comes
// at the sixth pass. Had the old count of 1 carried on, object 0 would be gone after the fourth.
TEST(SceneryListReleaseUnused, ARebindingBeforeTheFourthPassRestartsTheCountdown) {
    ReleaseWorld w;
    w.image.Write<uint32_t>(w.object[0] + po::kFlags, po::kLoadedInUse);
    w.Pass();
    w.Pass();
    EXPECT_EQ(w.Countdown(0), 1);
    cs::SetExpiring(w.image.base(), w.object[0], 0);  // the binding takes it again
    w.Pass();
    EXPECT_EQ(w.Countdown(0), 2);
    w.Pass();
    w.Pass();
    EXPECT_EQ(w.InUse().size(), 3u);
    w.Pass();
    EXPECT_EQ(w.InUse(), (std::vector<uint32_t>{1, 2}));
}

// Texture animations.
struct Animation {
    // In the order of the guest words at +0, +4, +8 and +12. The start ticks follow from +16, one
    // for each frame.
    int32_t frames, current, counter, last;
    std::vector<int32_t> starts;
};

void HostAdvance(Animation& a) {
    // The wrap comes before the frame step and the count after both, so a wrapping tick ends with
    // the counter at 1. With a last tick of 29, the call that finds 30 starts over.
    if (a.last < a.counter) a.counter = 0, a.current = 0;
    // The bound is tested first, which keeps the last frame from reading a start beyond the
    // vector. It is an if and not a loop, so the frame moves at most one step a call.
    if (a.current + 1 < a.frames && a.counter >= a.starts[a.current + 1]) a.current += 1;
    a.counter += 1;
}

// A set of animations at `set`, animation i at the end of the offset table
// plus `offsets[i]`; each has 8-byte frame records after its start ticks.
void WriteSet(const GuestImage& image, uint32_t set, const std::vector<Animation>& anims,
              const std::vector<uint32_t>& offsets) {
    const uint32_t n = static_cast<uint32_t>(anims.size());
    image.Write<uint32_t>(set, n);
    for (uint32_t i = 0; i < n; ++i) {
        image.Write<uint32_t>(set + 4 + 4 * i, offsets[i]);
        // Offsets count from the end of the offset table, which depends on the number of
        // animations: a single one with offset 0 lies at set + 8, and with 24 of them the first
        // possible place is set + 100.
        const uint32_t a = set + 4 + 4 * n + offsets[i];
        image.Write<int32_t>(a, anims[i].frames);
        image.Write<int32_t>(a + 4, anims[i].current);
        image.Write<int32_t>(a + 8, anims[i].counter);
        image.Write<int32_t>(a + 12, anims[i].last);
        for (uint32_t j = 0; j < anims[i].starts.size(); ++j) image.Write<int32_t>(a + 16 + 4 * j, anims[i].starts[j]);
    }
}

std::pair<int32_t, int32_t> CurrentAndCounter(const GuestImage& image, uint32_t a) {
    return {image.Read<int32_t>(a + 4), image.Read<int32_t>(a + 8)};
}

constexpr uint32_t kModel = kScratch + 0x1000;
constexpr uint32_t kSet = kScratch + 0x4000;

struct TickCase {
    const char* name;
    Animation animation;
    uint32_t advances;
    int32_t current, counter;
};

class AnimationTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(AnimationTicks, AdvanceThroughTheModel) {
    const TickCase& c = GetParam();
    GuestImage image;
    WriteSet(image, kSet, {c.animation}, {0});
    // The model holds the address of its animation set at this offset; a zero there means that it
    // has none.
    image.Write<uint32_t>(kModel + 1060, kSet);
    for (uint32_t k = 0; k < c.advances; ++k) {
        EXPECT_EQ(cs::AdvanceTextureAnimations(image.base(), kModel), kSet + 8);  // the last animation
    }
    EXPECT_EQ(CurrentAndCounter(image, kSet + 8), std::make_pair(c.current, c.counter));
}

// Frames start at ticks 0, 10 and 20 and the cycle is 30 ticks long.
const Animation kThree{3, 0, 0, 29, {0, 10, 20}};
// The counter is compared before it is raised: ten advances leave it at 10 with frame 0, and the
// eleventh sees the 10 and moves to frame 1. The single frame with last tick 4 repeats every five
// calls, so twelve advances end at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationTicks,
    ::testing::Values(TickCase{"TenAdvances", kThree, 10, 0, 10}, TickCase{"EleventhAdvance", kThree, 11, 1, 11},
                      TickCase{"ThirtyAdvances", kThree, 30, 2, 30}, TickCase{"ThirtyFirstWraps", kThree, 31, 0, 1},
                      TickCase{"OneFrameOnlyCounts", Animation{1, 0, 0, 4, {0}}, 12, 0, 2},
                      // Far behind its successor's start: one frame a tick.
                      TickCase{"OneFrameATick", Animation{4, 0, 1000, 100000, {0, 1, 2, 3}}, 2, 2, 1002}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextureAnimations, NoSetOrNoAnimationsAdvanceNothing) {
    GuestImage image;
    const std::vector<uint8_t> before = Bytes(image, kScratch, 0x8000);
    EXPECT_EQ(cs::AdvanceTextureAnimations(image.base(), kModel), 0u);
    EXPECT_EQ(Bytes(image, kScratch, 0x8000), before);
    // The count is signed, and zero or less means no animations. Read as unsigned, -1 would send
    // the loop through billions of entries.
    for (int32_t count : {0, -1, std::numeric_limits<int32_t>::min()}) {
        WriteSet(image, kSet, {kThree}, {0});
        // A valid animation stays behind the overwritten count, so even one unwanted step would
        // change the compared bytes.
        image.Write<int32_t>(kSet, count);
        const std::vector<uint8_t> set = Bytes(image, kSet, 0x100);
        cs::AdvanceAnimationSet(image.base(), kSet);
        EXPECT_EQ(Bytes(image, kSet, 0x100), set) << count;
    }
}

TEST(TextureAnimations, ASeededSetSteppedAThousandTimesFollowsTheModel) {
    std::mt19937 rng(129);
    std::vector<Animation> anims;
    std::vector<uint32_t> offsets;
    uint32_t at = 0;
    for (int i = 0; i < 24; ++i) {
        // Counters from -10 to 39 and last ticks from -5 to 114 include negative values and
        // animations that wrap on their first tick. Values in braces are evaluated from left to
        // right, which fixes the order of the draws.
        Animation a{static_cast<int32_t>(rng() % 6 + 1), 0, static_cast<int32_t>(rng() % 50) - 10,
                    static_cast<int32_t>(rng() % 120) - 5, {}};
        int32_t t = static_cast<int32_t>(rng() % 3);
        // The starts add up and so do not fall, but a step of 0 is possible and gives two frames
        // the same start.
        for (int j = 0; j < a.frames; ++j) a.starts.push_back(t += static_cast<int32_t>(rng() % 30));
        anims.push_back(a);
        offsets.push_back(at);
        // 16 bytes of header, then 4 for the start tick and 8 for the record of each frame, and a
        // gap of 0, 4 or 8 bytes.
        at += 16 + 12 * static_cast<uint32_t>(a.frames) + 4 * (rng() % 3);
    }
    std::swap(offsets[3], offsets[17]);  // animations need not lie in index order
    // Animation and offset are swapped together, so each keeps the space measured for its own
    // frame count and does not run into its neighbour.
    std::swap(anims[3], anims[17]);
    GuestImage image;
    WriteSet(image, kSet, anims, offsets);
    const uint32_t end = kSet + 4 + 4 * 24;
    // The longest cycle is 115 ticks, so every animation wraps several times. Comparing after each
    // step names the first one that differs.
    for (int step = 0; step < 1000; ++step) {
        cs::AdvanceAnimationSet(image.base(), kSet);
        for (size_t i = 0; i < anims.size(); ++i) {
            HostAdvance(anims[i]);
            ASSERT_EQ(CurrentAndCounter(image, end + offsets[i]), std::make_pair(anims[i].current, anims[i].counter))
                << "step " << step << " animation " << i;
        }
    }
}

TEST(TextureAnimations, ASetEndingAtTheTopOfTheWindowAdvances) {
    GuestImage image;
    // One animation of two frames whose start ticks end at 2^32.
    const uint32_t set = 0xFFFFFFFFu - (8 + 24) + 1;
    // The set takes 32 bytes: count, offset, four header words and two start ticks, from
    // 0xFFFFFFE0 to the end. The first advance raises the counter from 5 to 6, and the second
    // reaches the start tick 6 and moves to frame 1.
    WriteSet(image, set, {Animation{2, 0, 5, 9, {0, 6}}}, {0});
    cs::AdvanceAnimationSet(image.base(), set);
    cs::AdvanceAnimationSet(image.base(), set);
    EXPECT_EQ(CurrentAndCounter(image, set + 8), std::make_pair(1, 7));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
