// Creation: the header words of buffers, textures, EDRAM surfaces and level
// surfaces, the memory each takes, and which cases the native declines.
#include <gtest/gtest.h>

#include "graphics/edram/edram_map.h"
#include "graphics/resource_creation/creation.h"
#include "graphics/resources/layout.h"
#include "graphics_creation/creation_fixture.h"

namespace creation_test {
namespace {
namespace QEL_TEST_UNIT {

// Counts requests, including any that the arena refused.
uint32_t AllocationsAsked(const GuestImage& image) { return image.Read<uint32_t>(arena::kCount); }

struct BufferCase {
    const char* name;
    PPCFunc* create;
    // Passed in r3, r4 and r5. The vertex buffer cases leave format at 0.
    uint32_t length, usage, format;
    // Expected header words at +0, +24 and +28.
    uint32_t common, data_word, length_word;
};

void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class BufferCreationTest : public CreationTest, public testing::WithParamInterface<BufferCase> {};

// The header is requested first and so gets the arena's first block.
constexpr uint32_t kHeader = arena::kFirst;
// The data is requested next. A header fits in one 0x1000 step, so the data's address is fixed
// too.
constexpr uint32_t kSecond = arena::kFirst + arena::kAlign;

// Both already compares the two forms with each other; the checks here pin the native result to
// fixed words. The word at +4 is the reference count, which starts at 1, and the two allocations
// are the header and the data.
TEST_P(BufferCreationTest, FillsTheHeaderAroundNewData) {
    const BufferCase& c = GetParam();
    const BothRuns runs = Both(Registers({c.length, c.usage, c.format}), c.create);
    ASSERT_EQ(static_cast<uint32_t>(runs.native.r3), kHeader);
    const GuestImage& after = runs.native_image;
    EXPECT_EQ(after.Read<uint32_t>(kHeader + 0), c.common);
    EXPECT_EQ(after.Read<uint32_t>(kHeader + 4), 1u);
    EXPECT_EQ(after.Read<uint32_t>(kHeader + 20), 0xFFFF0000u);
    EXPECT_EQ(after.Read<uint32_t>(kHeader + 24), c.data_word);
    EXPECT_EQ(after.Read<uint32_t>(kHeader + 28), c.length_word);
    EXPECT_EQ(AllocationsAsked(after), 2u);
}

// A vertex length loses its low two bits, which then hold 2: 0x123 becomes 0x120 | 2. A length of
// 0x04000010 loses bit 26 and leaves 0x10. Usage bit 2 sets header bit 21 and usage bit 9 sets bit
// 22, so 0x204 turns 0x00100001 into 0x00700001. An index buffer's format goes to bit 29 and up: 5
// gives 0xA0000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, BufferCreationTest,
    testing::Values(
        BufferCase{"a_plain_vertex_buffer", &sub_822A6830, 0x123, 0, 0, 0x00100001, kSecond | 3,
                   0x10000002u | 0x120},
        BufferCase{"a_vertex_buffer_with_usage_bits_2_and_9", &sub_822A6830, 0x4000, 0x204, 0, 0x00700001,
                   kSecond | 3, 0x10004002u},
        BufferCase{"a_vertex_buffer_length_past_26_bits_is_cut", &sub_822A6830, 0x04000010, 0, 0, 0x00100001,
                   kSecond | 3, 0x10000012u},
        BufferCase{"an_index_buffer_keeps_its_format_in_the_top_bits", &sub_822A6968, 0x300, 4, 5, 0xA0300002u,
                   kSecond, 0x300},
        BufferCase{"an_index_buffer_of_format_1", &sub_822A6968, 0x64, 0x200, 1, 0x20500002u, kSecond, 0x64}));

// The data attributes are the cached form (plus 0x10000000) unless usage
// bit 2 asks for uncached data.
TEST_F(CreationTest, DataIsAskedForWithTheUsagesAttributes) {
    // Lives on the host, so it gathers requests across all three calls although each call starts
    // from a fresh copy of the image.
    std::vector<uint32_t> seen;
    // Replaces the fixture's fake with one that also records attributes. Native code allocates
    // through the UseMemory hook and does not pass here, which is why three creations leave six
    // entries, not twelve.
    fakes_.BindBody(kXMemAlloc, [&](PPCContext& ctx, uint8_t* base) {
        seen.push_back(static_cast<uint32_t>(ctx.r4));
        ctx.r3 = ArenaAlloc(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
    });
    Both(Registers({0x100, 0}), &sub_822A6830);
    Both(Registers({0x100, 4}), &sub_822A6968);
    Both(Registers({64, 64, 1, 1, 0, 6, 0, 3}), &sub_822A5D08);
    // Pairs of header and data, in call order. The header's attributes stay the same; the index
    // buffer's usage of 4 turns 0xB2800000 into 0xA2800000.
    const std::vector<uint32_t> expected = {0x64800000u, 0xB2800000u, 0x64800000u, 0xA2800000u,
                                            0x64800000u, 0xBC800000u};
    EXPECT_EQ(seen, expected) << "the translated form's calls";
}

TEST_F(CreationTest, ATextureOfOneLevelTakesNoMipData) {
    const BothRuns runs = Both(Registers({64, 32, 1, 1, 0, 6, 0, 3}), &sub_822A5D08);
    const uint32_t texture = static_cast<uint32_t>(runs.native.r3);
    ASSERT_EQ(texture, kHeader);
    EXPECT_EQ(AllocationsAsked(runs.native_image), 2u);
    // The low 12 bits hold other fields, so they are masked off before the mip address is compared
    // with zero.
    EXPECT_EQ(runs.native_image.Read<uint32_t>(texture + 48) & ~0xFFFu, 0u);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(texture + 32) & ~0xFFFu, kSecond);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(texture + 0), 0x00100003u);
}

struct TextureCase {
    const char* name;
    // In the order of the arguments, except that a 0 goes between format and type. Levels of 0
    // asks for the full chain.
    uint32_t width, height, depth, levels, usage, format, type;
};

void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.name; }

class TextureCreationTest : public CreationTest, public testing::WithParamInterface<TextureCase> {};

// The layout itself is checked by the comparison inside Both. The explicit checks only make sure
// that a texture was really created, since two forms that both failed would also agree.
TEST_P(TextureCreationTest, BothFormsLayTheTextureOutAlike) {
    const TextureCase& c = GetParam();
    const BothRuns runs = Both(Registers({c.width, c.height, c.depth, c.levels, c.usage, c.format, 0, c.type}),
                               &sub_822A5D08);
    const uint32_t texture = static_cast<uint32_t>(runs.native.r3);
    ASSERT_EQ(texture, kHeader);
    // The mask leaves out bits 21 and up, which depend on the usage and differ between cases.
    EXPECT_EQ(runs.native_image.Read<uint32_t>(texture) & 0x001FFFFFu, 0x00100003u);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(texture + 32) & ~0xFFFu, kSecond) << "the base data";
}

// One case or more for each of the types 3 and 17 to 20. The cube passes its six faces as the
// depth.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureCreationTest,
    testing::Values(TextureCase{"a_full_chain_of_a_2d_texture", 128, 64, 1, 0, 0, 6, 3},
                    TextureCase{"a_compressed_texture_with_a_mip_tail", 256, 256, 1, 0, 4, 0x52, 3},
                    TextureCase{"an_odd_sized_texture_with_three_levels", 100, 37, 1, 3, 0, 0x86, 3},
                    TextureCase{"a_volume_texture", 32, 32, 8, 0, 0, 6, 17},
                    TextureCase{"a_cube_texture", 64, 64, 6, 0, 0x200, 6, 18},
                    TextureCase{"a_stack_of_textures", 32, 32, 4, 2, 0, 6, 19},
                    TextureCase{"a_line_texture", 256, 1, 1, 0, 0, 6, 20}));

// Native switches the native form on, so a call that reaches the fake body shows that the native
// code declined. The fake's 0x1234 must come back unchanged as the result.
TEST_F(CreationTest, AnUnknownTextureTypeOrATitleHeapRunsTheTitlesBody) {
    int bodies = 0;
    fakes_.BindBody(0x822A5D08, [&](PPCContext& ctx, uint8_t*) {
        ++bodies;
        ctx.r3 = 0x1234;
    });
    // Type 21 lies just past the last type the cases above create.
    EXPECT_EQ(Native(Registers({64, 64, 1, 1, 0, 6, 0, 21}), &sub_822A5D08).r3, 0x1234u);
    EXPECT_EQ(bodies, 1);
    {
        // The same arguments with type 3 are handled natively while the native heap is on, so here
        // the heap switch alone causes the fallback.
        ScopedSwitch title_heap(FLAGS_native_heap_storage_(), false);
        EXPECT_EQ(Native(Registers({64, 64, 1, 1, 0, 6, 0, 3}), &sub_822A5D08).r3, 0x1234u);
    }
    EXPECT_EQ(bodies, 2);
    // Native works on image_ directly, so a request made before declining would show in this
    // count.
    EXPECT_EQ(AllocationsAsked(image_), 0u);
}

// EDRAM surfaces: a 1280 x 720 colour surface is 720 tiles (16 x 45).
constexpr uint32_t kColourFormat = 0x86;  // GPU format 6
constexpr uint32_t kDepthFormat = 0x96;   // GPU format 22 (0x16)

// Derives the number in use from the record's count of free units, which the fixture starts at
// kUnitCount.
uint32_t TilesTaken(const GuestImage& image) {
    return graphics::edram::kUnitCount -
           image.Read<uint32_t>(kEdramRecord + graphics::edram::map::kFreeUnits);
}

TEST_F(CreationTest, ColourSurfacesTakeConsecutiveEdramRanges) {
    BothRuns first = Both(Registers({1280, 720, kColourFormat, 0, 0}), &sub_822A5E28);
    const uint32_t a = static_cast<uint32_t>(first.native.r3);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(TilesTaken(first.native_image), 720u);
    EXPECT_EQ(first.native_image.Read<uint32_t>(a + 44), 720u * 5120);
    // The top bit marks EDRAM that came from the allocator; surfaces placed by parameters have it
    // clear.
    EXPECT_EQ(first.native_image.Read<uint32_t>(a + 0), 0x80100004u);
    // The low 12 bits of the word at +28 are the first tile.
    EXPECT_EQ(first.native_image.Read<uint32_t>(a + 28) & 0xFFF, 0u);
    // The width appears twice with different rounding, to 80 in the low bits and to 32 from bit
    // 18; 1280 is a multiple of both.
    EXPECT_EQ(first.native_image.Read<uint32_t>(a + 24), 1280u | (1280u << 18));
    // Height and width are stored less one, from bits 3 and 18.
    EXPECT_EQ(first.native_image.Read<uint32_t>(a + 36), (719u << 3) | (1279u << 18));
    EXPECT_EQ((first.native_image.Read<uint32_t>(a + 28) >> 16) & 0xF, 6u) << "the table's colour code";
    // Carries the first surface and the EDRAM record over. Without it the second creation would
    // start from an empty record and get tile 0 again.
    image_ = std::move(first.native_image);
    const BothRuns second = Both(Registers({1280, 720, kColourFormat, 0, 0}), &sub_822A5E28);
    const uint32_t b = static_cast<uint32_t>(second.native.r3);
    ASSERT_NE(b, 0u);
    // The first surface holds tiles 0 to 719, so the next free one is 720.
    EXPECT_EQ(second.native_image.Read<uint32_t>(b + 28) & 0xFFF, 720u);
    EXPECT_EQ(TilesTaken(second.native_image), 1440u);
}

TEST_F(CreationTest, ASurfaceOfMoreThanTheEdramFailsAndLeavesTheAllocatorAsItWas) {
    // 2,560 x 1,280 is 2,048 + 512 tiles.
    const BothRuns runs = Both(Registers({2560, 1280, kColourFormat, 0, 0}), &sub_822A5E28);
    EXPECT_EQ(runs.native.r3, 0u);
    EXPECT_EQ(TilesTaken(runs.native_image), 0u);
    // The arena never takes back addresses, so giving the header back shows only in the live count
    // returning to zero.
    EXPECT_EQ(runs.native_image.Read<uint32_t>(arena::kLive), 0u) << "the header is given back";
}

// The hierarchical depth area has one owner at a time, tracked by a taken word in guest memory.
// The first surface claims it, the second is still created but without it, and destroying the
// first clears the word.
TEST_F(CreationTest, TheFirstDepthSurfaceTakesTheHierarchicalDepthAreaUntilDestroyed) {
    BothRuns first = Both(Registers({640, 360, kDepthFormat, 0, 0}), &sub_822A5E28);
    const uint32_t a = static_cast<uint32_t>(first.native.r3);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(first.native_image.Read<uint32_t>(graphics::kHierarchicalDepthTaken), 1u);
    EXPECT_EQ(first.native_image.Read<uint32_t>(a + 32), 1u) << "base 0, GPU format 22";
    EXPECT_EQ(first.native_image.Read<uint32_t>(a + 28) >> 16, 0u) << "format 22's depth code (entry 0xA6) is 0";
    image_ = std::move(first.native_image);
    // Setting the low bit turns 0x96 into 0x97, which is GPU format 23.
    BothRuns second = Both(Registers({640, 360, kDepthFormat | 1, 0, 0}), &sub_822A5E28);
    const uint32_t b = static_cast<uint32_t>(second.native.r3);
    ASSERT_NE(b, 0u);
    // Zero because the area was already taken when this surface was created.
    EXPECT_EQ(second.native_image.Read<uint32_t>(b + 32), 0u);
    EXPECT_EQ(second.native_image.Read<uint32_t>(b + 28) >> 16, 1u) << "format 23's depth code (entry 0xA7)";
    image_ = std::move(second.native_image);
    // The address from the first run is still good here because image_ was carried forward after
    // each creation.
    const BothRuns destroyed = Both(Registers({a}), &sub_822A6210);
    EXPECT_EQ(destroyed.native_image.Read<uint32_t>(graphics::kHierarchicalDepthTaken), 0u);
    // Only the destroyed surface's tiles come back; the second surface keeps its own.
    EXPECT_EQ(TilesTaken(destroyed.native_image),
              TilesTaken(image_) - graphics::SurfaceEdramTiles(640, 360, kDepthFormat, 0));
}

struct ParamsCase {
    const char* name;
    uint32_t format, multisample;
    // Written to the parameter record at +0, +4 and +8, where the fifth argument points.
    uint32_t base_tile, hiz_base, exp_bias;
    // Expected words at +24, +28 and +32 of the surface.
    uint32_t surface_info, tile_info, hiz_word;
};

void PrintTo(const ParamsCase& c, std::ostream* os) { *os << c.name; }

class SurfaceParamsTest : public CreationTest, public testing::WithParamInterface<ParamsCase> {};

// A fifth argument other than zero makes the caller choose the place, so neither the EDRAM record
// nor the hierarchical depth word may change. The 100 x 50 size is a multiple of no rounding step,
// which lets the rounding show.
TEST_P(SurfaceParamsTest, TheParametersPlaceTheSurfaceWithoutTheAllocator) {
    const ParamsCase& c = GetParam();
    image_.Write<uint32_t>(kParams + 0, c.base_tile);
    image_.Write<uint32_t>(kParams + 4, c.hiz_base);
    image_.Write<uint32_t>(kParams + 8, c.exp_bias);
    const BothRuns runs = Both(Registers({100, 50, c.format, c.multisample, kParams}), &sub_822A5E28);
    const uint32_t s = static_cast<uint32_t>(runs.native.r3);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(s + 0), 0x00100004u) << "no EDRAM from the allocator";
    EXPECT_EQ(runs.native_image.Read<uint32_t>(s + 24), c.surface_info);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(s + 28), c.tile_info);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(s + 32), c.hiz_word);
    EXPECT_EQ(TilesTaken(runs.native_image), 0u);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(graphics::kHierarchicalDepthTaken), 0u);
}

// A width of 100 rounds to 160 in steps of 80 and to 128 in steps of 32; multisample kind 2 uses
// steps of 40 and 16, giving 120 and 112. Tile 0x1234 is cut to 12 bits, 0x234, and of the bias
// 0x45 only 5 remains. Colour surfaces ignore the depth base and the depth surface ignores the
// bias. In the last case, format 16 has table byte 0xA0 and so a zero code, and the expected code
// is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SurfaceParamsTest,
    testing::Values(
        ParamsCase{"a_colour_surface_takes_tile_and_bias", kColourFormat, 0, 0x1234, 7, 0x45, 160 | (128u << 18),
                   0x234 | (6u << 16) | (5u << 20), 0},
        ParamsCase{"multisample_kind_2_rounds_to_40_and_16", kColourFormat, 2, 3, 0, 0,
                   120 | (2u << 16) | (112u << 18), 3 | (6u << 16), 0},
        ParamsCase{"a_depth_surface_of_format_23_marks_its_hiz_base", kDepthFormat | 1, 1, 10, 0x55, 9,
                   160 | (1u << 16) | (128u << 18), 10 | (1u << 16), 0x11 | (0x55u << 17)},
        ParamsCase{"format_54_is_taken_as_format_7", 0x36, 0, 0, 0, 1, 160 | (128u << 18),
                   (7u << 16) | (1u << 20), 0},
        ParamsCase{"a_zero_colour_code_comes_from_format_bits_9_to_17", 0x7E00 | 0x10, 0, 0, 0, 0,
                   160 | (128u << 18), 1u << 16, 0}));

TEST_F(CreationTest, ALevelSurfaceHoldsItsTextureAndTheLevel) {
    // Made with Native so that the texture stays in image_ for the call below. Usage 4 gives it
    // the header bit 21 that the surface must copy.
    const uint32_t texture = static_cast<uint32_t>(Native(Registers({64, 64, 1, 0, 4, 6, 0, 3}), &sub_822A5D08).r3);
    // A count other than the initial 1 shows that creation adds to the stored value instead of
    // setting it.
    image_.Write<uint32_t>(texture + 4, 3);
    const BothRuns runs = Both(Registers({texture, 0x13}), &sub_822A5B80);
    const uint32_t s = static_cast<uint32_t>(runs.native.r3);
    ASSERT_NE(s, 0u);
    // The sum of 0x40000000 for a level surface, 0x00200000 from the texture, 0x00100000 for
    // created and the type 4.
    EXPECT_EQ(runs.native_image.Read<uint32_t>(s + 0), 0x40300004u) << "level, created, the texture's bit 21";
    EXPECT_EQ(runs.native_image.Read<uint32_t>(s + 24), texture);
    // Only the low four bits of the level are used, so 0x13 gives level 3, stored from bit 28.
    EXPECT_EQ(runs.native_image.Read<uint32_t>(s + 28), 3u << 28) << "level 0x13 & 0xF, face 0";
    EXPECT_EQ(runs.native_image.Read<uint32_t>(texture + 4), 4u) << "a reference to the texture";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace creation_test
