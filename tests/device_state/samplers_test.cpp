// The sampler-state setters in both forms over a seeded record: each case
// sets up the sampler, runs the setter through its override with the switch
// off and on, and checks the fields it names and the dirty word on the
// native run (the comparison covers every other byte).
#include <cmath>
#include <limits>

#include "device_state/device_fixture.h"

namespace device_state_test {
namespace {
namespace QEL_TEST_UNIT {

// A masked comparison against one word of the device record. The mask is what the test looks at to
// decide whether there is a check: a mask of 0 skips it, so a case with one thing to check leaves
// the second as {}.
struct Check {
    uint32_t offset = 0;  // device offset of a 32-bit word; 0: none
    uint32_t mask = 0;
    uint32_t expected = 0;
};

using Setup = void (*)(const GuestImage&);

// One call of one setter. The value is the raw 32-bit argument, so the float setters take bit
// patterns, such as 0xBF000000 for -0.5.
struct SamplerCase {
    const char* name;
    uint32_t setter;
    uint32_t sampler;
    uint32_t value;
    Setup setup;
    Check first;
    Check second;
    // False also states a result: all five dirty words must then be 0, as when a setter stores
    // only its byte in the record.
    bool dirty;  // the sampler's fetch-constant bit, and nothing else, in word 0
};

void PrintTo(const SamplerCase& c, std::ostream* out) { *out << c.name; }

// Device offset of word n of the sampler's fetch constant. A constant is six words, 24 bytes, so n
// runs from 0 to 5.
constexpr uint32_t F(uint32_t sampler, uint32_t n) { return ds::FetchConstantOffset(sampler) + 4 * n; }
// The byte at device offset b as a check on its aligned word.
constexpr Check Byte(uint32_t b, uint8_t value) {
    // Guest words are big-endian, so the byte at the lowest address is the top one. An offset with
    // b & 3 equal to 1 gives a shift of 16 and the mask 0x00FF0000.
    const uint32_t shift = 8 * (3 - (b & 3));
    return {b & ~3u, 0xFFu << shift, uint32_t{value} << shift};
}

void Nothing(const GuestImage&) {}
// The record is seeded, so the filter fields hold arbitrary bits until they are cleared here. Only
// those bits are masked out; the rest of each word keeps its seed, which lets the comparison
// notice a setter that disturbs its neighbours.
void ClearFilters(const GuestImage& image) {  // F3 2D filters off, F4 anisotropy and volume bits off
    for (uint32_t s : {3u, 5u, 9u}) {
        image.Write<uint32_t>(kDevice + F(s, 3), image.Read<uint32_t>(kDevice + F(s, 3)) & ~0x0FF80000u);
        image.Write<uint32_t>(kDevice + F(s, 4), image.Read<uint32_t>(kDevice + F(s, 4)) & ~0x00000C03u);
        image.Write<uint8_t>(kDevice + ds::kSamplerZFilter + s, 0);
    }
}
// The table is indexed by the sampler's max anisotropy in 4-byte entries, so a byte of 2 selects
// the entry at +8. The cases expect 5 in bits 25-27, the low three bits of 0x75; the 0xAB in the
// top byte must not reach the fetch constant.
void AnisotropyTwoEndingIn75(const GuestImage& image) {
    ClearFilters(image);
    image.Write<uint8_t>(kDevice + ds::kSamplerMaxAnisotropy + 5, 2);
    image.Write<uint32_t>(ds::kAnisotropyTable + 8, 0xAB000075u);
}
// Bit 11 of word 4 is the one the min filter setter sets for value 4. It has to be set after the
// inner setup, whose ClearFilters call clears it. With it on, a plain mag filter of 1 must still
// keep the table's anisotropy.
void MinFilterAnisotropic(const GuestImage& image) {
    AnisotropyTwoEndingIn75(image);
    image.Write<uint32_t>(kDevice + F(5, 4), image.Read<uint32_t>(kDevice + F(5, 4)) | 0x800u);
}
// Replaces the entry the inner setup has just written, so the two steps cannot be swapped.
void TableByte77(const GuestImage& image) {
    AnisotropyTwoEndingIn75(image);
    image.Write<uint32_t>(ds::kAnisotropyTable + 8, 0x00000077u);
}
// Starts the Z byte with bits 0 and 1 set and bits 2 and 3 clear. An enable of 2 then lands two
// bits up: 3 | (2 << 2) is the 11 the case expects.
void ZByteThree(const GuestImage& image) {
    ClearFilters(image);
    image.Write<uint8_t>(kDevice + ds::kSamplerZFilter + 5, 3);
}
// A Z byte of 4 has only bit 2 set, so a min Z filter of 1 gives 4 | (1 << 1) = 6. The 2D mag
// filter is switched on as a decoy: with separate Z on, the low bits of word 4 must not follow it.
void SeparateZOn(const GuestImage& image) {
    ClearFilters(image);
    image.Write<uint8_t>(kDevice + ds::kSamplerZFilter + 5, 4);
    image.Write<uint32_t>(kDevice + F(5, 3), image.Read<uint32_t>(kDevice + F(5, 3)) | (1u << 19));  // MagFilter bit 0
}
// The two levels differ from the ones requested, which shows who wins. A max level of 3 against
// the texture's 5 stores 5, and a min level of 9 against 4 stores 4, while the sampler's own byte
// keeps the requested 3 or 9.
void TextureWithLevels(const GuestImage& image) {  // word 4: max level 5 (bits 2-5), min level 4 (bits 6-9)
    image.Write<uint32_t>(kDevice + ds::kSamplerTextures + 4 * 5, kTextureA);
    image.Write<uint32_t>(kTextureA + 44, 0xA5A5A000u | (4u << 6) | (5u << 2));
}
// With a null texture pointer there are no levels to compare with, so the mip setters leave the
// fetch constant and its dirty bit alone.
void NoTexture(const GuestImage& image) { image.Write<uint32_t>(kDevice + ds::kSamplerTextures + 4 * 5, 0); }
void NotAnisotropic(const GuestImage& image) { ClearFilters(image); }
// Entry 6 matches the anisotropy of 6 that the case passes. Its low three bits give the expected
// 3, and the 0xFF above them must not spill into nearby fields.
void MagAnisotropic(const GuestImage& image) {
    ClearFilters(image);
    image.Write<uint32_t>(kDevice + F(5, 4), image.Read<uint32_t>(kDevice + F(5, 4)) | 0x400u);
    image.Write<uint32_t>(ds::kAnisotropyTable + 4 * 6, 0x0000FF03u);
}

// A NaN makes the float-to-integer step visible. The expectations fit a saturating conversion to a
// signed 64-bit integer: NaN and -1e30 give 0x8000000000000000, whose low bits are 0, while 2^58 *
// 32 = 2^63 is one past the maximum and gives all ones.
constexpr uint32_t kNaN = 0x7FC00001u;

// Many values are wider than their field, to show the truncation: 0xF in the three bits of
// AddressU leaves 7 << 10 = 0x1C00. The all-ones max mip level must compare as unsigned, since as
// -1 it would lose to the texture's 5 instead of storing 15. A LOD bias of -0.5 times 32 is -16,
// which is 0x3F0 in ten bits.
const SamplerCase kCases[] = {
    {"AddressUTakesTheLowThreeBits", 0x822A31A0, 5, 0xF, Nothing, {F(5, 0), 0x1C00, 0x1C00}, {}, true},
    {"AddressVIsBits13To15", 0x822A31F0, 5, 3, Nothing, {F(5, 0), 0xE000, 0x6000}, {}, true},
    {"AddressWIsBits16To18", 0x822A3240, 5, 2, Nothing, {F(5, 0), 0x70000, 0x20000}, {}, true},
    {"BorderColorNonZeroIsOne", 0x822A3130, 5, 0x100, Nothing, {F(5, 5), 0x3, 0x1}, {}, true},
    {"BorderColorZeroIsZero", 0x822A3130, 5, 0, Nothing, {F(5, 5), 0x3, 0x0}, {}, true},
    {"MipFilterIsBits23To24", 0x822A2D80, 5, 6, Nothing, {F(5, 3), 0x01800000, 0x01000000}, {}, true},
    {"TrilinearThresholdIsBits3To4", 0x822A3290, 5, 7, Nothing, {F(5, 5), 0x18, 0x18}, {}, true},
    {"HGradientExpBiasIsBits22To26", 0x822A32E8, 5, 0x3F, Nothing, {F(5, 4), 0x07C00000, 0x07C00000}, {}, true},
    {"VGradientExpBiasIsBits27To31", 0x822A3340, 5, 0x3F, Nothing, {F(5, 4), 0xF8000000, 0xF8000000}, {}, true},
    {"WhiteBorderColorWIsBit2", 0x822A3398, 5, 3, Nothing, {F(5, 5), 0x4, 0x4}, {}, true},
    {"PointBorderEnableZeroSetsBit11", 0x822A33F0, 5, 0, Nothing, {F(5, 1), 0x800, 0x800}, {}, true},
    {"PointBorderEnableNonZeroClearsBit11", 0x822A33F0, 5, 5, Nothing, {F(5, 1), 0x800, 0}, {}, true},
    {"AnisotropicMagFilterTakesTheTablesAnisotropy", 0x822A2BF8, 5, 4, AnisotropyTwoEndingIn75,
     {F(5, 3), 0x0E180000, (5u << 25) | (1u << 19)}, {F(5, 4), 0xC03, 0x401}, true},
    {"MagFilterOneKeepsAnisotropyWhileMinFilterIsAnisotropic", 0x822A2BF8, 5, 1, MinFilterAnisotropic,
     {F(5, 3), 0x0E180000, (5u << 25) | (1u << 19)}, {F(5, 4), 0xC00, 0x800}, true},
    {"MagFilterEightStoresTwoAndTheMaskedTableByte", 0x822A2BF8, 5, 8, TableByte77,
     {F(5, 3), 0x0E180000, (6u << 25) | (2u << 19)}, {}, true},
    {"AnisotropicMinFilterIsBit11AndBits21To22", 0x822A2A70, 5, 4, AnisotropyTwoEndingIn75,
     {F(5, 3), 0x0E600000, (5u << 25) | (1u << 21)}, {F(5, 4), 0xC03, 0x802}, true},
    {"SeparateZFilterEnableTwoOnZByteThree", 0x822A2DD8, 5, 2, ZByteThree,
     Byte(ds::kSamplerZFilter + 5, 11), {F(5, 4), 0x3, 0x2}, true},
    {"MagFilterZWithSeparateZOn", 0x822A2CE8, 5, 0, SeparateZOn,
     Byte(ds::kSamplerZFilter + 5, 4), {F(5, 4), 0x3, 0x0}, true},
    {"MinFilterZWithSeparateZOn", 0x822A2B60, 5, 1, SeparateZOn,
     Byte(ds::kSamplerZFilter + 5, 6), {F(5, 4), 0x3, 0x2}, true},
    {"MinFilterZWithSeparateZOffFollowsThe2DFilters", 0x822A2B60, 5, 1, ZByteThree,
     Byte(ds::kSamplerZFilter + 5, 3), {F(5, 4), 0x3, 0x0}, true},
    {"MaxMipLevelBelowTheTexturesTakesTheTextures", 0x822A3030, 5, 3, TextureWithLevels,
     {F(5, 4), 0x3C, 5u << 2}, Byte(ds::kSamplerMaxMipLevel + 5, 3), true},
    {"MaxMipLevelAllOnesStoresFifteen", 0x822A3030, 5, 0xFFFFFFFF, TextureWithLevels,
     {F(5, 4), 0x3C, 15u << 2}, Byte(ds::kSamplerMaxMipLevel + 5, 0xFF), true},
    {"MaxMipLevelWithoutATextureStoresOnlyTheByte", 0x822A3030, 5, 3, NoTexture,
     Byte(ds::kSamplerMaxMipLevel + 5, 3), {}, false},
    {"MinMipLevelTakesTheSmaller", 0x822A30B0, 5, 9, TextureWithLevels,
     {F(5, 4), 0x3C0, 4u << 6}, Byte(ds::kSamplerMinMipLevel + 5, 9), true},
    {"MinMipLevelWithoutATextureStoresOnlyTheByte", 0x822A30B0, 5, 2, NoTexture,
     Byte(ds::kSamplerMinMipLevel + 5, 2), {}, false},
    {"MaxAnisotropyWithNeitherFilterAnisotropicStoresOnlyTheByte", 0x822A2E70, 5, 6, NotAnisotropic,
     Byte(ds::kSamplerMaxAnisotropy + 5, 6), {}, false},
    {"MaxAnisotropyWithAnAnisotropicFilterTakesTheTableWord", 0x822A2E70, 5, 6, MagAnisotropic,
     {F(5, 3), 0x0E000000, 3u << 25}, Byte(ds::kSamplerMaxAnisotropy + 5, 6), true},
    {"LodBiasMinusAHalfTimes32Is0x3F0", 0x822A2F90, 5, 0xBF000000u /* -0.5 */, Nothing,
     {F(5, 4), 0x003FF000, 0x3F0u << 12}, {}, true},
    {"NaNLodBiasClearsTheField", 0x822A2F90, 5, kNaN, Nothing, {F(5, 4), 0x003FF000, 0}, {}, true},
    {"HugeLodBiasSetsTheWholeField", 0x822A2F90, 5, 0x7149F2CAu /* 1e30 */, Nothing,
     {F(5, 4), 0x003FF000, 0x003FF000}, {}, true},
    {"HugeNegativeLodBiasClearsTheField", 0x822A2F90, 5, 0xF149F2CAu /* -1e30 */, Nothing,
     {F(5, 4), 0x003FF000, 0}, {}, true},
    {"ALodBiasOfExactlyTwoTo63SaturatesTheField", 0x822A2F90, 5, 0x5C800000u /* 2^58, times 32 */, Nothing,
     {F(5, 4), 0x003FF000, 0x003FF000}, {}, true},
    {"AnisotropyBiasTimesFourInBits5To8", 0x822A2EE8, 5, 0x3FC00000u /* 1.5 */, Nothing,
     {F(5, 5), 0x1E0, 6u << 5}, {}, true},
    {"NegativeAnisotropyBiasInTwosComplement", 0x822A2EE8, 5, 0xBF800000u /* -1.0 */, Nothing,
     {F(5, 5), 0x1E0, 0xCu << 5}, {}, true},
    {"AnAnisotropyBiasOfExactlyTwoTo63SaturatesTheField", 0x822A2EE8, 5, 0x5E000000u /* 2^61, times 4 */, Nothing,
     {F(5, 5), 0x1E0, 0x1E0}, {}, true},
    {"Sampler25IsBit18", 0x822A31A0, 25, 1, Nothing, {F(25, 0), 0x1C00, 0x400}, {}, true},
};

class SamplerSetterTest : public testing::TestWithParam<SamplerCase> {};

TEST_P(SamplerSetterTest, BothFormsMakeTheSameWritesAndTheNamedFields) {
    const SamplerCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 11);
    // The setup edits the seeded record, so it has to follow PrepareDevice, which would overwrite
    // its fields.
    c.setup(image);
    const auto outcome = CallBoth(image, c.setter, {c.sampler, c.value});
    for (const Check& check : {c.first, c.second}) {
        if (check.mask == 0) continue;
        EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + check.offset) & check.mask, check.expected)
            << "device +0x" << std::hex << check.offset;
    }
    const uint64_t dirty = c.dirty ? ds::FetchConstantDirtyMask(c.sampler) : 0;
    // The register words start at index 2 of the five, so what the cases call word 0 is the third
    // one here. Comparing all five also catches a bit set in a wrong word.
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), (DirtyWords{{0, 0, dirty, 0, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Setters, SamplerSetterTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The sampler's bit is the top bit shifted right by sampler + 20, so sampler 5 has bit 63 - 25 =
// 38.
TEST(SamplerSetters, Sampler5SetsBit38AndChangesOnlyItsFetchConstant) {
    GuestImage image;
    PrepareDevice(image, 12);
    const auto outcome = CallBoth(image, 0x822A3290, {5, 2});
    EXPECT_EQ(ReadDirtyWords(outcome.native_image).words[2], 0x0000004000000000ull);
    // Starts past the first 0x28 bytes, the size of the five 64-bit dirty words, because one of
    // those is meant to change.
    for (uint32_t offset = 0x28; offset < ds::kDeviceRecordSize; offset += 4) {
        // The subtraction is unsigned, so an offset below the fetch constant wraps to a huge
        // number and is still compared. One test thus skips exactly the 24 bytes of the constant.
        if (offset - F(5, 0) < 24) continue;
        ASSERT_EQ(outcome.native_image.Read<uint32_t>(kDevice + offset), image.Read<uint32_t>(kDevice + offset))
            << "device +0x" << std::hex << offset;
    }
}

// The index is not checked: sampler 44's shift is 64 and sets nothing, while
// its fetch-constant words (in the vertex float constants) still change.
TEST(SamplerSetters, AnUncheckedSamplerPastTheShiftSetsNoDirtyBit) {
    // Sampler 43 is the last with a bit of its own, bit 0. For 44 the expected mask is empty, so a
    // native form must not let the shift count wrap round to 0, which would set bit 63.
    GuestImage image;
    PrepareDevice(image, 13);
    const auto outcome = CallBoth(image, 0x822A31A0, {44, 7});
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), DirtyWords{});
    EXPECT_EQ(FetchWord(outcome.native_image, 44, 0) & 0x1C00, 0x1C00u);
}

// The bias setters keep every other bit of their word, across samplers and
// values that a hard-coded field position would get wrong.
TEST(SamplerSetters, BiasSettersAgreeOverAMixOfValues) {
    // Chosen for the conversion's edges: 0.03125 * 32 is exactly 1, -15.9 * 32 = -508.8 needs the
    // same rounding in both forms, 1.0e-40 is subnormal, and 3.0e9 times either scale no longer
    // fits 32 bits.
    const float values[] = {0.0f, -0.0f, 0.03125f, -15.9f, 1.0e-40f, 3.0e9f, -7.5f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (uint32_t setter : {0x822A2F90u, 0x822A2EE8u}) {
        for (float value : values) {
            SCOPED_TRACE(testing::Message() << std::hex << setter << " " << value);
            GuestImage image;
            PrepareDevice(image, 14);
            // The outcome is dropped on purpose: the comparison of the two forms inside CallBoth
            // is the whole check.
            CallBoth(image, setter, {7, Bits(value)});
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_test
