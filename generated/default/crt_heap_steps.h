// What the title's allocators share: their frame (the link register and the
// kept registers from r31 down, 96 bytes), the process heap's word, and the
// end of a path this build does not carry (the new-handler loop, errno, the
// invalid-parameter report), which ends the title with one line naming it.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "guest_frames.h"
#include "kivo/logging.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"

namespace crt_heap {

// The guest word where the title keeps its process heap's handle.
inline constexpr uint32_t kProcessHeapWord = 0x8297149C;
// The largest request the title's allocators pass on (li r11,-4096).
inline constexpr uint64_t kLargestRequest = 0xFFFFFFFFFFFFF000ull;
inline constexpr uint32_t kFrame = 96;

// HeapAlloc's flag that zeroes the new bytes.
inline constexpr uint64_t kHeapZeroMemory = 8;

// mflr r12; stw r12,-8(r1); std r31,-16(r1) ...; stwu r1,-96(r1).
inline void Open(PPCContext& ctx, uint8_t* base, unsigned kept) { guest_frames::Open(ctx, base, kFrame, kept); }
// addi r1,r1,96; lwz r12,-8(r1); mtlr r12; ld r31,-16(r1) ...
inline void Close(PPCContext& ctx, uint8_t* base, unsigned kept) { guest_frames::Close(ctx, base, kFrame, kept); }

// bl GetProcessHeap; mr r5,r31; li r4,flags; bl <heap function>: the heap
// function on the process heap with the word kept in r31 as its third
// argument. `first_return` is GetProcessHeap's return address; the heap
// function's is three instructions on.
inline void OnProcessHeap(PPCContext& ctx, uint8_t* base, PPCFunc* heap_function, uint64_t flags,
                          uint32_t first_return) {
    ppc_ops::Call(ctx, base, &sub_8229B670, first_return);     // bl GetProcessHeap
    ctx.r5 = ctx.r31;                                          // mr r5,r31
    ctx.r4 = flags;                                            // li r4,flags (mr r4,r30)
    ppc_ops::Call(ctx, base, heap_function, first_return + 12);  // bl HeapAlloc / HeapFree / HeapSize
}

// The title's path for a request its heap did not answer: what runs there
// (the new handler, errno, the invalid-parameter report) is not part of this
// build, so the title ends with one line instead of going on with a result no
// caller would expect.
[[noreturn]] inline void EndAtUnbuiltPath(const char* function, const char* path, uint64_t value, uint32_t caller) {
    const std::string line = fmt::format(
        "{}: the title's path for {} ({:#x}, called from 0x{:08X}) is not built; ending the title", function, path,
        static_cast<uint32_t>(value), caller - 4);
    base::Log(base::LogLevel::kError, "{}", line);
    kivo::FlushLogging();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace crt_heap
