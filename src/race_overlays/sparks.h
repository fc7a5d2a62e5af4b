// The native forms of the sparks' operations: construction, reset, the
// texture setter, the last position, emission, the tick and the streak
// update (generated/default/records/sparks.h has the record). Each writes
// the guest words its translated function writes and draws the title's
// random numbers as often and in the same order; each logs its first call.
// Guest addresses are formed in 32 bits, as the guest forms them. The
// scalar steps run with the flushing mode off (the adapters clear it), the
// vector steps in a flush zone.
#pragma once

#include <cstdint>

namespace race_overlays {

// A vec4 passed by value: the four words, x first.
struct SparkVec {
    uint32_t x, y, z, w;
};

// sub_8212E9A0 Sparks::Sparks(sparks): the Overlay base, the class table,
// ONE in every w word.
void SparksConstruct(uint8_t* base, uint32_t sparks);
// sub_8212D6E0 Sparks::Reset(sparks): the ring empty, the streak cleared,
// each entry below the capacity (read after each entry, signed) cleared.
void SparksReset(uint8_t* base, uint32_t sparks);
// sub_8212D6D8 Overlay::SetTextures108(object, value): +108 := value.
void SetTextures108(uint8_t* base, uint32_t object, uint32_t value);
// sub_8212DF90 Sparks::SetPosition(sparks, position): the four words to the
// last position.
void SparksSetPosition(uint8_t* base, uint32_t sparks, uint32_t position);

// sub_8212D818 Sparks::Emit(sparks, origin, strength, position). False,
// with nothing written and nothing drawn, for a capacity of 0, 0xFFFFFFFF or
// above the record's 200, or a next index of 200 or above. Otherwise *result
// is 1 when a spark was emitted (*x_velocity then the x velocity as drawn,
// before the tethered streak's boost) and 0 for a full ring (*x_velocity
// untouched).
bool SparksEmit(uint8_t* base, uint32_t sparks, uint32_t origin, double strength, const SparkVec& position,
                uint32_t* result, double* x_velocity);

// sub_8212DDC8 Sparks::Update(sparks). False, with nothing written, for a
// capacity of 0, 0xFFFFFFFF or above 200, a negative first, or a record
// whose entries would pass 0xFFFFFEF0 (its address plus 144 max(first,
// |capacity|)).
bool SparksUpdate(uint8_t* base, uint32_t sparks);

// What the streak update leaves in r3 and f1: the last raw rand and the
// last offset drawn before scaling, when it drew any.
struct StreakDraws {
    bool drew = false;
    uint32_t last_rand = 0;
    float last_offset = 0.0f;
};

// sub_8212E660 Sparks::UpdateStreak(sparks, speed, anchor, active, mode).
StreakDraws SparksUpdateStreak(uint8_t* base, uint32_t sparks, double speed, const SparkVec& anchor, uint32_t active,
                               uint32_t mode);

}  // namespace race_overlays
