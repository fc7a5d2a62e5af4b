#include "native_audio/audio_system.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/shared_words.h"
#include "kivo/memory.h"
#include "kivo/runtime_flags.h"
#include "kivo/system/thread_waits.h"
#include "kivo/system/xthread.h"
#include "movies/mix_audio.h"
#include "native_audio/downmix.h"
#include "qel_pch.h"

namespace native_audio {
namespace {

using base::Log;
using base::LogLevel;

constexpr uint32_t kWorkerStack = 0x20000;
constexpr auto kWorkerExitWait = std::chrono::milliseconds(500);
constexpr auto kReportPeriod = std::chrono::nanoseconds(10'000'000'000);
constexpr uint32_t kNotImplemented = 0xC0000002u;

// Guest record words.
constexpr uint32_t kClientArgument = 12;  // the callback's argument
// The render-driver handle, 0 = none: the worker's callbacks read it while
// the title's thread sets or clears it, so it is reached as a shared word.
constexpr uint32_t kClientHandle = 16;
constexpr uint32_t kFrameInfoRecord = 80, kFrameInfoSamples = 88, kSubmitStackFrame = 112;

std::atomic<QelAudioSystem*> g_active{nullptr};

// A read-only source for an empty queue.
const std::array<uint32_t, kGuestFrameFloats> kZeroFrame{};

int32_t ClampedQueue() {
    const int64_t asked = FLAGS_audio_maxqframes_storage_().get();
    return static_cast<int32_t>(std::clamp<int64_t>(asked, kFewestQueued, kMostQueued));
}

// Copies one frame's bytes from guest memory; samples near the top of the
// window wrap to its start, as every guest address does.
void CopyGuestFrame(const uint8_t* base, uint32_t address, void* into) {
    const uint64_t to_top = (uint64_t{1} << 32) - address;
    const size_t first = static_cast<size_t>(std::min<uint64_t>(to_top, kGuestFrameBytes));
    std::memcpy(into, base + address, first);
    if (first < kGuestFrameBytes) std::memcpy(static_cast<uint8_t*>(into) + first, base, kGuestFrameBytes - first);
}

}  // namespace

QelAudioSystem::QelAudioSystem(kivo::runtime::FunctionDispatcher* dispatcher)
    : QelAudioSystem(dispatcher, Outputs{MakeDeviceOutput(), MakeSilentOutput(), {}}) {}

QelAudioSystem::QelAudioSystem(kivo::runtime::FunctionDispatcher* dispatcher, Outputs outputs)
    : AudioSystem(dispatcher), max_queued_(ClampedQueue()), outputs_(std::move(outputs)) {
    if (!outputs_.clock) outputs_.clock = [] { return std::chrono::steady_clock::now(); };
}

QelAudioSystem::~QelAudioSystem() {
    QelAudioSystem* self = this;
    g_active.compare_exchange_strong(self, nullptr);
    // Streams a registration opened after Shutdown close before the records
    // go, outside the lock, as their threads may be in a callback.
    std::vector<std::unique_ptr<OutputStream>> open;
    {
        std::lock_guard lock(shared_->lock);
        for (Client& client : shared_->clients) {
            if (client.stream) open.push_back(std::move(client.stream));
        }
    }
    open.clear();
}

QelAudioSystem* QelAudioSystem::Active() { return g_active.load(std::memory_order_acquire); }

uint32_t QelAudioSystem::Setup(kivo::system::KernelState* kernel_state) {
    {
        std::lock_guard lock(shared_->lock);
        shared_->running = true;
    }
    // The worker holds the shared records and the dispatcher alone, so that a
    // worker terminated inside a guest callback that comes back later finds
    // them (and `running` false) whatever became of this object.
    auto shared = shared_;
    auto* dispatcher = this->dispatcher();
    auto* guest_memory = memory();
    auto body = [shared, dispatcher, guest_memory]() -> int {
        auto* thread_state = kivo::system::XThread::GetCurrentThread()->thread_state();
        std::unique_lock lock(shared->lock);
        while (shared->running) {
            auto& clients = shared->clients;
            auto served = std::find_if(clients.begin(), clients.end(),
                                       [](const Client& client) { return client.in_use && client.credits != 0; });
            if (served == clients.end()) {
                shared->wake.wait(lock);
                continue;
            }
            --served->credits;
            const uint32_t callback = served->callback;
            const uint64_t argument = served->argument_block;
            shared->block_in_callback = served->argument_block;
            lock.unlock();
            dispatcher->Execute(thread_state, callback, &argument, 1);
            lock.lock();
            shared->block_in_callback = 0;
            // qel-fix: a client unregistered (or registered again) while its
            // callback ran had its argument block freed under the callback,
            // which could read a block already handed to the next client; the
            // block is freed here, once the callback is out of it. After a
            // shutdown (the worker may have been terminated) it is left.
            if (const uint32_t block = std::exchange(shared->free_after_callback, 0u);
                block != 0 && shared->running && guest_memory) {
                lock.unlock();
                guest_memory->SystemHeapFree(block, nullptr);
                lock.lock();
            }
        }
        return 0;
    };
    worker_ = kivo::system::object_ref<kivo::system::XHostThread>(
        new kivo::system::XHostThread(kernel_state, kWorkerStack, 0, std::move(body)));
    worker_->set_name("QEL Audio");
    worker_->Create();
    g_active.store(this, std::memory_order_release);
    Log(LogLevel::kInfo, "native audio: started ({} frames queued at most)", max_queued_);
    return 0;
}

void QelAudioSystem::Shutdown() {
    {
        std::lock_guard lock(shared_->lock);
        if (!shared_->running) return;
        shared_->running = false;
    }
    shared_->wake.notify_all();
    if (worker_) {
        auto* handle = worker_->GetWaitHandle();
        if (!handle || kivo::thread::Wait(handle, false, kWorkerExitWait) != kivo::thread::WaitResult::kSuccess) {
            // qel-fix: the worker may be inside a guest callback that holds
            // the platform's engine lock. It is terminated; when it comes
            // back it finds `running` false in the records it shares and
            // ends, and nothing here waits on a guest lock after this.
            Log(LogLevel::kWarning, "native audio: thread didn't exit within 500 ms; terminating");
            worker_->Terminate(0);
        }
        worker_ = {};
    }
    for (int slot = 0; slot < kClientSlots; ++slot) {
        bool in_use;
        {
            std::lock_guard lock(shared_->lock);
            in_use = shared_->clients[slot].in_use;
        }
        if (in_use) Unregister(kHandleBase + slot);
    }
}

uint32_t QelAudioSystem::CreateDriver(uint64_t index, kivo::thread::Semaphore*, kivo::audio::AudioDriver**) {
    Log(LogLevel::kError, "native audio: the SDK's render driver was asked for (client {})", index);
    return kNotImplemented;
}

ClientCounts QelAudioSystem::Counts(int slot) const {
    std::lock_guard lock(shared_->lock);
    const Client& client = shared_->clients.at(slot);
    return {client.in_use, client.credits, client.frames.size(), client.channels, client.frames_played,
            client.silence_fills, client.dropped};
}

bool QelAudioSystem::OpenStream(int slot, std::unique_ptr<OutputStream>* stream) {
    if (outputs_.device) *stream = outputs_.device->Open(slot);
    if (*stream) return true;
    // No device: the frames go to silence at the output's pace, so that the
    // title still gets its client and its pacing.
    if (outputs_.silent) *stream = outputs_.silent->Open(slot);
    if (!*stream) return false;
    Log(LogLevel::kWarning, "native audio: no playback device; client {} plays to silence", slot);
    return true;
}

void QelAudioSystem::SetCallback(PPCContext& ctx, uint8_t* base) {
    const uint32_t object = static_cast<uint32_t>(ctx.r3);
    const uint32_t callback = static_cast<uint32_t>(ctx.r4);
    if (const uint32_t held = guest::LoadSharedWord(base, object + kClientHandle); held != 0) {
        Unregister(held);
        guest::StoreSharedWord(base, object + kClientHandle, 0);
    }
    ctx.r3 = 0;
    if (callback == 0) return;
    const uint32_t argument = guest::load_be<uint32_t>(base, object + kClientArgument);

    int slot = -1;
    {
        std::lock_guard lock(shared_->lock);
        for (int i = 0; i < kClientSlots; ++i) {
            Client& client = shared_->clients[i];
            if (!client.in_use && !client.opening) {
                // qel-fix: the slot is marked as opening before its stream
                // opens, so that two registrations at once never choose the
                // same slot.
                client.opening = true;
                slot = i;
                break;
            }
        }
    }
    if (slot < 0) {
        Log(LogLevel::kError, "native audio: no free client for callback {:08X}", callback);
        guest::StoreSharedWord(base, object + kClientHandle, 0);
        ctx.r3 = kRegisterFailed;
        return;
    }
    std::unique_ptr<OutputStream> stream;
    if (!OpenStream(slot, &stream)) {
        {
            std::lock_guard lock(shared_->lock);
            shared_->clients[slot].opening = false;
        }
        guest::StoreSharedWord(base, object + kClientHandle, 0);
        ctx.r3 = kRegisterFailed;
        return;
    }
    const DeviceFormat& device = stream->device();
    const int channels = stream->channels();
    Log(LogLevel::kInfo, "native audio: endpoint '{}': {} ch, {} Hz; submitting {} ch",
        device.name.empty() ? "?" : device.name, device.channels, device.rate, channels);

    uint32_t block = 0;
    if (memory()) block = memory()->SystemHeapAlloc(4, 32, 1);
    if (block != 0) guest::store_be<uint32_t>(base, block, argument);  // the guest's bytes, unchanged

    OutputStream* playing = stream.get();
    // qel-fix: the handle is in the client object before the slot has
    // credits: the worker may run the callback at once, and its frames
    // come through this handle (written after, they were dropped and the
    // client's credits spent for good).
    guest::StoreSharedWord(base, object + kClientHandle, kHandleBase + slot);
    {
        std::lock_guard lock(shared_->lock);
        Client& client = shared_->clients[slot];
        client = Client{};
        client.in_use = true;
        client.callback = callback;
        client.argument_block = block;
        client.credits = max_queued_;
        client.stream = std::move(stream);
        client.channels = channels;
        // qel-fix: the record owns the stream now, and an unregistration
        // (a shutdown's) may take and close it at once; it waits until the
        // stream below is resumed, which would otherwise be a closed one.
        client.resuming = true;
    }
    Log(LogLevel::kInfo, "native audio: client {} registered: callback {:08X}, argument {:08X}", slot, callback,
        argument);
    playing->Resume();
    {
        std::lock_guard lock(shared_->lock);
        shared_->clients[slot].resuming = false;
    }
    shared_->resumed.notify_all();
    shared_->wake.notify_all();
}

void QelAudioSystem::Unregister(uint32_t handle) {
    if (!IsClientHandle(handle)) {
        Log(LogLevel::kError, "native audio: unregistering unknown driver handle {:08X}", handle);
        return;
    }
    const int slot = static_cast<int>(handle & 0xFFFFu);
    std::unique_ptr<OutputStream> stream;
    uint32_t block;
    {
        std::unique_lock lock(shared_->lock);
        Client& client = shared_->clients[slot];
        shared_->resumed.wait(lock, [&client] { return !client.resuming; });
        stream = std::move(client.stream);
        block = std::exchange(client.argument_block, 0u);
        if (block != 0 && block == shared_->block_in_callback) {
            shared_->free_after_callback = block;  // the worker frees it after the callback
            block = 0;
        }
    }
    stream.reset();  // waits until the stream's thread is out of the callbacks
    {
        std::lock_guard lock(shared_->lock);
        Client& client = shared_->clients[slot];
        Log(LogLevel::kInfo, "native audio: client {} unregistered ({} frames played, {} silence fills, {} dropped)",
            slot, client.frames_played, client.silence_fills, client.dropped);
        // qel-fix: a registration that took the slot while its old stream
        // was closing owns it now; its record stays (resetting it would
        // close its stream under the lock, or free a slot still opening).
        if (!client.stream && !client.opening) client = Client{};
    }
    if (block != 0 && memory()) memory()->SystemHeapFree(block, nullptr);
}

void QelAudioSystem::SubmitFrame(PPCContext& ctx, uint8_t* base) {
    const uint32_t object = static_cast<uint32_t>(ctx.r3);
    const uint32_t frame = static_cast<uint32_t>(ctx.r4);
    // The frame's three words through the guest's own reader, on a stack
    // frame of the guest's size.
    const uint64_t caller_stack = ctx.r1;
    ctx.r1 = caller_stack - kSubmitStackFrame;
    const uint32_t stack = static_cast<uint32_t>(ctx.r1);
    guest::store_be<uint32_t>(base, stack, static_cast<uint32_t>(caller_stack));
    ctx.r3 = frame;
    ctx.r4 = stack + kFrameInfoRecord;
    sub_8245F718(ctx, base);  // the frame accessor
    if (static_cast<int32_t>(ctx.r3) < 0) {
        ctx.r1 = caller_stack;
        return;
    }
    const uint32_t handle = guest::LoadSharedWord(base, object + kClientHandle);
    const uint32_t samples = guest::load_be<uint32_t>(base, stack + kFrameInfoSamples);
    ctx.r3 = 0;
    ctx.r1 = caller_stack;
    if (!IsClientHandle(handle)) {
        Log(LogLevel::kError, "native audio: frame for unknown driver handle {:08X}", handle);
        return;
    }
    std::lock_guard lock(shared_->lock);
    Client& client = shared_->clients[handle & 0xFFFFu];
    if (!client.in_use) return;
    std::unique_ptr<Frame> buffer;
    if (!client.spares.empty()) {
        buffer = std::move(client.spares.back());
        client.spares.pop_back();
    } else {
        buffer = std::make_unique<Frame>();
    }
    CopyGuestFrame(base, samples, buffer->data());
    client.frames.push_back(std::move(buffer));
    // qel-fix: a callback that submits more than one frame per run would
    // lengthen the queue (and the delay) without end; the oldest frames
    // beyond max_queued are dropped and counted.
    while (client.frames.size() > static_cast<size_t>(max_queued_)) {
        client.spares.push_back(client.frames.pop_front());
        ++client.dropped;
    }
}

void QelAudioSystem::Destroy(PPCContext& ctx, uint8_t* base) {
    const uint32_t object = static_cast<uint32_t>(ctx.r3);
    const uint32_t handle = guest::LoadSharedWord(base, object + kClientHandle);
    if ((handle >> 16) == (kHandleBase >> 16)) {
        Unregister(handle);
        guest::StoreSharedWord(base, object + kClientHandle, 0);
    }
}

bool QelAudioSystem::ProduceFrame(Client& client, float* out) {
    std::array<float, kFrameSamples * 2> movie{};
    movies::MixAudioSource(movie.data(), kFrameSamples);
    const bool mute = FLAGS_audio_mute_storage_().get();
    const int out_floats = client.channels * kFrameSamples;
    const auto convert = [&](const uint32_t* bytes) {
        const auto* planes = reinterpret_cast<const float*>(bytes);
        if (mute) {
            std::fill_n(out, out_floats, 0.0f);
        } else if (client.channels == kRequestedChannels) {
            audio::ToInterleaved51(planes, kFrameSamples, out, movie.data());
        } else {
            audio::ToInterleavedStereo(planes, kFrameSamples, out, movie.data());
        }
    };
    if (!client.frames.empty()) {
        std::unique_ptr<Frame> frame = client.frames.pop_front();
        convert(frame->data());
        client.spares.push_back(std::move(frame));
        ++client.credits;
        ++client.frames_played;
        return true;
    }
    convert(kZeroFrame.data());
    ++client.silence_fills;
    return false;
}

void QelAudioSystem::Statistics(int slot, Client& client) {
    const auto now = outputs_.clock();
    if (client.report_time == std::chrono::steady_clock::time_point{}) {
        client.report_time = now;
        return;
    }
    const auto elapsed = now - client.report_time;
    if (elapsed < kReportPeriod) return;
    Log(LogLevel::kInfo, "native audio: client {}: {} frames played, {} silence fills in {:.1f} s; {} queued, {} dropped",
        slot, client.frames_played - client.frames_played_at_report,
        client.silence_fills - client.silence_fills_at_report,
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1e9,
        client.frames.size(), client.dropped - client.dropped_at_report);
    client.frames_played_at_report = client.frames_played;
    client.silence_fills_at_report = client.silence_fills;
    client.dropped_at_report = client.dropped;
    client.report_time = now;
}

void QelAudioSystem::StreamCallback(void* userdata, FrameSink* sink, int additional, int) {
    QelAudioSystem* system = Active();
    if (!system) return;
    system->Put(static_cast<int>(reinterpret_cast<intptr_t>(userdata)), sink, additional);
}

void QelAudioSystem::FillCallback(void* userdata, uint8_t* out, int bytes) {
    QelAudioSystem* system = Active();
    if (!system) {
        std::memset(out, 0, static_cast<size_t>(std::max(bytes, 0)));
        return;
    }
    system->Fill(static_cast<int>(reinterpret_cast<intptr_t>(userdata)), out, bytes);
}

void QelAudioSystem::Put(int slot, FrameSink* sink, int additional) {
    if (slot < 0 || slot >= kClientSlots) return;
    bool played = false;
    {
        std::lock_guard lock(shared_->lock);
        Client& client = shared_->clients[slot];
        const int frame_bytes = client.channels * kFrameBytesPerChannel;
        std::array<float, kFrameSamples * 6> out;
        while (additional > 0) {
            played |= ProduceFrame(client, out.data());
            if (!sink->Put(out.data(), frame_bytes)) {
                Log(LogLevel::kError, "native audio: SDL_PutAudioStreamData failed: {}", sink->Error());
                break;
            }
            additional -= frame_bytes;
        }
        Statistics(slot, client);
    }
    if (played) shared_->wake.notify_one();
}

void QelAudioSystem::Fill(int slot, uint8_t* out, int bytes) {
    if (slot < 0 || slot >= kClientSlots) {
        std::memset(out, 0, static_cast<size_t>(std::max(bytes, 0)));
        return;
    }
    bool played = false;
    {
        std::lock_guard lock(shared_->lock);
        Client& client = shared_->clients[slot];
        int written = 0;
        const int from_carry = std::min(bytes, client.carry_bytes);
        if (from_carry > 0) {
            std::memcpy(out, reinterpret_cast<const uint8_t*>(client.carry.data()) + client.carry_first, from_carry);
            client.carry_first += from_carry;
            client.carry_bytes -= from_carry;
            written = from_carry;
        }
        const int frame_bytes = client.channels * kFrameBytesPerChannel;
        std::array<float, kFrameSamples * 6> frame;
        while (written < bytes) {
            played |= ProduceFrame(client, frame.data());
            const int taken = std::min(bytes - written, frame_bytes);
            std::memcpy(out + written, frame.data(), taken);
            written += taken;
            if (taken < frame_bytes) {
                std::memcpy(client.carry.data(), reinterpret_cast<const uint8_t*>(frame.data()) + taken,
                            frame_bytes - taken);
                client.carry_first = 0;
                client.carry_bytes = frame_bytes - taken;
            }
        }
        Statistics(slot, client);
    }
    if (played) shared_->wake.notify_one();
}

}  // namespace native_audio
