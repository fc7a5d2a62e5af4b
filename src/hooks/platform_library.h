// Patches of two routines of the platform libraries linked into the title:
// a shader-compiler routine and an audio routine.
#pragma once

#include <cstdint>

namespace hooks::platform_library {

// The shader compiler's routine runs another of its routines in its place.
inline constexpr uint32_t kShaderRoutine = 0x822B8868;
inline constexpr uint32_t kShaderRoutineBody = 0x822B8230;

// The audio routine (r3 = the object, r4 = a flag) without its voice-category
// volume queries.
inline constexpr uint32_t kAudioRoutine = 0x8245B808;
inline constexpr uint32_t kAudioFrame = 144;
inline constexpr uint32_t kAudioReturn = kAudioRoutine + 4;
inline constexpr uint32_t kAudioLock = 0x8245ACE0;     // r3 object, r4 0 or 1
inline constexpr uint32_t kAudioUpdate = 0x8245B480;   // r3 object, r4 a voice
inline constexpr uint32_t kAudioSubmit = 0x8245A940;   // r3 object, r4 a queue
inline constexpr uint32_t kObjectVoice = 80;
inline constexpr uint32_t kObjectEntries = 124;        // u32: the first entry
inline constexpr uint32_t kObjectEntryCount = 128;     // u8
inline constexpr uint32_t kObjectBusy = 140;           // u32
inline constexpr uint32_t kObjectQueueA = 356;
inline constexpr uint32_t kObjectQueueB = 364;
inline constexpr uint32_t kEntrySize = 44;
inline constexpr uint32_t kEngine = 0x82954F08;        // u32: the engine record
inline constexpr uint32_t kEngineWaiters = 304;        // u32
inline constexpr uint32_t kSemaphore = 0x82954ED4;

}  // namespace hooks::platform_library
