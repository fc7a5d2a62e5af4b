// The constructor's words over a record full of a pattern, the render
// targets it publishes from the render context's frame, and the call sites
// of every function inside its caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "setup_fixture.h"
#include "support/overlay_image.h"

namespace car_overlays_setup_test {
namespace {

namespace oi = test_support::overlay_image;

using Construction = SetupTest;

// Fills the record with a known pattern, constructs over it and compares the whole record, so both
// a missing write and an extra one fail.
TEST_P(Construction, WritesItsFirstWordsAndLeavesTheRestOfTheRecord) {
    // The pattern is worked out from the address, so the untouched words can be computed again
    // below without saving a copy.
    for (uint32_t at = 0; at < co::kSize; at += 4) image_.Write<uint32_t>(kObject + at, oi::PatternWord(kObject + at));
    const PPCContext ctx = Run(&sub_82123350, kObject);
    // The constructor hands its object back in r3.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kObject);

    // What the constructor gives each word it writes (the title's list).
    std::map<uint32_t, uint32_t> written = {
        {co::kTable, co::kClassTable}, {co::kTextureTable, 0}, {co::kPackage, 0}, {co::kTexturesLoaded, 0},
        {co::kParameters, 0},          {co::kWord720, 0},      {co::kRecordedMode, 6},
        {co::kPositions + 12, K(su::kOneWord)}, {co::kPositions + 28, K(su::kOneWord)},
        {co::kThirdPosition + 0, K(su::kZeroWord)}, {co::kThirdPosition + 4, K(su::kZeroWord)},
        {co::kThirdPosition + 8, K(su::kZeroWord)}, {co::kThirdPosition + 12, K(su::kOneWord)},
    };
    // These 25 words run from +0 to +96 after the start of the views, all expected to be cleared.
    for (uint32_t n = 0; n < 25; ++n) written[co::kViews + 4 * n] = 0;
    // Offsets go up in fours to the record's size. An expected word at an unaligned offset or
    // beyond the size would never be compared.
    for (uint32_t at = 0; at < co::kSize; at += 4) {
        const auto it = written.find(at);
        // An offset missing from the map must still hold its pattern.
        const uint32_t expected = it != written.end() ? it->second : oi::PatternWord(kObject + at);
        EXPECT_EQ(Word(kObject + at), expected) << "word +" << at;
    }
}

TEST_P(Construction, PublishesTheFramesListAndQueueAsTheOverlaysRenderTargets) {
    // Both target words start with a value that is neither expected result, so the checks below
    // cannot pass on leftovers from the image.
    image_.Write<uint32_t>(overlay_sprites::world_sprites::targets::kQueue, 0x0F0F0F0Fu);
    image_.Write<uint32_t>(overlay_sprites::world_sprites::targets::kList, 0x0F0F0F0Fu);
    Run(&sub_82123350, kObject);
    EXPECT_EQ(Word(overlay_sprites::world_sprites::targets::kQueue), kQueue);
    EXPECT_EQ(Word(overlay_sprites::world_sprites::targets::kList), kList);

    // The frame asked twice (first for the list, then for the queue), each
    // time of the render context.
    const auto frames = fakes_.CallsTo(kFrameFake);
    // The counts are asserted rather than expected because the lines after them index into the
    // vectors.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(frames[0].at_entry.r3), kRenderContext);
    // The return addresses tell the two requests for the frame apart and so fix their order.
    EXPECT_EQ(static_cast<uint32_t>(frames[0].at_entry.lr), su::sites::kConstructFrameForList);
    EXPECT_EQ(static_cast<uint32_t>(frames[1].at_entry.lr), su::sites::kConstructFrameForQueue);
    const auto lists = fakes_.CallsTo(kListFake);
    const auto queues = fakes_.CallsTo(kQueueFake);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(queues.size(), 1u);
    // The list and the queue must each be asked of the frame that the frame fake answered, which
    // shows that the result is passed on.
    EXPECT_EQ(static_cast<uint32_t>(lists[0].at_entry.r3), kFrame);
    EXPECT_EQ(static_cast<uint32_t>(queues[0].at_entry.r3), kFrame);
    EXPECT_EQ(static_cast<uint32_t>(lists[0].at_entry.lr), su::sites::kConstructList);
    EXPECT_EQ(static_cast<uint32_t>(queues[0].at_entry.lr), su::sites::kConstructQueue);
}

INSTANTIATE_TEST_SUITE_P(Sets, Construction, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

// The name is a bare pointer used long after the case list is built, so it must point to a string
// that lives for the whole program, such as a literal.
struct SiteCase {
    const char* name;
    uint32_t site;
    su::Range range;
};

// Needs no guest image: the cases only compare constants with each other.
class CallSites : public testing::TestWithParam<SiteCase> {};

TEST_P(CallSites, EachReturnAddressLiesInsideItsCaller) {
    const SiteCase& c = GetParam();
    // A return address is that of the instruction after the call. Instructions take 4 bytes, so it
    // lies at least 4 past the caller's start and is a multiple of 4. For a range from 0x1000 to
    // 0x1040, the accepted values run from 0x1004 to 0x103C.
    EXPECT_GT(c.site, c.range.begin) << c.name;
    EXPECT_LT(c.site, c.range.end) << c.name;
    EXPECT_EQ(c.site % 4, 0u) << c.name;
}

std::vector<SiteCase> Sites() {
    namespace s = su::sites;
    // Each site is paired with the range of the function that makes the call, not of the one being
    // called.
    std::vector<SiteCase> cases = {
        {"ConstructOverlay", s::kConstructOverlay, su::kConstructRange},
        {"ConstructClearViews", s::kConstructClearViews, su::kConstructRange},
        {"ConstructTargets", s::kConstructTargets, su::kConstructRange},
        {"TexturesNew", s::kTexturesNew, su::kOnTexturesLoadedRange},
        {"TexturesFree", s::kTexturesFree, su::kOnTexturesLoadedRange},
        {"InitReleaseDestroy", s::kInitReleaseDestroy, su::kInitRange},
        {"InitBindModel", s::kInitBindModel, su::kInitRange},
        {"LoadSize", s::kLoadSize, su::kLoadTexturesRange},
        {"LoadRequest", s::kLoadRequest, su::kLoadTexturesRange},
        {"ReleaseTable", s::kReleaseTable, su::kReleaseTexturesRange},
        {"ReleaseHolder", s::kReleaseHolder, su::kReleaseTexturesRange},
        {"ReleaseDestroy", s::kReleaseDestroy, su::kReleaseChildrenRange},
        {"ReleaseTextures", s::kReleaseTextures, su::kReleaseChildrenRange},
        {"DestructRelease", s::kDestructRelease, su::kDestructRange},
        {"DestructFree", s::kDestructFree, su::kDestructRange},
    };
    // Indexed by family number below, so the names must stay in family order and there must be one
    // for each family; a shorter list would be read past its end.
    static const char* kFamilies[] = {"Trail", "Smoke", "LightSprite", "Sparks", "ParticlesB", "ModelSprite", "Marker",
                                      "ParticlesC"};
    for (uint32_t f = 0; f < co::kFamilies; ++f) {
        // Each family adds two cases under the same name, one for the allocation and one for the
        // textures.
        cases.push_back({kFamilies[f], s::Create(f, s::kCreateAlloc), su::kCreateRange});
        cases.push_back({kFamilies[f], s::Create(f, s::kCreateTextures), su::kCreateRange});
    }
    return cases;
}

// Test names within a suite must be unique, so the case's index is appended: the first family's
// two cases become Trail15 and Trail16 after the 15 fixed ones.
INSTANTIATE_TEST_SUITE_P(Functions, CallSites, testing::ValuesIn(Sites()),
                         [](const auto& info) { return std::string(info.param.name) + std::to_string(info.index); });

}  // namespace
}  // namespace car_overlays_setup_test
