// Animation track blocks for tests: a block described as tracks, channels and
// keys, written into a guest image in the layout the track sets read; mixed
// blocks built from a few choices (0, 1 or 64 tracks; channel counts -1, 0,
// 1 and 3; 1, 2 and 40 keys; flags 0, 2, 8 and 10; the start before, on or
// after the keys; plain, NaN or denormal words); and one shared table of
// blocks with the times worth sampling each at. Floats are held as their
// bits, so that NaN payloads and denormals reach the image exactly.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/guest_image.h"

namespace test_support::track_blocks {

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

struct KeyPlan {
    uint32_t time;
    uint32_t flags;
    uint32_t value;
    uint32_t in_tangent;
    uint32_t out_tangent;
};

struct ChannelPlan {
    uint32_t target;  // the slot component the channel writes
    std::vector<KeyPlan> keys;
};

struct TrackPlan {
    // The record's channel count word; the channels written are `channels`
    // (a count of 0 or below writes none of them, whatever the vector holds).
    int32_t channel_count = 0;
    std::vector<ChannelPlan> channels;
    uint32_t start = Bits(0.0f);
    uint32_t end = Bits(1.0f);
    // The 352-byte record's copied bytes and words (the 208-byte kind): the
    // 128 bytes at +64 are seed + 4k for word k, +212 and +216 seed ^ 1 and ^ 2.
    uint32_t seed352 = 0;
};

struct BlockPlan {
    uint32_t start = Bits(0.0f);
    uint32_t end = Bits(1.0f);
    std::vector<TrackPlan> tracks;
};

// A key from floats.
inline KeyPlan KeyAt(float time, uint32_t flags, float value, float in_tangent = 0.0f, float out_tangent = 0.0f) {
    return {Bits(time), flags, Bits(value), Bits(in_tangent), Bits(out_tangent)};
}
// A track whose record counts the channels given.
TrackPlan CountedTrack(std::vector<ChannelPlan> channels, float start, float end);
inline BlockPlan BlockOf(float start, float end, std::vector<TrackPlan> tracks) {
    return {Bits(start), Bits(end), std::move(tracks)};
}

// Writes the keys one after another from `address`, 20 bytes each; answers
// the address after them.
uint32_t WriteKeys(const GuestImage& image, uint32_t address, const std::vector<KeyPlan>& keys);
// Writes the block at `address` with 80-byte track records (the float, float4
// and 32-byte kinds); the channels follow the records, each track's
// contiguous. Answers the bytes written.
uint32_t WriteBlock(const GuestImage& image, uint32_t address, const BlockPlan& block);
// The same with 352-byte records (the 208-byte kind): start time at +204, the
// seeded words. Channels are not written.
uint32_t WriteBlock352(const GuestImage& image, uint32_t address, const BlockPlan& block);

// Keys at times t0, t0 + step, ... with values and tangents that differ per
// key, all with `flags`.
std::vector<KeyPlan> EvenKeys(uint32_t count, float t0, float step, uint32_t flags, float value_seed = 0.5f);

// A mixed block: one track of `channels` channels (none written for -1 and
// 0, but the record says so) of `keys` keys with `flags`; or 64 tracks, which
// hold every mix of channel count, key count and flags at once.
enum class When { kBefore, kOn, kAfter };  // the block's start against its keys
enum class Values { kPlain, kNaN, kDenormal };
struct Mix {
    uint32_t tracks;   // 0, 1 or 64
    int32_t channels;  // for one track
    uint32_t keys;
    uint32_t flags;
    When when;
    Values values;
};
// The mixed block, its channels aimed at `targets` in turn.
BlockPlan MixedBlock(const Mix& mix, const std::vector<uint32_t>& targets);

// The float4 slot's targets (3 is the time, 4 past the slot) and the
// 32-byte slot's (4 the time, 5 the mask, 8 and 33 past the slot).
const std::vector<uint32_t>& Float4Targets();
const std::vector<uint32_t>& Slot32Targets();

struct BlockCase {
    std::string name;             // a test name part
    BlockPlan block;              // aimed at float4 slot components
    BlockPlan slots32;            // the same shape aimed at 32-byte slot components
    std::vector<uint32_t> times;  // slot times to sample at: before, on and after keys
};

// The shared table: hand-made blocks sampled at many times, and the mixed
// blocks each at its start.
const std::vector<BlockCase>& StandardBlocks();

}  // namespace test_support::track_blocks
