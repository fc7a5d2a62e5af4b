#include "native_audio/xma_decoder.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "native_audio/downmix.h"
#include "native_audio/xma_walk.h"

namespace native_audio {
namespace {

using base::Log;
using base::LogLevel;

// A sample position f frames and `subframes` subframes in, less the 64
// samples the decoder's overlap leads by; 0 when that is negative.
uint32_t SamplePosition(uint32_t frame, uint32_t subframes) {
    const int64_t position = int64_t{frame} * kXmaFrameSamples + int64_t{subframes} * kXmaSubframeSamples - 64;
    return position < 0 ? 0u : static_cast<uint32_t>(position);
}

}  // namespace

int16_t XmaSampleToPcm(float value) {
    // qel-fix: a NaN has no integer value (its conversion is undefined);
    // it becomes silence.
    if (std::isnan(value)) return 0;
    const float scaled = audio::ClampUnit(value) * 32767.0f;
    // Ties to even whatever the thread's rounding mode: the scaled value
    // and its floor differ by an exact float.
    const float floor = std::floor(scaled);
    const float part = scaled - floor;
    int32_t rounded = static_cast<int32_t>(floor);
    if (part > 0.5f || (part == 0.5f && (rounded & 1) != 0)) ++rounded;
    return static_cast<int16_t>(rounded);
}

bool XmaDecoder::Open(const uint8_t* data_in, uint32_t size_in, uint32_t channels_in, uint32_t sample_rate,
                      uint8_t* output_in) {
    Close();
    if (channels_in != 1 && channels_in != 2) return false;
    std::unique_ptr<XmaCodec> codec = MakeXmaCodec();
    if (!codec || !codec->Open(channels_in, sample_rate)) return false;
    codec_ = std::move(codec);
    data = data_in;
    size = size_in / kXmaPacketBytes * kXmaPacketBytes;
    channels = channels_in;
    output = output_in;
    total_samples = end_sample = CountXmaSamples(data_in, size_in);
    refusal_logged_ = false;
    return true;
}

void XmaDecoder::Close() {
    codec_.reset();
    data = nullptr;
    size = 0;
    output = nullptr;
    total_samples = read_offset = 0;
    ended = false;
    decoded = end_sample = play = 0;
    loop_start = loop_end = loop_count = 0;
}

void XmaDecoder::DecodeAhead(uint32_t count) {
    if (data == nullptr || ended) return;
    const uint32_t target = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{play} + count, total_samples));
    // qel-fix: a sound whose buffer is full (all of total_samples decoded
    // while packets remain, or no samples at all) drains then and ends;
    // decoding only while short of the target, it never ended, and its
    // stream never finished.
    while (!ended && (decoded < target || decoded >= total_samples)) {
        if (decoded >= total_samples || uint64_t{read_offset} + kXmaPacketBytes > size) {
            codec_->Drain();
            ended = true;
        } else {
            const uint8_t* packet = data + read_offset;
            std::string error;
            // qel-fix: a packet the codec refuses is skipped; decoding goes
            // on with the next.
            if (!codec_->Send(packet, &error) && !refusal_logged_) {
                Log(LogLevel::kError, "xma: the decoder refused the packet at byte {} ({}); such packets are skipped",
                    read_offset, error);
                refusal_logged_ = true;
            }
            // qel-fix: the stream's next packet lies after the packets its
            // skip count gives to other streams, which the codec would
            // otherwise decode into this sound.
            const uint32_t skip = packet[3];
            const uint64_t next = uint64_t{read_offset} + uint64_t{kXmaPacketBytes} * (skip + 1u);
            read_offset = static_cast<uint32_t>(std::min<uint64_t>(next, size));
        }
        ReceiveFrames();
    }
    if (ended) end_sample = decoded;
}

void XmaDecoder::ReceiveFrames() {
    XmaCodecFrame frame;
    while (codec_->Receive(&frame)) {
        // qel-fix: only planar float frames of the stream's channels are
        // read as such; another layout would be read out of its planes.
        if (!frame.planar_float || frame.channels != channels) {
            Log(LogLevel::kError, "xma: dropped a decoded frame of {} samples ({} channels, not planar float of {})",
                frame.samples, frame.channels, channels);
            continue;
        }
        const uint32_t n = std::min(frame.samples, total_samples - decoded);
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t c = 0; c < channels; ++c) {
                const uint16_t pcm = static_cast<uint16_t>(XmaSampleToPcm(frame.planes[c][i]));
                uint8_t* at = output + (size_t{decoded + i} * channels + c) * 2;
                at[0] = static_cast<uint8_t>(pcm >> 8);
                at[1] = static_cast<uint8_t>(pcm);
            }
        }
        decoded += n;
    }
}

void XmaDecoder::SeekToBit(uint32_t bit, uint32_t subframe) {
    uint32_t frame = 0;
    if (!FindXmaFrameAtBit(data, size, 0, bit, &frame)) frame = 0;
    play = SamplePosition(frame, subframe);
}

void XmaDecoder::SetLoop(uint32_t start_bit, uint32_t end_bit, uint32_t start_subframe, uint32_t end_subframe,
                         uint32_t count) {
    uint32_t start_frame = 0, end_frame = 0;
    const bool found = FindXmaFrameAtBit(data, size, 0, start_bit, &start_frame) &&
                       FindXmaFrameAtBit(data, size, 0, end_bit, &end_frame);
    if (!found || count == 0) {
        loop_count = 0;
        return;
    }
    loop_start = SamplePosition(start_frame, start_subframe);
    loop_end = SamplePosition(end_frame, end_subframe + 1);
    loop_count = loop_end > loop_start ? count : 0;
}

uint32_t XmaDecoder::ReadableLimit() const {
    uint32_t limit = end_sample;
    if (loop_count != 0 && end_sample >= loop_end) limit = loop_end;
    return std::min(limit, decoded);
}

uint32_t XmaDecoder::Available(uint32_t maximum) const {
    const uint32_t limit = ReadableLimit();
    return std::min(limit > play ? limit - play : 0u, maximum);
}

uint32_t XmaDecoder::AvailableWithLoop(uint32_t maximum) const {
    uint64_t readable = Available(maximum);
    if (loop_count != 0 && play + readable >= loop_end && loop_start < decoded)
        readable += std::min(loop_end, decoded) - loop_start;
    return static_cast<uint32_t>(std::min<uint64_t>(readable, maximum));
}

uint32_t XmaDecoder::Consume(uint32_t count) {
    const uint32_t taken = Available(count);
    play += taken;
    if (loop_count != 0 && play >= loop_end) {
        play = loop_start;
        if (loop_count != kEndless) --loop_count;
    }
    return taken;
}

bool XmaDecoder::IsActive() const {
    if (data == nullptr) return false;
    if (loop_count != 0 || !ended) return true;
    return play < end_sample;
}

}  // namespace native_audio
