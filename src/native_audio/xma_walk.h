// The walk over XMA data: 2048-byte packets, each opened by a big-endian
// header word (bits 31-26 the frames that begin in it, 25-11 the first
// one's bit position after the header, 7-0 the packets to skip before the
// stream's next one), and frames that begin with their own 15-bit length in
// bits. A frame decodes to 512 samples per channel.
//
// Every function reads only the `size` bytes at `data`, whatever the headers
// and lengths claim.
#pragma once

#include <cstdint>

namespace native_audio {

inline constexpr uint32_t kXmaPacketBytes = 2048;
inline constexpr uint32_t kXmaPacketBits = kXmaPacketBytes * 8;
inline constexpr uint32_t kXmaFrameSamples = 512;
inline constexpr uint32_t kXmaSubframeSamples = 128;

// The frames of the whole packets of the data.
uint32_t CountXmaFrames(const uint8_t* data, uint32_t size);
// Those frames' samples per channel.
uint32_t CountXmaSamples(const uint8_t* data, uint32_t size);
// The bit offset (from the data's start) of the frame that holds `sample`,
// walking from packet `first_packet`; 0 when the walk finds none.
uint32_t FindXmaFrameBitOffset(const uint8_t* data, uint32_t size, uint32_t first_packet, uint32_t sample);
// Whether a frame begins exactly at bit offset `bit`; its index over the
// whole walk goes to *index.
bool FindXmaFrameAtBit(const uint8_t* data, uint32_t size, uint32_t first_packet, uint32_t bit, uint32_t* index);

}  // namespace native_audio
