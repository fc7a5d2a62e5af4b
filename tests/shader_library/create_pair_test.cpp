// Building a loaded pair's two shaders: the calls in order, the table words,
// the microcode copied, and the pairs that cannot be built.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "library_fixture.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace shader_library_test;

// Table words are four bytes each, so this slot's words lie 4012 bytes into both tables. The log
// lines name the slot in decimal.
constexpr uint32_t kSlot = 1003;
constexpr uint32_t kVertexData = kArena + 0x400;
constexpr uint32_t kPixelData = kArena + 0x9000;
// Values that are neither zero nor an object's address, so a word left alone, a cleared one and a
// new shader can be told apart.
constexpr uint32_t kOldVertex = 0x0BADBAD1u, kOldPixel = 0x0BADBAD2u;

class Creating : public LibraryWorld {
protected:
    Creating() {
        // The numbers after the address are the object's size, the microcode's offset from the
        // resource and the microcode's size. The failure lines print the sizes in decimal: 0x2C0
        // is 704, 0x230 is 560, 0x1A0 is 416 and 0x98 is 152.
        PlaceResource(kVertexData, 0x2C0, 0x40, 0x230, 0x11);
        PlaceResource(kPixelData, 0x1A0, 0x24, 0x98, 0x77);
        pair_ = PlacePair(kVertexData, kPixelData, kSlot);
        image_.Write<uint32_t>(sl::kVertexTable + 4 * kSlot, kOldVertex);
        image_.Write<uint32_t>(sl::kPixelTable + 4 * kSlot, kOldPixel);
    }
    // CreatePair is the archive's callback: the record comes in r6.
    void Create() { Run(&sub_820A06D0, {0x111, kVertexData, 0x222, pair_}); }
    // Takes the offset and size from the resource in guest memory, so it follows whatever was
    // placed there. A size of 0 would count as copied.
    bool MicrocodeCopied(uint32_t to, uint32_t data) const {
        const uint32_t from = data + image_.Read<uint32_t>(data + kResMicrocodeOffset);
        for (uint32_t i = 0; i < image_.Read<uint32_t>(data + kResMicrocodeSize); ++i)
            if (image_.Read<uint8_t>(to + i) != image_.Read<uint8_t>(from + i)) return false;
        return true;
    }
    uint32_t pair_ = 0;
};

TEST_F(Creating, BuildsTheVertexThenThePixelShaderIntoTheSlotAndFreesTheRecord) {
    Create();
    const std::vector<PlatformCall> calls = log_.Calls();
    // An assertion that ends the test, because the next line reads the first call's arguments.
    ASSERT_EQ(calls.size(), 11u);
    // The header's address is not known in advance, so it is taken from the first call. Using it
    // throughout the list also requires that both shaders are read into the same header.
    const uint64_t header = calls[0].arguments[1];
    // The vertex shader is finished, binding included, before the pixel resource is read. The
    // record is deleted last, as the pixel data's address and the slot come from it.
    const std::vector<PlatformCall> expected = {
        {sl::kReadHeader, {kVertexData, header}},
        {sl::kAllocVirtual, {0x2C0}},
        {sl::kVertexSetUp, {kObjects, 0x2C0, header}},
        {sl::kAllocPhysical, {0x230, 0, 0xFFFFFFFF, 32, 0x404}},
        {sl::kVertexBind, {kObjects, kMicrocodes}},
        {sl::kReadHeader, {kPixelData, header}},
        {sl::kAllocVirtual, {0x1A0}},
        {sl::kPixelSetUp, {kObjects + 0x1000, 0x1A0, header}},
        {sl::kAllocPhysical, {0x98, 0, 0xFFFFFFFF, 32, 0x404}},
        {sl::kPixelBind, {kObjects + 0x1000, kMicrocodes + 0x1000}},
        {sl::kOperatorDelete, {pair_}},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(VertexWord(kSlot), kObjects);
    EXPECT_EQ(PixelWord(kSlot), kObjects + 0x1000);
    EXPECT_TRUE(MicrocodeCopied(kMicrocodes, kVertexData));
    EXPECT_TRUE(MicrocodeCopied(kMicrocodes + 0x1000, kPixelData));
    // The set-ups see the header the reader filled.
    EXPECT_EQ(headers_seen_[sl::kVertexSetUp][0],
              (std::vector<uint32_t>{kVertexData, 0x2C0, kVertexData + 0x40, 0x230}));
    EXPECT_EQ(headers_seen_[sl::kPixelSetUp][0], (std::vector<uint32_t>{kPixelData, 0x1A0, kPixelData + 0x24, 0x98}));
    // Only the pair's slot changes.
    EXPECT_EQ(VertexWord(kSlot - 1), 0u);
    EXPECT_EQ(VertexWord(kSlot + 1), 0u);
    EXPECT_EQ(PixelWord(kSlot + 1), 0u);
}

// A pair that cannot be built stops where it fails; nothing is built from a
// refused allocation or out-of-arena microcode, and the record is freed.
struct FailureCase {
    const char* name;
    int refuse_virtual, refuse_physical;  // which allocation of each kind is refused (-1 none)
    uint32_t vertex_object_size, vertex_microcode_offset, vertex_microcode_size;
    uint32_t vertex_word, pixel_word;  // the slot's words afterwards
    uint32_t objects_asked;            // AllocVirtual calls made
    const char* line;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

constexpr uint32_t kBuilt = 1;  // stands for "a new object" in the table below

class CreateFailure : public Creating, public testing::WithParamInterface<FailureCase> {};

TEST_P(CreateFailure, StopsThePairWithAnErrorLineAndTouchesNothingThroughZero) {
    const FailureCase& c = GetParam();
    // Replaces the vertex resource the constructor placed with the case's sizes. The pixel
    // resource stays good, so a pixel failure comes from a refused allocation.
    PlaceResource(kVertexData, c.vertex_object_size, c.vertex_microcode_offset, c.vertex_microcode_size, 0x11);
    // The number counts allocations of one kind from 0: 0 refuses the vertex shader's and 1 the
    // pixel shader's.
    refuse_virtual_ = c.refuse_virtual;
    refuse_physical_ = c.refuse_physical;
    // Writes a known value at guest address 0, where a store through a refused allocation's null
    // address would land.
    image_.Write<uint32_t>(0, 0xC0C0C0C0u);
    test_support::LogFileCapture log;
    Create();
    // The case table cannot hold a new object's address, so kBuilt asks for a word that is neither
    // the old one nor zero. Other values are compared exactly.
    const auto expect_word = [](uint32_t want, uint32_t old, uint32_t got) {
        if (want == kBuilt) {
            EXPECT_NE(got, old);
            EXPECT_NE(got, 0u);
        } else {
            EXPECT_EQ(got, want);
        }
    };
    expect_word(c.vertex_word, kOldVertex, VertexWord(kSlot));
    expect_word(c.pixel_word, kOldPixel, PixelWord(kSlot));
    EXPECT_EQ(image_.Read<uint32_t>(0), 0xC0C0C0C0u);
    ASSERT_EQ(log_.CallsTo(sl::kOperatorDelete).size(), 1u);
    EXPECT_EQ(log_.CallsTo(sl::kOperatorDelete)[0].arguments[0], pair_);
    EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    // A shader that was not built is not bound.
    EXPECT_EQ(log_.CallsTo(sl::kVertexBind).size(), c.vertex_word == kBuilt ? 1u : 0u);
    EXPECT_EQ(log_.CallsTo(sl::kPixelBind).size(), c.pixel_word == kBuilt ? 1u : 0u);
    // A count of 0 shows that sizes and ranges are checked before anything is allocated. A count
    // of 1 shows that the pixel shader was not tried after the vertex shader failed.
    EXPECT_EQ(log_.CallsTo(sl::kAllocVirtual).size(), c.objects_asked);
}

// A refused object leaves the slot's word alone, while refused microcode clears it; a vertex
// shader already built stays when the pixel shader fails. In the range cases, offset 0xFFF00000
// wraps to a start 0x100000 below the resource. Size 0xFFFFFFF0 from offset 0x100 wraps to an end
// at offset 0xF0, before its own start, so comparing the wrapped end with the arena's end would
// let it through.
INSTANTIATE_TEST_SUITE_P(
    Creating, CreateFailure,
    testing::Values(FailureCase{"NoVertexObjectLeavesBothWordsAsTheyWere", 0, -1, 0x2C0, 0x40, 0x230, kOldVertex,
                                kOldPixel, 1, "slot 1003 vertex shader: no memory for its 704-byte object"},
                    FailureCase{"NoVertexMicrocodeClearsTheVertexWord", -1, 0, 0x2C0, 0x40, 0x230, 0, kOldPixel, 1,
                                "slot 1003 vertex shader: no memory for its 560-byte microcode"},
                    FailureCase{"NoPixelObjectKeepsTheVertexShader", 1, -1, 0x2C0, 0x40, 0x230, kBuilt, kOldPixel, 2,
                                "slot 1003 pixel shader: no memory for its 416-byte object"},
                    FailureCase{"NoPixelMicrocodeKeepsTheVertexShader", -1, 1, 0x2C0, 0x40, 0x230, kBuilt, 0, 2,
                                "slot 1003 pixel shader: no memory for its 152-byte microcode"},
                    FailureCase{"MicrocodeRunningPastTheArenaIsNotCopied", -1, -1, 0x2C0, 0x40, 0xC80000, kOldVertex,
                                kOldPixel, 0,
                                "slot 1003 vertex shader: object of 704 bytes, microcode of 13107200 bytes"},
                    FailureCase{"MicrocodeBeforeTheArenaIsNotCopied", -1, -1, 0x2C0, 0xFFF00000u, 0x10, kOldVertex,
                                kOldPixel, 0, "outside the load arena"},
                    FailureCase{"MicrocodeWrappingPastFourGigabytesIsNotCopied", -1, -1, 0x2C0, 0x100, 0xFFFFFFF0u,
                                kOldVertex, kOldPixel, 0, "outside the load arena"},
                    FailureCase{"AnObjectLargerThanTheArenaIsNotAllocated", -1, -1, 0xC80001, 0x40, 0x230, kOldVertex,
                                kOldPixel, 0, "object of 13107201 bytes"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
