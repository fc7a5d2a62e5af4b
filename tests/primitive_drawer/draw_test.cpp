// Binding the drawer's shaders and its inline draws, with and without indices.
#include <gtest/gtest.h>

#include <cstring>

#include "drawer_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace primitive_drawer_test;

// Runs the drawer's shader selection and its two draw entries over guest memory, then checks which
// device calls were made and which bytes were copied. The Drawing constructor gives each shader
// entry its own word and fills the sources with patterns and the destination areas with a
// sentinel. Each test loads the argument registers through Run, while the fakes log the device
// calls and hand out the areas. Copies are not logged, so they are proved by reading the areas
// back with CopiedBytes.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Four equal bytes, so an untouched area reads the same by word or by byte, whatever the byte
// order.
constexpr uint32_t kSentinel = 0xA5A5A5A5u;

class Drawing : public DrawerWorld {
protected:
    Drawing() {
        PlaceDrawer(kDeclaration);
        // Shader words that say which entry they are.
        for (uint32_t e = 0; e < pd::kVertexShaders + pd::kPixelShaders; ++e)
            image_.Write<uint32_t>(pd::kVertexEntries + pd::kEntrySize * e + pd::kEntryShader, 0x5E000000u + e);
        // Whatever lies before the table's first shader word (the word before
        // the first pixel shader word is the second vertex shader's).
        image_.Write<uint32_t>(pd::kVertexShaderWords - pd::kEntrySize, 0xBADBADu);
        // The two sources use different multipliers, so vertex bytes landing in the index area, or
        // the reverse, would not match.
        for (uint32_t i = 0; i < 0x800; ++i) {
            image_.Write<uint8_t>(kSource + i, static_cast<uint8_t>(i * 7 + 1));
            image_.Write<uint8_t>(kIndexSource + i, static_cast<uint8_t>(i * 13 + 5));
        }
        for (uint32_t i = 0; i < 0x800; i += 4) {
            image_.Write<uint32_t>(kArea + i, kSentinel);
            image_.Write<uint32_t>(kIndexArea + i, kSentinel);
        }
    }
    // How many leading bytes of `area` hold the source's bytes; the bytes past
    // them still hold the sentinel.
    uint32_t CopiedBytes(uint32_t area, uint32_t source) const {
        uint32_t n = 0;
        while (n < 0x800 && image_.Read<uint8_t>(area + n) == image_.Read<uint8_t>(source + n)) ++n;
        // The match must stop exactly where the sentinel begins: a partly overwritten tail gives
        // 0xFFFFFFFF, which equals no expected length. A source byte of 0xA5 just past the copy
        // would count as copied; the lengths used here avoid that, for example byte 168 of the
        // vertex source is 0x99.
        for (uint32_t i = n; i < n + 16; ++i)
            if (image_.Read<uint8_t>(area + i) != 0xA5) return 0xFFFFFFFFu;
        return n;
    }
};

struct ShaderCase {
    const char* name;
    // Selectors as passed in r5 and r6. The pixel one counts from the first pixel entry, not from
    // the start of the table.
    uint32_t vs, ps;
    uint32_t vertex_bound, pixel_bound;  // kNone: nothing bound
};

class ShaderSelection : public Drawing, public testing::WithParamInterface<ShaderCase> {};

TEST_P(ShaderSelection, BindsTheSelectedShadersOnTheDevice) {
    const ShaderCase& c = GetParam();
    // The first argument is junk because the binding must not depend on it; the device comes
    // second.
    Run(&sub_825A16B0, {0xDEADBEEFu, kDevice, c.vs, c.ps});
    const std::vector<DeviceCall> vertex = CallsTo(kBindVertexShader), pixel = CallsTo(kBindPixelShader);
    if (c.vertex_bound == kNone) {
        EXPECT_TRUE(vertex.empty());
    } else {
        ASSERT_EQ(vertex.size(), 1u);
        EXPECT_EQ(vertex[0].args, (std::vector<uint32_t>{kDevice, c.vertex_bound}));
    }
    if (c.pixel_bound == kNone) {
        EXPECT_TRUE(pixel.empty());
    } else {
        ASSERT_EQ(pixel.size(), 1u);
        EXPECT_EQ(pixel[0].args, (std::vector<uint32_t>{kDevice, c.pixel_bound}));
    }
}

// The vertex shader word of entry k is 0x5E000000 + k; pixel entry k is 0x5E000002 + k.
INSTANTIATE_TEST_SUITE_P(
    Drawer, ShaderSelection,
    testing::Values(ShaderCase{"FirstOfEach", 0, 0, 0x5E000000u, 0x5E000002u},
                    ShaderCase{"SecondVertexShaderAndLastPixelShader", 1, 4, 0x5E000001u, 0x5E000006u},
                    ShaderCase{"SecondVertexShaderAndMiddlePixelShader", 1, 2, 0x5E000001u, 0x5E000004u},
                    ShaderCase{"AVertexSelectorOfTwoBindsNoVertexShader", 2, 1, kNone, 0x5E000003u},
                    ShaderCase{"APixelIndexOfFiveBindsNoPixelShader", 0, 5, 0x5E000000u, kNone},
                    ShaderCase{"NegativeSelectorsBindNothing", 0xFFFFFFFFu, 0xFFFFFFFFu, kNone, kNone}),
    [](const testing::TestParamInfo<ShaderCase>& info) { return std::string(info.param.name); });

// The addresses are literals, so this check does not lean on the layout constants the constructor
// writes through. Vertex selector 1 is entry 1 and pixel index 4 is entry 6; five entries span
// 0x3C bytes, or 12 bytes an entry.
TEST_F(Drawing, SetShadersOneAndFourReadTheWordsAtTheirTableAddresses) {
    image_.Write<uint32_t>(0x82970F40u, 0x0F40u);
    image_.Write<uint32_t>(0x82970F7Cu, 0x0F7Cu);
    Run(&sub_825A16B0, {0, kDevice, 1, 4});
    EXPECT_EQ(CallsTo(kBindVertexShader).at(0).args[1], 0x0F40u);
    EXPECT_EQ(CallsTo(kBindPixelShader).at(0).args[1], 0x0F7Cu);
}

TEST_F(Drawing, DrawBindsTheDeclarationBeginsCopiesTheVerticesAndEnds) {
    Run(&sub_825A17A0, {kDrawer, kDevice, 5, kSource, 7});
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kBindDeclaration, kBeginVertices, kEndVertices}));
    EXPECT_EQ(CallsTo(kBindDeclaration)[0].args, (std::vector<uint32_t>{kDevice, kDeclaration}));
    // The primitive type passes through unchanged, followed by the vertex count and the 24-byte
    // vertex stride; seven vertices therefore copy 168 bytes.
    EXPECT_EQ(CallsTo(kBeginVertices)[0].args, (std::vector<uint32_t>{kDevice, 5, 7, 24}));
    EXPECT_EQ(CallsTo(kEndVertices)[0].args[0], kDevice);
    EXPECT_EQ(CopiedBytes(kArea, kSource), 7u * 24u);
}

// A zero count is not an early exit: the begin call still gets its matching end, and the first
// word of the area stays untouched.
TEST_F(Drawing, DrawOfNoVerticesStillBeginsAndEndsAnEmptyInlineDraw) {
    Run(&sub_825A17A0, {kDrawer, kDevice, 4, kSource, 0});
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kBindDeclaration, kBeginVertices, kEndVertices}));
    EXPECT_EQ(image_.Read<uint32_t>(kArea), kSentinel);
}

TEST_F(Drawing, DrawWithoutAnAreaDropsThePrimitive) {
    area_ = 0;
    // The begin call will answer address zero, so a sentinel is put there to show any copy made
    // through the null area.
    image_.Write<uint32_t>(0, kSentinel);
    Run(&sub_825A17A0, {kDrawer, kDevice, 5, kSource, 3});
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kBindDeclaration, kBeginVertices}));
    EXPECT_EQ(image_.Read<uint32_t>(0), kSentinel);
}

struct IndexedCase {
    const char* name;
    // Goes in r10, the last of the eight argument registers the indexed draw uses.
    uint32_t selector;
    uint32_t format;
    uint32_t index_size;
};

class IndexedDraw : public Drawing, public testing::WithParamInterface<IndexedCase> {};

TEST_P(IndexedDraw, AsksForTheFormatAndCopiesVerticesAndIndicesOfTheirSizes) {
    const IndexedCase& c = GetParam();
    Run(&sub_825A1810, {kDrawer, kDevice, 4, kSource, 9, kIndexSource, 15, c.selector});
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kBindDeclaration, kBeginIndexedVertices, kEndVertices}));
    // Eight arguments come from registers and the ninth from the caller's stack at r1 + 0x54.
    const std::vector<uint32_t> a = CallsTo(kBeginIndexedVertices).at(0).args;
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(std::vector<uint32_t>(a.begin(), a.begin() + 7),
              (std::vector<uint32_t>{kDevice, 4, 0, 9, 15, c.format, 24}));
    // The last two arguments are the addresses where the device writes the vertex and index areas.
    // Their values depend on the stack frame, so the test asks only that they differ; if they were
    // the same, one area would overwrite the other.
    EXPECT_NE(a[7], a[8]);
    EXPECT_EQ(CopiedBytes(kArea, kSource), 9u * 24u);
    EXPECT_EQ(CopiedBytes(kIndexArea, kIndexSource), 15u * c.index_size);
    EXPECT_EQ(CallsTo(kEndVertices).at(0).args[0], kDevice);
}

// Selector 2 sits beside 0 to show that only the value 1 among these picks two-byte indices.
// Fifteen indices then take 30 bytes, against 60 for the four-byte format.
INSTANTIATE_TEST_SUITE_P(
    Drawer, IndexedDraw,
    testing::Values(IndexedCase{"SelectorOneTakesSixteenBitIndices", 1, 1, 2},
                    IndexedCase{"SelectorZeroTakesThirtyTwoBitIndices", 0, 6, 4},
                    IndexedCase{"SelectorTwoTakesThirtyTwoBitIndices", 2, 6, 4}),
    [](const testing::TestParamInfo<IndexedCase>& info) { return std::string(info.param.name); });

TEST_F(Drawing, AnIndexedDrawTheDeviceRefusesCopiesNothingAndDoesNotEnd) {
    // With a nonzero result the fake leaves both area words unwritten, so the draw has no valid
    // destination and must stop before copying.
    indexed_result_ = 0x8007000Eu;
    Run(&sub_825A1810, {kDrawer, kDevice, 4, kSource, 9, kIndexSource, 15, 1});
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kBindDeclaration, kBeginIndexedVertices}));
    EXPECT_EQ(image_.Read<uint32_t>(kArea), kSentinel);
    EXPECT_EQ(image_.Read<uint32_t>(kIndexArea), kSentinel);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
