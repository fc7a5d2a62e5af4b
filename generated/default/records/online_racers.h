// The online layer's globals the racers' code reads and writes: this
// machine's and its pads' identities, the pad word, the seat byte, the peers,
// and the last racer state received from a peer (left by the type-12 receive
// handler). Also the racer-state record that the type-12 message carries and
// that the racers' driving module keeps in its history.
#pragma once

#include <cstdint>

namespace online_racers {

// Identities and pads.
inline constexpr uint32_t kIdentity = 0x826C7670u;      // 8 bytes: this machine
inline constexpr uint32_t kPadIdentities = 0x826C7700u;  // 8 bytes per pad k at + 8k
inline constexpr uint32_t kPadWord = 0x826C7954u;       // bits 0..3: the signed-in pads
inline constexpr uint32_t kPadCount = 4;
// The session.
inline constexpr uint32_t kSeatByte = 0x826C6B0Cu;      // 0, 1 or 0xFF
inline constexpr uint8_t kNoSeat = 0xFF;
inline constexpr uint32_t kPeerSocketSwitch = 0x826C7824u;  // 0: one peer at kPeerAddress
inline constexpr uint32_t kPeerAddress = 0x826C7320u;   // IPv4, u32
inline constexpr uint32_t kPeerListBegin = 0x826C730Cu;
inline constexpr uint32_t kPeerListEnd = 0x826C7310u;
inline constexpr uint32_t kPeerSize = 384;
inline constexpr uint32_t kPeerAddressOffset = 8;
// The leaderboard request object, 0 while there is none. The race's next
// mode and the car models' entry draws test it.
inline constexpr uint32_t kLeaderboardRequest = 0x82816E3Cu;
// The last received racer state.
inline constexpr uint32_t kReceivedTime = 0x826C609Cu;  // s32 ms, -1 = none
inline constexpr uint32_t kReceivedInput = 0x826C62CCu;  // 20 bytes
inline constexpr uint32_t kReceivedRules = 0x826C659Cu;  // u32
inline constexpr uint32_t kReceivedOrientation = 0x826C62B4u;  // 4 f32
inline constexpr uint32_t kReceivedPosition = 0x826C61A4u;  // 3 f32

// The racer-state record (72 bytes): a type-12 message's body and a history
// slot of the racers' driving module.
namespace state {
inline constexpr uint32_t kSize = 72;
inline constexpr uint32_t kSender = 0;        // 8 bytes
inline constexpr uint32_t kPlayer = 8;        // 8 bytes
inline constexpr uint32_t kTime = 16;         // s32 ms, -1 = an empty slot
inline constexpr uint32_t kInput = 20;        // CarInput, 20 bytes
inline constexpr uint32_t kRules = 40;        // the racer's race rules word
inline constexpr uint32_t kOrientation = 44;  // 4 f32: body +80
inline constexpr uint32_t kPosition = 60;     // 3 f32: body +208
inline constexpr uint32_t kNoTime = 0xFFFFFFFFu;
}  // namespace state

// The type-12 message as OnlineNet::SendTo takes it: u16 length, u8 type,
// the record; one 75-byte datagram.
namespace message {
inline constexpr uint32_t kLength = 0;  // u16, 73: filled by SendTo
inline constexpr uint32_t kType = 2;    // u8
inline constexpr uint32_t kBody = 3;
inline constexpr uint8_t kRacerState = 12;
inline constexpr uint32_t kDatagramSize = 75;
}  // namespace message

static_assert(kPadIdentities == kIdentity + 144);
static_assert(message::kBody + state::kSize == message::kDatagramSize);

}  // namespace online_racers
