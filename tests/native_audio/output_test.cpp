// How a stream is answered: whole frames for each request (SDL3's form), or
// exactly the bytes asked with the tail of the last frame carried (SDL2's
// form); a failing put; the top of the guest window.
#include <gtest/gtest.h>

#include <numeric>

#include "native_audio/audio_fixture.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace native_audio_test;

class OutputTest : public AudioFixture {
protected:
    void StartOneClient() {
        Start();  // audio_maxqframes at its default, 8
        ASSERT_EQ(system_->max_queued(), 8);
        ASSERT_EQ(Register(0), 0u);
        ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), 8));
        stream_ = device_->Stream(0);
    }
    // The frames the client submitted, converted, from the first on.
    std::vector<float> Ramps(int frames) const {
        std::vector<float> all;
        for (int k = 0; k < frames; ++k) {
            const auto frame = RampOutput51(0, k);
            all.insert(all.end(), frame.begin(), frame.end());
        }
        return all;
    }
    TestStream* stream_ = nullptr;
};

TEST_F(OutputTest, ARequestGetsWholeFramesCoveringIt) {
    StartOneClient();
    // bytes asked -> frames given
    const std::vector<std::pair<int, int>> table = {{1, 1}, {6143, 1}, {6144, 1}, {6145, 2}, {3 * 6144 - 7, 3}};
    int frames = 0;
    for (const auto& [bytes, given] : table) {
        stream_->Ask(bytes);
        frames += given;
        ASSERT_EQ(stream_->KeptFloats(), static_cast<size_t>(frames) * 1536) << bytes;
        ASSERT_TRUE(TheScript().WaitForRuns(ClientObject(0), 8 + frames));
    }
    EXPECT_EQ(stream_->Kept(), Ramps(frames));
    EXPECT_EQ(system_->Counts(0).frames_played, static_cast<uint64_t>(frames));
}

TEST_F(OutputTest, ExactRequestsOfOddSizesConcatenateToThePlayedFrames) {
    StartOneClient();
    const std::vector<int> sizes = {1, 3, 100, 6143, 6145, 4097, 2, 12288, 5, 777};
    int asked = 0;
    for (int bytes : sizes) {
        stream_->AskExactly(bytes);
        asked += bytes;
        // Whole frames are taken: the played count covers what was asked.
        const uint64_t played = system_->Counts(0).frames_played;
        ASSERT_EQ(played, static_cast<uint64_t>((asked + 6143) / 6144)) << bytes;
        TheScript().WaitForRuns(ClientObject(0), 8 + static_cast<int>(played));
        ASSERT_TRUE(Eventually([&] { return system_->Counts(0).queued == 8u; }));
    }
    const auto kept = stream_->Kept();
    ASSERT_EQ(kept.size(), static_cast<size_t>(asked / 4));
    const auto ramps = Ramps((asked + 6143) / 6144);
    EXPECT_EQ(kept, std::vector<float>(ramps.begin(), ramps.begin() + asked / 4));
}

TEST_F(OutputTest, AFailedPutEndsTheCallAfterItsLine) {
    StartOneClient();
    {
        std::lock_guard lock(device_->mutex);
        device_->fail_put = true;
    }
    stream_->Ask(3 * 6144);
    // The frame that failed was taken and counted; the call stopped there.
    EXPECT_EQ(system_->Counts(0).frames_played, 1u);
    EXPECT_TRUE(TheScript().WaitForRuns(ClientObject(0), 9));
    EXPECT_EQ(Occurrences(Log(), "native audio: SDL_PutAudioStreamData failed: the test output refused"), 1u);
    EXPECT_EQ(stream_->KeptFloats(), 0u);
}

// {client object, samples}: each in turn ends at 2^32.
class TopOfWindowTest : public AudioFixture, public ::testing::WithParamInterface<std::pair<uint32_t, uint32_t>> {};

TEST_P(TopOfWindowTest, TheClientObjectOrTheSamplesEndAtTheTop) {
    const auto [object, samples] = GetParam();
    Start();
    image_.Write<uint32_t>(object + 12, 0xCAFEF00Du);
    {
        // The argument is no client object of the fixture's: its callback submits nothing.
        std::lock_guard lock(TheScript().mutex);
        TheScript().frames_per_run = 0;
    }
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = object;
    ctx.r4 = kOtherCallback;
    sub_824657E0(ctx, image_.base());
    ASSERT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(object + 16), native_audio::kHandleBase);
    ASSERT_TRUE(TheScript().WaitForRuns(0xCAFEF00Du, system_->max_queued()));

    for (int i = 0; i < 1536; ++i) image_.Write<float>(samples + 4u * i, RampSample(3, 1, i / 256, i % 256));
    image_.Write<uint32_t>(FrameObject(0) + 20, samples);
    ctx = test_support::MakeContext();
    ctx.r3 = object;
    ctx.r4 = FrameObject(0);
    sub_82465870(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    device_->Stream(0)->Ask(6144);
    EXPECT_EQ(device_->Stream(0)->Kept(), RampOutput51(3, 1));

    ctx = test_support::MakeContext();
    ctx.r3 = object;
    sub_824658C8(ctx, image_.base());
    EXPECT_EQ(image_.Read<uint32_t>(object + 16), 0u);
    EXPECT_FALSE(system_->Counts(0).in_use);
}

INSTANTIATE_TEST_SUITE_P(Places, TopOfWindowTest,
                         ::testing::Values(std::pair<uint32_t, uint32_t>{0xFFFFFFECu, SamplesOf(0)},
                                           std::pair<uint32_t, uint32_t>{ClientObject(0), 0xFFFFE800u}));

}  // namespace QEL_TEST_UNIT
}  // namespace
