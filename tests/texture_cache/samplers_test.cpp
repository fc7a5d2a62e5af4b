// The samplers: which filtering, addressing, border and levels a fetch
// constant and the shader's overrides ask for, the key they are kept under,
// the Vulkan description each is made with, and the signs a swizzle gives.
#include "graphics/texture_cache/samplers.h"

#include <gtest/gtest.h>

#include "graphics/texture_cache/swizzle.h"
#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

using native::SamplerOverrides;
using texture_test::FetchPlan;
using texture_test::MakeFetch;

// Builds the device side of a test with the three fields set here. The defaults describe a device
// that supports both features with a limit of 16, so a test names just what it takes away:
// Device(false) has no anisotropy, and Device(true, false) lacks mirror clamp alone.
native::DeviceContext Device(bool anisotropy = true, bool mirror_clamp = true, float max_anisotropy = 16.0f) {
    native::DeviceContext c;
    c.sampler_anisotropy = anisotropy;
    c.sampler_mirror_clamp_to_edge = mirror_clamp;
    c.max_sampler_anisotropy = max_anisotropy;
    return c;
}

// A 256 x 256 texture with levels 1-5 (word 4), filters and addressing in words 0, 3 and 5.
native::TextureFetch Fetch(uint32_t mag, uint32_t min, uint32_t mip, uint32_t aniso, uint32_t clamp_x = 0,
                           uint32_t clamp_y = 0, uint32_t clamp_z = 0, uint32_t border = 0, uint32_t dimension = 1) {
    // The base and mip addresses are both nonzero, so a layout can be read and the levels 1 to 5
    // reach the sampler. The test of an unreadable layout starts from this same constant and
    // removes both addresses.
    native::TextureFetch f = MakeFetch({.width = 256,
                                        .height = 256,
                                        .base = 0x100000,
                                        .mip = 0x200000,
                                        .dimension = dimension,
                                        .lowest = 1,
                                        .highest = 5});
    // The addressing modes are three bits apart, at bits 10, 13 and 16. They are ORed in without a
    // mask, so a caller must pass values from 0 to 7: a clamp_x of 8 would land in clamp_y as 1.
    f[0] |= clamp_x << 10 | clamp_y << 13 | clamp_z << 16;
    // Mag, min and mip have two bits each from bit 19, and the anisotropic filter follows at bit
    // 25. Nothing is masked here either: a mag of 4 would read back as a min of 1.
    f[3] |= mag << 19 | min << 21 | mip << 23 | aniso << 25;
    // The border goes into the lowest bits of word 5, which also carries the mip address above its
    // low 12 bits. The address 0x200000 has those low bits clear, so the two do not collide.
    f[5] |= border;
    return f;
}

TEST(EffectiveSampler, TakesTheFetchConstantsFieldsUnlessOverridden) {
    // Neighbouring filter fields differ (1, 0, 1, 3) and so do the three addressing modes (1, 2,
    // 6), so reading one field from its neighbour's bits gives a wrong value instead of passing by
    // luck. The default SamplerOverrides leaves every filter to the fetch constant.
    const auto s = native::EffectiveSampler(Fetch(1, 0, 1, 3, 1, 2, 6, 1), SamplerOverrides{}, Device(), false);
    EXPECT_EQ(s.mag_filter, 1u);
    EXPECT_EQ(s.min_filter, 0u);
    EXPECT_EQ(s.mip_filter, 1u);
    EXPECT_EQ(s.aniso_filter, 3u);
    EXPECT_EQ(s.address_x, 1u);
    EXPECT_EQ(s.address_y, 2u);
    EXPECT_EQ(s.address_z, 6u);
    EXPECT_EQ(s.border_color, 1u);
    // The levels come from the 1 to 5 that Fetch puts in every constant, not from an argument of
    // this call.
    EXPECT_EQ(s.min_level, 1u);
    EXPECT_EQ(s.max_level, 5u);

    // The last four overrides, 0, 1, 0, 0, come back as mag, min, mip and anisotropic filter, and
    // each differs from the constant's 1, 0, 1, 3. A 0 here is a real choice of filter: it
    // replaces the constant's 1, while the default overrides above let that 1 through. "Not
    // overridden" must therefore stay distinct from 0.
    const auto o = native::EffectiveSampler(Fetch(1, 0, 1, 3), SamplerOverrides{4, 0, 1, 0, 0}, Device(), false);
    EXPECT_EQ(o.mag_filter, 0u);
    EXPECT_EQ(o.min_filter, 1u);
    EXPECT_EQ(o.mip_filter, 0u);
    EXPECT_EQ(o.aniso_filter, 0u);
}

TEST(EffectiveSampler, ClampsACubeToEdgeOnEveryAxis) {
    // The dimension, the last argument of Fetch, is 3 for a cube. The modes asked for are 0, 1 and
    // 6, none of them the expected 2, so the test proves that all three axes are replaced and not
    // just one that happened to match. Mode 2 is the one SamplerInfo turns into clamp to edge.
    const auto s = native::EffectiveSampler(Fetch(0, 0, 0, 0, 0, 1, 6, 0, 3), SamplerOverrides{}, Device(), false);
    EXPECT_EQ(s.address_x, 2u);
    EXPECT_EQ(s.address_y, 2u);
    EXPECT_EQ(s.address_z, 2u);
}

TEST(EffectiveSampler, KeepsOnlyTheFirstLevelForTheBaseLevelFilterOrSetting) {
    // A mip filter of 2 asks for the base level alone. The range 1 to 5 shrinks to 1 to 1: the
    // level kept is the lowest one the constant allows, not level 0.
    const auto by_filter = native::EffectiveSampler(Fetch(0, 0, 2, 0), SamplerOverrides{}, Device(), false);
    EXPECT_EQ(by_filter.min_level, 1u);
    EXPECT_EQ(by_filter.max_level, 1u);
    // Here the mip filter is an ordinary 1 and the last argument, the setting, does the narrowing.
    // The result also carries the setting as base_level_only, which has a bit of its own in the
    // sampler's key.
    const auto by_setting = native::EffectiveSampler(Fetch(0, 0, 1, 0), SamplerOverrides{}, Device(), true);
    EXPECT_EQ(by_setting.max_level, 1u);
    EXPECT_TRUE(by_setting.base_level_only);
}

TEST(EffectiveSampler, GivesLevel0WhenTheLayoutCannotBeRead) {
    native::TextureFetch f = Fetch(0, 0, 1, 0);
    // Keeping the low 12 bits of words 1 and 5 clears the base and the mip address but leaves the
    // other fields there alone. With neither address there is no layout to take levels from, so
    // the range falls to 0 to 0 although word 4 still says 1 to 5.
    f[1] &= 0xFFFu;
    f[5] &= 0xFFFu;  // no memory at all
    const auto s = native::EffectiveSampler(f, SamplerOverrides{}, Device(), false);
    EXPECT_EQ(s.min_level, 0u);
    EXPECT_EQ(s.max_level, 0u);
}

TEST(EffectiveSampler, TurnsAnisotropyOffWithoutTheDeviceFeature) {
    // The constant asks for anisotropic filter 4, and the result is 0, the same as a constant that
    // asks for none. Dropping it at this stage means the settings, and the key made from them,
    // already describe what the device can do.
    EXPECT_EQ(native::EffectiveSampler(Fetch(0, 0, 0, 4), SamplerOverrides{}, Device(false), false).aniso_filter, 0u);
}

// One row of the key test. The name becomes the suffix of the test's name, so it must be unique in
// the list and made of letters, digits and underscores, as GoogleTest requires.
struct KeyCase {
    const char* name;
    // Fields a row does not name keep their defaults, which the first row shows to pack to 0.
    // Every set bit in the expected key thus comes from a field named in that row.
    native::SamplerSettings settings;
    uint64_t key;
};

class SamplerKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(SamplerKeyTest, PacksTheSettings) { EXPECT_EQ(native::SamplerKey(GetParam().settings), GetParam().key); }

// Each row sets one group of fields so that a wrong shift or width shows on its own. The modes 1,
// 6 and 7 give 0x80 | 0x1800 | 0xE000 = 0xF880, and the levels 3 and 9 give 0xC0000 | 0x2400000 =
// 0x24C0000. A new field needs bits that no row here uses, or two different samplers would share a
// key.
INSTANTIATE_TEST_SUITE_P(
    Keys, SamplerKeyTest,
    testing::Values(KeyCase{"PointEverywhereIsZero", {}, 0},
                    KeyCase{"MagAndMinKeepTheirLowBit", {.mag_filter = 3, .min_filter = 1}, 0x3},
                    KeyCase{"TheMipFilterTakesBits2And3", {.mip_filter = 2}, 0x8},
                    KeyCase{"TheAnisotropicFilterTakesBits4To6", {.aniso_filter = 5}, 0x50},
                    KeyCase{"AddressModesTakeThreeBitsEach",
                            {.address_x = 1, .address_y = 6, .address_z = 7},
                            (1u << 7) | (6u << 10) | (7u << 13)},
                    KeyCase{"TheBorderTakesBits16And17", {.border_color = 3}, 0x30000},
                    KeyCase{"LevelsTakeFourBitsEach", {.min_level = 3, .max_level = 9}, (3u << 18) | (9u << 22)},
                    KeyCase{"BaseLevelOnlyIsBit30", {.base_level_only = true}, 1u << 30}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the description test: the settings and device that go in, then the Vulkan values that
// must come out. The rows are filled by position, so a new member has to be added at the same
// place in every row.
struct InfoCase {
    const char* name;
    native::SamplerSettings settings;
    // The device is part of the input because the same settings give different samplers: mirror
    // clamp depends on a feature, and the anisotropy on a limit.
    native::DeviceContext device;
    VkFilter mag, min;
    VkSamplerMipmapMode mipmap;
    // Checked against address_x, address_y and address_z, in that order.
    VkSamplerAddressMode u, v, w;
    bool anisotropy;
    // Compared only when anisotropy is true, so the 0 in the other rows places no demand on the
    // result.
    float max_anisotropy;
    VkBorderColor border;
};

class SamplerInfoTest : public testing::TestWithParam<InfoCase> {};

TEST_P(SamplerInfoTest, DescribesTheSampler) {
    const auto& c = GetParam();
    // The settings go straight in without passing through EffectiveSampler, so rows can hold
    // values on their own terms, such as a mag filter of 3.
    const VkSamplerCreateInfo info = native::SamplerInfo(c.settings, c.device);
    EXPECT_EQ(info.magFilter, c.mag);
    EXPECT_EQ(info.minFilter, c.min);
    EXPECT_EQ(info.mipmapMode, c.mipmap);
    EXPECT_EQ(info.addressModeU, c.u);
    EXPECT_EQ(info.addressModeV, c.v);
    EXPECT_EQ(info.addressModeW, c.w);
    EXPECT_EQ(info.anisotropyEnable, c.anisotropy ? VK_TRUE : VK_FALSE);
    // Vulkan ignores maxAnisotropy while anisotropyEnable is false, so its value then does not
    // matter.
    if (c.anisotropy) {
        EXPECT_EQ(info.maxAnisotropy, c.max_anisotropy);
    }
    EXPECT_EQ(info.borderColor, c.border);
    // The guest's level numbers become the LOD bounds unchanged, 2 and 7 giving 2.0 and 7.0. Small
    // whole numbers are exact as floats, so plain equality is enough.
    EXPECT_EQ(info.minLod, static_cast<float>(c.settings.min_level));
    EXPECT_EQ(info.maxLod, static_cast<float>(c.settings.max_level));
    // The settings have no part in these last three values, which hold for every row. Normalized
    // coordinates are also a condition of the LOD bounds above: Vulkan demands that both be zero
    // when unnormalizedCoordinates is set.
    EXPECT_EQ(info.mipLodBias, 0.0f);
    EXPECT_EQ(info.compareEnable, VK_FALSE);
    EXPECT_EQ(info.unnormalizedCoordinates, VK_FALSE);
}

constexpr auto kRepeat = VK_SAMPLER_ADDRESS_MODE_REPEAT;
constexpr auto kMirror = VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
constexpr auto kEdge = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
constexpr auto kBorder = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
// Vulkan allows this mode only with the samplerMirrorClampToEdge feature or its extension, which
// is why the table also has a row for a device without it.
constexpr auto kMirrorEdge = VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
constexpr auto kNearest = VK_FILTER_NEAREST;
constexpr auto kLinear = VK_FILTER_LINEAR;
constexpr auto kMipNearest = VK_SAMPLER_MIPMAP_MODE_NEAREST;
constexpr auto kMipLinear = VK_SAMPLER_MIPMAP_MODE_LINEAR;
// The border that a border_color of 0 gives. It is expected in every row that leaves the border
// alone, even where no axis clamps to the border.
constexpr auto kClear = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;

// The rows vary one group at a time from a point sampled, repeating default. A filter is linear
// for the value 1 alone, so a mag of 3 stays nearest. Anisotropic filter 1 changes nothing, while
// 2 makes mag and min linear although both settings are 0, leaves the mip mode alone and gives
// 2.0; 6 ends at the device's 16.0. Address modes 2 and 4 both give clamp to edge. Modes 3, 5 and
// 7 all fall back to mirrored repeat when the device lacks mirror clamp.
INSTANTIATE_TEST_SUITE_P(Samplers, SamplerInfoTest,
                         testing::Values(InfoCase{"PointFiltersAreNearest",
                                                  {},
                                                  Device(),
                                                  kNearest,
                                                  kNearest,
                                                  kMipNearest,
                                                  kRepeat,
                                                  kRepeat,
                                                  kRepeat,
                                                  false,
                                                  0,
                                                  kClear},
                                         InfoCase{"LinearMagAndMipFilters",
                                                  {.mag_filter = 1, .mip_filter = 1},
                                                  Device(),
                                                  kLinear,
                                                  kNearest,
                                                  kMipLinear,
                                                  kRepeat,
                                                  kRepeat,
                                                  kRepeat,
                                                  false,
                                                  0,
                                                  kClear},
                                         InfoCase{"AMagFilterOf3IsNotLinear",
                                                  {.mag_filter = 3},
                                                  Device(),
                                                  kNearest,
                                                  kNearest,
                                                  kMipNearest,
                                                  kRepeat,
                                                  kRepeat,
                                                  kRepeat,
                                                  false,
                                                  0,
                                                  kClear},
                                         InfoCase{"AnisotropicFilter1LeavesTheFilters",
                                                  {.aniso_filter = 1},
                                                  Device(),
                                                  kNearest,
                                                  kNearest,
                                                  kMipNearest,
                                                  kRepeat,
                                                  kRepeat,
                                                  kRepeat,
                                                  false,
                                                  0,
                                                  kClear},
                                         InfoCase{"AnisotropicFilter2FiltersLinearlyAt2x",
                                                  {.aniso_filter = 2},
                                                  Device(),
                                                  kLinear,
                                                  kLinear,
                                                  kMipNearest,
                                                  kRepeat,
                                                  kRepeat,
                                                  kRepeat,
                                                  true,
                                                  2.0f,
                                                  kClear},
                                         InfoCase{"AnisotropicFilter6IsHeldToTheDevicesMaximum",
                                                  {.aniso_filter = 6},
                                                  Device(true, true, 16.0f),
                                                  kLinear,
                                                  kLinear,
                                                  kMipNearest,
                                                  kRepeat,
                                                  kRepeat,
                                                  kRepeat,
                                                  true,
                                                  16.0f,
                                                  kClear},
                                         InfoCase{"AddressModes0To2",
                                                  {.address_x = 0, .address_y = 1, .address_z = 2},
                                                  Device(),
                                                  kNearest,
                                                  kNearest,
                                                  kMipNearest,
                                                  kRepeat,
                                                  kMirror,
                                                  kEdge,
                                                  false,
                                                  0,
                                                  kClear},
                                         InfoCase{"AddressModes4To6",
                                                  {.address_x = 4, .address_y = 5, .address_z = 6},
                                                  Device(),
                                                  kNearest,
                                                  kNearest,
                                                  kMipNearest,
                                                  kEdge,
                                                  kMirrorEdge,
                                                  kBorder,
                                                  false,
                                                  0,
                                                  kClear},
                                         InfoCase{"MirrorClampBecomesMirroredRepeatWithoutTheFeature",
                                                  {.address_x = 3, .address_y = 5, .address_z = 7},
                                                  Device(true, false),
                                                  kNearest,
                                                  kNearest,
                                                  kMipNearest,
                                                  kMirror,
                                                  kMirror,
                                                  kMirror,
                                                  false,
                                                  0,
                                                  kClear},
                                         InfoCase{"Border1IsOpaqueWhite",
                                                  {.border_color = 1},
                                                  Device(),
                                                  kNearest,
                                                  kNearest,
                                                  kMipNearest,
                                                  kRepeat,
                                                  kRepeat,
                                                  kRepeat,
                                                  false,
                                                  0,
                                                  VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE},
                                         InfoCase{"Border3IsOpaqueBlack",
                                                  {.border_color = 3},
                                                  Device(),
                                                  kNearest,
                                                  kNearest,
                                                  kMipNearest,
                                                  kRepeat,
                                                  kRepeat,
                                                  kRepeat,
                                                  false,
                                                  0,
                                                  VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK},
                                         InfoCase{"LevelsBoundTheLod",
                                                  {.min_level = 2, .max_level = 7},
                                                  Device(),
                                                  kNearest,
                                                  kNearest,
                                                  kMipNearest,
                                                  kRepeat,
                                                  kRepeat,
                                                  kRepeat,
                                                  false,
                                                  0,
                                                  kClear}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SignCase {
    const char* name;
    // The swizzle holds four selectors of three bits, one for each output. The signs hold two bits
    // for each channel, x lowest: 0x80 gives w the mode 2 and the others 0.
    uint32_t swizzle, signs;
    // Packed like the signs, but by output after the swizzle and not by channel of the texture.
    uint8_t out;
};

class SwizzledSignsTest : public testing::TestWithParam<SignCase> {};

TEST_P(SwizzledSignsTest, GivesTheSignOfEachOutput) {
    EXPECT_EQ(native::SwizzledSigns(GetParam().swizzle, GetParam().signs), GetParam().out);
}

// Packs the selectors as a fetch constant does, x lowest: Swizzle(0, 1, 2, 5) is 0 | 8 | 0x80 |
// 0xA00 = 0xA88. Selectors 0 to 3 name a channel, 4 is the constant zero and 5 to 7 are the
// constant one. Values above 7 would run into the next selector.
constexpr uint32_t Swizzle(uint32_t x, uint32_t y, uint32_t z, uint32_t w) { return x | y << 3 | z << 6 | w << 9; }

// An output that reads a channel takes that channel's mode: with signs 0x1B (x 3, y 2, z 1, w 0)
// the swizzle 2, 1, 0, 3 gives 1, 2, 3, 0, which packs to 0x39. A constant has no channel, so it
// is signed when the channels the swizzle does read are all signed: 0x15 signs x, y and z, and w's
// unread 0 does not count. With no channel read at all, all four decide, so the single unsigned x
// in 0x54 makes every output unsigned.
INSTANTIATE_TEST_SUITE_P(
    Swizzles, SwizzledSignsTest,
    testing::Values(SignCase{"XyzAndOneOfASignedXyzIsAllSigned", Swizzle(0, 1, 2, 5), 0x15, 0x55},
                    SignCase{"XyzAndOneWithOnlyXSignedSignsX", Swizzle(0, 1, 2, 5), 0x01, 0x01},
                    SignCase{"ASelectorTakesTheSignOfItsChannel", Swizzle(3, 3, 0, 1), 0x80, 0x0A},
                    SignCase{"OtherSignModesPassThrough", Swizzle(2, 1, 0, 3), 0x1B, 0x39},
                    SignCase{"AllConstantsOfAllSignedChannelsAreSigned", Swizzle(4, 5, 6, 7), 0x55, 0x55},
                    SignCase{"AllConstantsOfOneUnsignedChannelAreNot", Swizzle(4, 5, 6, 7), 0x54, 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

struct MappingCase {
    const char* name;
    // The components are the number of channels the texture's data really has, which can be fewer
    // than the swizzle's selectors name.
    uint32_t swizzle, components;
    VkComponentMapping mapping;
};

class SwizzleMappingTest : public testing::TestWithParam<MappingCase> {};

TEST_P(SwizzleMappingTest, MapsTheViewsComponents) {
    // VkComponentMapping is a plain C struct without an equality operator, so the four members are
    // compared one by one.
    const VkComponentMapping m = native::SwizzleMapping(GetParam().swizzle, GetParam().components);
    EXPECT_EQ(m.r, GetParam().mapping.r);
    EXPECT_EQ(m.g, GetParam().mapping.g);
    EXPECT_EQ(m.b, GetParam().mapping.b);
    EXPECT_EQ(m.a, GetParam().mapping.a);
}

// Channels are expected by name. VK_COMPONENT_SWIZZLE_IDENTITY is a separate value, so a mapping
// that used it for an unchanged channel would fail here even though Vulkan would sample the same.
constexpr auto R = VK_COMPONENT_SWIZZLE_R, G = VK_COMPONENT_SWIZZLE_G, B = VK_COMPONENT_SWIZZLE_B,
               A = VK_COMPONENT_SWIZZLE_A, Zero = VK_COMPONENT_SWIZZLE_ZERO, One = VK_COMPONENT_SWIZZLE_ONE;

// A selector beyond the last channel is held to that channel: with two components 0, 1, 2, 3
// becomes R, G, G, G, and with one component both 3 and 0 become R. The constants are not held
// this way, so 4 and 5 still give zero and one for a single channel.
INSTANTIATE_TEST_SUITE_P(
    Mappings, SwizzleMappingTest,
    testing::Values(MappingCase{"TheIdentityOfFourChannels", Swizzle(0, 1, 2, 3), 4, {R, G, B, A}},
                    MappingCase{"ReversedChannels", Swizzle(3, 2, 1, 0), 4, {A, B, G, R}},
                    MappingCase{"ConstantsAreZeroAndOne", Swizzle(4, 5, 6, 7), 4, {Zero, One, One, One}},
                    MappingCase{"AMissingChannelReadsTheLastOne", Swizzle(0, 1, 2, 3), 2, {R, G, G, G}},
                    MappingCase{"OneChannelServesEverySelector", Swizzle(3, 0, 4, 5), 1, {R, R, Zero, One}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
