// What the allocator overrides share: their switches, the process heap's
// handle, who owns a block, and the once-warnings for calls left to the
// title's own functions.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "guest/thread_switch.h"
#include "memory/flags.h"
#include "memory/native_heap.h"

namespace memory {

// The guest word where the title keeps its process heap's handle.
inline constexpr uint32_t kProcessHeapHandle = 0x8297149C;
// Title data the physical paths read: a word tested for non-zero, and four
// protection words indexed by the XMemAlloc attribute bits 28-29.
inline constexpr uint32_t kPhysicalProtectionSwitch = 0x829537B0;
inline constexpr uint32_t kPhysicalProtectionTable = 0x82638770;

// The platform heap, page and physical overrides act.
inline bool NativeHeapActive() { return FLAGS_native_heap_storage_().get() && !guest::KeepsOwnHeap(); }
// The standard library's overrides act (their own switch is tested first).
inline bool CrtHeapActive() { return FLAGS_native_c_runtime_heap_storage_().get() && NativeHeapActive(); }

inline uint32_t ProcessHeap(const uint8_t* base) { return guest::load_be<uint32_t>(base, kProcessHeapHandle); }

// qel-fix: a block belongs to the allocator that made it, whatever the
// switches say now. Everything in the native range is the native heap's and
// nothing else is, so a switch flipped at run time never hands a native block
// to the title's heap, nor one of the title's to the native heap.
inline bool OwnedByNativeHeap(uint32_t address) { return InRange(address); }

// Kinds of the once-warnings.
enum class Warning : uint32_t {
    kForeignHeap = 0,
    kVirtualAllocType = 1,
    kVirtualAllocProtection = 2,
    kVirtualFreeType = 3,
};

// "native heap: <what> <value> from <from>, left to the game's own function",
// once per kind for the process.
void LogOnce(Warning kind, uint32_t value, const char* what, uint32_t from);

// Test-only: clears the once-warnings.
void ResetOnceWarnings();

// The physical protection with the 64 KiB-page bit cleared when the title's
// switch word is set.
inline uint32_t AdjustPhysicalProtection(const uint8_t* base, uint32_t protection) {
    return guest::load_be<uint32_t>(base, kPhysicalProtectionSwitch) != 0 ? protection & ~0x20000000u : protection;
}

}  // namespace memory
