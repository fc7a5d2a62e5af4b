// The output of a machine with no playback device: each stream is a host
// thread that asks for one whole frame every 256/48,000 s, its deadlines
// counted from its start on the steady clock (so it never drifts), and throws
// the frames away.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/log.h"
#include "native_audio/audio_system.h"
#include "native_audio/output.h"

namespace native_audio {
namespace {

class Discard final : public FrameSink {
public:
    bool Put(const void*, int) override { return true; }
    std::string Error() const override { return {}; }
};

class SilentStream final : public OutputStream {
public:
    explicit SilentStream(int slot) : slot_(slot) { device_.name = "silence"; }
    ~SilentStream() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    bool Start() {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error& error) {
            base::Log(base::LogLevel::kError, "native audio: no thread for the silent output: {}", error.what());
            return false;
        }
        return true;
    }
    const DeviceFormat& device() const override { return device_; }
    int channels() const override { return kRequestedChannels; }
    void Resume() override {
        {
            std::lock_guard lock(mutex_);
            resumed_ = true;
        }
        changed_.notify_all();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return resumed_ || stopping_; });
        const auto start = std::chrono::steady_clock::now();
        Discard sink;
        for (uint64_t frame = 1; !stopping_; ++frame) {
            lock.unlock();
            QelAudioSystem::StreamCallback(reinterpret_cast<void*>(static_cast<intptr_t>(slot_)), &sink,
                                           kRequestedChannels * kFrameBytesPerChannel,
                                           kRequestedChannels * kFrameBytesPerChannel);
            lock.lock();
            // Frame n is due n * 256/48,000 s (n * 16,000,000/3 ns) after the start.
            const auto due = start + std::chrono::nanoseconds(frame * 16'000'000 / 3);
            changed_.wait_until(lock, due, [this] { return stopping_; });
        }
    }

    int slot_;
    DeviceFormat device_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool resumed_ = false, stopping_ = false;
    std::thread thread_;
};

class SilentOutput final : public Output {
public:
    std::unique_ptr<OutputStream> Open(int slot) override {
        auto stream = std::make_unique<SilentStream>(slot);
        if (!stream->Start()) return nullptr;
        return stream;
    }
};

}  // namespace

std::unique_ptr<Output> MakeSilentOutput() { return std::make_unique<SilentOutput>(); }

}  // namespace native_audio
