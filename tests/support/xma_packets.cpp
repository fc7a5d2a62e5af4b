/*
 * Builds the stream in one buffer: packet positions first, then pattern bytes over everything,
 * then length fields and headers on top. That order matters, since the fill would overwrite fields
 * written earlier. Frames are placed by payload bit number, which leaves out headers and skipped
 * packets.
 */
#include "support/xma_packets.h"

#include <algorithm>

namespace test_support::xma {
namespace {

// A small generator of the pattern bytes (xorshift).
struct Pattern {
    // Must not start at 0, because the shifts and xors would then yield only zeros.
    uint32_t state;
    uint8_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<uint8_t>(state >> 24);
    }
};

// Bit 0 is the top bit of byte 0. Zero bits are cleared explicitly because the buffer already
// holds pattern bytes. Writing 5 in 3 bits at bit 6 sets bit 6, clears bit 7 and sets the top bit
// of byte 1.
void WriteBits(std::vector<uint8_t>& bytes, uint64_t bit, uint32_t count, uint32_t value) {
    for (uint32_t k = 0; k < count; ++k) {
        const uint64_t at = bit + k;
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (at % 8));
        if ((value >> (count - 1 - k)) & 1u) {
            bytes[at / 8] |= mask;
        } else {
            bytes[at / 8] &= static_cast<uint8_t>(~mask);
        }
    }
}

}  // namespace

void WriteHeader(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t frames, uint32_t first_bit_field,
                 uint32_t skip) {
    // The frame count has the top 6 bits, so 63 is the most it holds. Frames 2, first bit 100 and
    // skip 1 give 0x08032001.
    const uint32_t word = (frames << 26) | ((first_bit_field & 0x7FFFu) << 11) | (skip & 0xFFu);
    for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<uint8_t>(word >> (24 - 8 * k));
}

// Writes 15 adjacent bits and, unlike Build, does not step over a packet header in between.
void WriteLength(std::vector<uint8_t>& bytes, uint64_t bit, uint32_t length) { WriteBits(bytes, bit, 15, length); }

uint32_t ReadHeader(const std::vector<uint8_t>& bytes, uint32_t offset) {
    return (uint32_t{bytes[offset]} << 24) | (uint32_t{bytes[offset + 1]} << 16) | (uint32_t{bytes[offset + 2]} << 8) |
           bytes[offset + 3];
}

Data Build(const Layout& layout) {
    uint64_t payload_bits = 0;
    for (uint32_t bits : layout.frame_bits) payload_bits += bits;
    // Rounds up to whole payloads of 16,352 bits: 20,000 bits of frames need 2 packets, even if
    // fewer were asked for.
    const uint32_t own = std::max<uint32_t>(layout.packets, static_cast<uint32_t>((payload_bits + kPayloadBits - 1) /
                                                                                  kPayloadBits));
    Data data;
    Pattern pattern{layout.seed * 2654435761u + 1u};
    uint32_t offset = 0;
    for (uint32_t p = 0; p < own; ++p) {
        const uint32_t skip = p < layout.skips.size() ? layout.skips[p] : 0u;
        data.packet_offset.push_back(offset);
        offset += kPacketBytes * (skip + 1);
    }
    data.bytes.resize(size_t{offset} + layout.tail_bytes);
    for (uint8_t& byte : data.bytes) byte = pattern.Next();

    // Payload bit q of the stream lies in own packet q / kPayloadBits.
    const auto data_bit = [&](uint64_t q) {
        // Bit 16,352 is the first payload bit of own packet 1, so it maps to 32 bits past that
        // packet's start.
        return uint64_t{data.packet_offset[q / kPayloadBits]} * 8 + 32 + q % kPayloadBits;
    };
    data.packet_frames.assign(own, 0);
    std::vector<int64_t> first_field(own, -1);
    uint64_t q = 0;
    for (uint32_t bits : layout.frame_bits) {
        const uint32_t p = static_cast<uint32_t>(q / kPayloadBits);
        data.frame_bit.push_back(data_bit(q));
        ++data.packet_frames[p];
        // Only the first frame to begin here sets the position. The unset mark is -1 because 0 is
        // a valid position.
        if (first_field[p] < 0) first_field[p] = static_cast<int64_t>(q % kPayloadBits);
        // The length field, split over a packet boundary as its bits fall.
        for (uint32_t k = 0; k < 15; ++k) WriteBits(data.bytes, data_bit(q + k), 1, (bits >> (14 - k)) & 1u);
        q += bits;
    }
    for (uint32_t p = 0; p < own; ++p) {
        const uint32_t skip = p < layout.skips.size() ? layout.skips[p] : 0u;
        // Headers come last, since their counts are known only after all frames are placed. A
        // packet that frames merely run through gets 0 for both.
        WriteHeader(data.bytes, data.packet_offset[p], data.packet_frames[p],
                    first_field[p] < 0 ? 0u : static_cast<uint32_t>(first_field[p]), skip);
    }
    return data;
}

}  // namespace test_support::xma
