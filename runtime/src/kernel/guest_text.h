// Reading zero-terminated guest texts from native code, on the checked path:
// a text without its zero stops at a length bound or at the end of the
// window, never past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kivo::kernel {

// Debug texts longer than this are cut.
inline constexpr size_t kGuestTextLimit = 4096;

// The bytes at a guest address up to the first zero, at most limit of them
// and none past the last guest address.
std::string ReadGuestText(const uint8_t* base, uint32_t address, size_t limit = kGuestTextLimit);

}  // namespace kivo::kernel
