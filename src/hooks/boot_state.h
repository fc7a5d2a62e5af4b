// The boot hooks' process-wide state, shared by their files.
#pragma once

#include <atomic>
#include <cstdint>

namespace hooks::boot_state {

extern std::atomic<uint8_t> race_seen;
extern std::atomic<uint8_t> in_movie_wait;
extern std::atomic<uint8_t> movie_rendered;
extern std::atomic<uint8_t> notification_sent;
void ClearLastBootModes();

}  // namespace hooks::boot_state
