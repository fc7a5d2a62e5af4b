// The native forms of the particle lists' operations that draw no random
// number: both lists' construction and reset, list B's entry reset, its
// destructor and its deleting destructor, and the texture setter list C's
// texture is stored through. Each writes the guest words its translated
// function writes (none of them leaves a frame behind) and logs its first
// call. Guest addresses are formed in 32 bits, as the guest forms them.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_8212BFE8 ParticlesB::ParticlesB(list): the Overlay base, the class
// table, ONE in each entry's five w words and its particle's two, then in
// the last position's and the motion's.
void ParticlesBConstruct(uint8_t* base, uint32_t list);
// sub_8212BA98 ParticlesB::Reset(list): the indices 0, the last position and
// the motion (ZERO, ZERO, ZERO, ONE), then each entry below the count (read
// after each entry, unsigned) through ParticlesBResetEntry.
void ParticlesBReset(uint8_t* base, uint32_t list);
// sub_8212B3E8 ParticlesB::ResetEntry(entry): the 19 fields of the reset
// table, in its order.
void ParticlesBResetEntry(uint8_t* base, uint32_t entry);
// sub_8212BF88 ParticlesB::~ParticlesB(list): the class table, then the
// Overlay base table (the particles' destructor is the empty one).
void ParticlesBDestruct(uint8_t* base, uint32_t list);
// sub_8212C070 ParticlesB::~ParticlesB (deleting)(list, flags): false,
// with nothing written, for a block the native heap did not hand out;
// otherwise the destructor and, with bit 0 of the flags, the block freed.
bool ParticlesBDeletingDestructor(uint8_t* base, uint32_t list, uint32_t flags);
// sub_8212CAF8 ParticlesC::ParticlesC(list): the Overlay base, the class
// table, ONE in each entry's five w words and the position's.
void ParticlesCConstruct(uint8_t* base, uint32_t list);
// sub_8212C0E8 ParticlesC::Reset(list): the speed ZERO, the indices 0, the
// position (ZERO, ZERO, ZERO, ONE), then each entry below the count cleared.
void ParticlesCReset(uint8_t* base, uint32_t list);
// The operations the native particle steps call directly (no adapter):
// sub_8212BA70 ParticlesB::SetPosition(list, position): the four words to
// the last position.
void ParticlesBSetPosition(uint8_t* base, uint32_t list, uint32_t position);
// sub_8212C6A8 ParticlesC::SetPosition(list, position, speed): the four
// words to the position, the speed rounded to single.
void ParticlesCSetPosition(uint8_t* base, uint32_t list, uint32_t position, double speed);
// sub_8212C1C0 ParticlesC::Emit(list, position): nothing when count <= live
// (unsigned); otherwise entry next filled at the point (no random draw),
// next advanced by the unsigned remainder (the value itself for a count of
// 0), live + 1. Run with the flushing mode off, as the steps run.
void ParticlesCEmit(uint8_t* base, uint32_t list, uint32_t position);
// sub_8212C0E0 Overlay::SetTextures104(object, value): +104 := value.
void SetTextures104(uint8_t* base, uint32_t object, uint32_t value);


}  // namespace race_overlays
