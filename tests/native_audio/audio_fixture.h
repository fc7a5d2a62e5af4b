// A native audio system over a guest image with a system heap and a kernel,
// on test outputs that the test drives: a test stream is asked by the test
// for N bytes at a time (whole frames, as SDL3 asks, or exactly N bytes, as
// SDL2 does) and keeps every float it was given. The title's render callback
// is a guest stand-in that reads its argument block (the client object's
// address) and submits a frame of its client's ramp through the submission
// override.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/subsystems.h"
#include "native_audio/audio_system.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"

namespace native_audio_test {

using Clock = std::chrono::steady_clock;

// Guest places: client objects (one per index), their frame objects and
// sample buffers; the render callback's code address.
inline constexpr uint32_t kCallback = 0x82400000u;
inline constexpr uint32_t kOtherCallback = 0x82400010u;
inline uint32_t ClientObject(int index) { return test_support::kScratch + 0x100u * index; }
inline uint32_t FrameObject(int index) { return test_support::kScratch + 0x2000u + 0x40u * index; }
inline uint32_t SamplesOf(int index) { return test_support::kScratch + 0x10000u + 0x2000u * index; }

// The value a client's callback writes at sample n of plane c of its k-th
// frame (k from 0): distinct per client, frame, plane and sample, exact in
// single precision and inside [-1, 1].
float RampSample(int client, int k, int c, int n);

// The 5.1 output of a frame of that ramp, as the stream gets it.
std::vector<float> RampOutput51(int client, int k);

// The render callbacks' common script and record; the callback runs on the
// worker thread.
struct Script {
    std::mutex mutex;
    std::condition_variable changed;
    int frames_per_run = 1;                 // frames the callback submits per run
    std::map<uint32_t, int> runs;           // by client object
    std::map<uint32_t, int> submitted;      // frames submitted, by client object
    std::vector<uint32_t> order;            // client object of each run
    std::vector<uint32_t> blocks_seen;      // r3 of each run (the argument block)
    std::function<void()> on_run;           // run inside the callback before it submits, without the lock

    void Reset();
    int Runs(uint32_t object);
    // Waits until the object's callback ran `count` times (up to 5 s).
    bool WaitForRuns(uint32_t object, int count);
};
Script& TheScript();

// The guest render callback: r3 is the argument block.
void RenderCallback(PPCContext& ctx, uint8_t* base);

class TestStream;

// What the test outputs share with the test.
struct TestDevice {
    std::mutex mutex;
    int device_channels = 6;
    bool fail_open = false;
    bool fail_put = false;
    int opened = 0;
    std::map<int, TestStream*> streams;  // open ones, by slot
    std::function<void(int slot)> on_open;  // run by Open first, without the mutex
    std::function<void()> on_resume;        // run by a stream's Resume
    TestStream* Stream(int slot);
};

class TestStream final : public native_audio::OutputStream, public native_audio::FrameSink {
public:
    TestStream(std::shared_ptr<TestDevice> device, int slot, int channels);
    ~TestStream() override;

    const native_audio::DeviceFormat& device() const override { return format_; }
    int channels() const override { return channels_; }
    void Resume() override;
    bool Put(const void* data, int bytes) override;
    std::string Error() const override { return "the test output refused"; }

    // Asks as SDL3 does: whole frames covering `bytes`, put to this stream.
    void Ask(int bytes);
    // Asks as SDL2 does: exactly `bytes` bytes, kept like the puts.
    void AskExactly(int bytes);

    std::vector<float> Kept() const;
    size_t KeptFloats() const;
    bool resumed() const { return resumed_; }
    int slot() const { return slot_; }

private:
    std::shared_ptr<TestDevice> shared_;
    int slot_;
    int channels_;
    native_audio::DeviceFormat format_;
    std::atomic<bool> resumed_{false};
    mutable std::mutex mutex_;
    std::vector<float> kept_;
    std::vector<uint8_t> pending_;  // AskExactly's bytes short of a float
};

class TestOutput final : public native_audio::Output {
public:
    explicit TestOutput(std::shared_ptr<TestDevice> device) : device_(std::move(device)) {}
    std::unique_ptr<native_audio::OutputStream> Open(int slot) override;

private:
    std::shared_ptr<TestDevice> device_;
};

// A statistics clock the test moves.
struct TestClock {
    std::atomic<int64_t> nanoseconds{1'000'000'000};
    native_audio::QelAudioSystem::Clock Function() {
        return [this] { return Clock::time_point(std::chrono::nanoseconds(nanoseconds.load())); };
    }
};

// The test movie: while on, every pair it is asked for gets (left, right)
// added, and the pairs it was asked for are counted.
struct TestMovie {
    std::atomic<bool> on{false};
    std::atomic<float> left{0.0f}, right{0.0f};
    std::atomic<uint64_t> pairs_taken{0};
};
TestMovie& TheMovie();

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture();
    ~AudioFixture() override;

    // Makes and sets up the system on the test device (and, unless told
    // otherwise, the silent output as its fallback).
    void Start(bool silent_fallback = true, std::unique_ptr<native_audio::Output> silent = nullptr);
    // Makes and sets up the system on SDL's default device and the silent output.
    void StartOnSdl();
    // Registers client `index` with the callback at `callback` through the
    // guest override; answers r3.
    uint32_t Register(int index, uint32_t callback = kCallback);
    uint32_t HandleOf(int index) const { return image_.Read<uint32_t>(ClientObject(index) + 16); }
    // Submits one frame of the client's ramp through the override (as its
    // callback would); answers r3.
    uint32_t Submit(int index, uint32_t handle_override = 0);
    void Destroy(int index);
    std::string Log() const { return log_.Text(); }

    test_support::LogFileCapture log_{"qel_native_audio"};
    test_support::GuestImage image_;
    std::unique_ptr<kivo::memory::Memory> memory_;
    std::unique_ptr<kivo::system::KernelState> kernel_;
    kivo::runtime::FunctionDispatcher dispatcher_;
    std::shared_ptr<TestDevice> device_ = std::make_shared<TestDevice>();
    TestClock clock_;
    std::unique_ptr<native_audio::QelAudioSystem> system_;
};

// Counts a substring's occurrences.
size_t Occurrences(const std::string& text, const std::string& part);

// Waits for a condition up to 5 s.
bool Eventually(const std::function<bool()>& condition);

}  // namespace native_audio_test
