// The stream character output of the title's narrow formatted output:
// write_char and write_multi_char on a stream record in guest memory.
#pragma once

#include <cstdint>

namespace c_runtime {

// The stream record's fields used here.
inline constexpr uint32_t kStreamNext = 0;    // u32 next-write address
inline constexpr uint32_t kStreamRoom = 4;    // s32 room left
inline constexpr uint32_t kStreamBuffer = 8;  // u32 buffer base
inline constexpr uint32_t kStreamFlags = 12;  // u32 flags
inline constexpr uint32_t kStreamRecordSize = 16;
inline constexpr uint32_t kStreamIsString = 0x40;

inline constexpr int kCharWritten = 1;
inline constexpr int kCharCounted = 0;
inline constexpr int kBufferFull = -1;

// write_char (sub_825AF000): 1 written, 0 counted only (a string stream with
// no buffer), -1 when the buffer is full and the title must flush (nothing
// changed).
int WriteChar(uint8_t* base, uint32_t character, uint32_t stream, uint32_t count);

// write_multi_char (sub_825AF098): `number` bytes from `source`. `last` is the
// last byte written, or -1 when none was. False (declined, nothing changed)
// when the stream record, the count word and the destination overlap, or the
// bytes do not fit without a flush or a count of -1.
bool WriteMultiChar(uint8_t* base, uint32_t source, int32_t number, uint32_t stream, uint32_t count, int& last);

}  // namespace c_runtime
