// XMA-like data for tests, laid out as the packet walk reads it: 2048-byte
// packets, each opened by its header word (frames that begin in it, the
// first one's bit position after the header, the skip count), and frames of
// chosen bit lengths that begin with their 15-bit length and run on through
// the packets' payloads (a packet's 32 header bits are not payload). The
// payload after each length field is a fixed pseudo-random pattern. No
// sound of the title is used, and the frames are not real compressed sound.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support::xma {

inline constexpr uint32_t kPacketBytes = 2048;
inline constexpr uint32_t kPayloadBits = kPacketBytes * 8 - 32;

struct Layout {
    std::vector<uint32_t> frame_bits;  // each frame's length in bits, 15 to 32,767
    // The skip count of the stream's own packet p (none given: 0); that many
    // packets of other streams (pattern bytes) follow it.
    std::vector<uint32_t> skips;
    uint32_t packets = 0;     // own packets at least (more when the frames need them)
    uint32_t tail_bytes = 0;  // a partial packet of pattern bytes after the last
    uint32_t seed = 1;        // of the payload and the other streams' bytes
};

struct Data {
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> frame_bit;       // each frame's bit offset from the data's start
    std::vector<uint32_t> packet_offset;   // each own packet's byte offset
    std::vector<uint32_t> packet_frames;   // the frames that begin in each own packet
};

Data Build(const Layout& layout);

// Writers for hand-made and damaged data.
void WriteHeader(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t frames, uint32_t first_bit_field,
                 uint32_t skip);
void WriteLength(std::vector<uint8_t>& bytes, uint64_t bit, uint32_t length);
uint32_t ReadHeader(const std::vector<uint8_t>& bytes, uint32_t offset);

}  // namespace test_support::xma
