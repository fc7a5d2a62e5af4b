// The default playback device through SDL: SDL3 binds one audio stream per
// client to the device; SDL2 binds none, so each client opens a device of its
// own, filled through the system's exact-size callback.
#include <cstdint>
#include <memory>
#include <string>

#include "base/log.h"
#include "native_audio/audio_system.h"
#include "native_audio/output.h"

#if defined(QEL_HAVE_SDL3)
#include <SDL3/SDL.h>
#else
#include <SDL2/SDL.h>
#endif

namespace native_audio {
namespace {

using base::Log;
using base::LogLevel;

// The slot number itself travels in the pointer, so there is nothing to allocate, free or
// dereference.
void* SlotData(int slot) { return reinterpret_cast<void*>(static_cast<intptr_t>(slot)); }

#if defined(QEL_HAVE_SDL3)

// Borrows the stream for the length of one Pull and does not own it. SDL keeps its error text per
// thread, so Error belongs on the thread of the failed Put, before another SDL call replaces the
// text.
class StreamSink final : public FrameSink {
public:
    explicit StreamSink(SDL_AudioStream* stream) : stream_(stream) {}
    bool Put(const void* data, int bytes) override { return SDL_PutAudioStreamData(stream_, data, bytes); }
    std::string Error() const override { return SDL_GetError(); }

private:
    SDL_AudioStream* stream_;
};

// SDL3 calls this when the stream wants data; the sink can live on the stack because
// StreamCallback gets it for this call alone.
void SDLCALL Pull(void* userdata, SDL_AudioStream* stream, int additional, int total) {
    StreamSink sink(stream);
    QelAudioSystem::StreamCallback(userdata, &sink, additional, total);
}

// Owns the stream and one count of SDL's audio subsystem, taken in Open. The destructor returns
// them in reverse order, so the subsystem is still up while the stream closes.
class DeviceStream final : public OutputStream {
public:
    DeviceStream(SDL_AudioStream* stream, DeviceFormat device, int channels)
        : stream_(stream), device_(std::move(device)), channels_(channels) {}
    ~DeviceStream() override {
        SDL_DestroyAudioStream(stream_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const DeviceFormat& device() const override { return device_; }
    int channels() const override { return channels_; }
    // SDL_OpenAudioDeviceStream leaves its device paused, so the device is what has to be resumed.
    void Resume() override { SDL_ResumeAudioDevice(SDL_GetAudioStreamDevice(stream_)); }

private:
    SDL_AudioStream* stream_;
    DeviceFormat device_;
    int channels_;
};

class DeviceOutput final : public Output {
public:
    std::unique_ptr<OutputStream> Open(int slot) override {
        // SDL counts these initialisations, so each open stream holds its own and closing one
        // client leaves the others playing. SDL3 answers true on success.
        if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
            Log(LogLevel::kError, "native audio: SDL_InitSubSystem(SDL_INIT_AUDIO) failed: {}", SDL_GetError());
            return nullptr;
        }
        SDL_AudioSpec spec{SDL_AUDIO_F32, kRequestedChannels, kOutputRate};
        SDL_AudioStream* stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, Pull, SlotData(slot));
        DeviceFormat device;
        if (stream) {
            const SDL_AudioDeviceID id = SDL_GetAudioStreamDevice(stream);
            SDL_AudioSpec found{};
            int sample_frames = 0;
            // If SDL cannot tell the format, the defaults of 6 channels and 48,000 Hz stay, and
            // the six-channel stream is kept.
            if (SDL_GetAudioDeviceFormat(id, &found, &sample_frames)) {
                device.channels = found.channels;
                device.rate = found.freq;
            }
            if (const char* name = SDL_GetAudioDeviceName(id)) device.name = name;
            // The spec describes what the client puts in, and SDL converts from it to the device.
            // A stereo device reports 2, so the stream is reopened at 2 and our own downmix is
            // used; a device of 8 keeps the stream of 6. The first stream was never resumed, so no
            // frame is lost with it.
            if (device.channels <= kStereoChannels) {
                SDL_DestroyAudioStream(stream);
                spec.channels = kStereoChannels;
                stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, Pull, SlotData(slot));
            }
        }
        // Reached when either open failed. No DeviceStream exists to return the subsystem count,
        // so it is returned here, after the error text is read.
        if (!stream) {
            Log(LogLevel::kError, "native audio: SDL_OpenAudioDeviceStream failed: {}", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::make_unique<DeviceStream>(stream, std::move(device), spec.channels);
    }
};

#else  // SDL2

// SDL2 hands over a buffer of fixed size that must be filled whole, hence the exact-size callback.
void SDLCALL Fill(void* userdata, Uint8* out, int bytes) { QelAudioSystem::FillCallback(userdata, out, bytes); }

class DeviceStream final : public OutputStream {
public:
    DeviceStream(SDL_AudioDeviceID id, DeviceFormat device, int channels)
        : id_(id), device_(std::move(device)), channels_(channels) {}
    ~DeviceStream() override {
        SDL_CloseAudioDevice(id_);  // waits for a callback that runs
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const DeviceFormat& device() const override { return device_; }
    int channels() const override { return channels_; }
    // SDL2 opens devices paused; a zero here starts the callbacks.
    void Resume() override { SDL_PauseAudioDevice(id_, 0); }

private:
    SDL_AudioDeviceID id_;
    DeviceFormat device_;
    int channels_;
};

class DeviceOutput final : public Output {
public:
    std::unique_ptr<OutputStream> Open(int slot) override {
        // SDL2 answers 0 on success, the reverse of SDL3's true.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log(LogLevel::kError, "native audio: SDL_InitSubSystem(SDL_INIT_AUDIO) failed: {}", SDL_GetError());
            return nullptr;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = kOutputRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = kRequestedChannels;
        // Counted per channel, so six channels of floats make a buffer of 256 * 6 * 4 = 6,144
        // bytes, one whole output frame.
        wanted.samples = kFrameSamples;
        wanted.callback = Fill;
        wanted.userdata = SlotData(slot);
        // The first open lets SDL change the channels, which tells the
        // device's own; the frames go out at 6 or, on two or fewer, at 2.
        SDL_AudioSpec obtained{};
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        DeviceFormat device;
        if (id != 0) {
            device.channels = obtained.channels;
            const int submitted = device.channels <= kStereoChannels ? kStereoChannels : kRequestedChannels;
            // A device of 8 channels is reopened at 6, and a mono one at 2. The second open allows
            // no changes, so SDL converts to the hardware itself, while device.channels keeps the
            // count that the first open reported.
            if (obtained.channels != submitted) {
                SDL_CloseAudioDevice(id);
                wanted.channels = static_cast<Uint8>(submitted);
                id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
            }
            char* name = nullptr;
            SDL_AudioSpec found{};
            // The opens do not let SDL change the rate, so obtained would just repeat 48,000; the
            // device's own rate has to be asked for here. On failure the defaults stay.
            if (SDL_GetDefaultAudioInfo(&name, &found, 0) == 0) {
                if (found.freq > 0) device.rate = found.freq;
                if (name) device.name = name;
            }
            // SDL allocated the name and device.name holds a copy; freeing null does nothing.
            SDL_free(name);
        }
        if (id == 0) {
            Log(LogLevel::kError, "native audio: SDL_OpenAudioDeviceStream failed: {}", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::make_unique<DeviceStream>(id, std::move(device), wanted.channels);
    }
};

#endif

}  // namespace

// Touches no SDL yet: the subsystem starts in Open, so a machine without audio shows up there as a
// null stream.
std::unique_ptr<Output> MakeDeviceOutput() { return std::make_unique<DeviceOutput>(); }

}  // namespace native_audio
