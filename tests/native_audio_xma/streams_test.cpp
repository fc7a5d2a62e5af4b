// The XMA stream objects' guest functions: creation, the queue, the
// queries, consumption with loops, the end, resets and destruction, the
// answers for unknown objects and missing streams, and the hardware-only
// entries.
#include <string>
#include <vector>

#include "native_audio/flags.h"
#include "native_audio_xma/stream_fixture.h"
#include "qel_pch.h"
#include "records/xma_streams.h"
#include "support/scoped_switch.h"

namespace xma_test {
namespace {

namespace build = test_support::xma;
// Expected from a submit when a sound is already queued, the decoder cannot start, the output
// buffer cannot be had, or the object or stream does not exist.
constexpr uint32_t kRefused = xma_streams::kRefused;

// Frames of 5,460 bits: three begin in each packet.
build::Data Sound(uint32_t frames) { return build::Build({std::vector<uint32_t>(frames, 5460)}); }

class StreamsTest : public StreamFixture {};

// Bit 0 of the flags only changes what the enabled query answers. The six frames are decoded at
// once, 6 * 512 = 3072 samples, while the object still counts as disabled.
TEST_F(StreamsTest, FlagsBitZeroCreatesItDisabledAndDecodingGoesOnRegardless) {
    const uint32_t handle = Create({{}}, 1);
    EXPECT_EQ(Call(sub_8245C948, handle), 0u);
    const uint32_t size = Place(Sound(6));
    EXPECT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    EXPECT_EQ(Call(sub_8245CB38, handle, 0), 3072u);
    EXPECT_EQ(Call(sub_8245D138, handle), 0u);
    EXPECT_EQ(Call(sub_8245C948, handle), 1u);
    EXPECT_EQ(Call(sub_8245C8D0, handle), 0u);
    EXPECT_EQ(Call(sub_8245C948, handle), 0u);
    const uint32_t enabled = Create({{}}, 0);
    EXPECT_EQ(Call(sub_8245C948, enabled), 1u);
}

// Follows one stream through its two places, the playing sound and the queued one. Consuming the
// last sample finishes a sound, but only the update after it moves the queued sound into its
// place.
TEST_F(StreamsTest, ASecondSoundQueuesAThirdIsRefusedAndTheQueuedOneStartsAfterTheEnd) {
    const uint32_t handle = Create({{}});
    const uint32_t size = Place(Sound(3));
    Place(Sound(6), kOtherData);
    EXPECT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    EXPECT_EQ(Call(sub_8245CA90, handle, 0), 1u);  // nothing queued yet
    // The size claimed is larger than the 6144 bytes placed. The sample count checked after the
    // switch is still that of the six frames.
    EXPECT_EQ(Call(sub_8245C958, handle, 0, kOtherData, 20000), 0u);
    EXPECT_EQ(Occurrences(Log(), "xma: a second sound (40080000) given while 40010000 plays"), 1u);
    EXPECT_EQ(Call(sub_8245CA90, handle, 0), 0u);
    // Both places are taken, so the third sound is refused, and its address must not then count as
    // in use.
    EXPECT_EQ(Call(sub_8245C958, handle, 0, kOtherData + 0x40000, size), kRefused);
    EXPECT_EQ(Call(sub_8245CA30, handle, 0, kData), 1u);
    EXPECT_EQ(Call(sub_8245CA30, handle, 0, kOtherData), 1u);
    EXPECT_EQ(Call(sub_8245CA30, handle, 0, kOtherData + 0x40000), 0u);
    EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 0u);

    EXPECT_EQ(Call(sub_8245CBB0, handle, 0, 1536, kOut), 1536u);
    // Finished but not yet ended by an update: the queued one waits.
    EXPECT_EQ(Call(sub_8245CA30, handle, 0, kData), 0u);
    // The stream reports room as soon as the playing sound is finished, even though the queued one
    // has not started yet.
    EXPECT_EQ(Call(sub_8245CA90, handle, 0), 1u);
    EXPECT_EQ(Call(sub_8245D4D0, handle), 0u);
    EXPECT_EQ(Call(sub_8245CA30, handle, 0, kOtherData), 1u);
    EXPECT_EQ(Call(sub_8245CB38, handle, 0), 3072u);  // the queued sound's samples
    // A start does not clear the count consumed.
    EXPECT_EQ(Call(sub_8245D050, handle, 0), 1536u);
    // The queued sound has moved up to play, so its place is free again.
    EXPECT_EQ(Call(sub_8245CA90, handle, 0), 1u);
}

// Valid indexes here are 0 and 1. Index 2 is the first one past the end, where a check written
// with the wrong comparison would let it through without the log line.
TEST_F(StreamsTest, IsIdleOfTheIndexEqualToTheCountIsOneAndLogged) {
    const uint32_t handle = Create({{}, {}});
    EXPECT_EQ(Call(sub_8245CAE0, handle, 1), 1u);
    EXPECT_EQ(Occurrences(Log(), "xma: no stream"), 0u);
    EXPECT_EQ(Call(sub_8245CAE0, handle, 2), 1u);
    EXPECT_EQ(Occurrences(Log(), fmt::format("xma: no stream 2 in {:08X}", handle)), 1u);
}

// The sound has 9 * 512 = 4608 samples, but the stream was created with a buffer of 1000, and each
// answer is capped by that number however much is decoded.
TEST_F(StreamsTest, AvailableSamplesNeverExceedTheBufferSamples) {
    const uint32_t handle = Create({{48000, 1000, 2}});
    const uint32_t size = Place(Sound(9));
    ASSERT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    EXPECT_EQ(Call(sub_8245CB38, handle, 0), 1000u);
    EXPECT_EQ(Call(sub_8245CD68, handle, 0, kOut), 1000u);
    // A count above the buffer's is cut to it.
    EXPECT_EQ(Call(sub_8245CBB0, handle, 0, 5000, kOut), 1000u);
    // Near the end, the rest.
    EXPECT_EQ(Call(sub_8245CBB0, handle, 0, 1000, kOut), 1000u);
    EXPECT_EQ(Call(sub_8245CBB0, handle, 0, 1000, kOut), 1000u);
    EXPECT_EQ(Call(sub_8245CBB0, handle, 0, 1000, kOut), 1000u);
    // Four calls took 1000 each, the first having been cut from 5000, so 4608 - 4000 = 608 remain.
    EXPECT_EQ(Call(sub_8245CB38, handle, 0), 608u);
}

// The pointer moves by 4 bytes for each stereo sample, two channels of 16 bits. Sample 10 of
// channel 1 is therefore at byte 10 * 4 + 2 = 42 from the start of the buffer.
TEST_F(StreamsTest, TheReadPointerFollowsThePlayPosition) {
    const uint32_t handle = Create({{48000, 4096, 2}});
    const uint32_t size = Place(Sound(6));
    ASSERT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    EXPECT_EQ(Call(sub_8245CD68, handle, 0, kOut), 3072u);
    const uint32_t buffer = image_.Read<uint32_t>(kOut);
    EXPECT_NE(buffer, 0u);
    EXPECT_EQ(buffer % 32, 0u);
    // Its samples are the decoded ones, big-endian, channels interleaved.
    EXPECT_EQ(image_.Read<int16_t>(buffer + 2 * 2 * 10 + 2),
              native_audio::XmaSampleToPcm(ScriptValue(10, 1)));
    // Consume gives the pointer before consuming.
    EXPECT_EQ(Call(sub_8245CBB0, handle, 0, 100, kOut), 100u);
    EXPECT_EQ(image_.Read<uint32_t>(kOut), buffer);
    EXPECT_EQ(Call(sub_8245CD68, handle, 0, kOut), 2972u);
    EXPECT_EQ(image_.Read<uint32_t>(kOut), buffer + 100 * 4);
    // A play position by bits: frame 2, subframe 1 (low 3 bits of 9).
    const build::Data data = Sound(6);
    // The position lands at 2 * 512 + 1 * 128 - 64 = 1088: a subframe is 128 samples, and
    // positions given in bits come out 64 samples earlier than the frame's own start. The loop
    // test's bounds show the same 64.
    EXPECT_EQ(Call(sub_8245D0E0, handle, 0, static_cast<uint32_t>(data.frame_bit[2]), 9), 0u);
    EXPECT_EQ(Call(sub_8245CD68, handle, 0, kOut), 3072u - 1088);
    EXPECT_EQ(image_.Read<uint32_t>(kOut), buffer + 1088 * 4);
}

// A loop of count 2 from frame 1 to frame 3's last subframe: the region
// wraps twice, then the sound plays to its end; the end line gives
// everything consumed.
TEST_F(StreamsTest, ALoopOfCountTwoWrapsTwiceThenPlaysOnToTheEnd) {
    test_support::ScopedSwitch logging(FLAGS_log_xma_storage_(), true);
    // A buffer of 256 samples is far smaller than the loop, so the region is played in many short
    // reads and the wrap falls between or inside them.
    const uint32_t handle = Create({{48000, 256, 2}});
    const build::Data data = Sound(6);
    const uint32_t size = Place(data);
    ASSERT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    // The six top bits are set on purpose: the log line checked below gives the bare frame offset,
    // so only the low 26 bits count as the start.
    WriteLoop(static_cast<uint32_t>(data.frame_bit[1]) | 0xFC000000u, static_cast<uint32_t>(data.frame_bit[3]), 3,
              0, 2);
    EXPECT_EQ(Call(sub_8245CF98, handle, 0, kLoopRecord), 0u);
    // The start is 1 * 512 - 64 = 448. The end takes in the whole of subframe 3 of frame 3: 3 *
    // 512 + 4 * 128 - 64 = 1984.
    EXPECT_EQ(Occurrences(Log(), fmt::format("xma: loop data: data 40010000: bits {} to {}, skip 0, end subframe 3, "
                                             "count 2: samples 448 to 1984",
                                             data.frame_bit[1], data.frame_bit[3])),
              1u);
    uint64_t consumed = 0;
    // At least 24 reads of 256 are needed for the 6144 samples expected; the remaining rounds
    // leave room for short reads and for the update that ends the sound.
    for (int k = 0; k < 100; ++k) {
        consumed += Call(sub_8245CBB0, handle, 0, 256, kOut);
        Call(sub_8245D4D0, handle);
    }
    // Three passes: 0 to 1984, then 448 to 1984 after the first wrap, then 448 to the end at 3072
    // after the second. That makes 1984 + 1536 + 2624 = 6144.
    EXPECT_EQ(consumed, 1984u + (1984u - 448) + (3072u - 448));
    EXPECT_EQ(Occurrences(Log(), "xma: loop: data 40010000 at 1984 back to 448"), 2u);
    EXPECT_EQ(Occurrences(Log(), fmt::format("xma: end: data 40010000 after {} samples", consumed)), 1u);
    EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 1u);
    // Six frames need three packets: 6 * 5460 = 32760 bits, while two packets hold 2 * 16352 =
    // 32704 after their 32-bit headers, so the last frame runs 56 bits into a third.
    EXPECT_EQ(Occurrences(Log(), "xma: start: data 40010000, 6144 bytes, 2 channels, 48000 Hz, 3072 samples"), 1u);
}

// Goes through a start, a loop, an end and a reset with the logging switch left alone. The second
// submit is there so that the reset meets a stream with a sound in it, as an empty one would log
// nothing in either case.
TEST_F(StreamsTest, WithoutTheFlagNoInformationLines) {
    const uint32_t handle = Create({{48000, 256, 2}});
    const build::Data data = Sound(6);
    const uint32_t size = Place(data);
    ASSERT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    WriteLoop(static_cast<uint32_t>(data.frame_bit[1]), static_cast<uint32_t>(data.frame_bit[3]), 0, 0, 1);
    Call(sub_8245CF98, handle, 0, kLoopRecord);
    for (int k = 0; k < 40; ++k) {
        Call(sub_8245CBB0, handle, 0, 256, kOut);
        Call(sub_8245D4D0, handle);
    }
    ASSERT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    Call(sub_8245CE98, handle, 0);
    for (const char* line : {"xma: start", "xma: loop", "xma: end", "xma: reset"})
        EXPECT_EQ(Occurrences(Log(), line), 0u) << line;
}

// The single frame gives 512 samples, read as 500 and then 12. The update between the two reads
// must not end the sound, because 12 samples are still unread.
TEST_F(StreamsTest, OnePacketOfOneFrameFinishesAtTheFirstUpdateAfterItsSamples) {
    test_support::ScopedSwitch logging(FLAGS_log_xma_storage_(), true);
    const uint32_t handle = Create({{48000, 4096, 1}});
    const uint32_t size = Place(build::Build({{4000}}));
    ASSERT_EQ(size, 2048u);
    ASSERT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    EXPECT_EQ(Call(sub_8245CB38, handle, 0), 512u);
    EXPECT_EQ(Call(sub_8245CBB0, handle, 0, 500, kOut), 500u);
    Call(sub_8245D4D0, handle);
    EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 0u);
    EXPECT_EQ(Call(sub_8245CBB0, handle, 0, 500, kOut), 12u);
    // Idle turns to 1 with the last sample read, whereas the end line waits for the next update.
    EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 1u);  // finished, not yet ended
    EXPECT_EQ(Occurrences(Log(), "xma: end:"), 0u);
    Call(sub_8245D4D0, handle);
    EXPECT_EQ(Occurrences(Log(), "xma: end: data 40010000 after 512 samples"), 1u);
    // Ended: nothing to read, the pointer 0.
    EXPECT_EQ(Call(sub_8245CD68, handle, 0, kOut), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kOut), 0u);
}

TEST_F(StreamsTest, ResetClearsTheStreamAndLogsWhatItHadPlayed) {
    test_support::ScopedSwitch logging(FLAGS_log_xma_storage_(), true);
    const uint32_t handle = Create({{}});
    const uint32_t size = Place(Sound(6));
    ASSERT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    // Nothing was placed at this address; the sound is queued all the same, and the reset drops it
    // before it could start.
    ASSERT_EQ(Call(sub_8245C958, handle, 0, kOtherData, size), 0u);
    Call(sub_8245CBB0, handle, 0, 700, kOut);
    EXPECT_EQ(Call(sub_8245CE98, handle, 0), 0u);
    EXPECT_EQ(Occurrences(Log(), "xma: reset: data 40010000 after 700 samples"), 1u);
    // A reset clears the count consumed, unlike the start of a queued sound, which carries it on.
    EXPECT_EQ(Call(sub_8245D050, handle, 0), 0u);
    EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 1u);  // the queued one went too
    EXPECT_EQ(Call(sub_8245CA30, handle, 0, kOtherData), 0u);
    Call(sub_8245CE98, handle, 0);
    EXPECT_EQ(Occurrences(Log(), "xma: reset:"), 1u);  // an empty stream's reset is not logged
}

// Compares the free ranges before creation and after destruction, with a sound playing on each
// stream and one more queued, so anything the object failed to give back would show.
TEST_F(StreamsTest, TheHeapIsAsBeforeOnceTheObjectIsDestroyed) {
    const uint32_t first = memory_->SystemHeapAlloc(8, 8, 1);  // the heap's region taken
    // Taken after the small allocation, which stays until the end of the test so that the heap's
    // region is in place for both snapshots.
    const auto before = memory_->SystemHeapFreeRanges();
    const uint32_t handle = Create({{}, {48000, 4096, 1}});
    const uint32_t size = Place(Sound(9));
    ASSERT_EQ(Call(sub_8245C958, handle, 0, kData, size), 0u);
    ASSERT_EQ(Call(sub_8245C958, handle, 1, kData, size), 0u);
    ASSERT_EQ(Call(sub_8245C958, handle, 1, kOtherData, size), 0u);
    EXPECT_NE(memory_->SystemHeapFreeRanges(), before);
    EXPECT_EQ(Call(sub_8245C880, handle), 0u);
    EXPECT_EQ(memory_->SystemHeapFreeRanges(), before);
    // Gone: its handle is an unknown object's.
    EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 1u);
    // Destroying the same handle a second time answers 0 as well, and does no harm to the heap.
    EXPECT_EQ(Call(sub_8245C880, handle), 0u);
    memory_->SystemHeapFree(first);
}

// Two ways for a start to fail, one on each stream: a channel count the decoder does not take, and
// an output buffer larger than the heap can give.
TEST_F(StreamsTest, ASoundThatCannotStartLeavesTheStreamEmptyAndTheHeapAsItWas) {
    const uint32_t first = memory_->SystemHeapAlloc(8, 8, 1);
    const uint32_t handle = Create({{48000, 4096, 6}, {}});
    // Taken after creation, so that whatever the object itself holds is not counted as a
    // difference.
    const auto before = memory_->SystemHeapFreeRanges();
    const uint32_t size = Place(Sound(6));
    EXPECT_EQ(Call(sub_8245C958, handle, 0, kData, size), kRefused);
    EXPECT_EQ(Occurrences(Log(), "xma: couldn't start the decoder (6 channels, 48000 Hz)"), 1u);
    EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 1u);
    // More samples than the heap holds: 63 frames in each of 64 packets.
    std::vector<uint8_t> full(64 * 2048, 0);
    // The headers alone decide the sample count, as the rest is zero: 64 * 63 * 512 = 2064384
    // samples, and at 4 bytes for each stereo sample 8257536 bytes.
    for (uint32_t p = 0; p < 64; ++p) build::WriteHeader(full, p * 2048, 63, 0, 0);
    image_.WriteBytes(kOtherData, full);
    EXPECT_EQ(Call(sub_8245C958, handle, 1, kOtherData, 64 * 2048), kRefused);
    EXPECT_EQ(Occurrences(Log(), "xma: no system heap for 8257536 bytes (2064384 samples)"), 1u);
    EXPECT_EQ(memory_->SystemHeapFreeRanges(), before);
    Call(sub_8245C880, handle);
    memory_->SystemHeapFree(first);
}

// A stereo buffer of more than 2^30 samples is more than 4 GiB: refused as a
// size the heap cannot give, not allocated at its size modulo 2^32.
TEST_F(StreamsTest, AnOutputBufferOfMoreThanFourGigabytesIsRefused) {
    const uint32_t handle = Create({{}});
    constexpr uint32_t kPackets = 33290;  // 63 frames each: 1,073,802,240 samples
    constexpr uint32_t kHuge = test_support::kScratch + 0x100000;
    std::vector<uint8_t> header(4);
    build::WriteHeader(header, 0, 63, 0, 0);
    // Only the four header bytes of each packet are written, which is enough for the count and
    // spares filling about 68 million bytes. Modulo 2^32 the buffer would come to just 4295208960
    // - 4294967296 = 241664 bytes, a size a heap could well give.
    for (uint32_t p = 0; p < kPackets; ++p) image_.WriteBytes(kHuge + p * 2048, header);
    const auto before = memory_->SystemHeapFreeRanges();
    EXPECT_EQ(Call(sub_8245C958, handle, 0, kHuge, kPackets * 2048), kRefused);
    EXPECT_EQ(Occurrences(Log(), "xma: no system heap for 4295208960 bytes (1073802240 samples)"), 1u);
    EXPECT_EQ(memory_->SystemHeapFreeRanges(), before);
    EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 1u);
    // The refusal comes before any codec is made.
    EXPECT_EQ(xma_test::TheScript().made, 0);
}

// The bytes are all 0xFF, so a header read from them would claim 63 frames, but 1000 bytes are
// less than one 2048-byte packet and count as 0 samples. The submit still succeeds, and the sound
// ends by the usual path.
TEST_F(StreamsTest, DataShorterThanAPacketStartsEmptyAndEndsAtTheFirstUpdate) {
    test_support::ScopedSwitch logging(FLAGS_log_xma_storage_(), true);
    const uint32_t handle = Create({{}});
    image_.WriteBytes(kData, std::vector<uint8_t>(1000, 0xFF));
    EXPECT_EQ(Call(sub_8245C958, handle, 0, kData, 1000), 0u);
    EXPECT_EQ(Occurrences(Log(), "xma: start: data 40010000, 1000 bytes, 2 channels, 48000 Hz, 0 samples"), 1u);
    EXPECT_EQ(Call(sub_8245CB38, handle, 0), 0u);
    EXPECT_EQ(Call(sub_8245CAE0, handle, 0), 1u);  // finished at once
    Call(sub_8245D4D0, handle);
    EXPECT_EQ(Occurrences(Log(), "xma: end: data 40010000 after 0 samples"), 1u);
    // The codec is drained exactly once even though it was sent no packet.
    EXPECT_EQ(xma_test::TheScript().drains, 1);
}

// An unknown handle and a missing stream: each function's answer, its error
// line or none, and nothing written at an out address.
struct NeutralCase {
    std::string name;
    PPCFunc* function;
    uint32_t answer;
    bool reported;  // for an unknown object
    // True for the functions that take a stream index in r4; these are called a second time with
    // an index the object does not have.
    bool has_stream;
};

class NeutralAnswers : public StreamFixture, public ::testing::WithParamInterface<NeutralCase> {};

TEST_P(NeutralAnswers, UnknownObjectsAndMissingStreamsGetTheNeutralAnswer) {
    const NeutralCase& c = GetParam();
    // Kept away from kOut itself, because Create writes the new handle there.
    const uint32_t probe = kOut + 0x40;
    image_.Write<uint32_t>(probe, 0xAAAAAAAAu);
    const uint32_t unknown = 0x6FEE0000u;
    // r5 is the out address (or data) and r6 too, so that a write would show.
    EXPECT_EQ(Call(c.function, unknown, 0, probe, probe), c.answer);
    EXPECT_EQ(Occurrences(Log(), "xma: unknown object 6FEE0000 (from 8246B123)"), c.reported ? 1u : 0u);
    if (c.has_stream) {
        const uint32_t handle = Create({{}});
        // The object has one stream, so index 1 is the first that does not exist. The answer must
        // be the same as for an unknown object.
        EXPECT_EQ(Call(c.function, handle, 1, probe, probe), c.answer);
        EXPECT_EQ(Occurrences(Log(), fmt::format("xma: no stream 1 in {:08X}", handle)), 1u);
        Call(sub_8245C880, handle);
    }
    EXPECT_EQ(image_.Read<uint32_t>(probe), 0xAAAAAAAAu);
}

// The entries that act on a whole object answer 0 without a log line. Those that take a stream
// index report both errors, and all of them answer 0 but two: a submit is refused, and a missing
// stream counts as idle.
INSTANTIATE_TEST_SUITE_P(
    Table, NeutralAnswers,
    ::testing::Values(NeutralCase{"Destroy", sub_8245C880, 0, false, false},
                      NeutralCase{"Enable", sub_8245D138, 0, false, false},
                      NeutralCase{"Disable", sub_8245C8D0, 0, false, false},
                      NeutralCase{"IsEnabled", sub_8245C948, 0, false, false},
                      NeutralCase{"SubmitData", sub_8245C958, kRefused, true, true},
                      NeutralCase{"IsDataInUse", sub_8245CA30, 0, true, true},
                      NeutralCase{"CanTakeData", sub_8245CA90, 0, true, true},
                      NeutralCase{"IsIdle", sub_8245CAE0, 1, true, true},
                      NeutralCase{"AvailableSamples", sub_8245CB38, 0, true, true},
                      NeutralCase{"ReadPointer", sub_8245CD68, 0, true, true},
                      NeutralCase{"Consume", sub_8245CBB0, 0, true, true},
                      NeutralCase{"ConsumedSamples", sub_8245D050, 0, true, true},
                      NeutralCase{"ResetStream", sub_8245CE98, 0, true, true},
                      NeutralCase{"StatusField", sub_8245CF60, 0, true, true},
                      NeutralCase{"SetLoopData", sub_8245CF98, 0, true, true},
                      NeutralCase{"SetPlayPosition", sub_8245D0E0, 0, true, true},
                      NeutralCase{"Update", sub_8245D4D0, 0, false, false}),
    [](const auto& info) { return info.param.name; });

// Covers entries that do no work on the stream objects: some answer in silence, others also log
// that they were called. Where no line is given, only the answer is checked.
TEST_F(StreamsTest, TheHardwareEntriesAnswerTheirFixedValues) {
    struct Fixed {
        PPCFunc* function;
        uint32_t answer;
        const char* line;
    };
    for (const Fixed& f : {Fixed{sub_8245D208, 0, nullptr}, Fixed{sub_8245D350, 1, nullptr},
                           Fixed{sub_8245D288, 0, nullptr},
                           Fixed{sub_8245CE10, 1, "xma: sub_8245CE10 called (from 8246B123), not handled"},
                           Fixed{sub_8245D010, 0, "xma: sub_8245D010 called (from 8246B123), not handled"}}) {
        EXPECT_EQ(Call(f.function, 7, 7, 7, 7), f.answer);
        if (f.line) {
            EXPECT_EQ(Occurrences(Log(), f.line), 1u);
        }
    }
    // The status read leaves r3 as it was.
    EXPECT_EQ(Call(sub_8245C638, 0x1234u), 0x1234u);
    // Four words are filled but only three should be cleared; the fourth shows that the write
    // stops after 12 bytes.
    for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(kOut + 4 * k, 0xAAAAAAAAu);
    EXPECT_EQ(Call(sub_8245D070, 0, 0, kOut), 0u);
    EXPECT_EQ(Occurrences(Log(), "xma: sub_8245D070 called (from 8246B123), not handled"), 1u);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(image_.Read<uint32_t>(kOut + 4 * k), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 12), 0xAAAAAAAAu);
}

// The answer is a bit offset from the start of the data, and 0 means that no frame holds the
// sample. No frame can begin at 0, since the first packet's header is there.
TEST_F(StreamsTest, TheFrameFinderOverGuestData) {
    const build::Data data = Sound(9);
    const uint32_t size = Place(data);
    EXPECT_EQ(Call(sub_8246A5F8, kData, size, 0, 0), data.frame_bit[0]);
    // Sample 2563 lies inside frame 5, which covers 2560 to 3071; the answer is where that frame
    // begins.
    EXPECT_EQ(Call(sub_8246A5F8, kData, size, 0, 5 * 512 + 3), data.frame_bit[5]);
    EXPECT_EQ(Call(sub_8246A5F8, kData, size, 0, 9 * 512), 0u);  // beyond the data
    // Samples are counted from the first frame that begins in the given packet. Frames 0 to 2
    // begin in packet 0, so sample 0 from packet 1 is in frame 3.
    EXPECT_EQ(Call(sub_8246A5F8, kData, size, 1, 0), data.frame_bit[3]);
}

}  // namespace
}  // namespace xma_test
