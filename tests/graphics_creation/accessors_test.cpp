// What the device has bound, answered with a reference added.
#include <gtest/gtest.h>

#include "graphics_creation/creation_fixture.h"

namespace creation_test {
namespace {
namespace QEL_TEST_UNIT {

// Stands for a bound surface; the word at +4 is its reference count.
constexpr uint32_t kTarget = kScratch + 0x400;
constexpr uint32_t kBufferA = kScratch + 0x500;

TEST_F(CreationTest, ABoundRenderTargetAndDepthSurfaceGainAReference) {
    image_.Write<uint32_t>(kTarget + 4, 2);
    // The render targets are an array of words indexed by r4, here slot 2. The depth surface's
    // word at 0x2FA8 follows four such slots.
    image_.Write<uint32_t>(kDevice + 0x2F98 + 4 * 2, kTarget);
    image_.Write<uint32_t>(kDevice + 0x2FA8, kTarget);
    BothRuns runs = Both(Registers({kDevice, 2}), &sub_822A3998);
    EXPECT_EQ(static_cast<uint32_t>(runs.native.r3), kTarget);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(kTarget + 4), 3u);
    runs = Both(Registers({kDevice}), &sub_822A39E0);
    EXPECT_EQ(static_cast<uint32_t>(runs.native.r3), kTarget);
    // Still 3 and not 4, because Both works on copies and image_ keeps the count of 2 for the next
    // call.
    EXPECT_EQ(runs.native_image.Read<uint32_t>(kTarget + 4), 3u);
    runs = Both(Registers({kDevice, 1}), &sub_822A3998);
    EXPECT_EQ(runs.native.r3, 0u) << "nothing bound at index 1";
}

struct StreamCase {
    const char* name;
    uint32_t stream;
    uint32_t buffer;      // 0: none bound
    uint32_t data_word;   // the buffer's +24
    uint32_t fetch_word;  // vertex fetch word 0 of the stream
    uint8_t stride_words;
    uint32_t offset;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamSourceTest : public CreationTest, public testing::WithParamInterface<StreamCase> {};

TEST_P(StreamSourceTest, AnswersBufferOffsetAndStride) {
    const StreamCase& c = GetParam();
    image_.Write<uint32_t>(kDevice + 0x2FAC + 4 * c.stream, c.buffer);
    // Fetch words run downwards, eight bytes per stream: stream 0 is at 0x6F8, stream 3 at 0x6E0.
    image_.Write<uint32_t>(kDevice + 0x6F8 - 8 * c.stream, c.fetch_word);
    image_.Write<uint8_t>(kDevice + 0x2FF0 + c.stream, c.stride_words);
    if (c.buffer != 0) {
        image_.Write<uint32_t>(c.buffer + 4, 1);
        image_.Write<uint32_t>(c.buffer + 24, c.data_word);
    }
    const BothRuns runs = Both(Registers({kDevice, c.stream, kOut, kOut + 4}), &sub_822A3880);
    EXPECT_EQ(static_cast<uint32_t>(runs.native.r3), c.buffer);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(kOut), c.offset);
    // The device holds the stride in words, while the caller gets bytes, so 9 is answered as 36.
    EXPECT_EQ(runs.native_image.Read<uint32_t>(kOut + 4), c.stride_words * 4u);
    if (c.buffer != 0) { EXPECT_EQ(runs.native_image.Read<uint32_t>(c.buffer + 4), 2u); }
}

// The low two bits and the data address's top bits drop out before subtracting: 0x00400100 less
// 0x00400000 is 0x100, answered as 0x400. From 0xE0400000 the data counts as 0x00401000, which
// again leaves 0x100. A fetch 0x10 below the data gives -0x40, or 0xFFFFFFC0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamSourceTest,
    testing::Values(
        StreamCase{"an_empty_stream_answers_0_with_offset_0_and_its_stride", 3, 0, 0, 0x00123400, 9, 0},
        // The title's own arithmetic: four times the distance.
        StreamCase{"the_offset_is_four_times_the_distance", 0, kBufferA, 0x40400003u, 0x00400103u, 5, 4 * 0x100},
        StreamCase{"a_buffer_above_0xE0000000_is_a_page_further", 1, kBufferA, 0xE0400000u, 0x00401100u, 8,
                   4 * 0x100},
        StreamCase{"a_fetch_below_the_data_wraps_to_32_bits", 2, kBufferA, 0x40400000u, 0x003FFFF0u, 1,
                   0xFFFFFFC0u}));

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace creation_test
