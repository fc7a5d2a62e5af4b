// The audio output's slot for a playing movie's sound: the host stream
// callback hands it an interleaved stereo buffer to add to.
#pragma once

#include <cstddef>

namespace movies {

// Adds up to `pairs` stereo pairs of the current movie's decoded sound into
// `buffer` (interleaved left, right), consuming them; never waits on
// decoding. Called under the audio system's lock; adds the sound of the
// player set with movies::SetAudioSource (movies/player.h), when one is.
void MixAudioSource(float* buffer, size_t pairs);

}  // namespace movies
