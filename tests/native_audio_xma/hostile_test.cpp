// Damaged XMA data, through the walk, the decoder with the program's codec
// and the stream objects: no crash, no read outside the data, no write
// outside the output buffer, decoded never above total_samples.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "native_audio/xma_decoder.h"
#include "native_audio/xma_walk.h"
#include "native_audio_xma/stream_fixture.h"
#include "qel_pch.h"
#include "support/xma_packets.h"

namespace xma_test {
namespace {

using native_audio::XmaDecoder;
namespace build = test_support::xma;

constexpr uint8_t kGuard = 0xC5;
constexpr size_t kGuardBytes = 256;

// Every walk function over the bytes, from a few first packets and at a few
// samples and bits; and the whole decode with the program's codec into a
// buffer with guard bytes after it. The bytes sit at the end of a vector of
// their own size, so that a read past them is one the sanitizer sees.
void WalkAndDecode(const std::vector<uint8_t>& bytes) {
    const std::vector<uint8_t> copy(bytes);
    const uint8_t* data = copy.data();
    const uint32_t size = static_cast<uint32_t>(copy.size());
    const uint32_t samples = native_audio::CountXmaSamples(data, size);
    for (uint32_t first : {0u, 1u, 3u}) {
        for (uint32_t sample : {0u, 511u, 512u, 5000u, samples, samples / 2, 0xFFFFFFFFu})
            native_audio::FindXmaFrameBitOffset(data, size, first, sample);
        uint32_t index;
        for (uint32_t bit : {0u, 32u, 16384u + 32, size * 8 - 1, 0xFFFFFFFFu})
            native_audio::FindXmaFrameAtBit(data, size, first, bit, &index);
    }
    for (uint32_t channels : {1u, 2u}) {
        std::vector<uint8_t> output(size_t{std::max(samples, 1u)} * channels * 2 + kGuardBytes, kGuard);
        XmaDecoder decoder;
        ASSERT_TRUE(decoder.Open(data, size, channels, 48000, output.data()));
        for (int k = 0; k < 200 && !decoder.ended; ++k) {
            decoder.play = decoder.decoded;
            decoder.DecodeAhead(48000);
        }
        EXPECT_TRUE(decoder.ended);
        EXPECT_LE(decoder.decoded, decoder.total_samples);
        for (size_t k = output.size() - kGuardBytes; k < output.size(); ++k)
            ASSERT_EQ(output[k], kGuard) << "written past the buffer at " << k;
    }
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

struct HostileCase {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> EveryPacket(uint32_t packets, uint32_t frames, uint32_t first_field, uint32_t skip,
                                 uint32_t length, uint32_t tail = 0) {
    std::vector<uint8_t> bytes(size_t{packets} * 2048 + tail, 0x5A);
    for (uint32_t p = 0; p < packets; ++p) {
        build::WriteHeader(bytes, p * 2048, frames, first_field, skip);
        if (first_field + 32 + 15 <= 16384) build::WriteLength(bytes, uint64_t{p} * 16384 + 32 + first_field, length);
    }
    return bytes;
}

class HostileData : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileData, NothingIsReadOrWrittenOutsideItsPlace) { WalkAndDecode(GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileData,
    ::testing::Values(HostileCase{"RandomBytes", RandomBytes(16 * 2048 + 100, 1)},
                      HostileCase{"RandomShortBytes", RandomBytes(3, 2)},
                      HostileCase{"SixtyThreeFramesInEveryPacket", EveryPacket(8, 63, 0, 0, 200)},
                      HostileCase{"FirstFrameBeyondThePacket", EveryPacket(4, 5, 0x7FFF, 0, 300)},
                      HostileCase{"FramesOfLengthZero", EveryPacket(4, 63, 0, 0, 0)},
                      HostileCase{"FramesOfTheLongestLength", EveryPacket(4, 63, 0, 0, 0x7FFF)},
                      HostileCase{"ASkipCountPastTheEnd", EveryPacket(4, 3, 0, 255, 1000)},
                      HostileCase{"AShortLastPacketWithAHeader", EveryPacket(3, 63, 0x7FF0, 0, 0x7FFF, 5)},
                      HostileCase{"AHeaderCutByTheEnd", EveryPacket(2, 63, 0, 0, 0x7FFF, 3)}),
    [](const auto& info) { return info.param.name; });

// The builder's data with bytes changed at random, for a bounded time.
TEST(HostileFuzz, MutatedBuilderDataForASecond) {
    std::mt19937 random(12345);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int runs = 0;
    while (std::chrono::steady_clock::now() < until && runs < 400) {
        const auto draw = [&random](uint32_t below) { return static_cast<uint32_t>(random() % below); };
        build::Data data = build::Build({std::vector<uint32_t>(4 + draw(20), 300 + draw(8000)),
                                         {draw(3), draw(2)}, 0, draw(2048), static_cast<uint32_t>(random())});
        for (uint32_t k = random() % 12; k-- > 0;) data.bytes[random() % data.bytes.size()] ^= 1u << (random() % 8);
        if (random() % 4 == 0) data.bytes.resize(random() % data.bytes.size());
        WalkAndDecode(data.bytes);
        ++runs;
    }
    RecordProperty("runs", runs);
}

class HostileStreams : public StreamFixture {};

// Data whose last byte is at guest 0xFFFFFFFF, with a size that claims more:
// the walk and the decoder stop at the window's top.
TEST_F(HostileStreams, DataEndingAtTheTopOfTheWindow) {
    native_audio::SetXmaCodecFactory(&native_audio::MakeFfmpegXmaCodec);
    const build::Data data = build::Build({std::vector<uint32_t>(9, 5460)});
    const uint32_t at = static_cast<uint32_t>(0x100000000ull - data.bytes.size());
    Place(data, at);
    for (uint32_t claimed : {static_cast<uint32_t>(data.bytes.size()), 0xFFFFFFFFu}) {
        EXPECT_EQ(Call(sub_8246A5F8, at, claimed, 0, 8 * 512), data.frame_bit[8]);
        EXPECT_EQ(Call(sub_8246A5F8, at, claimed, 0, 9 * 512), 0u);
        const uint32_t handle = Create({{}});
        EXPECT_EQ(Call(sub_8245C958, handle, 0, at, claimed), 0u);
        for (int k = 0; k < 20; ++k) {
            Call(sub_8245CBB0, handle, 0, 4096, kOut);
            Call(sub_8245D4D0, handle);
        }
        EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 1u);
        Call(sub_8245C880, handle);
    }
}

}  // namespace
}  // namespace xma_test
