// The platform's thread and wait calls over the handles the primitives hand
// out (thread handles here, event handles in host_event.h), for the platform
// stand-ins that the engine's translated functions call.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace engine_sync {

// The status of a handle that names no thread or event.
inline constexpr uint32_t kStatusInvalidHandle = 0xC0000008u;

// A new guest thread, suspended, at entry with r3 = parameter, on the kernel
// of the caller (kernel_link.h); kNoHandle when it cannot be created. The
// entry's host function is found as an indirect call finds it, unless given.
uint32_t CreateThreadHandle(uint32_t entry, uint32_t parameter, PPCFunc* host_entry = nullptr);
// The base priority (answers the status); the processor binding (a number
// above 5: the invalid-parameter status, nothing changed); the resume
// (answers the suspend count before it, or -1 for a handle that names none).
uint32_t SetPriorityOfHandle(uint32_t handle, int32_t priority);
uint32_t SetAffinityOfHandle(uint32_t handle, uint32_t hardware_thread);
uint32_t ResumeHandle(uint32_t handle);
// Waits for the thread's end or the event's signal for milliseconds (-1:
// for ever): 0 when it came, 0x102 on a time-out, kStatusInvalidHandle for a
// handle that names neither.
uint32_t WaitForHandle(uint32_t handle, uint32_t milliseconds);
// Closes a thread handle (the thread runs on); false when it names none.
bool CloseThreadHandle(uint32_t handle);

}  // namespace engine_sync
