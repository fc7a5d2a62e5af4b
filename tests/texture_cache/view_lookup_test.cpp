// The draws' texture lookups over a made-up device: what is not a texture or
// not supported gives no view and is counted with its first example; one
// texture serves every swizzle with a view each; a declared view type that
// the texture is not gives nothing; remembered answers hold until the
// generation moves; and a first upload that does not fit waits for a frame
// with room.
#include <gtest/gtest.h>

#include "graphics/texture_cache/binding_table.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "texture_cache/cache_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using native::Hide;
using texture_test::CacheFixture;
using texture_test::FetchPlan;
using texture_test::MakeFetch;
using texture_test::Rgba8At;

class ViewLookupTest : public CacheFixture {};

// Each plan is looked up once in a fresh cache, so the count is one and the recorded example is
// the plan's own.
struct UnsupportedCase {
    const char* name;
    FetchPlan plan;
    uint32_t example;  // format << 8 | dimension, all ones when none is recorded
};

class UnsupportedLookupTest : public CacheFixture, public testing::WithParamInterface<UnsupportedCase> {};

TEST_P(UnsupportedLookupTest, GivesNoViewAndCountsIt) {
    EXPECT_EQ(View(MakeFetch(GetParam().plan)), VK_NULL_HANDLE);
    // Taken once and kept, because TakeStats resets these counts: a second call would find no
    // unsupported lookup.
    const native::TextureCacheStats stats = cache_.TakeStats();
    EXPECT_EQ(stats.unsupported, 1u);
    EXPECT_EQ(stats.first_unsupported, GetParam().example);
    EXPECT_TRUE(fake_.images.empty()) << "nothing is made";
}

// A 16 x 16 texture that is valid unless an argument spoils it. Type 2 marks a fetch constant as a
// texture, so another type makes it something else.
FetchPlan Plan(uint32_t format, uint32_t dimension, uint32_t type = 2) {
    FetchPlan s;
    s.format = format;
    s.width = s.height = 16;
    s.base = 0x200000;
    s.dimension = dimension;
    s.type = type;
    return s;
}

// Takes the plan by value and returns the changed copy, so it can wrap Plan inside the table of
// cases.
FetchPlan Sides(FetchPlan s, uint32_t width, uint32_t height) {
    s.width = width;
    s.height = height;
    return s;
}

// Format 7 with dimension 2 is recorded as 0x702, and format 41 with dimension 1 as 0x2901. A
// constant that is not a texture has no format to report, so its example stays all ones. The cubes
// are wrong in both directions, wider than tall and taller than wide.
INSTANTIATE_TEST_SUITE_P(Cases, UnsupportedLookupTest,
                         testing::Values(UnsupportedCase{"AConstantThatIsNotATexture", Plan(6, 1, 3), 0xFFFFFFFFu},
                                         UnsupportedCase{"DimensionZero", Plan(6, 0), 6u << 8 | 0},
                                         UnsupportedCase{"AThreeDimensionalTexture", Plan(7, 2), 7u << 8 | 2},
                                         UnsupportedCase{"AFormatWithoutAVulkanForm", Plan(41, 1), 41u << 8 | 1},
                                         UnsupportedCase{"ACubeOfUnequalSides", Sides(Plan(6, 3), 16, 8), 6u << 8 | 3},
                                         UnsupportedCase{"ACubeTallerThanWide", Sides(Plan(6, 3), 4, 32),
                                                         6u << 8 | 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewLookupTest, TwoSwizzlesOfOneTextureShareItsImageWithAViewEach) {
    native::TextureFetch red = Rgba8At(0x100000);
    native::TextureFetch blue = red;
    // Four selectors of three bits each start at bit 1: 0 to 3 choose a channel, 4 gives zero and
    // 5 gives one. Here 5u << 9 puts one in alpha, so the word gains 0x1400. The OR works only
    // while those bits are still clear.
    red[3] |= (0u | 0u << 3 | 0u << 6 | 5u << 9) << 1;              // x x x 1
    // The selectors 2, 4, 1, 3 pack to 0x662, which is 0xCC4 after the shift. Bit 19 changes the
    // filter, which belongs to the sampler, so it must not lead to a second texture.
    blue[3] |= (2u | 4u << 3 | 1u << 6 | 3u << 9) << 1 | 1u << 19;  // z 0 y w, another filter
    const VkImageView a = View(red);
    const VkImageView b = View(blue);
    ASSERT_NE(a, VK_NULL_HANDLE);
    ASSERT_NE(b, VK_NULL_HANDLE);
    EXPECT_NE(a, b);
    EXPECT_EQ(fake_.images.size(), 1u);
    EXPECT_EQ(state().textures.size(), 1u);
    ASSERT_EQ(fake_.views.size(), 2u);
    EXPECT_EQ(fake_.views[0].components.r, VK_COMPONENT_SWIZZLE_R);
    EXPECT_EQ(fake_.views[0].components.a, VK_COMPONENT_SWIZZLE_ONE);
    EXPECT_EQ(fake_.views[1].components.r, VK_COMPONENT_SWIZZLE_B);
    EXPECT_EQ(fake_.views[1].components.g, VK_COMPONENT_SWIZZLE_ZERO);
    EXPECT_EQ(fake_.views[1].components.b, VK_COMPONENT_SWIZZLE_G);
    EXPECT_EQ(fake_.views[1].components.a, VK_COMPONENT_SWIZZLE_A);
    EXPECT_EQ(fake_.views[1].viewType, VK_IMAGE_VIEW_TYPE_2D_ARRAY);
    // Looked up from another slot, so the answer cannot come from what the earlier slot
    // remembered.
    EXPECT_EQ(View(red, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 3), a) << "the same swizzle again is the same view";
    EXPECT_EQ(fake_.views.size(), 2u);
}

TEST_F(ViewLookupTest, ASelectorPastTheFormatsChannelsReadsItsLastChannel) {
    FetchPlan plan;
    plan.format = 10;  // two channels
    plan.width = plan.height = 8;
    plan.base = 0x180000;
    native::TextureFetch fetch = MakeFetch(plan);
    // The selectors are 3, 2, 1, 0. With two channels the last is 1, so 3 and 2 both become 1,
    // green, while 1 and 0 stand as they are.
    fetch[3] |= (3u | 2u << 3 | 1u << 6 | 0u << 9) << 1;
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    ASSERT_EQ(fake_.views.size(), 1u);
    EXPECT_EQ(fake_.views[0].components.r, VK_COMPONENT_SWIZZLE_G);
    EXPECT_EQ(fake_.views[0].components.g, VK_COMPONENT_SWIZZLE_G);
    EXPECT_EQ(fake_.views[0].components.b, VK_COMPONENT_SWIZZLE_G);
    EXPECT_EQ(fake_.views[0].components.a, VK_COMPONENT_SWIZZLE_R);
}

TEST_F(ViewLookupTest, ACubeDeclaredForATwoDimensionalTextureGivesNothingAndRecordsTheExample) {
    // The sides differ from each other and from the other tests' sizes, so the width and height
    // recorded below can be told apart.
    EXPECT_EQ(View(Rgba8At(0x100000, 48, 20), VK_IMAGE_VIEW_TYPE_CUBE), VK_NULL_HANDLE);
    const native::TextureCacheStats stats = cache_.TakeStats();
    EXPECT_EQ(stats.other_dimension, 1u);
    // The declared view type, the format and the texture's own dimension, packed:
    // VK_IMAGE_VIEW_TYPE_CUBE is 3, so the value is 0x30601.
    EXPECT_EQ(stats.first_other_dimension, 3u << 16 | 6u << 8 | 1u);
    EXPECT_EQ(stats.other_dimension_width, 48u);
    EXPECT_EQ(stats.other_dimension_height, 20u);
    EXPECT_EQ(stats.loaded, 0u) << "a texture not sampled is not uploaded";
}

TEST_F(ViewLookupTest, ACubeTextureHasACubeView) {
    FetchPlan plan;
    plan.format = 6;
    plan.width = plan.height = 16;
    plan.base = 0x300000;
    plan.dimension = 3;
    ASSERT_NE(View(MakeFetch(plan), VK_IMAGE_VIEW_TYPE_CUBE), VK_NULL_HANDLE);
    ASSERT_EQ(fake_.views.size(), 1u);
    EXPECT_EQ(fake_.views[0].viewType, VK_IMAGE_VIEW_TYPE_CUBE);
    EXPECT_EQ(fake_.views[0].subresourceRange.layerCount, 6u);
    // Vulkan allows a cube view only on an image created with this flag, so it must be decided
    // when the image is made, before a view is asked for.
    EXPECT_EQ(fake_.images[0].flags & VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT);
}

// A cube-compatible image must be square: a cube fetch constant of 16 x 8 is
// refused with a line (for the first few such lookups) instead of making an
// image the device does not allow.
TEST_F(ViewLookupTest, ACubeOfUnequalSidesIsRefusedWithALine) {
    FetchPlan plan;
    plan.format = 6;
    plan.width = 16;
    plan.height = 8;
    plan.base = 0x300000;
    plan.dimension = 3;
    test_support::LogFileCapture log;
    // A null answer is not remembered, so all ten lookups reach the check. Eight write a line, the
    // ninth writes the closing line and the tenth is only counted.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(View(MakeFetch(plan), VK_IMAGE_VIEW_TYPE_CUBE), VK_NULL_HANDLE);
    EXPECT_TRUE(fake_.images.empty());
    EXPECT_EQ(cache_.TakeStats().unsupported, 10u);
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "native renderer: cube texture at 00300000 is 16x8; a cube's faces "
                                              "must be square, so it is not drawn"),
              8u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "native renderer: further cube textures of unequal sides are counted "
                                              "as unsupported without a line"),
              1u);
}

// Textures against the device's largest images.
struct TextureSizeCase {
    const char* name;
    uint32_t width, height, dimension;  // dimension 3: a cube
    uint32_t most_2d, most_cube;
    // Only the start is matched, so a case can stop early; the first one gives the whole line, up
    // to its newline.
    const char* refused;  // the line's start after "texture ", or null when made
};
// GoogleTest finds this by argument lookup when it prints a parameter. Without it the struct would
// be shown as raw bytes, pointers included.
void PrintTo(const TextureSizeCase& c, std::ostream* out) { *out << c.name; }

class TextureSizeTest : public CacheFixture, public testing::WithParamInterface<TextureSizeCase> {};

TEST_P(TextureSizeTest, IsRefusedWithALineWhenTheDeviceCannotMakeIt) {
    const TextureSizeCase& c = GetParam();
    // The limits are changed after the cache is set up and before the lookup, which compares the
    // texture with them at that moment.
    state().context.max_image_dimension_2d = c.most_2d;
    state().context.max_image_dimension_cube = c.most_cube;
    FetchPlan plan;
    plan.format = 6;
    plan.width = c.width;
    plan.height = c.height;
    plan.base = 0x300000;
    plan.dimension = c.dimension;
    // The declared type has to agree with the texture's dimension, or the lookup would give null
    // for that reason and not for the size.
    const VkImageViewType type = c.dimension == 3 ? VK_IMAGE_VIEW_TYPE_CUBE : VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    test_support::LogFileCapture log;
    const VkImageView view = View(MakeFetch(plan), type);
    if (c.refused == nullptr) {
        EXPECT_NE(view, VK_NULL_HANDLE);
        EXPECT_EQ(fake_.images.size(), 1u);
        return;
    }
    EXPECT_EQ(view, VK_NULL_HANDLE);
    EXPECT_TRUE(fake_.images.empty()) << "the device is never asked for it";
    EXPECT_EQ(test_support::Occurrences(log.Text(), std::string("native renderer: texture ") + c.refused), 1u)
        << log.Text();
}

// The format in the line is Vulkan's number, 37 for VK_FORMAT_R8G8B8A8_UNORM, and not the guest's
// 6. A side equal to the limit is allowed. The last case has a 2D limit of 8 and still makes a 16
// x 16 cube, so cubes are held to the cube limit alone.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TextureSizeTest,
    testing::Values(
        TextureSizeCase{"AWidthPastTheLimit", 8192, 64, 1, 4096, 4096,
                        "8192x64, 1 layers, format 37: the device's 2D images are at most 4096x4096, 256 layers\n"},
        TextureSizeCase{"AHeightPastTheLimit", 64, 8192, 1, 4096, 4096, "64x8192, 1 layers"},
        TextureSizeCase{"BothSidesAtTheLimit", 4096, 4096, 1, 4096, 4096, nullptr},
        TextureSizeCase{"ACubePastTheCubeLimit", 16, 16, 3, 4096, 8,
                        "16x16, 6 layers, format 37: the device's cube images are at most 8x8"},
        TextureSizeCase{"ACubeAtTheCubeLimit", 16, 16, 3, 8, 16, nullptr}),
    [](const testing::TestParamInfo<TextureSizeCase>& info) { return std::string(info.param.name); });

TEST_F(ViewLookupTest, RefusedSizesAreLoggedFromAnAllowance) {
    state().context.max_image_dimension_2d = 32;
    // Two lines for three refusals. The addresses differ, so these are three textures, and the
    // third must leave the allowance at zero instead of wrapping below it.
    state().oversize_lines_left = 2;
    test_support::LogFileCapture log;
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(View(Rgba8At(0x300000 + i * 0x10000, 64, 64)), VK_NULL_HANDLE);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "the device's 2D images are at most 32x32"), 2u);
    EXPECT_EQ(state().oversize_lines_left, 0u);
}

// A hide mode changed behind the cache's back leaves remembered answers in
// place; the same change through the setter moves the generation, and the
// next lookup sees it.
TEST_F(ViewLookupTest, RememberedAnswersHoldUntilTheGenerationMoves) {
    const native::TextureFetch fetch = Rgba8At(0x100000);
    const VkImageView view = View(fetch, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 5);
    ASSERT_NE(view, VK_NULL_HANDLE);
    // Written straight to the field, so no generation moves and the answers remembered below stay
    // valid, although this mode would hide the texture.
    cache_.hide = Hide::kTextures;
    EXPECT_EQ(View(fetch, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 5), view) << "the slot's last answer";
    // Slot 6 has not been asked before, so its own last answer cannot serve and the lookup falls
    // through to the table shared by the slots.
    EXPECT_EQ(View(fetch, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 6), view) << "the binding table's answer";
    // Even the first lookup, which made the texture, is not counted: the counter is for lookups
    // whose answer is not kept.
    EXPECT_EQ(cache_.uncached_lookups, 0u);
    cache_.hide = Hide::kNothing;
    // The fetch constant has format 6, so this hides it, and through the setter the change takes
    // effect at the next lookup.
    cache_.set_hide(Hide::kFormat, 6);
    EXPECT_EQ(View(fetch, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 5), VK_NULL_HANDLE);
    EXPECT_EQ(cache_.uncached_lookups, 1u) << "a null answer is not remembered";
    cache_.set_hide(Hide::kFormat, 7);
    // Hiding did not drop the texture: once another format is hidden instead, the same view comes
    // back.
    EXPECT_EQ(View(fetch, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 5), view);
}

TEST_F(ViewLookupTest, WithVerifyTexturesOnTheBindingTablesAreNeverUsed) {
    cache_.set_verify_textures(true);
    const native::TextureFetch fetch = Rgba8At(0x100000);
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    EXPECT_EQ(cache_.uncached_lookups, 2u);
    // The table is not merely skipped when reading: nothing was stored in it either. Verifying has
    // to reach the texture at each lookup, which a remembered answer would prevent.
    EXPECT_EQ(state().view_bindings.used(), 0u);
}

TEST_F(ViewLookupTest, WithCachedBindingsOffEveryLookupIsUncached) {
    const native::TextureFetch fetch = Rgba8At(0x100000);
    // This switch is a plain field and not a setter. It is changed before the first lookup, so
    // there are no earlier answers that could still be in use.
    cache_.cache_bindings = false;
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    EXPECT_EQ(cache_.uncached_lookups, 1u);
    EXPECT_EQ(state().view_bindings.used(), 0u);
}

// Unchanged guest bytes found changed by the verification hash are counted
// with the texture's address and reloaded.
TEST_F(ViewLookupTest, VerifyingFindsAChangeNoWriteWasRecordedForAndReloads) {
    cache_.set_verify_textures(true);
    const native::TextureFetch fetch = Rgba8At(0x140000);
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    // Frames pass with the bytes unchanged, to show that a matching hash counts nothing and causes
    // no reload.
    NextFrame();
    NextFrame();
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    EXPECT_EQ(cache_.TakeStats().unrecorded_changes, 0u);
    // Lands 0x10 bytes into the texture at 0x140000, seen through the guest address 0xA0140010. No
    // write is recorded for it, so only the hash can find it.
    guest_.Write<uint32_t>(0xA0140010, 0x12345678);  // not through memcpy
    NextFrame();
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    const native::TextureCacheStats stats = cache_.TakeStats();
    EXPECT_EQ(stats.unrecorded_changes, 1u);
    EXPECT_EQ(stats.first_unrecorded_address, 0x140000u);
    // Counts the three NextFrame calls since the texture was loaded, and not the single one since
    // the last lookup that found it unchanged.
    EXPECT_EQ(stats.first_unrecorded_frames, 3u);
    EXPECT_EQ(stats.reloaded, 1u);
}

TEST_F(ViewLookupTest, AFirstUploadThatDoesNotFitWaitsForAFrameWithRoom) {
    const native::TextureFetch fetch = Rgba8At(0x100000);
    // Leaves 256 bytes, too few for this texture. The image is still made; only its upload has to
    // wait.
    state().staging_used = native::kStagingBytes - 256;  // the frame's staging all but full
    EXPECT_EQ(View(fetch), VK_NULL_HANDLE);
    // The null must not be remembered, or the lookup in the next frame would get it again and
    // never try the upload.
    EXPECT_EQ(cache_.uncached_lookups, 1u);
    NextFrame();
    EXPECT_NE(View(fetch), VK_NULL_HANDLE);
    const native::TextureCacheStats stats = cache_.TakeStats();
    EXPECT_EQ(stats.deferred, 1u);
    EXPECT_EQ(stats.loaded, 1u);
    EXPECT_EQ(fake_.images.size(), 1u) << "made once";
}

TEST_F(ViewLookupTest, TakingTheStatisticsKeepsTheTotalsMadeAndResetsTheRest) {
    ASSERT_NE(View(Rgba8At(0x100000)), VK_NULL_HANDLE);
    EXPECT_EQ(View(Rgba8At(0x200000), VK_IMAGE_VIEW_TYPE_CUBE), VK_NULL_HANDLE);
    const native::TextureCacheStats first = cache_.TakeStats();
    // The refused cube lookup also made its texture, so two are made while only the sampled one is
    // loaded.
    EXPECT_EQ(first.textures_made, 2u);
    EXPECT_EQ(first.loaded, 1u);
    const native::TextureCacheStats second = cache_.TakeStats();
    // The number made is a running total and survives being taken; the other figures checked here
    // start again, and the example goes back to all ones.
    EXPECT_EQ(second.textures_made, 2u);
    EXPECT_EQ(second.loaded, 0u);
    EXPECT_EQ(second.other_dimension, 0u);
    EXPECT_EQ(second.first_other_dimension, 0xFFFFFFFFu);
    // These events are counted apart from the statistics, so the two TakeStats calls above did not
    // clear them. Taking them does.
    EXPECT_EQ(cache_.TakeGenerationEvents().made, 2u);
    EXPECT_EQ(cache_.TakeGenerationEvents().made, 0u);
}

TEST_F(ViewLookupTest, SamplerAnswersAreRememberedUntilBaseLevelOnlyChanges) {
    FetchPlan plan;
    plan.width = plan.height = 64;
    plan.base = 0x100000;
    // Levels up to 6 give the sampler a range of levels, so that keeping to the base level makes a
    // real difference below.
    plan.highest = 6;
    const native::TextureFetch fetch = MakeFetch(plan);
    native::SamplerOverrides overrides;
    overrides.slot = 4;
    const VkSampler first = cache_.GetSampler(fetch, overrides);
    ASSERT_NE(first, VK_NULL_HANDLE);
    overrides.slot = 36;  // the same slot cache entry
    EXPECT_EQ(cache_.GetSampler(fetch, overrides), first);
    // Slot 9 has no last answer of its own, so this one comes from the sampler table. The slot
    // cannot be part of that table's key.
    overrides.slot = 9;
    EXPECT_EQ(cache_.GetSampler(fetch, overrides), first);
    cache_.set_verify_textures(true);
    EXPECT_EQ(cache_.GetSampler(fetch, overrides), first) << "verifying textures leaves the sampler table in use";
    EXPECT_EQ(fake_.samplers.size(), 1u);
    EXPECT_EQ(cache_.uncached_lookups, 0u);

    // Goes through the setter, which moves the sampler generation. Otherwise slot 9 would go on
    // answering with the sampler that covers all levels.
    cache_.set_base_level_only(true);
    const VkSampler base_only = cache_.GetSampler(fetch, overrides);
    EXPECT_NE(base_only, first);
    ASSERT_EQ(fake_.samplers.size(), 2u);
    // With equal limits the level of detail cannot leave a single level.
    EXPECT_EQ(fake_.samplers[1].maxLod, fake_.samplers[1].minLod);
    const uint64_t generation = cache_.sampler_generation;
    cache_.set_base_level_only(true);
    EXPECT_EQ(cache_.sampler_generation, generation) << "no change, no new generation";
}

// Both lookups share the fetch constant and the slot and differ only in the overrides, so these
// must be part of what a remembered answer is matched on.
TEST_F(ViewLookupTest, TheShadersFilterOverridesAreNotAnsweredFromAnotherBindingsSampler) {
    const native::TextureFetch fetch = Rgba8At(0x100000);
    native::SamplerOverrides point, linear;
    point.mag_filter = point.min_filter = 0;
    linear.mag_filter = linear.min_filter = 1;
    const VkSampler a = cache_.GetSampler(fetch, point);
    const VkSampler b = cache_.GetSampler(fetch, linear);
    EXPECT_NE(a, b);
    ASSERT_EQ(fake_.samplers.size(), 2u);
    EXPECT_EQ(fake_.samplers[0].magFilter, VK_FILTER_NEAREST);
    EXPECT_EQ(fake_.samplers[1].magFilter, VK_FILTER_LINEAR);
    // The other sampler was the last one asked for in this slot, and still the first must come
    // back.
    EXPECT_EQ(cache_.GetSampler(fetch, point), a);
}

TEST_F(ViewLookupTest, ASamplerThatCannotBeMadeIsNotRemembered) {
    // The refusal covers one call: the second lookup below gets its sampler, which shows that the
    // null was not kept.
    fake_.Refuse("vkCreateSampler");
    const native::TextureFetch fetch = Rgba8At(0x100000);
    EXPECT_EQ(cache_.GetSampler(fetch, {}), VK_NULL_HANDLE);
    EXPECT_EQ(cache_.uncached_lookups, 1u);
    EXPECT_NE(cache_.GetSampler(fetch, {}), VK_NULL_HANDLE);
}

struct HoldsCase {
    const char* name;
    // Offsets below zero are written as wrapped 32-bit values: 0u - 16 added to the range's start
    // gives the address 16 bytes before it. 0xFFFFFFFF is no offset but stands for the range's
    // end, which the table of cases cannot know.
    uint32_t start, end;  // relative to the texture's base range
    bool holds;
};

class HoldsTest : public CacheFixture, public testing::WithParamInterface<HoldsCase> {};

TEST_P(HoldsTest, AnswersWhetherAHeldTextureOverlapsTheRange) {
    ASSERT_NE(View(Rgba8At(0x100000)), VK_NULL_HANDLE);
    // The base range is read from the held texture, so the cases do not depend on how long the
    // cache makes it.
    const Texture* t = Held(0x100000);
    ASSERT_NE(t, nullptr);
    const uint32_t s = t->base_range.start, e = s + t->base_range.length;
    const uint32_t start = GetParam().start == 0xFFFFFFFFu ? e : s + GetParam().start;
    // As an end, the marker means one byte past the range's end, so that the case at the end asks
    // about a range of one byte and not an empty one.
    const uint32_t end = GetParam().end == 0xFFFFFFFFu ? e + 1 : s + GetParam().end;
    EXPECT_EQ(cache_.Holds(start, end), GetParam().holds);
}

// Ranges are half open: one that ends at the texture's first byte, or starts just past its last,
// only touches it, while a single shared byte counts as an overlap.
INSTANTIATE_TEST_SUITE_P(Cases, HoldsTest,
                         testing::Values(HoldsCase{"ARangeEndingWhereTheTextureStarts", 0u - 16, 0, false},
                                         HoldsCase{"ARangeEndingOneByteIntoIt", 0u - 16, 1, true},
                                         HoldsCase{"ARangeStartingAtItsEnd", 0xFFFFFFFFu, 0xFFFFFFFFu, false},
                                         HoldsCase{"ARangeInside", 64, 128, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BindingTable, GrowsTo4096OnFirstUseAndDoublesWhenHalfFullKeepingEveryAnswer) {
    native::BindingTable table;
    // Keys differ in their first two words only, so 2049 of them fill the table while the
    // remaining words stay equal.
    auto key = [](uint32_t i) { return native::BindingTable::Key{i, i * 3, 7, 0, 0, 0, 1, 0}; };
    table.Find(key(0)).answer = 100;
    EXPECT_EQ(table.capacity(), 4096u);
    // With key 0 this makes 2048 entries, exactly half of 4096, and the table must not have grown
    // yet.
    for (uint32_t i = 1; i < 2048; ++i) table.Find(key(i)).answer = 100 + i;
    EXPECT_EQ(table.capacity(), 4096u);
    // Entry 2049 is the first past half, so the table doubles to 8192.
    table.Find(key(2048)).answer = 100 + 2048;
    EXPECT_EQ(table.capacity(), 8192u);
    EXPECT_EQ(table.used(), 2049u);
    // Goes through all the keys after the growth, since entries must be found again in the larger
    // table with their answers intact.
    for (uint32_t i = 0; i <= 2048; ++i) ASSERT_EQ(table.Find(key(i)).answer, 100u + i) << i;
    EXPECT_EQ(table.used(), 2049u) << "finding a held key adds nothing";
}

TEST(BindingTable, ANewEntryIsStaleAndAStaleOneIsRefreshedInPlace) {
    native::BindingTable table;
    const native::BindingTable::Key key{1, 2, 3, 4, 5, 6, 7, 0};
    native::BindingTable::Entry& made = table.Find(key);
    // A new entry carries the stale stamp, so a caller that compares stamps will not take its zero
    // for a remembered answer.
    EXPECT_EQ(made.stamp, native::kStaleStamp);
    EXPECT_EQ(made.answer, 0u);
    made.answer = 42;
    made.stamp = 9;
    // Finding the key again returns the same entry, so the caller refreshes an answer by writing
    // to it and no second entry appears for that key.
    EXPECT_EQ(&table.Find(key), &made);
    EXPECT_EQ(table.Find(key).stamp, 9u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
