// The scenery lists as translated, against host models written from their
// rules: Add's merge and its full list, the quicksort's permutation (equal
// distances, -0, NaNs, reversed runs), the large-model trim, the resident and
// streamed bindings at the archive's queue limits, and the expiry countdown
// of ReleaseUnused. The scenery record lies at the pools' header, so the
// lists bind objects of real pools.
#include <gtest/gtest.h>

#include "course_scenery/host_quicksort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "pools_fixture.h"
#include "support/car_scene.h"
#include "support/differential.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_tests;
using course_scenery_test::HostSort;
namespace po = cs::pool_object;
namespace list = cs::list;
namespace item = cs::lists::item;
namespace rec = cs::record;
namespace cat = cs::catalogue;

constexpr uint32_t kScenery = kPools;           // the record's +0 is the pools' header
constexpr uint32_t kArrays = kRecords + 0x4000;  // list arrays, each followed by guard words
constexpr uint32_t kGuard = 0xC0DEFACEu;
constexpr uint32_t kGuardWords = 4;
constexpr uint32_t kQueueCount = 0x8209D7B0u;
constexpr uint32_t kAdd = 0x820F1888u, kClear = 0x820F1588u, kSort = 0x820F1930u;
constexpr uint32_t kLimit = 0x820F2B80u, kBindResident = 0x820F1598u, kBindStreamed = 0x820F16C0u;
constexpr uint32_t kReleaseUnused = 0x820F17C0u;
constexpr uint32_t kObjectKind = 4;
constexpr uint32_t kPoolObjects = 6;

uint32_t Key(uint32_t high, uint32_t low) { return high << 16 | (low & 0xFFFF); }

class SceneryLists : public ::testing::TestWithParam<ConstantSet> {
public:
    SceneryLists() {
        // Five pools, kinds 0 to 4; kind 4 holds area-model objects keyed
        // at +64 whose load is a recording fake.
        s.FakeUnlisted(kUnlisted);
        f.Init({{64, 0, 0, 0}, {64, 0, 0, 0}, {64, 0, 0, 0}, {128, 64, 0, 0}, {128, 64, kPoolObjects, kPoolObjects}});
        SetQueue(0);
    }

    void SetQueue(uint32_t queued) {
        queued_ = queued;
        s.Fake(kQueueCount, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = queued_; });
    }

    // The object list (+144) of kind 4 with `capacity` entries: pointer
    // array, items and catalogue, each followed by guard words.
    uint32_t MakeList(uint32_t capacity, uint32_t kind = kObjectKind, uint32_t arrays = kArrays) {
        const uint32_t at = kScenery + rec::kObjectList;
        pointers_ = arrays;
        items_ = pointers_ + 4 * (capacity + kGuardWords);
        catalogue_ = items_ + item::kSize * capacity + 4 * kGuardWords;
        const uint64_t end = uint64_t{catalogue_} + cat::kSize * capacity;
        for (uint64_t a = arrays; a < std::min<uint64_t>(end + 4 * kGuardWords, 1ull << 32); a += 4)
            s.Put(static_cast<uint32_t>(a), kGuard);
        for (uint32_t a = pointers_; a < pointers_ + 4 * capacity; a += 4) s.Put(a, 0);
        for (uint32_t a = items_; a < items_ + item::kSize * capacity; a += 4) s.Put(a, 0);
        for (uint64_t a = catalogue_; a < end; a += 4) s.Put(static_cast<uint32_t>(a), 0);
        s.Put(at + list::kKind, kind);
        s.Put(at + list::kBound, 0);
        s.Put(at + list::kCount, 0);
        s.Put(at + list::kCapacity, capacity);
        s.Put(at + list::kPointers, pointers_);
        s.Put(at + list::kItems, items_);
        s.Put(at + list::kCatalogue, catalogue_);
        capacity_ = capacity;
        return at;
    }
    uint32_t List() const { return kScenery + rec::kObjectList; }
    uint32_t Count() const { return s.Word(List() + list::kCount); }
    uint32_t Bound() const { return s.Word(List() + list::kBound); }
    uint32_t ItemAt(uint32_t p) const { return s.Word(pointers_ + 4 * p); }
    float Distance(uint32_t it) const { return std::bit_cast<float>(s.Word(it + item::kDistance)); }
    uint32_t ItemKey(uint32_t it) const { return s.Word(it + item::kKey); }
    void ExpectGuards() const {
        for (uint64_t a : {uint64_t{pointers_} + 4 * capacity_, uint64_t{items_} + item::kSize * capacity_,
                           uint64_t{catalogue_} + cat::kSize * capacity_})
            for (uint32_t k = 0; k < kGuardWords && a + 4 * k < (1ull << 32); ++k)
                EXPECT_EQ(s.Word(static_cast<uint32_t>(a + 4 * k)), kGuard) << std::hex << a;
    }

    PPCContext Add(uint32_t high, uint32_t low, uint32_t flags, double distance) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kScenery;
        ctx.r4 = List();
        ctx.r5 = 0xDEADBEEFu;
        ctx.r6 = high;
        ctx.r7 = low;
        ctx.r8 = flags;
        ctx.f1 = distance;
        ctx.lr = 0x82100004u;
        test_support::car_scene::FunctionTableEntry(kAdd)(ctx, s.image.base());
        return ctx;
    }
    // Runs `address` with r3, r4 and every register a callee keeps set to a
    // pattern, and checks that the caller gets them back.
    PPCContext RunKeeping(uint32_t address, uint32_t r3, uint32_t r4 = 0) {
        PPCContext ctx = test_support::MakeContext();
        for (unsigned r = 14; r < 32; ++r) ctx.gpr(r) = 0xA5A5000000000000ull | r;
        const uint64_t r1 = ctx.r1;
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.lr = 0x82100004u;
        test_support::car_scene::FunctionTableEntry(address)(ctx, s.image.base());
        for (unsigned r = 14; r < 32; ++r) EXPECT_EQ(ctx.gpr(r), 0xA5A5000000000000ull | r) << "r" << r;
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.lr, 0x82100004u);
        return ctx;
    }
    // Items placed straight into storage (distances as given), in order.
    void Place(const std::vector<std::pair<uint32_t, float>>& keys_and_distances) {
        for (uint32_t n = 0; n < keys_and_distances.size(); ++n) {
            const uint32_t it = items_ + item::kSize * n;
            s.Put(it + item::kDistance, std::bit_cast<uint32_t>(keys_and_distances[n].second));
            s.Put(it + item::kFlags, 0);
            s.Put(it + item::kKey, keys_and_distances[n].first);
            s.Put(it + item::kObject, 0);
            s.Put(pointers_ + 4 * n, it);
        }
        s.Put(List() + list::kCount, static_cast<uint32_t>(keys_and_distances.size()));
    }
    void Catalogue(uint32_t n, uint32_t key, uint32_t resource, uint32_t object = 0) {
        s.Put(catalogue_ + cat::kSize * n + cat::kHigh, key);
        s.Put(catalogue_ + cat::kSize * n + cat::kResource, resource);
        s.Put(catalogue_ + cat::kSize * n + cat::kObject, object);
    }
    uint32_t CatalogueObject(uint32_t n) const { return s.Word(catalogue_ + cat::kSize * n + cat::kObject); }
    uint32_t Flags(uint32_t object) const { return s.Word(object + po::kFlags); }
    void MarkLoaded(uint32_t object) const { s.Put(object + po::kFlags, Flags(object) | po::kLoaded); }
    uint64_t Loads() const { return s.fakes.CallCount(kUnlisted); }

    PoolsFixture f{GetParam()};
    CourseSceneryImage& s = f.s;
    uint32_t queued_ = 0;
    uint32_t pointers_ = 0, items_ = 0, catalogue_ = 0, capacity_ = 0;
};

// --- Clear and Add ---------------------------------------------------------

TEST_P(SceneryLists, ClearEmptiesTheCountsAndKeepsTheArrays) {
    MakeList(4);
    Place({{Key(1, 2), 3.0f}, {Key(1, 3), 1.0f}});
    s.Put(List() + list::kBound, 2);
    const PPCContext ctx = s.Run(kClear, kScenery, List());
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(Bound(), 0u);
    EXPECT_EQ(s.Word(List() + list::kCapacity), 4u);
    EXPECT_EQ(ItemKey(ItemAt(1)), Key(1, 3));
    EXPECT_EQ(ctx.r3, kScenery);
}

TEST_P(SceneryLists, AddTwiceKeepsOneItemWithTheSmallerDistanceAndBothFlags) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double first, second;
        float kept;
    } cases[] = {
        {5.0, 2.0, 2.0f},            // smaller second: taken
        {2.0, 5.0, 2.0f},            // larger second: not taken
        {2.0, 2.0, 2.0f},            // equal: not taken
        {0.0, -0.0, 0.0f},           // -0 is not smaller than +0
        {1.0, 0.1, 0.1f},            // rounded to single when stored
        {1.0, nan, 1.0f},            // a NaN is never smaller
        {1.0, 1.0 - 1e-12, 1.0f},    // smaller as a double, equal once rounded: stored rounded
    };
    for (const auto& c : cases) {
        MakeList(4);
        Add(7, 9, 0x0100, c.first);
        const PPCContext ctx = Add(7, 9, 0x0004, c.second);
        ASSERT_EQ(Count(), 1u) << c.first << " then " << c.second;
        const uint32_t it = ItemAt(0);
        EXPECT_EQ(it, items_);
        EXPECT_EQ(std::bit_cast<uint32_t>(Distance(it)), std::bit_cast<uint32_t>(c.kept))
            << c.first << " then " << c.second;
        EXPECT_EQ(s.Word(it + item::kFlags), 0x0104u);
        EXPECT_EQ(s.image.Read<uint16_t>(it + item::kHigh), 7u);
        EXPECT_EQ(s.image.Read<uint16_t>(it + item::kLow), 9u);
        // A leaf: the scenery and the distance stay in their registers.
        EXPECT_EQ(ctx.r3, kScenery);
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(c.second));
    }
}

TEST_P(SceneryLists, AddAppendsNewKeysAndMergesIntoTheLastItemOfAKey) {
    MakeList(6);
    // Two items of one key placed by hand: the search from the last item
    // finds the second.
    Place({{Key(2, 5), 9.0f}, {Key(3, 1), 4.0f}, {Key(2, 5), 8.0f}});
    Add(2, 5, 1, 1.0);
    EXPECT_EQ(Distance(ItemAt(0)), 9.0f);
    EXPECT_EQ(Distance(ItemAt(2)), 1.0f);
    EXPECT_EQ(s.Word(ItemAt(2) + item::kFlags), 1u);
    // r6 gives the key's high half by its low 16 bits: 0x10002 is area 2.
    Add(0x10002, 5, 2, 0.5);
    EXPECT_EQ(Count(), 3u);
    EXPECT_EQ(s.Word(ItemAt(2) + item::kFlags), 3u);
    Add(3, 5, 2, 6.0);
    ASSERT_EQ(Count(), 4u);
    EXPECT_EQ(ItemAt(3), items_ + 3 * item::kSize);
    EXPECT_EQ(ItemKey(ItemAt(3)), Key(3, 5));
    EXPECT_EQ(Distance(ItemAt(3)), 6.0f);
    ExpectGuards();
}

TEST_P(SceneryLists, AddOnAFullListWritesNothingAndMergesStill) {
    MakeList(2);
    Add(1, 1, 1, 1.0);
    Add(1, 2, 1, 2.0);
    const test_support::GuestImage before = s.image.Clone();
    std::string text;
    {
        test_support::LogFileCapture capture;
        Add(1, 3, 1, 3.0);  // full: nothing
        Add(1, 4, 1, 3.0);
        text = capture.Text();
    }
    EXPECT_EQ(Count(), 2u);
    EXPECT_TRUE(test_support::ChangedAddresses(before, s.image).empty());
    ExpectGuards();
    // One line for the run at most (another test may have taken it first),
    // naming the first refused key; none for the second overflow.
    size_t lines = 0;
    for (size_t at = text.find("is full"); at != std::string::npos; at = text.find("is full", at + 1)) ++lines;
    EXPECT_LE(lines, 1u) << text;
    if (lines == 1) { EXPECT_NE(text.find("key 0x00010003"), std::string::npos) << text; }
    Add(1, 2, 8, 0.5);  // a key already there still merges
    EXPECT_EQ(Distance(ItemAt(1)), 0.5f);
    EXPECT_EQ(s.Word(ItemAt(1) + item::kFlags), 9u);
}

// --- Sort --------------------------------------------------------------------

// Sorts `d` placed in order through the translated Sort of 0..n-1 and
// compares the pointer array with the host transcription.
void ExpectSortAsHost(SceneryLists& t, const std::vector<float>& d) {
    std::vector<std::pair<uint32_t, float>> placed;
    for (uint32_t n = 0; n < d.size(); ++n) placed.push_back({Key(1, n), d[n]});
    t.Place(placed);
    std::vector<uint32_t> expected(d.size());
    for (uint32_t n = 0; n < d.size(); ++n) expected[n] = n;
    HostSort(expected, d, 0, static_cast<int>(d.size()) - 1);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kScenery;
    ctx.r4 = t.List();
    ctx.r5 = 0;
    ctx.r6 = d.size() - 1;
    for (unsigned r = 14; r < 32; ++r) ctx.gpr(r) = 0x5A5A000000000000ull | r;
    test_support::car_scene::FunctionTableEntry(kSort)(ctx, t.s.image.base());
    for (unsigned r = 14; r < 32; ++r) EXPECT_EQ(ctx.gpr(r), 0x5A5A000000000000ull | r) << "r" << r;
    std::vector<uint32_t> got;
    for (uint32_t p = 0; p < d.size(); ++p) got.push_back(t.ItemKey(t.ItemAt(p)) & 0xFFFF);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(ctx.r3, kScenery);
    EXPECT_EQ(ctx.r1, test_support::MakeContext().r1);
}

TEST_P(SceneryLists, SortOrdersNearestFirstAndPermutesEqualDistancesAsTheQuicksort) {
    MakeList(8);
    ExpectSortAsHost(*this, {3.0f, 1.0f, 2.0f});
    EXPECT_EQ(Distance(ItemAt(0)), 1.0f);
    EXPECT_EQ(Distance(ItemAt(1)), 2.0f);
    EXPECT_EQ(Distance(ItemAt(2)), 3.0f);
    // All equal: every scan stops at once, so the ends are swapped inward
    // and the parts sorted again.
    ExpectSortAsHost(*this, {5.0f, 5.0f, 5.0f, 5.0f, 5.0f});
    std::vector<uint32_t> order;
    for (uint32_t p = 0; p < 5; ++p) order.push_back(ItemKey(ItemAt(p)) & 0xFFFF);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 4, 2, 0, 1}));
}

TEST_P(SceneryLists, SortOfSeededListsFollowsTheQuicksortStepForStep) {
    MakeList(1024);
    std::mt19937 rng(0x5CE4E);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 40; ++round) {
        const uint32_t n = 2 + rng() % (round < 30 ? 40 : 1000);
        std::vector<float> d(n);
        for (uint32_t k = 0; k < n; ++k) {
            switch (rng() % 8) {
                case 0: d[k] = -0.0f; break;
                case 1: d[k] = 0.0f; break;
                case 2: d[k] = (rng() % 16 == 0) ? nan : 3.0f; break;  // ties and a few NaNs
                case 3: d[k] = static_cast<float>(n - k); break;      // a reversed run
                default: d[k] = static_cast<float>(rng() % 64) * 0.5f; break;
            }
        }
        SCOPED_TRACE(round);
        ExpectSortAsHost(*this, d);
    }
    ExpectGuards();
}

// --- LimitLargeModels ----------------------------------------------------------

class LimitFixture {
public:
    // Object items by (area, object id) in pointer order.
    static std::vector<std::pair<uint32_t, float>> Items(const std::vector<std::pair<uint32_t, uint32_t>>& keys) {
        std::vector<std::pair<uint32_t, float>> out;
        for (uint32_t n = 0; n < keys.size(); ++n) out.push_back({Key(keys[n].first, keys[n].second), float(n)});
        return out;
    }
};

TEST_P(SceneryLists, LimitLargeModelsKeepsLimitPlusOneAndSwapsTheRestForLaterSmallItems) {
    MakeList(16);
    // Area 0's threshold is 24: ids 30 large, 1 small. Eight large in front,
    // then small, large, small, small (the last is never a replacement).
    Place(LimitFixture::Items({{0, 30}, {0, 31}, {0, 32}, {0, 33}, {0, 34}, {0, 35}, {0, 36}, {0, 37},
                               {0, 1}, {0, 38}, {0, 2}, {0, 3}}));
    s.Put(kScenery + rec::kLastView, 0);
    s.Put(kScenery + rec::kModelsKept, 8);
    const PPCContext before = test_support::MakeContext();
    const PPCContext ctx = RunKeeping(kLimit, kScenery);
    std::vector<uint32_t> order;
    for (uint32_t p = 0; p < 12; ++p) order.push_back(ItemKey(ItemAt(p)) & 0xFFFF);
    EXPECT_EQ(order, (std::vector<uint32_t>{30, 31, 32, 33, 34, 35, 1, 2, 36, 38, 37, 3}));
    EXPECT_EQ(ctx.r3, kScenery + rec::kModels);
    // The thresholds below the caller's r1, the saved registers above them.
    const uint32_t r1 = static_cast<uint32_t>(before.r1);
    const uint32_t thresholds[] = {24, 11, 18, 9, 54};
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(s.Word(r1 - 80 + 4 * k), thresholds[k]);
    EXPECT_EQ(ctx.r1, before.r1);
}

TEST_P(SceneryLists, LimitLargeModelsTable) {
    const struct {
        const char* name;
        uint32_t last_view, cap;
        std::vector<std::pair<uint32_t, uint32_t>> keys;
        std::vector<uint32_t> order;  // object ids after
    } cases[] = {
        // Two views: up to eleven large kept, nothing moves.
        {"two views keep eleven", 1, 12,
         {{1, 11}, {1, 12}, {1, 13}, {1, 14}, {1, 15}, {1, 16}, {1, 17}, {1, 18}, {1, 19}, {1, 20}, {1, 21},
          {1, 22}, {1, 0}, {1, 1}},
         {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0, 22, 1}},
        // Area index 5 and above has no threshold: never large.
        {"area five is small", 0, 8,
         {{5, 60}, {5, 61}, {5, 62}, {5, 63}, {5, 64}, {5, 65}, {7, 66}, {0xFFFF, 67}, {0, 1}, {0, 2}},
         {60, 61, 62, 63, 64, 65, 66, 67, 1, 2}},
        // Only the last item is small: no replacement.
        {"the last item is never taken", 0, 7,
         {{4, 54}, {4, 55}, {4, 56}, {4, 57}, {4, 58}, {4, 59}, {4, 60}, {4, 61}, {4, 0}},
         {54, 55, 56, 57, 58, 59, 60, 61, 0}},
        // Thresholds per area: 3 (9) large at 9, 2 (18) small at 17.
        {"thresholds per area", 0, 7,
         {{3, 9}, {3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 14}, {3, 15}, {2, 17}, {2, 18}, {3, 8}},
         {9, 10, 11, 12, 13, 14, 17, 15, 18, 8}},
        {"cap 0 does nothing", 0, 0, {{0, 30}, {0, 31}, {0, 1}}, {30, 31, 1}},
        {"cap at the count does nothing", 0, 3, {{0, 30}, {0, 31}, {0, 1}}, {30, 31, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeList(16);
        Place(LimitFixture::Items(c.keys));
        s.Put(kScenery + rec::kLastView, c.last_view);
        s.Put(kScenery + rec::kModelsKept, c.cap);
        s.Run(kLimit, kScenery);
        std::vector<uint32_t> order;
        for (uint32_t p = 0; p < c.keys.size(); ++p) order.push_back(ItemKey(ItemAt(p)) & 0xFFFF);
        EXPECT_EQ(order, c.order);
    }
}

// --- The bindings ----------------------------------------------------------------

TEST_P(SceneryLists, BindResidentLooksOnlyPastTheBoundCountAndKeepsTheCatalogueObjects) {
    MakeList(8);
    Place({{Key(0, 1), 0}, {Key(0, 2), 0}, {Key(0, 3), 0}, {Key(0, 4), 0}, {Key(0, 5), 0}});
    for (uint32_t n = 0; n < 5; ++n) Catalogue(n, Key(0, n + 1), 100 + n);
    s.Put(List() + list::kBound, 2);
    s.Put(ItemAt(0) + item::kObject, 0x1234);  // items before +4 are not looked at
    const uint64_t queries = s.fakes.CallCount(kQueueCount);
    const PPCContext ctx = RunKeeping(kBindResident, kScenery, List());
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(s.fakes.CallCount(kQueueCount), queries + 1);  // read once for three acquisitions
    EXPECT_EQ(Bound(), 5u);
    EXPECT_EQ(s.Word(ItemAt(0) + item::kObject), 0x1234u);
    EXPECT_EQ(CatalogueObject(0), 0u);
    EXPECT_EQ(CatalogueObject(1), 0u);
    EXPECT_EQ(Loads(), 3u);
    for (uint32_t n = 2; n < 5; ++n) {
        const uint32_t object = CatalogueObject(n);
        ASSERT_NE(object, 0u);
        EXPECT_EQ(s.Word(ItemAt(n) + item::kObject), object);
        EXPECT_EQ(s.Word(object + cs::keys::kAreaModelKey), Key(0, n + 1));
        EXPECT_EQ(Flags(object) & po::kShown, 0u);
    }
    // The last acquisition is the one IsLoaded waits for.
    EXPECT_EQ(s.Word(kScenery + rec::kLastKind), kObjectKind);
    EXPECT_EQ(s.Word(kScenery + rec::kLastIndex), s.Word(CatalogueObject(4) + po::kIndex));
    // A second pass has nothing to do.
    EXPECT_EQ(s.Run(kBindResident, kScenery, List()).r3, 1u);
    EXPECT_EQ(Loads(), 3u);
}

TEST_P(SceneryLists, BindResidentDefersAcquisitionsFrom480QueuedAndBindsWhatIsResident) {
    MakeList(8);
    Place({{Key(0, 1), 0}, {Key(0, 2), 0}, {Key(0, 3), 0}});
    Catalogue(0, Key(0, 1), 100);
    Catalogue(1, Key(0, 2), 101, 0x4AEB0000u);  // already resident
    Catalogue(2, Key(0, 3), 102);
    SetQueue(480);
    EXPECT_EQ(s.Run(kBindResident, kScenery, List()).r3, 0u);
    EXPECT_EQ(Loads(), 0u);
    EXPECT_EQ(Bound(), 1u);
    EXPECT_EQ(s.Word(ItemAt(0) + item::kObject), 0u);
    EXPECT_EQ(s.Word(ItemAt(2) + item::kObject), 0u);
    // At 479 the pass goes on from the bound count: it looks at items 1 and
    // 2 again (the title counts bound items, not positions) and binds the
    // two it acquires; the first item is behind the count and stays without
    // an object, yet the counts agree and the list reports itself bound.
    SetQueue(479);
    EXPECT_EQ(s.Run(kBindResident, kScenery, List()).r3, 1u);
    EXPECT_EQ(Loads(), 1u);
    EXPECT_EQ(Bound(), 3u);
    EXPECT_EQ(s.Word(ItemAt(0) + item::kObject), 0u);
    EXPECT_NE(CatalogueObject(2), 0u);
    EXPECT_EQ(CatalogueObject(0), 0u);
    // A key without a catalogue entry never binds and never counts.
    MakeList(2);
    Place({{Key(9, 9), 0}});
    Catalogue(0, Key(9, 8), 100);
    SetQueue(0);
    EXPECT_EQ(s.Run(kBindResident, kScenery, List()).r3, 0u);
    EXPECT_EQ(Bound(), 0u);
    EXPECT_EQ(Loads(), 1u);
}

TEST_P(SceneryLists, BindStreamedDefersAcquisitionsFrom960QueuedAndBindsObjectsInUse) {
    MakeList(8);
    Place({{Key(1, 1), 0}, {Key(1, 2), 0}});
    SetQueue(959);
    const uint64_t queries = s.fakes.CallCount(kQueueCount);
    // The streamed binding leaves +4 alone: 0 against two items.
    EXPECT_EQ(RunKeeping(kBindStreamed, kScenery, List()).r3, 0u);
    EXPECT_EQ(s.fakes.CallCount(kQueueCount), queries + 1);
    EXPECT_EQ(Loads(), 2u);
    const uint32_t first = s.Word(ItemAt(0) + item::kObject);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(s.Word(first + cs::keys::kAreaModelKey), Key(1, 1));
    EXPECT_EQ(s.Word(kScenery + rec::kLastIndex), s.Word(s.Word(ItemAt(1) + item::kObject) + po::kIndex));
    // At 960: the two in use are found and bound again, the new key gets 0.
    Place({{Key(1, 2), 0}, {Key(1, 3), 0}, {Key(1, 1), 0}});
    s.Put(ItemAt(1) + item::kObject, 0xFFFF);
    SetQueue(960);
    EXPECT_EQ(s.Run(kBindStreamed, kScenery, List()).r3, 0u);
    EXPECT_EQ(Loads(), 2u);
    EXPECT_EQ(s.Word(ItemAt(2) + item::kObject), first);
    EXPECT_NE(s.Word(ItemAt(0) + item::kObject), 0u);
    EXPECT_EQ(s.Word(ItemAt(1) + item::kObject), 0u);
    EXPECT_EQ(Bound(), 0u);
}

TEST_P(SceneryLists, BindStreamedLeavesAnItemWithoutObjectWhenThePoolIsFull) {
    MakeList(kPoolObjects + 2);
    std::vector<std::pair<uint32_t, float>> keys;
    for (uint32_t n = 0; n < kPoolObjects + 1; ++n) keys.push_back({Key(2, n), 0});
    Place(keys);
    s.Run(kBindStreamed, kScenery, List());
    EXPECT_EQ(Loads(), kPoolObjects);
    EXPECT_EQ(s.Word(ItemAt(kPoolObjects) + item::kObject), 0u);
    EXPECT_EQ(f.FreeList(kObjectKind).size(), 0u);
}

// --- ReleaseUnused -------------------------------------------------------------

TEST_P(SceneryLists, ReleaseUnusedCountsDownTheObjectsThatLeftAndReleasesAtTheFourthPass) {
    MakeList(8);
    Place({{Key(3, 1), 0}, {Key(3, 2), 0}, {Key(3, 3), 0}});
    s.Run(kBindStreamed, kScenery, List());
    const uint32_t gone = s.Word(ItemAt(0) + item::kObject);
    const uint32_t shown = s.Word(ItemAt(1) + item::kObject);
    const uint32_t loading = s.Word(ItemAt(2) + item::kObject);
    MarkLoaded(gone);
    MarkLoaded(shown);
    s.Run(kClear, kScenery, List());
    const auto pass = [&] { return s.Run(kReleaseUnused, kScenery, List()); };
    const auto show = [&] { s.Put(shown + po::kFlags, Flags(shown) | po::kVisible); };
    // Pass 1: the gone object starts expiring at 2; the shown one is only
    // hidden; the loading one is hidden and left alone.
    show();
    EXPECT_EQ(RunKeeping(kReleaseUnused, kScenery, List()).r3, 0u);
    EXPECT_EQ(Flags(gone) & po::kExpiringInUse, po::kExpiringInUse);
    EXPECT_EQ(static_cast<int32_t>(s.Word(gone + po::kExpiry)), 2);
    EXPECT_EQ(Flags(shown) & (po::kVisible | po::kExpiring), 0u);
    EXPECT_EQ(Flags(loading) & po::kShown, 0u);
    // Passes 2 and 3 count down to 1 and 0; pass 4 releases it.
    for (int expected : {1, 0}) {
        show();
        pass();
        EXPECT_EQ(static_cast<int32_t>(s.Word(gone + po::kExpiry)), expected);
    }
    const uint32_t gone_index = s.Word(gone + po::kIndex);
    // The release resets the object through its class with Release's frame
    // below ReleaseUnused's: r1 - 224, back chain r1 - 112, and Release's
    // return address.
    constexpr uint32_t kResetFake = 0x82F10080u;  // a class method of the test's
    uint32_t reset_r1 = 0, reset_chain = 0, reset_lr = 0, reset_object = 0;
    s.FakeUnlisted(kResetFake, [&](PPCContext& ctx, uint8_t* base) {
        reset_r1 = static_cast<uint32_t>(ctx.r1);
        reset_chain = s.Word(reset_r1);
        reset_lr = static_cast<uint32_t>(ctx.lr);
        reset_object = static_cast<uint32_t>(ctx.r3);
        test_support::car_scene::FunctionTableEntry(cs::fn::kReset)(ctx, base);
    });
    f.UseClass(0, cs::fn::kAreaModelKey, kUnlisted, kResetFake);
    const uint32_t caller_r1 = static_cast<uint32_t>(test_support::MakeContext().r1);
    show();
    EXPECT_EQ(pass().r3, 0u);
    EXPECT_EQ(reset_object, gone);
    EXPECT_EQ(reset_r1, caller_r1 - 224);
    EXPECT_EQ(reset_chain, caller_r1 - 112);
    EXPECT_EQ(reset_lr, 0x820FC080u);
    const auto in_use = f.InUseList(kObjectKind);
    EXPECT_EQ(std::count(in_use.begin(), in_use.end(), gone_index), 0);
    EXPECT_EQ(f.FreeList(kObjectKind).front(), gone_index);
    EXPECT_EQ(in_use.size(), 2u);
    // The shown object was never expiring; the loading one is never released.
    EXPECT_EQ(Flags(shown) & po::kExpiring, 0u);
    for (int n = 0; n < 6; ++n) pass();
    EXPECT_EQ(f.InUseList(kObjectKind).size(), 1u);
    EXPECT_NE(Flags(loading) & po::kInUse, 0u);
}

TEST_P(SceneryLists, ReleaseUnusedRestartsTheCountdownAfterARebinding) {
    MakeList(4);
    Place({{Key(3, 7), 0}});
    s.Run(kBindStreamed, kScenery, List());
    const uint32_t object = s.Word(ItemAt(0) + item::kObject);
    MarkLoaded(object);
    s.Run(kClear, kScenery, List());
    const auto pass = [&] { s.Run(kReleaseUnused, kScenery, List()); };
    pass();
    pass();
    pass();  // countdown 0: the next pass would release it
    EXPECT_EQ(static_cast<int32_t>(s.Word(object + po::kExpiry)), 0);
    Place({{Key(3, 7), 0}});
    s.Run(kBindStreamed, kScenery, List());  // found and bound again: not expiring
    EXPECT_EQ(s.Word(ItemAt(0) + item::kObject), object);
    EXPECT_EQ(Flags(object) & po::kExpiring, 0u);
    EXPECT_EQ(Loads(), 1u);  // no reload
    s.Run(kClear, kScenery, List());
    pass();
    EXPECT_EQ(static_cast<int32_t>(s.Word(object + po::kExpiry)), 2);
    pass();
    pass();
    EXPECT_EQ(f.InUseList(kObjectKind).size(), 1u);
    pass();
    EXPECT_TRUE(f.InUseList(kObjectKind).empty());
}

// --- The top of the window -------------------------------------------------------

TEST_P(SceneryLists, ListsWhoseCatalogueEndsAt2To32AddSortAndBind) {
    constexpr uint32_t kCapacity = 4;
    // The catalogue's last word ends at 2^32.
    const uint32_t arrays = static_cast<uint32_t>((1ull << 32) - cat::kSize * kCapacity - item::kSize * kCapacity -
                                                  4 * kGuardWords - 4 * (kCapacity + kGuardWords));
    MakeList(kCapacity, kObjectKind, arrays);
    ASSERT_EQ(uint64_t{catalogue_} + cat::kSize * kCapacity, 1ull << 32);
    for (uint32_t n = 0; n < kCapacity; ++n) Add(6, 10 + n, 1, 40.0 - n);
    Add(6, 99, 1, 1.0);  // full
    EXPECT_EQ(Count(), kCapacity);
    EXPECT_EQ(ItemAt(kCapacity - 1), items_ + item::kSize * (kCapacity - 1));
    s.Run(kSort, kScenery, List(), 0, kCapacity - 1);
    EXPECT_EQ(ItemKey(ItemAt(0)), Key(6, 13));
    // Only the catalogue's last entry matches the nearest item's key.
    for (uint32_t n = 0; n < kCapacity; ++n) Catalogue(n, Key(7, n), 200 + n);
    Catalogue(kCapacity - 1, Key(6, 13), 300);
    EXPECT_EQ(s.Run(kBindResident, kScenery, List()).r3, 0u);
    EXPECT_EQ(Bound(), 1u);
    EXPECT_EQ(s.Word(ItemAt(0) + item::kObject), CatalogueObject(kCapacity - 1));
    EXPECT_NE(CatalogueObject(kCapacity - 1), 0u);
    ExpectGuards();
}

INSTANTIATE_TEST_SUITE_P(BothSets, SceneryLists, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
