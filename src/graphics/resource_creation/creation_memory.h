// Where resource creation and destruction take their memory: the native
// heap's XMemAlloc and XMemFree, or (tests only) functions of a test's own,
// which can refuse any allocation.
#pragma once

#include <cstdint>

namespace graphics::creation {

using AllocFunction = uint32_t (*)(uint8_t* base, uint32_t size, uint32_t attributes);
using FreeFunction = void (*)(uint8_t* base, uint32_t address, uint32_t attributes);

uint32_t Allocate(uint8_t* base, uint32_t size, uint32_t attributes);
void Release(uint8_t* base, uint32_t address, uint32_t attributes);

namespace testing {
// nullptr for either: the native heap again.
void UseMemory(AllocFunction alloc, FreeFunction free);
}  // namespace testing

}  // namespace graphics::creation
