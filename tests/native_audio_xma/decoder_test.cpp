// The decoder over the scripted codec: what it sends, how far it decodes,
// the end, the positions, the loop and the PCM it writes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "native_audio/xma_decoder.h"
#include "native_audio_xma/scripted_codec.h"
#include "native_audio_xma/stream_fixture.h"
#include "support/log_file_capture.h"
#include "support/xma_packets.h"

namespace {

using native_audio::XmaDecoder;
using native_audio::XmaSampleToPcm;
namespace build = test_support::xma;

using xma_test::Occurrences;

// A decoder over builder data and an output buffer of the data's samples,
// with guard bytes after it.
class DecoderTest : public ::testing::Test {
protected:
    // The whole output buffer is filled with this value, so a byte the decoder never wrote still
    // reads as 0xC5.
    static constexpr uint8_t kGuard = 0xC5;
    static constexpr size_t kGuardBytes = 64;

    // Builds the data and opens the decoder on it. A test that needs altered bytes fills data_
    // itself and calls OpenBytes instead.
    void Open(const build::Layout& layout, uint32_t channels = 2) {
        data_ = build::Build(layout);
        OpenBytes(channels);
    }
    void OpenBytes(uint32_t channels = 2) {
        const uint32_t frames = static_cast<uint32_t>(data_.frame_bit.size());
        // Each frame takes 512 samples of 2 bytes per channel, followed by the guard. Nine stereo
        // frames need 9 * 512 * 2 * 2 = 18,432 bytes, so the buffer has 18,496. Without any frames
        // it is the guard alone.
        output_.assign(size_t{frames} * 512 * channels * 2 + kGuardBytes, kGuard);
        // The decoder gets plain pointers into data_ and output_, so neither vector may be resized
        // while it is open.
        ASSERT_TRUE(decoder_.Open(data_.bytes.data(), static_cast<uint32_t>(data_.bytes.size()), channels, 48000,
                                  output_.data()));
    }
    // Reads sample n of channel c from interleaved big-endian words. In stereo, sample 1 of
    // channel 1 starts at byte (1 * 2 + 1) * 2 = 6, high byte first.
    int16_t Pcm(uint32_t n, uint32_t c) const {
        const size_t at = (size_t{n} * decoder_.channels + c) * 2;
        return static_cast<int16_t>((output_[at] << 8) | output_[at + 1]);
    }
    bool GuardsIntact() const {
        for (size_t k = output_.size() - kGuardBytes; k < output_.size(); ++k)
            if (output_[k] != kGuard) return false;
        return true;
    }

    test_support::LogFileCapture log_{"qel_xma_decoder"};
    // Declared before decoder_, so the scripted codec is in place before the decoder opens and, as
    // members are destroyed in reverse order, is still there when the decoder goes. The data and
    // the output buffer outlive the decoder in the same way.
    xma_test::ScriptedCodecInstalled codec_;
    build::Data data_;
    std::vector<uint8_t> output_;
    XmaDecoder decoder_;
};

// Frames of 5,460 bits: three begin in each packet.
std::vector<uint32_t> Frames(uint32_t count, uint32_t bits = 5460) { return std::vector<uint32_t>(count, bits); }

TEST_F(DecoderTest, DataShorterThanAPacketDrainsAtOnceAndEndsAtZero) {
    // A packet is 2,048 bytes, so 2,000 bytes hold no whole one. frame_bit stays empty too, which
    // leaves an output buffer of guard bytes only.
    data_.bytes.assign(2000, 0xFF);
    OpenBytes();
    EXPECT_EQ(decoder_.total_samples, 0u);
    decoder_.DecodeAhead(48000);
    EXPECT_TRUE(decoder_.ended);
    EXPECT_EQ(decoder_.end_sample, 0u);
    EXPECT_EQ(xma_test::TheScript().drains, 1);
    EXPECT_TRUE(xma_test::TheScript().sent_headers.empty());
    // Ended with play and end_sample both 0, the decoder has nothing left to play and counts as
    // inactive.
    EXPECT_FALSE(decoder_.IsActive());
}

TEST_F(DecoderTest, APartialPacketIsNeverSent) {
    // Frames held to the drain, so that the decoder reads on to the end.
    xma_test::TheScript().hold_until_drain = true;
    Open({Frames(9, 3000), {}, 0, 1500});  // two whole packets and 1,500 bytes
    decoder_.DecodeAhead(1'000'000);
    EXPECT_EQ(xma_test::TheScript().sent_headers.size(), 2u);
    EXPECT_TRUE(decoder_.ended);
    EXPECT_EQ(xma_test::TheScript().drains, 1);
    // The 9 frames take 27,000 bits and fit in the two whole packets, so leaving out the 1,500
    // trailing bytes loses no sound.
    EXPECT_EQ(decoder_.decoded, 9u * 512);
}

// How far one decode-ahead goes: to play + count, in whole packets, at most
// the whole sound.
TEST_F(DecoderTest, DecodeAheadStopsAtTheFirstPacketThatReachesItsTarget) {
    // Three frames a packet make 1,536 samples, so decoded moves in steps of that size up to
    // 4,608.
    Open({Frames(9)});  // three frames a packet
    struct Step {
        uint32_t play, count, decoded;
    };
    // The steps share one decoder, so each starts from what the last one decoded. Play 100 and
    // count 1,500 aim at 1,600, past the 1,536 already there, and take a second packet. Play 3,000
    // and count 72 aim at exactly 3,072, which is reached, so no packet is sent. One sample
    // further brings in the third packet's frames.
    for (const Step& step : {Step{0, 1, 1536}, Step{0, 1536, 1536}, Step{100, 1500, 3072}, Step{3000, 72, 3072},
                             Step{3072, 1, 4608}, Step{0, 100'000, 4608}}) {
        decoder_.play = step.play;
        decoder_.DecodeAhead(step.count);
        EXPECT_EQ(decoder_.decoded, step.decoded) << "play " << step.play << " count " << step.count;
    }
    // The buffer is full: the decoder is drained and the sound ends there.
    EXPECT_TRUE(decoder_.ended);
    EXPECT_EQ(decoder_.end_sample, 4608u);
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(DecoderTest, TheSamplesArriveWhereTheTitleReadsThem) {
    Open({Frames(4)}, 2);
    decoder_.DecodeAhead(100'000);
    ASSERT_EQ(decoder_.decoded, 2048u);
    // Samples 511 and 512 lie on either side of the border between two frames, and 2,047 is the
    // last one.
    for (uint32_t n : {0u, 1u, 511u, 512u, 2047u})
        for (uint32_t c = 0; c < 2; ++c) EXPECT_EQ(Pcm(n, c), XmaSampleToPcm(xma_test::ScriptValue(n, c)));
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(DecoderTest, MonoSamplesAreOneAfterAnother) {
    Open({Frames(3)}, 1);
    decoder_.DecodeAhead(100'000);
    ASSERT_EQ(decoder_.decoded, 1536u);
    // With one channel the samples are 2 bytes apart, so sample 700 is at byte 1,400.
    for (uint32_t n : {0u, 700u, 1535u}) EXPECT_EQ(Pcm(n, 0), XmaSampleToPcm(xma_test::ScriptValue(n, 0)));
    EXPECT_TRUE(GuardsIntact());
}

// A codec that gives more than the data's frames: decoded stops at
// total_samples and nothing is written past the buffer.
TEST_F(DecoderTest, DecodedNeverPassesTheTotal) {
    xma_test::TheScript().extra_frame_at_drain = true;
    Open({Frames(3)});
    decoder_.DecodeAhead(100'000);
    // The second call comes after the end and must neither raise decoded nor write more.
    decoder_.DecodeAhead(100'000);
    EXPECT_EQ(decoder_.decoded, 1536u);
    EXPECT_TRUE(GuardsIntact());
}

// A codec that keeps its frames until the drain: every packet is sent
// before anything is decoded, and the drain brings the sound.
TEST_F(DecoderTest, ACodecThatHoldsItsFramesIsDrainedAtTheEnd) {
    xma_test::TheScript().hold_until_drain = true;
    Open({Frames(6)});
    // The target is only 10 samples, but decoded stays at 0 while the codec holds its frames, so
    // the decoder keeps sending until the packets run out.
    decoder_.DecodeAhead(10);
    EXPECT_EQ(xma_test::TheScript().sent_headers.size(), data_.packet_offset.size());
    EXPECT_EQ(xma_test::TheScript().drains, 1);
    EXPECT_TRUE(decoder_.ended);
    EXPECT_EQ(decoder_.decoded, 3072u);
    EXPECT_EQ(decoder_.end_sample, 3072u);
}

TEST_F(DecoderTest, OnlyTheStreamsOwnPacketsAreSent) {
    Open({Frames(10, 6000), {1, 3, 0, 2}});
    decoder_.DecodeAhead(1'000'000);
    const auto& sent = xma_test::TheScript().sent_headers;
    ASSERT_EQ(sent.size(), data_.packet_offset.size());
    // The header of each packet sent must equal the one at the stream's own packet offset, in
    // order. A packet from elsewhere in the data would break the count or the match.
    for (size_t p = 0; p < sent.size(); ++p) EXPECT_EQ(sent[p], build::ReadHeader(data_.bytes, data_.packet_offset[p]));
    EXPECT_EQ(decoder_.decoded, 10u * 512);
}

TEST_F(DecoderTest, ARefusedPacketIsSkippedAndDecodingGoesOn) {
    xma_test::TheScript().refuse_marker = 0xEE;
    // Built by hand rather than through Open, so that the marker is in the bytes before the
    // decoder opens them.
    data_ = build::Build({Frames(9)});
    data_.bytes[2048 + 4] = 0xEE;  // the second packet's first payload byte
    OpenBytes();
    decoder_.DecodeAhead(1'000'000);
    // The refused packet counts as sent. The fourth packet carries just the tail of the ninth
    // frame: 9 * 5,460 = 49,140 bits, while three packets hold 3 * 16,352 = 49,056 after their
    // 4-byte headers.
    EXPECT_EQ(xma_test::TheScript().sent_headers.size(), 4u);
    EXPECT_EQ(decoder_.decoded, 3072u);  // the first and third packets' frames
    EXPECT_TRUE(decoder_.ended);
    // The end is where decoding ended, not the walk's count.
    EXPECT_EQ(decoder_.total_samples, 4608u);
    EXPECT_EQ(decoder_.end_sample, 3072u);
    EXPECT_EQ(Occurrences(log_.Text(), "xma: the decoder refused the packet at byte 2048"), 1u);
}

TEST_F(DecoderTest, FramesOfAnotherLayoutAreDroppedWithAnErrorEach) {
    // The first round gives frames in the wrong sample layout, the second gives frames of 6
    // channels to a decoder opened for 2.
    for (int wrong = 0; wrong < 2; ++wrong) {
        // Clears what the round before left in the script, so that one fault at a time is tested.
        xma_test::TheScript().Reset();
        xma_test::TheScript().wrong_layout = wrong == 0;
        xma_test::TheScript().wrong_channels = wrong == 1 ? 6 : 0;
        Open({Frames(2)});
        decoder_.DecodeAhead(100'000);
        EXPECT_EQ(decoder_.decoded, 0u);
        EXPECT_TRUE(decoder_.ended);
        EXPECT_TRUE(GuardsIntact());
    }
    // Two frames in each of two rounds, one error for each frame; the log spans both rounds.
    EXPECT_EQ(Occurrences(log_.Text(), "xma: dropped a decoded frame of 512 samples"), 4u);
}

TEST_F(DecoderTest, OpenRefusesChannelCountsOtherThanOneAndTwoWithoutMakingACodec) {
    data_ = build::Build({Frames(3)});
    // A small buffer is enough, because no Open in this test succeeds and nothing is decoded.
    output_.assign(100, 0);
    for (uint32_t channels : {0u, 3u, 6u}) {
        EXPECT_FALSE(decoder_.Open(data_.bytes.data(), 4096, channels, 48000, output_.data()));
        // A failed Open leaves data null, the state in which IsActive answers false.
        EXPECT_EQ(decoder_.data, nullptr);
    }
    // No codec was made, so the channel count is checked before the codec is asked for.
    EXPECT_EQ(xma_test::TheScript().made, 0);
    // Now the channel count is valid and the codec itself fails to open; the decoder must again be
    // left without data.
    xma_test::TheScript().fail_open = true;
    EXPECT_FALSE(decoder_.Open(data_.bytes.data(), 4096, 2, 48000, output_.data()));
    EXPECT_EQ(decoder_.data, nullptr);
}

TEST_F(DecoderTest, SeekingPlaysFromTheFrameLessTheOverlap) {
    Open({Frames(9)});
    struct Seek {
        uint32_t frame, subframe, play;
    };
    // The position is frame * 512 + subframe * 128 - 64, and not below 0. Frame 8 with subframe 3
    // gives 4,096 + 384 - 64 = 4,416, while frame 0 with subframe 0 stays at 0.
    for (const Seek& seek : {Seek{0, 0, 0}, Seek{0, 1, 64}, Seek{0, 7, 832}, Seek{2, 0, 960}, Seek{8, 3, 4416}}) {
        decoder_.SeekToBit(static_cast<uint32_t>(data_.frame_bit[seek.frame]), seek.subframe);
        EXPECT_EQ(decoder_.play, seek.play) << "frame " << seek.frame << " subframe " << seek.subframe;
    }
    // A bit where no frame begins seeks to frame 0.
    decoder_.SeekToBit(static_cast<uint32_t>(data_.frame_bit[3]) + 1, 2);
    // The subframe still counts when the frame falls back to 0: 2 * 128 - 64 = 192.
    EXPECT_EQ(decoder_.play, 192u);
}

TEST_F(DecoderTest, LoopPointsFromBitOffsets) {
    Open({Frames(9)});
    const auto bit = [&](int f) { return static_cast<uint32_t>(data_.frame_bit[f]); };
    decoder_.SetLoop(bit(1), bit(4), 0, 0, 3);
    EXPECT_EQ(decoder_.loop_start, 448u);         // 512 - 64
    EXPECT_EQ(decoder_.loop_end, 2048u + 64);     // 4 * 512 + 128 - 64
    EXPECT_EQ(decoder_.loop_count, 3u);
    // The start is taken at the beginning of its subframe, 128 - 64 = 64. The end subframe is
    // played too, so the end lies one subframe of 128 further on, at 1,472.
    decoder_.SetLoop(bit(0), bit(2), 1, 3, 255);  // subframes in
    EXPECT_EQ(decoder_.loop_start, 64u);
    EXPECT_EQ(decoder_.loop_end, 1024u + 384 + 128 - 64);
    EXPECT_EQ(decoder_.loop_count, 255u);
    // The end not after the start: no loop, the samples as computed.
    decoder_.SetLoop(bit(4), bit(1), 0, 0, 2);
    // The start comes to 1,984 and the end to 512 + 128 - 64 = 576, so the count is dropped
    // although the start is stored.
    EXPECT_EQ(decoder_.loop_count, 0u);
    EXPECT_EQ(decoder_.loop_start, 2048u - 64);
    // A bit without a frame, or count 0: no loop, the samples kept.
    decoder_.SetLoop(bit(1), bit(4), 0, 0, 3);
    decoder_.SetLoop(bit(2), bit(5) + 1, 0, 0, 3);
    EXPECT_EQ(decoder_.loop_count, 0u);
    EXPECT_EQ(decoder_.loop_start, 448u);
    // Both bits are valid here and frame 2 would give a start of 960. The start stays at 448, so a
    // count of 0 returns before the positions are stored.
    decoder_.SetLoop(bit(2), bit(5), 0, 0, 0);
    EXPECT_EQ(decoder_.loop_count, 0u);
    EXPECT_EQ(decoder_.loop_start, 448u);
}

// The readable counts over hand-set positions.
struct ReadCase {
    std::string name;
    uint32_t decoded, end_sample, play, loop_start, loop_end, loop_count, maximum;
    uint32_t available, with_loop;
};

class ReadableTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadableTable, AvailableAndAvailableWithLoop) {
    const ReadCase& c = GetParam();
    // No data is opened: both counts are worked out from the positions alone.
    XmaDecoder decoder;
    decoder.decoded = c.decoded;
    decoder.end_sample = c.end_sample;
    decoder.play = c.play;
    decoder.loop_start = c.loop_start;
    decoder.loop_end = c.loop_end;
    decoder.loop_count = c.loop_count;
    EXPECT_EQ(decoder.Available(c.maximum), c.available);
    EXPECT_EQ(decoder.AvailableWithLoop(c.maximum), c.with_loop);
}

// In TheLoopEndLimits play can run from 1,000 to 3,000, giving 2,000, and the loop adds 3,000 -
// 500 = 2,500 for 4,500. With only 2,500 decoded the loop end is out of reach, so nothing is added
// to the 1,500. The maximum caps the sum as well: 100 + 2,500 becomes 1,000. The row names become
// test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Positions, ReadableTable,
    ::testing::Values(
        ReadCase{"NoLoopReadsToTheDecoded", 3000, 5000, 1000, 0, 0, 0, 100000, 2000, 2000},
        ReadCase{"NoLoopReadsToTheEnd", 5000, 5000, 1000, 0, 0, 0, 100000, 4000, 4000},
        ReadCase{"AtMostTheMaximum", 5000, 5000, 1000, 0, 0, 0, 256, 256, 256},
        ReadCase{"PastTheEndReadsNothing", 5000, 5000, 6000, 0, 0, 0, 100000, 0, 0},
        ReadCase{"TheLoopEndLimits", 5000, 5000, 1000, 500, 3000, 2, 100000, 2000, 4500},
        ReadCase{"TheWrappedPartOnlyAsFarAsDecoded", 2500, 5000, 1000, 500, 3000, 2, 100000, 1500, 1500},
        ReadCase{"TheWrappedPartCappedToo", 5000, 5000, 2900, 500, 3000, 1, 1000, 100, 1000},
        ReadCase{"ALoopEndPastTheEndDoesNotLimit", 5000, 5000, 1000, 500, 6000, 2, 100000, 4000, 4000},
        ReadCase{"ALoopStartNotYetDecodedAddsNothing", 3000, 5000, 1000, 3100, 3000, 2, 100000, 2000, 2000},
        ReadCase{"NoLoopCountNoWrap", 5000, 5000, 1000, 500, 3000, 0, 100000, 4000, 4000}),
    [](const auto& info) { return info.param.name; });

TEST(XmaDecoderConsume, ConsumptionWrapsAtTheLoopEndAndCountsDown) {
    XmaDecoder decoder;
    // Everything counts as decoded, so only the loop end and the end of the sound can limit a
    // call.
    decoder.decoded = decoder.end_sample = 5000;
    decoder.loop_start = 1000;
    decoder.loop_end = 3000;
    decoder.loop_count = 2;
    EXPECT_EQ(decoder.Consume(2500), 2500u);
    // One call does not run across the loop end. From 2,500 it takes the 500 samples up to 3,000,
    // moves play back to 1,000 and uses up one loop, so a caller must go by the returned count.
    EXPECT_EQ(decoder.Consume(2500), 500u);  // to the loop end, then back
    EXPECT_EQ(decoder.play, 1000u);
    EXPECT_EQ(decoder.loop_count, 1u);
    EXPECT_EQ(decoder.Consume(5000), 2000u);
    EXPECT_EQ(decoder.play, 1000u);
    EXPECT_EQ(decoder.loop_count, 0u);
    // With no loops left the loop end no longer stops play, which runs from 1,000 to 5,000.
    EXPECT_EQ(decoder.Consume(5000), 4000u);  // on to the end
    EXPECT_EQ(decoder.play, 5000u);
    EXPECT_EQ(decoder.Consume(5000), 0u);
}

TEST(XmaDecoderConsume, CountOneLoopsOnceAndCountTwoHundredFiftyFiveForever) {
    for (uint32_t count : {1u, 255u}) {
        XmaDecoder decoder;
        decoder.decoded = decoder.end_sample = 4096;
        decoder.loop_start = 512;
        decoder.loop_end = 1024;
        decoder.loop_count = count;
        uint64_t played = 0;
        // The loop region is 512 long, so steps of 256 land exactly on its end. With count 1 the
        // sound is used up after 18 calls, 4,608 samples, and the other 82 return 0. With count
        // 255 all 100 calls return the full 256.
        for (int k = 0; k < 100; ++k) played += decoder.Consume(256);
        if (count == 1) {
            EXPECT_EQ(played, 4096u + 512u) << "the loop region twice, then to the end";
        } else {
            EXPECT_EQ(played, 100u * 256) << "never ends";
            // 255 is not counted down when play wraps, which is what makes the loop endless.
            EXPECT_EQ(decoder.loop_count, 255u);
        }
    }
}

TEST(XmaDecoderActive, IsActiveInEachState) {
    // Only its address matters, as a data pointer that is not null.
    const uint8_t byte = 0;
    struct State {
        const uint8_t* data;
        uint32_t loop_count;
        bool ended;
        uint32_t play, end_sample;
        bool active;
    };
    // Without data the decoder is inactive whatever else is set. With data it is active while a
    // loop is left, while decoding has not ended, or while play is below end_sample. Play 200 past
    // an end of 100 is therefore still active until ended is set and the loops are gone.
    for (const State& s : {State{nullptr, 2, false, 0, 100, false}, State{&byte, 0, false, 200, 100, true},
                           State{&byte, 1, true, 200, 100, true}, State{&byte, 0, true, 99, 100, true},
                           State{&byte, 0, true, 100, 100, false}}) {
        XmaDecoder decoder;
        decoder.data = s.data;
        decoder.loop_count = s.loop_count;
        decoder.ended = s.ended;
        decoder.play = s.play;
        decoder.end_sample = s.end_sample;
        EXPECT_EQ(decoder.IsActive(), s.active);
        // The decoder did not open this byte as data, so the pointer is taken back before the
        // decoder is destroyed.
        decoder.data = nullptr;
    }
}

struct PcmCase {
    uint32_t bits;   // the decoded float's
    uint16_t word;   // the big-endian word written
};

// Samples are scaled by 32,767, rounded with halves going to the even neighbour, and clamped to
// plus or minus 32,767, so the word 0x8000 does not come out even for minus infinity.
TEST(XmaPcm, FloatsBecomeSixteenBitWords) {
    for (const PcmCase& c : {
             PcmCase{0x3FC00000u, 0x7FFF},  // 1.5: clamped
             PcmCase{0x3F800000u, 0x7FFF},  // 1.0
             PcmCase{0xBF800000u, 0x8001},  // -1.0 gives -32,767
             PcmCase{0xC0000000u, 0x8001},  // -2.0: clamped
             PcmCase{0x00000000u, 0x0000},
             PcmCase{0x80000000u, 0x0000},  // -0.0
             PcmCase{0x37800100u, 0x0000},  // exactly 0.5 after scaling: to even, 0
             PcmCase{0x38400180u, 0x0002},  // 1.5: 2
             PcmCase{0x38A00140u, 0x0002},  // 2.5: 2
             PcmCase{0x38E001C0u, 0x0004},  // 3.5: 4
             PcmCase{0xB8400180u, 0xFFFE},  // -1.5: -2
             PcmCase{0xB8A00140u, 0xFFFE},  // -2.5: -2
             PcmCase{0x3F7FFF00u, 0x7FFE},  // 32,766.5: 32,766
             PcmCase{0x3F000000u, 0x4000},  // 0.5: 16,383.5, to even 16,384
             PcmCase{0x7F800000u, 0x7FFF},  // +infinity: clamped
             PcmCase{0xFF800000u, 0x8001},  // -infinity: clamped
             PcmCase{0x7FC00000u, 0x0000},  // NaN: silence
         }) {
        // The inputs are given as bit patterns because the rounding rows need floats that scale to
        // exact halves, which a decimal literal would hide.
        EXPECT_EQ(static_cast<uint16_t>(XmaSampleToPcm(std::bit_cast<float>(c.bits))), c.word)
            << std::hex << c.bits;
    }
}

}  // namespace
