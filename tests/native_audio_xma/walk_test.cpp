// The packet walk over builder data: frame and sample counts, the bit offset
// of the frame holding a sample, and the frame beginning at a bit offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native_audio/xma_walk.h"
#include "support/xma_packets.h"

namespace {

using native_audio::CountXmaFrames;
using native_audio::CountXmaSamples;
using native_audio::FindXmaFrameAtBit;
using native_audio::FindXmaFrameBitOffset;
namespace build = test_support::xma;

struct WalkCase {
    std::string name;
    build::Layout layout;
    uint32_t frames;  // expected frame count
};

class WalkTable : public ::testing::TestWithParam<WalkCase> {};

// Every frame the builder laid out is found both ways, from packet 0: the
// bit offset of each of its samples' frame, and its index from its bit.
TEST_P(WalkTable, EveryFrameIsFoundByItsSamplesAndItsBit) {
    const build::Data data = build::Build(GetParam().layout);
    const uint32_t size = static_cast<uint32_t>(data.bytes.size());
    const uint8_t* bytes = data.bytes.data();
    ASSERT_EQ(data.frame_bit.size(), GetParam().frames);
    EXPECT_EQ(CountXmaFrames(bytes, size), GetParam().frames);
    EXPECT_EQ(CountXmaSamples(bytes, size), GetParam().frames * 512);
    for (uint32_t f = 0; f < data.frame_bit.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (uint32_t sample : {f * 512, f * 512 + 1, f * 512 + 511})
            EXPECT_EQ(FindXmaFrameBitOffset(bytes, size, 0, sample), data.frame_bit[f]);
        uint32_t index = 0xDEAD;
        ASSERT_TRUE(FindXmaFrameAtBit(bytes, size, 0, static_cast<uint32_t>(data.frame_bit[f]), &index));
        EXPECT_EQ(index, f);
        EXPECT_FALSE(FindXmaFrameAtBit(bytes, size, 0, static_cast<uint32_t>(data.frame_bit[f] + 1), &index));
    }
    // The sample after the last frame's: nothing (a partial packet's header
    // is read as any other's, so it is left out there).
    if (GetParam().layout.tail_bytes == 0) {
        EXPECT_EQ(FindXmaFrameBitOffset(bytes, size, 0, GetParam().frames * 512), 0u);
    }
}

std::vector<uint32_t> Repeat(uint32_t bits, uint32_t count) { return std::vector<uint32_t>(count, bits); }

INSTANTIATE_TEST_SUITE_P(
    Layouts, WalkTable,
    ::testing::Values(
        WalkCase{"ThreeFramesInOnePacket", {Repeat(5000, 3)}, 3},
        WalkCase{"FramesCrossingPacketBoundaries", {Repeat(7001, 9)}, 9},
        WalkCase{"SkipCountTwoContinuesSixThousandBytesLater", {Repeat(10000, 4), {2, 0, 0}}, 4},
        WalkCase{"SkipCountsBetweenEveryPacket", {Repeat(6000, 10), {1, 3, 1, 2}}, 10},
        WalkCase{"APacketWithNoFramesBetweenOthers", {{8000, 30000, 8000, 4000}}, 4},
        WalkCase{"APartialLastPacketIsNotCounted", {Repeat(5000, 6), {}, 0, 1000}, 6},
        WalkCase{"EmptyPacketsAfterTheFrames", {Repeat(5000, 2), {}, 3}, 2},
        WalkCase{"ShortestFrames", {Repeat(300, 120)}, 120}),
    [](const auto& info) { return info.param.name; });

TEST(XmaWalk, SkipCountTwoPutsTheNextPacketAtSixThousandOneHundredFortyFourBytes) {
    const build::Data data = build::Build({Repeat(10000, 4), {2}});
    ASSERT_EQ(data.packet_offset[1], 6144u);
    // Frame 2 is the first of the packet at 6,144.
    EXPECT_EQ(FindXmaFrameBitOffset(data.bytes.data(), static_cast<uint32_t>(data.bytes.size()), 0, 1024),
              6144u * 8 + 32 + (20000 - build::kPayloadBits));
}

TEST(XmaWalk, ShortDataHoldsNoFrames) {
    const build::Data data = build::Build({Repeat(5000, 3)});
    EXPECT_EQ(CountXmaFrames(data.bytes.data(), 2047), 0u);
    EXPECT_EQ(CountXmaSamples(data.bytes.data(), 0), 0u);
}

TEST(XmaWalk, TheWalkStartsAtTheFirstPacketGiven) {
    const build::Data data = build::Build({Repeat(7001, 9)});
    const uint32_t size = static_cast<uint32_t>(data.bytes.size());
    // From packet 1 the frames are counted from that packet's first.
    const uint32_t first_of_packet_1 = data.packet_frames[0];
    EXPECT_EQ(FindXmaFrameBitOffset(data.bytes.data(), size, 1, 0), data.frame_bit[first_of_packet_1]);
    uint32_t index = 0;
    ASSERT_TRUE(FindXmaFrameAtBit(data.bytes.data(), size, 1,
                                  static_cast<uint32_t>(data.frame_bit[first_of_packet_1 + 1]), &index));
    EXPECT_EQ(index, 1u);
    // A frame of packet 0 is not found from packet 1.
    EXPECT_FALSE(FindXmaFrameAtBit(data.bytes.data(), size, 1, static_cast<uint32_t>(data.frame_bit[0]), &index));
}

// A frame whose length brings the next one exactly to the packet's end: the
// bit offset is found by stepping, but a frame is never found at the end bit
// (the packet ends there, and the next packet's frames begin after its
// header).
TEST(XmaWalk, AFrameBeginningExactlyAtThePacketsEnd) {
    std::vector<uint8_t> bytes(2 * build::kPacketBytes, 0);
    build::WriteHeader(bytes, 0, 2, 0, 0);
    build::WriteLength(bytes, 32, build::kPayloadBits);  // frame 1 at 16,384
    build::WriteHeader(bytes, build::kPacketBytes, 1, 100, 0);
    build::WriteLength(bytes, 16384 + 132, 400);
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    EXPECT_EQ(FindXmaFrameBitOffset(bytes.data(), size, 0, 512), 16384u);
    uint32_t index = 0;
    EXPECT_FALSE(FindXmaFrameAtBit(bytes.data(), size, 0, 16384, &index));
    ASSERT_TRUE(FindXmaFrameAtBit(bytes.data(), size, 0, 16384 + 132, &index));
    EXPECT_EQ(index, 2u);
}

}  // namespace
