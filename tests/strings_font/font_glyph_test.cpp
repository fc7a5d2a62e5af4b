// One glyph into the font's draw pass, translated, against the glyph rules
// applied on the host: the cell found in the texture's rows, the quad's six
// vertices at the channel's cursor, a glyph the clip rectangle drops taken
// off its channel's count, a rotated text's vertices each turned once and
// not clipped; also with the font and the vertex block ending at 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/font_draw.h"
#include "strings_fixture.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820AB560)

namespace strings_font_test {
namespace {

namespace fo = strings_font::font;
namespace fa = strings_font::part;
namespace sy = strings_font::style;
namespace fg = font_draw;
namespace vx = font_draw::vertex;

constexpr uint32_t kGlyphStyle = test_support::kScratch + 0x38000;
constexpr uint32_t kGlyphFace = test_support::kScratch + 0x38200;
// An entry takes 4 bytes after the leading size word, so code 0xFFF0 has its entry 0x3FFC4 bytes
// in, just below kGlyphVertices. The entry of 0xFFFF would begin at 0x40000 and share its bytes
// with the first vertex.
constexpr uint32_t kGlyphTable = test_support::kScratch + 0x40000;  // cell size, then the glyph map
constexpr uint32_t kGlyphVertices = test_support::kScratch + 0x80000;    // four channels' blocks, 0x1000 apart
constexpr uint32_t kGlyphColour = 0x80FF8040u;

// k numbers the texture's cells row by row from the top left. channel has to stay within 0 to 3:
// Place ORs it unmasked beneath the advance, so a larger value would spill into the advance's
// bits.
struct GlyphCell {
    uint32_t cell_width, cell_height, texture_width, texture_height, k, channel;
    float glyph_scale_x, glyph_scale_y, scale_x, scale_y, x, y;
};

float AsFloat(uint32_t word) { return std::bit_cast<float>(word); }

// The constructor links font, style, face and glyph table and gives each channel its own count and
// cursor. A test then calls Place, sets a clip rectangle if it needs one, and calls AddGlyph.
// Counts and cursors carry over from one AddGlyph to the next within a test.
class FontGlyph : public StringsTest {
protected:
    FontGlyph() {
        SetWord(font_ + fo::kParams, kGlyphStyle);
        SetWord(font_ + fo::kCurrentPart, kGlyphFace);
        SetWord(kGlyphFace + fa::kHeader, kGlyphTable);
        SetWord(kGlyphFace + fa::kGlyphs, kGlyphTable + 4);
        for (uint32_t c = 0; c < 4; ++c) {
            // The counts start at 10, 11, 12 and 13, so a decrement on the wrong channel shows up
            // as a wrong number rather than passing unnoticed.
            SetWord(fg::state::kCounts + 4 * c, 10 + c);
            SetWord(fg::state::kCursors + 4 * c, kGlyphVertices + 0x1000 * c);
        }
        // Fills all four blocks with a marker word, which lets a test see a write past the end of
        // a quad.
        for (uint32_t at = 0; at < 0x4000; at += 4) SetWord(kGlyphVertices + at, 0xC0DEC0DEu);
        // Replaces the matrix transform with one whose effect can be computed by hand: output in
        // r3, matrix in r4, input in r5. font_ is read when the call happens, so a test that moves
        // the font is still checked against the new address.
        fakes_.BindBody(fg::fn::kTransform, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t out = static_cast<uint32_t>(ctx.r3), in = static_cast<uint32_t>(ctx.r5);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), font_ + fo::kRotation);
            EXPECT_EQ(Word(in + 12), Word(fg::data::kOne));
            // x, y and z gain 100, 200 and 300. The unequal offsets expose swapped components, and
            // a vertex sent through twice would be off by a second offset.
            for (uint32_t k = 0; k < 3; ++k)
                SetWord(out + 4 * k, std::bit_cast<uint32_t>(AsFloat(Word(in + 4 * k)) + 100.0f * (k + 1)));
        });
    }

    // Writes the cell size, the code's map entry, the texture size and the scales. It leaves the
    // clip words alone, so a test may set them before or after this call.
    void Place(const GlyphCell& c, float rotation, uint32_t code) {
        SetWord(kGlyphTable, (c.cell_width << 16) | c.cell_height);
        image_.Write<uint16_t>(kGlyphTable + 4 + 4 * code, static_cast<uint16_t>(c.k));
        // The entry's second halfword holds the advance above two channel bits: advance 9 on
        // channel 2 gives 38. Model has no use for the advance, as a quad's size comes from the
        // cell and the scales.
        image_.Write<uint16_t>(kGlyphTable + 6 + 4 * code, static_cast<uint16_t>((9u << 2) | c.channel));
        SetWord(kGlyphFace + fa::kWidth, c.texture_width);
        SetWord(kGlyphFace + fa::kHeight, c.texture_height);
        auto f = [&](uint32_t at, float v) { SetWord(kGlyphStyle + at, std::bit_cast<uint32_t>(v)); };
        f(sy::kGlyphScaleX, c.glyph_scale_x);
        f(sy::kGlyphScaleY, c.glyph_scale_y);
        f(sy::kScaleX, c.scale_x);
        f(sy::kScaleY, c.scale_y);
        f(sy::kRotation, rotation);
    }

    void AddGlyph(uint32_t code, float x, float y) {
        Run(&sub_82109560, [&](PPCContext& ctx) {
            ctx.r3 = font_;
            ctx.r4 = code;
            ctx.r5 = kGlyphColour;
            ctx.f1 = x;
            ctx.f2 = y;
        });
    }

    // The six vertices the glyph rules give, as words.
    static std::vector<uint32_t> Model(const GlyphCell& c, float z) {
        // A cell width of 0 gives no columns and so row 0, which avoids the division by zero.
        // Otherwise k splits by the whole columns: a 100-texel texture with 24-texel cells has 4,
        // so k 11 is row 2, column 3.
        const uint32_t columns = c.cell_width == 0 ? 0 : (c.texture_width / c.cell_width) & 0xFFFF;
        const uint32_t row = columns == 0 ? 0 : (c.k / columns) & 0xFFFF;
        const uint32_t column = c.k - columns * row;
        // The two scales are multiplied before the cell size. The comparison is bit for bit, so
        // regrouping these single-precision products could change the last bit and fail the test.
        const float gw = (c.glyph_scale_x * c.scale_x) * static_cast<float>(c.cell_width);
        const float gh = (c.glyph_scale_y * c.scale_y) * static_cast<float>(c.cell_height);
        const float tw = static_cast<float>(c.texture_width), th = static_cast<float>(c.texture_height);
        const float lu = static_cast<float>(column * c.cell_width) / tw;
        const float tv = static_cast<float>(row * c.cell_height) / th;
        // The right and bottom edges are the left and top plus one cell, not (column + 1) cells
        // over the width, which may round differently. Cell 37 of 16 by 20 in 256 by 128 runs from
        // u 0.3125 to 0.375 and v 0.3125 to 0.46875.
        const float ru = lu + static_cast<float>(c.cell_width) / tw;
        const float bv = tv + static_cast<float>(c.cell_height) / th;
        const float rx = c.x + gw, by = c.y + gh;
        // Two triangles that share the edge from top right to bottom left; the order is part of
        // what is compared.
        const float corners[6][4] = {{c.x, c.y, lu, tv}, {rx, c.y, ru, tv}, {c.x, by, lu, bv},
                                     {c.x, by, lu, bv},  {rx, c.y, ru, tv}, {rx, by, ru, bv}};
        std::vector<uint32_t> words;
        for (const auto& v : corners) {
            for (float f : {v[0], v[1], z}) words.push_back(std::bit_cast<uint32_t>(f));
            words.push_back(kGlyphColour);
            for (float f : {v[2], v[3]}) words.push_back(std::bit_cast<uint32_t>(f));
        }
        return words;
    }

    std::vector<uint32_t> Written(uint32_t at) const {
        std::vector<uint32_t> words;
        // Model yields 36 words, so equality with this result also requires kGlyphBytes to be 144.
        for (uint32_t k = 0; k < vx::kGlyphBytes; k += 4) words.push_back(Word(at + k));
        return words;
    }

    uint32_t font_ = kFont;
};

TEST_P(FontGlyph, WritesTheCellsQuadAtItsChannelsCursor) {
    const GlyphCell cases[] = {
        {16, 20, 256, 128, 5, 0, 1.0f, 1.0f, 1.0f, 1.0f, 100.0f, 50.0f},      // row 0
        {16, 20, 256, 128, 37, 2, 1.5f, 0.75f, 2.0f, 1.25f, 10.5f, -3.25f},  // row 2, column 5
        {24, 24, 100, 60, 11, 3, 0.3f, 0.7f, 1.1f, 0.9f, 7.0f, 9.0f},         // a width that leaves texels over
        {64, 32, 64, 256, 3, 1, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},          // one cell a row
        {0, 8, 64, 64, 6, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f},             // no column: row 0
    };
    for (const GlyphCell& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell_width << " k " << c.k << " channel " << c.channel);
        // Read before the call because channel 0 serves both the first and the last case: the last
        // quad starts where the first one ended.
        const uint32_t cursor = Word(fg::state::kCursors + 4 * c.channel);
        Place(c, 0.0f, 0x41);
        AddGlyph(0x41, c.x, c.y);
        // z comes from the image's own constant instead of a literal 0, so the expectation follows
        // whichever constant set is loaded.
        EXPECT_EQ(Written(cursor), Model(c, AsFloat(Word(sf::data::kZero))));
        EXPECT_EQ(Word(cursor + vx::kGlyphBytes), 0xC0DEC0DEu);
        EXPECT_EQ(Word(fg::state::kCursors + 4 * c.channel), cursor + vx::kGlyphBytes);
        // A kept glyph moves the cursor but leaves the count as it was.
        EXPECT_EQ(Word(fg::state::kCounts + 4 * c.channel), 10 + c.channel);
    }
    for (uint32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(Word(fg::state::kStarts + 4 * ch), 0u);
}

TEST_P(FontGlyph, GlyphTheClipDropsComesOffItsCount) {
    // The quad spans (10, 10) to (26, 26), wholly outside the rectangle from 500 to 510 set below.
    const GlyphCell c{16, 16, 256, 256, 1, 2, 1.0f, 1.0f, 1.0f, 1.0f, 10.0f, 10.0f};
    Place(c, 0.0f, 0x42);
    SetWord(kGlyphStyle + sy::kClipX, 500);
    SetWord(kGlyphStyle + sy::kClipY, 500);
    SetWord(kGlyphStyle + sy::kClipWidth, 10);
    SetWord(kGlyphStyle + sy::kClipHeight, 10);
    AddGlyph(0x42, c.x, c.y);
    // The dropped glyph leaves the cursor in place, so the next one on this channel reuses the
    // spot, and the count falls from 12 to 11.
    EXPECT_EQ(Word(fg::state::kCursors + 8), kGlyphVertices + 0x2000);
    EXPECT_EQ(Word(fg::state::kCounts + 8), 11u);
    // A glyph inside the rectangle is kept at the same place.
    SetWord(kGlyphStyle + sy::kClipX, 0);
    SetWord(kGlyphStyle + sy::kClipY, 0);
    SetWord(kGlyphStyle + sy::kClipWidth, 100);
    SetWord(kGlyphStyle + sy::kClipHeight, 100);
    AddGlyph(0x42, c.x, c.y);
    EXPECT_EQ(Written(kGlyphVertices + 0x2000), Model(c, AsFloat(Word(sf::data::kZero))));
    EXPECT_EQ(Word(fg::state::kCursors + 8), kGlyphVertices + 0x2000 + vx::kGlyphBytes);
    EXPECT_EQ(Word(fg::state::kCounts + 8), 11u);
}

TEST_P(FontGlyph, RotatedTextTurnsEachVertexAndIsNotClipped) {
    const GlyphCell c{16, 16, 256, 256, 1, 1, 1.0f, 1.0f, 1.0f, 1.0f, 10.0f, 10.0f};
    // A clip rectangle that would drop the glyph.
    SetWord(kGlyphStyle + sy::kClipX, 500);
    SetWord(kGlyphStyle + sy::kClipWidth, 10);
    Place(c, 0.3f, 0x43);
    AddGlyph(0x43, c.x, c.y);
    // One transform call for each of the six vertices, with none shared between the two triangles.
    EXPECT_EQ(fakes_.CallsTo(fg::fn::kTransform).size(), 6u);
    std::vector<uint32_t> expected = Model(c, AsFloat(Word(sf::data::kZero)));
    for (uint32_t n = 0; n < 6; ++n)
        for (uint32_t k = 0; k < 3; ++k)
            expected[6 * n + k] = std::bit_cast<uint32_t>(AsFloat(expected[6 * n + k]) + 100.0f * (k + 1));
    EXPECT_EQ(Written(kGlyphVertices + 0x1000), expected);
    EXPECT_EQ(Word(fg::state::kCursors + 4), kGlyphVertices + 0x1000 + vx::kGlyphBytes);
    EXPECT_EQ(Word(fg::state::kCounts + 4), 11u);
    // A rotation whose scaled value is a whole number is drawn unrotated and clipped.
    const double test = std::bit_cast<double>(image_.Read<uint64_t>(fg::data::kRotationTest));
    // The reciprocal of the constant makes the scaled rotation 1, a rotation that is not zero yet
    // still counts as none. The transform count then stays at 6, and the clip rectangle set above
    // drops the glyph, taking the count from 11 to 10.
    Place(c, static_cast<float>(1.0 / test), 0x43);
    AddGlyph(0x43, c.x, c.y);
    EXPECT_EQ(fakes_.CallsTo(fg::fn::kTransform).size(), 6u);
    EXPECT_EQ(Word(fg::state::kCursors + 4), kGlyphVertices + 0x1000 + vx::kGlyphBytes);
    EXPECT_EQ(Word(fg::state::kCounts + 4), 10u);
}

// The font and the channel's vertex block ending at 2^32.
TEST_P(FontGlyph, TopOfTheWindow) {
    // Both blocks end at the same address, so the quad lands on the font's last bytes; nothing
    // below reads the font after AddGlyph.
    font_ = 0u - fo::kBytes;
    // The constructor stored these pointers at the font's usual address, so they have to be
    // written again at the new one.
    SetWord(font_ + fo::kParams, kGlyphStyle);
    SetWord(font_ + fo::kCurrentPart, kGlyphFace);
    // Advancing this cursor by one glyph wraps the 32-bit address to exactly 0, which the last
    // check expects.
    SetWord(fg::state::kCursors, 0u - vx::kGlyphBytes);
    const GlyphCell c{16, 20, 256, 128, 37, 0, 1.5f, 0.75f, 2.0f, 1.25f, 10.5f, -3.25f};
    Place(c, 0.0f, 0xFFF0);
    AddGlyph(0xFFF0, c.x, c.y);
    EXPECT_EQ(Written(0u - vx::kGlyphBytes), Model(c, AsFloat(Word(sf::data::kZero))));
    EXPECT_EQ(Word(fg::state::kCursors), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, FontGlyph, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace strings_font_test
