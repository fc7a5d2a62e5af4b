// Texture headers over the title's memory in both forms: XGSetTextureHeader
// through its override, XGSetTextureHeaderEx's translated form against its
// native, TextureHeader::Set's translated form, and the region test that
// decides which headers the native writes.
#include "graphics_resources/resources_fixture.h"

namespace resources_test {
namespace {
namespace QEL_TEST_UNIT {

// Guest addresses of the two size words, next to each other, so a case can tell a base size from a
// mip size.
constexpr uint32_t kBaseSizeOut = kOutputs;
constexpr uint32_t kMipSizeOut = kOutputs + 4;

// The arguments of one call in the order the cases list them. A texture of 0 asks for the sizes
// alone, and the cases pass 0 as the pitch where the width is to decide it.
struct XgCall {
    uint32_t width, height, levels, usage, format, base_offset, mip_offset, pitch, texture;
};

// Lays the arguments out as the guest passes them: the first ones in registers, the last four on
// the stack in slots eight bytes apart, from 0x54 to 0x6C. The stack words go into the image
// itself, so the context only works with that image or a copy made afterwards.
PPCContext XgContext(const GuestImage& image, const XgCall& c) {
    PPCContext ctx = MakeContext();
    ctx.r3 = c.width;
    ctx.r4 = c.height;
    ctx.r5 = c.levels;
    ctx.r6 = c.usage;
    ctx.r7 = c.format;
    ctx.r8 = 0xBADBADBAu;  // not an argument
    ctx.r9 = c.base_offset;
    ctx.r10 = c.mip_offset;
    WriteStackArgument(image, ctx, 0x54, c.pitch);
    WriteStackArgument(image, ctx, 0x5C, c.texture);
    WriteStackArgument(image, ctx, 0x64, kBaseSizeOut);
    WriteStackArgument(image, ctx, 0x6C, kMipSizeOut);
    return ctx;
}

// Reads fetch word n of a header. The six words, n from 0 to 5, fill bytes 28 to 51, the end of
// the 52-byte header.
uint32_t Fetch(const GuestImage& image, uint32_t texture, uint32_t n) { return image.Read<uint32_t>(texture + 28 + 4 * n); }

// The format bit for a tiled layout. The cases add it to format 6, which takes 4 bytes a texel.
constexpr uint32_t kTiled = 1u << 8;
using graphics::kMipsAfterBase;

class XgSetTextureHeaderTest : public ResourcesTest {
protected:
    // Runs the override in both forms, then the native once more on image_
    // so the case can read what it wrote.
    uint32_t Run(const XgCall& c) {
        // The context is built first because it stores the stack arguments in image_, where the
        // forms have to find them.
        const PPCContext ctx = XgContext(image_, c);
        const auto outcome = BothForms<&sub_8235A920>(ctx);
        const uint32_t total =
            graphics::XGSetTextureHeader(image_.base(), c.width, c.height, c.levels, c.usage, c.format,
                                         c.base_offset, c.mip_offset, c.pitch, c.texture, kBaseSizeOut, kMipSizeOut);
        EXPECT_EQ(outcome.native.r3, total);
        return total;
    }
};

TEST_F(XgSetTextureHeaderTest, WithoutAHeaderStillAnswersTheTotalAndFillsTheSizes) {
    image_.Write<uint32_t>(kTexture, 0x77777777);
    // Levels 0 asks for the whole mip chain. The base is 64 x 64 x 4 = 16384 bytes, the 32 x 32
    // level is 4096, and the smaller levels share one further 4096. The marker at kTexture shows
    // that a header address of 0 writes no header there.
    const uint32_t total = Run({64, 64, 0, 0, 6 | kTiled, kBaseData, kMipsAfterBase, 0, 0});
    EXPECT_EQ(image_.Read<uint32_t>(kBaseSizeOut), 16384u);
    EXPECT_EQ(image_.Read<uint32_t>(kMipSizeOut), 8192u);  // packed: 32 x 32 and the tail
    EXPECT_EQ(total, 16384u + 8192u);
    EXPECT_EQ(image_.Read<uint32_t>(kTexture), 0x77777777u);
}

TEST_F(XgSetTextureHeaderTest, MipsAfterTheBaseStartAtTheNextPage) {
    Run({64, 64, 2, 0, 24, kBaseData + 0x10, kMipsAfterBase, 0, kTexture});  // 255-byte rows
    const uint32_t base_size = image_.Read<uint32_t>(kBaseSizeOut);
    ASSERT_NE(base_size % 4096, 0u);  // so that the page rounding shows
    // The size is rounded up to a page before the base offset is added, and the address field then
    // drops the low 12 bits. A size of 16320, for example, becomes 16384, so the mips start at
    // kBaseData + 0x4000 and the 0x10 is lost in the mask.
    EXPECT_EQ(Fetch(image_, kTexture, 5) & ~0xFFFu, (((base_size + 0xFFF) & ~0xFFFu) + kBaseData + 0x10) & ~0xFFFu);
    EXPECT_EQ(Fetch(image_, kTexture, 1) & ~0xFFFu, kBaseData);
}

TEST_F(XgSetTextureHeaderTest, AnExplicitMipOffsetIsTakenAsItIs) {
    Run({64, 64, 3, 0, 6, kBaseData, kMipData + 0x123, 0, kTexture});
    // The offset is not moved by the base size or the base offset. Only the low 12 bits, here
    // 0x123, fall away, since the field holds a page address.
    EXPECT_EQ(Fetch(image_, kTexture, 5) & ~0xFFFu, kMipData);
}

TEST_F(XgSetTextureHeaderTest, ASingleLevelWithoutMipsHasNoMipAddress) {
    // The mip offset passed here is a real one, so the zero address shows that the level count
    // decides and not the argument.
    Run({64, 64, 1, 0, 6, kBaseData, kMipData, 0, kTexture});
    EXPECT_EQ(image_.Read<uint32_t>(kMipSizeOut), 0u);
    EXPECT_EQ(Fetch(image_, kTexture, 5) & ~0xFFFu, 0u);
}

TEST_F(XgSetTextureHeaderTest, APitchOf2048BytesMakesA512TexelBaseWithPitchField16) {
    Run({100, 20, 1, 0, 6, kBaseData, kMipsAfterBase, 2048, kTexture});
    // The pitch field is nine bits from bit 22 and counts units of 32 texels: 2048 / 4 = 512
    // texels, and 512 / 32 = 16. The base size keeps the 20 rows as they are, 40960 bytes, with no
    // rounding of the height in this linear format.
    EXPECT_EQ((Fetch(image_, kTexture, 0) >> 22) & 0x1FF, 16u);
    EXPECT_EQ(image_.Read<uint32_t>(kBaseSizeOut), 2048u * 20u);
}

struct PitchRuleCase {
    const char* name;
    uint32_t width, height, levels;
    bool pitch_counts;
};
void PrintTo(const PitchRuleCase& c, std::ostream* out) { *out << c.name; }

// Levels 0 is resolved to the full chain before the pitch is considered. A 1 x 1 texture has a
// chain of one level, so its pitch counts; 2 x 2 has two levels, so it does not.
constexpr PitchRuleCase kPitchRules[] = {
    {"AOneByOneWithLevelsZeroIsSingleLevel", 1, 1, 0, true},
    {"ATwoByTwoWithLevelsZeroIsNot", 2, 2, 0, false},
    {"OneRequestedLevelIsSingleLevel", 2, 2, 1, true},
    {"TwoRequestedLevelsAreNot", 1, 1, 2, false},
};

class PitchRuleTest : public XgSetTextureHeaderTest, public ::testing::WithParamInterface<PitchRuleCase> {};

TEST_P(PitchRuleTest, TakesThePitchOnlyForASingleLevel) {
    const PitchRuleCase& c = GetParam();
    Run({c.width, c.height, c.levels, 0, 6, kBaseData, kMipsAfterBase, 4096, kTexture});
    const uint32_t pitch_field = (Fetch(image_, kTexture, 0) >> 22) & 0x1FF;
    // 4096 bytes are 1024 texels, giving 1024 / 32 = 32. When the pitch is ignored, the small
    // width is padded to 64 texels, giving 64 / 32 = 2.
    EXPECT_EQ(pitch_field, c.pitch_counts ? 32u : 2u);  // 1024 texels, or the aligned 64
}

INSTANTIATE_TEST_SUITE_P(Levels, PitchRuleTest, ::testing::ValuesIn(kPitchRules),
                         [](const auto& info) { return info.param.name; });

TEST_F(XgSetTextureHeaderTest, AHeaderOverTitleMemoryHasNoCreationBit) {
    Run({64, 64, 0, 0x204, 6, kBaseData, kMipsAfterBase, 0, kTexture});
    // Usage 0 leaves this word at 3, as the region boundary case below shows, so 0x204 accounts
    // for the 0x00600000. Bit 20 stays clear here, while TextureHeader::Set at the end of these
    // tests sets it.
    EXPECT_EQ(image_.Read<uint32_t>(kTexture + 0), 0x00600003u);
    EXPECT_EQ(image_.Read<uint32_t>(kTexture + 4), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kTexture + 8), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kTexture + 20), 0xFFFF0000u);
    EXPECT_EQ(image_.Read<uint32_t>(kTexture + 24), 0xFFFF0000u);
}

TEST_F(XgSetTextureHeaderTest, AHeaderAcrossARegionBoundaryIsLeftToTheTitle) {
    // 0x7EFFFFF0 + 52 passes 0x7F000000: the translated body runs (its
    // frame shows) and writes the header itself.
    const uint32_t straddling = 0x7EFFFFF0u;
    PPCContext ctx = XgContext(image_, {16, 16, 1, 0, 6, kBaseData, kMipsAfterBase, 0, straddling});
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    // The marker lies just below the caller's stack pointer, where the translated body's frame
    // goes. It has to be written before the call, and a changed word afterwards means that the
    // translated body ran.
    image_.Write<uint32_t>(sp - 8, 0x5A5A5A5A);
    // The native form is switched on, so it is the address that sends this call to the translated
    // body and not the switch.
    ScopedSwitch on(FLAGS_native_graphics_resources_storage_(), true);
    graphics::testing::ForgetResourcesSwitch();
    sub_8235A920(ctx, image_.base());
    EXPECT_NE(image_.Read<uint32_t>(sp - 8), 0x5A5A5A5Au);
    EXPECT_EQ(image_.Read<uint32_t>(straddling), 3u);
    // Word 48 lies at 0x7F000020, past the boundary, so the two reads check the header on both
    // sides of it. The bits hold dimension 1, a flat texture.
    EXPECT_EQ(image_.Read<uint32_t>(straddling + 48) & 0x600, 1u << 9);
}

struct FitsCase {
    const char* name;
    uint32_t address;
    bool fits;
};
void PrintTo(const FitsCase& c, std::ostream* out) { *out << c.name; }

// A header covers 52 bytes and may end exactly on a boundary: from 0x40000000 - 52 its last byte
// is 0x3FFFFFFF, while from - 51 it is 0x40000000. From 0xFFFFFFF0 the end wraps in 32 bits to
// 0x24, so a test that compared only the wrapped end could take it for a low address. Address 0
// fits because no header is written.
constexpr FitsCase kFits[] = {
    {"NoHeaderFits", 0, true},
    {"AHeaderLowInMemoryFits", 0x00001000u, true},
    {"AHeaderEndingAtTheFirstBoundaryFits", 0x40000000u - 52, true},
    {"AHeaderOneBytePastTheFirstBoundaryDoesNot", 0x40000000u - 51, false},
    {"AHeaderEndingAt7F000000Fits", 0x7F000000u - 52, true},
    {"AHeaderCrossing7F000000DoesNot", 0x7EFFFFF0u, false},
    {"AHeaderCrossing80000000DoesNot", 0x7FFFFFF0u, false},
    {"AHeaderEndingAt90000000Fits", 0x90000000u - 52, true},
    {"AHeaderCrossingA0000000DoesNot", 0x9FFFFFF0u, false},
    {"A0000000IsNotWrittenHere", 0xA0000000u, false},
    {"TheTopOfMemoryIsNotWrittenHere", 0xFFFFFFF0u, false},
};

class HeaderCopyFitsTest : public ::testing::TestWithParam<FitsCase> {};

TEST_P(HeaderCopyFitsTest, KeepsAHeaderInsideOneRegion) {
    EXPECT_EQ(graphics::XgHeaderCopyFits(GetParam().address), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(Addresses, HeaderCopyFitsTest, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return info.param.name; });

// --- XGSetTextureHeaderEx's two forms over one description.

void WriteDescription(const GuestImage& image, uint32_t at, const graphics::XgTextureHeader& h) {
    // Walks the description as sixteen consecutive 32-bit words starting at width. This relies on
    // the structure having no padding and keeping the guest's field order, so a field added or
    // moved there changes what the translated form reads.
    const uint32_t* words = &h.width;
    for (uint32_t n = 0; n < 16; ++n) image.Write<uint32_t>(at + 4 * n, words[n]);
}

class XgSetTextureHeaderExTest : public ResourcesTest {
protected:
    // The translated form on one copy, the native on another; every byte
    // either wrote (the translated frames aside) must agree.
    void Compare(const graphics::XgTextureHeader& h) {
        // The description goes into image_ before either copy is made, so both forms start from
        // the same bytes. The native takes h directly and does not read it from the guest record.
        WriteDescription(image_, kRecord, h);
        GuestImage translated = image_.Clone();
        // Kept after the comparison so that a case can read single fields. Each call replaces it
        // with a new copy of image_, which neither form writes, so a second comparison does not
        // see the first one's header.
        native_ = std::make_unique<GuestImage>(image_.Clone());
        PPCContext ctx = MakeContext();
        ctx.r3 = kRecord;
        __imp__sub_8235A720(ctx, translated.base());
        const uint32_t total = graphics::XGSetTextureHeaderEx(native_->base(), h);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), total);
        for (const auto& d : CompareWritten(translated, *native_, kStackTop - kStackSize, kStackTop - 0x100)) {
            ADD_FAILURE() << d;
        }
    }
    // Valid only after Compare, which creates the image read here.
    uint32_t NativeFetch(uint32_t n) const { return Fetch(*native_, kTexture, n); }

    std::unique_ptr<GuestImage> native_;
};

// A tiled description with 4 bytes a texel, the full mip chain, and both sizes and the header
// requested. The values follow the declaration order of the fields. The cases use type 3 for flat,
// 17 for volume, 18 for cube, 19 for stacked and 20 for line textures.
graphics::XgTextureHeader Description(uint32_t type, uint32_t width, uint32_t height, uint32_t depth) {
    return {width, height, depth, 0, 0, 6 | kTiled, 0, 0, 0, kBaseData, kMipsAfterBase, 0, type,
            kTexture, kBaseSizeOut, kMipSizeOut};
}

TEST_F(XgSetTextureHeaderExTest, AStackedTextureSetsTheStackedBitAndDimensionOne) {
    Compare(Description(19, 32, 32, 5));
    EXPECT_EQ(NativeFetch(1) & (1u << 10), 1u << 10);
    EXPECT_EQ((NativeFetch(5) >> 9) & 3, 1u);
    // The top six bits of word 2 hold the layer count less one: 5 - 1 = 4.
    EXPECT_EQ(NativeFetch(2) >> 26, 4u);
}

TEST_F(XgSetTextureHeaderExTest, ACubeSetsDimensionThreeAndItsFaceCountLessOne) {
    Compare(Description(18, 32, 32, 6));
    EXPECT_EQ((NativeFetch(5) >> 9) & 3, 3u);
    EXPECT_EQ(NativeFetch(2) >> 26, 5u);
    EXPECT_EQ(NativeFetch(1) & (1u << 10), 0u);
}

TEST_F(XgSetTextureHeaderExTest, AVolumeStoresItsDepthInTheTopTenBits) {
    Compare(Description(17, 32, 16, 9));
    EXPECT_EQ((NativeFetch(5) >> 9) & 3, 2u);
    // Each extent is stored less one, the width from bit 0, the height from bit 11 and the depth
    // from bit 22: 32 x 16 x 9 gives 31, 15 and 8.
    EXPECT_EQ(NativeFetch(2), 31u | (15u << 11) | (8u << 22));
}

TEST_F(XgSetTextureHeaderExTest, ALineTextureStoresTwentyFourBitsOfWidth) {
    Compare(Description(20, 5000, 1, 1));
    EXPECT_EQ((NativeFetch(5) >> 9) & 3, 0u);
    EXPECT_EQ(NativeFetch(2), 4999u);
}

TEST_F(XgSetTextureHeaderExTest, ABorderedTextureCountsItsBorderAndExponentBias) {
    graphics::XgTextureHeader h = Description(3, 34, 18, 1);
    h.border = 1;
    h.exp_bias = 0x7F;  // six bits kept
    // The format carries two more fields above the tiled bit: the eight bits from bit 9 land in
    // fetch word 0 from bit 2, and the thirteen from bit 17 in the low end of word 3.
    h.format = 6 | kTiled | (0xA5u << 9) | (0x1ABCu << 17);
    Compare(h);
    // The border takes one texel from each side before the extents are stored less one: 34 - 2 - 1
    // = 31 and 18 - 2 - 1 = 15.
    EXPECT_EQ(NativeFetch(2), 31u | (15u << 13));
    EXPECT_EQ(NativeFetch(3), (1u << 31) | (0x3Fu << 13) | 0x1ABCu);
    EXPECT_EQ((NativeFetch(0) >> 2) & 0xFF, 0xA5u);
}

TEST_F(XgSetTextureHeaderExTest, ABorderedThreeCubedTextureCountsAsSingleLevelForThePitch) {
    // Inside its border a 3 x 3 x 3 texture is 1 x 1 x 1, so levels 0 means one level and the
    // pitch counts.
    graphics::XgTextureHeader h = Description(3, 3, 3, 3);
    h.border = 1;
    h.pitch = 4096;
    h.format = 6;  // linear, so the pitch reaches the row pitch
    Compare(h);
    EXPECT_EQ((NativeFetch(0) >> 22) & 0x1FF, 32u);  // 1024 texels
    h.depth = 1;  // not three cubed: the pitch is dropped
    Compare(h);
    EXPECT_EQ((NativeFetch(0) >> 22) & 0x1FF, 2u);
}

TEST_F(XgSetTextureHeaderExTest, WithoutOutputsWritesNoSizes) {
    graphics::XgTextureHeader h = Description(3, 64, 64, 1);
    h.base_size_out = 0;
    h.mip_size_out = 0;
    h.texture = 0;
    // Written before Compare copies image_, so both copies hold the marker and a size stored by
    // either form would show.
    image_.Write<uint32_t>(kBaseSizeOut, 0x11111111);
    Compare(h);
    EXPECT_EQ(native_->Read<uint32_t>(kBaseSizeOut), 0x11111111u);
}

// --- TextureHeader::Set, which the device's texture creation calls.

TEST_F(ResourcesTest, TheHeaderSetUpMarksACreatedResourceAndKeepsTheKeptBits) {
    // With every bit set beforehand, a bit the function preserves still reads as one, and a field
    // it writes shows its own value.
    for (uint32_t at = 0; at < 52; at += 4) image_.Write<uint32_t>(kTexture + at, 0xFFFFFFFF);
    PPCContext ctx = MakeContext();
    ctx.r3 = kTexture;
    ctx.r4 = 3;
    ctx.r5 = 64;
    ctx.r6 = 64;
    ctx.r7 = 1;
    ctx.r8 = 0;
    ctx.r9 = 0;
    ctx.r10 = 6 | kTiled;
    WriteStackArgument(image_, ctx, 0x54, 2);
    WriteStackArgument(image_, ctx, 0x5C, 0);
    WriteStackArgument(image_, ctx, 0x64, 0);
    WriteStackArgument(image_, ctx, 0x6C, 0);
    WriteStackArgument(image_, ctx, 0x74, kMipSizeOut);
    __imp__sub_822A5608(ctx, image_.base());
    EXPECT_EQ(image_.Read<uint32_t>(kTexture + 0), 0x00100003u);
    EXPECT_EQ(image_.Read<uint32_t>(kTexture + 12), 0xFFFFFFFFu);  // words 3 and 4 kept
    EXPECT_EQ(image_.Read<uint32_t>(kTexture + 16), 0xFFFFFFFFu);
    EXPECT_EQ(Fetch(image_, kTexture, 0) & 0x003FFC00u, 0x003FFC00u);
    EXPECT_EQ(Fetch(image_, kTexture, 1) & 0xFFFFFB00u, 0xFFFFFB00u);  // base address kept
    EXPECT_EQ(Fetch(image_, kTexture, 5) & 0xFFFFF1FFu, 0xFFFFF1FFu);  // mip address kept
    // The result is the base size alone, unlike XGSetTextureHeader, which answers 16384 + 8192 for
    // the same texture.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 16384u);
    EXPECT_EQ(image_.Read<uint32_t>(kMipSizeOut), 8192u);

    // The fetch words the native header writer computes from zero words.
    std::unique_ptr<GuestImage> native = std::make_unique<GuestImage>(image_.Clone());
    graphics::XgTextureHeader same = Description(3, 64, 64, 1);
    // Matches the 2 passed on the stack at 0x54. The two headers are comparable only while both
    // descriptions agree.
    same.packed_mode = 2;
    graphics::XGSetTextureHeaderEx(native->base(), same);
    for (uint32_t n = 0; n < 6; ++n) {
        // The bits left out of the comparison for each word. They still hold the ones from the
        // start in the created header, while the native wrote whole words. Word 2 is compared in
        // full, and word 4 only in bits 6 to 9.
        const uint32_t kept = n == 0 ? 0x003FFC00u : n == 1 ? 0xFFFFFB00u : n == 3 ? 0x7FF80000u
                            : n == 4 ? ~0x3C0u : n == 5 ? 0xFFFFF1FFu : 0;
        EXPECT_EQ(Fetch(image_, kTexture, n) & ~kept, Fetch(*native, kTexture, n) & ~kept) << n;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace resources_test
