/*
 * Stores a factory, not an audio system: the flag is read once here, and the system is built when
 * the factory runs.
 */
#include "native_audio/configure.h"

#include "native_audio/flags.h"

namespace native_audio {

void Configure(kivo::RuntimeConfig& config) {
    if (!FLAGS_native_audio_storage_().get()) return;
    config.audio_system_factory =
        [](kivo::runtime::FunctionDispatcher* dispatcher) -> std::unique_ptr<kivo::system::IAudioSystem> {
        return std::make_unique<QelAudioSystem>(dispatcher);
    };
}

}  // namespace native_audio
