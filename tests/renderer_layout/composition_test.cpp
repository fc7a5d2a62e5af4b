// The frame's composition: where the picture lands in the swapchain image,
// and what the output image is composed from, over which region.
#include "graphics/renderer_layout/composition.h"

#include <gtest/gtest.h>

#include "graphics/renderer_layout/frame_resolves_line.h"
#include "graphics/renderer_layout/letterbox.h"
#include "renderer_layout/case_name.h"

namespace {
namespace QEL_TEST_UNIT {

using native::BlitRectangle;
using native::ComposedSource;
using native::CompositionCopy;
using native::Extent;

// The expected rectangle lists its offset, its size and whether it covers the whole image. The
// flag is true only where no bar is left, and stays false for empty input.
struct LetterboxCase {
    const char* name;
    Extent source, image;
    BlitRectangle rectangle;
};

class LetterboxTest : public testing::TestWithParam<LetterboxCase> {};

// The picture grows until one side meets the image; the other side follows the picture's shape,
// rounded to nearest, and the offset is half the space left, rounded down. In a 1000 x 1000 image,
// 1280 x 720 gives a height of 562.5, so 563, and an offset of 437 / 2, so 218.
TEST_P(LetterboxTest, FitsThePictureCentred) {
    const auto& c = GetParam();
    EXPECT_EQ(native::Letterbox(c.source, c.image), c.rectangle);
}

// The case past 32 bits needs 70000 * 69999 = 4899930000, more than a 32-bit product can hold. If
// it wrapped, the fitted size would be wrong.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, LetterboxTest,
    testing::Values(
        LetterboxCase{
            "A1280By720PictureIn1920By1200HasBarsAboveAndBelow", {1280, 720}, {1920, 1200}, {0, 60, 1920, 1080, false}},
        LetterboxCase{
            "A1280By720PictureIn1920By1080CoversTheImage", {1280, 720}, {1920, 1080}, {0, 0, 1920, 1080, true}},
        LetterboxCase{"AWiderImageHasBarsLeftAndRight", {1280, 720}, {2560, 1080}, {320, 0, 1920, 1080, false}},
        LetterboxCase{"ASquareImage", {1280, 720}, {1000, 1000}, {0, 218, 1000, 563, false}},
        LetterboxCase{"TheFittedSideRoundsToNearest", {3, 2}, {100, 100}, {0, 16, 100, 67, false}},
        LetterboxCase{"TheOffsetRoundsDown", {16, 9}, {101, 100}, {0, 21, 101, 57, false}},
        LetterboxCase{"ATallPicture", {720, 1280}, {1920, 1080}, {656, 0, 608, 1080, false}},
        LetterboxCase{"ProductsPast32BitsStayExact", {70000, 69999}, {70000, 70000}, {0, 0, 70000, 69999, false}},
        LetterboxCase{"AnEmptySourceCoversNothing", {0, 720}, {1920, 1080}, {0, 0, 0, 0, false}},
        LetterboxCase{"AnEmptyImageCoversNothing", {1280, 720}, {1920, 0}, {0, 0, 0, 0, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame at scale 1.5: the frame and the 3D view are 1920 x 1080.
native::CompositionInputs Frame15() {
    // No front buffer, main view or resolves are set here; each case adds the ones it needs.
    native::CompositionInputs in;
    in.resolution_scale = 1.5f;
    in.frame = {1920, 1080};
    in.view = {1920, 1080};
    return in;
}

// A frame at scale 1: a 1280 x 720 frame and a 1024 x 576 view.
native::CompositionInputs Frame1() {
    // Frame and view differ in size, so the region of a plan tells which of the two it was taken
    // from.
    native::CompositionInputs in;
    in.frame = {1280, 720};
    in.view = {1024, 576};
    return in;
}

// As wide as the frame at scale 1.5 and taller than it, so this target does not cut the region
// until a case shrinks its host size.
constexpr native::ComposedTarget kFrontBuffer1920 = {{1920, 3072}, VK_SAMPLE_COUNT_1_BIT, VK_FORMAT_R8G8B8A8_UNORM};
// Larger than either 3D view, so the view sets the region. Its two samples call for a resolve
// rather than a blit.
constexpr native::ComposedTarget kMainView = {{1950, 2355}, VK_SAMPLE_COUNT_2_BIT, VK_FORMAT_R16G16B16A16_SFLOAT};

struct CompositionCase {
    const char* name;
    native::CompositionInputs inputs;
    native::CompositionPlan plan;
};

class CompositionTest : public testing::TestWithParam<CompositionCase> {};

TEST_P(CompositionTest, ChoosesTheSourceAndRegion) {
    const auto& c = GetParam();
    const native::CompositionPlan plan = native::PlanComposition(c.inputs);
    // The enumerators are compared as integers so that a failure prints plain numbers.
    EXPECT_EQ(static_cast<int>(plan.source), static_cast<int>(c.plan.source));
    // The index means something only when a resolve is the source; the other plans expect 0.
    EXPECT_EQ(plan.resolve_index, c.plan.resolve_index);
    EXPECT_EQ(static_cast<int>(plan.copy), static_cast<int>(c.plan.copy));
    EXPECT_EQ(plan.region, c.plan.region);
}

// The inputs are taken by value, so a block can go on editing its own copy without changing the
// cases already added.
CompositionCase Case(const char* name, native::CompositionInputs in, native::CompositionPlan plan) {
    return {name, std::move(in), plan};
}

// Within a block each case inherits the edits made before it, so moving one changes what the later
// ones test. Together they fix the order of choice: a valid chosen resolve, then the front buffer,
// then the main view, then nothing.
std::vector<CompositionCase> CompositionCases() {
    std::vector<CompositionCase> cases;
    cases.push_back(Case("NothingShownClearsThe3DViewsSize", Frame1(),
                         {ComposedSource::kNothing, 0, CompositionCopy::kClear, {1024, 576}}));
    {
        auto in = Frame15();
        in.front_buffer = kFrontBuffer1920;
        in.front_buffer_size = {1280, 720};
        // The main view is present too, which shows that the front buffer is preferred to it.
        in.main_view = kMainView;
        cases.push_back(Case("TheFrontBufferAtScale1Point5FillsTheFrame", in,
                             {ComposedSource::kFrontBuffer, 0, CompositionCopy::kBlitNearest, {1920, 1080}}));
        // The scaled size is 1280 * 1.5 by 720 * 1.5, or 1920 x 1080. Each side is then limited by
        // the target's host size, which leaves 1600 x 900.
        in.front_buffer->host = {1600, 900};
        cases.push_back(Case("TheFrontBufferIsLimitedByItsTargetsHostSize", in,
                             {ComposedSource::kFrontBuffer, 0, CompositionCopy::kBlitNearest, {1600, 900}}));
    }
    {
        auto in = Frame1();
        in.front_buffer = kFrontBuffer1920;
        in.front_buffer_size = {640, 360};
        cases.push_back(Case("ASmallFrontBufferGivesItsScaledSize", in,
                             {ComposedSource::kFrontBuffer, 0, CompositionCopy::kBlitNearest, {640, 360}}));
        // 640 * 0.0001 is 0.064, which would leave an empty region; each side is held at one pixel
        // or more.
        in.resolution_scale = 0.0001f;
        cases.push_back(Case("TheScaledFrontBufferKeepsOnePixel", in,
                             {ComposedSource::kFrontBuffer, 0, CompositionCopy::kBlitNearest, {1, 1}}));
    }
    {
        auto in = Frame1();
        in.front_buffer_size = {1280, 720};
        // Four samples in the float format can be resolved straight into the output.
        in.front_buffer = native::ComposedTarget{{1280, 1024}, VK_SAMPLE_COUNT_4_BIT, VK_FORMAT_R16G16B16A16_SFLOAT};
        cases.push_back(Case("AMultisampledFloatFrontBufferIsResolved", in,
                             {ComposedSource::kFrontBuffer, 0, CompositionCopy::kResolve, {1280, 720}}));
        // Still four samples, but in another format: no copy is planned, though the source and
        // region are reported as before.
        in.front_buffer->format = VK_FORMAT_R8G8B8A8_UNORM;
        cases.push_back(Case("AMultisampledFrontBufferOfAnotherFormatCopiesNothing", in,
                             {ComposedSource::kFrontBuffer, 0, CompositionCopy::kNone, {1280, 720}}));
    }
    {
        auto in = Frame1();
        in.main_view = kMainView;
        cases.push_back(Case("TheMainViewIsResolvedOverThe3DView", in,
                             {ComposedSource::kMainView, 0, CompositionCopy::kResolve, {1024, 576}}));
        in.main_view->samples = VK_SAMPLE_COUNT_4_BIT;
        cases.push_back(Case("AMainViewGivenFourSamplesIsResolved", in,
                             {ComposedSource::kMainView, 0, CompositionCopy::kResolve, {1024, 576}}));
        // The format is still the float one, so it is the sample count that turns the resolve into
        // a blit.
        in.main_view->samples = VK_SAMPLE_COUNT_1_BIT;
        cases.push_back(Case("AMainViewGivenOneSampleIsBlitted", in,
                             {ComposedSource::kMainView, 0, CompositionCopy::kBlitNearest, {1024, 576}}));
        // The sides are limited separately: the width drops from 1024 to 800, while the height
        // stays 576 because the host's 2000 is larger. The blit remains because the single sample
        // set above is kept.
        in.main_view->host = {800, 2000};
        cases.push_back(Case("TheMainViewIsLimitedByItsHostSize", in,
                             {ComposedSource::kMainView, 0, CompositionCopy::kBlitNearest, {800, 576}}));
    }
    {
        auto in = Frame1();
        in.front_buffer = kFrontBuffer1920;
        in.front_buffer_size = {1280, 720};
        in.resolves = {{256, 144}, {1280, 720}, {2000, 1000}};
        // A chosen resolve wins over the front buffer set above. Index 2 is the 2000 x 1000 one,
        // cut to the 1280 x 720 frame.
        in.show_resolve = 2;
        cases.push_back(Case("TheThirdResolveIsShownCroppedToTheFrame", in,
                             {ComposedSource::kResolve, 2, CompositionCopy::kBlitNearest, {1280, 720}}));
        // A resolve smaller than the frame keeps its own size; the frame only limits the region.
        in.show_resolve = 0;
        cases.push_back(Case("TheFirstResolveIsShownAtItsSize", in,
                             {ComposedSource::kResolve, 0, CompositionCopy::kBlitNearest, {256, 144}}));
        // The list holds three resolves, so 3 is the first index past its end. The plan falls back
        // to the front buffer with index 0.
        in.show_resolve = 3;
        cases.push_back(Case("AResolveIndexPastTheFramesShowsTheFrontBuffer", in,
                             {ComposedSource::kFrontBuffer, 0, CompositionCopy::kBlitNearest, {1280, 720}}));
        in.show_resolve = 0;
        // Zero is a real index rather than a mark for none, so the empty list is what causes the
        // fallback here.
        in.resolves.clear();
        cases.push_back(Case("ResolveZeroInAFrameWithoutResolvesShowsTheFrontBuffer", in,
                             {ComposedSource::kFrontBuffer, 0, CompositionCopy::kBlitNearest, {1280, 720}}));
    }
    return cases;
}

// GoogleTest builds test names from these strings, so each must be unique within the suite and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, CompositionTest, testing::ValuesIn(CompositionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameResolvesLine, IsDueForThe601stFrameAndEvery1200thAfter) {
    // The first argument counts frames from zero, so 600 is the 601st, and the next one due is 600
    // + 1200 = 1800. The second is the number of resolves, and with none no line is due.
    EXPECT_FALSE(native::ResolvesLineDue(0, 3));
    EXPECT_FALSE(native::ResolvesLineDue(599, 3));
    EXPECT_TRUE(native::ResolvesLineDue(600, 3)) << "the 601st frame";
    EXPECT_FALSE(native::ResolvesLineDue(601, 3));
    EXPECT_TRUE(native::ResolvesLineDue(1800, 1));
    EXPECT_FALSE(native::ResolvesLineDue(600, 0)) << "a frame without resolves";
}

TEST(FrameResolvesLine, ListsEachResolveInOrder) {
    // The values are address, format, width, height and flags. The line prints address and flags
    // in hexadecimal and the rest in decimal, so format 26 stays 26 while 0x1A0 reads 1A0.
    const native::ResolveSummary resolves[] = {{0x1F2A0000, 6, 256, 144, 0x3}, {0xBC00A000, 26, 1920, 1080, 0x1A0}};
    EXPECT_EQ(native::FrameResolvesLine(resolves),
              "native renderer: this frame's resolves: 0: 1F2A0000 format 6 256x144 flags 3; "
              "1: BC00A000 format 26 1920x1080 flags 1A0");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
