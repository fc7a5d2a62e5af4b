// The title's narrow and wide string functions natively, on guest memory.
// Narrow strings are bytes ending with a zero byte, compared as 0 to 255; wide
// strings are big-endian 16-bit units ending with a zero unit.
#pragma once

#include <cstdint>

namespace c_runtime {

// size_t wcslen(const wchar_t*) (sub_825A9958): units before the zero unit.
uint32_t Wcslen(uint8_t* base, uint32_t text);
// wchar_t* wcscpy(wchar_t*, const wchar_t*) (sub_825A7F30), zero unit included.
void Wcscpy(uint8_t* base, uint32_t destination, uint32_t source);
// wchar_t* wcscat(wchar_t*, const wchar_t*) (sub_825A7EF8).
void Wcscat(uint8_t* base, uint32_t destination, uint32_t source);
// int wcscmp(const wchar_t*, const wchar_t*) (sub_825A7EB0): -1, 0 or 1 by unit value.
int Wcscmp(uint8_t* base, uint32_t a, uint32_t b);
// int mbtowc(wchar_t*, const char*, size_t) (sub_825B7EC8), its single-byte path only.
int Mbtowc(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count);

// char* strncpy(char*, const char*, size_t) (sub_825A7F50): zero-padded to count.
void Strncpy(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count);
// int strncmp(const char*, const char*, size_t) (sub_825AACD0); count <= 0 gives 0.
int Strncmp(uint8_t* base, uint32_t a, uint32_t b, int count);
// int _stricmp(const char*, const char*) (sub_825AA100).
int Stricmp(uint8_t* base, uint32_t a, uint32_t b);
// int __ascii_strnicmp(const char*, const char*, size_t) (sub_825AC6B0).
int AsciiStrnicmp(uint8_t* base, uint32_t a, uint32_t b, uint32_t count);
// char* strstr(const char*, const char*) (sub_825A98A8) as an offset from the
// text: 0 for an empty pattern, -1 when the pattern does not occur.
int64_t Strstr(uint8_t* base, uint32_t text, uint32_t pattern);

// unsigned long strtoxl(locale, const char*, char**, int, int) (sub_825A82C8).
inline constexpr uint32_t kStrToXlUnsigned = 1;
inline constexpr uint32_t kStrToXlMinus = 2;
inline constexpr uint32_t kStrToXlOverflow = 4;
inline constexpr uint32_t kStrToXlDigitRead = 8;
// True when it converted natively (then *end, when wanted, and *value are
// set); false when the translated strtoxl must run.
bool StrToXl(uint8_t* base, uint32_t text, int radix, uint32_t flags, bool want_end, uint32_t* end,
             uint64_t* value);

}  // namespace c_runtime
