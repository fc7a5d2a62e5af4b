// The native video output: the engine's construction, device lock and
// unlock over a host binary semaphore kept per video output, and the
// device's thread ownership. The overrides (video_output/overrides.cpp) run
// them while native_video_output holds its launch value true; the video
// output component calls Construct, LockDevice, UnlockDevice and
// ReleaseThreadOwnership directly.
#pragma once

#include <cstdint>

namespace graphics::video_output {

// VideoOutput::VideoOutput (sub_8258DB18) on the record at video_output,
// without the guest semaphore at +224: registers (or resets) the host lock;
// returns video_output.
uint32_t Construct(uint8_t* base, uint32_t video_output);
// VideoOutput::LockDevice (sub_8258D8C8): takes the device lock, blocking
// while another thread holds it, and the device's ownership; returns the
// device word read after the lock is taken.
uint32_t LockDevice(uint8_t* base, uint32_t video_output);
// VideoOutput::UnlockDevice (sub_8258D908): device_word is the guest address
// of the caller's word holding the device; the ownership is given up, the
// word cleared and the lock given back.
void UnlockDevice(uint8_t* base, uint32_t video_output, uint32_t device_word);
// Device::AcquireThreadOwnership (sub_8229D9D0): the owner word names the
// calling thread.
void AcquireThreadOwnership(uint8_t* base, uint32_t device);
// Device::ReleaseThreadOwnership (sub_8229DA10): the owner word cleared.
void ReleaseThreadOwnership(uint8_t* base, uint32_t device);
// The calling guest thread's id (sub_825B9A60).
uint32_t CurrentThreadId();

// native_video_output as it stood at its first use in this process: the
// constructor and the lock must run on the same side for a video output's
// whole life, so the value is fixed for the run.
bool NativeVideoOutput();

}  // namespace graphics::video_output
