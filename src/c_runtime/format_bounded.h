// A bounded narrow formatter over a guest format and guest word arguments,
// for diagnostic text: it never produces more than the room it is given.
// The forms: %d %i %u %x %X %o %c %s %p and %%, with the flags - + space # 0,
// a width and a precision (digits or *), and the size letters h, hh and l.
// Any other conversion is copied as it stands and takes no argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace c_runtime {

// An argument list as the title's variadic functions keep it: one 8-byte
// slot per argument, a word argument in the low word (the slot's +4).
inline constexpr uint32_t kArgumentSlotSize = 8;

// The format is read up to its NUL or this many bytes, whichever comes first.
inline constexpr uint32_t kFormatScanLimit = 0x10000;
// A %s text is read up to its NUL, its precision or this many bytes.
inline constexpr uint32_t kTextScanLimit = 0x10000;

// The text of `format` with the arguments at `arguments`, cut at `limit`
// bytes. Guest reads wrap at 2^32.
std::string FormatGuestText(const uint8_t* base, uint32_t format, uint32_t arguments, size_t limit);

// Writes `text` and a NUL into the guest buffer [buffer, buffer + capacity),
// cut so that the NUL fits; nothing when capacity is 0. Returns the bytes of
// text written. Guest writes wrap at 2^32.
uint32_t StoreGuestText(uint8_t* base, uint32_t buffer, uint32_t capacity, std::string_view text);

}  // namespace c_runtime
