// Waits and sleeps in milliseconds, as the title's platform wrappers take
// them, over the kernel's objects. Both run in slices, so that a guest thread
// the kernel asked to stop ends inside them (at the next slice).
#pragma once

#include <cstdint>

#include "kivo/system/xobject.h"

namespace kivo::system {

// The wait statuses and the status of a refused argument.
inline constexpr uint32_t kStatusWaitObject0 = 0x00000000u;
inline constexpr uint32_t kStatusWaitTimeout = 0x00000102u;
inline constexpr uint32_t kStatusInvalidParameter = 0xC000000Du;

// A time in milliseconds that never ends.
inline constexpr uint32_t kInfiniteMilliseconds = 0xFFFFFFFFu;

// Waits for the object for milliseconds (kInfiniteMilliseconds: for ever; 0:
// only tests it). Answers kStatusWaitObject0 when it was signalled,
// kStatusWaitTimeout when the time ran out.
uint32_t WaitMilliseconds(XObject& object, uint32_t milliseconds);

// Sleeps the calling thread for milliseconds; 0 gives the processor up once.
void SleepMilliseconds(uint32_t milliseconds);

}  // namespace kivo::system
