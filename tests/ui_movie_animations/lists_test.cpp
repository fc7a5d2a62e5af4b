// The animation lists: the movie's empty state, appends and removals against
// the host model of the links after seeded sequences (free and used chains
// partitioning the 32 links), the copy of an entry at a position, and the
// full list's refusal with the words around the list untouched; lists in
// the scratch area and ending at the top of the 4 GiB window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "animation_fixture.h"
#include "list_model.h"
#include "qel_pch.h"
#include "support/ui_movie_file.h"

namespace ui_movie_animations_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kTopMovie = static_cast<uint32_t>(0x100000000ull - mv::kBytes);  // the record ends at 2^32
constexpr uint32_t kSource = test_support::kScratch + 0x10;

class Lists : public AnimationTest {
protected:
    // A list in its empty state, made by the movie's initialisation.
    uint32_t EmptyList(uint32_t movie, uint32_t which) {
        Run(&sub_8211A9E8, {movie});
        return movie + which;
    }
    std::array<uint32_t, 10> Entry(uint32_t tag) const {
        std::array<uint32_t, 10> e{};
        for (uint32_t k = 0; k < 10; ++k) e[k] = tag * 0x100u + k;
        return e;
    }
    // Insert through the translated function; the new entry's address.
    uint32_t Insert(uint32_t list, const std::array<uint32_t, 10>& e, int p) {
        WriteEntry(image_, kSource, e);
        return Run(&sub_8211B4D0, {list, kSource, static_cast<uint32_t>(p)});
    }
    std::array<uint32_t, 10> Get(uint32_t list, int p) {
        const uint32_t to = test_support::kScratch + 0x800;
        EXPECT_EQ(Run(&sub_8211B298, {to, list, static_cast<uint32_t>(p)}), to);
        return EntryWords(image_, to);
    }
};

TEST_P(Lists, TheInitialisationClearsTheRecordWordsAndEmptiesBothLists) {
    for (const uint32_t movie : {kMovie, kTopMovie}) {
        for (uint32_t a = 0; a < mv::kBytes; a += 4) SetWord(movie + a, 0xA5A50000u + a);
        Run(&sub_8211A9E8, {movie});
        for (uint32_t w = 0; w < 7; ++w) EXPECT_EQ(Word(movie + 4 * w), 0u) << w;
        EXPECT_EQ(Word(movie + mv::kLoaded), 0u);
        EXPECT_EQ(Word(movie + mv::kTextureSlots), 0xA5A50000u + mv::kTextureSlots);  // past the scenes: kept
        EXPECT_EQ(Word(movie + mv::kId), 0xA5A50000u + mv::kId);
        const ListModel empty;
        for (const uint32_t list : {movie + mv::kPlayList, movie + mv::kLoopList}) {
            EXPECT_TRUE(SameLinks(image_, list, empty)) << std::hex << list;
            EXPECT_EQ(image_.Read<uint16_t>(list + al::kCount + 2),  // the padding is not written
                      static_cast<uint16_t>(list + al::kCount - movie));
            const uint32_t entry = list + al::kEntries;  // entries are not cleared
            EXPECT_EQ(Word(entry), 0xA5A50000u + (entry - movie));
        }
    }
}

TEST_P(Lists, AppendsTakeSlotsInOrderAndARemovedLinkIsTakenFirst) {
    const uint32_t list = EmptyList(kMovie, mv::kPlayList);
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(Insert(list, Entry(k), k), list + al::kEntries + ae::kBytes * k) << k;
    }
    EXPECT_EQ(Half(list + al::kCount), 32);
    EXPECT_EQ(Half(list + al::kFreeHead), -1);
    Run(&sub_8211B080, {list, 0});
    EXPECT_EQ(Half(list + al::kFreeHead), 0);
    // Appended again, slot 0 lands at the end.
    EXPECT_EQ(Insert(list, Entry(40), 31), list + al::kEntries);
    EXPECT_EQ(Get(list, 31), Entry(40));
    EXPECT_EQ(Get(list, 0), Entry(1));
}

TEST_P(Lists, RemovingPositionTwoOfFiveKeepsTheOthersInOrder) {
    const uint32_t list = EmptyList(kMovie, mv::kLoopList);
    for (int k = 0; k < 5; ++k) Insert(list, Entry(k), k);
    const std::array<uint32_t, 10> kept = EntryWords(image_, list + al::kEntries + 2 * ae::kBytes);
    Run(&sub_8211B080, {list, 2});
    EXPECT_EQ(Half(list + al::kCount), 4);
    const int want[4] = {0, 1, 3, 4};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Get(list, p), Entry(want[p])) << p;
    EXPECT_EQ(EntryWords(image_, list + al::kEntries + 2 * ae::kBytes), kept);  // the bytes stay
    EXPECT_EQ(Half(list + al::kFreeHead), 2);
}

// Seeded sequences of inserts at any position up to the count and removals
// below it, checked against the model after every step; the free and used
// chains partition the 32 links at the end.
struct Sequence {
    uint32_t seed;
    uint32_t movie;
    uint32_t list;
};

TEST_P(Lists, SeededSequencesMatchTheModel) {
    const Sequence cases[] = {
        {1, kMovie, mv::kPlayList},
        {7, kMovie, mv::kLoopList},
        {1234, kTopMovie, mv::kLoopList},  // a record that ends at 2^32
        {99, kTopMovie, mv::kPlayList},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.seed);
        const uint32_t list = EmptyList(c.movie, c.list);
        ListModel model;
        std::mt19937 rng(c.seed);
        for (int step = 0; step < 400; ++step) {
            const bool insert = model.count == 0 || (model.count < 32 && rng() % 100 < 55);
            if (insert) {
                const int p = static_cast<int>(rng() % (model.count + 1));
                const auto e = Entry(static_cast<uint32_t>(step));
                const int slot = model.Insert(p, e);
                ASSERT_EQ(Insert(list, e, p), list + al::kEntries + ae::kBytes * slot) << step;
            } else {
                const int p = static_cast<int>(rng() % model.count);
                model.Remove(p);
                Run(&sub_8211B080, {list, static_cast<uint32_t>(p)});
            }
            ASSERT_TRUE(SameLinks(image_, list, model)) << step;
        }
        for (int p = 0; p < model.count; ++p) EXPECT_EQ(Get(list, p), model.At(p)) << p;
        std::vector<int> seen;
        for (int link = Half(list + al::kUsedHead); link >= 0 && seen.size() <= 32; link = Half(list + 4 * link)) {
            seen.push_back(link);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), model.count);
        for (int link = Half(list + al::kFreeHead); link >= 0 && seen.size() <= 33; link = Half(list + 4 * link)) {
            seen.push_back(link);
        }
        std::sort(seen.begin(), seen.end());
        std::vector<int> all(32);
        for (int k = 0; k < 32; ++k) all[k] = k;
        EXPECT_EQ(seen, all);
    }
}

TEST_P(Lists, AFullListRefusesTheThirtyThirdEntryAndLeavesItsNeighbours) {
    // A list of its own with canaries in the four bytes in front and behind.
    const uint32_t list = test_support::kScratch + 0x200004;
    SetWord(list - 4, 0xC0C0C0C0u);
    SetWord(list + al::kBytes, 0xD0D0D0D0u);
    ListModel model;
    for (uint32_t n = 0; n < 34; ++n) {
        image_.Write<uint16_t>(list + 4 * n, static_cast<uint16_t>(model.next[n]));
        image_.Write<uint16_t>(list + 4 * n + 2, static_cast<uint16_t>(model.slot[n]));
    }
    image_.Write<uint16_t>(list + al::kCount, 0);
    for (int k = 0; k < 32; ++k) model.Insert(k, Entry(k)), Insert(list, Entry(k), k);
    ASSERT_TRUE(SameLinks(image_, list, model));
    const std::vector<uint8_t> before = test_support::ui_movie::Take(image_, list - 4, al::kBytes + 8);
    EXPECT_EQ(Insert(list, Entry(99), 32), 0u);
    EXPECT_EQ(test_support::ui_movie::Take(image_, list - 4, al::kBytes + 8), before);
    Run(&sub_8211B230, {list, 32});  // the link step alone does nothing either
    EXPECT_EQ(test_support::ui_movie::Take(image_, list - 4, al::kBytes + 8), before);
    EXPECT_EQ(Word(list - 4), 0xC0C0C0C0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Lists, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_animations_test
