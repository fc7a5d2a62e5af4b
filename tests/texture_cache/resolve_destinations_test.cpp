// Resolve destinations over a made-up device: their host size at a scale,
// their formats, reuse by address, scale, format and size, one per scale,
// replacement when the format or size changes, older overlapped ones freed
// only when not requested lately, and later lookups of the address answered
// by the destination.
#include <gtest/gtest.h>

#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "texture_cache/cache_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using texture_test::CacheFixture;
using texture_test::FetchPlan;
using texture_test::MakeFetch;
using texture_test::Rgba8At;
using Destination = native::TextureCache::ResolveDestination;

class ResolveDestinationTest : public CacheFixture {
protected:
    // A refusal fails the test without stopping it, and the caller then gets a default
    // destination.
    Destination Resolve(const native::TextureFetch& fetch, float scale = 1.0f) {
        Destination out;
        EXPECT_TRUE(cache_.GetResolveDestination(fetch, scale, out));
        return out;
    }
    static native::TextureFetch Format(uint32_t format, uint32_t base, uint32_t width, uint32_t height) {
        FetchPlan plan;
        plan.format = format;
        plan.width = width;
        plan.height = height;
        plan.base = base;
        return MakeFetch(plan);
    }
    // Makes the held destination at `base` look last requested `ns` ago.
    void RequestedAgo(uint32_t base, int64_t ns) {
        // The map is searched by address alone, so destinations of every scale at this base are
        // aged. The time is taken off the stored value, so repeated calls add up.
        for (auto& [key, d] : state().resolve_destinations) {
            if (d->layout.base_address == base) d->last_requested_ns -= ns;
        }
    }
};

struct ScaleCase {
    const char* name;
    uint32_t width, height;
    float scale;
    uint32_t host_width, host_height;
};

class ResolveScaleTest : public ResolveDestinationTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(ResolveScaleTest, TheHostImageIsTheGuestSizeTimesTheScaleRoundedAndAtLeastOne) {
    const ScaleCase& c = GetParam();
    const Destination d = Resolve(Rgba8At(0x400000, c.width, c.height), c.scale);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.host_width, c.host_width);
    EXPECT_EQ(d.host_height, c.host_height);
    EXPECT_EQ(d.scale, c.scale);
    // Asserted, not expected, because the checks below index the first image.
    ASSERT_EQ(fake_.images.size(), 1u);
    EXPECT_EQ(fake_.images[0].extent.width, c.host_width);
    EXPECT_EQ(fake_.images[0].extent.height, c.host_height);
    EXPECT_EQ(fake_.images[0].mipLevels, 1u);
    // A resolve draws into the image, so it must be usable as a colour attachment.
    EXPECT_NE(fake_.images[0].usage & VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, 0u);
}

// 1 * 1.5 = 1.5 rounds up to 2, while 1 * 0.25 rounds to 0 and is raised to 1, since an image
// cannot have a zero extent. 256 x 144 at 1.5 is exactly 384 x 216.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveScaleTest,
                         testing::Values(ScaleCase{"OneAndAHalfOfOneTexelIsTwo", 1, 1, 1.5f, 2, 2},
                                         ScaleCase{"AQuarterOfOneTexelIsStillOne", 1, 1, 0.25f, 1, 1},
                                         ScaleCase{"ScaleOneKeepsTheSize", 1280, 720, 1.0f, 1280, 720},
                                         ScaleCase{"OneAndAHalf", 256, 144, 1.5f, 384, 216}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    uint32_t format;
    bool made;
    VkFormat vk_format;
};

class ResolveFormatTest : public ResolveDestinationTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(ResolveFormatTest, HasADestinationOnlyForFormatsOfSingleTexelsWithoutConversion) {
    Destination d;
    EXPECT_EQ(cache_.GetResolveDestination(Format(GetParam().format, 0x400000, 64, 64), 1.0f, d), GetParam().made);
    if (GetParam().made) {
        EXPECT_EQ(d.format, static_cast<uint32_t>(GetParam().vk_format));
    } else {
        // The refusal must come before an image is created.
        EXPECT_TRUE(fake_.images.empty());
    }
}

// Both depth formats share one single-float format. The refused ones are a format of blocks, one
// whose texels are widened on loading, and one the cache has no entry for.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveFormatTest,
                         testing::Values(FormatCase{"Depth22IsOneFloat", 22, true, VK_FORMAT_R32_SFLOAT},
                                         FormatCase{"Depth23IsOneFloat", 23, true, VK_FORMAT_R32_SFLOAT},
                                         FormatCase{"Rgba8", 6, true, VK_FORMAT_R8G8B8A8_UNORM},
                                         FormatCase{"HalfFloats", 32, true, VK_FORMAT_R16G16B16A16_SFLOAT},
                                         FormatCase{"ABlockFormat", 18, false, VK_FORMAT_UNDEFINED},
                                         FormatCase{"AWidenedFormat", 15, false, VK_FORMAT_UNDEFINED},
                                         FormatCase{"AnUnlistedFormat", 41, false, VK_FORMAT_UNDEFINED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResolveDestinationTest, AHostSizePastTheDevicesLargestImageIsRefusedWithALine) {
    state().context.max_image_dimension_2d = 4096;
    test_support::LogFileCapture log;
    Destination out;
    // 4096 guest texels fit; at scale 1.5 the host image would be 6144 wide.
    EXPECT_FALSE(cache_.GetResolveDestination(Rgba8At(0x400000, 4096, 64), 1.5f, out));
    EXPECT_TRUE(fake_.images.empty()) << "the device is never asked for it";
    EXPECT_TRUE(state().resolve_destinations.empty());
    // The line gives the host size, 4096 * 1.5 = 6144 by 64 * 1.5 = 96, not the guest size, and
    // the host format by its Vulkan number: 37 is VK_FORMAT_R8G8B8A8_UNORM.
    EXPECT_EQ(test_support::Occurrences(log.Text(), "native renderer: texture 6144x96, 1 layers, format 37: the "
                                                    "device's 2D images are at most 4096x4096"),
              1u)
        << log.Text();
    // The same fetch at scale 1 is exactly at the limit and is accepted, so the limit is inclusive
    // and the earlier refusal leaves nothing behind that blocks the address.
    EXPECT_TRUE(cache_.GetResolveDestination(Rgba8At(0x400000, 4096, 64), 1.0f, out));
    EXPECT_EQ(out.host_width, 4096u);
}

TEST_F(ResolveDestinationTest, ASecondResolveGetsTheSameImageNotFreshAndLeavesTheGeneration) {
    const Destination first = Resolve(Rgba8At(0x400000, 128, 64));
    EXPECT_TRUE(first.fresh);
    EXPECT_NE(first.view, VK_NULL_HANDLE);
    // Read after the first resolve, which moves the generation itself by claiming its pages. The
    // second finds the pages already pointing at its destination and has nothing to move.
    const uint64_t generation = cache_.generation;
    const Destination second = Resolve(Rgba8At(0x400000, 128, 64));
    EXPECT_EQ(second.image, first.image);
    EXPECT_EQ(second.view, first.view);
    EXPECT_FALSE(second.fresh);
    EXPECT_EQ(cache_.generation, generation);
    EXPECT_EQ(fake_.images.size(), 1u);
}

TEST_F(ResolveDestinationTest, TwoScalesKeepTwoDestinationsAndSwitchingMovesTheGenerationEachTime) {
    const Destination one = Resolve(Rgba8At(0x400000, 64, 64), 1.0f);
    const Destination two = Resolve(Rgba8At(0x400000, 64, 64), 2.0f);
    EXPECT_NE(one.image, two.image);
    EXPECT_EQ(state().resolve_destinations.size(), 2u);
    // Pages are 4 KiB, so 0x400000 is page 0x400. A page names one destination, the one resolved
    // to last, although both scales stay in the map.
    EXPECT_EQ(state().resolve_pages.at(0x400)->image, two.image);
    uint64_t generation = cache_.generation;
    // Nothing is created here, but the page changes hands, so whatever was looked up under the old
    // generation must be looked up again.
    Resolve(Rgba8At(0x400000, 64, 64), 1.0f);
    EXPECT_EQ(cache_.generation, generation + 1);
    EXPECT_EQ(state().resolve_pages.at(0x400)->image, one.image);
    generation = cache_.generation;
    Resolve(Rgba8At(0x400000, 64, 64), 2.0f);
    EXPECT_EQ(cache_.generation, generation + 1);
    // Two for the destinations' creation and two for the switches back and forth.
    EXPECT_EQ(cache_.TakeGenerationEvents().resolve_pages, 4u);
}

TEST_F(ResolveDestinationTest, AnotherFormatOrSizeAtTheSameAddressAndScaleReplacesTheDestination) {
    test_support::LogFileCapture log{"qel_resolve_destinations"};
    const Destination first = Resolve(Rgba8At(0x400000, 64, 64));
    // Format and size both change while address and scale stay, so the new destination takes the
    // old one's place in the map instead of joining it.
    const Destination second = Resolve(Format(32, 0x400000, 64, 32));
    EXPECT_NE(second.image, first.image);
    EXPECT_TRUE(second.fresh);
    EXPECT_EQ(state().resolve_destinations.size(), 1u);
    // The old image is put on the retired list, not destroyed at once, because a frame in flight
    // may still use it. Its kind is 1, where an ordinary texture's is 0.
    ASSERT_EQ(state().retired.size(), 1u);
    EXPECT_EQ(state().retired[0].kind, 1u);
    EXPECT_EQ(state().retired[0].views.size(), 1u) << "its own view";
    EXPECT_NE(log.Text().find("native renderer: resolve destination at 00400000 changed from format 6 64x64 to "
                              "format 32 64x32"),
              std::string::npos)
        << log.Text();
}

TEST_F(ResolveDestinationTest, ANewDestinationFreesAnOverlappedOneOnlyWhenNotRequestedInTheLastTwoSeconds) {
    // 256 * 256 * 4 bytes is 0x40000, so this one reaches to 0x43FFFF and both later destinations
    // fall inside it. Those take 0x4000 bytes each and do not overlap one another.
    Resolve(Rgba8At(0x400000, 256, 256));  // 256 KiB from 0x400000
    RequestedAgo(0x400000, 1000000000);
    Resolve(Rgba8At(0x410000, 64, 64));
    EXPECT_EQ(state().resolve_destinations.size(), 2u) << "requested a second ago: kept";
    // Added to the second already taken off, this makes the last request about three seconds old,
    // past the limit of two.
    RequestedAgo(0x400000, 2000000000);
    const uint64_t generation = cache_.generation;
    Resolve(Rgba8At(0x420000, 64, 64));
    // Still two, but now the ones at 0x410000 and 0x420000.
    EXPECT_EQ(state().resolve_destinations.size(), 2u);
    // Neither survivor covers page 0x400, so its entry has to go with the freed destination or a
    // lookup there would reach a retired image.
    EXPECT_EQ(state().resolve_pages.count(0x400), 0u);
    EXPECT_GE(cache_.generation, generation + 2) << "one for the freed destination, one for the new page";
    for (const auto& [key, d] : state().resolve_destinations) EXPECT_NE(d->layout.base_address, 0x400000u);
}

TEST_F(ResolveDestinationTest, TheNextLookupOfTheAddressIsAnsweredByTheDestination) {
    const Destination d = Resolve(Rgba8At(0x400000, 128, 64));
    native::TextureFetch fetch = Rgba8At(0x400000, 128, 64);
    // Four selectors of three bits each from bit 1: red takes 2, green 1, blue 0 and alpha 3,
    // which exchanges red and blue. MakeFetch leaves this word zero, so setting bits is enough.
    fetch[3] |= (2u | 1u << 3 | 0u << 6 | 3u << 9) << 1;
    const VkImageView view = View(fetch);
    ASSERT_NE(view, VK_NULL_HANDLE);
    // The destination's own view cannot serve here, so a second view is made over the same image.
    EXPECT_NE(view, d.view) << "a view of the lookup's swizzle";
    EXPECT_EQ(fake_.views.back().image, d.image);
    EXPECT_EQ(fake_.views.back().components.r, VK_COMPONENT_SWIZZLE_B);
    EXPECT_EQ(fake_.images.size(), 1u) << "no texture is read from guest memory";
    ASSERT_NE(View(Rgba8At(0x400000, 64, 64)), VK_NULL_HANDLE) << "another size: used anyway";
    EXPECT_EQ(fake_.views.back().image, d.image);
    const native::TextureCacheStats stats = cache_.TakeStats();
    EXPECT_GE(stats.resolve_answers, 2u);
    // The first lookup has the destination's own size of 128 x 64 and does not count.
    EXPECT_EQ(stats.resolve_mismatches, 1u) << "the 64 x 64 lookup";
}

TEST_F(ResolveDestinationTest, ALookupDeclaringAnythingButATwoDimensionalArrayGetsNothing) {
    Resolve(Rgba8At(0x400000, 64, 64));
    // Address, size and format all match the destination; the cube view type alone makes the
    // lookup fail.
    EXPECT_EQ(View(Rgba8At(0x400000, 64, 64), VK_IMAGE_VIEW_TYPE_CUBE), VK_NULL_HANDLE);
    // The refusal shows both in the running total and in the statistics that TakeStats hands out.
    EXPECT_EQ(cache_.mismatched_total(), 1u);
    EXPECT_EQ(cache_.TakeStats().other_dimension, 1u);
}

TEST_F(ResolveDestinationTest, HidingResolveDestinationsHidesThemByAddressOrAll) {
    Resolve(Rgba8At(0x400000, 64, 64));
    Resolve(Rgba8At(0x500000, 64, 64));
    // Hiding by address must leave the destination at 0x500000 visible, which the second lookup
    // checks.
    cache_.set_hide(native::Hide::kResolvedAt, 0x400000);
    EXPECT_EQ(View(Rgba8At(0x400000, 64, 64)), VK_NULL_HANDLE);
    EXPECT_NE(View(Rgba8At(0x500000, 64, 64)), VK_NULL_HANDLE);
    // This mode hides 0x500000 too, though the address passed with it is 0.
    cache_.set_hide(native::Hide::kResolved, 0);
    EXPECT_EQ(View(Rgba8At(0x500000, 64, 64)), VK_NULL_HANDLE);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
