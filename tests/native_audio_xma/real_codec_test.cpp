// The decoder over FFmpeg's xma2 codec, on builder data (not real
// compressed sound: what matters is what the codec is given and how much of
// what it gives is kept).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "native_audio/xma_codec.h"
#include "native_audio/xma_decoder.h"
#include "support/xma_packets.h"

namespace {

using native_audio::XmaDecoder;
namespace build = test_support::xma;

TEST(RealXmaCodec, OpensForOneAndTwoChannelsOnly) {
    for (uint32_t channels : {1u, 2u}) EXPECT_TRUE(native_audio::MakeFfmpegXmaCodec()->Open(channels, 48000));
    EXPECT_FALSE(native_audio::MakeFfmpegXmaCodec()->Open(6, 48000));
}

// Decodes the whole data with the program's codec; the PCM bytes written.
std::vector<uint8_t> DecodeAll(const std::vector<uint8_t>& bytes, uint32_t channels, uint32_t* decoded,
                               uint32_t* total) {
    std::vector<uint8_t> output(build::kPacketBytes * 64 * 2 + 64, 0xC5);
    XmaDecoder decoder;
    EXPECT_TRUE(decoder.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), channels, 48000, output.data()));
    output.resize(size_t{decoder.total_samples} * channels * 2 + 64, 0xC5);
    decoder.output = output.data();
    for (int k = 0; k < 100 && !decoder.ended; ++k) {
        decoder.play = decoder.decoded;
        decoder.DecodeAhead(48000);
    }
    EXPECT_TRUE(decoder.ended);
    *decoded = decoder.decoded;
    *total = decoder.total_samples;
    for (size_t k = output.size() - 64; k < output.size(); ++k) EXPECT_EQ(output[k], 0xC5) << "past the buffer";
    output.resize(size_t{decoder.decoded} * channels * 2);
    return output;
}

TEST(RealXmaCodec, BuilderDataDecodesToAtMostItsSamples) {
    for (uint32_t channels : {1u, 2u}) {
        const build::Data data = build::Build({std::vector<uint32_t>(20, 3000)});
        uint32_t decoded = 0, total = 0;
        DecodeAll(data.bytes, channels, &decoded, &total);
        EXPECT_EQ(total, 20u * 512);
        EXPECT_LE(decoded, total);
    }
}

// Own packets with skip count 1, each followed by a packet of another
// stream, decode to the PCM of the own packets alone, bit for bit: the
// reference gives the codec those packets one after another itself.
TEST(RealXmaCodec, OtherStreamsPacketsAreNotDecodedIntoTheSound) {
    const std::vector<uint32_t> frames(24, 3000);
    const build::Data probe = build::Build({frames});
    const build::Data data = build::Build({frames, std::vector<uint32_t>(probe.packet_offset.size(), 1), 0, 0, 7});
    uint32_t decoded = 0, total = 0;
    const std::vector<uint8_t> pcm = DecodeAll(data.bytes, 2, &decoded, &total);

    auto codec = native_audio::MakeFfmpegXmaCodec();
    ASSERT_TRUE(codec->Open(2, 48000));
    std::vector<uint8_t> reference;
    native_audio::XmaCodecFrame frame;
    const auto receive = [&] {
        while (codec->Receive(&frame)) {
            ASSERT_TRUE(frame.planar_float);
            ASSERT_EQ(frame.channels, 2u);
            for (uint32_t i = 0; i < frame.samples && reference.size() < size_t{total} * 4; ++i) {
                for (uint32_t c = 0; c < 2; ++c) {
                    const auto word = static_cast<uint16_t>(native_audio::XmaSampleToPcm(frame.planes[c][i]));
                    reference.push_back(static_cast<uint8_t>(word >> 8));
                    reference.push_back(static_cast<uint8_t>(word));
                }
            }
        }
    };
    std::string error;
    for (uint32_t offset : data.packet_offset) {
        codec->Send(data.bytes.data() + offset, &error);
        receive();
    }
    codec->Drain();
    receive();
    EXPECT_EQ(pcm.size(), reference.size());
    EXPECT_TRUE(pcm == reference) << "the sound differs from its own packets'";
    // What the codec made of the interleaved data taken whole, for contrast.
    RecordProperty("decoded_samples", static_cast<int>(decoded));
}

}  // namespace
