// The native audio system: the title's render-driver clients play through
// host output streams, one each, paced by credits. A client starts with
// max_queued credits; the worker ("QEL Audio") runs the client's guest render
// callback once per credit; every frame the output plays gives one back. So
// the title is asked for one new frame per frame the host took, and is never
// more than max_queued frames ahead.
//
// Locks: the system's lock guards `running` and every client record; the
// stream callbacks hold it for a whole call and take the movie mix's lock
// inside it. Streams are opened and closed, and guest callbacks run, without
// it.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kivo/system/subsystems.h"
#include "kivo/system/xobject.h"
#include "native_audio/output.h"

struct PPCContext;

namespace kivo::system {
class XHostThread;
}

namespace native_audio {

inline constexpr int kClientSlots = 8;
inline constexpr uint32_t kHandleBase = 0x51450000u;  // + slot
inline constexpr int kGuestFrameFloats = kFrameSamples * 6;
inline constexpr uint32_t kGuestFrameBytes = kGuestFrameFloats * 4;  // 6,144
inline constexpr uint32_t kRegisterFailed = 0x80004005u;
inline constexpr int kFewestQueued = 4, kMostQueued = 64;

inline bool IsClientHandle(uint32_t value) { return (value >> 16) == (kHandleBase >> 16) && (value & 0xFFFFu) < kClientSlots; }

// A played client's counts, as the statistics lines give them.
struct ClientCounts {
    bool in_use = false;
    int32_t credits = 0;
    size_t queued = 0;
    int channels = kStereoChannels;
    uint64_t frames_played = 0, silence_fills = 0, dropped = 0;
};

class QelAudioSystem final : public kivo::audio::AudioSystem {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    struct Outputs {
        std::unique_ptr<Output> device;  // tried first
        std::unique_ptr<Output> silent;  // when the device cannot be opened
        Clock clock;                     // the statistics' steady clock
    };

    // On SDL's default playback device, falling back to the silent output.
    explicit QelAudioSystem(kivo::runtime::FunctionDispatcher* dispatcher);
    QelAudioSystem(kivo::runtime::FunctionDispatcher* dispatcher, Outputs outputs);
    ~QelAudioSystem() override;

    uint32_t Setup(kivo::system::KernelState* kernel_state) override;
    void Shutdown() override;
    uint32_t CreateDriver(uint64_t index, kivo::thread::Semaphore* semaphore, kivo::audio::AudioDriver** out) override;
    void DestroyDriver(kivo::audio::AudioDriver*) override {}

    // The system set up last and not yet destroyed, or null.
    static QelAudioSystem* Active();

    // The render client's guest functions (r3 the client object): register
    // {callback r4, word at +12}; queue the frame of r4; release the handle.
    void SetCallback(PPCContext& ctx, uint8_t* base);
    void SubmitFrame(PPCContext& ctx, uint8_t* base);
    void Destroy(PPCContext& ctx, uint8_t* base);

    // Closes and empties the handle's slot.
    void Unregister(uint32_t handle);

    // Whole frames for the slot (userdata) covering `additional` bytes, put
    // to the sink (SDL3's form).
    static void StreamCallback(void* userdata, FrameSink* sink, int additional, int total);
    // Exactly `bytes` bytes for the slot (SDL2's form): whole frames are
    // taken, and the unplayed tail of the last one is kept for the next call.
    static void FillCallback(void* userdata, uint8_t* out, int bytes);

    int32_t max_queued() const { return max_queued_; }
    ClientCounts Counts(int slot) const;

private:
    using Frame = std::array<uint32_t, kGuestFrameFloats>;  // the guest's bytes
    // Queued frames, oldest first, in a ring of fixed size: no allocation
    // as frames come and go (the queue holds at most max_queued, plus the
    // one just submitted before the oldest is dropped).
    class FrameQueue {
    public:
        bool empty() const { return size_ == 0; }
        size_t size() const { return size_; }
        void push_back(std::unique_ptr<Frame> frame) {
            slots_[(first_ + size_) % slots_.size()] = std::move(frame);
            ++size_;
        }
        std::unique_ptr<Frame> pop_front() {
            std::unique_ptr<Frame> frame = std::move(slots_[first_]);
            first_ = (first_ + 1) % slots_.size();
            --size_;
            return frame;
        }

    private:
        std::array<std::unique_ptr<Frame>, kMostQueued + 1> slots_;
        size_t first_ = 0, size_ = 0;
    };
    struct Client {
        bool in_use = false;
        bool opening = false;  // chosen by a registration whose stream is not open yet
        bool resuming = false;  // its registration has yet to resume the stream it handed over
        uint32_t callback = 0;
        uint32_t argument_block = 0;
        int32_t credits = 0;
        FrameQueue frames;
        std::vector<std::unique_ptr<Frame>> spares;
        std::unique_ptr<OutputStream> stream;
        int channels = kStereoChannels;
        uint64_t frames_played = 0, silence_fills = 0, dropped = 0;
        uint64_t frames_played_at_report = 0, silence_fills_at_report = 0, dropped_at_report = 0;
        std::chrono::steady_clock::time_point report_time{};
        std::array<float, kFrameSamples * 6> carry{};  // FillCallback's unplayed tail
        int carry_first = 0, carry_bytes = 0;
    };
    // What the worker shares with the system: it outlives a system whose
    // worker was terminated inside a guest callback.
    struct Shared {
        std::mutex lock;
        std::condition_variable wake;
        std::condition_variable resumed;  // a registration resumed its stream
        bool running = false;
        uint32_t block_in_callback = 0;    // the argument block of the callback the worker runs
        uint32_t free_after_callback = 0;  // that block, unregistered meanwhile: the worker frees it
        std::array<Client, kClientSlots> clients;
    };

    bool OpenStream(int slot, std::unique_ptr<OutputStream>* stream);
    // One output frame of the client (under the lock); true when it played a queued one.
    bool ProduceFrame(Client& client, float* out);
    void Statistics(int slot, Client& client);
    void Put(int slot, FrameSink* sink, int additional);
    void Fill(int slot, uint8_t* out, int bytes);

    int32_t max_queued_;
    kivo::system::object_ref<kivo::system::XHostThread> worker_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    Outputs outputs_;
};

}  // namespace native_audio
