// The standard library's allocators over the native heap. A result that can
// be declined is an optional: empty means "not handled", and the caller runs
// the title's own function, whose checks and error reports then apply.
#pragma once

#include <cstdint>
#include <optional>

namespace memory::crt {

// The process heap's handle (the guest word the title keeps it in).
uint32_t GetProcessHeap(uint8_t* base);
std::optional<uint32_t> Malloc(uint8_t* base, uint32_t size);
// The title's free for the native layer: true when the layer handled the
// address (0; a live block, freed; any other address inside the native
// heap's range, refused with the heap's report line), false for an address
// outside that range, which the caller hands to the title's own routine.
bool Free(uint32_t address);
std::optional<uint32_t> CallocImpl(uint32_t count, uint32_t size);
std::optional<uint32_t> Calloc(uint32_t count, uint32_t size);
std::optional<uint32_t> Realloc(uint8_t* base, uint32_t address, uint32_t size);
std::optional<uint32_t> Msize(uint32_t address);
// 0 when freed (also for address 0), else the address.
uint32_t LocalFree(uint32_t address);
uint32_t XMemAlloc(uint8_t* base, uint32_t size, uint32_t attributes);
uint32_t XMemFree(uint32_t address, uint32_t attributes);
std::optional<uint32_t> OperatorNew(uint8_t* base, uint32_t size);
std::optional<uint32_t> OperatorNewArray(uint8_t* base, uint32_t size);
bool OperatorDelete(uint32_t address);
bool OperatorDeleteArray(uint32_t address);

// The XMemAlloc attribute bits.
inline constexpr uint32_t kXMemPhysical = 0x80000000;
inline constexpr uint32_t kXMemZero = 0x40000000;

}  // namespace memory::crt
