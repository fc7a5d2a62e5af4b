// The shared title words: the scrambled set shows a copied constant (each
// course word's scrambled value differs from its plausible one and from every
// other's), the first sets' words keep their values, and the course's tables
// have the shapes their readers take.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <set>

#include "support/physics_fixture.h"
#include "support/title_constants.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ph = test_support::physics;
namespace w = ph::course_words;
using ph::ConstantSet;

TEST(TitleConstants, EachScrambledWordDiffersFromItsPlausibleOneAndFromEveryOther) {
    std::map<uint32_t, uint32_t> first_holder;  // scrambled value -> the word that holds it
    for (const ph::TitleWord& word : ph::TitleWords()) {
        if (!word.distinct) continue;
        EXPECT_NE(word.scrambled, word.plausible) << std::hex << word.address;
        const auto [at, added] = first_holder.emplace(word.scrambled, word.address);
        EXPECT_TRUE(added) << std::hex << "0x" << word.address << " shares 0x" << word.scrambled << " with 0x"
                           << at->second;
    }
}

TEST(TitleConstants, NoWordIsWrittenTwice) {
    std::set<uint32_t> seen;
    for (const ph::TitleWord& word : ph::TitleWords()) EXPECT_TRUE(seen.insert(word.address).second) << std::hex << word.address;
}

TEST(TitleConstants, TheFirstWordsKeepTheirValues) {
    test_support::GuestImage image;
    ph::WriteTitleConstants(image, ConstantSet::kPlausible);
    EXPECT_EQ(image.Read<float>(ph::kOneWord), 1.0f);
    EXPECT_EQ(image.Read<float>(ph::kZeroWord), 0.0f);
    EXPECT_EQ(ph::ReadVec4(image, ph::kAxisVector), (ph::Vec4{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(image.Read<float>(ph::kIdentity + 20), 1.0f);
    EXPECT_EQ(image.Read<float>(ph::kIdentity + 24), 0.0f);
    ph::WriteTitleConstants(image, ConstantSet::kScrambled);
    EXPECT_EQ(image.Read<float>(ph::kOneWord), 1.0625f);
    EXPECT_EQ(image.Read<float>(ph::kZeroWord), -0.03125f);
    EXPECT_EQ(ph::ReadWords4(image, ph::kZeroVector), (ph::Words4{0x3E000000u, 0xBD800000u, 0x3C800000u, 0x7F800001u}));
    EXPECT_EQ(ph::ReadVec4(image, ph::kAxisVector), (ph::Vec4{0.6f, 0.0f, -0.8f, 0.25f}));
    EXPECT_EQ(image.Read<float>(ph::kIdentity + 4), 0.015625f);
}

// The values the course's tests take as known (a test that needs another
// writes it itself).
TEST(TitleConstants, ThePlausibleCourseWordsAreTheOnesTheCourseTestsKnow) {
    test_support::GuestImage image;
    ph::WriteTitleConstants(image, ConstantSet::kPlausible);
    const std::pair<uint32_t, float> known[] = {
        {w::kHeightTolerance, 2.0f}, {w::kOutcodeMargin, 0.5f}, {w::kEdgeTolerance, 0.001f},
        {w::kCentroidAxisLimit, 64.0f}, {w::kCentroidLimitSquared, 4096.0f}, {w::kColourWeight, -1.0f},
        {w::kAveraging, 0.5f}, {w::kHeightLift, 0.0625f}, {w::kVerticalWindow, 3.0f},
        {w::kKindFourDrop, 0.25f}, {w::kColourScale, 1.0f / 256}, {w::kSlicePointD1, 0.5f},
        {w::kSlicePointD2, 1.5f}, {w::kSlicePointD3, 0.75f}, {w::kSlicePointD4, 2.0f},
        {w::kSlicePointD5, 3.0f}, {w::kSlicePointD6, 1.25f}};
    for (const auto& [address, value] : known) EXPECT_EQ(image.Read<float>(address), value) << std::hex << address;
    for (const auto& [k, offset] : {std::pair{0u, -1}, {1u, 1}, {2u, -2}, {3u, 2}})
        EXPECT_EQ(image.Read<int32_t>(w::kSliceOffsets + 4 * k), offset) << k;
}

TEST(TitleConstants, TheCornerOrderNamesEachCornerOnceAndScrambledNoneInItsPlace) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        test_support::GuestImage image;
        ph::WriteTitleConstants(image, set);
        std::set<uint8_t> corners;
        for (uint32_t i = 0; i < 8; ++i) {
            const uint8_t corner = image.Read<uint8_t>(w::kCornerOrder + i);
            corners.insert(corner);
            EXPECT_LT(corner, 8u);
            if (set == ConstantSet::kScrambled) {
                EXPECT_NE(corner, i);
            }
        }
        EXPECT_EQ(corners.size(), 8u);
    }
}

// Bit g of a mask selects road group g; the main road is every group but 7,
// 8 and 29. The plausible list selects only main-road groups and all of them;
// both lists end with a zero word.
TEST(TitleConstants, TheMainRoadMasksSelectMainRoadGroupsAndEndWithZero) {
    auto main_road = [](uint32_t g) { return g < 7 || (g >= 9 && g != 29); };
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        test_support::GuestImage image;
        ph::WriteTitleConstants(image, set);
        EXPECT_NE(image.Read<uint32_t>(w::kMainRoadMasks), 0u);
        EXPECT_NE(image.Read<uint32_t>(w::kMainRoadMasks + 4), 0u);
        EXPECT_EQ(image.Read<uint32_t>(w::kMainRoadMasks + 8), 0u);
    }
    test_support::GuestImage image;
    ph::WriteTitleConstants(image, ConstantSet::kPlausible);
    uint32_t selected = 0;
    for (uint32_t m = 0; m < 2; ++m) {
        const uint32_t mask = image.Read<uint32_t>(w::kMainRoadMasks + 4 * m);
        for (uint32_t g = 0; g < 32; ++g) {
            if (mask >> g & 1) {
                EXPECT_TRUE(main_road(g)) << "mask " << m << " group " << g;
            }
        }
        selected |= mask;
    }
    for (uint32_t g = 0; g < 32; ++g) EXPECT_EQ((selected >> g & 1) != 0, main_road(g)) << g;
}

TEST(TitleConstants, TheUpVectorAndTheNoGroundNormalPointUp) {
    test_support::GuestImage image;
    ph::WriteTitleConstants(image, ConstantSet::kPlausible);
    EXPECT_EQ(ph::ReadVec4(image, w::kUpVector), (ph::Vec4{0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ph::ReadVec4(image, w::kNoGroundNormal), (ph::Vec4{0.0f, 1.0f, 0.0f, 0.0f}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
