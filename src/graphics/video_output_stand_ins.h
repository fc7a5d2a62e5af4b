// Stand-ins for the native video output's entries while they are not built:
// a test gives the entries it reaches; an entry without one ends the process
// with the unbuilt-native line.
#pragma once

#include <cstdint>
#include <functional>

namespace graphics::video_output {

struct StandIns {
    std::function<uint32_t(uint8_t* base, uint32_t video_output)> construct;
    std::function<uint32_t(uint8_t* base, uint32_t video_output)> lock_device;
    std::function<void(uint8_t* base, uint32_t video_output, uint32_t device_word)> unlock_device;
    std::function<void(uint8_t* base, uint32_t device)> release_thread_ownership;
};

// Replaces every stand-in; StandIns{} takes them all away. Not to be called
// while another thread may be inside an entry.
void UseStandIns(StandIns stand_ins);

}  // namespace graphics::video_output
