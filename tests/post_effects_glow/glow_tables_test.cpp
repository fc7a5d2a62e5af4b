// The glow's tables as the post-effects image holds them: every other glow
// test builds on them, so a table that gave no lines, or more than a StarDef
// holds, or the same entry for two kinds, would leave those tests empty.
#include <gtest/gtest.h>

#include <set>

#include "records/glow.h"
#include "support/post_effects_image.h"

namespace {

namespace pe = ::post_effects;
using namespace test_support::post_effects_image;
using test_support::GuestImage;

TEST(GlowTables, TheGlowsGlareNamesAStarWithinARecordsRoomAndUnlikeTheOthers) {
    const GuestImage image = MakeEffectsImage();
    const uint32_t glare = pe::glare::table::Entry(pe::glare::kGlowKind);
    const uint32_t index = image.Read<uint32_t>(glare + pe::glare::table::kStarIndex);
    ASSERT_EQ(index, kGlowStarIndex);
    const uint32_t star = pe::star::table::Entry(index);
    const uint32_t lines = image.Read<uint32_t>(star + pe::star::table::kLines);
    const uint32_t passes = image.Read<uint32_t>(star + pe::star::table::kPasses);
    EXPECT_GT(lines, 1u);
    EXPECT_LE(lines, pe::star::kMaxLines);
    EXPECT_GT(passes, 1u);
    EXPECT_LE(passes, pe::star::kMaxPasses);

    std::set<uint32_t> stars, counts;
    for (uint32_t kind = kFirstGlareKind; kind < kFirstGlareKind + kGlareKinds; ++kind)
        stars.insert(image.Read<uint32_t>(pe::glare::table::Entry(kind) + pe::glare::table::kStarIndex));
    EXPECT_EQ(stars.size(), kGlareKinds);
    for (uint32_t i = 0; i < kStarEntries; ++i)
        counts.insert(image.Read<uint32_t>(pe::star::table::Entry(i) + pe::star::table::kLines));
    EXPECT_EQ(counts.size(), kStarEntries);
}

TEST(GlowTables, TheGlowsClassTableHoldsEveryAccessorInTheTitlesOrder) {
    const GuestImage image = MakeEffectsImage();
    WriteGlowClassTable(image);
    const auto slot = [&](uint32_t n) { return image.Read<uint32_t>(pe::glow::kClassTable + 4 * n); };
    EXPECT_EQ(slot(0), 0x821379D8u);
    EXPECT_EQ(slot(1), 0x821389C8u);
    EXPECT_EQ(slot(2), 0x82136EF8u);   // +8436
    EXPECT_EQ(slot(6), 0x82136F18u);   // the strength
    EXPECT_EQ(slot(8), 0x82136F28u);   // the history weight
    EXPECT_EQ(slot(12), 0x82136F48u);  // +8476
    EXPECT_EQ(slot(13), 0x82136F50u);
    EXPECT_EQ(slot(23), 0x82136FA0u);
    EXPECT_EQ(slot(24), 0x82133878u);
}

}  // namespace
