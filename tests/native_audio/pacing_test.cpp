// Credits, the queue and its cap, muting and the statistics lines.
#include <gtest/gtest.h>

#include <thread>

#include "kivo/runtime_flags.h"
#include "native_audio/audio_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace native_audio_test;

// Bytes in one 5.1 frame: 256 samples * 6 channels * 4 bytes, or 1536 floats.
constexpr int kFrame51 = 6144;

// audio_maxqframes and audio_mute for the span of a test.
class ScopedQueue : public test_support::ScopedNumber {
public:
    // The tests declare this before Start(), so that the cap is already in place when the system
    // is set up.
    explicit ScopedQueue(int32_t value) : ScopedNumber(FLAGS_audio_maxqframes_storage_(), value) {}
};
class ScopedMute : public test_support::ScopedSwitch {
public:
    // Unlike the queue length, this one is switched while a client is playing, and it ends with
    // its scope.
    explicit ScopedMute(bool value) : ScopedSwitch(FLAGS_audio_mute_storage_(), value) {}
};

// The callback's runs stay at `count` for a while (nothing more runs).
void ExpectRunsStay(uint32_t object, int count) {
    // An absence can't be waited for, so a surplus run gets 30 ms to show itself. Call this after
    // WaitForRuns has seen the count, since too few runs fail the check as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(TheScript().Runs(object), count);
}

class PacingTest : public AudioFixture {};

// A flag value and the queue length it must lead to, which is also the number of callback runs a
// new client gets.
struct QueueCase {
    int32_t flag;
    int32_t burst;
};

class BurstTest : public AudioFixture, public ::testing::WithParamInterface<QueueCase> {};

// A new client starts with as many credits as the queue holds frames, and each run spends one.
// With one frame submitted per run, the burst ends with a full queue and no credit left.
TEST_P(BurstTest, ANewClientsCallbackRunsTheClampedQueueLengthAtOnce) {
    ScopedQueue queue(GetParam().flag);
    Start();
    EXPECT_EQ(system_->max_queued(), GetParam().burst);
    EXPECT_NE(Log().find(fmt::format("native audio: started ({} frames queued at most)", GetParam().burst)),
              std::string::npos);
    ASSERT_EQ(Register(0), 0u);
    EXPECT_TRUE(TheScript().WaitForRuns(ClientObject(0), GetParam().burst));
    ExpectRunsStay(ClientObject(0), GetParam().burst);
    EXPECT_EQ(system_->Counts(0).queued, static_cast<size_t>(GetParam().burst));
    EXPECT_EQ(system_->Counts(0).credits, 0);
}

// The length is held to 4..64: 1 and -5 give 4, 100 gives 64, and 8 and the upper bound 64 pass
// unchanged.
INSTANTIATE_TEST_SUITE_P(Flags, BurstTest,
                         ::testing::Values(QueueCase{1, 4}, QueueCase{8, 8}, QueueCase{100, 64}, QueueCase{-5, 4},
                                           QueueCase{64, 64}));

// Credits come back only for queued frames that are played. The burst of 4 and six played frames
// make 10 runs; the 4 frames still queued bring 4 more, so the count stops at 14 however much
// silence follows.
TEST_F(PacingTest, EachPlayedQueuedFrameRunsTheCallbackOnceAndSilenceRunsNothing) {
    ScopedQueue queue(4);
    Start();
    ASSERT_EQ(Register(0), 0u);
    const uint32_t object = ClientObject(0);
    ASSERT_TRUE(TheScript().WaitForRuns(object, 4));
    TestStream* stream = device_->Stream(0);
    for (int played = 1; played <= 6; ++played) {
        stream->Ask(kFrame51);
        EXPECT_TRUE(TheScript().WaitForRuns(object, 4 + played));
        ExpectRunsStay(object, 4 + played);
    }
    // A callback that submits nothing: its credits are spent for good.
    {
        // The worker reads the script while running callbacks, so changes to it need its mutex.
        std::lock_guard lock(TheScript().mutex);
        TheScript().frames_per_run = 0;
    }
    for (int i = 0; i < 4; ++i) stream->Ask(kFrame51);  // plays the 4 queued ones
    ASSERT_TRUE(TheScript().WaitForRuns(object, 14));
    ExpectRunsStay(object, 14);
    EXPECT_EQ(system_->Counts(0).queued, 0u);
    EXPECT_EQ(system_->Counts(0).credits, 0);
    for (int i = 0; i < 5; ++i) stream->Ask(kFrame51);  // silence
    ExpectRunsStay(object, 14);
    EXPECT_EQ(system_->Counts(0).silence_fills, 5u);
    EXPECT_EQ(system_->Counts(0).frames_played, 10u);
    const auto kept = stream->Kept();
    ASSERT_EQ(kept.size(), 15u * 1536);
    // Ten real frames come first; the five after them are silence, with no movie playing to fill
    // them.
    for (size_t i = 10 * 1536; i < kept.size(); ++i) ASSERT_EQ(kept[i], 0.0f) << i;
}

// The gate holds the worker in its first run until all three clients are registered. When it
// opens, slot 0 has 3 credits left and the others 4 each, so the order of the remaining runs shows
// how the worker chooses.
TEST_F(PacingTest, ALowerSlotWithCreditIsServedFirst) {
    ScopedQueue queue(4);
    Start();
    std::mutex gate_mutex;
    std::condition_variable gate_changed;
    bool gate_open = false;
    {
        std::lock_guard lock(TheScript().mutex);
        // The hook runs without the script's lock, so the test can still read the order while the
        // worker waits here. Once open, the gate stays open and later runs pass straight through.
        TheScript().on_run = [&] {
            std::unique_lock lock(gate_mutex);
            gate_changed.wait(lock, [&] { return gate_open; });
        };
    }
    ASSERT_EQ(Register(1), 0u);  // slot 0
    // The worker waits inside client 1's first run while client 2 registers.
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(TheScript().mutex);
        return !TheScript().order.empty();
    }));
    ASSERT_EQ(Register(2), 0u);  // slot 1
    ASSERT_EQ(Register(3), 0u);  // slot 2
    {
        std::lock_guard lock(gate_mutex);
        gate_open = true;
    }
    gate_changed.notify_all();
    // The highest slot is served last, so its fourth run is the last of the twelve.
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(3), 4));
    // Slot 0's remaining credits were spent before slot 1's and slot 2's.
    std::vector<uint32_t> order;
    {
        std::lock_guard lock(TheScript().mutex);
        order = TheScript().order;
    }
    std::vector<uint32_t> expected;
    for (int index : {1, 2, 3}) expected.insert(expected.end(), 4, ClientObject(index));
    EXPECT_EQ(order, expected);
}

// The two clients are drained at different rates, 12 frames against 16, so a shared queue or a
// mixed-up index would put one client's ramp in the other's stream.
TEST_F(PacingTest, FramesPlayInSubmissionOrderPerClientAndNeverMix) {
    ScopedQueue queue(8);
    Start();
    ASSERT_EQ(Register(0), 0u);
    ASSERT_EQ(Register(1), 0u);
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), 8));
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(1), 8));
    int asked_of_1 = 0;
    for (int round = 0; round < 12; ++round) {
        device_->Stream(0)->Ask(kFrame51);
        if (round % 3 != 0) {
            device_->Stream(1)->Ask(2 * kFrame51);
            asked_of_1 += 2;
        }
        // Each queue is full again before the next ask: no silence between.
        ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), 8 + round + 1));
        ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(1), 8 + asked_of_1));
        // A run is counted before its frame is sure to be queued, so the run counts alone don't
        // prove that the queues are full.
        ASSERT_TRUE(Eventually([&] { return system_->Counts(0).queued == 8u && system_->Counts(1).queued == 8u; }));
    }
    // A silent frame would also shift every later frame away from its ramp index in the loop
    // below.
    EXPECT_EQ(system_->Counts(0).silence_fills + system_->Counts(1).silence_fills, 0u);
    for (int index : {0, 1}) {
        const auto kept = device_->Stream(index)->Kept();
        const size_t frames = kept.size() / 1536;
        ASSERT_GT(frames, 8u);
        for (size_t k = 0; k < frames; ++k) {
            // The k-th frame kept must be the k-th submitted, so a lost, repeated or reordered
            // frame fails here.
            const std::vector<float> frame(kept.begin() + k * 1536, kept.begin() + (k + 1) * 1536);
            ASSERT_EQ(frame, RampOutput51(index, static_cast<int>(k))) << "client " << index << " frame " << k;
        }
    }
}

// Three frames per run overfill a queue of 4. The burst submits k = 0 to 11 and keeps 8 to 11.
// Playing 8 leaves three frames, the next run adds 12 to 14, and 9 and 10 are dropped: 2 more
// drops for each frame played.
TEST_F(PacingTest, TheQueueIsCappedAtMaxQueuedAndDropsAreCounted) {
    ScopedQueue queue(4);
    {
        std::lock_guard lock(TheScript().mutex);
        // Set before registration, because the burst starts as soon as the client is registered.
        TheScript().frames_per_run = 3;
    }
    Start();
    ASSERT_EQ(Register(0), 0u);
    const uint32_t object = ClientObject(0);
    ASSERT_TRUE(TheScript().WaitForRuns(object, 4));
    EXPECT_EQ(system_->Counts(0).queued, 4u);
    EXPECT_EQ(system_->Counts(0).dropped, 8u);  // 12 submitted, 4 kept
    TestStream* stream = device_->Stream(0);
    for (int played = 1; played <= 5; ++played) {
        stream->Ask(kFrame51);
        ASSERT_TRUE(TheScript().WaitForRuns(object, 4 + played));
        ASSERT_TRUE(Eventually([&] { return system_->Counts(0).queued == 4u; }));
        EXPECT_EQ(system_->Counts(0).dropped, 8u + 2u * played);
    }
    // The oldest went: the first frame played is the ninth submitted (k = 8).
    const auto kept = stream->Kept();
    EXPECT_EQ(std::vector<float>(kept.begin(), kept.begin() + 1536), RampOutput51(0, 8));
    // The first handle belongs to slot 0. Its closing line gives the totals: 8 drops from the
    // burst and 2 for each of the 5 played frames make 18.
    system_->Unregister(native_audio::kHandleBase);
    EXPECT_NE(Log().find("native audio: client 0 unregistered (5 frames played, 0 silence fills, 18 dropped)"),
              std::string::npos);
}

// Muting changes only what is heard: frames leave the queue, credits return and the movie's sound
// is consumed at the usual pace, so nothing lags behind once the sound is back.
TEST_F(PacingTest, MuteGivesZerosWhileFramesMovieSoundAndCreditsAreStillTaken) {
    ScopedQueue queue(4);
    Start();
    ASSERT_EQ(Register(0), 0u);
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), 4));
    TheMovie().left = 0.25f;
    TheMovie().right = -0.5f;
    TheMovie().on = true;
    // The movie object is shared, so its count is measured from here and not from zero.
    const uint64_t pairs_before = TheMovie().pairs_taken;
    {
        ScopedMute mute(true);
        for (int i = 0; i < 3; ++i) device_->Stream(0)->Ask(kFrame51);
        EXPECT_TRUE(TheScript().WaitForRuns(ClientObject(0), 7));
    }
    // One pair is taken for each sample position, 256 per frame, even though the output is zeros.
    EXPECT_EQ(TheMovie().pairs_taken - pairs_before, 3u * 256);
    EXPECT_EQ(system_->Counts(0).frames_played, 3u);
    for (float value : device_->Stream(0)->Kept()) ASSERT_EQ(value, 0.0f);
    // Unmuted, the next frame carries the movie in the front pair at full level.
    device_->Stream(0)->Ask(kFrame51);
    const auto kept = device_->Stream(0)->Kept();
    // Ramp frames 0 to 2 were used up while muted, so the first audible one is k = 3, kept after
    // three frames of zeros.
    const auto ramp = RampOutput51(0, 3);
    for (int n = 0; n < 256; ++n) {
        const size_t at = 3 * 1536 + 6 * n;
        ASSERT_EQ(kept[at], ramp[6 * n] + 0.25f);
        ASSERT_EQ(kept[at + 1], ramp[6 * n + 1] + -0.5f);
        ASSERT_EQ(kept[at + 2], ramp[6 * n + 2]);
    }
    // Switched off because the movie object outlives this test.
    TheMovie().on = false;
}

// The callback's four runs submit nothing, which spends the credits and leaves the queue empty.
// The request then gets a frame of silence with the movie in the front pair, and it still counts
// as a silence fill.
TEST_F(PacingTest, SilenceCarriesAPlayingMovie) {
    ScopedQueue queue(4);
    {
        std::lock_guard lock(TheScript().mutex);
        TheScript().frames_per_run = 0;
    }
    Start();
    ASSERT_EQ(Register(0), 0u);
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), 4));
    TheMovie().left = 0.125f;
    TheMovie().right = 0.75f;
    TheMovie().on = true;
    device_->Stream(0)->Ask(kFrame51);
    TheMovie().on = false;
    const auto kept = device_->Stream(0)->Kept();
    ASSERT_EQ(kept.size(), 1536u);
    for (int n = 0; n < 256; ++n) {
        ASSERT_EQ(kept[6 * n], 0.125f);
        ASSERT_EQ(kept[6 * n + 1], 0.75f);
        ASSERT_EQ(kept[6 * n + 3], 0.0f);
    }
    EXPECT_EQ(system_->Counts(0).silence_fills, 1u);
}

// The clock is moved by hand, so both sides of the ten-second limit can be tested exactly: no line
// at 9.999 s, one at 10 s.
TEST_F(PacingTest, TheStatisticsLineComesTenSecondsAfterTheLastWithTheCountsSince) {
    ScopedQueue queue(4);
    Start();
    ASSERT_EQ(Register(0), 0u);
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), 4));
    TestStream* stream = device_->Stream(0);
    const int64_t start = clock_.nanoseconds;
    stream->Ask(kFrame51);  // starts the clock only
    EXPECT_EQ(Occurrences(Log(), "frames played, "), 0u);
    ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), 5));
    stream->Ask(2 * kFrame51);
    clock_.nanoseconds = start + 9'999'000'000;
    stream->Ask(kFrame51);
    EXPECT_EQ(Occurrences(Log(), "silence fills in"), 0u);
    clock_.nanoseconds = start + 10'000'000'000;
    // A full queue before the request makes the logged figure certain: one of the 4 frames is
    // taken, so the line says 3 queued.
    ASSERT_TRUE(Eventually([&] { return system_->Counts(0).queued == 4u; }));
    stream->Ask(kFrame51);
    // The five frames are 1 + 2 + 1 + 1 over the four requests, including the one that started the
    // clock.
    EXPECT_NE(Log().find("native audio: client 0: 5 frames played, 0 silence fills in 10.0 s; 3 queued, 0 dropped"),
              std::string::npos)
        << Log();
    // The next line counts from this one.
    ASSERT_TRUE(Eventually([&] { return system_->Counts(0).queued == 4u; }));
    {
        std::lock_guard lock(TheScript().mutex);
        // With the queue full and no new frames coming, exactly 4 more can be played before
        // silence begins.
        TheScript().frames_per_run = 0;
    }
    clock_.nanoseconds = start + 19'999'000'000;
    stream->Ask(kFrame51);
    EXPECT_EQ(Occurrences(Log(), "silence fills in"), 1u);
    clock_.nanoseconds = start + 20'000'000'000;
    // One frame was played at 19.999 s, so this request finds 3 and fills 2 with silence. The line
    // reports 4 played and 2 fills, which shows that it is written after the whole request and not
    // at its first frame.
    stream->Ask(5 * kFrame51);
    EXPECT_NE(Log().find("native audio: client 0: 4 frames played, 2 silence fills in 10.0 s; 0 queued, 0 dropped"),
              std::string::npos)
        << Log();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
