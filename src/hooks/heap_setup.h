// The title's process heap, made natively in place of the title's own heap
// creation routine.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace hooks {

// The guest word that holds the process heap's handle; 0 until the heap exists.
inline constexpr uint32_t kProcessHeapHandle = 0x8297149C;
// The title's heap creator (translated), run with the heap's parameters.
inline constexpr uint32_t kHeapCreator = 0x822997B0;
inline constexpr uint32_t kHeapCreatorReturn = 0x82297CB0;

// Heap parameters: growable, 1 MiB reserved, 4 KiB committed, no lock.
inline constexpr uint32_t kHeapFlagsGrowable = 2;
inline constexpr uint32_t kHeapReserve = 0x100000;
inline constexpr uint32_t kHeapCommit = 0x1000;
// The heap parameter record: twelve words, the first its own length.
inline constexpr uint32_t kHeapParamsSize = 48;
inline constexpr uint32_t kHeapParamsBelowCallerFrame = 80;
inline constexpr uint32_t kMakeHeapFrame = 160;

// Makes the process heap unless it exists; answers whether it exists after.
bool MakeHeap(PPCContext& ctx, uint8_t* base);

// Ends the process after "The game's heap couldn't be made".
[[noreturn]] void FailHeapSetup();

}  // namespace hooks

// The title's process-heap creation routine: r3 = 1 when the heap exists.
extern "C" void sub_82297C08(PPCContext& ctx, uint8_t* base);
// The title's heap start-up routine: r3 = 1, or the process ends.
extern "C" void sub_82297CE0(PPCContext& ctx, uint8_t* base);
