// The native video output: the engine's construction, device lock and
// unlock, and the clearing of the device's owning thread, which the callers
// run in place of the translated functions while native_video_output is set.
// They are not built yet: each entry runs the stand-in that a test gave it
// (video_output_stand_ins.h) or ends the process with
// "[FATAL] Unbuilt native: graphics::video_output::<entry> (in place of sub_<address>)".
#pragma once

#include <cstdint>

namespace graphics::video_output {

// VideoOutput::VideoOutput (sub_8258DB18) on the record at video_output;
// returns video_output.
uint32_t Construct(uint8_t* base, uint32_t video_output);
// VideoOutput::LockDevice (sub_8258D8C8): takes the device lock; returns the device.
uint32_t LockDevice(uint8_t* base, uint32_t video_output);
// VideoOutput::UnlockDevice (sub_8258D908): device_word is the guest address
// of the caller's word holding the device.
void UnlockDevice(uint8_t* base, uint32_t video_output, uint32_t device_word);
// Device::ReleaseThreadOwnership (sub_8229DA10): the device's owner word cleared.
void ReleaseThreadOwnership(uint8_t* base, uint32_t device);

}  // namespace graphics::video_output
