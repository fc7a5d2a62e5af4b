// XACT's sound accessors natively (records/xact.h): the volume with its
// category volume, the pitch, and the track and RPC functions in the common
// case, which they answer; every other case they decline.
#pragma once

#include <cstdint>
#include <optional>

namespace xact {

struct SoundVolume {
    double f1;
    uint32_t r3;  // 0xFFFF after a walk up the category tree, else the engine
    bool handled;
};

SoundVolume SoundGetVolume(uint8_t* base, uint32_t sound);
double SoundGetPitch(uint8_t* base, uint32_t sound);
// True when the sound has no tracks: nothing to do.
bool SoundSetTrackParameter(uint8_t* base, uint32_t sound);
std::optional<uint32_t> SoundGetTrackRecord(uint8_t* base, uint32_t sound, uint32_t track);
std::optional<uint32_t> SoundSetUpRpcs(uint8_t* base, uint32_t sound);

}  // namespace xact
