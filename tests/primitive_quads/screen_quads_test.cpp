// The screen quads: the slots each recorder leaves in the list (golden
// images written out from the recorders' command layouts), the vertices'
// corners and colours, and the node handed to the render buckets.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "recording_fixture.h"
#include "records/primitive_quads.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace primitive_quads_test;
namespace cl = command_list;
namespace pq = primitive_quads;

constexpr uint32_t kNotRead = 0xDEADBEEFu;  // r4 of the quad recorders
constexpr uint32_t kBucket = 123;

class ScreenQuads : public RecordingWorld, public ::testing::Test {
protected:
    // Holds because the test records once into an empty list, which puts the node in slot 0.
    uint32_t Node() const { return BufferBase(list_); }
    void ExpectSubmittedOnce(uint32_t bucket = kBucket) const {
        const auto submissions = Submissions();
        // ASSERT_EQ leaves this helper when the count is wrong, so submissions[0] is not read from
        // an empty vector; the calling test still carries on.
        ASSERT_EQ(submissions.size(), 1u);
        EXPECT_EQ(submissions[0].buckets, buckets_);
        EXPECT_EQ(submissions[0].node, Node());
        EXPECT_EQ(submissions[0].bucket, bucket);
        EXPECT_EQ(submissions[0].depth, static_cast<double>(kDepth));
    }
    // Two places record an open chunk, a flag byte in the list and a count at a fixed guest
    // address, and both must be back at zero.
    void ExpectClosed() const {
        EXPECT_EQ(image_.Read<uint8_t>(list_ + cl::kOpenFlag), 0u);
        EXPECT_EQ(image_.Read<uint32_t>(cl::kOpenChunkCount), 0u);
    }
};

TEST_F(ScreenQuads, AFilledQuadRecordsTheTranslucentStatesItsStripAndTheDraw) {
    WriteQuad(0, 10, 20, 100, 50, {300, 0, 0, 255});
    RunGuest(&sub_8217A370, kBatch, kNotRead, kBucket);
    constexpr uint32_t kColour = 0xFF2C0000u;  // alpha 255, red 300 & 0xFF = 44
    // Ten slots come before the vertices: the node, the state header with its five items, two for
    // the drawer and the vertex header. Four vertices of 24 bytes fill 6 slots, and three more end
    // the draw. The kept slot between 15 and 36 is reserved but left unwritten.
    Golden golden;
    golden.Node(5, 0)
        .Slot(1, 5, 0)
        .Slot(56, 6)
        .Slot(96, 0)
        .Slot(60, 1)
        .Slot(72, 6)
        .Slot(76, 7)
        .Slot(13, 1, 0)
        .Slot(6, 1, 0)
        .Slot(5, 4, 0)
        .Vertex(10, 20, kQuadZ, kColour)
        .Vertex(110, 20, kQuadZ, kColour)
        .Vertex(10, 70, kQuadZ, kColour)
        .Vertex(110, 70, kQuadZ, kColour)
        .Slot(15, 1, 0)
        .Slot(kKept)
        .Slot(36, 0, 0)
        .Slot(kKept);  // nothing past the end slot
    EXPECT_EQ(Compare(golden, list_), "");
    // 10 + 6 + 3 slots; the last kept slot of the golden image lies beyond this count.
    EXPECT_EQ(Used(list_), 19u);
    ExpectClosed();
    ExpectSubmittedOnce();
}

TEST_F(ScreenQuads, AnOutlineGoesRoundTheEdgeAndBackToTheFirstCorner) {
    WriteQuad(1, 10, 20, 100, 50, {1, 2, 3, 4});
    RunGuest(&sub_8217A758, kBatch, kNotRead, kBucket);
    constexpr uint32_t kColour = 0x04010203u;
    Golden golden;
    // The outline runs down the left edge, along the bottom, up the right edge and back along the
    // top. Closing it takes a fifth vertex equal to the first, hence the count of 5 in the vertex
    // header.
    golden.Node(5, 0)
        .Slot(1, 2, 0)
        .Slot(96, 0)
        .Slot(60, 0)
        .Slot(13, 1, 0)
        .Slot(3, 1, 0)
        .Slot(5, 5, 0)
        .Vertex(10, 20, kQuadZ, kColour)
        .Vertex(10, 70, kQuadZ, kColour)
        .Vertex(110, 70, kQuadZ, kColour)
        .Vertex(110, 20, kQuadZ, kColour)
        .Vertex(10, 20, kQuadZ, kColour)
        .PadSlot()  // 120 bytes of vertices in 8 slots
        .Slot(15, 1, 0)
        .Slot(kKept)
        .Slot(36, 0, 0)
        .Slot(kKept);
    EXPECT_EQ(Compare(golden, list_), "");
    // 7 slots before the vertices, 8 for them with half a slot of padding, and 3 to end the draw.
    EXPECT_EQ(Used(list_), 18u);
    ExpectClosed();
    ExpectSubmittedOnce();
}

// The filled quad's state set hangs on alpha as a signed word; the colour
// keeps only its low byte.
struct AlphaCase {
    const char* name;
    // Written as an unsigned word but judged by the recorder as signed, so 0xFFFFFFFF counts as
    // -1.
    uint32_t alpha;
    uint32_t items;         // RenderStates items
    uint32_t state_60;      // the value of render state 60
    uint32_t colour_alpha;  // the colour's top byte
};
// GoogleTest finds this overload by its name and prints the case name on failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const AlphaCase& c, std::ostream* os) { *os << c.name; }

class FilledQuadAlpha : public ScreenQuads, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(FilledQuadAlpha, ChoosesTheStateSet) {
    const AlphaCase& c = GetParam();
    WriteQuad(0, 0, 0, 8, 8, {0, 0, 0, c.alpha});
    RunGuest(&sub_8217A370, kBatch, kNotRead, kBucket);
    const uint32_t base = BufferBase(list_);
    // Slot 1 is the state header: its first word is 1 and its second the number of state items
    // after it.
    EXPECT_EQ(image_.Read<uint32_t>(base + 16 + 0), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(base + 16 + 4), c.items);
    // Slot 4 holds the third state item, and render state 60 sits there in both the three-item and
    // the five-item set, so one offset serves all cases.
    EXPECT_EQ(image_.Read<uint32_t>(base + 16 * 4 + 0), 60u);
    EXPECT_EQ(image_.Read<uint32_t>(base + 16 * 4 + 4), c.state_60);
    // The drawer's header follows the last state item.
    EXPECT_EQ(image_.Read<uint32_t>(base + 16 * (2 + c.items)), 13u);
    // Past the node, the state header and the items come the drawer's header, its item and the
    // vertex header. Three items put the first vertex at slot 8, five at slot 10.
    const uint32_t vertices = base + 16 * (2 + c.items + 3);
    // Red, green and blue are zero here, so the whole colour word is the alpha byte shifted to the
    // top.
    EXPECT_EQ(image_.Read<uint32_t>(vertices + pq::kVertexColour), c.colour_alpha << 24);
    // The 14 fixed slots are the node, the state header, two for the drawer, the vertex header, 6
    // of vertices and 3 at the end. A solid quad therefore takes 17 and a translucent one 19.
    EXPECT_EQ(Used(list_), 14u + c.items);
    ExpectSubmittedOnce();
}

// The cases separate the signed test from the colour byte: -1 is solid although its byte is 0xFF,
// and 0x100 is translucent although its byte is 0.
INSTANTIATE_TEST_SUITE_P(Cases, FilledQuadAlpha,
                         ::testing::Values(AlphaCase{"AlphaZeroIsSolid", 0, 3, 0, 0x00},
                                           AlphaCase{"NegativeAlphaIsSolid", 0xFFFFFFFFu, 3, 0, 0xFF},
                                           AlphaCase{"TheLowestAlphaIsSolid", 0x80000000u, 3, 0, 0x00},
                                           AlphaCase{"AlphaOneIsTranslucent", 1, 5, 1, 0x01},
                                           AlphaCase{"AlphaWithAnEmptyLowByteIsStillTranslucent", 0x100, 5, 1, 0x00}),
                         [](const auto& info) { return std::string(info.param.name); });

// The textured quad: white, with the batch's texture coordinates copied bit
// for bit; the selector chooses between the two five-state sets.
struct SelectorCase {
    const char* name;
    // Compared with zero, unlike the filled quad's alpha, whose sign matters.
    uint32_t selector;
    uint32_t state_60, state_72, state_76;
};
void PrintTo(const SelectorCase& c, std::ostream* os) { *os << c.name; }

class TexturedQuad : public ScreenQuads, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(TexturedQuad, RecordsTheTextureStatesSamplerStatesAndWhiteStrip) {
    const SelectorCase& c = GetParam();
    constexpr uint32_t kTexture = 0x4ABC0010u;
    constexpr uint32_t kU0 = 0x3E000000u;  // 0.125
    constexpr uint32_t kV0 = 0x3E800000u;  // 0.25
    constexpr uint32_t kU1 = 0x3F400000u;  // 0.75
    // Passing this value through a floating-point conversion could set the quiet bit and give
    // 0x7FE00001, so the golden vertex takes u and v as raw words.
    constexpr uint32_t kV1 = 0x7FA00001u;  // a signalling NaN: copied as it is
    // Kind 7 is one that the dispatching recorder would ignore; this recorder is called directly
    // and must draw all the same.
    WriteQuad(7, 10, 20, 100, 50, {kU0, kV0, kU1, kV1, kTexture, c.selector});
    RunGuest(&sub_8217C368, kBatch, kNotRead, kBucket);  // RecordTextured, whatever the kind
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    // The texture item comes first, then five render states and two sampler states. In the strip,
    // u follows the left or right edge and v the top or bottom, so the second vertex pairs kU1
    // with kV0.
    Golden golden;
    golden.Node(5, 0)
        .Slot(4, 1, 0)
        .Slot(0, kTexture)
        .Slot(1, 5, 0)
        .Slot(56, 6)
        .Slot(96, 0)
        .Slot(60, c.state_60)
        .Slot(72, c.state_72)
        .Slot(76, c.state_76)
        .Slot(2, 2, 0)
        .Slot(0, 20, 1)
        .Slot(0, 16, 1)
        .Slot(13, 1, 0)
        .Slot(6, 1, 2)
        .Slot(5, 4, 0)
        .Vertex(10, 20, kQuadZ, kWhite, kU0, kV0)
        .Vertex(110, 20, kQuadZ, kWhite, kU1, kV0)
        .Vertex(10, 70, kQuadZ, kWhite, kU0, kV1)
        .Vertex(110, 70, kQuadZ, kWhite, kU1, kV1)
        .Slot(15, 1, 0)
        .Slot(kKept)
        .Slot(36, 0, 0)
        .Slot(kKept);
    EXPECT_EQ(Compare(golden, list_), "");
    // 15 slots up to and including the vertex header, 6 of vertices and 3 at the end.
    EXPECT_EQ(Used(list_), 24u);
    ExpectClosed();
    ExpectSubmittedOnce();
}

// 0x80000000 is negative as a signed word and still picks the translucent set, which a
// greater-than-zero test would get wrong.
INSTANTIATE_TEST_SUITE_P(Cases, TexturedQuad,
                         ::testing::Values(SelectorCase{"SelectorZeroIsSolid", 0, 0, 1, 0},
                                           SelectorCase{"SelectorOneIsTranslucent", 1, 1, 6, 7},
                                           SelectorCase{"AnyOtherSelectorIsTranslucent", 0x80000000u, 1, 6, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// The corners: X + W and Y + H wrap in 32 bits, and each integer becomes
// the nearest float (ties to even).
struct CornerCase {
    const char* name;
    int32_t x, y, w, h;
    // Edges after conversion to float: x0 and y0 come from the origin, x1 and y1 from the wrapped
    // sums.
    float x0, x1, y0, y1;
};
void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class QuadCorners : public ScreenQuads, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(QuadCorners, BecomeTheStripsFourVertices) {
    const CornerCase& c = GetParam();
    WriteQuad(0, c.x, c.y, c.w, c.h, {0, 0, 0, 0});
    RunGuest(&sub_8217A370, kBatch, kNotRead, kBucket);
    // Alpha is zero in this test, so the three-item solid set applies and the first vertex is at
    // slot 8; another alpha could move it to slot 10.
    const uint32_t vertices = BufferBase(list_) + 16 * 8;  // node, 1 + 3 states, 2 drawer, the header
    // Strip order is top left, top right, bottom left, bottom right, so the two triangles share
    // the diagonal between the middle vertices.
    const float expected[4][2] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x0, c.y1}, {c.x1, c.y1}};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t at = vertices + i * pq::kVertexSize;
        // Bits are compared instead of floats, so a negative zero in place of a positive one would
        // be noticed.
        EXPECT_EQ(image_.Read<uint32_t>(at + pq::kVertexX), Bits(expected[i][0])) << "vertex " << i;
        EXPECT_EQ(image_.Read<uint32_t>(at + pq::kVertexY), Bits(expected[i][1])) << "vertex " << i;
        EXPECT_EQ(image_.Read<uint32_t>(at + pq::kVertexZ), Bits(kQuadZ)) << "vertex " << i;
    }
}

// In the wrapping case 0x7FFFFFFF + 1 becomes -2147483648, while INT32_MIN - 1 becomes 2147483647,
// which rounds up to 2147483648.0f. In the rounding case 16777217 lies midway between two floats
// and goes down to 16777216, but 16777219 goes up to 16777220. The empty quad still records four
// vertices, all at one point.
INSTANTIATE_TEST_SUITE_P(Cases, QuadCorners,
                         ::testing::Values(CornerCase{"NegativeOrigin", -30, -40, 20, 100, -30.0f, -10.0f, -40.0f,
                                                      60.0f},
                                           CornerCase{"SumsWrapAtThirtyTwoBits", 0x7FFFFFFF, INT32_MIN, 1, -1,
                                                      2147483648.0f, -2147483648.0f, -2147483648.0f, 2147483648.0f},
                                           CornerCase{"LargeIntegersRoundToEven", 16777217, 16777219, 2, 0, 16777216.0f,
                                                      16777220.0f, 16777220.0f, 16777220.0f},
                                           CornerCase{"AnEmptyQuadHasOneCorner", 5, 6, 0, 0, 5.0f, 5.0f, 6.0f, 6.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// PrimitiveQuads::Record: the kind picks the recorder; any other kind opens
// no chunk and submits nothing.
struct KindCase {
    const char* name;
    uint32_t kind;
    uint32_t used;         // slots the recording takes
    // Zero doubles as the mark for a kind that records nothing, since the drawn cases use 6 and 3.
    uint32_t drawer_type;  // the DrawerShaders item's primitive type (0: nothing recorded)
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class QuadRecord : public ScreenQuads, public ::testing::WithParamInterface<KindCase> {};

TEST_P(QuadRecord, RunsTheRecorderOfTheKind) {
    const KindCase& c = GetParam();
    constexpr uint32_t kOriginMarker = 0x13579BDFu;  // an opened chunk overwrites it
    image_.Write<uint32_t>(list_ + cl::kChunkOrigin, kOriginMarker);
    WriteQuad(c.kind, 1, 2, 3, 4, {0, 0, 0, 0});
    RunGuest(&sub_8217C348, kBatch, kNotRead, kBucket);
    EXPECT_EQ(Used(list_), c.used);
    if (c.drawer_type == 0) {
        // Used would also be zero if a chunk had been opened and dropped again; the surviving
        // marker shows that none was opened.
        EXPECT_EQ(image_.Read<uint32_t>(list_ + cl::kChunkOrigin), kOriginMarker);
        EXPECT_EQ(Compare(Golden().Slot(kKept), list_), "");
        EXPECT_TRUE(Submissions().empty());
        // The checks below read a state count from slot 1, which here still holds the fill word
        // and would give a meaningless address.
        return;
    }
    // The drawer item follows the node, the states and the drawer's header.
    const uint32_t states = image_.Read<uint32_t>(BufferBase(list_) + 16 + 4);
    // The item is found through the recorded state count: three states for the solid fill put it
    // at slot 6, two for the outline at slot 5.
    EXPECT_EQ(image_.Read<uint32_t>(BufferBase(list_) + 16 * (3 + states)), c.drawer_type);
    ExpectSubmittedOnce();
}

// Alpha is zero in these quads, so the fill takes the solid set's 17 slots and not the 19 of a
// translucent one.
INSTANTIATE_TEST_SUITE_P(Cases, QuadRecord,
                         ::testing::Values(KindCase{"KindZeroFills", 0, 17, 6}, KindCase{"KindOneOutlines", 1, 18, 3},
                                           KindCase{"KindTwoRecordsNothing", 2, 0, 0},
                                           KindCase{"TheLastKindRecordsNothing", 0xFFFFFFFFu, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
