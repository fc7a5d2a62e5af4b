// Render targets over recording fakes: what a new target's image is made as,
// its first clear and the layout it is left in, the depth target's view for
// shaders, lookups by description, the sample count the device offers, and
// every failed creation answered null once logged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/passes/gpu_memory_tally.h"
#include "passes/target_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::kColorSurface;
using passes_test::kDepthSurface;
using passes_test::TargetFixture;
using passes_test::VkRecorder;
using passes_test::WriteSurface;
using Strings = std::vector<std::string>;

// Usage bits both attachment kinds share; the tests below add the colour or depth-stencil
// attachment bit. The first clear is a transfer command, so without the transfer-destination bit
// Vulkan would not allow it on the image.
constexpr VkImageUsageFlags kTransfersAndSampling =
    VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;

class GetTargetTest : public TargetFixture {};

// The surface lies at tile 0 with one sample. A 1280 pitch is 16 tiles of 80 pixels, so the 2048
// tiles give 128 rows of 16 lines, hence the 2048 height expected below.
TEST_F(GetTargetTest, AColourTargetIsMadeClearedToTransparentBlackAndLeftForTransfers) {
    WriteSurface(image_, kColorSurface, 1280, 0, 0, 0);
    native::Target* target = state_.GetTarget(cmd_, image_.base(), kColorSurface, false);
    ASSERT_NE(target, nullptr);

    // ASSERT rather than EXPECT, because the next line takes a reference to element 0.
    ASSERT_EQ(vk_.image_infos().size(), 1u);
    const VkImageCreateInfo& info = vk_.image_infos()[0];
    EXPECT_EQ(info.imageType, VK_IMAGE_TYPE_2D);
    EXPECT_EQ(info.format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(info.extent.width, 1280u);
    EXPECT_EQ(info.extent.height, 2048u);
    EXPECT_EQ(info.extent.depth, 1u);
    EXPECT_EQ(info.arrayLayers, 1u);
    EXPECT_EQ(info.samples, VK_SAMPLE_COUNT_1_BIT);
    EXPECT_EQ(info.usage, kTransfersAndSampling | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT);
    EXPECT_EQ(info.flags, 0u);

    // UNDEFINED as the old layout drops whatever the new memory held, which is fine because the
    // clear overwrites the whole image. The barrier has to come first: a clear command needs the
    // image in a layout such as TRANSFER_DST.
    EXPECT_EQ(vk_.Texts(), (Strings{"barrier 1 UNDEFINED->TRANSFER_DST color", "clear color 1 (0,0,0,0)"}));
    // Command 0 is the barrier and command 1 the clear. Its range must span the one mip level and
    // one layer, or part of the image would stay undefined.
    const VkImageSubresourceRange& range = vk_.commands()[1].range;
    EXPECT_EQ(range.baseMipLevel, 0u);
    EXPECT_EQ(range.levelCount, 1u);
    EXPECT_EQ(range.baseArrayLayer, 0u);
    EXPECT_EQ(range.layerCount, 1u);
    EXPECT_EQ(vk_.commands()[1].to, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);

    // The target's layout field must agree with the last recorded barrier, since the next
    // transition starts from it.
    EXPECT_EQ(target->layout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(target->image.image, VkRecorder::ImageNumber(1));
    // Colour has a single aspect, so shaders share the image's own view and no second one is made.
    // The depth test below expects two different handles.
    EXPECT_EQ(target->sampled_view, target->image.view);
    EXPECT_EQ(target->width, 1280u);
    EXPECT_EQ(target->height, 2048u);
    EXPECT_EQ(state_.stats.targets_created, 1u);
    EXPECT_EQ(Lines("native renderer: color target: EDRAM base 0, pitch 1280, MSAA 0, format 0; 1280x2048 "
                    "(1280x2048 drawn)"),
              1u);
}

// Format 1 and MSAA mode 2 show that a depth surface's format index does not choose the host
// format, while its mode still chooses the sample count.
TEST_F(GetTargetTest, ADepthTargetGetsADepthOnlyViewForShadersAndIsClearedToDepthOne) {
    WriteSurface(image_, kDepthSurface, 640, 2, 1024, 1);  // 4 samples; the format index is not a colour's
    native::Target* target = state_.GetTarget(cmd_, image_.base(), kDepthSurface, true);
    ASSERT_NE(target, nullptr);

    ASSERT_EQ(vk_.image_infos().size(), 1u);
    EXPECT_EQ(vk_.image_infos()[0].format, VK_FORMAT_D32_SFLOAT_S8_UINT);
    EXPECT_EQ(vk_.image_infos()[0].samples, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_EQ(vk_.image_infos()[0].usage, kTransfersAndSampling | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT);

    // The image's own view covers depth and stencil; shaders read depth alone.
    ASSERT_EQ(vk_.view_infos().size(), 2u);
    // View 0 is the image's own, used as the attachment, so it has to name both aspects of the
    // combined format.
    EXPECT_EQ(vk_.view_infos()[0].subresourceRange.aspectMask,
              VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT));
    // View 1 keeps the image's format but names one aspect, because Vulkan does not let a shader
    // descriptor use a view with both depth and stencil.
    const VkImageViewCreateInfo& depth_view = vk_.view_infos()[1];
    EXPECT_EQ(depth_view.image, VkRecorder::ImageNumber(1));
    EXPECT_EQ(depth_view.viewType, VK_IMAGE_VIEW_TYPE_2D);
    EXPECT_EQ(depth_view.format, VK_FORMAT_D32_SFLOAT_S8_UINT);
    EXPECT_EQ(depth_view.subresourceRange.aspectMask, VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT));
    EXPECT_EQ(depth_view.subresourceRange.levelCount, 1u);
    EXPECT_EQ(depth_view.subresourceRange.layerCount, 1u);
    EXPECT_EQ(depth_view.components.r, VK_COMPONENT_SWIZZLE_IDENTITY);
    // Views are numbered from 1 in the order they are made: the attachment view first, then the
    // one for shaders.
    EXPECT_EQ(target->image.view, VkRecorder::ViewNumber(1));
    EXPECT_EQ(target->sampled_view, VkRecorder::ViewNumber(2));

    EXPECT_EQ(vk_.Texts(), (Strings{"barrier 1 UNDEFINED->TRANSFER_DST depth+stencil", "clear depth+stencil 1 (1,0)"}));
    EXPECT_EQ(target->layout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    // 640 pitch, 4 samples: 16 tiles a row, 1024 free tiles, 64 rows of 16, halved.
    EXPECT_EQ(Lines("native renderer: depth target: EDRAM base 1024, pitch 640, MSAA 2, format 1; 640x512 "
                    "(640x512 drawn)"),
              1u);
}

// Vulkan does not allow clear commands of this kind inside a rendering, so GetTarget has to close
// an open one before it records anything for a new image.
TEST_F(GetTargetTest, AnOpenRenderingIsEndedBeforeTheFirstClear) {
    WriteSurface(image_, kColorSurface, 1280, 0, 0, 0);
    // The flag is set by hand with no begin recorded, so the "end rendering" expected below can
    // come from GetTarget alone.
    state_.rendering_active = true;
    ASSERT_NE(state_.GetTarget(cmd_, image_.base(), kColorSurface, false), nullptr);
    EXPECT_EQ(vk_.Texts(),
              (Strings{"end rendering", "barrier 1 UNDEFINED->TRANSFER_DST color", "clear color 1 (0,0,0,0)"}));
    // The flag must drop together with the end command, or a later caller would end a rendering
    // that is no longer open.
    EXPECT_FALSE(state_.rendering_active);
}

// Lookups go by the words of the surface object and by whether depth is asked for, not by the
// object's address.
TEST_F(GetTargetTest, TheSameDescriptionAnywhereInMemoryIsTheSameTargetAndRecordsNothingMore) {
    constexpr uint32_t kCopy = kColorSurface + 0x800;
    WriteSurface(image_, kColorSurface, 1280, 0, 0, 0);
    WriteSurface(image_, kCopy, 1280, 0, 0, 0);
    native::Target* first = state_.GetTarget(cmd_, image_.base(), kColorSurface, false);
    // Drops the barrier and clear of the first call, so that the emptiness check below speaks for
    // the two lookups alone.
    vk_.ClearCommands();
    EXPECT_EQ(state_.GetTarget(cmd_, image_.base(), kColorSurface, false), first);
    EXPECT_EQ(state_.GetTarget(cmd_, image_.base(), kCopy, false), first);
    EXPECT_TRUE(vk_.Texts().empty());
    EXPECT_EQ(vk_.image_infos().size(), 1u);
    EXPECT_EQ(state_.stats.targets_created, 1u);
    // A colour and a depth surface at the same tile are separate images.
    native::Target* depth = state_.GetTarget(cmd_, image_.base(), kColorSurface, true);
    ASSERT_NE(depth, nullptr);
    EXPECT_NE(depth, first);
}

TEST_F(GetTargetTest, TheSampleCountIsOneThatBothAttachmentKindsOfferAndTheKeyKeepsTheMode) {
    // Colour offers 1, 2 and 4 samples, depth only 1 and 4: two samples would
    // leave a draw's colour and depth attachments unmatched.
    VkRecorder::Prepare(state_, VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_2_BIT | VK_SAMPLE_COUNT_4_BIT,
                        VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_4_BIT);
    // WriteSurface fills the words at +24 and +28, so objects 0x40 apart do not overlap.
    constexpr uint32_t kTwoSamples = kColorSurface, kFourSamples = kColorSurface + 0x40,
                       kModeThree = kColorSurface + 0x80, kOneSample = kColorSurface + 0xC0;
    // The four surfaces differ in their MSAA mode alone; pitch, tile and format are the same, so
    // any difference between the targets comes from the mode.
    WriteSurface(image_, kTwoSamples, 1040, 1, 0, 7);
    WriteSurface(image_, kFourSamples, 1040, 2, 0, 7);
    WriteSurface(image_, kModeThree, 1040, 3, 0, 7);
    WriteSurface(image_, kOneSample, 1040, 0, 0, 7);
    native::Target* two = state_.GetTarget(cmd_, image_.base(), kTwoSamples, false);
    native::Target* four = state_.GetTarget(cmd_, image_.base(), kFourSamples, false);
    native::Target* three = state_.GetTarget(cmd_, image_.base(), kModeThree, false);
    native::Target* one = state_.GetTarget(cmd_, image_.base(), kOneSample, false);
    ASSERT_TRUE(two && four && three && one);
    // Mode 1 asks for two samples, which depth lacks here. The count goes up to 4, the next that
    // both kinds offer, rather than down to 1.
    EXPECT_EQ(two->samples, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_EQ(four->samples, VK_SAMPLE_COUNT_4_BIT);
    // Mode 3 falls back to one sample, like mode 0, yet still gets a target of its own.
    EXPECT_EQ(three->samples, VK_SAMPLE_COUNT_1_BIT);
    EXPECT_EQ(one->samples, VK_SAMPLE_COUNT_1_BIT);
    // The guest's mode is kept beside the host's count: this target has mode 1 and 4 samples.
    // Keying on the count instead would merge modes 1 and 2, and modes 0 and 3.
    EXPECT_EQ(two->msaa, 1u);
    EXPECT_EQ(three->msaa, 3u);
    // Four keys, four images.
    EXPECT_EQ(state_.targets.size(), 4u);
    EXPECT_EQ(vk_.image_infos().size(), 4u);
}

// Refusal comes before any Vulkan call. A zero pitch is tried both as colour and as depth, since
// it leaves no width in either case.
TEST_F(GetTargetTest, AnUnsupportedSurfaceIsNullAndMakesNothing) {
    constexpr uint32_t kNoPitch = kColorSurface + 0x40;
    WriteSurface(image_, kColorSurface, 1280, 0, 0, 8);  // 8 is no colour target format
    WriteSurface(image_, kNoPitch, 0, 0, 0, 0);
    EXPECT_EQ(state_.GetTarget(cmd_, image_.base(), kColorSurface, false), nullptr);
    EXPECT_EQ(state_.GetTarget(cmd_, image_.base(), kNoPitch, false), nullptr);
    EXPECT_EQ(state_.GetTarget(cmd_, image_.base(), kNoPitch, true), nullptr);
    // Unlike a failed creation, which keeps an entry with null handles, an unsupported surface
    // leaves no entry behind.
    EXPECT_TRUE(state_.targets.empty());
    EXPECT_TRUE(vk_.image_infos().empty());
    EXPECT_TRUE(vk_.Texts().empty());
    // Counts the bare word, so neither a creation line nor a failure line can have been logged.
    EXPECT_EQ(Lines("target"), 0u);
}

TEST_F(GetTargetTest, ASurfaceObjectAtTheTopOfMemoryIsReadAcrossTheWrap) {
    // The info word at +24 is the last below 2^32, the format word at +28
    // wraps to guest 0.
    constexpr uint32_t kTop = 0xFFFFFFE4u;
    // 0xFFFFFFE4 + 24 is 0xFFFFFFFC. The upper half of the value is 0, which means MSAA mode 0.
    image_.Write<uint32_t>(kTop + 24, 640);
    // 0xFFFFFFE4 + 28 is 2^32, which is 0 in 32 bits. An address summed in 64 bits would read past
    // the guest's 4 GiB instead of finding format 3 here.
    image_.Write<uint32_t>(0, 3u << 16);
    native::Target* target = state_.GetTarget(cmd_, image_.base(), kTop, false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->pitch, 640u);
    EXPECT_EQ(target->guest_format, 3u);
}

// A failed creation, step by step.
struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    VkRecorder::Step step;
    // Which call of that step fails, counted from 1; 2 lets the image's own view succeed and fails
    // the depth-only one.
    uint32_t call;
    bool depth;
};

class GetTargetFailureTest : public TargetFixture, public testing::WithParamInterface<FailureCase> {};

// GetTarget is asked twice: the first call meets the failure, the second must be answered from the
// entry the first one left.
TEST_P(GetTargetFailureTest, IsLoggedOnceAndAnsweredNullWithEveryHandleNull) {
    const FailureCase& c = GetParam();
    native::GpuMemoryTally& tally = native::GpuMemory();
    const auto images = static_cast<uint32_t>(native::GpuMemoryCategory::kImages);
    // The tally is reached through a global function and not through the fixture's new State, so
    // the test compares with the values from before rather than with zero.
    const uint64_t bytes = tally.bytes[images].load(), allocations = tally.allocations[images].load(),
                   views = tally.views.load();
    WriteSurface(image_, kColorSurface, 1280, 0, 0, 0);
    vk_.FailAt(c.step, c.call);

    EXPECT_EQ(state_.GetTarget(cmd_, image_.base(), kColorSurface, c.depth), nullptr);
    EXPECT_EQ(state_.GetTarget(cmd_, image_.base(), kColorSurface, c.depth), nullptr);
    EXPECT_EQ(Lines("native renderer: couldn't create a 1280x2048 target"), 1u);
    // The failing call's create info is recorded too, so the count is 1 even in the case where the
    // image itself is refused.
    EXPECT_EQ(vk_.image_infos().size(), 1u);  // not tried again
    EXPECT_TRUE(vk_.Texts().empty());
    EXPECT_EQ(state_.stats.targets_created, 0u);
    EXPECT_EQ(Lines(" target: EDRAM base"), 0u);

    // The entry with null handles is what stops a retry, and a second log line, on the next
    // lookup.
    ASSERT_EQ(state_.targets.size(), 1u);
    const native::Target& kept = state_.targets.begin()->second;
    EXPECT_EQ(kept.image.image, VK_NULL_HANDLE);
    EXPECT_EQ(kept.image.memory, VK_NULL_HANDLE);
    EXPECT_EQ(kept.image.view, VK_NULL_HANDLE);
    EXPECT_EQ(kept.sampled_view, VK_NULL_HANDLE);
    // Whatever was made is given back, and the tally with it.
    if (c.step == VkRecorder::Step::kCreateView) {
        // Both view cases fail after image and memory exist, so each must be undone. The earlier
        // steps are checked through the tally below.
        EXPECT_EQ(vk_.destroyed_images(), std::vector<VkImage>{VkRecorder::ImageNumber(1)});
        EXPECT_EQ(vk_.freed_memory().size(), 1u);
    }
    EXPECT_EQ(tally.bytes[images].load(), bytes);
    EXPECT_EQ(tally.allocations[images].load(), allocations);
    EXPECT_EQ(tally.views.load(), views);
}

// The first four cases follow the order of creation: image, memory, binding, view. The last needs
// depth, because a colour target makes no second view.
INSTANTIATE_TEST_SUITE_P(Steps, GetTargetFailureTest,
                         testing::Values(FailureCase{"TheImage", VkRecorder::Step::kCreateImage, 1, false},
                                         FailureCase{"ItsMemory", VkRecorder::Step::kAllocateMemory, 1, false},
                                         FailureCase{"BindingItsMemory", VkRecorder::Step::kBindMemory, 1, false},
                                         FailureCase{"ItsView", VkRecorder::Step::kCreateView, 1, false},
                                         FailureCase{"ADepthTargetsDepthOnlyView", VkRecorder::Step::kCreateView, 2,
                                                     true}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Targets against the device's largest 2D image.
struct SizeCase {
    const char* name;
    uint32_t pitch;
    float scale;
    uint32_t most;         // the device's maxImageDimension2D
    const char* refused;   // the size in the line, or null when the target is made
};
// GoogleTest finds this by argument lookup. Without it a failing case would be printed as raw
// bytes, pointer values included.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class GetTargetSizeTest : public TargetFixture, public testing::WithParamInterface<SizeCase> {};

// The limit applies to the scaled size, not the guest's, and is checked before the device is asked
// for anything.
TEST_P(GetTargetSizeTest, IsRefusedOnceLoggedWhenTheDeviceCannotMakeIt) {
    const SizeCase& c = GetParam();
    state_.context.max_image_dimension_2d = c.most;
    state_.resolution_scale = c.scale;
    WriteSurface(image_, kColorSurface, c.pitch, 0, 0, 0);
    const native::Target* first = state_.GetTarget(cmd_, image_.base(), kColorSurface, false);
    const native::Target* again = state_.GetTarget(cmd_, image_.base(), kColorSurface, false);
    if (c.refused == nullptr) {
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(again, first);
        EXPECT_EQ(vk_.image_infos().size(), 1u);
        EXPECT_EQ(Lines("couldn't create"), 0u);
        return;
    }
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(again, nullptr);
    EXPECT_TRUE(vk_.image_infos().empty()) << "the device is never asked for it";
    // The text ends with a newline, so the limit must close the line with nothing after it.
    EXPECT_EQ(Lines("native renderer: couldn't create a " + std::string(c.refused) +
                    " target: the device's images are at most " + std::to_string(c.most) + "x" +
                    std::to_string(c.most) + "\n"),
              1u);
    EXPECT_EQ(state_.stats.targets_created, 0u);
}

// In the first case 9 rows of 16 lines are 144, and 144 x 1.5 is 216; the width 24574.5 is rounded
// up. Only the width is too large there, and only the height in the last case, so each side is
// tested alone. The limit itself still passes: 2048 x 2.0 is 4096.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GetTargetSizeTest,
    testing::Values(
        // 205 tiles a row leave 9 rows of tiles: 24575 x 216 texels.
        SizeCase{"TheLargestPitchAtOneAndAHalf", 16383, 1.5f, 16384, "24575x216"},
        SizeCase{"TheLargestPitchAtOne", 16383, 1.0f, 16384, nullptr},
        // 1280 x 2048 guest pixels.
        SizeCase{"AHeightExactlyAtTheLimit", 1280, 2.0f, 4096, nullptr},
        SizeCase{"AHeightPastTheLimit", 1280, 2.5f, 4096, "3200x5120"}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
