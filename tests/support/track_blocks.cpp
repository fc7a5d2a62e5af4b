/*
 * Builds plans of blocks made of keyed tracks and writes them into a guest image in one of two
 * record layouts. A plan holds its times and values as 32-bit words, so a NaN pattern or a
 * denormal reaches the image as the bits that were planned. WriteBlock lays down a header, the
 * fixed records and then the channel data those records point to by offset, while WriteBlock352
 * stops after its larger records. The list of standard cases is built once, on first use: evenly
 * keyed blocks come first and get a retargeted copy for 32-byte slots, then the mixed cases are
 * appended with both versions already made.
 */
#include "support/track_blocks.h"

#include <limits>
#include <utility>

namespace test_support::track_blocks {

namespace {

constexpr uint32_t kHeader = 20;
constexpr uint32_t kRecord = 80;
constexpr uint32_t kRecord352 = 352;
// Five 32-bit words, the ones WriteKeys emits for a key. WriteBlock advances its offset by this
// size, so the two must change together.
constexpr uint32_t kKey = 20;

void WriteHeader(const GuestImage& image, uint32_t address, const BlockPlan& block) {
    // The plan has no value for the words at 0 and 12, so they get fixed marks.
    image.Write<uint32_t>(address + 0, 0xB10C0000u);
    image.Write<uint32_t>(address + 4, block.start);
    image.Write<uint32_t>(address + 8, block.end);
    image.Write<uint32_t>(address + 12, 0xB10C000Cu);
    image.Write<uint32_t>(address + 16, static_cast<uint32_t>(block.tracks.size()));
}

constexpr float kFirstKey = 0.25f;
constexpr float kKeyStep = 0.5f;

}  // namespace

TrackPlan CountedTrack(std::vector<ChannelPlan> channels, float start, float end) {
    TrackPlan track;
    // The count is read before the vector is moved from; after the move its size could no longer
    // be relied on.
    track.channel_count = static_cast<int32_t>(channels.size());
    track.channels = std::move(channels);
    track.start = Bits(start);
    track.end = Bits(end);
    return track;
}

// Writes the keys back to back in the word order time, flags, value, in tangent, out tangent, and
// returns the address just past the last one. An empty list writes nothing and returns the address
// it was given.
uint32_t WriteKeys(const GuestImage& image, uint32_t address, const std::vector<KeyPlan>& keys) {
    for (const KeyPlan& key : keys) {
        for (uint32_t word : {key.time, key.flags, key.value, key.in_tangent, key.out_tangent}) {
            image.Write<uint32_t>(address, word);
            address += 4;
        }
    }
    return address;
}

// Returns the size of the block in bytes, not an end address. One track with one channel of two
// keys takes 20 + 80 + 8 + 2 x 20 = 148 bytes.
uint32_t WriteBlock(const GuestImage& image, uint32_t address, const BlockPlan& block) {
    WriteHeader(image, address, block);
    // Channel data starts behind the last record, and the offset counts from the start of the
    // block, not from the record. With 64 tracks the first channel lies at 20 + 64 x 80 = 5140.
    uint32_t offset = kHeader + kRecord * static_cast<uint32_t>(block.tracks.size());
    for (uint32_t t = 0; t < block.tracks.size(); ++t) {
        const TrackPlan& track = block.tracks[t];
        const uint32_t record = address + kHeader + kRecord * t;
        // Fills the 64 bytes ahead of the fields with words that differ between tracks and
        // positions, so a word read from the wrong place can be told apart.
        for (uint32_t k = 0; k < 64; k += 4) image.Write<uint32_t>(record + k, 0x7EC00000u + t * 64 + k);
        image.Write<int32_t>(record + 64, track.channel_count);
        image.Write<uint32_t>(record + 68, offset);
        image.Write<uint32_t>(record + 72, track.start);
        image.Write<uint32_t>(record + 76, track.end);
        // A count of 0 or -1 still leaves a record with an offset, but its planned channels are
        // not written. The offset does not move, so the next track's record holds the same one.
        if (track.channel_count <= 0) continue;
        for (const ChannelPlan& channel : track.channels) {
            const uint32_t at = address + offset;
            image.Write<uint32_t>(at + 0, static_cast<uint32_t>(channel.keys.size()));
            image.Write<uint32_t>(at + 4, channel.target);
            WriteKeys(image, at + 8, channel.keys);
            offset += 8 + kKey * static_cast<uint32_t>(channel.keys.size());
        }
    }
    return offset;
}

// Writes no channels, keys or end time; from each track it takes only the start and the seed.
// Returns the size in bytes, 20 + 2 x 352 = 724 for two tracks.
uint32_t WriteBlock352(const GuestImage& image, uint32_t address, const BlockPlan& block) {
    WriteHeader(image, address, block);
    for (uint32_t t = 0; t < block.tracks.size(); ++t) {
        const TrackPlan& track = block.tracks[t];
        const uint32_t record = address + kHeader + kRecord352 * t;
        // The whole record is filled first and the planned words then overwrite parts of it, so
        // this loop has to stay ahead of them. Tracks are 0x400 apart, more than the 352 bytes of
        // a record, which keeps the filler words of different tracks distinct.
        for (uint32_t k = 0; k < kRecord352; k += 4) image.Write<uint32_t>(record + k, 0x35200000u + t * 0x400 + k);
        for (uint32_t k = 0; k < 128; k += 4) image.Write<uint32_t>(record + 64 + k, track.seed352 + k);
        image.Write<uint32_t>(record + 204, track.start);
        image.Write<uint32_t>(record + 212, track.seed352 ^ 1u);
        image.Write<uint32_t>(record + 216, track.seed352 ^ 2u);
    }
    return kHeader + kRecord352 * static_cast<uint32_t>(block.tracks.size());
}

// The values swing around the seed with growing distance: seed 0.5 gives 0.5, 0.125, 1.25 for the
// first three keys. The tangents fall and rise steadily, so neighbouring keys differ in every word
// but the flags.
std::vector<KeyPlan> EvenKeys(uint32_t count, float t0, float step, uint32_t flags, float value_seed) {
    std::vector<KeyPlan> keys;
    for (uint32_t k = 0; k < count; ++k) {
        const float sign = (k % 2 == 0) ? 1.0f : -1.0f;
        keys.push_back(KeyPlan{
            Bits(t0 + step * static_cast<float>(k)), flags, Bits(value_seed + sign * 0.375f * static_cast<float>(k)),
            Bits(0.3f - 0.11f * static_cast<float>(k)), Bits(-0.2f + 0.07f * static_cast<float>(k))});
    }
    return keys;
}

namespace {

// A copy of the block with the channels' targets spread over a 32-byte slot
// (0 to 7, the time 4 and the mask 5 among them).
BlockPlan Targets32(BlockPlan block) {
    // Component 2, the time, the mask, then the others, so that the three
    // channels of a track reach the time and the mask.
    const uint32_t order[] = {2, 4, 5, 0, 1, 3, 6, 7};
    uint32_t n = 0;
    // The running count goes on across tracks and is added to the old target. Targets 0, 1, 2 of a
    // first track pick entries 0, 2 and 4, which are 2, 5 and 1; the next track starts from count
    // 3.
    for (TrackPlan& track : block.tracks)
        for (ChannelPlan& channel : track.channels) channel.target = order[(n++ + channel.target) % 8];
    return block;
}

// With a count of 0 or -1 the plan still holds one channel with keys, which the record's count
// does not cover. The index shifts start, end and seed, so tracks of one block differ: index 3
// starts at 0.875 and ends at 9.
TrackPlan Track(int32_t channels, uint32_t keys, uint32_t flags, uint32_t index) {
    TrackPlan track;
    track.channel_count = channels;
    for (int32_t c = 0; c < (channels > 0 ? channels : 1); ++c)
        track.channels.push_back(
            ChannelPlan{static_cast<uint32_t>(c % 3), EvenKeys(keys, kFirstKey, kKeyStep, flags, 0.5f + 0.25f * c)});
    track.start = Bits(0.5f + 0.125f * static_cast<float>(index));
    track.end = Bits(6.0f + static_cast<float>(index));
    track.seed352 = 0x20800000u + index * 0x1000u;
    return track;
}

BlockPlan Block(std::vector<TrackPlan> tracks) {
    BlockPlan block;
    block.start = Bits(kFirstKey);
    // The time of key 39, 0.25 + 19.5 = 19.75, whatever number of keys the tracks really have.
    block.end = Bits(kFirstKey + kKeyStep * 39.0f);
    block.tracks = std::move(tracks);
    return block;
}

// Sample times against keys at 0.25, 0.75, 1.25 and so on: before the first key, on it, between
// two keys, on keys 1, 2, 20 and 39, past the last, then a quiet NaN and a denormal.
std::vector<uint32_t> Times() {
    return {Bits(-0.125f), Bits(kFirstKey), Bits(0.4f),  Bits(0.75f), Bits(1.25f),
            Bits(10.25f),  Bits(19.75f),    Bits(25.0f), 0x7FC00000u, 0x00000003u};
}

constexpr int32_t kChannelCounts[] = {-1, 0, 1, 3};
constexpr uint32_t kKeyCounts[] = {1, 2, 40};
constexpr uint32_t kFlagValues[] = {0, 2, 8, 10};
constexpr float kMixedKeyStep = 0.5f;

// The block's start: before the first key, on key 2 (on key 0 for a channel
// of fewer keys), or after the last.
float StartTime(When when) {
    // Mixed keys lie at 0, 0.5, 1.0 and so on, so 1.0 is key 2 of a 40-key channel, and 25.0 lies
    // past its last key at 19.5.
    switch (when) {
        case When::kBefore:
            return -0.75f;
        case When::kOn:
            return 1.0f;
        case When::kAfter:
            return 25.0f;
    }
    return 0.0f;
}

uint32_t ValueBits(Values values, uint32_t n, uint32_t salt) {
    // Steps of 0.375 from -1.5 to 2.25. With n = 0 and salt = 1 the remainder is 3, which gives
    // -0.375.
    const float plain = 0.375f * static_cast<float>((n * 7 + salt * 3) % 11) - 1.5f;
    switch (values) {
        case Values::kPlain:
            return Bits(plain);
        case Values::kNaN:
            // Every third word a quiet NaN with a payload, every fifth a signalling one.
            if (n % 3 == 1) return 0x7FC00000u | (salt << 4) | n;
            // Adding 1 keeps the fraction from being zero, which would make the word negative
            // infinity. The test for quiet NaNs comes first, so n = 7, which meets both
            // conditions, gets a quiet one.
            if (n % 5 == 2) return 0xFF800001u + n;
            return Bits(plain);
        case Values::kDenormal:
            if (n % 2 == 0) return 0x00000001u + n * 0x1000u + salt;  // a denormal
            return Bits(std::numeric_limits<float>::min() * plain);   // a product that turns denormal
    }
    return 0;
}

// The salt, which is the track's index in its block, rotates the targets and shifts the values,
// start and end. Salt 4 with three channels takes targets 4, 5 and 6 of the list, wrapping at its
// end.
TrackPlan MixedTrack(int32_t channels, uint32_t keys, uint32_t flags, Values values, uint32_t salt,
                     const std::vector<uint32_t>& targets) {
    TrackPlan track;
    track.channel_count = channels;
    track.start = Bits(-1.25f + 0.25f * static_cast<float>(salt % 3));
    track.end = Bits(3.0f + kMixedKeyStep * static_cast<float>(salt % 5));
    const int32_t written = channels > 0 ? channels : 1;  // a channel the record does not count
    for (int32_t c = 0; c < written; ++c) {
        ChannelPlan channel;
        channel.target = targets[(salt + static_cast<uint32_t>(c)) % targets.size()];
        for (uint32_t k = 0; k < keys; ++k) {
            const uint32_t n = k + 5 * static_cast<uint32_t>(c) + salt;
            channel.keys.push_back({Bits(kMixedKeyStep * static_cast<float>(k)), flags, ValueBits(values, n, 1),
                                    ValueBits(values, n, 2), ValueBits(values, n, 3)});
        }
        track.channels.push_back(channel);
    }
    return track;
}

// Each case is sampled at a single time, its own block's start. The casts and the name arrays
// share the same indices, so the names must keep the order of the enumerators.
void AddMixedCases(std::vector<BlockCase>& cases) {
    const char* when_names[] = {"Before", "On", "After"};
    const char* value_names[] = {"Plain", "NaN", "Denormal"};
    auto add = [&](std::string name, const Mix& mix) {
        BlockPlan block = MixedBlock(mix, Float4Targets());
        const uint32_t start = block.start;
        cases.push_back({std::move(name), std::move(block), MixedBlock(mix, Slot32Targets()), {start}});
    };
    add("NoTracksOnPlain", {0, 0, 0, 0, When::kOn, Values::kPlain});
    uint32_t index = 0;
    for (int32_t channels : kChannelCounts) {
        for (uint32_t keys : kKeyCounts) {
            for (uint32_t w = 0; w < 3; ++w) {
                const uint32_t flags = kFlagValues[index++ % 4];
                // The index has already been advanced here, so the value kind is always one ahead
                // of w: index 0 with w = 0 takes kind 1. The one-track cases thus tie each start
                // to one kind; the 64-track cases below cross all nine pairs.
                const Values values = static_cast<Values>(index % 3);
                add("OneTrack" + std::string(channels < 0 ? "Minus1" : std::to_string(channels)) + "Channels" +
                        std::to_string(keys) + "Keys" + "Flags" + std::to_string(flags) + when_names[w] +
                        value_names[index % 3],
                    {1, channels, keys, flags, static_cast<When>(w), values});
            }
        }
    }
    for (uint32_t w = 0; w < 3; ++w)
        for (uint32_t v = 0; v < 3; ++v)
            add(std::string("SixtyFourTracks") + when_names[w] + value_names[v],
                {64, 0, 0, 0, static_cast<When>(w), static_cast<Values>(v)});
}

std::vector<BlockCase> Make() {
    std::vector<BlockCase> cases;
    cases.push_back({"NoTracks", Block({}), {}, Times()});
    cases.push_back({"ChannelCountMinusOne", Block({Track(-1, 2, 0, 0)}), {}, Times()});
    cases.push_back({"NoChannels", Block({Track(0, 2, 0, 0)}), {}, Times()});
    for (int32_t channels : {1, 3}) {
        for (uint32_t keys : {1u, 2u, 40u}) {
            for (uint32_t flags : {0u, 2u, 8u, 10u}) {
                cases.push_back({"Channels" + std::to_string(channels) + "Keys" + std::to_string(keys) + "Flags" +
                                     std::to_string(flags),
                                 Block({Track(channels, keys, flags, 1)}),
                                 {},
                                 Times()});
            }
        }
    }
    {
        // A channel aimed at the time comes first: the two after it sample at
        // the time it wrote.
        TrackPlan track = Track(3, 40, 2, 2);
        track.channels[0].target = 3;
        cases.push_back({"TimeChannelFirst", Block({track}), {}, Times()});
    }
    {
        std::vector<TrackPlan> tracks;
        const int32_t channels[] = {-1, 0, 1, 3};
        const uint32_t keys[] = {1, 2, 40};
        const uint32_t flags[] = {0, 2, 8, 10};
        // The three cycles repeat together only after 48 tracks, so 64 tracks hold every
        // combination of channel count, key count and flags at least once.
        for (uint32_t t = 0; t < 64; ++t) tracks.push_back(Track(channels[t % 4], keys[t % 3], flags[(t / 4) % 4], t));
        cases.push_back({"SixtyFourTracks", Block(std::move(tracks)), {}, Times()});
    }
    {
        TrackPlan track = Track(3, 40, 0, 3);
        const uint32_t nans[] = {0x7FC12345u, 0x7F800001u, 0xFFC00001u};
        for (uint32_t c = 0; c < 3; ++c) {
            // The shifted indices give each channel all three patterns, one each in a value, an in
            // tangent and an out tangent, on different keys.
            track.channels[c].keys[1].value = nans[c];
            track.channels[c].keys[2].in_tangent = nans[(c + 1) % 3];
            track.channels[c].keys[3].out_tangent = nans[(c + 2) % 3];
            track.channels[c].keys[4].flags = 2;
        }
        cases.push_back({"NaNValuesAndTangents", Block({track}), {}, Times()});
    }
    {
        TrackPlan track = Track(3, 40, 0, 4);
        const uint32_t denormals[] = {0x00000001u, 0x807FFFFFu, 0x00400000u};
        for (uint32_t c = 0; c < 3; ++c) {
            for (uint32_t k = 0; k < 6; ++k) {
                track.channels[c].keys[k].value = denormals[(c + k) % 3];
                track.channels[c].keys[k].in_tangent = denormals[(c + k + 1) % 3];
                track.channels[c].keys[k].out_tangent = denormals[(c + k + 2) % 3];
            }
            track.channels[c].keys[2].flags = 2;
        }
        cases.push_back({"DenormalValuesAndTangents", Block({track}), {}, Times()});
    }
    {
        // The last key's time is not a number: the search finds no key past
        // a time beyond the others and answers the last key's value.
        TrackPlan track = Track(1, 3, 2, 5);
        track.channels[0].keys[2].time = 0x7FC00000u;
        cases.push_back({"NaNLastKeyTime", Block({track}), {}, Times()});
    }
    // Runs before the mixed cases are added, since those bring their own slot version, which this
    // loop would overwrite.
    for (BlockCase& c : cases) c.slots32 = Targets32(c.block);
    AddMixedCases(cases);
    return cases;
}

}  // namespace

// Only a block of one track uses the mix's channels, keys and flags; any other number ignores them
// and cycles through the tables, and 0 gives an empty block. Track 17 gets channel count 0, 2 keys
// and flags 2.
BlockPlan MixedBlock(const Mix& mix, const std::vector<uint32_t>& targets) {
    BlockPlan block;
    block.start = Bits(StartTime(mix.when));
    block.end = Bits(4.0f);
    if (mix.tracks == 1) {
        block.tracks.push_back(MixedTrack(mix.channels, mix.keys, mix.flags, mix.values, 0, targets));
    } else {
        for (uint32_t k = 0; k < mix.tracks; ++k) {
            block.tracks.push_back(MixedTrack(kChannelCounts[k % 4], kKeyCounts[(k / 4) % 3], kFlagValues[(k / 12) % 4],
                                              mix.values, k, targets));
        }
    }
    return block;
}

const std::vector<uint32_t>& Float4Targets() {
    static const std::vector<uint32_t> targets = {0, 2, 3, 1, 4};
    return targets;
}

// One track has salt 0, so its three channels reach only 0, 2 and 4; the later entries, 8 and 33
// among them, come into play in the 64-track blocks.
const std::vector<uint32_t>& Slot32Targets() {
    static const std::vector<uint32_t> targets = {0, 2, 4, 5, 7, 1, 8, 3, 6, 33};
    return targets;
}

// Every caller shares this one list, built on the first call, so references into it stay valid
// between tests.
const std::vector<BlockCase>& StandardBlocks() {
    static const std::vector<BlockCase> cases = Make();
    return cases;
}

}  // namespace test_support::track_blocks
