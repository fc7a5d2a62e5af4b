// Where the native audio system's frames go: one output stream per render
// client, opened on a device (SDL's default playback device) or, when the
// machine has none, on the silent output. An open stream pulls its client's
// frames on a thread of its own through QelAudioSystem::StreamCallback (whole
// frames put to a FrameSink) or QelAudioSystem::FillCallback (exactly the
// bytes asked for).
#pragma once

#include <memory>
#include <string>

namespace native_audio {

inline constexpr int kOutputRate = 48000;         // Hz, every stream
inline constexpr int kFrameSamples = 256;         // samples per channel in a frame
inline constexpr int kRequestedChannels = 6;      // 5.1: FL, FR, C, LFE, SL, SR
inline constexpr int kStereoChannels = 2;
inline constexpr int kFrameBytesPerChannel = kFrameSamples * 4;  // 32-bit float samples

// What the device said of itself when the stream was opened.
struct DeviceFormat {
    int channels = kRequestedChannels;
    int rate = kOutputRate;
    std::string name;  // empty when the device gave none
};

// Takes whole output frames (interleaved host floats) from the stream callback.
class FrameSink {
public:
    virtual bool Put(const void* data, int bytes) = 0;
    virtual std::string Error() const = 0;  // why the last Put failed

protected:
    ~FrameSink() = default;
};

// One client's open stream; destroying it closes it (and waits until its
// thread is out of the system's callbacks). Never destroyed under the
// system's lock.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual const DeviceFormat& device() const = 0;
    virtual int channels() const = 0;  // submitted: 6, or 2 on a device of two channels or fewer
    virtual void Resume() = 0;         // opened paused; pulls from now on
};

class Output {
public:
    virtual ~Output() = default;
    // Opens a stream for the slot (userdata of the callbacks), asking for 6
    // channels; null after its own error line when it cannot.
    virtual std::unique_ptr<OutputStream> Open(int slot) = 0;
};

// The host's default playback device through SDL (SDL3, or SDL2 with one
// device per stream).
std::unique_ptr<Output> MakeDeviceOutput();
// No device: each stream is a host thread that asks for one frame every
// 256/48,000 s on a steady clock, so that the title is paced as with a device.
std::unique_ptr<Output> MakeSilentOutput();

}  // namespace native_audio
