// SDL's own drivers that need no sound card: "dummy" plays (at its pace) to
// nothing, "disk" writes the device's bytes to a file, and an unknown driver
// name cannot start SDL's audio at all, which falls back to silence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "native_audio/audio_fixture.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace native_audio_test;

using test_support::ScopedEnvironment;

class SdlDeviceTest : public AudioFixture {};

TEST_F(SdlDeviceTest, TheDummyDriverPlaysASecondAndClosesCleanly) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    StartOnSdl();
    ASSERT_EQ(Register(0), 0u);
    EXPECT_EQ(HandleOf(0), native_audio::kHandleBase);
    EXPECT_NE(Log().find("; submitting 6 ch"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("plays to silence"), std::string::npos) << Log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // 187.5 frames a second at the device's pace; the dummy driver keeps it
    // roughly.
    const auto counts = system_->Counts(0);
    EXPECT_GT(counts.frames_played + counts.silence_fills, 60u);
    EXPECT_GT(counts.frames_played, 30u);
    Destroy(0);
    EXPECT_FALSE(system_->Counts(0).in_use);
    system_->Shutdown();
    EXPECT_EQ(Log().find("terminating"), std::string::npos);
}

TEST_F(SdlDeviceTest, TheDiskDriversFileHoldsTheSubmittedFramesInOrder) {
    test_support::TempFolder folder("qel_disk_audio");
    const auto file = folder.path() / "out.raw";
    ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironment path("SDL_DISKAUDIOFILE", file.string().c_str());
    StartOnSdl();
    ASSERT_EQ(Register(0), 0u);
    ASSERT_TRUE(Eventually([&] { return system_->Counts(0).frames_played >= 24; }));
    Destroy(0);  // closes the device and its file

    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 24u * 6144);
    std::vector<float> floats(bytes.size() / 4);
    std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
    // Whole frames, in order; silence fills (all zero) may come between.
    int k = 0;
    for (size_t first = 0; first + 1536 <= floats.size(); first += 1536) {
        const std::vector<float> frame(floats.begin() + first, floats.begin() + first + 1536);
        if (std::all_of(frame.begin(), frame.end(), [](float value) { return value == 0.0f; })) continue;
        ASSERT_EQ(frame, RampOutput51(0, k)) << "frame " << k << " at float " << first;
        ++k;
    }
    EXPECT_GE(k, 24);
}

TEST_F(SdlDeviceTest, AnUnknownDriverFallsBackToSilence) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no_such_driver");
    StartOnSdl();
    ASSERT_EQ(Register(0), 0u);
    EXPECT_EQ(HandleOf(0), native_audio::kHandleBase);
    const std::string log = Log();
    EXPECT_NE(log.find("native audio: SDL_InitSubSystem(SDL_INIT_AUDIO) failed: "), std::string::npos) << log;
    EXPECT_NE(log.find("native audio: no playback device; client 0 plays to silence"), std::string::npos) << log;
    EXPECT_NE(log.find("native audio: endpoint 'silence': 6 ch, 48000 Hz; submitting 6 ch"), std::string::npos) << log;
    EXPECT_TRUE(Eventually([&] { return system_->Counts(0).frames_played >= 16; }))
        << "played " << system_->Counts(0).frames_played << ", silence " << system_->Counts(0).silence_fills
        << ", credits " << system_->Counts(0).credits << ", queued " << system_->Counts(0).queued << ", runs "
        << TheScript().Runs(ClientObject(0)) << "\n"
        << Log();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
