// The table of keyframe blocks the differentials run over: 0, 1 and 64
// tracks; channel counts -1, 0, 1 and 3; 1, 2 and 40 keys; key flags 0, 2, 8
// and 10; the set's start time before, on and after the keys; plain, NaN and
// denormal values and tangents. A 64-track block holds every mix of channel
// count, key count and flags at once.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "animation_world.h"

namespace track_set_forms {

inline constexpr int32_t kChannelCounts[] = {-1, 0, 1, 3};
inline constexpr uint32_t kKeyCounts[] = {1, 2, 40};
inline constexpr uint32_t kFlagValues[] = {0, 2, 8, 10};

enum class When { kBefore, kOn, kAfter };
enum class Values { kPlain, kNaN, kDenormal };

struct BlockCase {
    std::string name;
    uint32_t tracks;   // 0, 1 or 64
    int32_t channels;  // for one track
    uint32_t keys;
    uint32_t flags;
    When when;
    Values values;
};

inline constexpr float kKeyStep = 0.5f;

// The set's start time: before the first key, on key 2 (on key 0 for a
// channel of fewer keys), or after the last.
inline float StartTime(When when) {
    switch (when) {
        case When::kBefore: return -0.75f;
        case When::kOn: return 1.0f;
        case When::kAfter: return 25.0f;
    }
    return 0.0f;
}

inline uint32_t ValueBits(Values values, uint32_t n, uint32_t salt) {
    const float plain = 0.375f * static_cast<float>((n * 7 + salt * 3) % 11) - 1.5f;
    switch (values) {
        case Values::kPlain: return Bits(plain);
        case Values::kNaN:
            // Every third word a quiet NaN with a payload, every fifth a signalling one.
            if (n % 3 == 1) return 0x7FC00000u | (salt << 4) | n;
            if (n % 5 == 2) return 0xFF800001u + n;
            return Bits(plain);
        case Values::kDenormal:
            if (n % 2 == 0) return 0x00000001u + n * 0x1000u + salt;  // a denormal
            return Bits(std::numeric_limits<float>::min() * plain);     // a product that turns denormal
    }
    return 0;
}

// One track: `channels` channels (none written for -1 and 0, but the record
// says so), each of `keys` keys with `flags`, aimed at targets drawn from
// `targets` in turn.
inline Track MakeTrack(int32_t channels, uint32_t keys, uint32_t flags, Values values, uint32_t salt,
                       const std::vector<uint32_t>& targets) {
    Track track;
    track.channel_count = channels;
    track.start = -1.25f + 0.25f * static_cast<float>(salt % 3);
    track.end = 3.0f + kKeyStep * static_cast<float>(salt % 5);
    const int32_t written = channels > 0 ? channels : 1;  // a channel the record does not count
    for (int32_t c = 0; c < written; ++c) {
        Channel channel;
        channel.target = targets[(salt + static_cast<uint32_t>(c)) % targets.size()];
        for (uint32_t k = 0; k < keys; ++k) {
            const uint32_t n = k + 5 * static_cast<uint32_t>(c) + salt;
            channel.keys.push_back({Bits(kKeyStep * static_cast<float>(k)), flags, ValueBits(values, n, 1),
                                    ValueBits(values, n, 2), ValueBits(values, n, 3)});
        }
        track.channels.push_back(channel);
    }
    return track;
}

// The block of a case, its channels aimed at `targets`.
inline Block MakeBlock(const BlockCase& c, const std::vector<uint32_t>& targets) {
    Block block;
    block.start = StartTime(c.when);
    block.end = 4.0f;
    if (c.tracks == 1) {
        block.tracks.push_back(MakeTrack(c.channels, c.keys, c.flags, c.values, 0, targets));
    } else {
        for (uint32_t k = 0; k < c.tracks; ++k) {
            block.tracks.push_back(MakeTrack(kChannelCounts[k % 4], kKeyCounts[(k / 4) % 3], kFlagValues[(k / 12) % 4],
                                             c.values, k, targets));
        }
    }
    return block;
}

// The float4 slot's targets (3 is the time, 4 past the slot) and the
// 32-byte slot's (4 the time, 5 the mask, 8 and 33 past the slot).
inline const std::vector<uint32_t> kFloat4Targets = {0, 2, 3, 1, 4};
inline const std::vector<uint32_t> k32Targets = {0, 2, 4, 5, 7, 1, 8, 3, 6, 33};

inline std::vector<BlockCase> BlockCases() {
    std::vector<BlockCase> cases;
    const char* when_names[] = {"Before", "On", "After"};
    const char* value_names[] = {"Plain", "NaN", "Denormal"};
    cases.push_back({"NoTracks", 0, 0, 0, 0, When::kOn, Values::kPlain});
    uint32_t index = 0;
    for (int32_t channels : kChannelCounts) {
        for (uint32_t keys : kKeyCounts) {
            for (uint32_t w = 0; w < 3; ++w) {
                const uint32_t flags = kFlagValues[index++ % 4];
                const Values values = static_cast<Values>(index % 3);
                std::string name = "OneTrack" + std::string(channels < 0 ? "Minus1" : std::to_string(channels)) +
                                   "Channels" + std::to_string(keys) + "Keys" + "Flags" + std::to_string(flags) +
                                   when_names[w] + value_names[index % 3];
                cases.push_back({name, 1, channels, keys, flags, static_cast<When>(w), values});
            }
        }
    }
    for (uint32_t w = 0; w < 3; ++w)
        for (uint32_t v = 0; v < 3; ++v)
            cases.push_back({std::string("SixtyFourTracks") + when_names[w] + value_names[v], 64, 0, 0, 0,
                             static_cast<When>(w), static_cast<Values>(v)});
    return cases;
}

}  // namespace track_set_forms
