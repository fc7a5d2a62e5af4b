// The title's narrow string natively, on the string objects in guest memory
// (layout in string_object.h). Each function checks everything it needs before
// it changes anything; a refused call (false, or an empty optional) has
// changed nothing, and its override runs the translated function instead.
// Functions that may allocate or free a buffer use the native heap's
// operator new and delete, so they run only while the native heap serves the
// calling thread.
#pragma once

#include <cstdint>
#include <optional>

namespace std_string {

// void std::string::_Tidy(bool built, size_t new_size) (sub_82091328):
// releases the heap buffer, keeping its first new_size characters inline.
bool Tidy(uint8_t* base, uint32_t str, bool built, uint32_t new_size);

// bool std::string::_Grow(size_t new_size, bool trim) (sub_82091540, with
// _Copy sub_82091458 and allocator<char>::allocate sub_820912B0): the title's
// result ("more characters follow") when handled. trim is ignored, as every
// caller passes false.
std::optional<bool> Grow(uint8_t* base, uint32_t str, uint32_t new_size, bool trim);

// string& assign(const string& other, size_t offset, size_t count) (sub_82091720).
bool AssignFrom(uint8_t* base, uint32_t str, uint32_t other, uint32_t offset, uint32_t count);
// string& assign(const char* text, size_t count) (sub_82091808).
bool AssignText(uint8_t* base, uint32_t str, uint32_t text, uint32_t count);
// string& append(const char* text, size_t count) (sub_820A6F60).
bool Append(uint8_t* base, uint32_t str, uint32_t text, uint32_t count);

// string() (sub_825929E8): empty, inline.
void Construct(uint8_t* base, uint32_t str);
// string(const char*) (sub_825931D0).
bool ConstructFromText(uint8_t* base, uint32_t str, uint32_t text);
// string(const char*, const allocator&) (sub_82593248); the allocator is not read.
bool ConstructFromTextWithAllocator(uint8_t* base, uint32_t str, uint32_t text);
// string(const string& other, size_t offset, size_t count) (sub_82593040).
bool ConstructFrom(uint8_t* base, uint32_t str, uint32_t other, uint32_t offset, uint32_t count);
// A constructor whose assignment refuses leaves the object empty; the
// translated constructor then builds it again from the start.

// String::Find(pattern, position*, length*, start) (sub_82592970, with its
// WildcardSearch sub_82592740): the guest address of the first match, or 0.
// The words at position_out and length_out (0: not wanted) get the match's
// offset in the string and its length.
// An empty optional for a start beyond the string's terminator, which the
// translated function is left to run. The search ends with no match where it
// would move on past the terminator (the empty pattern, a lone '*' over one
// character), as the translated search does.
std::optional<uint32_t> Find(uint8_t* base, uint32_t str, uint32_t pattern, uint32_t position_out,
                             uint32_t length_out, uint32_t start);

// char* String::ReplaceAll(pattern, ...) (sub_82593088) when nothing matches:
// the string's data address, the string unchanged. Empty when the pattern
// matches (the title's replace does the work) or the search declines.
// frame is the stack frame the title's function would allocate (r1 - 144).
std::optional<uint32_t> ReplaceAll(uint8_t* base, uint32_t str, uint32_t pattern, uint32_t frame);

}  // namespace std_string
