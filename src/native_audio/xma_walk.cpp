#include "native_audio/xma_walk.h"

#include <algorithm>

namespace native_audio {
namespace {

struct PacketHeader {
    uint32_t frames;     // frames that begin in the packet
    uint32_t first_bit;  // the first one's bit position from the packet's start
    uint32_t skip;       // packets of other streams after this one
};

PacketHeader HeaderAt(const uint8_t* packet) {
    const uint32_t word = (uint32_t{packet[0]} << 24) | (uint32_t{packet[1]} << 16) | (uint32_t{packet[2]} << 8) |
                          uint32_t{packet[3]};
    return {word >> 26, ((word >> 11) & 0x7FFFu) + 32u, word & 0xFFu};
}

uint64_t NextPacket(uint64_t offset, const PacketHeader& header) {
    return offset + uint64_t{kXmaPacketBytes} * (header.skip + 1u);
}

// The packets the walk visits from `offset`: while one starts below the size
// and its header word lies inside the data.
// qel-fix: a header word cut by the data's end was read past it.
bool HeaderInside(uint64_t offset, uint32_t size) { return offset + 4 <= size; }

// A frame's 15-bit length at bit `bit` of the packet at `offset`. The field
// must lie inside both the data and the packet.
// qel-fix: frame lengths and first-frame positions that run past the packet
// or the data were read wherever they pointed; such a frame ends the walk.
bool FrameLength(const uint8_t* data, uint32_t size, uint64_t offset, uint64_t bit, uint32_t* length) {
    const uint64_t end_bit = std::min<uint64_t>(offset + kXmaPacketBytes, size) * 8;
    const uint64_t first = offset * 8 + bit;
    if (first + 15 > end_bit) return false;
    const uint64_t byte = first / 8;
    const uint32_t shift = static_cast<uint32_t>(first % 8);
    // Three bytes hold the field; the third may lie past the data when the
    // field ends inside the second.
    uint32_t window = (uint32_t{data[byte]} << 16) | (uint32_t{data[byte + 1]} << 8);
    if (byte + 2 < end_bit / 8) window |= data[byte + 2];
    *length = (window >> (9 - shift)) & 0x7FFFu;
    return true;
}

}  // namespace

uint32_t CountXmaFrames(const uint8_t* data, uint32_t size) {
    if (size < kXmaPacketBytes) return 0;
    uint32_t frames = 0;
    for (uint64_t offset = 0; offset + kXmaPacketBytes <= size;) {
        const PacketHeader header = HeaderAt(data + offset);
        frames += header.frames;
        offset = NextPacket(offset, header);
    }
    return frames;
}

uint32_t CountXmaSamples(const uint8_t* data, uint32_t size) { return CountXmaFrames(data, size) * kXmaFrameSamples; }

uint32_t FindXmaFrameBitOffset(const uint8_t* data, uint32_t size, uint32_t first_packet, uint32_t sample) {
    const uint32_t wanted = sample / kXmaFrameSamples;
    uint64_t before = 0;
    for (uint64_t offset = uint64_t{first_packet} * kXmaPacketBytes; offset < size && HeaderInside(offset, size);) {
        const PacketHeader header = HeaderAt(data + offset);
        if (wanted < before + header.frames) {
            uint64_t bit = header.first_bit;
            for (uint64_t k = before; k < wanted; ++k) {
                uint32_t length;
                if (!FrameLength(data, size, offset, bit, &length)) return 0;
                bit += length;
            }
            return static_cast<uint32_t>(offset * 8 + bit);
        }
        before += header.frames;
        offset = NextPacket(offset, header);
    }
    return 0;
}

bool FindXmaFrameAtBit(const uint8_t* data, uint32_t size, uint32_t first_packet, uint32_t bit, uint32_t* index) {
    uint64_t before = 0;
    for (uint64_t offset = uint64_t{first_packet} * kXmaPacketBytes; offset < size && HeaderInside(offset, size);) {
        const PacketHeader header = HeaderAt(data + offset);
        if (header.frames != 0 && offset * 8 + kXmaPacketBits > bit) {
            uint64_t position = header.first_bit;
            for (uint32_t k = 0; k < header.frames; ++k) {
                if (offset * 8 + position == bit) {
                    *index = static_cast<uint32_t>(before + k);
                    return true;
                }
                if (k + 1 == header.frames) break;
                uint32_t length;
                if (!FrameLength(data, size, offset, position, &length)) return false;
                position += length;
            }
        }
        before += header.frames;
        offset = NextPacket(offset, header);
    }
    return false;
}

}  // namespace native_audio
