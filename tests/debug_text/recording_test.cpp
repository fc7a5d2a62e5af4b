// What the debug text records: the slot image of one text (node, fixed
// states, vertices, closing commands), each glyph's six vertices from its
// atlas cell, and what a full list leaves.
#include <array>
#include <limits>

#include "text_fixture.h"

namespace debug_text_test {
namespace {
namespace QEL_TEST_UNIT {

// In an expected slot K says that the recorder must not write the word, since the list was filled
// with this value beforehand.
constexpr uint32_t K = kListFill;  // a word left as it was

using SlotImage = std::array<uint32_t, 4>;
struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class Recording : public TextWorld {};

TEST_F(Recording, TwoLettersRecordOneNodeOfFixedStatesTwelveVerticesAndItsEnd) {
    Print("AB");

    // The node's low half is kind 5 and its high half is not written.
    constexpr SlotImage kBefore[] = {
        {0xA5A50005u, 0, K, K},  // node, kind 5, link 0
        {4, 1, 0, K},            // texture, one item
        {0, kTexture, K, K},     // stage 0, the font's texture
        {1, 4, 0, K},            // four render states
        {60, 1, K, K},
        {72, 6, K, K},
        {76, 7, K, K},
        {56, 0, K, K},
        {2, 3, 0, K},  // three sampler states of stage 0
        {0, 20, 0, K},
        {0, 16, 0, K},
        {0, 24, 2, K},
        {13, 1, 0, K},  // the drawer's shaders
        {4, 1, 2, K},
        {5, 12, 0, K},  // twelve vertices follow
    };
    // The middle slot is reserved but left unwritten, which is why it reads K throughout.
    constexpr SlotImage kAfter[] = {
        {15, 1, 0, K},  // the draw, stepping over one slot
        {K, K, K, K},
        {36, 0, 0, K},
    };
    // A is cell (1, 4), B cell (2, 4); u in 256ths, v in 128ths.
    constexpr uint32_t c = ColourWord(0x11, 0x22, 0x33, 0x44);
    // Corners go top left, top right, bottom left, then bottom left, top right, bottom right. For
    // A, u runs from 10/256 to 20/256 and v from 80/128 to 100/128. The quad is 10 wide but the
    // cursor advances by 8, so B at 40 overlaps A by 2 pixels.
    constexpr Vertex kVertices[] = {
        {32, 0, 2, c, 0.0390625f, 0.625f},  {42, 0, 2, c, 0.078125f, 0.625f},  {32, 20, 2, c, 0.0390625f, 0.78125f},
        {32, 20, 2, c, 0.0390625f, 0.78125f}, {42, 0, 2, c, 0.078125f, 0.625f},  {42, 20, 2, c, 0.078125f, 0.78125f},
        {40, 0, 2, c, 0.078125f, 0.625f},   {50, 0, 2, c, 0.1171875f, 0.625f}, {40, 20, 2, c, 0.078125f, 0.78125f},
        {40, 20, 2, c, 0.078125f, 0.78125f}, {50, 0, 2, c, 0.1171875f, 0.625f}, {50, 20, 2, c, 0.1171875f, 0.78125f},
    };

    const uint32_t node = ListStart();
    for (uint32_t s = 0; s < std::size(kBefore); ++s) {
        for (uint32_t w = 0; w < 4; ++w)
            EXPECT_EQ(image_.Read<uint32_t>(node + 16 * s + 4 * w), kBefore[s][w]) << "slot " << s << " word " << w;
    }
    const uint32_t vertices = node + 16 * std::size(kBefore);
    for (uint32_t i = 0; i < std::size(kVertices); ++i) {
        const uint32_t at = vertices + dt::kVertexSize * i;
        const Vertex& e = kVertices[i];
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexX), e.x) << i;
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexY), e.y) << i;
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexZ), e.z) << i;
        EXPECT_EQ(image_.Read<uint32_t>(at + dt::kVertexColour), e.colour) << i;
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexU), e.u) << i;
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexV), e.v) << i;
    }
    const uint32_t after = vertices + 18 * 16;  // 288 bytes of vertices
    for (uint32_t s = 0; s < std::size(kAfter); ++s) {
        for (uint32_t w = 0; w < 4; ++w)
            EXPECT_EQ(image_.Read<uint32_t>(after + 16 * s + 4 * w), kAfter[s][w]) << "closing slot " << s;
    }
    EXPECT_EQ(image_.Read<uint32_t>(after + 48), K) << "nothing past the node's end";
    // 15 + 18 + 3 slots, the vertices being 12 * 24 = 288 bytes or 18 slots of 16.
    EXPECT_EQ(Used(), 36u);
    EXPECT_EQ(image_.Read<uint8_t>(list_ + 52), 0u) << "the chunk is closed";

    ASSERT_EQ(adds_.size(), 1u);
    EXPECT_EQ(adds_[0].buckets, buckets_);
    EXPECT_EQ(adds_[0].node, node);
    EXPECT_EQ(adds_[0].bucket, kBucket);
    EXPECT_EQ(adds_[0].depth, static_cast<double>(kDepth));
    EXPECT_EQ(Cursor(), std::make_pair(48, 0));
    // Both pointers are zero again once the print is done; a glyph drawn after that writes
    // nothing, as AGlyphWithoutAVertexPointerWritesNothing shows.
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kNode), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kVertexPointer), 0u);
    const auto finds = fakes_.CallsTo(kPackageFind);
    // One lookup serves the whole text, not one per glyph.
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(Low(finds[0].at_entry.r3), kHolder);
    EXPECT_EQ(Low(finds[0].at_entry.r4), dt::kTextureName);
}

// One glyph drawn straight at a vertex pointer: its cell's u and v (u in
// 256ths of the 512-pixel width, v in 128ths of the 256-pixel height).
struct GlyphCase {
    const char* name;
    // The whole register, so that a case can set bits above the byte that selects the cell.
    uint64_t r7;
    double x, y;
    float x1, y1;
    // The column is the low half of the byte and the row the high half: 0x0F is column 15, row 0,
    // so u runs from 150/256 to 160/256. Row 15 starts at v = 300/128 = 2.34375, which is past 1
    // and must come out unclamped.
    float u_left, u_right, v_top, v_bottom;
};

// Calls the glyph function without Print, so no list, lock or lookup takes part and the vertices
// land in plain scratch memory.
class DrawGlyph : public TextWorld, public testing::WithParamInterface<GlyphCase> {
protected:
    static constexpr uint32_t kVertices = kScratch + 0x8000;
    static constexpr uint8_t kPattern = 0x3C;
};

TEST_P(DrawGlyph, WritesTwoTrianglesOfTheCodesAtlasCell) {
    const GlyphCase& c = GetParam();
    // 200 bytes cover the 144 of one glyph and 56 beyond, so that a write past the end shows.
    for (uint32_t a = kVertices; a < kVertices + 200; ++a) image_.Write<uint8_t>(a, kPattern);
    image_.Write<uint32_t>(dt::kState + dt::kVertexPointer, kVertices);
    PPCContext ctx = test_support::MakeContext();
    ctx.r7 = c.r7;
    ctx.f1 = c.x;
    ctx.f2 = c.y;
    sub_8258BE58(ctx, image_.base());

    const auto x = static_cast<float>(c.x), y = static_cast<float>(c.y);
    // The zero in the colour place is not compared; the loop checks the colour against the
    // fixture's four bytes instead.
    const Vertex expected[6] = {
        {x, y, kOne, 0, c.u_left, c.v_top},       {c.x1, y, kOne, 0, c.u_right, c.v_top},
        {x, c.y1, kOne, 0, c.u_left, c.v_bottom}, {x, c.y1, kOne, 0, c.u_left, c.v_bottom},
        {c.x1, y, kOne, 0, c.u_right, c.v_top},   {c.x1, c.y1, kOne, 0, c.u_right, c.v_bottom},
    };
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t at = kVertices + dt::kVertexSize * i;
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexX), expected[i].x) << i;
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexY), expected[i].y) << i;
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexZ), expected[i].z) << i;
        EXPECT_EQ(image_.Read<uint32_t>(at + dt::kVertexColour), ColourWord(0x11, 0x22, 0x33, 0x44)) << i;
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexU), expected[i].u) << i;
        EXPECT_EQ(image_.Read<float>(at + dt::kVertexV), expected[i].v) << i;
    }
    // The pointer moves on by 6 * 24 = 144 bytes, which is how the glyphs of one text come to lie
    // back to back.
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kVertexPointer), kVertices + 144);
    EXPECT_EQ(image_.Read<uint8_t>(kVertices + 144), kPattern) << "nothing past the six vertices";
}

INSTANTIATE_TEST_SUITE_P(
    Cells, DrawGlyph,
    testing::Values(
        GlyphCase{"Code0x41UsesColumn1Row4", 0x41, 32, 0, 42, 20, 0.0390625f, 0.078125f, 0.625f, 0.78125f},
        GlyphCase{"Code0x0FUsesColumn15Row0", 0x0F, 8, 16, 18, 36, 0.5859375f, 0.625f, 0.0f, 0.15625f},
        GlyphCase{"Code0xF0UsesColumn0Row15", 0xF0, 0, 0, 10, 20, 0.0f, 0.0390625f, 2.34375f, 2.5f},
        GlyphCase{"OnlyTheLowByteOfR7SelectsTheCell", 0xFFFFFFFFFFFFFF41ull, 32, 0, 42, 20, 0.0390625f, 0.078125f,
                  0.625f, 0.78125f},
        GlyphCase{"NegativePositionsAddTheCellSize", 0x41, -8, -16, 2, 4, 0.0390625f, 0.078125f, 0.625f,
                  0.78125f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recording, AGlyphWithoutAVertexPointerWritesNothing) {
    image_.Write<uint32_t>(dt::kState + dt::kVertexPointer, 0);
    for (uint32_t a = 0; a < 256; a += 4) image_.Write<uint32_t>(a, K);
    PPCContext ctx = test_support::MakeContext();
    ctx.r7 = 0x41;
    ctx.f1 = 32;
    sub_8258BE58(ctx, image_.base());
    // Six vertices written through a null pointer would land in bytes 0 to 143, inside the 256
    // filled above. The pointer must stay 0 as well and not move on to 144.
    for (uint32_t a = 0; a < 256; a += 4) ASSERT_EQ(image_.Read<uint32_t>(a), K) << a;
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kVertexPointer), 0u);
}

TEST_F(Recording, TwoPrintsInARowContinueOnTheLineInTwoNodes) {
    Print("AB");
    Print("C");
    ASSERT_EQ(adds_.size(), 2u);
    // AB took 36 slots of 16 bytes, so the next node starts 576 bytes on. C is drawn at x = 32 + 2
    // * 8 = 48 because the cursor lives in the state record and outlasts the call.
    EXPECT_EQ(adds_[1].node, ListStart() + 36 * 16) << "the second node follows the first";
    EXPECT_EQ(GlyphsOf(adds_[1].node), (std::vector<Glyph>{{0x43, 48, 0, ColourWord(0x11, 0x22, 0x33, 0x44)}}));
    EXPECT_EQ(Cursor(), std::make_pair(56, 0));
}

// A list with room for `capacity` - 1 slots in all; "AB" wants 36: fifteen
// single slots, eighteen of vertices and three to close.
struct FullListCase {
    const char* name;
    uint32_t capacity;
    // True when all 36 slots fit; a node cut short at any stage must not reach Add.
    bool submitted;
};

class FullList : public TextWorld, public testing::WithParamInterface<FullListCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so the capacity can be
    // handed to TextWorld, which lays the list out.
    FullList() : TextWorld(GetParam().capacity) {
        for (uint32_t a = 0; a < 256; a += 4) image_.Write<uint32_t>(a, K);
    }
};

TEST_P(FullList, ARefusedRequestWritesNothingThroughZeroAndAnIncompleteNodeIsNotSubmitted) {
    Print("AB");
    for (uint32_t a = 0; a < 256; a += 4) ASSERT_EQ(image_.Read<uint32_t>(a), K) << "guest address " << a;
    EXPECT_EQ(adds_.size(), GetParam().submitted ? 1u : 0u);
    EXPECT_EQ(Cursor(), std::make_pair(48, 0)) << "the cursor moves whether or not the text is drawn";
    EXPECT_LT(Used(), GetParam().capacity);
}

// With 10 the fifteen single slots do not fit. With 20 they do, but 4 slots are left for 18 of
// vertices. With 34 all 33 are used up before closing, with 36 the last of the three closing slots
// is missing, and 37 gives just the 36 needed.
INSTANTIATE_TEST_SUITE_P(
    Capacities, FullList,
    testing::Values(FullListCase{"NoRoomForTheFixedStates", 10, false},
                    FullListCase{"NoRoomForTheVertices", 20, false},
                    FullListCase{"NoRoomToCloseTheNode", 34, false},
                    FullListCase{"NoRoomForTheEndCommand", 36, false},
                    FullListCase{"RoomForEverySlot", 37, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recording, RefusedVerticesDropTheTextAndLeaveTheChunkForTheNextRecorder) {
    // Shrinks the list after it was laid out: 19 slots are usable, the fixed states take 15, and
    // the 4 left cannot hold the 18 of vertices.
    image_.Write<uint32_t>(list_ + 8, 20);  // room for the fixed states only
    Print("AB");
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kVertexPointer), 0u);
    // A completed print leaves 0 in this byte, as the two-letter test checks.
    EXPECT_EQ(image_.Read<uint8_t>(list_ + 52), 1u) << "the chunk stays open";
    EXPECT_TRUE(adds_.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace debug_text_test
