// The steps the title's narrow string functions share in their translated
// forms: the object's fields (std_string/string_object.h), the data address
// as the title loads it, _Eos, _Inside, the calls of _Grow, memcpy_s and
// memmove the functions make, and the end of the title at a path it raises
// (its length and range errors, the substring paths), whose handling is not
// built: those end the process with a line naming the call, never return.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "base/log.h"
#include "guest_frames.h"
#include "kivo/logging.h"
#include "qel_pch.h"
#include "std_string/string_object.h"

namespace guest_string {

using std_string::kBufferOffset;
using std_string::kCapacityOffset;
using std_string::kSizeOffset;

// The capacity from which the characters live in a heap buffer.
inline constexpr uint32_t kHeapCapacity = std_string::kInlineCapacity + 1;
// npos, and the size no string reaches (the length error).
inline constexpr uint32_t kNpos = 0xFFFFFFFFu;

// lwz r11,24(r3); cmplwi r11,16; blt: addi r3,r3,4; else lwz r3,4(r3).
inline uint32_t DataAddress(uint8_t* base, uint32_t str) {
    const uint32_t capacity = PPC_LOAD_U32(str + kCapacityOffset);
    return capacity < kHeapCapacity ? str + kBufferOffset : PPC_LOAD_U32(str + kBufferOffset);
}

// _Eos(n): stw rn,20(r3), then the zero byte at the data address + n.
inline void EndAt(uint8_t* base, uint32_t str, uint32_t n) {
    PPC_STORE_U32(str + kSizeOffset, n);
    PPC_STORE_U8(DataAddress(base, str) + n, 0);
}

// _Inside(text): the text starts among the string's characters.
inline bool Inside(uint8_t* base, uint32_t str, uint32_t text) {
    const uint32_t data = DataAddress(base, str);
    return text >= data && text - data < PPC_LOAD_U32(str + kSizeOffset);
}

// _Grow(new_size, false) from the call returning at `after`; true when it
// answers that characters follow (the low byte of r3).
inline bool Grow(PPCContext& ctx, uint8_t* base, uint32_t str, uint32_t new_size, uint32_t after) {
    ctx.r3 = str;
    ctx.r4 = new_size;
    ctx.r5 = 0;
    ctx.lr = after;
    sub_82091540(ctx, base);  // _Grow
    return (ctx.r3 & 0xFF) != 0;
}

// memcpy_s(destination, size, source, count) from the call returning at `after`.
inline void CopyS(PPCContext& ctx, uint8_t* base, uint32_t destination, uint32_t size, uint32_t source,
                  uint32_t count, uint32_t after) {
    ctx.r3 = destination;
    ctx.r4 = size;
    ctx.r5 = source;
    ctx.r6 = count;
    ctx.lr = after;
    sub_825A7270(ctx, base);  // memcpy_s
}

// memmove(destination, source, count) from the call returning at `after`.
inline void Move(PPCContext& ctx, uint8_t* base, uint32_t destination, uint32_t source, uint32_t count,
                 uint32_t after) {
    ctx.r3 = destination;
    ctx.r4 = source;
    ctx.r5 = count;
    ctx.lr = after;
    sub_825AA840(ctx, base);  // memmove
}

// A string function's prologue: its frame with r31 down to r(32 - gprs)
// saved, then mr r31,r3; mr r30,r4; mr r29,r5 for those of them it saved.
inline void Enter(PPCContext& ctx, uint8_t* base, uint32_t frame, unsigned gprs) {
    guest_frames::Open(ctx, base, frame, gprs);
    ctx.r31 = ctx.r3;
    if (gprs > 1) ctx.r30 = ctx.r4;
    if (gprs > 2) ctx.r29 = ctx.r5;
}

// mr r3,r31 (the string, the result), then the epilogue.
inline void LeaveWithString(PPCContext& ctx, uint8_t* base, uint32_t frame, unsigned gprs) {
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, frame, gprs);
}

// The title ends at a path whose handling is not built: `line` on the log and
// on stderr, then the process ends.
[[noreturn]] inline void EndTitleWith(const std::string& line) {
    base::Log(base::LogLevel::kError, "{}", line);
    kivo::FlushLogging();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
}

// The title raises one of its errors at `site` in a string function.
[[noreturn]] inline void EndTitle(uint32_t str, const char* function, const std::string& what, uint32_t site) {
    EndTitleWith(fmt::format("std::string 0x{:08X}: {} raises {} (at 0x{:08X}); ending the title", str, function,
                             what, site));
}

}  // namespace guest_string
