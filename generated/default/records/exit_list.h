// The runtime library's exit list as far as the title uses it: atexit
// (0x825A7068, qel_recomp.730.cpp) appends a routine and answers 0; once
// kExitListCapacity routines are registered it answers -1 with an error
// line. Nothing runs the list yet.
#pragma once

#include <cstdint>
#include <vector>

namespace exit_list {

inline constexpr uint32_t kAtexit = 0x825A7068;
inline constexpr uint32_t kCapacity = 1024;
inline constexpr uint32_t kRefused = 0xFFFFFFFFu;  // atexit's -1

// The registered routines' guest addresses, in the order they came.
std::vector<uint32_t> Registered();

// For tests: an empty list.
void ResetForTesting();

}  // namespace exit_list
