// The seam between the XMA decoder and the codec library that decodes the
// packets: open for 1 or 2 channels at a rate, send one 2048-byte packet,
// drain, and take the decoded frames one by one. The program's codec is
// FFmpeg's xma2 decoder (xma_ffmpeg_codec.cpp); tests put scripted ones in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace native_audio {

// A decoded frame as the codec hands it over; its planes stay valid until
// the next call of the codec.
struct XmaCodecFrame {
    bool planar_float = false;  // one plane of host floats per channel
    uint32_t channels = 0;
    uint32_t samples = 0;                  // per channel
    const float* planes[2] = {nullptr, nullptr};  // for planar float frames of 1 or 2 channels
};

class XmaCodec {
public:
    virtual ~XmaCodec() = default;
    // False when the codec cannot decode that many channels at that rate.
    virtual bool Open(uint32_t channels, uint32_t sample_rate) = 0;
    // One whole packet of 2048 bytes; false (with the codec's reason in
    // *error) when the codec refuses it.
    virtual bool Send(const uint8_t* packet, std::string* error) = 0;
    // No more packets come: the codec gives out what it holds.
    virtual void Drain() = 0;
    // The next decoded frame, or false when the codec has none now.
    virtual bool Receive(XmaCodecFrame* frame) = 0;
};

using XmaCodecFactory = std::unique_ptr<XmaCodec> (*)();

// The program's codec.
std::unique_ptr<XmaCodec> MakeFfmpegXmaCodec();

// The codec every decoder opened from now on makes; answers the one before.
// The program's is MakeFfmpegXmaCodec.
XmaCodecFactory SetXmaCodecFactory(XmaCodecFactory factory);
std::unique_ptr<XmaCodec> MakeXmaCodec();

}  // namespace native_audio
