// One playing XMA sound: its codec, the data it reads, the 16-bit PCM it
// writes (big-endian, channels interleaved: sample n of channel c at index
// n * channels + c) and the positions the title reads by. The whole sound
// decodes once into one buffer of total_samples samples per channel, only
// as far ahead of `play` as DecodeAhead is asked; a loop replays decoded
// samples.
#pragma once

#include <cstdint>
#include <memory>

#include "native_audio/xma_codec.h"

namespace native_audio {

// A decoded float as a 16-bit sample: clamped to [-1, 1], times 32,767 in
// single precision, rounded to nearest with ties to even.
int16_t XmaSampleToPcm(float value);

class XmaDecoder {
public:
    static constexpr uint32_t kEndless = 255;

    // False (and closed) for a channel count other than 1 or 2 or a codec
    // that does not open. `size` is rounded down to whole packets.
    bool Open(const uint8_t* data, uint32_t size, uint32_t channels, uint32_t sample_rate, uint8_t* output);
    void Close();
    // Decodes until `count` samples past `play` (at most the whole sound)
    // are in the output, or the data ends.
    void DecodeAhead(uint32_t count);
    void ReceiveFrames();
    // Plays from the frame at the bit offset, `subframe` 128-sample steps in.
    void SeekToBit(uint32_t bit, uint32_t subframe);
    void SetLoop(uint32_t start_bit, uint32_t end_bit, uint32_t start_subframe, uint32_t end_subframe, uint32_t count);
    // Samples readable at `play` before the end or the loop's end.
    uint32_t Available(uint32_t maximum) const;
    // The same with the loop's start wrapped on.
    uint32_t AvailableWithLoop(uint32_t maximum) const;
    uint32_t Consume(uint32_t count);
    bool IsActive() const;

    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t channels = 0;
    uint8_t* output = nullptr;
    uint32_t total_samples = 0;
    uint32_t read_offset = 0;
    bool ended = false;
    uint32_t decoded = 0;
    uint32_t end_sample = 0;
    uint32_t play = 0;
    uint32_t loop_start = 0, loop_end = 0;
    uint32_t loop_count = 0;

private:
    uint32_t ReadableLimit() const;

    std::unique_ptr<XmaCodec> codec_;
    bool refusal_logged_ = false;
};

}  // namespace native_audio
