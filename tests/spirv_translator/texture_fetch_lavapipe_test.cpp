// Texture fetches of a pixel shader on the software driver: every dimension
// with its coordinates, the layers of stacked 3D textures, the sign modes and
// the guest swizzle, the level of detail from the fetch constant, the
// instruction and the registers, the gradients, and the queries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "spirv_translator/texture_fetch_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr float kOffsetBias = 3.0f / 2048.0f;

// A plain fetch for the cases to vary: point filters, and a level that does not depend on
// neighbouring pixels, so the expected texel follows from the coordinates and constants. Tests of
// computed levels turn use_computed_lod back on, and helpers for other operations set op. The
// constant index is left alone, so tests that do not set it put their words at constant 0.
mc::TextureFetch Tfetch(uint32_t dimension, uint32_t dest = kFirstResultRegister) {
    mc::TextureFetch fetch;
    fetch.dimension = dimension;
    fetch.dest = dest;
    fetch.use_computed_lod = false;  // level 0 plus the biases
    fetch.mag_filter = fetch.min_filter = fetch.mip_filter = 0;
    fetch.vol_mag_filter = fetch.vol_min_filter = 0;
    return fetch;
}

// Only EXPECTs here, because gtest's ASSERT macros need a function that returns void. Callers must
// therefore assert run.ran themselves before reading results: when a run fails, its memory stays
// empty and ProbeRun::Result indexes it without a check.
ProbeRun RunChecked(const TextureProbe& probe) {
    ProbeRun run = RunProbe(probe);
    EXPECT_TRUE(run.ran) << run.error;
    EXPECT_TRUE(run.valid);
    return run;
}

// For values that went through interpolation, derivatives or division; the tolerance is absolute
// and applies to each component by itself. Texels fetched with point filters are compared exactly
// instead.
void ExpectNear(const Float4& actual, const Float4& expected, float tolerance, const std::string& where = {}) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << where << " component " << c;
}

// ---- Dimensions and coordinates ----

struct DimensionCase {
    // Becomes the test's name suffix, so it must be unique within the suite and hold only letters,
    // digits and underscores.
    const char* name;
    mc::TextureFetch fetch;
    TextureConstant constant;
    // Must offer an image for each binding word the shader publishes, or RunProbe stops with an
    // error before drawing. Images the shader does not ask for are ignored.
    std::vector<OfferedImage> images;
    Float4 coordinates;
    // Compared exactly, so it has to be a value that floats reproduce without error, such as the
    // small whole numbers of Tag.
    Float4 expected;
};

// Takes the fetch by value and returns the changed copy, as the two helpers below do, so they nest
// inside a case's initializer. The offset counts half texels: 1 moves by 0.5 and -4 moves two
// texels to the left.
mc::TextureFetch WithOffsetX(mc::TextureFetch fetch, int32_t halves) {
    fetch.offset_x_halves = halves;
    return fetch;
}
mc::TextureFetch Unnormalized(mc::TextureFetch fetch) {
    fetch.unnormalized = true;
    return fetch;
}
// Sets the magnification and minification filters alike, so which of them applies does not matter
// for 0 (point) and 1 (linear). With 3 the fetch constant decides, and the cases with a fixed
// level then follow its magnification bit: volume_filters 1 blends, 2 does not.
mc::TextureFetch BetweenLayers(mc::TextureFetch fetch, uint32_t filter) {
    fetch.vol_mag_filter = fetch.vol_min_filter = filter;
    return fetch;
}

// The unsigned and the signed view of one texture, with a single level. RunProbe gives the sign
// modes to the draw and not to the translator, so the shader has to be able to reach both views.
// The signed texels are 100 higher, which makes a read from the wrong view obvious.
std::vector<OfferedImage> Views(uint32_t dimension, uint32_t width, uint32_t height, uint32_t layers) {
    return {TaggedImage(dimension, false, width, height, layers), TaggedImage(dimension, true, width, height, layers)};
}
// Whether a three-dimensional fetch means stacked layers or a true volume is decided by word 5 of
// the fetch constant, which the translator is not given either. Both shapes are therefore offered,
// and the volume's texels are 1000 higher than the stacked ones.
std::vector<OfferedImage> StackedAndVolumeViews(uint32_t width, uint32_t height, uint32_t layers) {
    std::vector<OfferedImage> images = Views(1, width, height, layers);
    for (OfferedImage& image : Views(2, width, height, layers)) images.push_back(image);
    return images;
}

class TextureDimensionTest : public ::testing::TestWithParam<DimensionCase> {};

// One pixel, one fetch, one constant. The texel's own value tells its x, y, layer and level, so a
// mismatch shows which coordinate went wrong.
TEST_P(TextureDimensionTest, ReadsTheTexelTheCoordinatesName) {
    const DimensionCase& c = GetParam();
    TextureProbe probe;
    probe.fetches = {mc::Encode(c.fetch)};
    PutTextureConstant(probe.fetch_constants, 0, c.constant);
    probe.images = c.images;
    // All three vertices get the same r0, so interpolation gives the pixel just these coordinates
    // whatever its position in the triangle.
    probe.At(c.coordinates);
    const ProbeRun run = RunChecked(probe);
    // RunChecked only records a failure; without this stop the next line would read past the end
    // of an empty vector.
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Result(), c.expected);
}

// Cube face coordinates run from 1 to 2 on both axes; (1.375, 1.875) is
// texel (1, 3) of a 4x4 face on every face.
DimensionCase CubeFace(const char* name, float face, uint32_t expected_face) {
    // On four texels 1.375 is (1.375 - 1) * 4 = 1.5 and 1.875 is 3.5, both texel centres, so small
    // errors in the direction cannot reach a neighbour. The two differ, so swapped or mirrored
    // axes show up. The six layers are the faces in order, which makes the expected z the face
    // number.
    return {name,
            Tfetch(3),
            {.width = 4, .height = 4},
            Views(3, 4, 4, 6),
            {1.375f, 1.875f, face, 0.0f},
            Tag(0, expected_face, 1, 3)};
}

// Inputs sit where a mistake changes the texel. The 1D case has two rows and two layers and 0.9 in
// y and z, so using either would leave row 0 or layer 0. Unnormalized 9.6 plus half a texel is
// 10.1, texel 10; normalized 5.5 minus two texels is 3.5, texel 3. For stacked layers, 2.9 with a
// point filter is layer 2, while 2.75 with a linear one lies at 2.25 between layer centres: a
// quarter of the way from layer 2 to layer 3.
INSTANTIATE_TEST_SUITE_P(TextureFetchOnLavapipe, TextureDimensionTest,
                         ::testing::Values(DimensionCase{"A1DFetchReadsRowZeroOfLayerZero",
                                                         Tfetch(0),
                                                         {.width = 8, .dimension_1d = true},
                                                         Views(1, 8, 2, 2),
                                                         {5.5f / 8, 0.9f, 0.9f, 0.9f},
                                                         Tag(0, 0, 5, 0)},
                                           DimensionCase{"A2DFetchReadsLayerZero",
                                                         Tfetch(1),
                                                         {.width = 4, .height = 4},
                                                         Views(1, 4, 4, 2),
                                                         {2.5f / 4, 1.5f / 4, 0.9f, 0.0f},
                                                         Tag(0, 0, 2, 1)},
                                           DimensionCase{"UnnormalizedCoordinatesAreTexels",
                                                         Unnormalized(Tfetch(1)),
                                                         {.width = 64, .height = 8},
                                                         Views(1, 64, 8, 1),
                                                         {9.6f, 3.2f, 0.0f, 0.0f},
                                                         Tag(0, 0, 9, 3)},
                                           DimensionCase{"AnOffsetMovesUnnormalizedCoordinatesBeforeTheDivision",
                                                         WithOffsetX(Unnormalized(Tfetch(1)), 1),
                                                         {.width = 64, .height = 8},
                                                         Views(1, 64, 8, 1),
                                                         {9.6f, 3.2f, 0.0f, 0.0f},
                                                         Tag(0, 0, 10, 3)},
                                           DimensionCase{"AnOffsetOfNormalizedCoordinatesIsInTexels",
                                                         WithOffsetX(Tfetch(1), -4),
                                                         {.width = 8, .height = 8},
                                                         Views(1, 8, 8, 1),
                                                         {5.5f / 8, 2.5f / 8, 0.0f, 0.0f},
                                                         Tag(0, 0, 3, 2)},
                                           CubeFace("CubeFacePlusX", 0.0f, 0), CubeFace("CubeFaceMinusX", 1.0f, 1),
                                           CubeFace("CubeFacePlusY", 2.0f, 2), CubeFace("CubeFaceMinusY", 3.0f, 3),
                                           CubeFace("CubeFacePlusZ", 4.0f, 4), CubeFace("CubeFaceMinusZ", 5.0f, 5),
                                           CubeFace("AFractionalFaceIsTruncated", 4.7f, 4),
                                           CubeFace("AFaceBeyondFiveIsFive", 7.0f, 5),
                                           CubeFace("ANegativeFaceIsZero", -2.0f, 0),
                                           DimensionCase{"AStackedTexturePointFilteredReadsTheLayerBelow",
                                                         Tfetch(2),
                                                         {.width = 2, .height = 2, .depth = 4},
                                                         StackedAndVolumeViews(2, 2, 4),
                                                         {0.75f, 0.25f, 2.9f / 4, 0.0f},
                                                         Tag(0, 2, 1, 0)},
                                           DimensionCase{"UnnormalizedLayersOfAStackedTexture",
                                                         Unnormalized(Tfetch(2)),
                                                         {.width = 2, .height = 2, .depth = 4},
                                                         StackedAndVolumeViews(2, 2, 4),
                                                         {1.5f, 0.5f, 1.2f, 0.0f},
                                                         Tag(0, 1, 1, 0)},
                                           DimensionCase{"AStackedTextureLinearBetweenLayersBlendsTheTwoAround",
                                                         BetweenLayers(Tfetch(2), 1),
                                                         {.width = 2, .height = 2, .depth = 4},
                                                         StackedAndVolumeViews(2, 2, 4),
                                                         {0.75f, 0.25f, 2.75f / 4, 0.0f},
                                                         Float4{1.0f, 0.0f, 2.25f + kOffsetBias, 0.0f}},
                                           DimensionCase{"TheFetchConstantChoosesLinearBetweenLayers",
                                                         BetweenLayers(Tfetch(2), 3),
                                                         {.width = 2, .height = 2, .depth = 4, .volume_filters = 1},
                                                         StackedAndVolumeViews(2, 2, 4),
                                                         {0.75f, 0.25f, 2.75f / 4, 0.0f},
                                                         Float4{1.0f, 0.0f, 2.25f + kOffsetBias, 0.0f}},
                                           DimensionCase{"TheFetchConstantChoosesPointBetweenLayers",
                                                         BetweenLayers(Tfetch(2), 3),
                                                         {.width = 2, .height = 2, .depth = 4, .volume_filters = 2},
                                                         StackedAndVolumeViews(2, 2, 4),
                                                         {0.75f, 0.25f, 2.75f / 4, 0.0f},
                                                         Tag(0, 2, 1, 0)},
                                           DimensionCase{"ATrue3DTextureReadsTheVolumeView",
                                                         Tfetch(2),
                                                         {.width = 2, .height = 2, .depth = 4, .true_3d = true},
                                                         StackedAndVolumeViews(2, 2, 4),
                                                         {0.75f, 0.25f, 2.5f / 4, 0.0f},
                                                         Tag(0, 2, 1, 0, ViewTag(2, false))}),
                         [](const ::testing::TestParamInfo<DimensionCase>& info) {
                             // gtest builds the test's full name from this and rejects duplicates
                             // and characters other than letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// ---- Sign modes and the guest swizzle ----

// Sign modes: 0 unsigned, 1 signed, 2 unsigned biased to -1..1, 3 gamma.
float GammaToLinear(float x) {
    // NaN becomes 0 and everything else is clamped to 0..1, so the segment choice below has only
    // inputs within the ramp.
    x = std::isnan(x) ? 0.0f : std::fmin(std::fmax(x, 0.0f), 1.0f);
    // The ramp has four straight segments, split at 64, 96 and 192 of 255. This pair serves the
    // two upper ones and the next pair the two lower ones; mid then picks between the pairs. The
    // slope doubles at each split.
    const float scale_hi = x >= 192.0f / 255.0f ? 1.0f / 128.0f : 1.0f / 256.0f;
    const float offset_hi = x >= 192.0f / 255.0f ? -1024.0f : -256.0f;
    const float scale_lo = x >= 64.0f / 255.0f ? 1.0f / 512.0f : 1.0f / 1024.0f;
    const float offset_lo = x >= 64.0f / 255.0f ? -64.0f : 0.0f;
    const bool mid = x >= 96.0f / 255.0f;
    const float scale = mid ? scale_hi : scale_lo, offset = mid ? offset_hi : offset_lo;
    // volatile makes each product and sum get stored as a float before the next step, so the
    // compiler can neither fuse a multiply with an add nor keep extra precision. The tests compare
    // the result exactly, and one differently rounded step would break them.
    volatile float t = x * (255.0f * 1024.0f);
    // For x = 0.5 the product is 130560 and the segment is the one from 96 to 192: 130560 / 256 -
    // 256 = 254. That is the value before the whole-step correction.
    t = t * scale;
    t = t + offset;
    // Adds whole steps in the upper part of the ramp. At x = 1, t is 2040 - 1024 = 1016 and e is
    // 7.9375, so 7 is added and the ramp ends at 1023. At x = 0.5, e is 254 / 256 and nothing is
    // added.
    volatile float e = t * scale;
    t = t + std::trunc(e);
    // Brings the 0..1023 scale back to 0..1; x = 0.5 ends as 254 / 1023, about 0.248.
    return t * (1.0f / 1023.0f);
}

// The two texels differ in every component, and the four values within each differ too, so a
// result tells both the view and the component it came from. All of them are exact in binary,
// which keeps the biased mapping exact as well.
const Float4 kUnsignedTexel{0.5f, 0.25f, 1.0f, 0.0f};
const Float4 kSignedTexel{-0.5f, -1.0f, 0.75f, 0.125f};

struct SignCase {
    const char* name;
    // One mode per component, x first. PutTextureSigns packs them two bits each, so {1, 0, 0, 1}
    // becomes the byte 0x41.
    std::array<uint32_t, 4> modes;
    Float4 expected;
};

class SignModeTest : public ::testing::TestWithParam<SignCase> {};

// The modes reach the shader as data when the draw runs, so the same translated code has to serve
// every case. With mixed modes a single fetch must read both images and choose per component,
// which a one-texel image per view is enough to show.
TEST_P(SignModeTest, ChoosesTheViewAndMapsEachComponent) {
    const SignCase& c = GetParam();
    TextureProbe probe;
    mc::TextureFetch fetch = Tfetch(1);
    fetch.constant = 6;  // signs of constant 6: word 1 of the first block, bits 16-23
    probe.fetches = {mc::Encode(fetch)};
    // The empty constant stands for a 1x1 2D texture with no biases, matching the images of
    // OneTexel.
    PutTextureConstant(probe.fetch_constants, 6, {});
    PutTextureSigns(probe.system_constants, 6, c.modes);
    probe.images = OneTexel(kUnsignedTexel, kSignedTexel);
    // The centre of the only texel, so the coordinates have no influence on the outcome.
    probe.At({0.5f, 0.5f, 0.0f, 0.0f});
    const ProbeRun run = RunChecked(probe);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Result(), c.expected);
}

// Biased components are 2 * v - 1, so the unsigned texel 0.5, 0.25, 1, 0 turns into 0, -0.5, 1,
// -1. In the last case x is the ramp of 0.5, y the signed view's -1, z is 2 * 1 - 1 = 1 and w the
// unsigned 0.
INSTANTIATE_TEST_SUITE_P(
    TextureFetchOnLavapipe, SignModeTest,
    ::testing::Values(SignCase{"AllUnsignedReadTheUnsignedView", {0, 0, 0, 0}, kUnsignedTexel},
                      SignCase{"AllSignedReadTheSignedView", {1, 1, 1, 1}, kSignedTexel},
                      SignCase{"MixedModesReadEachComponentFromItsView", {1, 0, 0, 1}, {-0.5f, 0.25f, 1.0f, 0.125f}},
                      SignCase{"BiasedMapsZeroToMinusOneAndOneToOne", {2, 2, 2, 2}, {0.0f, -0.5f, 1.0f, -1.0f}},
                      SignCase{"GammaFollowsTheRamp",
                               {3, 3, 3, 3},
                               {GammaToLinear(0.5f), GammaToLinear(0.25f), GammaToLinear(1.0f), 0.0f}},
                      SignCase{"EachComponentItsOwnMode", {3, 1, 2, 0}, {GammaToLinear(0.5f), -1.0f, 1.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<SignCase>& info) { return std::string(info.param.name); });

struct SwizzleCase {
    const char* name;
    // What each result component takes: 0 to 3 pick x to w of the texel, 4 and 6 give 0, 5 and 7
    // give 1.
    std::array<uint32_t, 4> selectors;
    // Indexed by the component of the result, not by the texel component that the selector picks.
    std::array<uint32_t, 4> modes;
    Float4 expected;
};

class GuestSwizzleTest : public ::testing::TestWithParam<SwizzleCase> {};

// Unlike the sign tests, this one makes the shader itself apply the swizzle. The signs are set
// too, since the swizzle decides which texel component a sign mode ends up applying to.
TEST_P(GuestSwizzleTest, SelectsSourcesAndConstantsInTheShader) {
    const SwizzleCase& c = GetParam();
    // Constants 4 and 5 share one word of the swizzle block: 4 uses bits 0-11 and 5 uses bits
    // 12-23. An error in the shift would pass with only one of them.
    for (uint32_t n : {4u, 5u}) {  // both halves of a swizzle word
        SCOPED_TRACE("fetch constant " + std::to_string(n));
        TextureProbe probe;
        // Must be set before RunProbe, which builds the translator from these features; with it
        // on, the shader leaves the selectors unread, as the test after this suite checks.
        probe.features.host_texture_swizzle_ = false;
        mc::TextureFetch fetch = Tfetch(1);
        fetch.constant = n;
        probe.fetches = {mc::Encode(fetch)};
        PutTextureConstant(probe.fetch_constants, n, {});
        PutTextureSigns(probe.system_constants, n, c.modes);
        PutTextureSwizzle(probe.system_constants, n, c.selectors);
        // n ^ 1 is 5 for 4 and 4 for 5. Its selectors would turn the result into ones if the
        // shader took the wrong half. PutTextureSwizzle replaces only its own 12 bits, so the
        // order of these two calls does not matter.
        PutTextureSwizzle(probe.system_constants, n ^ 1, {7, 7, 7, 7});  // the other half stays out
        probe.images = OneTexel(kUnsignedTexel, kSignedTexel);
        probe.At({0.5f, 0.5f, 0.0f, 0.0f});
        const ProbeRun run = RunChecked(probe);
        ASSERT_TRUE(run.ran);
        EXPECT_EQ(run.Result(), c.expected);
    }
}

// In the last case x takes the texel's y, 0.25, and its mode 2 maps that to -0.5, while z takes
// the texel's x, 0.5, through the gamma ramp. Had the modes followed the source components, both
// would come out differently. In the case before it, x is the signed view's w, 0.125, and w its x,
// -0.5.
INSTANTIATE_TEST_SUITE_P(
    TextureFetchOnLavapipe, GuestSwizzleTest,
    ::testing::Values(SwizzleCase{"TheIdentity", {0, 1, 2, 3}, {0, 0, 0, 0}, kUnsignedTexel},
                      SwizzleCase{"EachComponentFromAnother", {2, 3, 0, 1}, {0, 0, 0, 0}, {1.0f, 0.0f, 0.5f, 0.25f}},
                      SwizzleCase{
                          "SelectorsFourToSevenAreConstants", {4, 5, 6, 7}, {0, 0, 0, 0}, {0.0f, 1.0f, 0.0f, 1.0f}},
                      SwizzleCase{"ASignedComponentReadsTheSignedViewThroughTheSwizzle",
                                  {3, 1, 5, 0},
                                  {1, 0, 0, 1},
                                  {0.125f, 0.25f, 1.0f, -0.5f}},
                      SwizzleCase{"TheSignModeFollowsTheSwizzledComponent",
                                  {1, 4, 0, 0},
                                  {2, 0, 3, 0},
                                  {-0.5f, 0.0f, GammaToLinear(0.5f), 0.5f}}),
    [](const ::testing::TestParamInfo<SwizzleCase>& info) { return std::string(info.param.name); });

TEST(TextureFetchOnLavapipe, TheHostsSwizzleLeavesTheGuestSwizzleUnread) {
    TextureProbe probe;  // host_texture_swizzle_ is set
    probe.fetches = {mc::Encode(Tfetch(1))};
    PutTextureConstant(probe.fetch_constants, 0, {});
    // If these selectors were applied the result would be 0, 0, 1, 1; the texel is 0.5, 0.25, 1,
    // 0, so three of the four components would give it away.
    PutTextureSwizzle(probe.system_constants, 0, {4, 4, 5, 5});
    probe.images = OneTexel(kUnsignedTexel, kSignedTexel);
    probe.At({0.5f, 0.5f, 0.0f, 0.0f});
    const ProbeRun run = RunChecked(probe);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Result(), kUnsignedTexel);
}

// ---- Level of detail and the exponent ----

struct LodCase {
    const char* name;
    TextureConstant constant;
    // In sixteenths of a level, while the fetch constant's bias is in thirty-seconds: 32 here is
    // two levels, 32 there is one.
    int32_t instruction_bias_16ths = 0;
    Float4 r2{};  // the register LOD in x, when set
    bool register_lod = false;
    // The sum of the biases rounded to the nearest level, since the sampler does not blend levels.
    uint32_t expected_level;
    // Two to the power of the constant's exponent adjust: -1 gives 0.5 and 3 gives 8. It
    // multiplies all four components.
    float scale = 1.0f;
};

class ExplicitLodTest : public ::testing::TestWithParam<LodCase> {};

// The level has up to three sources, the instruction, the fetch constant and a register, and each
// case adds up one or two of them. Because the level is explicit, a single pixel is enough.
TEST_P(ExplicitLodTest, ReadsTheLevelTheBiasesSumTo) {
    const LodCase& c = GetParam();
    TextureProbe probe;
    mc::TextureFetch fetch = Tfetch(1);
    fetch.lod_bias_sixteenths = c.instruction_bias_16ths;
    fetch.use_register_lod = c.register_lod;
    // Loads the register LOD from r2.x. It has to come before the fetch that uses it, since the
    // program runs the instructions in the order they are pushed.
    if (c.register_lod) {
        mc::TextureFetch set_lod;
        set_lod.op = 24;
        set_lod.coordinate_register = 2;
        set_lod.coordinate_swizzle = "x";
        probe.fetches.push_back(mc::Encode(set_lod));
    }
    probe.fetches.push_back(mc::Encode(fetch));
    PutTextureConstant(probe.fetch_constants, 0, c.constant);
    // Four levels of 8, 4, 2 and 1 texels, the whole chain, so that any level up to 3 can be told
    // apart by the texel's w.
    probe.images = {TaggedImage(1, false, 8, 8, 1, 4), TaggedImage(1, true, 8, 8, 1, 4)};
    probe.sampler = ClampedSampler(VK_FILTER_NEAREST, VK_SAMPLER_MIPMAP_MODE_NEAREST);
    probe.r2 = c.r2;
    probe.At({0.3f, 0.3f, 0.0f, 0.0f});
    const ProbeRun run = RunChecked(probe);
    ASSERT_TRUE(run.ran);
    // 0.3 of the level's width, rounded down: 2.4 is texel 2 at level 0, 1.2 is texel 1 at level
    // 1, and levels 2 and 3 give texel 0.
    const uint32_t texel = uint32_t(0.3f * float(8 >> c.expected_level));
    Float4 expected = Tag(c.expected_level, 0, texel, texel);
    // Also scales the level in w, so at level 1 with an adjust of 3 the result's w is 8.
    for (float& v : expected) v *= c.scale;
    EXPECT_EQ(run.Result(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    TextureFetchOnLavapipe, ExplicitLodTest,
    ::testing::Values(
        LodCase{"NoBiasIsTheBaseLevel", {.width = 8, .height = 8}, 0, {}, false, 0},
        LodCase{"ATextureWithALodBiasKeepsItsTexelValues",
                {.width = 8, .height = 8, .lod_bias_32nds = 32},
                0,
                {},
                false,
                1},
        LodCase{
            "TheFetchConstantsBiasInThirtySeconds", {.width = 8, .height = 8, .lod_bias_32nds = 56}, 0, {}, false, 2},
        LodCase{"TheInstructionsBiasAdds", {.width = 8, .height = 8, .lod_bias_32nds = -32}, 32, {}, false, 1},
        LodCase{"TheRegisterLodAdds", {.width = 8, .height = 8, .lod_bias_32nds = 16}, 0, {2.6f, 0, 0, 0}, true, 3},
        LodCase{"TheExponentAdjustScalesTheValues", {.width = 8, .height = 8, .exp_adjust = -1}, 0, {}, false, 0, 0.5f},
        LodCase{"TheExponentAdjustIsSigned",
                {.width = 8, .height = 8, .exp_adjust = 3, .lod_bias_32nds = 32},
                0,
                {},
                false,
                1,
                8.0f}),
    [](const ::testing::TestParamInfo<LodCase>& info) { return std::string(info.param.name); });

// A fetch that returns filter weights instead of texels. It keeps Tfetch's destination, so a test
// that pairs it with another fetch must move dest to a free result register.
mc::TextureFetch Weights(uint32_t dimension, bool unnormalized = false, int32_t offset_x_halves = 0) {
    mc::TextureFetch fetch = Tfetch(dimension);
    fetch.op = 19;
    fetch.mip_filter = 1;  // w would be the mip fraction, which is never fetched
    fetch.unnormalized = unnormalized;
    fetch.offset_x_halves = offset_x_halves;
    return fetch;
}

// The fraction of the texel position between the texel centres around it.
float Weight(float texel_position, float offset) {
    // The offset is in texels, so three halves are passed as 1.5. Position 3.3 becomes 2.8015 and
    // its weight 0.8015. Near 4915.2, the wide 1D case, neighbouring floats are 1/2048 apart, the
    // unit of kOffsetBias, so even there the sum loses nothing.
    const float v = texel_position + (offset + kOffsetBias - 0.5f);
    // floor and not truncation, since a position within half a texel of the edge makes v negative:
    // 0.2 gives -0.2985, whose weight is 0.7015.
    return v - std::floor(v);
}

// ---- Gradients ----

struct GradientCase {
    const char* name;
    bool unnormalized;
    // Change of the coordinates per pixel along x and along y, in texels when unnormalized is set
    // and otherwise as a fraction of the texture.
    Float4 horizontal, vertical;
    int32_t constant_bias_32nds;
    uint32_t expected_level;
};

class RegisterGradientTest : public ::testing::TestWithParam<GradientCase> {};

// Two instructions load the gradients from r2 and r3, and the fetch after them uses them. The
// probe is one pixel with constant coordinates, so its own derivatives are zero and would pick the
// base level; the levels 1 and 2 expected here can only come from the registers.
TEST_P(RegisterGradientTest, PickTheLevelOfTheirFootprint) {
    const GradientCase& c = GetParam();
    TextureProbe probe;
    mc::TextureFetch horizontal, vertical;
    horizontal.op = 25;
    horizontal.coordinate_register = 2;
    vertical.op = 26;
    vertical.coordinate_register = 3;
    mc::TextureFetch fetch = Tfetch(1);
    // Both flags are needed: this one asks for a level computed from a footprint, the next takes
    // that footprint from the registers and not from neighbouring pixels.
    fetch.use_computed_lod = true;
    fetch.use_register_gradients = true;
    fetch.unnormalized = c.unnormalized;
    probe.fetches = {mc::Encode(horizontal), mc::Encode(vertical), mc::Encode(fetch)};
    PutTextureConstant(probe.fetch_constants, 0, {.width = 8, .height = 8, .lod_bias_32nds = c.constant_bias_32nds});
    probe.images = {TaggedImage(1, false, 8, 8, 1, 4), TaggedImage(1, true, 8, 8, 1, 4)};
    probe.r2 = c.horizontal;
    probe.r3 = c.vertical;
    // The same point either way: 2.4 texels of 8 is 0.3, which is why the expected texel below
    // needs no second formula.
    const float at = c.unnormalized ? 2.4f : 0.3f;
    probe.At({at, at, 0.0f, 0.0f});
    const ProbeRun run = RunChecked(probe);
    ASSERT_TRUE(run.ran);
    const uint32_t texel = uint32_t(0.3f * float(8 >> c.expected_level));
    EXPECT_EQ(run.Result(), Tag(c.expected_level, 0, texel, texel));
}

// The level is the base-2 logarithm of the longer gradient in texels. 0.25 * 8 = 2 texels is level
// 1, and a bias of 32/32 doubles that to 4 texels, level 2. In the last case the axes span 4
// texels and 1 texel, and the 4 decide.
INSTANTIATE_TEST_SUITE_P(
    TextureFetchOnLavapipe, RegisterGradientTest,
    ::testing::Values(GradientCase{"TwoTexelsAPixelIsLevelOne", false, {0.25f, 0, 0, 0}, {0, 0.25f, 0, 0}, 0, 1},
                      GradientCase{"UnnormalizedGradientsAreTexels", true, {2.0f, 0, 0, 0}, {0, 2.0f, 0, 0}, 0, 1},
                      GradientCase{
                          "TheFetchConstantsBiasScalesTheGradients", false, {0.25f, 0, 0, 0}, {0, 0.25f, 0, 0}, 32, 2},
                      GradientCase{"TheLargerAxisCounts", false, {0.0f, 0.5f, 0, 0}, {0.125f, 0, 0, 0}, 0, 2}),
    [](const ::testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

// Register gradients in the other dimensions: a 1D texture's gradient
// reaches the 2D view with a zero y, a 3D one is divided by all three sizes
// when unnormalized, a cube's is a direction's as it stands.
struct DimensionGradientCase {
    const char* name;
    uint32_t dimension;
    bool unnormalized;
    TextureConstant constant;
    std::vector<OfferedImage> images;
    // There is no vertical gradient in the case: r3 keeps the probe's zero, so the horizontal one
    // alone sets the footprint.
    Float4 coordinates, horizontal;
    Float4 expected;
};

class RegisterGradientByDimensionTest : public ::testing::TestWithParam<DimensionGradientCase> {};

// Differs from the 2D test in how each dimension prepares its gradient before sampling; all cases
// are built so that the footprint is two texels of the base level.
TEST_P(RegisterGradientByDimensionTest, PicksLevelOne) {
    const DimensionGradientCase& c = GetParam();
    TextureProbe probe;
    mc::TextureFetch horizontal, vertical;
    horizontal.op = 25;
    horizontal.coordinate_register = 2;
    // Still issued although r3 is zero, because the fetch takes both gradients from the registers.
    vertical.op = 26;
    vertical.coordinate_register = 3;
    mc::TextureFetch fetch = Tfetch(c.dimension);
    fetch.use_computed_lod = true;
    fetch.use_register_gradients = true;
    fetch.unnormalized = c.unnormalized;
    probe.fetches = {mc::Encode(horizontal), mc::Encode(vertical), mc::Encode(fetch)};
    PutTextureConstant(probe.fetch_constants, 0, c.constant);
    probe.images = c.images;
    probe.r2 = c.horizontal;
    probe.At(c.coordinates);
    const ProbeRun run = RunChecked(probe);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.Result(), c.expected);
}

// Like Views, but with four levels. For dimension 2 TaggedImage also halves the depth per level,
// while array layers and cube faces keep their number; sizes stop at 1, so a height of 1 stays 1.
std::vector<OfferedImage> MippedViews(uint32_t dimension, uint32_t width, uint32_t height, uint32_t layers) {
    return {TaggedImage(dimension, false, width, height, layers, 4),
            TaggedImage(dimension, true, width, height, layers, 4)};
}
std::vector<OfferedImage> MippedStackedAndVolumeViews() {
    std::vector<OfferedImage> images = MippedViews(1, 8, 8, 4);
    for (OfferedImage& image : MippedViews(2, 8, 8, 4)) images.push_back(image);
    return images;
}

// In the volume, a gradient of 2 texels over width 8 gives level 1, which is 4x4x2 texels; 2.4 of
// depth 4 is 0.6, and 0.6 * 2 = 1.2 is slice 1. For the cube, a direction change of 0.5 against a
// major axis of 1 is a quarter of the face, as a face spans -1 to 1: again two texels of eight.
INSTANTIATE_TEST_SUITE_P(TextureFetchOnLavapipe, RegisterGradientByDimensionTest,
                         ::testing::Values(DimensionGradientCase{"OneDimension",
                                                                 0,
                                                                 false,
                                                                 {.width = 8, .dimension_1d = true},
                                                                 MippedViews(1, 8, 1, 1),
                                                                 {0.3f, 0.0f, 0.0f, 0.0f},
                                                                 {0.25f, 0.0f, 0.0f, 0.0f},
                                                                 Tag(1, 0, 1, 0)},
                                           DimensionGradientCase{"AnUnnormalizedVolume",
                                                                 2,
                                                                 true,
                                                                 {.width = 8, .height = 8, .depth = 4, .true_3d = true},
                                                                 MippedStackedAndVolumeViews(),
                                                                 {2.4f, 2.4f, 2.4f, 0.0f},
                                                                 {2.0f, 0.0f, 0.0f, 0.0f},
                                                                 Tag(1, 1, 1, 1, ViewTag(2, false))},
                                           DimensionGradientCase{"ACubeDirection",
                                                                 3,
                                                                 false,
                                                                 {.width = 8, .height = 8},
                                                                 MippedViews(3, 8, 8, 6),
                                                                 {1.375f, 1.375f, 4.0f, 0.0f},
                                                                 {0.5f, 0.0f, 0.0f, 0.0f},
                                                                 Tag(1, 4, 1, 1)}),
                         [](const ::testing::TestParamInfo<DimensionGradientCase>& info) {
                             return std::string(info.param.name);
                         });

// With register gradients a stacked texture filters between layers as the
// magnification filter says when z changes by less than a layer a pixel,
// else as the minification filter says.
struct LayerFilterCase {
    const char* name;
    // 0 is point, 1 is linear, and 3 leaves the choice to the matching bit of constant_filters.
    uint32_t vol_mag_filter, vol_min_filter;
    uint32_t constant_filters;  // word 4 bits 0 (mag) and 1 (min)
    float z_gradient;           // normalized: a quarter is one layer of four
    // True when the result should blend layers 2 and 3, false when it should be layer 2 alone.
    bool linear;
};

class LayerFilterByGradientTest : public ::testing::TestWithParam<LayerFilterCase> {};

// The images have one level, so the gradients can only influence the filter between layers. The z
// position is fixed halfway through the upper half of layer 2, where the two filters give
// different values.
TEST_P(LayerFilterByGradientTest, PicksMagnificationOrMinification) {
    const LayerFilterCase& c = GetParam();
    TextureProbe probe;
    mc::TextureFetch horizontal, vertical;
    horizontal.op = 25;
    horizontal.coordinate_register = 2;
    vertical.op = 26;
    vertical.coordinate_register = 3;
    mc::TextureFetch fetch = Tfetch(2);
    fetch.use_computed_lod = true;
    fetch.use_register_gradients = true;
    fetch.vol_mag_filter = c.vol_mag_filter;
    fetch.vol_min_filter = c.vol_min_filter;
    probe.fetches = {mc::Encode(horizontal), mc::Encode(vertical), mc::Encode(fetch)};
    PutTextureConstant(probe.fetch_constants, 0,
                       {.width = 2, .height = 2, .depth = 4, .volume_filters = c.constant_filters});
    probe.images = StackedAndVolumeViews(2, 2, 4);
    // Only z changes, and the vertical gradient is half the horizontal one, so the horizontal
    // decides. With four layers, 0.1 is 0.4 of a layer a pixel, magnified, and 0.5 is two layers,
    // minified.
    probe.r2 = {0.0f, 0.0f, c.z_gradient, 0.0f};
    probe.r3 = {0.0f, 0.0f, c.z_gradient / 2, 0.0f};
    probe.At({0.75f, 0.25f, 2.75f / 4, 0.0f});
    const ProbeRun run = RunChecked(probe);
    ASSERT_TRUE(run.ran);
    // z is 2.75 - 0.5 = 2.25 plus the bias, a blend of layer numbers 2 and 3; x, y and level are
    // the same in both layers, so they stay whole.
    const Float4 blended{1.0f, 0.0f, 2.25f + kOffsetBias, 0.0f};
    EXPECT_EQ(run.Result(), c.linear ? blended : Tag(0, 2, 1, 0));
}

// In the first four cases the two filters differ, so picking the wrong one flips the outcome. A
// constant_filters of 1 is linear magnification with point minification. The last case has both
// linear, and the gradient must then make no difference.
INSTANTIATE_TEST_SUITE_P(TextureFetchOnLavapipe, LayerFilterByGradientTest,
                         ::testing::Values(LayerFilterCase{"MagnifiedUsesTheLinearMagFilter", 1, 0, 0, 0.1f, true},
                                           LayerFilterCase{"MinifiedUsesThePointMinFilter", 1, 0, 0, 0.5f, false},
                                           LayerFilterCase{"MagnifiedUsesThePointMagFilter", 0, 1, 0, 0.1f, false},
                                           LayerFilterCase{"MinifiedUsesTheLinearMinFilter", 0, 1, 0, 0.5f, true},
                                           LayerFilterCase{"BothFromTheFetchConstantMagnified", 3, 3, 1, 0.1f, true},
                                           LayerFilterCase{"BothFromTheFetchConstantMinified", 3, 3, 1, 0.5f, false},
                                           LayerFilterCase{"BothLinearNeedNoGradient", 1, 1, 0, 0.5f, true}),
                         [](const ::testing::TestParamInfo<LayerFilterCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TextureFetchOnLavapipe, AResolutionScaledTextureScalesItsOffsetsAndWeights) {
    // Unnormalized x 9.6 with an offset of half a texel on a 64-texel row:
    // texel 10 at scale 1, but only a quarter texel (texel 9) on a texture
    // stored at twice the resolution; the weights see the doubled texels.
    for (bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "scaled" : "not scaled");
        TextureProbe probe;
        // The same for both runs: the translation knows the scale, and only the bit in the system
        // constants tells whether this texture is stored scaled.
        probe.features.draw_resolution_scale_x_ = 2;
        mc::TextureFetch fetch = WithOffsetX(Unnormalized(Tfetch(1)), 1);
        mc::TextureFetch weights = Weights(1, true);
        // Moves the weights to r5, so one run delivers the texel as Result(0) and the weights as
        // Result(1).
        weights.dest = kFirstResultRegister + 1;
        probe.fetches = {mc::Encode(fetch), mc::Encode(weights)};
        PutTextureConstant(probe.fetch_constants, 0, {.width = 64, .height = 8});
        probe.system_constants[172 / 4] = scaled ? 1u : 0u;  // textures_resolution_scaled, bit 0
        probe.images = Views(1, 64, 8, 1);
        probe.At({9.6f, 3.2f, 0.0f, 0.0f});
        const ProbeRun run = RunChecked(probe);
        ASSERT_TRUE(run.ran);
        EXPECT_EQ(run.Result(0), Tag(0, 0, scaled ? 9 : 10, 3));
        // Only x is doubled, as no y scale is set. 19.2 gives a weight of about 0.70 where 9.6
        // gives about 0.10. The weight fetch has no offset of its own, hence the zeros.
        ExpectNear(run.Result(1), {Weight(scaled ? 9.6f * 2 : 9.6f, 0), Weight(3.2f, 0), 0.0f, 0.0f}, 1e-5f);
    }
}

// A 4x4 target whose coordinates advance by a quarter per pixel: on an 8x8
// texture two texels a pixel, level 1.
TextureProbe QuarterPerPixel() {
    // A starting point for the tests of derivatives, which need neighbouring pixels and so more
    // than one. Callers may replace the images or coordinates afterwards.
    TextureProbe probe;
    probe.width = probe.height = 4;
    // The triangle reaches twice the target's size, so its far corners lie 8 pixels away and a
    // coordinate of 2 there is 2 / 8 = 0.25 a pixel.
    probe.coordinates = {Float4{0.0f, 0.0f, 0.0f, 0.0f}, Float4{2.0f, 0.0f, 0.0f, 0.0f},
                         Float4{0.0f, 2.0f, 0.0f, 0.0f}};
    PutTextureConstant(probe.fetch_constants, 0, {.width = 8, .height = 8});
    probe.images = {TaggedImage(1, false, 8, 8, 1, 4), TaggedImage(1, true, 8, 8, 1, 4)};
    return probe;
}

// Every dimension: coordinates that advance two texels of the base level a
// pixel pick level 1, where the pixel at (x, y) reads texel (x, y).
struct ImplicitCase {
    const char* name;
    uint32_t dimension;
    TextureConstant constant;
    std::vector<OfferedImage> images;
    // r0 at pixel (0, 0) and its change per pixel along x and along y.
    Float4 origin, per_x, per_y;
    // The expected z: an array layer or a cube face.
    uint32_t layer;
    // Set for 1D, whose images have a single row: all pixel rows then read row 0.
    bool one_row = false;
};

class ImplicitLodTest : public ::testing::TestWithParam<ImplicitCase> {};

// The only level source here is the difference between neighbouring pixels. Each pixel reads a
// texel of its own at level 1, so the test checks the positions along with the level.
TEST_P(ImplicitLodTest, PicksTheLevelOfThePixelsFootprint) {
    const ImplicitCase& c = GetParam();
    TextureProbe probe;
    probe.width = probe.height = 4;
    // The triangle's corners are pixels (0, 0), (8, 0) and (0, 8).
    for (int k = 0; k < 4; ++k) {
        probe.coordinates[0][k] = c.origin[k];
        // Interpolation is linear across the triangle, so a value that should change by per_x each
        // pixel needs 8 times that at a corner 8 pixels away.
        probe.coordinates[1][k] = c.origin[k] + 8.0f * c.per_x[k];
        probe.coordinates[2][k] = c.origin[k] + 8.0f * c.per_y[k];
    }
    mc::TextureFetch fetch = Tfetch(c.dimension);
    fetch.use_computed_lod = true;
    probe.fetches = {mc::Encode(fetch)};
    PutTextureConstant(probe.fetch_constants, 0, c.constant);
    probe.images = c.images;
    const ProbeRun run = RunChecked(probe);
    ASSERT_TRUE(run.ran);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // The 1 is the level, which the texel carries in w.
            EXPECT_EQ(run.Result(0, x, y), Tag(1, c.layer, x, c.one_row ? 0 : y)) << x << "," << y;
        }
    }
}

// Pixels are sampled at their centres, half a pixel past the origin: x is 0.0625 + 0.125 + 0.25 *
// px, which on the four texels of level 1 is 0.75 + px, so pixel px reads texel px. The cube case
// adds 1 because face coordinates start there, and the stacked case sits at layer position 1.5,
// which a point filter takes as layer 1.
INSTANTIATE_TEST_SUITE_P(TextureFetchOnLavapipe, ImplicitLodTest,
                         ::testing::Values(ImplicitCase{"OneDimension",
                                                        0,
                                                        {.width = 8, .dimension_1d = true},
                                                        MippedViews(1, 8, 1, 1),
                                                        {0.125f / 2, 0.0f, 0.0f, 0.0f},
                                                        {0.25f, 0.0f, 0.0f, 0.0f},
                                                        {},
                                                        0,
                                                        true},
                                           ImplicitCase{"TwoDimensions",
                                                        1,
                                                        {.width = 8, .height = 8},
                                                        MippedViews(1, 8, 8, 1),
                                                        {0.125f / 2, 0.125f / 2, 0.0f, 0.0f},
                                                        {0.25f, 0.0f, 0.0f, 0.0f},
                                                        {0.0f, 0.25f, 0.0f, 0.0f},
                                                        0},
                                           ImplicitCase{"AStackedTexturesLayer",
                                                        2,
                                                        {.width = 8, .height = 8, .depth = 4},
                                                        MippedStackedAndVolumeViews(),
                                                        {0.125f / 2, 0.125f / 2, 1.5f / 4, 0.0f},
                                                        {0.25f, 0.0f, 0.0f, 0.0f},
                                                        {0.0f, 0.25f, 0.0f, 0.0f},
                                                        1},
                                           ImplicitCase{"ACubeFace",
                                                        3,
                                                        {.width = 8, .height = 8},
                                                        MippedViews(3, 8, 8, 6),
                                                        {1.0f + 0.125f / 2, 1.0f + 0.125f / 2, 4.0f, 0.0f},
                                                        {0.25f, 0.0f, 0.0f, 0.0f},
                                                        {0.0f, 0.25f, 0.0f, 0.0f},
                                                        4}),
                         [](const ::testing::TestParamInfo<ImplicitCase>& info) {
                             return std::string(info.param.name);
                         });

// The result holds the first coordinate's change along x and along y, then the second's. Both
// coordinates are linear over the target, so any pixel would give the same values.
TEST(TextureFetchOnLavapipe, GetGradientsGivesTheScreenDerivativesOfTwoCoordinates) {
    TextureProbe probe = QuarterPerPixel();
    mc::TextureFetch gradients;
    gradients.op = 18;
    gradients.dest = kFirstResultRegister;
    gradients.coordinate_swizzle = "yx";  // a = v, b = u
    mc::TextureFetch b_only = gradients;
    b_only.dest = kFirstResultRegister + 1;
    // Keeps only the second coordinate's half of the result; the first two components are expected
    // to be 0.
    b_only.dest_swizzle = "__zw";
    probe.fetches = {mc::Encode(gradients), mc::Encode(b_only)};
    // Divided by the 8 pixels to each corner: u changes by 2/8 = 0.25 along x, v by 4/8 = 0.5
    // along x and by -6/8 = -0.75 along y. The four values all differ, so swapped axes or
    // coordinates are caught.
    probe.coordinates = {Float4{0.0f, 0.0f, 0.0f, 0.0f}, Float4{2.0f, 4.0f, 0.0f, 0.0f},
                         Float4{0.0f, -6.0f, 0.0f, 0.0f}};
    const ProbeRun run = RunChecked(probe);
    ASSERT_TRUE(run.ran);
    // u = x / 4, v = x / 2 - 3 y / 4 per pixel.
    ExpectNear(run.Result(0, 1, 2), {0.5f, -0.75f, 0.25f, 0.0f}, 1e-5f, "both");
    ExpectNear(run.Result(1, 1, 2), {0.0f, 0.0f, 0.25f, 0.0f}, 1e-5f, "b only");
}

// The query reads no texel but still needs the right view, since the level depends on that view's
// size. Giving the two views different sizes makes the choice visible, which equal sizes would
// hide.
TEST(TextureFetchOnLavapipe, GetCompTexLodQueriesTheLevelOfTheViewTheSignsChoose) {
    for (uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE("sign mode " + std::to_string(mode));
        TextureProbe probe = QuarterPerPixel();
        mc::TextureFetch query = Tfetch(1);
        query.op = 17;
        query.use_computed_lod = true;
        query.dest_swizzle = "xyzw";
        probe.fetches = {mc::Encode(query)};
        // All four components share the mode, so only one view is in question.
        PutTextureSigns(probe.system_constants, 0, {mode, mode, mode, mode});
        // The signed view is twice the size: one level more.
        probe.images = {TaggedImage(1, false, 8, 8, 1, 4), TaggedImage(1, true, 16, 16, 1, 5)};
        const ProbeRun run = RunChecked(probe);
        ASSERT_TRUE(run.ran);
        // A quarter per pixel is 2 texels of 8, level 1, or 4 texels of 16, level 2. The tolerance
        // is wide because the level is a logarithm computed by the driver.
        ExpectNear(run.Result(0, 2, 1), {mode ? 2.0f : 1.0f, 0.0f, 0.0f, 0.0f}, 1e-3f);
    }
}

// ---- Weights ----

struct WeightCase {
    const char* name;
    mc::TextureFetch fetch;
    TextureConstant constant;
    Float4 coordinates;
    // Built with Weight from the same texel positions as the inputs; components beyond the
    // texture's dimensions are 0.
    Float4 expected;
};

class WeightsTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(WeightsTest, AreTheFractionsBetweenTexelCentres) {
    const WeightCase& c = GetParam();
    TextureProbe probe;
    probe.fetches = {mc::Encode(c.fetch)};
    PutTextureConstant(probe.fetch_constants, 0, c.constant);
    probe.At(c.coordinates);
    const ProbeRun run = RunChecked(probe);  // binds no image
    ASSERT_TRUE(run.ran);
    // Weights follow from the coordinates and the size in the fetch constant, so the shader must
    // publish no texture binding. The probe offers none, and a published word would already have
    // failed in RunProbe.
    EXPECT_TRUE(run.texture_words.empty());
    ExpectNear(run.Result(), c.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    TextureFetchOnLavapipe, WeightsTest,
    ::testing::Values(WeightCase{"Normalized2D",
                                 Weights(1),
                                 {.width = 8, .height = 4},
                                 {3.3f / 8, 1.6f / 4, 0.0f, 0.0f},
                                 {Weight(3.3f / 8 * 8, 0), Weight(1.6f / 4 * 4, 0), 0.0f, 0.0f}},
                      WeightCase{"UnnormalizedWithAnOffset",
                                 Weights(1, true, 3),
                                 {.width = 8, .height = 4},
                                 {3.3f, 1.6f, 0.0f, 0.0f},
                                 {Weight(3.3f, 1.5f), Weight(1.6f, 0), 0.0f, 0.0f}},
                      WeightCase{"OneDimensionHasOnlyX",
                                 Weights(0),
                                 {.width = 16, .dimension_1d = true},
                                 {5.2f / 16, 0.7f, 0.7f, 0.0f},
                                 {Weight(5.2f / 16 * 16, 0), 0.0f, 0.0f, 0.0f}},
                      WeightCase{"AWideOneDimensionalTextureUsesItsWholeWidth",
                                 Weights(0),
                                 {.width = 16384, .dimension_1d = true},
                                 {0.3f, 0.0f, 0.0f, 0.0f},
                                 {Weight(0.3f * 16384, 0), 0.0f, 0.0f, 0.0f}},
                      WeightCase{"AStackedTexturesLayers",
                                 Weights(2),
                                 {.width = 4, .height = 4, .depth = 8},
                                 {0.3f, 0.6f, 0.45f, 0.0f},
                                 {Weight(0.3f * 4, 0), Weight(0.6f * 4, 0), Weight(0.45f * 8, 0), 0.0f}},
                      WeightCase{"ATrue3DTexturesDepth",
                                 Weights(2),
                                 {.width = 4, .height = 4, .depth = 8, .true_3d = true},
                                 {0.3f, 0.6f, 0.45f, 0.0f},
                                 {Weight(0.3f * 4, 0), Weight(0.6f * 4, 0), Weight(0.45f * 8, 0), 0.0f}}),
    [](const ::testing::TestParamInfo<WeightCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
