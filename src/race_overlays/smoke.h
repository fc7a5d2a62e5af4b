// The native forms of the tyre smoke's operations: construction, the puff's
// and the smoke's resets, the three setters the smoke step calls, the tick
// (with the region test inside it) and the destructors. Each writes the
// guest words its translated function writes (the translations' own frames
// aside) and logs its first call. Guest addresses are formed in 32 bits, as
// the guest forms them.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_8212B230 SmokeEmitter::SmokeEmitter(puff): ONE in the w words of its
// ten vectors and of each particle's position and velocity.
void SmokeEmitterConstruct(uint8_t* base, uint32_t puff);
// sub_8212B2E8 Smoke::Smoke(smoke): the Overlay base, 0 at +116, the class
// table, the 45 puffs, ONE in the five w words from +32544.
void SmokeConstruct(uint8_t* base, uint32_t smoke);
// sub_8212A218 SmokeEmitter::Reset(puff): the puff's fields in the title's
// order; +132 .. +143, +232 .. +239 and each particle's +44 left.
void SmokeEmitterReset(uint8_t* base, uint32_t puff);
// sub_8212A9E0 Smoke::Reset(smoke): the indices 0, the last position and
// the reference points reset, then each puff below N (read after each puff,
// unsigned). The region and its mode are left.
void SmokeReset(uint8_t* base, uint32_t smoke);
// sub_8212A840 Smoke::SetVelocity(smoke, position): the four words to the
// last position.
void SmokeSetVelocity(uint8_t* base, uint32_t smoke, uint32_t position);
// sub_8212A998 Smoke::SetRegion(smoke, a, b, mode): end A's and end B's
// words and the mode word.
void SmokeSetRegion(uint8_t* base, uint32_t smoke, uint32_t a, uint32_t b, uint32_t mode);
// sub_8212B1B0 Smoke::SetFrame(smoke, frame): the frame's position, matrix
// and word into every puff below N. Writes nothing when N exceeds 65,536 or
// when a puff's matrix lies above 0x9FFFFFFF or may share memory with the
// frame's (its callers have declined before).
void SmokeSetFrame(uint8_t* base, uint32_t smoke, uint32_t frame);
// Whether the natives may run the ring of the smoke: N neither 0 nor -1,
// first not negative, and the puffs up to index max(first, |N|) inside the
// 4 GB window.
bool SmokeRingFits(const uint8_t* base, uint32_t smoke);
// sub_8212AA78 Smoke::Update(smoke): false, with nothing written, when the
// ring does not fit (SmokeRingFits); otherwise the tick, and `r3` (holding
// r3 on entry) receives the last region test's result, if one was made.
bool SmokeUpdate(uint8_t* base, uint32_t smoke, uint32_t* r3);
// sub_8212B288 Smoke::~Smoke(smoke): the class table, then the Overlay base
// table (the particles' destructor is the empty one).
void SmokeDestruct(uint8_t* base, uint32_t smoke);
// sub_8212B358 Smoke::~Smoke (deleting)(smoke, flags): with bit 0 of the
// flags, false, with nothing written, for a block the native heap did not
// hand out; otherwise the destructor and, with bit 0, the block released.
bool SmokeDeletingDestructor(uint8_t* base, uint32_t smoke, uint32_t flags);

// sub_82123240 CarOverlays::EmitSmoke(car overlays, wheel, amount, speed,
// frame, shown) with sub_8212A350 Smoke::Emit inside it: nothing for an
// amount equal to ZERO (in double; a NaN is not) or for a smoke whose N is 0
// or -1 or whose N word the wheel's accumulator overlaps; else the amount
// into the accumulator, and once it reaches ONE one puff of its whole part
// (toward zero, the low word unsigned; a NaN gives 0) and that part taken
// off, also when the ring was full. `f1` receives what the translation
// leaves in f1. Called in the scalar mode.
void EmitSmoke(uint8_t* base, uint32_t car_overlays, double amount, double speed, uint32_t frame, uint32_t wheel,
               uint32_t shown, double* f1);

}  // namespace race_overlays
