#pragma once

#include "kivo/runtime.h"

namespace native_audio {

// The native audio system the runtime creates in place of its own when
// --native_audio is set. Its output comes with the native audio layer.
class QelAudioSystem final : public kivo::audio::AudioSystem {
public:
    using kivo::audio::AudioSystem::AudioSystem;
};

// With --native_audio set, the runtime's audio factory makes a QelAudioSystem;
// otherwise the configuration stays as it was.
void Configure(kivo::RuntimeConfig& config);

}  // namespace native_audio
