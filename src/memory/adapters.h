// The register adapters of the allocator overrides: each reads its arguments
// from the guest registers, calls the native heap and writes r3. An adapter
// assumes its switches are on; one that can decline runs the translated
// function itself. The overrides (sub_<X>) decide between adapter and
// translated function on every call.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace memory {

// Platform heap, page and physical memory functions.
void AdaptHeapAlloc(PPCContext& ctx, uint8_t* base);
void AdaptHeapFree(PPCContext& ctx, uint8_t* base);
void AdaptHeapReAlloc(PPCContext& ctx, uint8_t* base);
void AdaptHeapSize(PPCContext& ctx, uint8_t* base);
void AdaptVirtualAlloc(PPCContext& ctx, uint8_t* base);
void AdaptVirtualFree(PPCContext& ctx, uint8_t* base);
void AdaptXPhysicalAlloc(PPCContext& ctx, uint8_t* base);
void AdaptXPhysicalAllocEx(PPCContext& ctx, uint8_t* base);
void AdaptXPhysicalFree(PPCContext& ctx, uint8_t* base);

// The standard library's allocators.
void AdaptGetProcessHeap(PPCContext& ctx, uint8_t* base);
void AdaptMalloc(PPCContext& ctx, uint8_t* base);
void AdaptFree(PPCContext& ctx, uint8_t* base);
void AdaptCalloc(PPCContext& ctx, uint8_t* base);
void AdaptRealloc(PPCContext& ctx, uint8_t* base);
void AdaptMsize(PPCContext& ctx, uint8_t* base);
void AdaptXMemAlloc(PPCContext& ctx, uint8_t* base);
void AdaptXMemFree(PPCContext& ctx, uint8_t* base);
void AdaptOperatorNew(PPCContext& ctx, uint8_t* base);
void AdaptOperatorNewArray(PPCContext& ctx, uint8_t* base);
void AdaptOperatorDelete(PPCContext& ctx, uint8_t* base);
void AdaptOperatorDeleteArray(PPCContext& ctx, uint8_t* base);

inline uint32_t Arg(const PPCContext& ctx, uint64_t PPCContext::*reg) { return static_cast<uint32_t>(ctx.*reg); }
inline uint32_t ReturnAddress(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.lr); }

}  // namespace memory
