#pragma once

#include "kivo/runtime.h"
#include "native_audio/audio_system.h"

namespace native_audio {

// With --native_audio set, the runtime's audio factory makes a QelAudioSystem;
// otherwise the configuration stays as it was.
void Configure(kivo::RuntimeConfig& config);

}  // namespace native_audio
